/*
 * Runs a client connection that translates statements written for another server's dialect and
 * executes them on an embedded SQLite database file or, when the connection string names a server
 * address, on a PostgreSQL server. open() parses the connection string and opens a database. run()
 * shapes the text, finds or builds a cached translation, converts literals bound for columns and
 * hands each statement to runStatement(), which prepares it through per-handle caches, binds
 * values and feeds rows to a result sink. Scalar functions registered on each handle copy the
 * other server's semantics and error texts, and serverError() maps engine messages to that
 * server's errors and numbers. The translation, shape and prepared-statement caches are tied
 * together by a generation counter, while backup, restore, create, drop and procedures bypass the
 * engine's SQL.
 */
#include "engine/connection.h"
#include "engine/errors.h"
#include "engine/backupfile.h"
#include "engine/sqlitehandle.h"
#include <sqlite3.h>
#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Guards the two process-wide maps below, which connections on any thread write through
// registerProcedure() and read in runAdmin().
std::mutex gProcMu;
// Procedures by lower-cased name. It is a function-local static, so the map exists on first use
// whatever order the translation units start up in.
std::map<std::string, Procedure>& procedures() {
    static std::map<std::string, Procedure> p;
    return p;
}
// Procedure definitions for the server path, keyed by the same lower-cased name. A name has an
// entry only when it was registered with a non-empty definition.
std::map<std::string, std::string>& serverDefinitions() {
    static std::map<std::string, std::string> d;
    return d;
}

// The current time as text from nowText(). It is registered without the deterministic flag because
// each call may give a new value.
void fnGetdate(sqlite3_context* ctx, int, sqlite3_value**) {
    std::string t = nowText();
    sqlite3_result_text(ctx, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// A null argument gives null. A text canonicalDate() cannot read raises the server's conversion
// error, which serverError() later numbers 241. Otherwise the canonical text is returned and the
// engine copies it.
void fnCanonicalDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const char* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    auto c = canonicalDate(s ? s : "");
    if (!c) { sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.", -1); return; }
    sqlite3_result_text(ctx, c->c_str(), static_cast<int>(c->size()), SQLITE_TRANSIENT);
}

// Both arguments are read as doubles whatever their type, so power(2, 3) gives the real 8.0, not
// the integer 8.
void fnPower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_double(ctx, std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1])));
}

// ---------- the server's semantics where the engine's differ ----------

void resultError(sqlite3_context* ctx, const std::string& message) { sqlite3_result_error(ctx, message.c_str(), -1); }

// Copies an engine value into a Value. Text and blob keep their byte counts, so embedded zero
// bytes survive; null and anything else becomes a null Value.
Value valueOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value::integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::real(sqlite3_value_double(v));
    case SQLITE_TEXT: return Value::text(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB: return Value::blob(std::string(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return Value();
    }
}

// The reverse of valueOf(). The engine copies text and blob (SQLITE_TRANSIENT), so the Value may
// go away right after.
void resultValue(sqlite3_context* ctx, const Value& v) {
    switch (v.type()) {
    case Value::Int: sqlite3_result_int64(ctx, v.toInt()); break;
    case Value::Float: sqlite3_result_double(ctx, v.toDouble()); break;
    case Value::Text: sqlite3_result_text(ctx, v.rawText().data(), static_cast<int>(v.rawText().size()), SQLITE_TRANSIENT); break;
    case Value::Blob: sqlite3_result_blob(ctx, v.rawText().data(), static_cast<int>(v.rawText().size()), SQLITE_TRANSIENT); break;
    default: sqlite3_result_null(ctx); break;
    }
}

// t_divisor(x): x, or the server's error when x is zero.
void fnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The numeric type is the one the engine would convert the argument to, so a text '0' counts
    // as zero and raises the error. A non-numeric text or a null passes through.
    switch (sqlite3_value_numeric_type(argv[0])) {
    case SQLITE_INTEGER:
        if (sqlite3_value_int64(argv[0]) == 0) return resultError(ctx, "Divide by zero error encountered.");
        break;
    case SQLITE_FLOAT:
        if (sqlite3_value_double(argv[0]) == 0) return resultError(ctx, "Divide by zero error encountered.");
        break;
    default: break;
    }
    // Returns the argument itself, not its converted number, so the division still sees the
    // original value.
    sqlite3_result_value(ctx, argv[0]);
}

