/*
 * Turns T-SQL batch text into statement trees for the translator. tokenize() splits the text into
 * tokens and numbers its string and number literals in the order they appear; each literal's
 * number is its slot. shapeOf() scans the text by the same rules but keeps it as text: each
 * literal becomes a marker, and its text is collected, so texts that differ only in their literals
 * get the same key. Parser is a recursive-descent parser over the token vector with one cursor,
 * p_. Its path runs batch → statement → one method per statement kind; select → selectCore →
 * fromList/joinedSource/singleSource; and expr → orExpr → andExpr → notExpr → predicate → additive
 * → multiplicative → unary → primary. Nesting and depth counters bound the recursion, and every
 * error is a SqlError with the server's wording and number.
 */
#include "engine/sqlast.h"
#include "engine/errors.h"
#include "engine/value.h"
#include <cctype>
#include <cstdio>
#include <cstring>

namespace engine::sql {

// Case-insensitive match of an unquoted identifier against a keyword. Only the token's text is
// upper-cased, so kw must be written in upper case. A quoted identifier never matches, so [SELECT]
// stays a name; "select" matches "SELECT", while "selects" fails on length.
bool Token::is(const char* kw) const {
    if (kind != Ident) return false;
    size_t n = std::strlen(kw);
    if (text.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != kw[i]) return false;
    return true;
}

namespace {
// Character classes of the scanner, by table: the same for every locale, and cheap in the scans that
// run for every statement text.
enum : uint8_t { kSpace = 1, kDigit = 2, kIdentStart = 4, kIdentPart = 8 };
// The table is built at compile time. Bytes 0x80 and above count as identifier characters, so a
// UTF-8 name scans as one identifier. '#' and '@' may start a name (temp tables, variables), '$'
// may only continue one, and '\t' through '\r' count as spaces.
struct CharClasses {
    uint8_t of[256] = {};
    constexpr CharClasses() {
        for (int c = 0; c < 256; ++c) {
            bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'), digit = c >= '0' && c <= '9';
            uint8_t k = 0;
            if (c == ' ' || (c >= '\t' && c <= '\r')) k |= kSpace;
            if (digit) k |= kDigit;
            if (alpha || c == '_' || c == '#' || c == '@' || c >= 0x80) k |= kIdentStart;
            if (alpha || digit || c == '_' || c == '#' || c == '$' || c == '@' || c >= 0x80) k |= kIdentPart;
            of[c] = k;
        }
    }
};
constexpr CharClasses kClasses;
inline bool isSpace(unsigned char c) { return kClasses.of[c] & kSpace; }
inline bool isDigit(unsigned char c) { return kClasses.of[c] & kDigit; }
inline bool identStart(unsigned char c) { return kClasses.of[c] & kIdentStart; }
inline bool identPart(unsigned char c) { return kClasses.of[c] & kIdentPart; }
} // namespace

// Returns the tokens followed by one End token. String and Number tokens get slot 0, 1, 2… in text
// order, which is the order in which shapeOf() collects literal texts. Whitespace and comments
// produce no tokens.
std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> out;
    int literals = 0;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = s[i];
        if (isSpace(c)) { ++i; continue; }
        // A line comment runs up to the newline, and the newline is then skipped as a space.
        if (c == '-' && i + 1 < n && s[i + 1] == '-') { while (i < n && s[i] != '\n') ++i; continue; }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t e = s.find("*/", i + 2);
            if (e == std::string::npos) throw SqlError("Missing end comment mark '*/'.", 113);
            i = e + 2;
            continue;
        }
        Token t;
        t.pos = i;
        // The N prefix of a Unicode string is dropped, so N'x' and 'x' give the same String token.
        if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'')) {
            if (c != '\'') ++i;
            ++i;
            std::string v;
            for (;;) {
                // The message quotes the string read so far, with its doubled quotes already made
                // single.
                if (i >= n) throw SqlError("Unclosed quotation mark after the character string '" + v + "'.", 105);
                if (s[i] == '\'') {
                    // A doubled quote inside a string stands for one quote: 'it''s' reads as it's.
                    if (i + 1 < n && s[i + 1] == '\'') { v += '\''; i += 2; continue; }
                    ++i;
                    break;
                }
                v += s[i++];
            }
            t.kind = Token::String;
            t.text = std::move(v);
            t.slot = literals++;
        } else if (c == '[' || c == '"') {
            char close = c == '[' ? ']' : '"';
            size_t e = s.find(close, i + 1);
            if (e == std::string::npos) throw SqlError("Unclosed quotation mark after the character string '" + s.substr(i) + "'.", 105);
            t.kind = Token::QuotedIdent;
            t.text = s.substr(i + 1, e - i - 1);
            i = e + 1;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t b = i;
            while (i < n && isDigit(static_cast<unsigned char>(s[i]))) ++i;
            if (i < n && s[i] == '.') { ++i; while (i < n && isDigit(static_cast<unsigned char>(s[i]))) ++i; }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && isDigit(static_cast<unsigned char>(s[j]))) {
                    i = j;
                    while (i < n && isDigit(static_cast<unsigned char>(s[i]))) ++i;
                }
            }
            t.kind = Token::Number;
            t.text = s.substr(b, i - b);
            t.slot = literals++;
        } else if (identStart(c)) {
            size_t b = i;
            while (i < n && identPart(static_cast<unsigned char>(s[i]))) ++i;
            t.kind = Token::Ident;
            t.text = s.substr(b, i - b);
        } else if (c == ':' && i + 1 < n && (identPart(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '-')) {
            size_t b = ++i;
            if (s[i] == '-') ++i;
            while (i < n && identPart(static_cast<unsigned char>(s[i]))) ++i;
            t.kind = Token::Param;
            t.text = s.substr(b, i - b);
        } else {
            // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
            static const char* two[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||", nullptr};
            t.kind = Token::Op;
            bool found = false;
            for (int k = 0; two[k]; ++k)
                if (s.compare(i, 2, two[k]) == 0) { t.text = two[k]; i += 2; found = true; break; }
            if (!found) {
                // Any other character is syntax error 102.
                if (!std::strchr("(),.;=<>+-*/%&|^~", c))
                    throw SqlError(std::string("Incorrect syntax near '") + static_cast<char>(c) + "'.", 102);
                t.text = std::string(1, static_cast<char>(c));
                ++i;
            }
        }
        out.push_back(std::move(t));
    }
    // The End token has empty text, and its pos is the text length; batch() uses that pos to cut
    // out the last statement's source.
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// Reads the text as tokenize() does, but only to find its literals: everything else is copied into
// the key as it stands, so that two texts with one key tokenize alike but for their literals. It runs
// for every statement text, so it allocates nothing once out has held a text of that size.
bool shapeOf(const std::string& s, Shape& out) {
    // The check at the bottom of the loop makes the 2001st literal end the scan with false.
    constexpr size_t kMostLiterals = 2000;
    out.key.clear();
    out.key.reserve(s.size() + 8);
    size_t count = 0;   // literals found; out.literals keeps its strings between texts
    const char* p = s.data();
    size_t i = 0, n = s.size(), copied = 0;
    // Literal entries left from a previous text are reused, so their strings keep their capacity.
    auto next = [&](bool number) -> Shape::Literal& {
        if (count == out.literals.size()) out.literals.emplace_back();
        Shape::Literal& l = out.literals[count++];
        l.number = number;
        l.text.clear();
        return l;
    };
    // Copies the text since the end of the previous literal, up to the literal starting at from,
    // and then opens a marker: \x01 followed by the kind letter.
    auto mark = [&](size_t from, char kind) {
        out.key.append(p + copied, from - copied);
        out.key += '\x01';
        out.key += kind;
    };
    bool ok = true;
    while (i < n) {
        unsigned char c = p[i];
        // A \x01 in the text could not be told apart from a marker, so such a text has no key.
        if (c == '\x01') { ok = false; break; }
        if (isSpace(c)) { ++i; continue; }
        if (c == '-' && i + 1 < n && p[i + 1] == '-') {
            const void* e = std::memchr(p + i, '\n', n - i);
            size_t end = e ? static_cast<size_t>(static_cast<const char*>(e) - p) : n;
            // Comment text is copied into the key, so it too must be free of \x01.
            if (std::memchr(p + i, '\x01', end - i)) { ok = false; break; }
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < n && p[i + 1] == '*') {
            size_t e = s.find("*/", i + 2);
            // An unterminated block comment returns false here; tokenize() would reject the same
            // text with error 113.
            if (e == std::string::npos || std::memchr(p + i, '\x01', e - i)) { ok = false; break; }
            i = e + 2;
            continue;
        }
        // Every string, with or without the N prefix, becomes "\x01S\x01" in the key, because the
        // mark starts at b, before the N.
        if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && p[i + 1] == '\'')) {
            size_t b = i;
            if (c != '\'') ++i;
            ++i;
            std::string& v = next(false).text;
            for (;;) {
                // Scans from quote to quote. A doubled quote appends one quote and continues; a
                // missing closing quote gives false.
                const void* q = std::memchr(p + i, '\'', n - i);
                if (!q) { ok = false; break; }
                size_t at = static_cast<size_t>(static_cast<const char*>(q) - p);
                v.append(p + i, at - i);
                i = at + 1;
                if (i < n && p[i] == '\'') { v += '\''; ++i; continue; }
                break;
            }
            if (!ok) break;
            mark(b, 'S');
            out.key += '\x01';
            copied = i;
        } else if (c == '[' || c == '"') {
            // Quoted identifiers are copied into the key as they stand, so [x] and [y] give
            // different keys.
            const void* e = std::memchr(p + i + 1, c == '[' ? ']' : '"', n - i - 1);
            if (!e) { ok = false; break; }
            size_t end = static_cast<size_t>(static_cast<const char*>(e) - p);
            if (std::memchr(p + i, '\x01', end - i)) { ok = false; break; }
            i = end + 1;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(static_cast<unsigned char>(p[i + 1])))) {
            size_t b = i, dot = std::string::npos;
            bool exponent = false;
            while (i < n && isDigit(static_cast<unsigned char>(p[i]))) ++i;
            if (i < n && p[i] == '.') { dot = i++; while (i < n && isDigit(static_cast<unsigned char>(p[i]))) ++i; }
            if (i < n && (p[i] == 'e' || p[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (p[j] == '+' || p[j] == '-')) ++j;
                if (j < n && isDigit(static_cast<unsigned char>(p[j]))) {
                    exponent = true;
                    i = j;
                    while (i < n && isDigit(static_cast<unsigned char>(p[i]))) ++i;
                }
            }
            // The stored text is the number without any sign; a minus before it stays in the key
            // as an operator character.
            next(true).text.assign(p + b, i - b);
            // the number's kind: integer (and whether it is a large one), scale, or exponent
            if (exponent) mark(b, 'F');
            else if (dot != std::string::npos) {
                // A decimal's key holds its scale, the count of digits after the dot. "12.345"
                // gives "\x01D3\x01", so 1.5 and 1.50 have different keys.
                mark(b, 'D');
                char digits[24];
                char* e = digits + sizeof digits;
                char* d = e;
                // Writes the scale's decimal digits backwards into the buffer. The d == e test
                // makes the loop run at least once, so "5." (scale 0) writes "0".
                for (size_t scale = i - dot - 1; d == e || scale; scale /= 10) *--d = static_cast<char>('0' + scale % 10);
                out.key.append(d, static_cast<size_t>(e - d));
            } else mark(b, i - b > 18 ? 'B' : 'I');
            out.key += '\x01';
            copied = i;
        } else if (identStart(c)) {
            while (i < n && identPart(static_cast<unsigned char>(p[i]))) ++i;
        } else if (c == ':' && i + 1 < n && (identPart(static_cast<unsigned char>(p[i + 1])) || p[i + 1] == '-')) {
            ++i;
            if (p[i] == '-') ++i;
            while (i < n && identPart(static_cast<unsigned char>(p[i]))) ++i;
        } else {
            ++i;   // operators: their characters are copied as they stand
        }
        if (count > kMostLiterals) { ok = false; break; }
    }
    // Trims entries left from a longer previous text; this runs on failure as well.
    out.literals.resize(count);
    if (!ok) return false;
    // Copies the text after the last literal, so the key covers the whole text.
    out.key.append(p + copied, n - copied);
    return true;
}

