#pragma once
// Values and types as the server sees them.
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>

namespace engine {

// The declared type of a column or the inferred type of an expression.
struct SqlType {
    enum Kind : uint8_t { Unknown, Null, Int, Bit, Decimal, Float, Text, Date, Blob };
    Kind kind = Unknown;
    int scale = 0;      // decimals of Decimal
    int size = 0;       // characters of Text (0: unlimited)
    int precision = 0;  // digits of Decimal (0: not known)
    bool fixed = false; // char(n): blank-padded to its length

    static SqlType of(Kind k, int scale = 0) { SqlType t; t.kind = k; t.scale = scale; return t; }
    bool isNumeric() const { return kind == Int || kind == Bit || kind == Decimal || kind == Float; }
    bool isText() const { return kind == Text; }
    // Parses a SQL Server type name such as "decimal(18,4)", "varchar(20)", "datetime".
    static SqlType fromDeclared(std::string_view decl);
};

// One cell value.
class Value {
public:
    enum Type : uint8_t { Null, Int, Float, Text, Blob };
    Value() = default;
    static Value null() { return Value(); }
    static Value integer(int64_t v) { Value x; x.t_ = Int; x.i_ = v; return x; }
    static Value real(double v) { Value x; x.t_ = Float; x.d_ = v; return x; }
    static Value text(std::string v) { Value x; x.t_ = Text; x.s_ = std::move(v); return x; }
    static Value blob(std::string v) { Value x; x.t_ = Blob; x.s_ = std::move(v); return x; }

    Type type() const { return t_; }
    bool isNull() const { return t_ == Null; }
    int64_t toInt() const;
    double toDouble() const;
    std::string toString() const;   // numbers without needless trailing zeros
    const std::string& rawText() const { return s_; }
    bool operator==(const Value& o) const;

private:
    Type t_ = Null;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
};

// A light view of one cell, valid until what holds the cell changes.
struct CellRef {
    Value::Type type = Value::Null;
    int64_t i = 0;
    double d = 0;
    std::string_view s;
    bool isNull() const { return type == Value::Null; }
    double number() const;
    std::string text() const;   // numbers without needless trailing zeros
    Value value() const;        // the cell as a value of its own
};

// Shortest decimal text of a double that reads back the same (at most 15 significant digits).
std::string formatNumber(double v);

// Significant digits a decimal value keeps exactly (the engine holds decimals as doubles).
constexpr int kExactDigits = 15;

// The value a column of the type holds when the value is stored into it, as the server converts on
// INSERT and UPDATE: decimals rounded half away from zero at their scale (arithmetic overflow beyond
// their precision), texts checked against their length (char(n) blank-padded), date texts in canonical
// form. Other types pass unchanged. Throws SqlError with the server's error.
Value storedValue(const Value& v, const SqlType& column);

// A text converted to a number of the kind (Int or Decimal/Float), as the server converts it; nullopt
// when the text is no such number.
std::optional<Value> textToNumber(std::string_view text, SqlType::Kind kind);

// Length of a text as a column's length counts it: in characters, a Chinese character being one, so that
// the inputs' lengths of the program (in characters) are the columns' lengths.
size_t storedTextLength(std::string_view utf8);

// Dates are kept as text in one canonical form so that text order is time order:
// "yyyy-MM-dd" at midnight, "yyyy-MM-dd hh:mm:ss" (".zzz" when the milliseconds are set) otherwise.
// Accepts yyyy-M-d, yyyy/M/d, yyyyMMdd, with an optional time part h:m[:s[.z]] and an optional 'T'.
std::optional<std::string> canonicalDate(std::string_view text);

// The local clock as a canonical date-time.
std::string nowText();

// ASCII case-insensitive comparison, as the server's collation compares texts.
int compareNoCase(std::string_view a, std::string_view b);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string lower(std::string_view s);

} // namespace engine