// Offset in bytes of the k-th character (0-based) of a UTF-8 text, or its length.
size_t charOffset(std::string_view s, int64_t k) {
    // Each step moves past one lead byte and then past its continuation bytes (10xxxxxx). For a
    // two-byte character followed by '1' and k = 1, i goes to 1, skips the continuation byte to 2
    // and returns 2. A k past the last character stops at s.size().
    size_t i = 0;
    for (; i < s.size() && k > 0; --k) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// Counts every byte that is not a continuation byte, so each lead byte is one character.
int64_t charCount(std::string_view s) {
    int64_t n = 0;
    for (unsigned char c : s) if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A null value gives an empty view, not a null pointer, so callers need no check.
std::string_view textOf(sqlite3_value* v) {
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? std::string_view(t, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

// The engine copies the bytes, so t may point into an argument's own text.
void resultText(sqlite3_context* ctx, std::string_view t) {
    sqlite3_result_text(ctx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// t_left(s, n), t_right(s, n): the first or last n characters; a negative n is the server's error.
template <bool Left>
void fnLeftRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Either argument null gives null before n is checked, so t_left(null, -1) is null, not an
    // error.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int64_t n = sqlite3_value_int64(argv[1]);
    // The message names "left" or "right" in lower case. It does not match the LEFT or SUBSTRING
    // prefix, so serverError() numbers it 536.
    if (n < 0) return resultError(ctx, std::string("Invalid length parameter passed to the ") + (Left ? "left" : "right") + " function.");
    std::string_view s = textOf(argv[0]);
    // Counts characters, not bytes: t_left('héllo', 2) returns the three bytes of 'hé'.
    if (Left) return resultText(ctx, s.substr(0, charOffset(s, n)));
    // Skips all but the last n characters. An n larger than the text gives skip 0 and the whole
    // text.
    int64_t skip = std::max<int64_t>(charCount(s) - n, 0);
    resultText(ctx, s.substr(charOffset(s, skip)));
}

// t_substring(s, start, length): the characters from start (1 the first) for length characters; the
// positions before the first count too, as on the server.
void fnSubstring(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Any null argument gives null, before the length is checked.
    for (int i = 0; i < 3; ++i) if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int64_t start = sqlite3_value_int64(argv[1]), length = sqlite3_value_int64(argv[2]);
    // This exact text gets 537 through kKnownErrors.
    if (length < 0) return resultError(ctx, "Invalid length parameter passed to the LEFT or SUBSTRING function.");
    std::string_view s = textOf(argv[0]);
    // Positions before 1 use up length without giving characters. Start 0 with length 3 gives
    // first 1 and end 3, the first two characters. Start -5 with length 3 gives end -2 ≤ first, an
    // empty text.
    int64_t first = std::max<int64_t>(start, 1), end = start + length;   // end: one past the last position
    if (end <= first) return resultText(ctx, "");
    // b and e are byte offsets, and e is found from b so only the needed characters are walked.
    // Both stop at the text's end when it is shorter.
    size_t b = charOffset(s, first - 1);
    size_t e = b + charOffset(s.substr(b), end - first);
    resultText(ctx, s.substr(b, e - b));
}

// t_compared(x, 'int' | 'bit' | 'numeric' | 'float' | 'datetime'): a text literal compared with a
// number or a date, converted as the translation converts a literal written in the statement.
void fnCompared(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only texts are converted; numbers, nulls and blobs pass through unchanged.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    std::string_view kind = textOf(argv[1]);
    // Any kind other than datetime, int, bit and float is read as decimal, 'numeric' included.
    SqlType::Kind k = kind == "datetime" ? SqlType::Date : kind == "int" ? SqlType::Int : kind == "bit" ? SqlType::Bit
                    : kind == "float" ? SqlType::Float : SqlType::Decimal;
    auto c = comparedLiteral(textOf(argv[0]), k);
    // A literal that cannot be converted is returned as the text itself, and the engine compares
    // it by its own rules.
    if (!c) return sqlite3_result_value(ctx, argv[0]);
    if (k == SqlType::Date) return resultText(ctx, *c);
    // The converted text's form picks the engine type: '42' has no point and becomes the integer
    // 42, while '4.20' becomes the double 4.2.
    if (c->find('.') == std::string::npos) return sqlite3_result_int64(ctx, std::strtoll(c->c_str(), nullptr, 10));
    sqlite3_result_double(ctx, std::strtod(c->c_str(), nullptr));
}

// A number's text read as strtod reads it (the nearest double), several times faster; the text is one
// the caller has checked to be a number.
double readDouble(std::string_view s) {
    // from_chars must consume the whole text. Any error or leftover falls back to strtod on a
    // NUL-terminated copy, so the result always matches strtod.
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::strtod(std::string(s).c_str(), nullptr);
    return d;
}

// A decimal text as a statement writes its literal ("-12.50") stored as it stands, when the column
// holds it so: no more decimals than the column's, no more whole digits, no more digits than a decimal
// keeps exactly. Null: the text needs the full conversion (rounding, an error, another form).
Value plainDecimal(std::string_view s, int precision, int scale) {
    // The walk reads an optional '-', then leading zeros, which are not counted as whole digits,
    // then the whole digits, then an optional '.' with fraction digits.
    size_t i = 0, n = s.size();
    bool negative = n > 0 && s[0] == '-';
    if (negative) ++i;
    size_t start = i;
    while (i < n && s[i] == '0') ++i;
    size_t wholeFrom = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    // For "-12.50": whole is 2 ("12"), fraction is 2, and significant is 1, since the trailing 0
    // does not count.
    size_t whole = i - wholeFrom, fraction = 0, significant = 0;   // significant: decimals up to the last that is not 0
    // At least one digit must appear somewhere, so "-", "." and "" are refused, while "0." and
    // ".5" pass this test.
    bool digits = i > start;
    if (i < n && s[i] == '.') {
        size_t from = ++i;
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
            if (s[i] != '0') significant = i - from + 1;
        fraction = i - from;
        digits = digits || fraction > 0;
    }
    // Refuses leftover characters (an exponent, a space), more decimals than the scale, more whole
    // digits than precision − scale, or more meaningful digits than kExactDigits. In decimal(5,2),
    // "-12.50" has 2 ≤ 2 decimals and 2 ≤ 3 whole digits.
    if (i != n || !digits || fraction > static_cast<size_t>(scale) || static_cast<int>(whole) > precision - scale ||
        whole + significant > static_cast<size_t>(kExactDigits))
        return {};
    // No nonzero decimal means a whole value, stored as an integer built from the whole digits:
    // "7.00" → 7 and "-0.0" → 0.
    if (significant == 0) {
        int64_t v = 0;
        for (size_t k = wholeFrom; k < wholeFrom + whole; ++k) v = v * 10 + (s[k] - '0');
        return Value::integer(negative ? -v : v);
    }
    // Otherwise the text itself is read as a double: "-12.50" → -12.5.
    return Value::real(readDouble(s));
}

// A whole number stored into a decimal column as it is, when its digits fit.
bool wholeFits(int64_t v, int precision, int scale) {
    // The magnitude is computed as -(v+1)+1 in unsigned arithmetic, so negating INT64_MIN does not
    // overflow.
    uint64_t m = v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
    int whole = 0;
    // Counts the decimal digits of the magnitude; zero has none and always fits. 12345 in
    // decimal(5,2) has 5 digits > 3, so it does not fit.
    for (; m; m /= 10) ++whole;
    return whole <= precision - scale;
}

// The value a decimal(precision, scale) column stores of v (precision 0: the largest), or the
// server's error; the same conversion t_decimal makes in a statement.
Value storedDecimal(const Value& v, int precision, int scale) {
    // Precision 0 counts as 38 digits only for the fast checks; storedValue() receives the
    // precision as given.
    int digits = precision > 0 ? precision : 38;
    if (v.type() == Value::Text) {
        // Fast path: a plain decimal text or a fitting integer is returned without conversion.
        // Everything else goes to storedValue(), which may round or throw SqlError, including
        // texts with exponents, too many decimals or leading blanks.
        if (Value plain = plainDecimal(v.rawText(), digits, scale); !plain.isNull()) return plain;
    } else if (v.type() == Value::Int && wholeFits(v.toInt(), digits, scale)) {
        return v;
    }
    SqlType t = SqlType::of(SqlType::Decimal, scale);
    t.precision = precision;
    return storedValue(v, t);
}

// t_decimal(x, precision, scale), t_text(x, size, fixed): the value a column of the type stores.
void fnDecimal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Repeats storedDecimal()'s fast paths on the raw engine value, so the common cases build no
    // Value.
    int precision = sqlite3_value_int(argv[1]), scale = sqlite3_value_int(argv[2]), digits = precision > 0 ? precision : 38;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_TEXT: {
        Value plain = plainDecimal(textOf(argv[0]), digits, scale);
        if (plain.type() == Value::Int) return sqlite3_result_int64(ctx, plain.toInt());
        if (plain.type() == Value::Float) return sqlite3_result_double(ctx, plain.toDouble());
        break;
    }
    case SQLITE_INTEGER:
        if (wholeFits(sqlite3_value_int64(argv[0]), digits, scale)) return sqlite3_result_value(ctx, argv[0]);
        break;
    default: break;
    }
    // On the slow path a SqlError from storedValue() becomes the statement's error with the
    // server's text, which serverError() numbers later.
    try {
        resultValue(ctx, storedDecimal(valueOf(argv[0]), precision, scale));
    } catch (const SqlError& e) {
        resultError(ctx, e.what());
    }
}

// A text that a varying column holds as it stands: no more bytes than the column's characters.
bool textHeldAsIs(size_t bytes, int size, bool fixed) { return !fixed && (size <= 0 || bytes <= static_cast<size_t>(size)); }

// The value a text column of size characters (0: unlimited), blank-padded when fixed, stores of v, or
// the server's error; the same conversion t_text makes in a statement.
Value storedText(const Value& v, int size, bool fixed) {
    SqlType t = SqlType::of(SqlType::Text);
    t.size = size;
    t.fixed = fixed;
    return storedValue(v, t);
}

// A size of 0 or less means unlimited, and any nonzero third argument means fixed.
void fnText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int size = sqlite3_value_int(argv[1]);
    bool fixed = sqlite3_value_int(argv[2]) != 0;
    // A varying column returns the text untouched when its bytes fit the size. Every character has
    // at least one byte, so bytes ≤ size also means characters ≤ size. A text with more bytes may
    // still fit and is checked by storedText().
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && textHeldAsIs(static_cast<size_t>(sqlite3_value_bytes(argv[0])), size, fixed))
        return sqlite3_result_value(ctx, argv[0]);
    try {
        resultValue(ctx, storedText(valueOf(argv[0]), size, fixed));
    } catch (const SqlError& e) {
        resultError(ctx, e.what());
    }
}

// t_convert(x, 'int' | 'bit' | 'numeric' | 'float' | 'datetime'): a text converted as the server
// converts it into the other argument's type, or its conversion error.
void fnConvert(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only texts are converted; other values pass through unchanged.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    std::string_view kind = textOf(argv[1]), text = textOf(argv[0]);
    // Dates need only canonicalDate(). A failure gives the message that serverError() numbers 241
    // by its prefix.
    if (kind == "datetime") {
        if (auto c = canonicalDate(text)) return resultText(ctx, *c);
        return resultError(ctx, "Conversion failed when converting date and/or time from character string.");
    }
    // 'bit' is converted as an int, and any unknown kind as decimal.
    SqlType::Kind k = kind == "int" || kind == "bit" ? SqlType::Int : kind == "float" ? SqlType::Float : SqlType::Decimal;
    if (auto v = textToNumber(text, k)) return resultValue(ctx, *v);
    // The int message quotes the text and gets 245 by prefix; the others get 8114 from 'Error
    // converting data type '.
    if (k == SqlType::Int)
        return resultError(ctx, "Conversion failed when converting the varchar value '" + std::string(text) + "' to data type " + std::string(kind) + ".");
    resultError(ctx, "Error converting data type varchar to " + std::string(kind) + ".");
}

// LIKE as the server matches: '%', '_', character sets [abc], ranges [a-c], negation [^a];
// ASCII letters without regard to case.
bool likeMatch(std::string_view text, std::string_view pattern, int escape) {
    // Turns UTF-8 into code points and lower-cases ASCII letters only, so A–Z match without regard
    // to case while other letters must match exactly. A sequence cut short at the end takes the
    // bytes that remain.
    auto decode = [](std::string_view s) {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < s.size();) {
            unsigned char c = s[i];
            uint32_t cp = c;
            // The lead byte gives the number of continuation bytes, and the mask keeps its payload
            // bits: 0x3F >> 1 = 0x1F for two bytes, 0x0F for three, 0x07 for four.
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            if (extra) cp = c & (0x3F >> extra);
            ++i;
            for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
            if (cp < 128) cp = static_cast<uint32_t>(std::tolower(static_cast<int>(cp)));
            out.push_back(cp);
        }
        return out;
    };
    // The pattern becomes a list of items: Any for '%', One for '_', Set for a bracket class of
    // inclusive ranges, and Char for a literal code point.
    struct Item { enum { Any, One, Set, Char } kind; uint32_t c = 0; bool negated = false; std::vector<std::pair<uint32_t, uint32_t>> ranges; };
    std::vector<uint32_t> p = decode(pattern), t = decode(text);
    std::vector<Item> items;
    for (size_t i = 0; i < p.size(); ++i) {
        Item it;
        // An escape followed by a character makes that character literal. An escape at the very
        // end is read by the branches below like any other character.
        if (escape >= 0 && p[i] == static_cast<uint32_t>(escape) && i + 1 < p.size()) { it.kind = Item::Char; it.c = p[++i]; }
        else if (p[i] == '%') it.kind = Item::Any;
        else if (p[i] == '_') it.kind = Item::One;
        else if (p[i] == '[') {
            // Finds the closing ']'. The first character after '[' or '[^' is always a member, so
            // '[]a]' is the set of ']' and 'a'.
            size_t close = i + 1;
            if (close < p.size() && p[close] == '^') ++close;
            if (close < p.size()) ++close;   // a ']' right after '[' or '[^' is a member
            while (close < p.size() && p[close] != ']') ++close;
            // Without a closing bracket, '[' is a literal and the rest of the pattern is read
            // normally.
            if (close >= p.size()) { it.kind = Item::Char; it.c = '['; }
            else {
                it.kind = Item::Set;
                size_t k = i + 1;
                if (p[k] == '^') { it.negated = true; ++k; }
                for (; k < close; ++k) {
                    // A range needs a character on both sides of '-' inside the brackets: '[a-c]'
                    // gives a..c, while in '[a-]' the '-' is a member.
                    if (k + 2 < close && p[k + 1] == '-') { it.ranges.emplace_back(p[k], p[k + 2]); k += 2; }
                    else it.ranges.emplace_back(p[k], p[k]);
                }
                // Moves the outer loop to the closing bracket, so its ++i continues after it.
                i = close;
            }
        } else { it.kind = Item::Char; it.c = p[i]; }
        items.push_back(std::move(it));
    }
    auto one = [](const Item& it, uint32_t c) {
        switch (it.kind) {
        case Item::One: return true;
        case Item::Char: return it.c == c;
        case Item::Set: {
            bool in = false;
            for (auto& r : it.ranges) if (c >= r.first && c <= r.second) { in = true; break; }
            // A negated set matches what its ranges do not: '[^0-9]' matches 'x' but not '5'.
            return in != it.negated;
        }
        // Any never matches one character here; the loop below handles it.
        default: return false;
        }
    };
    // Greedy matching that backtracks only to the last '%' seen: star is that item's index, and
    // mark is the text position its match last ended at. For 'a%c' on 'abcc', mark moves to 2 and
    // then to 3, so the pattern's final 'c' meets the text's last 'c'.
    size_t ti = 0, pi = 0, star = std::string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < items.size() && items[pi].kind == Item::Any) { star = pi++; mark = ti; continue; }
        if (pi < items.size() && one(items[pi], t[ti])) { ++pi; ++ti; continue; }
        // The last '%' swallows one more character, and matching resumes at the item after it.
        if (star != std::string::npos) { pi = star + 1; ti = ++mark; continue; }
        return false;
    }
    while (pi < items.size() && items[pi].kind == Item::Any) ++pi;
    return pi == items.size();
}