namespace {

// Words that may begin a statement. A statement may follow the previous one without ';' only when
// it starts with one of these, and SET and EXEC stop reading their arguments at one.
const char* const kStatementStarts[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "TRUNCATE",
    "BACKUP", "RESTORE", "SET", "EXEC", "EXECUTE", "USE", "BEGIN", "COMMIT", "ROLLBACK", "DECLARE", "IF", "PRINT", nullptr};

// Words never taken as aliases, column names or function names, so that "FROM t WHERE" does not
// read WHERE as t's alias.
const char* const kReserved[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "LEFT", "RIGHT", "INNER", "FULL", "CROSS",
    "JOIN", "ON", "INTO", "FROM", "SELECT", "INSERT", "UPDATE", "DELETE", "SET", "VALUES", "WITH", "AS", "AND", "OR",
    "NOT", "EXCEPT", "INTERSECT", "CREATE", "DROP", "EXEC", "EXECUTE", "BACKUP", "RESTORE", "TRUNCATE", "ALTER", "BEGIN",
    "COMMIT", "ROLLBACK", "USE", "OUTER", "IS", "IN", "LIKE", "BETWEEN", "THEN", "WHEN", "ELSE", "END", "CASE",
    "DECLARE", "IF", "OPTION", "FOR", "COLLATE", "ASC", "DESC", "BY", "TOP", "DISTINCT", "NULL", "PRINT", nullptr};

bool inList(const Token& t, const char* const* list) {
    for (int i = 0; list[i]; ++i) if (t.is(list[i])) return true;
    return false;
}

// Nesting the parser follows by recursion (parentheses, subqueries, NOT and sign chains), and the depth
// of the expression tree it builds (nesting plus operator chains): both stay far below what the stack
// holds, and the tree stays within what the engine evaluates.
constexpr int kMaxNesting = 128;
// kMaxNesting bounds recursion levels; kMaxDepth bounds those levels plus the links of operator
// chains.
constexpr int kMaxDepth = 1000;

// Error 191, thrown by Nested and chained() when a limit is passed.
[[noreturn]] void tooDeep() {
    throw SqlError("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.", 191);
}

// Matches @local and @@system names alike; batches declare no variables, so any other @name is
// rejected.
bool isVariable(const Token& t) { return t.kind == Token::Ident && !t.text.empty() && t.text[0] == '@'; }

[[noreturn]] void undeclared(const std::string& name) {
    throw SqlError("Must declare the scalar variable \"" + name + "\".", 137);
}

// Keeps a reference to the source text (src_), which must outlive the parser. The constructor
// tokenizes the whole text first, so a lexical error throws before any parsing.
class Parser {
public:
    Parser(const std::string& text) : src_(text), toks_(tokenize(text)) {}

