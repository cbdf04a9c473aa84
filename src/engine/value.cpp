/*
 * Converts and compares cell values the way the server would. Value and CellRef read their int,
 * double or string payload as a number or as text, and formatNumber prints doubles without an
 * exponent. SqlType::fromDeclared turns a declared type name into a kind with its size, precision
 * and scale. storedValue is the step applied when a value is written into a column: it dispatches
 * on the column kind to storeDecimal, storeText or canonicalDate, which rely on readDecimal,
 * roundDecimal and the date helpers. When a value does not fit, these raise SqlError carrying the
 * server's message and number. Dates stay text throughout, in the form canonicalDate writes.
 */
#include "engine/value.h"
#include "engine/errors.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/time.h>

namespace engine {

// The cast to unsigned char keeps bytes above 127 out of the negative range that std::tolower does
// not accept; the folding follows the current C locale.
std::string lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// ASCII letters fold; other bytes (UTF-8 included) compare as they are, in every locale
static inline int foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Compares byte by byte after folding ASCII letters, so the order is byte order on the folded
// text; the result is only -1, 0 or 1.
int compareNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = foldAscii(static_cast<unsigned char>(a[i]));
        int y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal prefixes the shorter text sorts first, so "ab" < "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // Different lengths can never be equal here, because folding maps one byte to one byte.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The name is lowercased and matched by prefix in a fixed order. Text is found by a "char", "text"
// or "clob" substring anywhere in the name, and it is tested before "int", so "nvarchar" is Text
// and "bigint" is Int. An empty name gives Unknown.
SqlType SqlType::fromDeclared(std::string_view decl) {
    std::string d = lower(decl);
    SqlType t;
    // Reads the first number after '(' and the one after a following ','; "decimal(18,4)" gives 18
    // and 4. It returns false only when there is no parenthesis.
    auto args = [&](int& a, int& b) {
        a = b = 0;
        auto p = d.find('(');
        if (p == std::string::npos) return false;
        a = std::atoi(d.c_str() + p + 1);
        auto c = d.find(',', p);
        if (c != std::string::npos) b = std::atoi(d.c_str() + c + 1);
        return true;
    };
    // True when the name begins with w: rfind from position 0 can only match there.
    auto starts = [&](const char* w) { return d.rfind(w, 0) == 0; };
    int a = 0, b = 0;
    if (d.empty()) t.kind = Unknown;
    else if (starts("bit")) t.kind = Bit;
    else if (starts("decimal") || starts("numeric")) {
        t.kind = Decimal;
        // A bare "decimal" or "numeric" takes precision 18 and scale 0.
        if (args(a, b)) { t.precision = a; t.scale = b; } else { t.precision = 18; t.scale = 0; }
        // decimal(p,0) holds whole numbers: treat as an integer type for arithmetic
    }
    else if (starts("money")) { t.kind = Decimal; t.scale = 4; t.precision = 19; }
    else if (starts("smallmoney")) { t.kind = Decimal; t.scale = 4; t.precision = 10; }
    else if (starts("float") || starts("real") || starts("double")) t.kind = Float;
    else if (starts("datetime") || starts("smalldatetime") || starts("date") || starts("time")) t.kind = Date;
    else if (starts("image") || starts("varbinary") || starts("binary") || starts("blob")) t.kind = Blob;
    else if (d.find("char") != std::string::npos || d.find("text") != std::string::npos || d.find("clob") != std::string::npos) {
        t.kind = Text;
        // Only names beginning with "char" or "nchar" are blank-padded; a char without a length
        // holds one character.
        t.fixed = starts("char") || starts("nchar");
        // atoi reads 0 from "varchar(max)", and size 0 means unlimited.
        if (args(a, b)) t.size = a;
        else if (t.fixed) t.size = 1;
    }
    else if (d.find("int") != std::string::npos) t.kind = Int;
    else t.kind = Unknown;
    return t;
}

// A Float is truncated toward zero, and text is read by strtoll from its leading digits, so
// "12abc" gives 12 and "abc" gives 0. Null gives 0.
int64_t Value::toInt() const {
    switch (t_) {
    case Int: return i_;
    case Float: return static_cast<int64_t>(d_);
    case Text: case Blob: return std::strtoll(s_.c_str(), nullptr, 10);
    default: return 0;
    }
}

double Value::toDouble() const {
    switch (t_) {
    case Int: return static_cast<double>(i_);
    case Float: return d_;
    case Text: case Blob: return std::strtod(s_.c_str(), nullptr);
    default: return 0;
    }
}

// %.15g keeps at most 15 significant digits. When it chooses exponent form (magnitudes of 1e15 and
// up or below 1e-4), the value is printed again with ten decimals and its trailing zeros are
// dropped.
std::string formatNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s(buf);
    // For example 1e-5 prints as "0.0000100000" and becomes "0.00001"; 1e20 becomes
    // "100000000000000000000".
    if (s.find('e') != std::string::npos) {
        // write large and small values without an exponent
        std::snprintf(buf, sizeof buf, "%.10f", v);
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    }
    return s;
}