// t_like(pattern, text [, escape])
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Any null argument gives null, the escape included.
    for (int i = 0; i < argc; ++i) if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int escape = -1;
    if (argc > 2) {
        std::string_view e = textOf(argv[2]);
        // The escape must be exactly one byte, so a multibyte character is refused the same way
        // (506).
        if (e.size() != 1) return resultError(ctx, "The invalid escape character \"" + std::string(e) + "\" was specified in a LIKE predicate.");
        // Lower-cased like the pattern's ASCII letters, so an escape 'A' still matches the 'A'
        // written in the pattern.
        escape = std::tolower(static_cast<unsigned char>(e[0]));
    }
    // SQL passes (pattern, text), the reverse of likeMatch()'s order.
    sqlite3_result_int(ctx, likeMatch(textOf(argv[1]), textOf(argv[0]), escape) ? 1 : 0);
}

void fnTrancount(sqlite3_context* ctx, int, sqlite3_value**) {
    // The connection is the user data given at registration in setupHandle(), so the count is that
    // connection's own.
    sqlite3_result_int(ctx, static_cast<Connection*>(sqlite3_user_data(ctx))->transactionCount());
}

// Opens a file through SqliteHandle, giving it the backup-device message and number 3201 for a
// failed open.
struct Handle : SqliteHandle {
    Handle(const std::string& file, int flags) : SqliteHandle(file, flags, "Cannot open backup device", 3201) {}
};

} // namespace

// Reads the one-row _backup_header table that backup() writes. A missing file is error 3201. A
// file that cannot be opened, lacks the table or has no row is reported as a malformed media
// family, 3241.
BackupHeader readBackupHeader(const std::string& file) {
    if (!fs::is_regular_file(file))
        throw SqlError("Cannot open backup device '" + file + "'. Operating system error 2(The system cannot find the file specified.).", 3201);
    BackupHeader h;
    bool ok = false;
    try {
        Handle db(file, SQLITE_OPEN_READONLY);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.h, "SELECT database_name, logical_data, logical_log, backup_date FROM _backup_header", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            // Null columns read as empty strings.
            auto col = [&](int i) { auto* t = sqlite3_column_text(st, i); return std::string(t ? reinterpret_cast<const char*>(t) : ""); };
            h = {col(0), col(1), col(2), col(3)};
            ok = true;
        }
        // Runs in both outcomes; finalizing a null statement does nothing.
        sqlite3_finalize(st);
    } catch (const SqlError&) {
        // A failed open inside Handle ends up in the 3241 error below.
        ok = false;
    }
    if (!ok)
        throw SqlError("The media family on device '" + file + "' is incorrectly formed. SQL Server cannot process this media family.", 3241);
    return h;
}

namespace {

// Copies the whole database of src into dst (both open handles).
void copyDatabase(sqlite3* src, sqlite3* dst) {
    // Copies the main schema with the engine's online backup API, replacing dst's previous content
    // page for page.
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) throw SqlError(std::string("Backup failed: ") + sqlite3_errmsg(dst), 3013);
    // -1 copies all remaining pages in one step. Any result other than SQLITE_DONE is a failure,
    // reported after finish() has released the backup object.
    int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw SqlError(std::string("Backup failed: ") + sqlite3_errstr(rc), 3013);
}

// Produces a result set from values through a one-off select, so that every result reaches sinks alike.
void deliverRows(sqlite3* h, const std::vector<std::string>& names, const std::vector<std::vector<Value>>& rows, ResultSink* sink) {
    // Without a sink nothing is delivered and no statement is built.
    if (!sink) return;
    std::string sql;
    // With no rows, a SELECT of nulls under the column names yields nothing, so the sink still
    // sees the columns.
    if (rows.empty()) {
        sql = "SELECT ";
        for (size_t i = 0; i < names.size(); ++i) { if (i) sql += ", "; sql += "NULL AS " + engineIdent(names[i]); }
        sql += " WHERE 0";
    }
    // One SELECT of placeholders per row, joined by UNION ALL, with only the first naming the
    // columns. Two rows of columns a and b give 'SELECT ? AS a, ? AS b UNION ALL SELECT ?, ?'.
    for (size_t r = 0; r < rows.size(); ++r) {
        sql += r ? " UNION ALL SELECT " : "SELECT ";
        for (size_t i = 0; i < names.size(); ++i) {
            if (i) sql += ", ";
            sql += "?";
            if (r == 0) sql += " AS " + engineIdent(names[i]);
        }
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw SqlError(sqlite3_errmsg(h));
    // Parameters are numbered across the rows in order, matching the placeholders.
    int k = 1;
    for (auto& row : rows)
        for (auto& v : row) {
            switch (v.type()) {
            case Value::Int: sqlite3_bind_int64(st, k, v.toInt()); break;
            case Value::Float: sqlite3_bind_double(st, k, v.toDouble()); break;
            case Value::Text: sqlite3_bind_text(st, k, v.rawText().c_str(), -1, SQLITE_TRANSIENT); break;
            default: sqlite3_bind_null(st, k); break;
            }
            ++k;
        }
    ResultMeta meta;
    meta.names = names;
    // Types stay unknown and origins empty, since the values come from no table.
    meta.types.assign(names.size(), SqlType());
    meta.originTable.assign(names.size(), "");
    meta.originColumn.assign(names.size(), "");
    meta.handle = h;
    // The sink may decline the result, in which case no rows are stepped and end() is not called.
    if (sink->begin(meta)) {
        while (sqlite3_step(st) == SQLITE_ROW) sink->row(st);
        sink->end();
    }
    sqlite3_finalize(st);
}

// Backslashes become slashes first, so a Windows-style path yields its last part on any platform.
std::string baseName(const std::string& path) {
    std::string p = path;
    for (auto& c : p) if (c == '\\') c = '/';
    return fs::path(p).filename().string();
}

} // namespace

// The errors the server raises that the engine's statements and functions report, by their text.
struct KnownError { const char* prefix; int number; };
// Matched by prefix in order. The LEFT or SUBSTRING text comes before the shorter 'Invalid length
// parameter passed to the ' so that it gets 537, not 536.
const KnownError kKnownErrors[] = {
    {"Divide by zero error encountered.", 8134},
    {"String or binary data would be truncated.", 8152},
    {"Arithmetic overflow error", 8115},
    {"Error converting data type ", 8114},
    {"Conversion failed when converting date and/or time", 241},
    {"Conversion failed when converting the ", 245},
    {"Invalid length parameter passed to the LEFT or SUBSTRING function.", 537},
    {"Invalid length parameter passed to the ", 536},
    {"The invalid escape character", 506},
};

// Maps an engine message and result code to the server's message and error number. The first
// matching rule wins, and an unknown message keeps its text with number 0.
SqlError serverError(const std::string& m, int rc) {
    auto after = [&](const std::string& prefix) -> std::optional<std::string> {
        if (m.rfind(prefix, 0) == 0) return m.substr(prefix.size());
        return std::nullopt;
    };
    // Busy or locked gives the server's lock timeout, whatever the message says.
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return SqlError("Lock request time out period exceeded.", 1222);
    if (auto x = after("no such table: ")) {
        std::string n = *x;
        // A schema qualifier is dropped, so 'no such table: main.T' reports 'T'.
        if (n.rfind("main.", 0) == 0) n = n.substr(5);
        if (n.rfind("temp.", 0) == 0) n = n.substr(5);
        return SqlError("Invalid object name '" + n + "'.", 208);
    }
    if (auto x = after("no such column: ")) {
        std::string n = *x;
        // A dotted name is a qualified reference: 'no such column: a.x' gives 4104, and 'no such
        // column: x' gives 207.
        auto dot = n.rfind('.');
        if (dot != std::string::npos) return SqlError("The multi-part identifier \"" + n + "\" could not be bound.", 4104);
        return SqlError("Invalid column name '" + n + "'.", 207);
    }
    if (auto x = after("ambiguous column name: ")) return SqlError("Ambiguous column name '" + *x + "'.", 209);
    if (auto x = after("UNIQUE constraint failed: ")) {
        // The table is what precedes the first dot of 'table.column'. Every unique violation is
        // reported as a primary key violation.
        std::string t = x->substr(0, x->find('.'));
        return SqlError("Violation of PRIMARY KEY constraint. Cannot insert duplicate key in object 'dbo." + t + "'.", 2627);
    }
    if (auto x = after("NOT NULL constraint failed: ")) {
        auto dot = x->find('.');
        // Without a dot the column is empty and the whole rest is taken as the table.
        std::string t = x->substr(0, dot), c = dot == std::string::npos ? "" : x->substr(dot + 1);
        return SqlError("Cannot insert the value NULL into column '" + c + "', table '" + t + "'; column does not allow nulls.", 515);
    }
    if (auto x = after("table ")) {
        // 'table ' is a common prefix, so the rule applies only with ' already exists'; otherwise
        // the later rules still get their turn.
        auto p = x->find(" already exists");
        if (p != std::string::npos) return SqlError("There is already an object named '" + x->substr(0, p) + "' in the database.", 2714);
    }
    if (auto x = after("index ")) {
        auto p = x->find(" already exists");
        if (p != std::string::npos)
            return SqlError("The operation failed because an index or statistics with name '" + x->substr(0, p) + "' already exists.", 1913);
    }
    if (auto x = after("no such view: ")) return SqlError("Cannot drop the view '" + *x + "', because it does not exist or you do not have permission.", 3701);
    if (auto x = after("no such index: ")) return SqlError("Cannot drop the index '" + *x + "', because it does not exist or you do not have permission.", 3701);
    if (m.rfind("near \"", 0) == 0) {
        // Quotes the token between 'near "' and the next quote. Without a closing quote,
        // everything after the opening one is taken.
        auto e = m.find('"', 6);
        return SqlError("Incorrect syntax near '" + m.substr(6, e == std::string::npos ? std::string::npos : e - 6) + "'.", 102);
    }
    if (m == "datatype mismatch") return SqlError("Conversion failed when converting a value to the column's data type.", 245);
    // 18 is the length of 'no such function: '.
    if (m.find("no such function: ") == 0) return SqlError("'" + m.substr(18) + "' is not a recognized built-in function name.", 195);
    // the engine's own limits of nesting: the server's limit
    if (m == "parser stack overflow" || m.rfind("Expression tree is too large", 0) == 0 || m.rfind("too many levels of trigger", 0) == 0)
        return SqlError("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.", 191);
    // Messages the functions above produce keep their text and get the server's number by prefix.
    for (const auto& k : kKnownErrors)
        if (m.rfind(k.prefix, 0) == 0) return SqlError(m, k.number);
    return SqlError(m, 0);
}