    // Splits a batch into statements and skips empty ones between semicolons. Each statement's
    // sourceText runs from its first token to the start of the next token, with trailing
    // whitespace trimmed. "SELECT 1 ; SELECT 2" gives "SELECT 1" and "SELECT 2"; a comment before
    // the next token stays in the text.
    std::vector<Statement> batch() {
        std::vector<Statement> out;
        for (;;) {
            if (at().isOp(";")) { ++p_; continue; }
            if (at().kind == Token::End) break;
            size_t start = at().pos;
            Statement st = statement();
            size_t end = at().pos;
            while (end > start && std::isspace(static_cast<unsigned char>(src_[end - 1]))) --end;
            st.sourceText = src_.substr(start, end > start ? end - start : 0);
            out.push_back(std::move(st));
            // Tokens left over must end the batch, be a ';' or start a new statement. In "SELECT 1
            // 2" the 2 is neither an alias nor a statement start, so the parse fails there.
            if (at().kind != Token::End && !at().isOp(";") && !inList(at(), kStatementStarts)) fail();
        }
        return out;
    }

private:
    const std::string& src_;
    std::vector<Token> toks_;
    size_t p_ = 0;
    // nest_ counts recursion levels, and depth_ counts them plus the operators of chains still
    // being parsed; both fall back as levels and chains close.
    int nest_ = 0, depth_ = 0;

    // One level of recursion for as long as it lives.
    struct Nested {
        Parser& p;
        explicit Nested(Parser& parser) : p(parser) {
            if (++p.nest_ > kMaxNesting || ++p.depth_ > kMaxDepth) tooDeep();
        }
        ~Nested() { --p.nest_; --p.depth_; }
    };
    // One more operator of a left-deep chain: the tree grows one level.
    void chained(int& links) {
        ++links;
        if (++depth_ > kMaxDepth) tooDeep();
    }

    // Reads past the end clamp to the last token, End, so lookahead like at(2) needs no bounds
    // check.
    const Token& at(size_t k = 0) const { return toks_[std::min(p_ + k, toks_.size() - 1)]; }
    [[noreturn]] void fail() const {
        const Token& t = at();
        if (t.kind == Token::End) throw SqlError("Incorrect syntax near the end of the statement.", 102);
        // A string is quoted by its content without quotes, and a parameter gets its colon back.
        std::string near = t.kind == Token::String ? t.text : (t.kind == Token::Param ? ":" + t.text : t.text);
        throw SqlError("Incorrect syntax near '" + near + "'.", 102);
    }
    bool accept(const char* kw) { if (at().is(kw)) { ++p_; return true; } return false; }
    bool acceptOp(const char* op) { if (at().isOp(op)) { ++p_; return true; } return false; }
    void expect(const char* kw) { if (!accept(kw)) fail(); }
    void expectOp(const char* op) { if (!acceptOp(op)) fail(); }
    bool isName() const { return at().kind == Token::Ident || at().kind == Token::QuotedIdent; }
    // Takes any identifier, reserved word or not; callers decide when a keyword cannot be a name.
    std::string name() {
        if (!isName()) fail();
        return toks_[p_++].text;
    }