std::string Value::toString() const {
    switch (t_) {
    case Int: return std::to_string(i_);
    case Float: return formatNumber(d_);
    case Text: case Blob: return s_;
    default: return {};
    }
}

// An Int and a Float compare by their double values, so 2 equals 2.0. Any other mix of types, Text
// against Blob included, is unequal. Two Nulls are equal.
bool Value::operator==(const Value& o) const {
    if (t_ != o.t_) {
        if ((t_ == Int || t_ == Float) && (o.t_ == Int || o.t_ == Float)) return toDouble() == o.toDouble();
        return false;
    }
    switch (t_) {
    case Null: return true;
    case Int: return i_ == o.i_;
    case Float: return d_ == o.d_;
    default: return s_ == o.s_;
    }
}

// Reads at most maxDigits digits from p, advancing p past them, and succeeds only when at least
// minDigits were read. No more than 9 digits are ever requested, so v stays within int.
static bool readInt(std::string_view s, size_t& p, int minDigits, int maxDigits, int& out) {
    int n = 0, v = 0;
    while (p < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[p]))) {
        v = v * 10 + (s[p] - '0');
        ++p; ++n;
    }
    out = v;
    return n >= minDigits;
}

static bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

static int daysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// The month is range-checked before daysIn runs, because daysIn indexes its table with m - 1.
static bool validDay(int y, int m, int d) { return m >= 1 && m <= 12 && d >= 1 && d <= daysIn(y, m); }

// The server keeps datetime to 1/300 s: milliseconds show as .xx0, .xx3 or .xx7.
static int datetimeMilliseconds(int ms) {
    // Rounds the last digit to the nearest 1/300 s step: 120 and 121 stay at 120, 122 to 124
    // become 123, 125 to 128 become 127, and 129 becomes 130. 999 becomes 1000, which the caller
    // carries into the seconds.
    int d = ms % 10, base = ms - d;
    if (d <= 1) return base;
    if (d <= 4) return base + 3;
    if (d <= 8) return base + 7;
    return base + 10;
}