Connection::Connection() = default;

Connection::~Connection() { close(); }

// Names are stored lower-cased, so runAdmin() finds them without regard to case. Registering a
// name again replaces its procedure, and its definition when a new one is given.
void Connection::registerProcedure(const std::string& name, Procedure proc, const std::string& serverDefinition) {
    std::lock_guard<std::mutex> g(gProcMu);
    procedures()[lower(name)] = std::move(proc);
    if (!serverDefinition.empty()) serverDefinitions()[lower(name)] = serverDefinition;
}

void Connection::setCommandTimeout(int seconds) {
    // Kept so that handles opened later by setupHandle() get the same wait.
    timeoutSeconds_ = seconds;
    if (onServer()) {
        // The server's lock wait is in milliseconds, and a negative timeout is sent as 0.
        std::string set = "SET lock_timeout = " + std::to_string(std::max(seconds, 0) * 1000);
        if (pg_) pg_->exec(set);
        if (pgMaster_) pgMaster_->exec(set);
        return;
    }
    // The engine's busy timeout, also in milliseconds, is set on whichever handles are open now.
    if (db_) sqlite3_busy_timeout(db_, seconds * 1000);
    if (master_) sqlite3_busy_timeout(master_, seconds * 1000);
}

static std::string trim(const std::string& s) {
    // When there is no non-blank character both ends are npos and the result is empty.
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void Connection::open(const std::string& cs) {
    // Any previous database or server connection is closed, and its address forgotten, before the
    // new string is read.
    close();
    pgAddress_.reset();
    std::string source, catalog, user, password, prefix;
    bool hasPrefix = false;
    size_t p = 0;
    // Splits on ';' into key=value parts, with keys trimmed and lower-cased and values trimmed; a
    // part without '=' is skipped. The <= bound lets an empty string run once. 'Server=.;
    // Database=Shop' gives source '.' and catalog 'Shop'.
    while (p <= cs.size()) {
        size_t semi = cs.find(';', p);
        std::string part = cs.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
        auto eq = part.find('=');
        if (eq != std::string::npos) {
            std::string k = lower(trim(part.substr(0, eq))), v = trim(part.substr(eq + 1));
            if (k == "data source" || k == "server" || k == "address") source = v;
            else if (k == "initial catalog" || k == "database") catalog = v;
            else if (k == "user id" || k == "uid" || k == "user") user = v;
            else if (k == "password" || k == "pwd") password = v;
            else if (k == "name prefix") { prefix = v; hasPrefix = true; }
        }
        // With no more separators, the last part has been read.
        if (semi == std::string::npos) break;
        p = semi + 1;
    }
    // A source that serverAddress() recognizes takes the server path, with the login and, when the
    // source has no '/', the lower-cased name prefix.
    if (auto address = serverAddress(source)) {
        address->user = user;
        address->password = password;
        if (hasPrefix && source.find('/') == std::string::npos) address->prefix = lower(prefix);
        pgAddress_ = address;
        // No catalog means master, on both paths.
        openPg(catalog.empty() ? "master" : catalog);
        return;
    }
    // The local names select the default data directory of the embedded server.
    if (source.empty() || equalsNoCase(source, "(local)") || source == "." || equalsNoCase(source, "localhost"))
        source = defaultDataDirectory();
    server_ = Server::at(source);
    openDatabase(catalog.empty() ? "master" : catalog);
}

void Connection::setupHandle(sqlite3* h) {
    // Each handle gets the connection's timeout, write-ahead logging with normal syncing, and a
    // cache of 64 MiB, since a negative cache_size counts KiB.
    sqlite3_busy_timeout(h, timeoutSeconds_ * 1000);
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536;",
                 nullptr, nullptr, nullptr);
    // Functions whose result depends only on their arguments are marked deterministic. getdate and
    // t_trancount are not, because their results change between calls.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(h, "getdate", 0, SQLITE_UTF8, nullptr, fnGetdate, nullptr, nullptr);
    sqlite3_create_function(h, "canonicaldate", 1, det, nullptr, fnCanonicalDate, nullptr, nullptr);
    sqlite3_create_function(h, "power", 2, det, nullptr, fnPower, nullptr, nullptr);
    sqlite3_create_function(h, "t_divisor", 1, det, nullptr, fnDivisor, nullptr, nullptr);
    sqlite3_create_function(h, "t_left", 2, det, nullptr, fnLeftRight<true>, nullptr, nullptr);
    sqlite3_create_function(h, "t_right", 2, det, nullptr, fnLeftRight<false>, nullptr, nullptr);
    sqlite3_create_function(h, "t_substring", 3, det, nullptr, fnSubstring, nullptr, nullptr);
    sqlite3_create_function(h, "t_decimal", 3, det, nullptr, fnDecimal, nullptr, nullptr);
    sqlite3_create_function(h, "t_text", 3, det, nullptr, fnText, nullptr, nullptr);
    // evaluated only where reached: a conversion the rows never need must not fail the statement
    sqlite3_create_function(h, "t_convert", 2, SQLITE_UTF8, nullptr, fnConvert, nullptr, nullptr);
    sqlite3_create_function(h, "t_compared", 2, det, nullptr, fnCompared, nullptr, nullptr);
    sqlite3_create_function(h, "t_like", 2, det, nullptr, fnLike, nullptr, nullptr);
    sqlite3_create_function(h, "t_like", 3, det, nullptr, fnLike, nullptr, nullptr);
    // The connection is passed as user data for fnTrancount().
    sqlite3_create_function(h, "t_trancount", 0, SQLITE_UTF8, this, fnTrancount, nullptr, nullptr);
}