    // ---------- statements ----------
    Statement statement() {
        // t keeps referring to the statement's first token after p_ moves, because toks_ never
        // changes during the parse.
        const Token& t = at();
        // A leading '(' starts a parenthesised select, such as "(SELECT …) UNION …".
        if (t.is("SELECT") || t.isOp("(")) { Statement s; s.kind = Statement::SelectStmt; s.select = select(); return s; }
        if (t.is("INSERT")) return insert();
        if (t.is("UPDATE")) return update();
        if (t.is("DELETE")) return del();
        if (t.is("CREATE")) return create();
        if (t.is("DROP")) return drop();
        if (t.is("TRUNCATE")) {
            ++p_; expect("TABLE");
            Statement s; s.kind = Statement::Truncate; s.target = tableName(); return s;
        }
        if (t.is("BACKUP")) return backup();
        if (t.is("RESTORE")) return restore();
        // Options are kept as their token texts joined by spaces in objectName: "SET NOCOUNT ON"
        // gives "NOCOUNT ON". "SET @x = …" is an undeclared-variable error, since no variable can
        // be declared.
        if (t.is("SET")) {
            ++p_;
            if (isVariable(at())) undeclared(at().text);
            Statement s; s.kind = Statement::SetOption;
            while (at().kind != Token::End && !at().isOp(";") && !inList(at(), kStatementStarts)) {
                if (!s.objectName.empty()) s.objectName += ' ';
                s.objectName += toks_[p_++].text;
            }
            return s;
        }
        if (t.is("EXEC") || t.is("EXECUTE")) return exec();
        if (t.is("USE")) { ++p_; Statement s; s.kind = Statement::Use; s.database = name(); return s; }
        // TRAN or TRANSACTION is required. A following name is taken as the transaction's name and
        // dropped, unless it starts the next statement.
        if (t.is("BEGIN")) {
            ++p_;
            if (!accept("TRAN") && !accept("TRANSACTION")) fail();
            if (isName() && !inList(at(), kStatementStarts)) ++p_;
            Statement s; s.kind = Statement::BeginTran; return s;
        }
        // A bare COMMIT or ROLLBACK is accepted; a transaction name may appear only after TRAN,
        // TRANSACTION or WORK.
        if (t.is("COMMIT") || t.is("ROLLBACK")) {
            ++p_;
            Statement s; s.kind = t.is("COMMIT") ? Statement::CommitTran : Statement::RollbackTran;
            if (accept("TRAN") || accept("TRANSACTION") || accept("WORK")) {
                if (isName() && !inList(at(), kStatementStarts)) ++p_;
            }
            return s;
        }
        fail();
    }

    // Reads t, schema.t, db.schema.t or db..t, always dropping the schema. "master..x" gives
    // database "master" and name "x"; "dbo.T" gives name "T" only.
    std::unique_ptr<TableSource> tableName() {
        auto ts = std::make_unique<TableSource>();
        std::string a = name();
        if (acceptOp(".")) {
            if (acceptOp(".")) { ts->database = a; ts->name = name(); }
            else {
                std::string b = name();
                if (acceptOp(".")) { ts->database = a; ts->name = name(); }  // db.schema.table
                else ts->name = b;                                           // schema.table
            }
        } else ts->name = a;
        return ts;
    }

    // INTO is optional. A '(' followed by SELECT is the row source and not a column list. DEFAULT
    // VALUES leaves both values and select empty.
    Statement insert() {
        ++p_;
        accept("INTO");
        Statement s; s.kind = Statement::Insert;
        s.target = tableName();
        if (at().isOp("(") && !at(1).is("SELECT")) {
            ++p_;
            do { s.columns.push_back(name()); } while (acceptOp(","));
            expectOp(")");
        }
        // Each VALUES row is a list of full expressions, and any number of rows may follow,
        // separated by commas.
        if (accept("VALUES")) {
            do {
                expectOp("(");
                std::vector<ExprP> row;
                do { row.push_back(expr()); } while (acceptOp(","));
                expectOp(")");
                s.values.push_back(std::move(row));
            } while (acceptOp(","));
        } else if (accept("DEFAULT")) {
            expect("VALUES");
        } else if (at().is("SELECT") || at().isOp("(")) {
            s.select = select();
        } else fail();
        return s;
    }

    // TOP needs parentheses here. An assignment may be qualified (t.c = …). FROM and WHERE are
    // optional, and table hints after the target are skipped.
    Statement update() {
        ++p_;
        Statement s; s.kind = Statement::Update;
        if (accept("TOP")) { expectOp("("); s.top = expr(); expectOp(")"); }
        s.target = tableName();
        skipHints();
        expect("SET");
        do {
            Statement::Assignment a;
            std::string n1 = name();
            if (acceptOp(".")) { a.qualifier = n1; a.column = name(); } else a.column = n1;
            expectOp("=");
            a.value = expr();
            s.sets.push_back(std::move(a));
        } while (acceptOp(","));
        if (accept("FROM")) s.from = fromList();
        if (accept("WHERE")) s.where = expr();
        return s;
    }

    // The first FROM is optional ("DELETE t" and "DELETE FROM t" are the same); a second FROM
    // brings in joined tables.
    Statement del() {
        ++p_;
        Statement s; s.kind = Statement::Delete;
        if (accept("TOP")) { expectOp("("); s.top = expr(); expectOp(")"); }
        accept("FROM");
        s.target = tableName();
        skipHints();
        if (accept("FROM")) s.from = fromList();
        if (accept("WHERE")) s.where = expr();
        return s;
    }

    // Filegroup placements such as ON [PRIMARY] are read and discarded.
    void skipFileGroup() {
        while (at().is("ON") || at().is("TEXTIMAGE_ON")) {
            ++p_;
            if (isName()) ++p_; else fail();
        }
    }

    // Moves from a '(' to just past its matching ')'. Reaching End first fails; when not at '(',
    // nothing moves. Callers that need the skipped tokens read them back from toks_ between the
    // old and new positions.
    void skipParens() {
        if (!at().isOp("(")) return;
        int depth = 0;
        do {
            if (at().kind == Token::End) fail();
            if (at().isOp("(")) ++depth;
            if (at().isOp(")")) --depth;
            ++p_;
        } while (depth > 0);
    }

    // Only WITH followed by '(' is taken as a hint list.
    void skipHints() {
        if (at().is("WITH") && at(1).isOp("(")) { ++p_; skipParens(); }
    }

    // "(a, b DESC)" gives {"a", "b DESC"}; ASC is dropped, since it is the default.
    std::vector<std::string> nameList() {
        std::vector<std::string> v;
        expectOp("(");
        do {
            std::string c = name();
            if (accept("DESC")) c += " DESC"; else accept("ASC");
            v.push_back(c);
        } while (acceptOp(","));
        expectOp(")");
        return v;
    }