std::optional<std::string> canonicalDate(std::string_view text) {
    // trim
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string_view s = text.substr(b, e - b);
    size_t p = 0;
    // A text with no date part keeps 1900-01-01, and a text with no time part keeps midnight.
    int y = 1900, m = 1, d = 1, hh = 0, mi = 0, ss = 0, ms = 0;
    size_t colon = s.find(':');
    // A colon within the first three characters, with no '-', '/' or '.' ahead of it, marks a text
    // that is only a time. When there is no separator at all, find_first_of returns npos, which is
    // greater than any position.
    bool timeOnly = colon != std::string_view::npos && colon <= 2 && s.find_first_of("-/.") > colon;
    if (timeOnly) {
        // a time alone is a time of the server's base day
    } else if (s.size() >= 8 && s.find_first_not_of("0123456789") >= 8 && (s.size() == 8 || s[8] == ' ' || s[8] == 'T')) {
        // yyyyMMdd
        readInt(s, p, 4, 4, y); readInt(s, p, 2, 2, m); readInt(s, p, 2, 2, d);
    } else {
        // Separated form: four year digits, then one or two month and day digits, split by the
        // same separator, so "2020-3/4" is refused.
        if (!readInt(s, p, 4, 4, y)) return std::nullopt;
        if (p >= s.size() || (s[p] != '-' && s[p] != '/' && s[p] != '.')) return std::nullopt;
        char sep = s[p++];
        if (!readInt(s, p, 1, 2, m)) return std::nullopt;
        if (p >= s.size() || s[p] != sep) return std::nullopt;
        ++p;
        if (!readInt(s, p, 1, 2, d)) return std::nullopt;
    }
    // Years below 1753 or above 9999 are refused.
    if (!validDay(y, m, d) || y < 1753 || y > 9999) return std::nullopt;
    if (p < s.size()) {
        if (!timeOnly) {
            if (s[p] != ' ' && s[p] != 'T') return std::nullopt;
            while (p < s.size() && (s[p] == ' ' || s[p] == 'T')) ++p;
        }
        if (!readInt(s, p, 1, 2, hh)) return std::nullopt;
        if (p >= s.size() || s[p] != ':') return std::nullopt;
        ++p;
        if (!readInt(s, p, 1, 2, mi)) return std::nullopt;
        if (p < s.size() && s[p] == ':') {
            ++p;
            if (!readInt(s, p, 1, 2, ss)) return std::nullopt;
            if (p < s.size() && s[p] == '.') {
                ++p;
                size_t start = p;
                int frac = 0;
                // Up to nine fraction digits are read, then scaled to exactly three: ".5" gives
                // 500 and ".12345" gives 123 (truncated, not rounded).
                readInt(s, p, 1, 9, frac);
                int digits = static_cast<int>(p - start);
                while (digits > 3) { frac /= 10; --digits; }
                while (digits < 3) { frac *= 10; ++digits; }
                ms = frac;
            }
        }
        if (p != s.size()) return std::nullopt;
        if (hh > 23 || mi > 59 || ss > 59) return std::nullopt;
    }
    // A carry from 999 ms can ripple up to the date: 23:59:59.999 on the last day of a month
    // becomes midnight on the first of the next month. Past year 9999 the text is refused.
    ms = datetimeMilliseconds(ms);
    if (ms == 1000) {
        ms = 0;
        if (++ss == 60) { ss = 0; if (++mi == 60) { mi = 0; if (++hh == 24) { hh = 0;
            if (++d > daysIn(y, m)) { d = 1; if (++m > 12) { m = 1; if (++y > 9999) return std::nullopt; } } } } }
    }
    char buf[96];
    // Midnight prints as the date alone and whole seconds drop ".000", so that equal instants
    // always share one text.
    if (hh == 0 && mi == 0 && ss == 0 && ms == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    else if (ms == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mi, ss);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, hh, mi, ss, ms);
    return std::string(buf);
}

size_t storedTextLength(std::string_view s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting only the other bytes counts code
    // points, so a three-byte Chinese character counts as one.
    for (unsigned char c : s) if ((c & 0xC0) != 0x80) ++n;   // every character once, Chinese ones too
    return n;
}

namespace {

// A decimal number as digits: sign, whole part (no leading zeros) and fraction.
struct DecimalText {
    bool negative = false;
    std::string whole, fraction;
};

// Reads [+-]digits[.digits] (blanks around allowed) or, with exponent, a double's own text.
std::optional<DecimalText> readDecimal(std::string_view t, bool allowExponent) {
    // Only blanks are trimmed, not tabs; a text that is empty or all blanks is refused.
    size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
    if (b == std::string_view::npos) return std::nullopt;
    t = t.substr(b, e - b + 1);
    DecimalText d;
    size_t p = 0;
    if (t[p] == '+' || t[p] == '-') d.negative = t[p++] == '-';
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) d.whole += t[p++];
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) d.fraction += t[p++];
    }
    // At least one digit is required, either before or after the point, so "." and "-" are
    // refused.
    if (d.whole.empty() && d.fraction.empty()) return std::nullopt;
    // The exponent moves the decimal point across the digits. For "1.25e-3", digits "125" with the
    // point at 1-3=-2 gain two leading zeros, giving whole "" and fraction "00125". For "1.5e3",
    // the point at 4 pads the digits to "1500".
    if (p < t.size() && allowExponent && (t[p] == 'e' || t[p] == 'E')) {
        int x = std::atoi(std::string(t.substr(p + 1)).c_str());
        p = t.size();
        std::string digits = d.whole + d.fraction;
        long point = static_cast<long>(d.whole.size()) + x;
        if (point < 0) { digits.insert(0, static_cast<size_t>(-point), '0'); point = 0; }
        if (point > static_cast<long>(digits.size())) digits.append(static_cast<size_t>(point) - digits.size(), '0');
        d.whole = digits.substr(0, static_cast<size_t>(point));
        d.fraction = digits.substr(static_cast<size_t>(point));
    }
    if (p != t.size()) return std::nullopt;
    // Leading zeros are stripped, and an empty whole stands for zero.
    size_t z = d.whole.find_first_not_of('0');
    d.whole = z == std::string::npos ? std::string() : d.whole.substr(z);
    return d;
}