void Connection::openDatabase(const std::string& name) {
    // An unknown database fails at once with 4060, before any lock is tried.
    auto entry = server_->find(name);
    if (!entry) throw SqlError("Cannot open database \"" + name + "\" requested by the login. The login failed.", 4060);
    FileLock lock;
    if (!equalsNoCase(entry->name, "master")) {
        // every process sees who uses the database: RESTORE and DROP DATABASE wait for none
        bool locked = lock.tryLock(Server::lockFileOf(entry->file), false);
        // Looked up again after the lock attempt, so a database dropped meanwhile is reported as
        // missing instead of being opened from its old entry.
        entry = server_->find(name);
        if (!entry) throw SqlError("Cannot open database \"" + name + "\" requested by the login. The login failed.", 4060);
        // The shared lock could not be had because another holder has it exclusively, as restore()
        // and dropDatabase() take it.
        if (!locked) throw SqlError("Database '" + entry->name + "' cannot be opened. It is in the middle of a restore.", 927);
    }
    sqlite3* h = nullptr;
    // There is no CREATE flag, so a registered database whose file is gone fails here. With
    // NOMUTEX the engine does no locking for this handle, so two threads must not use it at once.
    if (sqlite3_open_v2(entry->file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A handle may come back even on failure and must still be closed; getting none means out
        // of memory.
        std::string m = h ? sqlite3_errmsg(h) : "out of memory";
        sqlite3_close(h);
        throw SqlError("Cannot open database \"" + name + "\": " + m, 4060);
    }
    // Set up before it is stored, so a handle in db_ always has the functions.
    setupHandle(h);
    db_ = h;
    database_ = entry->name;
    schema_ = std::make_unique<SchemaCache>(db_);
    // The shared lock moves into the connection and is held until close().
    inUse_ = std::move(lock);
}

void Connection::close() {
    // Statements are finalized before the handles are closed: the carriers first, then the
    // server's statements and result descriptions.
    for (auto& s : carriers_) sqlite3_finalize(s.second);
    carriers_.clear();
    pgStatements_.clear();
    pgMetas_.clear();
    // An open server transaction is rolled back, and a failure there is ignored so that closing
    // always completes.
    if (pg_ && trancount_ > 0) {
        try { pg_->exec("ROLLBACK"); } catch (const SqlError&) {}
    }
    pg_.reset();
    pgMaster_.reset();
    // Clearing the caches finalizes their statements through Prepared's destructor. The new
    // generation makes every statement a translation remembers stale.
    stmts_.clear();
    masterStmts_.clear();
    ++stmtGeneration_;
    translations_.clear();
    shapes_.clear();
    if (db_) {
        // An open engine transaction is undone before closing. close_v2 finishes the close once
        // any statements still open are finalized.
        if (trancount_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // The shared database lock is released only after the handle is closed.
    inUse_.release();
    if (master_) { sqlite3_close_v2(master_); master_ = nullptr; }
    // The count is reset whichever path held the transaction.
    trancount_ = 0;
    schema_.reset();
    masterSchema_.reset();
    database_.clear();
}

void Connection::use(const std::string& database) {
    // Changing database inside a transaction is refused before anything is closed.
    if (trancount_ > 0) throw SqlError("USE is not allowed inside a transaction.", 574);
    if (onServer()) {
        // On the server path master is always known, and other names must be among the server's
        // databases, compared without regard to case.
        bool known = equalsNoCase(database, "master");
        for (auto& d : pgDatabases()) if (equalsNoCase(d, database)) known = true;
        if (!known) throw SqlError("Database '" + database + "' does not exist. Make sure that the name is entered correctly.", 911);
        close();
        openPg(database);
        return;
    }
    auto entry = server_->find(database);
    if (!entry) throw SqlError("Database '" + database + "' does not exist. Make sure that the name is entered correctly.", 911);
    // The server is kept across close(), so the new database is looked up on the same one.
    auto keep = server_;
    close();
    server_ = keep;
    openDatabase(database);
}

sqlite3* Connection::masterHandle() {
    // While master is the current database, db_ already serves it.
    if (currentIsMaster()) return db_;
    // On the server path master's tables come from the server. The local handle is an empty
    // in-memory database, and the schema cache asks pgTable() for each table.
    if (onServer() && !master_) {
        sqlite3_open_v2(":memory:", &master_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        masterSchema_ = std::make_unique<SchemaCache>(
            [this](const std::string& schema, const std::string& name) { return pgTable(pgMaster(), schema, name); });
    }
    // On the embedded path master's own file is opened once and kept until close(). A failed open
    // leaves master_ null, so the next call tries again.
    if (!master_) {
        if (sqlite3_open_v2(server_->masterFile().c_str(), &master_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close(master_);
            master_ = nullptr;
            throw SqlError("Cannot open the master database.", 4060);
        }
        setupHandle(master_);
        masterSchema_ = std::make_unique<SchemaCache>(master_);
    }
    return master_;
}

SchemaCache& Connection::schemaFor(sqlite3* h) {
    // Only the master handle has its own cache; any other handle, db_ included, uses the current
    // database's.
    if (h == master_ && masterSchema_) return *masterSchema_;
    return *schema_;
}

bool Connection::currentIsMaster() const { return equalsNoCase(database_, "master"); }

const TableInfo* Connection::table(const std::string& database, const std::string& name) {
    // For master's tables from another database, the master handle is opened first so that
    // masterSchema_ exists.
    if (equalsNoCase(database, "master") && !currentIsMaster()) {
        masterHandle();
        return masterSchema_->table("main", name);
    }
    // Names starting with '#' are temporary tables, looked up in the engine's temp schema.
    if (!name.empty() && name[0] == '#') return schema_->table("temp", name);
    return schema_->table("", name);
}

namespace {
// A translation that changes the schema or holds an original statement is not cached, so it is
// translated against the tables as they stand at each run.
bool cacheable(const Translation& t) {
    for (auto& s : t.statements) if (s.schemaChange || s.original) return false;
    return true;
}
}

std::shared_ptr<const Translation> Connection::translation(const std::string& tsql) {
    // Cached by exact text.
    auto it = translations_.find(tsql);
    if (it != translations_.end()) return it->second;
    auto t = std::make_shared<Translation>(translate(tsql, *this, nullptr, dialect()));
    // Counts real translations, not cache hits.
    ++translationCount_;
    if (cacheable(*t)) {
        // Past 4096 texts the whole cache is dropped instead of evicting single entries.
        if (translations_.size() > 4096) translations_.clear();
        translations_.emplace(tsql, t);
    }
    return t;
}

std::shared_ptr<const Translation> Connection::shapedTranslation(const std::string& tsql, const sql::Shape& shape) {
    // Each shape key keeps variants, and a variant matches when every literal baked into its text
    // has the same text now. Literals bound as parameters take no part.
    if (auto it = shapes_.find(shape.key); it != shapes_.end()) {
        for (const ShapeVariant& v : it->second) {
            bool same = true;
            for (const auto& [k, text] : v.baked)
                if (shape.literals[k].text != text) { same = false; break; }
            if (same) return v.translation;
        }
    }
    // the literals found must be the parser's, one for one
    size_t k = 0;
    // The tokenizer's literal slots must list the shape's literals in order, with the same text
    // and the same number-or-text kind. Otherwise the placeholders would not line up, so the plain
    // translation is used.
    for (const sql::Token& tok : sql::tokenize(tsql)) {
        if (tok.slot < 0) continue;
        if (k >= shape.literals.size() || static_cast<size_t>(tok.slot) != k || tok.text != shape.literals[k].text ||
            (tok.kind == sql::Token::Number) != shape.literals[k].number)
            return translation(tsql);
        ++k;
    }
    // Finding fewer literals than the shape holds takes the same fallback.
    if (k != shape.literals.size()) return translation(tsql);
    // translate() records in use how each literal was used: bound, written into the text, negated,
    // or stored into a column of some type.
    LiteralUse use(shape.literals.size());
    auto t = std::make_shared<Translation>(translate(tsql, *this, &use, dialect()));
    ++translationCount_;
    // statements that change tables or run on their own are translated with their literals written in
    if (!cacheable(*t)) return translation(tsql);
    // The count tells bindRun() how to split placeholder numbers into the literal, exact and
    // stored ranges.
    t->literalCount = shape.literals.size();
    t->negatedLiterals = std::move(use.negated);
    // Column types are kept only when some literal goes into a column, so an empty literalColumns
    // tells run() there is nothing to convert.
    for (const SqlType& c : use.column)
        if (c.kind != SqlType::Unknown) { t->literalColumns = std::move(use.column); break; }
    ShapeVariant v;
    // Only literals written into the text identify the variant, and bound ones may change freely.
    // If only the second literal of "a = 5 AND b = 'x'" is baked, the texts 'x' and 'y' give two
    // variants.
    for (size_t k = 0; k < use.use.size(); ++k)
        if (use.use[k] != LiteralUse::Bound) v.baked.emplace_back(k, shape.literals[k].text);
    v.translation = t;
    // Past 4096 shapes everything is dropped, as with plain translations.
    if (shapes_.size() > 4096) shapes_.clear();
    auto& variants = shapes_[shape.key];
    if (variants.size() >= 64) variants.clear();   // a baked literal that takes many values: start over
    variants.push_back(std::move(v));
    return t;
}

void Connection::dropCaches() {
    // Translations, server result descriptions and shapes all depend on the old tables.
    translations_.clear();
    pgMetas_.clear();
    shapes_.clear();
    // the results' columns may have changed with the tables
    for (auto& s : stmts_) s.second->meta.reset();
    for (auto& s : masterStmts_) s.second->meta.reset();
    // Table descriptions are fetched again on next use.
    if (schema_) schema_->clear();
    if (masterSchema_) masterSchema_->clear();
}

void Connection::fail(sqlite3* h, int rc) {
    // Always throws, with the handle's last message mapped by serverError().
    throw serverError(sqlite3_errmsg(h), rc);
}

// A cached statement is finalized when its cache entry goes away.
Connection::Prepared::~Prepared() { sqlite3_finalize(st); }

Connection::Prepared& Connection::prepare(sqlite3* h, const std::string& sql) {
    // One cache serves the current database's handle and another serves any other handle.
    auto& cache = h == db_ ? stmts_ : masterStmts_;
    auto it = cache.find(sql);
    if (it != cache.end()) return *it->second;
    sqlite3_stmt* st = nullptr;
    // The SQL's size is given, so the engine need not scan for its end.
    int rc = sqlite3_prepare_v2(h, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        // On failure the statement is finalized (a no-op when st is null) before fail() throws.
        sqlite3_finalize(st);
        fail(h, rc);
    }
    // Past 512 statements the cache is emptied. The generation changes so that every PreparedRef
    // pointing into the old cache is refreshed, not followed.
    if (cache.size() > 512) {
        cache.clear();
        ++stmtGeneration_;
    }
    auto p = std::make_unique<Prepared>();
    p->st = st;
    // The cache entry owns the Prepared. The returned reference lasts until the cache is cleared,
    // which the generation tracks.
    return *cache.emplace(sql, std::move(p)).first->second;
}

Connection::Prepared& Connection::preparedFor(const TranslatedStatement& ts, size_t i, sqlite3* h) {
    // Sized lazily to one reference per SQL text. It is assigned through a const statement, so it
    // must be a mutable member.
    if (ts.prepared.size() != ts.sql.size()) ts.prepared.assign(ts.sql.size(), {});
    TranslatedStatement::PreparedRef& r = ts.prepared[i];
    // Reused only when made in the current generation and for this handle; clearing a cache or
    // close() moves the generation on.
    if (r.generation == stmtGeneration_ && r.handle == h) return *static_cast<Prepared*>(r.prepared);
    Prepared& p = prepare(h, ts.sql[i]);
    r = {stmtGeneration_, h, &p};
    return p;
}

// The engine copies text and blob, so the Value need not outlive the step.
void bindValue(sqlite3_stmt* st, int i, const Value& v) {
    switch (v.type()) {
    case Value::Int: sqlite3_bind_int64(st, i, v.toInt()); break;
    case Value::Float: sqlite3_bind_double(st, i, v.toDouble()); break;
    case Value::Text: sqlite3_bind_text(st, i, v.rawText().data(), static_cast<int>(v.rawText().size()), SQLITE_TRANSIENT); break;
    case Value::Blob: sqlite3_bind_blob(st, i, v.rawText().data(), static_cast<int>(v.rawText().size()), SQLITE_TRANSIENT); break;
    default: sqlite3_bind_null(st, i); break;
    }
}

// A whole-number literal's value: its digits read here up to 18 of them, longer ones as strtoll reads them.
static int64_t wholeLiteral(const std::string& digits) {
    // Up to 18 digits the value stays below 10^18, well inside int64, so the digits are summed
    // directly: '12345' → 12345. Longer texts go to strtoll, which clamps at the int64 limits.
    if (digits.size() > 18) return std::strtoll(digits.c_str(), nullptr, 10);
    int64_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// How a number literal's exact value is bound for a conversion into a column, as exactNumber() reads
// it: a whole number of up to 18 digits as an integer, a plain decimal as its text, the rest as
// exactNumber() gives it.
enum class ExactForm { Whole, Text, Number };
// '123' → Whole. '12.5' → Text, but negated it is Number, since the text cannot carry the minus.
// '1e3' → Number, and a 19-digit integer → Text.
static ExactForm exactForm(const std::string& digits, bool negated) {
    bool point = digits.find('.') != std::string::npos, exponent = digits.find_first_of("eE") != std::string::npos;
    if (!point && !exponent && digits.size() <= 18) return ExactForm::Whole;
    if (!exponent && !negated) return ExactForm::Text;
    return ExactForm::Number;
}

// A literal of the statement text bound where the translation wrote its placeholder: as the engine
// reads the literal, or by its exact value for a conversion into a column.
static void bindLiteral(sqlite3_stmt* st, int i, const sql::Shape::Literal& l, bool negated, bool exact) {
    // A text literal is bound without copying (SQLITE_STATIC), so l.text must stay alive until the
    // statement is reset. The shape buffers run() keeps hold it that long.
    if (!l.number) {
        sqlite3_bind_text(st, i, l.text.data(), static_cast<int>(l.text.size()), SQLITE_STATIC);
        return;
    }
    // For a conversion into a column, the literal is bound in the form exactForm() picks.
    if (exact) {
        switch (exactForm(l.text, negated)) {
        case ExactForm::Whole: {
            int64_t v = wholeLiteral(l.text);
            sqlite3_bind_int64(st, i, negated ? -v : v);
            break;
        }
        case ExactForm::Text: sqlite3_bind_text(st, i, l.text.data(), static_cast<int>(l.text.size()), SQLITE_STATIC); break;
        case ExactForm::Number: bindValue(st, i, exactNumber(negated ? "-" + l.text : l.text)); break;
        }
        return;
    }
    // Otherwise the literal is bound as the engine itself reads it: an integer without point or
    // exponent, else the nearest double. The sign is applied after reading, so '-2.5' is 2.5
    // negated.
    if (l.text.find_first_of(".eE") == std::string::npos) {
        int64_t v = wholeLiteral(l.text);
        sqlite3_bind_int64(st, i, negated ? -v : v);
    } else {
        double v = readDouble(l.text);
        sqlite3_bind_double(st, i, negated ? -v : v);
    }
}

// A literal's exact value, as bindLiteral() binds it for a conversion into a column.
static Value exactLiteral(const sql::Shape::Literal& l, bool negated) {
    // Follows bindLiteral() form for form, so a converted literal and a bound one agree.
    if (!l.number) return Value::text(l.text);
    switch (exactForm(l.text, negated)) {
    case ExactForm::Whole: {
        int64_t v = wholeLiteral(l.text);
        return Value::integer(negated ? -v : v);
    }
    case ExactForm::Text: return Value::text(l.text);
    case ExactForm::Number: break;
    }
    return exactNumber(negated ? "-" + l.text : l.text);
}

// The literals of a text that its translation stores into columns, converted as the columns store them,
// into out (a null where the literal is bound as it stands: a text its varying column holds as it is).
// False when one cannot be stored: the statement must then fail where it stores it, not before.
static bool convertStored(const Translation& tr, const sql::Shape& shape, std::vector<Value>& out) {
    // One entry per literal the translation records, left null unless converted below.
    out.assign(tr.literalColumns.size(), Value());
    for (size_t k = 0; k < tr.literalColumns.size() && k < shape.literals.size(); ++k) {
        const SqlType& col = tr.literalColumns[k];
        // Literals that go into no column stay null and are bound as they stand.
        if (col.kind == SqlType::Unknown) continue;
        const sql::Shape::Literal& l = shape.literals[k];
        bool negated = k < tr.negatedLiterals.size() && tr.negatedLiterals[k];
        try {
            // Every non-text column converts through storedDecimal(). A text column converts only
            // a number, or a text its column does not hold as it is (too long, or fixed).
            if (col.kind != SqlType::Text) out[k] = storedDecimal(exactLiteral(l, negated), col.precision, col.scale);
            else if (l.number || !textHeldAsIs(l.text.size(), col.size, col.fixed)) out[k] = storedText(exactLiteral(l, negated), col.size, col.fixed);
        } catch (const SqlError&) {
            // One literal the column cannot take fails the whole conversion. run() then uses the
            // translation with literals written in, and the error comes from the statement where
            // it stores that value.
            return false;
        }
    }
    return true;
}

namespace {
// Resets the statement on leaving scope, also when an exception passes, so the cached statement
// can be stepped again next run.
struct StmtGuard {
    sqlite3_stmt* st;
    ~StmtGuard() { sqlite3_reset(st); }
};
}

// Binds the values of one run: every parameter of the statement, each from where its name says (a
// lifted literal, a named parameter) or null. Where each comes from is read off the names once.
void Connection::bindRun(Prepared& p, const Params& params, const sql::Shape* literals, const Translation* tr,
                         const std::vector<Value>* stored) {
    sqlite3_stmt* st = p.st;
    size_t count = tr ? tr->literalCount : 0;
    // Bindings are read once per literal count. A statement reused by a translation with a
    // different count reads its names again.
    if (p.bindingsFor != count) {
        int np = sqlite3_bind_parameter_count(st);
        p.bindings.assign(static_cast<size_t>(np), {});
        for (int k = 1; k <= np; ++k) {
            const char* pn = sqlite3_bind_parameter_name(st, k);
            Prepared::Binding& b = p.bindings[k - 1];
            if (!pn) continue;
            if (pn[0] == '@') {
                // '@N' names a lifted literal by position. Index N-1 in [0, count) is bound as the
                // engine reads it, [count, 2·count) by its exact value, and beyond that the stored
                // conversion; slot is the literal's own number. With count 3, '@5' → index 4 →
                // Exact slot 1, and '@8' → Stored slot 1.
                size_t index = std::strtoul(pn + 1, nullptr, 10) - 1;
                b.kind = index >= 2 * count ? Prepared::Binding::Stored : index >= count ? Prepared::Binding::Exact : Prepared::Binding::Literal;
                // The modulus avoids dividing by zero when there are no literals.
                b.slot = static_cast<uint32_t>(index % (count ? count : 1));
            } else {
                b.kind = Prepared::Binding::Named;
                // Any other name is a named parameter, stored without its first character.
                b.name = pn + 1;
            }
        }
        p.bindingsFor = count;
    }
    // a parameter without a value this run is null, not a value of an earlier run
    for (size_t k = 0; k < p.bindings.size(); ++k) {
        const Prepared::Binding& b = p.bindings[k];
        int i = static_cast<int>(k + 1);
        switch (b.kind) {
        case Prepared::Binding::Literal:
        case Prepared::Binding::Exact:
            // Bound from this run's shape, or null when there is none.
            if (literals && b.slot < literals->literals.size())
                bindLiteral(st, i, literals->literals[b.slot], tr->negatedLiterals[b.slot], b.kind == Prepared::Binding::Exact);
            else
                sqlite3_bind_null(st, i);
            break;
        case Prepared::Binding::Stored:
            // A converted value is used when present. A null entry means the literal is bound as
            // it stands, in its exact form.
            if (stored && b.slot < stored->size() && !(*stored)[b.slot].isNull())
                bindValue(st, i, (*stored)[b.slot]);
            else if (literals && b.slot < literals->literals.size())
                bindLiteral(st, i, literals->literals[b.slot], tr->negatedLiterals[b.slot], true);
            else
                sqlite3_bind_null(st, i);
            break;
        case Prepared::Binding::Named: {
            const Value* v = nullptr;
            // Named parameters match without regard to case, and the first value of a name wins.
            for (auto& q : params)
                if (equalsNoCase(q.first, b.name)) { v = &q.second; break; }
            if (v) bindValue(st, i, *v);
            else sqlite3_bind_null(st, i);
            break;
        }
        default: sqlite3_bind_null(st, i); break;
        }
    }
}

void Connection::runStatement(const TranslatedStatement& ts, const Params& params, ResultSink* sink, const sql::Shape* literals,
                              const Translation* tr, const std::vector<Value>* stored) {
    // Connections to a server run through runPg() instead.
    if (onServer()) return runPg(ts, params, sink, literals, tr);
    // Statements marked for master run on master's handle, opened on demand.
    sqlite3* h = ts.onMaster ? masterHandle() : db_;
    // One translated statement may hold several SQL texts, run in order on the same handle.
    for (size_t i = 0; i < ts.sql.size(); ++i) {
        Prepared& p = preparedFor(ts, i, h);
        sqlite3_stmt* st = p.st;
        // Declared before binding, so the statement is reset whatever happens below.
        StmtGuard guard{st};
        bindRun(p, params, literals, tr, stored);
        // the result is described after the first step: a statement whose tables were made again since
        // it was prepared is prepared anew there, with the columns they have now
        int rc = sqlite3_step(st);
        int ncol = sqlite3_column_count(st);
        bool deliver = false;
        // A result is described only for a statement with columns that stepped without error, and
        // only when there is a sink.
        if (ncol > 0 && sink && (rc == SQLITE_ROW || rc == SQLITE_DONE)) {
            auto& cached = p.meta;
            // The description is cached on the Prepared and rebuilt when dropCaches() reset it or
            // the column count changed.
            if (!cached || cached->names.size() != static_cast<size_t>(ncol)) {
                auto meta = std::make_unique<ResultMeta>();
                meta->handle = h;
                meta->baseTable = ts.baseTable;
                meta->baseSchema = ts.baseSchema;
                for (int c = 0; c < ncol; ++c) {
                    const char* n = sqlite3_column_name(st, c);
                    meta->names.emplace_back(n ? n : "");
                    const char* d = sqlite3_column_decltype(st, c);
                    SqlType t = d ? SqlType::fromDeclared(d) : SqlType();
                    // The translation's type for the column replaces the declared one when there
                    // is no declared type or it is unknown, or when the declared type is int but
                    // the translation says decimal.
                    if (static_cast<size_t>(c) < ts.itemTypes.size() && (t.kind == SqlType::Unknown || !d))
                        t = ts.itemTypes[c];
                    else if (static_cast<size_t>(c) < ts.itemTypes.size() && t.kind == SqlType::Int && ts.itemTypes[c].kind == SqlType::Decimal)
                        t = ts.itemTypes[c];
                    meta->types.push_back(t);
                    const char* ot = sqlite3_column_table_name(st, c);
                    const char* oc = sqlite3_column_origin_name(st, c);
                    meta->originTable.emplace_back(ot ? ot : "");
                    meta->originColumn.emplace_back(oc ? oc : "");
                }
                cached = std::move(meta);
            }
            // The sink decides whether it takes the rows.
            deliver = sink->begin(*cached);
        }
        // Rows are stepped even when not delivered, so the statement runs to its end. The first
        // step's row is handled before the next step.
        for (; rc == SQLITE_ROW; rc = sqlite3_step(st))
            if (deliver) sink->row(st);
        // An error partway throws after some rows may have reached the sink, and end() is then not
        // called.
        if (rc != SQLITE_DONE) fail(h, rc);
        if (deliver) sink->end();
        // Only statements without columns set the affected-row count, from the handle's count of
        // the last change.
        if (ncol == 0) rowsAffected_ = sqlite3_changes64(h);
    }
    // Once a schema change has run, every cache tied to the old tables is dropped.
    if (ts.schemaChange) dropCaches();
}

void Connection::run(const std::string& tsql, const Params& params, ResultSink* sink) {
    // run() refuses to start while db_ is null.
    if (!db_) throw SqlError("The connection is not open.", 0);
    // the shape's buffers are kept for the next text; a batch that runs another one while it runs
    // (a procedure) takes the next buffers
    if (shapeDepth_ == shapeBuffers_.size()) shapeBuffers_.push_back(std::make_unique<RunLiterals>());
    // Each nesting level has its own buffers, so a procedure running a batch does not overwrite
    // the literals its caller is still binding from.
    RunLiterals& buffers = *shapeBuffers_[shapeDepth_++];
    sql::Shape& shape = buffers.shape;
    struct Leave {
        size_t& depth;
        sql::Shape& shape;
        ~Leave() {
            --depth;
            if (shape.key.capacity() > 65536) shape = sql::Shape();   // the buffers of a long text are not kept
        }
    } leave{shapeDepth_, shape};
    // A text is shaped only when parameterizing is on, a shape can be taken and it has literals;
    // otherwise it is translated with literals written in.
    bool shaped = parameterize_ && sql::shapeOf(tsql, shape) && !shape.literals.empty();
    auto tr = shaped ? shapedTranslation(tsql, shape) : translation(tsql);
    // literals stored into columns are converted once here; one that cannot be stored sends the text to
    // the translation with its literals written in, where the statement fails when it stores it
    const std::vector<Value>* stored = nullptr;
    // Only translations that store literals into columns need conversion, and the converted values
    // live in this level's buffers.
    if (!tr->literalColumns.empty()) {
        if (convertStored(*tr, shape, buffers.stored)) stored = &buffers.stored;
        else tr = translation(tsql);
    }
    // Without lifted literals no shape is passed, so bindRun() binds none.
    const sql::Shape* literals = tr->literalCount ? &shape : nullptr;
    const auto& list = tr->statements;
    bool stale = false;   // tables changed under the rest of the batch: translate each statement anew
    for (size_t i = 0; i < list.size(); ++i) {
        Translation fresh;
        // After a schema change or an original statement, each later statement is translated again
        // from its own source against the current tables. A source that does not come back as one
        // statement keeps its earlier translation.
        if (stale) fresh = translate(list[i].source, *this, nullptr, dialect());
        const TranslatedStatement& ts = stale && fresh.statements.size() == 1 ? fresh.statements[0] : list[i];
        if (ts.schemaChange || ts.original) stale = true;
        // Every statement except empty ones is counted.
        if (ts.kind != sql::Statement::Empty) ++statementCount_;
        switch (ts.kind) {
        // Transaction statements go through the connection's nesting count instead of being sent
        // as SQL.
        case sql::Statement::BeginTran: beginTransaction(); break;
        case sql::Statement::CommitTran: commit(); break;
        case sql::Statement::RollbackTran: rollback(); break;
        case sql::Statement::Empty: break;
        default:
            if (ts.original) runAdmin(ts, sink);
            else runStatement(ts, params, sink, literals, tr.get(), stored);
        }
    }
}

namespace {
struct ScalarSink : ResultSink {
    Value v;
    bool done = false;
    // Only the first result is taken, and later results are declined.
    bool begin(const ResultMeta&) override { return !done; }
    void row(sqlite3_stmt* st) override {
        if (done) return;
        done = true;
        // Reads column 0 only; a null leaves v null.
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER: v = Value::integer(sqlite3_column_int64(st, 0)); break;
        case SQLITE_FLOAT: v = Value::real(sqlite3_column_double(st, 0)); break;
        case SQLITE_TEXT: v = Value::text(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); break;
        case SQLITE_BLOB: v = Value::blob(std::string(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0))); break;
        default: break;
        }
    }
    // Rows handed over already decoded take the same first-cell path.
    bool cells(const CellRef* row, int) override {
        if (done) return true;
        done = true;
        v = row[0].value();
        return true;
    }
    void end() override { done = true; }
};
}

Value Connection::scalar(const std::string& tsql, const Params& params) {
    ScalarSink s;
    run(tsql, params, &s);
    return s.v;
}

// Runs SQL the connection builds itself, not a translation, on the given handle, and returns the
// changed row count.
int64_t Connection::runEngine(sqlite3* h, const std::string& sql, const std::vector<Value>& values) {
    if (onServer()) return runEnginePg(h, sql, values);
    Prepared& p = prepare(h, sql);
    sqlite3_stmt* st = p.st;
    StmtGuard guard{st};
    sqlite3_clear_bindings(st);   // parameters past the values are null
    for (size_t i = 0; i < values.size(); ++i) bindValue(st, static_cast<int>(i + 1), values[i]);
    int rc;
    // Any rows are stepped through and dropped.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) fail(h, rc);
    return sqlite3_changes64(h);
}

void Connection::beginTransaction() {
    if (!db_) throw SqlError("The connection is not open.", 0);
    if (trancount_ > 0) { ++trancount_; return; }   // nested: only the outermost commits
    // Shared by every connection in the process, so each outermost transaction gets a distinct id.
    static std::atomic<uint64_t> serial{0};
    if (onServer()) {
        // writers of one database take turns, as on the embedded server: keys read as max+1 stay safe
        try {
            // One round trip: begin, take a transaction-scoped advisory lock keyed by a hash of
            // the database name, and set pmain.trancount for this transaction only (set_config's
            // third argument true).
            pg_->exec("BEGIN; SELECT pg_advisory_xact_lock(hashtext(current_database())); SELECT set_config('pmain.trancount', '1', true)");
        } catch (const SqlError&) {
            // A failed begin leaves no transaction open: it is rolled back, any rollback error
            // ignored, and the original error rethrown.
            try { pg_->exec("ROLLBACK"); } catch (const SqlError&) {}
            throw;
        }
        trancount_ = 1;
        transactionId_ = ++serial;
        return;
    }
    // IMMEDIATE takes the write lock at once, so two writers wait at the begin, up to the busy
    // timeout, instead of failing at a later write.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc);
    trancount_ = 1;
    transactionId_ = ++serial;
}

int64_t Connection::lastIdentity() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

void Connection::commit() {
    if (trancount_ == 0) throw SqlError("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", 3902);
    // An inner commit only counts down.
    if (trancount_ > 1) { --trancount_; return; }
    if (onServer()) {
        // The count is cleared before COMMIT, so it is zero even if the commit throws.
        trancount_ = 0;
        PgResult r = pg_->exec("COMMIT");
        // A server transaction that had a failed statement answers COMMIT with a ROLLBACK tag.
        // Nothing was committed, and that is reported as 3998.
        if (r.command() == "ROLLBACK")
            throw SqlError("The transaction was rolled back because one of its statements failed.", 3998);
        return;
    }
    // The count stays until the engine commits, so a failed COMMIT leaves the transaction open and
    // counted.
    int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc);
    trancount_ = 0;
}

void Connection::rollback() {
    if (trancount_ == 0) throw SqlError("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", 3903);
    trancount_ = 0;   // at any level everything is undone
    if (onServer()) { pg_->exec("ROLLBACK"); return; }
    // The engine may have ended the transaction itself after an error, so ROLLBACK is sent only
    // while one is still open.
    if (!sqlite3_get_autocommit(db_)) {
        int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(db_, rc);
    }
}

void Connection::runAdmin(const TranslatedStatement& ts, ResultSink* sink) {
    const sql::Statement& st = *ts.original;
    switch (st.kind) {
    case sql::Statement::SetOption: return;   // isolation and session options: readers never wait here
    case sql::Statement::Use: use(st.database); return;
    case sql::Statement::Backup: if (onServer()) backupPg(st); else backup(st); return;
    case sql::Statement::Restore: if (onServer()) restorePg(st); else restore(st); return;
    case sql::Statement::RestoreFileList: fileList(st, sink); return;
    case sql::Statement::CreateDatabase: if (onServer()) createDatabasePg(st.database); else createDatabase(st.database); return;
    case sql::Statement::DropDatabase: if (onServer()) dropDatabasePg(st.database); else dropDatabase(st.database); return;
    case sql::Statement::Exec: {
        Procedure proc;
        std::string definition;
        {
            // Both are read under the lock and copied out, so the procedure runs without holding
            // the lock. A procedure that registers or executes another would otherwise block on
            // it.
            std::lock_guard<std::mutex> g(gProcMu);
            auto it = procedures().find(lower(st.objectName));
            if (it != procedures().end()) proc = it->second;
            auto d = serverDefinitions().find(lower(st.objectName));
            // The server definition is used only on the server path.
            if (onServer() && d != serverDefinitions().end()) definition = d->second;
        }
        if (!proc) throw SqlError("Could not find stored procedure '" + st.objectName + "'.", 2812);
        std::vector<Value> args;
        // Arguments come from the parsed statement: numbers without point or exponent as integers,
        // other numbers as doubles, strings and bare names as text, anything else as null.
        for (auto& a : st.args) {
            switch (a->kind) {
            case sql::Expr::Number:
                if (a->text.find_first_of(".eE") == std::string::npos) args.push_back(Value::integer(std::stoll(a->text)));
                else args.push_back(Value::real(std::stod(a->text)));
                break;
            case sql::Expr::String: args.push_back(Value::text(a->text)); break;
            case sql::Expr::Column: args.push_back(Value::text(a->text)); break;
            default: args.push_back(Value::null()); break;
            }
        }
        // With a server definition the procedure runs on the server; otherwise the registered
        // function is called with this connection.
        if (!definition.empty()) execServerProcedure(st.objectName, definition, args, st.argNames, sink);
        else proc(*this, args, st.argNames, sink);
        return;
    }
    default: return;
    }
}

void Connection::backup(const sql::Statement& st) {
    // Refused inside a transaction, before anything is touched.
    if (trancount_ > 0) throw SqlError("Cannot perform a backup or restore operation within a transaction.", 3021);
    validateDatabaseName(st.database);
    auto entry = server_->find(st.database);
    if (!entry) throw SqlError("Database '" + st.database + "' does not exist. Make sure that the name is entered correctly.", 911);
    // Relative names are taken from the server's directory.
    std::string file = normalizeFileName(st.file, server_->directory());
    fs::path parent = fs::path(file).parent_path();
    // The folder must exist and the target must not be a folder.
    if (!fs::is_directory(parent) || fs::is_directory(file))
        throw SqlError("Cannot open backup device '" + st.file + "'. Operating system error 3(The system cannot find the path specified.).", 3201);
    // The copy is written to the target's name plus '.part' and renamed only when complete, so a
    // failed backup never leaves a partial file under the target name.
    PendingFile pending(*server_, file + ".part");
    const std::string& tmp = pending.path();
    try {
        {
            // The handles live in this block, so both files are closed before the rename.
            Handle src(entry->file, SQLITE_OPEN_READONLY);
            Handle dst(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyDatabase(src.h, dst.h);
            // DELETE journal mode leaves the backup as a single file, with no write-ahead log
            // beside it.
            dst.exec("PRAGMA journal_mode=DELETE");
            dst.exec("CREATE TABLE _backup_header (database_name TEXT, logical_data TEXT, logical_log TEXT, backup_date TEXT)");
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(dst.h, "INSERT INTO _backup_header VALUES (?1, ?2, ?3, ?4)", -1, &s, nullptr);
            // When none were registered, the logical names default to the database name and that
            // name plus '_log'.
            std::string ld = entry->logicalData.empty() ? entry->name : entry->logicalData;
            std::string ll = entry->logicalLog.empty() ? entry->name + "_log" : entry->logicalLog;
            std::string now = nowText();
            sqlite3_bind_text(s, 1, entry->name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, ld.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, ll.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 4, now.c_str(), -1, SQLITE_TRANSIENT);
            int rc = sqlite3_step(s);
            sqlite3_finalize(s);
            // A failed header insert aborts, and the pending file is not renamed.
            if (rc != SQLITE_DONE) throw SqlError("BACKUP DATABASE is terminating abnormally.", 3013);
        }
        fs::rename(tmp, file);
    } catch (const SqlError&) {
        // The server's errors pass through unchanged; filesystem and other exceptions become 3013
        // with their text.
        throw;
    } catch (const std::exception& e) {
        throw SqlError(std::string("BACKUP DATABASE is terminating abnormally. ") + e.what(), 3013);
    }
}

void Connection::fileList(const sql::Statement& st, ResultSink* sink) {
    // Also works without a server, using the program's directory.
    std::string dir = server_ ? server_->directory() : programDirectory();
    std::string file = normalizeFileName(st.file, dir);
    BackupHeader h = readBackupHeader(file);
    // Physical names are where the database would go here. The log's name replaces the last four
    // characters, the extension, so 'x.mdf' gives 'x.ldf'.
    std::string base = server_ ? server_->fileFor(h.database) : dir + h.database + ".mdf";
    std::vector<std::vector<Value>> rows = {
        {Value::text(h.logicalData), Value::text(base), Value::text("D"), Value::text("PRIMARY")},
        {Value::text(h.logicalLog), Value::text(base.substr(0, base.size() - 4) + ".ldf"), Value::text("L"), Value::null()},
    };
    // Delivered through the engine, so the sink sees an ordinary result.
    deliverRows(db_, {"LogicalName", "PhysicalName", "Type", "FileGroupName"}, rows, sink);
}

void Connection::restore(const sql::Statement& st) {
    if (trancount_ > 0) throw SqlError("Cannot perform a backup or restore operation within a transaction.", 3021);
    validateDatabaseName(st.database);
    // master can never be restored.
    if (equalsNoCase(st.database, "master")) throw SqlError("The master database cannot be restored on this server.", 3108);
    std::string file = normalizeFileName(st.file, server_->directory());
    BackupHeader h = readBackupHeader(file);
    auto existing = server_->find(st.database);
    // An existing database accepts only a backup of itself unless REPLACE is given.
    if (existing && !st.replace && !equalsNoCase(h.database, st.database))
        throw SqlError("The backup set holds a backup of a database other than the existing '" + st.database + "' database.", 3154);
    // An existing database is restored in place, and a new one gets the server's file for its
    // name.
    std::string target = existing ? existing->file : server_->fileFor(st.database);
    // MOVE of the data file puts a new database in the server's directory under the given file's
    // name. MOVE of the log is accepted and ignored, and any other logical name is an error.
    for (auto& m : st.moves) {
        if (equalsNoCase(m.first, h.logicalData)) {
            if (!existing) target = server_->directory() + "/" + baseName(m.second);
        } else if (!equalsNoCase(m.first, h.logicalLog)) {
            throw SqlError("Logical file '" + m.first + "' is not part of database '" + st.database +
                           "'. Use RESTORE FILELISTONLY to list the logical file names.", 3234);
        }
    }
    // For a new database the target may not be another database's file, nor, without REPLACE, any
    // existing file.
    if (!existing) {
        for (auto& d : server_->databases())
            if (fs::path(d.file) == fs::path(target))
                throw SqlError("The file '" + target + "' cannot be overwritten. It is being used by database '" + d.name + "'.", 1834);
        if (fs::exists(target) && !st.replace)
            throw SqlError("The file '" + target + "' already exists. Use WITH REPLACE to overwrite it.", 1834);
    }
    // no client of any process may use the database while it is replaced
    FileLock alone;
    // The exclusive lock fails while any connection holds the shared lock openDatabase() takes.
    if (!alone.tryLock(Server::lockFileOf(target), true))
        throw SqlError("Exclusive access could not be obtained because the database is in use.", 3101);
    PendingFile pending(*server_, target + ".restore");
    const std::string& tmp = pending.path();
    try {
        {
            // The backup is first copied to a temporary file, where its header table is dropped
            // and write-ahead logging set again.
            Handle src(file, SQLITE_OPEN_READONLY);
            Handle dst(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyDatabase(src.h, dst.h);
            dst.exec("DROP TABLE _backup_header");
            dst.exec("PRAGMA journal_mode=WAL");
        }
        // An existing database gets the pages copied into its own file, so its path is unchanged.
        // For a new one, old files at the path are removed and the temporary file renamed into
        // place.
        if (existing) {
            Handle src(tmp, SQLITE_OPEN_READONLY);
            Handle dst(target, SQLITE_OPEN_READWRITE);
            copyDatabase(src.h, dst.h);
        } else {
            removeDatabaseFiles(target);
            fs::rename(tmp, target);
        }
        // Registered under the existing name, keeping its case, or under the requested one, with
        // the backup's logical names.
        server_->registerDatabase({existing ? existing->name : st.database, target, h.logicalData, h.logicalLog});
    } catch (const SqlError&) {
        throw;
    } catch (const std::exception& e) {
        throw SqlError(std::string("RESTORE DATABASE is terminating abnormally. ") + e.what(), 3013);
    }
}

void Connection::createDatabase(const std::string& name) {
    validateDatabaseName(name);
    // The name is checked first, then the registry, then the file on disk.
    if (server_->find(name)) throw SqlError("Database '" + name + "' already exists. Choose a different database name.", 1801);
    std::string file = server_->fileFor(name);
    if (fs::exists(file)) throw SqlError("The file '" + file + "' already exists.", 5170);
    {
        // The empty file is created and set to write-ahead logging, and the handle closes at the
        // end of the block, before registration.
        Handle h(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        h.exec("PRAGMA journal_mode=WAL");
    }
    server_->registerDatabase({name, file, name, name + "_log"});
}

void Connection::dropDatabase(const std::string& name) {
    validateDatabaseName(name);
    auto e = server_->find(name);
    // master cannot be dropped.
    if (!e || equalsNoCase(name, "master"))
        throw SqlError("Cannot drop the database '" + name + "', because it does not exist or you do not have permission.", 3701);
    FileLock alone;
    // The exclusive lock is refused while any connection has the database open.
    if (!alone.tryLock(Server::lockFileOf(e->file), true))
        throw SqlError("Cannot drop database \"" + name + "\" because it is currently in use.", 3702);
    // Unregistered before the files go, so no new open can find it. The lock file is removed last,
    // and a failure to remove it is ignored.
    server_->unregisterDatabase(name);
    removeDatabaseFiles(e->file);
    std::error_code ec;
    fs::remove(Server::lockFileOf(e->file), ec);
}

} // namespace engine