    // Table elements are PRIMARY KEY or UNIQUE table constraints, each with an optional CONSTRAINT
    // name that is discarded, or column definitions. A column's type arguments are glued on from
    // the token texts without spaces: "decimal(10, 2)" becomes "decimal(10,2)".
    Statement create() {
        ++p_;
        Statement s;
        if (accept("TABLE")) {
            s.kind = Statement::CreateTable;
            s.target = tableName();
            expectOp("(");
            do {
                if (accept("CONSTRAINT")) name();
                if (accept("PRIMARY")) {
                    expect("KEY"); accept("CLUSTERED"); accept("NONCLUSTERED");
                    s.tablePrimaryKey = nameList();
                    skipHints();
                    continue;
                }
                if (accept("UNIQUE")) {
                    accept("CLUSTERED"); accept("NONCLUSTERED");
                    s.tableUniques.push_back(nameList());
                    continue;
                }
                ColumnDef c;
                c.name = name();
                c.type = name();
                if (at().isOp("(")) {
                    size_t b = p_;
                    skipParens();
                    for (size_t i = b; i < p_; ++i) c.type += toks_[i].text;
                }
                for (;;) {
                    // IDENTITY's seed and increment are optional; when given, both must be whole
                    // numbers with an optional sign.
                    if (accept("IDENTITY")) {
                        c.identity = true;
                        if (acceptOp("(")) {
                            c.seed = signedInteger();
                            expectOp(",");
                            c.increment = signedInteger();
                            expectOp(")");
                        }
                    }
                    else if (accept("NULL")) c.explicitNull = true;
                    else if (at().is("NOT") && at(1).is("NULL")) { p_ += 2; c.notNull = true; }
                    else if (accept("CONSTRAINT")) name();
                    else if (accept("PRIMARY")) { expect("KEY"); accept("CLUSTERED"); accept("NONCLUSTERED"); c.primaryKey = true; }
                    else if (accept("UNIQUE")) { accept("CLUSTERED"); accept("NONCLUSTERED"); c.unique = true; }
                    else if (accept("DEFAULT")) { c.defaultExpr = primary(); }
                    else if (accept("COLLATE")) name();
                    else if (accept("ROWGUIDCOL")) {}
                    else break;
                }
                s.columnDefs.push_back(std::move(c));
            } while (acceptOp(","));
            expectOp(")");
            skipFileGroup();
            return s;
        }
        // UNIQUE and CLUSTERED/NONCLUSTERED are read before the object kind is known; the unique
        // flag is stored only for an index.
        bool unique = accept("UNIQUE");
        accept("CLUSTERED"); accept("NONCLUSTERED");
        if (accept("INDEX")) {
            s.kind = Statement::CreateIndex;
            s.unique = unique;
            s.objectName = name();
            expect("ON");
            s.target = tableName();
            s.indexColumns = nameList();
            skipHints();
            skipFileGroup();
            return s;
        }
        // The view's body is the select after AS.
        if (accept("VIEW")) {
            s.kind = Statement::CreateView;
            s.target = tableName();
            expect("AS");
            s.select = select();
            return s;
        }
        if (accept("DATABASE")) {
            s.kind = Statement::CreateDatabase;
            s.database = name();
            return s;
        }
        fail();
    }

    // After DROP DATABASE every other kind is a plain Drop with objectType set. IF EXISTS comes
    // after the kind.
    Statement drop() {
        ++p_;
        Statement s; s.kind = Statement::Drop;
        if (accept("DATABASE")) { s.kind = Statement::DropDatabase; s.database = name(); return s; }
        if (accept("TABLE")) s.objectType = "TABLE";
        else if (accept("VIEW")) s.objectType = "VIEW";
        else if (accept("INDEX")) s.objectType = "INDEX";
        else if (accept("PROCEDURE") || accept("PROC")) s.objectType = "PROCEDURE";
        else fail();
        if (at().is("IF") && at(1).is("EXISTS")) { p_ += 2; s.ifExists = true; }
        s.target = tableName();
        if (s.objectType == "INDEX") {
            // "DROP INDEX ix ON t" puts ix in objectName and t in target. Without ON, objectName
            // is the last part of the name read, and target keeps that same parse.
            if (accept("ON")) { s.objectName = s.target->name; s.target = tableName(); }
            else { s.objectName = s.target->name; }
        }
        return s;
    }

    // At most 18 digits with no dot or exponent, so std::stoll cannot overflow. A leading '-' or
    // '+' is read as a separate operator token.
    long long signedInteger() {
        bool negative = acceptOp("-");
        if (!negative) acceptOp("+");
        if (at().kind != Token::Number || at().text.size() > 18 || at().text.find_first_not_of("0123456789") != std::string::npos) fail();
        long long v = std::stoll(toks_[p_++].text);
        return negative ? -v : v;
    }

    std::string stringLiteral() {
        if (at().kind != Token::String) fail();
        return toks_[p_++].text;
    }

    // Only the database and the DISK file are kept; each WITH option is a name, optionally "=
    // value", and is skipped.
    Statement backup() {
        ++p_;
        Statement s; s.kind = Statement::Backup;
        expect("DATABASE");
        s.database = name();
        expect("TO");
        expect("DISK");
        expectOp("=");
        s.file = stringLiteral();
        if (accept("WITH")) {
            do {
                if (!isName()) fail();
                ++p_;
                if (acceptOp("=")) ++p_;
            } while (acceptOp(","));
        }
        return s;
    }

    // FILELISTONLY needs no database. MOVE 'logical' TO 'physical' pairs and REPLACE are kept; any
    // other option is a name with an optional "= value" and is skipped.
    Statement restore() {
        ++p_;
        Statement s;
        if (accept("FILELISTONLY")) {
            s.kind = Statement::RestoreFileList;
        } else {
            expect("DATABASE");
            s.kind = Statement::Restore;
            s.database = name();
        }
        expect("FROM");
        expect("DISK");
        expectOp("=");
        s.file = stringLiteral();
        if (accept("WITH")) {
            do {
                if (accept("MOVE")) {
                    std::string logical = stringLiteral();
                    expect("TO");
                    s.moves.emplace_back(logical, stringLiteral());
                } else if (accept("REPLACE")) {
                    s.replace = true;
                } else if (isName()) {
                    ++p_;
                    if (acceptOp("=")) ++p_;
                } else fail();
            } while (acceptOp(","));
        }
        return s;
    }