// Rounds half away from zero to the scale.
void roundDecimal(DecimalText& d, int scale) {
    // Only the first dropped digit decides the rounding. For 2.345 at scale 2 that digit is '5',
    // so "234" carries to "235", giving 2.35. 9.995 carries through every 9 to "000", and a "1" is
    // prefixed, giving 10.00.
    if (static_cast<int>(d.fraction.size()) <= scale) return;
    bool up = d.fraction[static_cast<size_t>(scale)] >= '5';
    d.fraction.resize(static_cast<size_t>(scale));
    if (!up) return;
    std::string digits = d.whole + d.fraction;
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i)] = '0';
        else { ++digits[static_cast<size_t>(i)]; break; }
    }
    if (i < 0) digits.insert(0, "1");
    d.whole = digits.substr(0, digits.size() - d.fraction.size());
    d.fraction = digits.substr(digits.size() - d.fraction.size());
}

[[noreturn]] void overflow() { throw SqlError("Arithmetic overflow error converting numeric to data type numeric.", 8115); }

Value storeDecimal(const Value& v, const SqlType& t) {
    // A column with unknown precision is checked against 38 digits.
    int precision = t.precision > 0 ? t.precision : 38;
    std::optional<DecimalText> d;
    switch (v.type()) {
    case Value::Int: {
        int64_t i = v.toInt();
        // The magnitude is computed as -(i+1)+1 so that the smallest int64 does not overflow on
        // negation.
        uint64_t magnitude = i < 0 ? static_cast<uint64_t>(-(i + 1)) + 1 : static_cast<uint64_t>(i);
        std::string w = std::to_string(magnitude);
        // Integers are returned unchanged but must fit the whole digits left by the scale:
        // decimal(5,2) allows 3, so 1234 overflows. Zero always passes.
        if (i != 0 && static_cast<int>(w.size()) > precision - t.scale) overflow();
        return v;
    }
    case Value::Float: {
        double x = v.toDouble();
        if (!std::isfinite(x)) overflow();
        char buf[64];
        // A double goes through its own %.15g text, exponent included, so that it rounds at the
        // scale as a decimal number and not in binary.
        std::snprintf(buf, sizeof buf, "%.15g", x);
        d = readDecimal(buf, true);
        break;
    }
    case Value::Text:
        d = readDecimal(v.rawText(), false);
        if (!d) throw SqlError("Error converting data type varchar to numeric.", 8114);
        break;
    default: return v;
    }
    roundDecimal(*d, t.scale);
    // After rounding, the whole part must fit precision minus scale, so 999.995 into decimal(5,2)
    // rounds to 1000.00 and overflows.
    if (static_cast<int>(d->whole.size()) > precision - t.scale) overflow();
    std::string fraction = d->fraction;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Trailing fraction zeros are not counted. Without a whole part, leading fraction zeros are
    // not counted either: "00125" has 3 significant digits. Over kExactDigits cannot be held
    // exactly in a double, so it is refused as an overflow.
    size_t significant = d->whole.empty() ? fraction.size() - std::min(fraction.size(), fraction.find_first_not_of('0'))
                                          : d->whole.size() + fraction.size();
    if (significant > static_cast<size_t>(kExactDigits)) overflow();
    std::string text = (d->negative ? "-" : "") + (d->whole.empty() ? std::string("0") : d->whole);
    // A value with no remaining fraction is stored as an Int, so 12.00 becomes 12.
    if (fraction.empty()) {
        int64_t i = std::strtoll(text.c_str(), nullptr, 10);
        return Value::integer(i);
    }
    return Value::real(std::strtod((text + "." + fraction).c_str(), nullptr));
}