    // Only the last part of a dotted name is kept: "dbo.p" gives "p". Arguments are "@name = expr"
    // or positional. argNames runs parallel to args, with "" for a positional argument and the '@'
    // removed otherwise.
    Statement exec() {
        ++p_;
        Statement s; s.kind = Statement::Exec;
        s.objectName = name();
        while (acceptOp(".")) s.objectName = name();
        if (at().kind != Token::End && !at().isOp(";") && !inList(at(), kStatementStarts)) {
            do {
                std::string argName;
                if (at().kind == Token::Ident && !at().text.empty() && at().text[0] == '@' && at(1).isOp("=")) {
                    argName = at().text.substr(1);
                    p_ += 2;
                }
                s.argNames.push_back(argName);
                s.args.push_back(expr());
            } while (acceptOp(","));
        }
        return s;
    }

    // ---------- select ----------
public:
    // Cores are joined by set operators, so setOps always has one entry fewer than cores. A final
    // ORDER BY belongs to the whole select.
    std::unique_ptr<Select> select() {
        Nested level(*this);
        auto sel = std::make_unique<Select>();
        sel->cores.push_back(selectCore());
        for (;;) {
            if (at().is("UNION")) {
                ++p_;
                sel->setOps.push_back(accept("ALL") ? "UNION ALL" : "UNION");
            } else if (at().is("EXCEPT") || at().is("INTERSECT")) {
                sel->setOps.push_back(at().is("EXCEPT") ? "EXCEPT" : "INTERSECT");
                ++p_;
            } else break;
            sel->cores.push_back(selectCore());
        }
        if (at().is("ORDER") && at(1).is("BY")) {
            p_ += 2;
            do {
                OrderItem o;
                o.expr = expr();
                if (accept("DESC")) o.desc = true; else accept("ASC");
                sel->orderBy.push_back(std::move(o));
            } while (acceptOp(","));
        }
        return sel;
    }

private:
    // A parenthesised operand of a set operation must hold exactly one core, which is returned in
    // place of the parentheses.
    SelectCore selectCore() {
        SelectCore c;
        if (acceptOp("(")) {
            // parenthesised select in a union: take its first core (no order by expected)
            auto inner = select();
            expectOp(")");
            if (inner->cores.size() != 1) fail();
            return std::move(inner->cores[0]);
        }
        expect("SELECT");
        if (accept("DISTINCT")) c.distinct = true; else accept("ALL");
        // TOP in parentheses takes any expression; without them it must be a number token, whose
        // slot is kept so it can be lifted like any literal. PERCENT is rejected.
        if (accept("TOP")) {
            if (acceptOp("(")) { c.top = expr(); expectOp(")"); }
            else { if (at().kind != Token::Number) fail(); c.top = std::make_unique<Expr>(Expr::Number); c.top->slot = at().slot; c.top->text = toks_[p_++].text; }
            if (accept("PERCENT")) throw SqlError("TOP … PERCENT is not supported.", 102);
        }
        do { c.items.push_back(selectItem()); } while (acceptOp(","));
        // SELECT INTO keeps only the target's table name; any database part is dropped.
        if (accept("INTO")) {
            auto t = tableName();
            c.into = t->name;
        }
        if (accept("FROM")) c.from = fromList();
        if (accept("WHERE")) c.where = expr();
        if (at().is("GROUP") && at(1).is("BY")) {
            p_ += 2;
            do { c.groupBy.push_back(expr()); } while (acceptOp(","));
        }
        if (accept("HAVING")) c.having = expr();
        return c;
    }

    // An alias may be an unreserved identifier, a quoted identifier or a string, as in 'Total'.
    bool aliasToken() const {
        return (at().kind == Token::Ident && !inList(at(), kReserved)) || at().kind == Token::QuotedIdent ||
               at().kind == Token::String;
    }

    // Reads *, t.*, alias = expr (the alias may be a string), or expr followed by an optional [AS]
    // alias. "@v = expr" is an undeclared-variable error.
    SelectItem selectItem() {
        SelectItem it;
        if (at().isOp("*")) { ++p_; it.expr = std::make_unique<Expr>(Expr::Star); return it; }
        if (isName() && at(1).isOp(".") && at(2).isOp("*")) {
            it.expr = std::make_unique<Expr>(Expr::Star);
            it.expr->qualifier = at().text;
            p_ += 3;
            return it;
        }
        if ((isName() || at().kind == Token::String) && at(1).isOp("=") && !inList(at(), kReserved)) {
            if (isVariable(at())) undeclared(at().text);
            it.alias = toks_[p_].text;
            it.hasAlias = true;
            p_ += 2;
            it.expr = expr();
            return it;
        }
        it.expr = expr();
        if (accept("AS")) {
            if (!aliasToken()) fail();
            it.alias = toks_[p_++].text;
            it.hasAlias = true;
        } else if (aliasToken()) {
            it.alias = toks_[p_++].text;
            it.hasAlias = true;
        }
        return it;
    }

    std::vector<std::unique_ptr<TableSource>> fromList() {
        std::vector<std::unique_ptr<TableSource>> v;
        do { v.push_back(joinedSource()); } while (acceptOp(","));
        return v;
    }

    std::unique_ptr<TableSource> singleSource() {
        std::unique_ptr<TableSource> ts;
        // '(' followed by SELECT or '(' is a derived table. Any other '(' groups joins and returns
        // without reading an alias or hints.
        if (at().isOp("(") && (at(1).is("SELECT") || at(1).isOp("("))) {
            ++p_;
            ts = std::make_unique<TableSource>();
            ts->derived = select();
            expectOp(")");
        } else if (at().isOp("(")) {
            ++p_;
            ts = joinedSource();
            expectOp(")");
            return ts;
        } else {
            ts = tableName();
        }
        if (accept("AS")) ts->alias = name();
        else if (at().kind == Token::QuotedIdent || (at().kind == Token::Ident && !inList(at(), kReserved))) ts->alias = name();
        skipHints();
        // Also skips the old-style "(NOLOCK)" hint that has no WITH.
        if (at().isOp("(") && at(1).is("NOLOCK")) skipParens();
        return ts;
    }