Value storeText(const Value& v, const SqlType& t) {
    // Numbers are stored as their text form. Size 0 skips the length check.
    if (v.isNull() || v.type() == Value::Blob) return v;
    std::string s = v.toString();
    if (t.size > 0) {
        size_t n = storedTextLength(s);
        if (n > static_cast<size_t>(t.size)) {
            // blanks beyond the length are dropped; anything else is refused
            while (n > static_cast<size_t>(t.size) && !s.empty() && s.back() == ' ') { s.pop_back(); --n; }
            if (n > static_cast<size_t>(t.size)) throw SqlError("String or binary data would be truncated.", 8152);
        }
        // char(n) is padded with blanks up to n characters.
        if (t.fixed) s.append(static_cast<size_t>(t.size) - n, ' ');
    }
    return Value::text(std::move(s));
}

} // namespace

// Exponents are read only for Float. Int and Bit must be whole numbers of at most 18 digits, so
// they fit in int64 and "1.0" is refused. Decimal and Float give an Int when there is no fraction,
// and a Float otherwise.
std::optional<Value> textToNumber(std::string_view text, SqlType::Kind kind) {
    auto d = readDecimal(text, kind == SqlType::Float);
    if (!d) {
        // the server reads an empty or blank text as 0 for the integer types
        if ((kind == SqlType::Int || kind == SqlType::Bit) && text.find_first_not_of(' ') == std::string_view::npos) return Value::integer(0);
        return std::nullopt;
    }
    if (kind == SqlType::Int || kind == SqlType::Bit) {
        if (!d->fraction.empty() || d->whole.size() > 18) return std::nullopt;
        int64_t i = d->whole.empty() ? 0 : std::strtoll(d->whole.c_str(), nullptr, 10);
        return Value::integer(d->negative ? -i : i);
    }
    std::string t = (d->negative ? "-" : "") + (d->whole.empty() ? std::string("0") : d->whole);
    if (d->fraction.empty() && d->whole.size() <= 18) return Value::integer(std::strtoll(t.c_str(), nullptr, 10));
    return Value::real(std::strtod((t + "." + d->fraction).c_str(), nullptr));
}

// Date values that are not text pass through unchanged; text that does not parse raises error 241.
Value storedValue(const Value& v, const SqlType& t) {
    switch (t.kind) {
    case SqlType::Decimal: return storeDecimal(v, t);
    case SqlType::Text: return storeText(v, t);
    case SqlType::Date:
        if (v.type() == Value::Text) {
            auto c = canonicalDate(v.rawText());
            if (!c) throw SqlError("Conversion failed when converting date and/or time from character string.", 241);
            return Value::text(*c);
        }
        return v;
    default: return v;
    }
}

// Prints whole seconds; localtime_r fills the caller's struct rather than shared static storage.
std::string nowText() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    time_t t = tv.tv_sec;
    struct tm lt;
    localtime_r(&t, &lt);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
                  lt.tm_hour, lt.tm_min, lt.tm_sec);
    return buf;
}

// Text is read by strtod from its leading number; Blob and Null give 0.
double CellRef::number() const {
    switch (type) {
    case Value::Int: return static_cast<double>(i);
    case Value::Float: return d;
    case Value::Text: return std::strtod(std::string(s).c_str(), nullptr);
    default: return 0;
    }
}

// Copies the viewed bytes into an owned string, so the result stays valid after the cell changes.
Value CellRef::value() const {
    switch (type) {
    case Value::Int: return Value::integer(i);
    case Value::Float: return Value::real(d);
    case Value::Text: return Value::text(std::string(s));
    case Value::Blob: return Value::blob(std::string(s));
    default: return {};
    }
}

std::string CellRef::text() const {
    switch (type) {
    case Value::Int: return std::to_string(i);
    case Value::Float: return formatNumber(d);
    case Value::Text: case Value::Blob: return std::string(s);
    default: return {};
    }
}

} // namespace engine