    // Joins are attached in order to the first source. Types are kept as "JOIN", "CROSS JOIN",
    // "LEFT JOIN", "RIGHT JOIN" or "FULL JOIN": INNER and OUTER are dropped, and the side is
    // upper-cased. Every join but CROSS needs ON.
    std::unique_ptr<TableSource> joinedSource() {
        auto left = singleSource();
        for (;;) {
            std::string type;
            if (accept("JOIN")) type = "JOIN";
            else if (at().is("INNER") && at(1).is("JOIN")) { p_ += 2; type = "JOIN"; }
            else if (at().is("CROSS") && at(1).is("JOIN")) { p_ += 2; type = "CROSS JOIN"; }
            else if (at().is("LEFT") || at().is("RIGHT") || at().is("FULL")) {
                std::string side = toks_[p_].text;
                for (auto& ch : side) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                ++p_;
                accept("OUTER");
                expect("JOIN");
                type = side + " JOIN";
            } else break;
            TableSource::Join j;
            j.type = type;
            j.source = singleSource();
            if (type != "CROSS JOIN") { expect("ON"); j.on = expr(); }
            left->joins.push_back(std::move(j));
        }
        return left;
    }

    // ---------- expressions ----------
public:
    // Precedence from loosest to tightest: OR, AND, NOT, comparisons with IN/LIKE/BETWEEN/IS,
    // additive, multiplicative, unary, primary.
    ExprP expr() {
        Nested level(*this);
        return orExpr();
    }

private:
    static ExprP binary(std::string op, ExprP a, ExprP b) {
        auto e = std::make_unique<Expr>(Expr::Binary);
        e->text = std::move(op);
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    // AND and OR chains are one node with every term as an argument: a flat chain of any length
    // neither deepens the tree nor the engine statement.
    ExprP chain(const char* op, ExprP (Parser::*term)()) {
        // A single term is returned as it is. "a OR b OR c" gives one Binary "OR" node with three
        // arguments.
        auto a = (this->*term)();
        if (!at().is(op)) return a;
        auto e = std::make_unique<Expr>(Expr::Binary);
        e->text = op;
        e->args.push_back(std::move(a));
        while (accept(op)) e->args.push_back((this->*term)());
        return e;
    }
    ExprP orExpr() { return chain("OR", &Parser::andExpr); }
    ExprP andExpr() { return chain("AND", &Parser::notExpr); }
    // Each NOT adds a Unary node and one nesting level: "NOT NOT a" gives two nodes.
    ExprP notExpr() {
        if (at().is("NOT") && !at(1).is("NULL")) {
            Nested level(*this);
            ++p_;
            auto e = std::make_unique<Expr>(Expr::Unary);
            e->text = "NOT";
            e->args.push_back(notExpr());
            return e;
        }
        return predicate();
    }
    ExprP predicate() {
        if (at().is("EXISTS")) {
            ++p_;
            expectOp("(");
            auto e = std::make_unique<Expr>(Expr::Exists);
            e->select = select();
            expectOp(")");
            return e;
        }
        // Operators at this level chain to the left: each wraps the tree built so far as its left
        // operand.
        auto a = additive();
        int links = 0;
        for (;;) {
            static const char* cmp[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>", nullptr};
            bool matched = false;
            for (int i = 0; cmp[i]; ++i)
                if (at().isOp(cmp[i])) {
                    chained(links);
                    std::string op = cmp[i];
                    ++p_;
                    // Synonyms are normalised so later stages see fewer operators: "a !< b"
                    // becomes "a >= b".
                    if (op == "!=") op = "<>";
                    if (op == "!<") op = ">=";
                    if (op == "!>") op = "<=";
                    a = binary(op, std::move(a), additive());
                    matched = true;
                    break;
                }
            if (matched) continue;
            bool neg = false;
            size_t save = p_;
            // NOT here can only lead into IN, LIKE or BETWEEN; otherwise p_ goes back to save and
            // the NOT is left for the caller.
            if (at().is("NOT")) { neg = true; ++p_; }
            if (accept("IN")) {
                chained(links);
                auto e = std::make_unique<Expr>(Expr::In);
                e->negated = neg;
                e->args.push_back(std::move(a));
                expectOp("(");
                // For IN (SELECT …) the subquery goes in select and args holds only the left
                // operand; for a list, args[0] is the left operand and the rest are the list's
                // items.
                if (at().is("SELECT")) e->select = select();
                else do { e->args.push_back(expr()); } while (acceptOp(","));
                expectOp(")");
                a = std::move(e);
                continue;
            }
            if (accept("LIKE")) {
                chained(links);
                auto e = std::make_unique<Expr>(Expr::Like);
                e->negated = neg;
                e->args.push_back(std::move(a));
                e->args.push_back(additive());
                // An ESCAPE character becomes a third argument.
                if (accept("ESCAPE")) e->args.push_back(additive());
                a = std::move(e);
                continue;
            }
            if (accept("BETWEEN")) {
                chained(links);
                auto e = std::make_unique<Expr>(Expr::Between);
                e->negated = neg;
                e->args.push_back(std::move(a));
                e->args.push_back(additive());
                // BETWEEN's bounds are additive expressions, so the AND between them is taken here
                // and not by andExpr().
                expect("AND");
                e->args.push_back(additive());
                a = std::move(e);
                continue;
            }
            p_ = save;
            if (at().is("IS")) {
                chained(links);
                ++p_;
                auto e = std::make_unique<Expr>(Expr::IsNull);
                e->negated = accept("NOT");
                expect("NULL");
                e->args.push_back(std::move(a));
                a = std::move(e);
                continue;
            }
            break;
        }
        // The chain's levels count only while its own operands are parsed; they are given back
        // before returning, as Nested does for recursion.
        depth_ -= links;
        return a;
    }
    // + - & | ^ and || share one level and group to the left: "a - b + c" is (a - b) + c.
    ExprP additive() {
        auto a = multiplicative();
        int links = 0;
        for (;;) {
            if (at().isOp("+") || at().isOp("-") || at().isOp("&") || at().isOp("|") || at().isOp("^") || at().isOp("||")) {
                chained(links);
                std::string op = toks_[p_++].text;
                a = binary(op, std::move(a), multiplicative());
            } else break;
        }
        depth_ -= links;
        return a;
    }
    // * / and % group to the left and bind tighter than additive operators.
    ExprP multiplicative() {
        auto a = unary();
        int links = 0;
        while (at().isOp("*") || at().isOp("/") || at().isOp("%")) {
            chained(links);
            std::string op = toks_[p_++].text;
            a = binary(op, std::move(a), unary());
        }
        depth_ -= links;
        return a;
    }
    // Unary plus is dropped. A minus on a number literal is folded into its text and keeps its
    // slot, so "-5" is Number "-5". "- -5" folds the inner minus only, giving Unary "-" over "-5".
    // Other operands get a Unary node.
    ExprP unary() {
        if (at().isOp("-") || at().isOp("+") || at().isOp("~")) {
            Nested level(*this);
            std::string op = toks_[p_++].text;
            auto operand = unary();
            if (op == "+") return operand;
            if (op == "-" && operand->kind == Expr::Number && operand->text[0] != '-') {
                operand->text = "-" + operand->text;
                return operand;
            }
            auto e = std::make_unique<Expr>(Expr::Unary);
            e->text = op;
            e->args.push_back(std::move(operand));
            return e;
        }
        auto e = primary();
        // A COLLATE clause after an operand is read and dropped.
        if (accept("COLLATE")) name();
        return e;
    }

public:
    ExprP primary() {
        const Token& t = at();
        // Literals keep the slot the tokenizer gave them, which ties them to the statement's
        // literal list.
        if (t.kind == Token::Number || t.kind == Token::String) {
            auto e = std::make_unique<Expr>(t.kind == Token::Number ? Expr::Number : Expr::String);
            e->text = t.text;
            e->slot = t.slot;
            ++p_;
            return e;
        }
        if (t.kind == Token::Param) { auto e = std::make_unique<Expr>(Expr::Param); e->text = t.text; ++p_; return e; }
        if (t.isOp("(")) {
            ++p_;
            if (at().is("SELECT")) {
                auto e = std::make_unique<Expr>(Expr::Subquery);
                e->select = select();
                expectOp(")");
                return e;
            }
            auto inner = expr();
            expectOp(")");
            // keep the grouping visible to the emitter
            auto g = std::make_unique<Expr>(Expr::Func);
            g->text = "";
            g->args.push_back(std::move(inner));
            return g;
        }
        if (t.is("NULL")) { ++p_; return std::make_unique<Expr>(Expr::Null); }
        // args holds the optional operand, then WHEN/THEN pairs, then the optional ELSE, and the
        // two flags say which ends are present. "CASE x WHEN 1 THEN 'a' ELSE 'b' END" gives args
        // x, 1, 'a', 'b' with both flags set.
        if (t.is("CASE")) {
            ++p_;
            auto e = std::make_unique<Expr>(Expr::Case);
            if (!at().is("WHEN")) { e->caseHasOperand = true; e->args.push_back(expr()); }
            while (accept("WHEN")) {
                e->args.push_back(expr());
                expect("THEN");
                e->args.push_back(expr());
            }
            if (accept("ELSE")) { e->caseHasElse = true; e->args.push_back(expr()); }
            expect("END");
            return e;
        }
        // The type text carries its arguments glued on: "CAST(x AS varchar(10))" gives text
        // "varchar(10)".
        if (t.is("CAST") && at(1).isOp("(")) {
            p_ += 2;
            auto e = std::make_unique<Expr>(Expr::Cast);
            e->args.push_back(expr());
            expect("AS");
            e->text = name();
            if (at().isOp("(")) { size_t b = p_; skipParens(); for (size_t i = b; i < p_; ++i) e->text += toks_[i].text; }
            expectOp(")");
            return e;
        }
        // CONVERT names the type first and the value second; it builds the same Cast node as CAST.
        if (t.is("CONVERT") && at(1).isOp("(")) {
            p_ += 2;
            auto e = std::make_unique<Expr>(Expr::Cast);
            e->text = name();
            if (at().isOp("(")) { size_t b = p_; skipParens(); for (size_t i = b; i < p_; ++i) e->text += toks_[i].text; }
            expectOp(",");
            e->args.push_back(expr());
            if (acceptOp(",")) expr();   // style: dates are canonical text already
            expectOp(")");
            return e;
        }
        if (isVariable(t)) {
            // system variables; any other variable was never declared
            if (t.text.size() > 2 && t.text[1] == '@') {
                // Only @@TRANCOUNT and @@IDENTITY, lower-cased, become Func nodes; any other @ or
                // @@ name is error 137.
                std::string n = lower(t.text);
                if (n == "@@trancount" || n == "@@identity") {
                    auto e = std::make_unique<Expr>(Expr::Func);
                    e->text = n;
                    ++p_;
                    return e;
                }
            }
            undeclared(t.text);
        }
        // A function call is an unreserved identifier followed by '('. "f()" has no arguments,
        // DISTINCT sets the flag, and COUNT(*) gets a Star argument.
        if (t.kind == Token::Ident && !inList(t, kReserved) && at(1).isOp("(")) {
            auto e = std::make_unique<Expr>(Expr::Func);
            e->text = t.text;
            p_ += 2;
            if (acceptOp(")")) return e;
            if (accept("DISTINCT")) e->distinct = true; else accept("ALL");
            if (at().isOp("*")) { ++p_; e->args.push_back(std::make_unique<Expr>(Expr::Star)); }
            else do { e->args.push_back(expr()); } while (acceptOp(","));
            expectOp(")");
            return e;
        }
        // Reads a, t.c or s.t.c, dropping the schema and keeping t as the qualifier. "a..c" is
        // error 4104.
        if ((t.kind == Token::Ident && !inList(t, kReserved)) || t.kind == Token::QuotedIdent) {
            auto e = std::make_unique<Expr>(Expr::Column);
            std::string a = name();
            if (at().isOp(".")) {
                ++p_;
                if (at().isOp(".")) {   // a..col: no table to bind the column to
                    ++p_;
                    std::string c = name();
                    throw SqlError("The multi-part identifier \"" + a + ".." + c + "\" could not be bound.", 4104);
                }
                std::string b = name();
                if (acceptOp(".")) { e->qualifier = b; e->text = name(); }   // schema.table.col
                else { e->qualifier = a; e->text = b; }
            } else e->text = a;
            return e;
        }
        // LEFT and RIGHT are reserved join words, which the function branch above skips, so they
        // are read as functions here only when '(' follows.
        if ((t.is("LEFT") || t.is("RIGHT")) && at(1).isOp("(")) {
            auto e = std::make_unique<Expr>(Expr::Func);
            e->text = t.text;
            p_ += 2;
            do { e->args.push_back(expr()); } while (acceptOp(","));
            expectOp(")");
            return e;
        }
        fail();
    }
};

} // namespace

// Parses the whole batch and throws SqlError on the first lexical or syntax error. text outlives
// the Parser, which keeps a reference to it.
std::vector<Statement> parseBatch(const std::string& text) {
    Parser p(text);
    return p.batch();
}

} // namespace engine::sql
