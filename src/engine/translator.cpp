/*
 * Translates a batch of T-SQL text into statements for either the embedded SQLite engine or
 * PostgreSQL, copying the server's typing, conversions and error messages. translate parses the
 * whole batch and passes each statement to one Emitter, which returns one or more SQL texts to run
 * in order. Each expression is translated together with an inferred SqlType. A chain of Scope
 * objects resolves column names from the innermost query outward. A shared LiteralUse table
 * records, for each literal slot, whether the literal is bound as an @n parameter or written into
 * the text ("baked"). The per-statement counters masterRefs_/localRefs_ and the flags
 * probeAllowed_ and observedOrder_ are member state: a caller sets a flag just before the select
 * or WHERE it governs.
 */
#include "engine/translator.h"
#include "engine/errors.h"
#include <sqlite3.h>
#include <cctype>

namespace engine {

using namespace sql;

// Wraps the text in single quotes and doubles every embedded quote, so O'Neil becomes 'O''Neil'.
// The reserve covers the case with no embedded quotes.
std::string engineString(std::string_view text) {
    std::string r;
    r.reserve(text.size() + 2);
    r += '\'';
    for (char c : text) { if (c == '\'') r += '\''; r += c; }
    r += '\'';
    return r;
}

// A name stays bare only if it starts with a letter or underscore, holds only letters, digits and
// underscores, and is not an SQLite keyword. Anything else is double-quoted with inner quotes
// doubled. For example, order becomes "order", #t becomes "#t", and an empty name becomes "".
std::string engineIdent(const std::string& name) {
    bool plain = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) { plain = false; break; }
    // sqlite3_keyword_check returns nonzero for a keyword, so keywords fall through to the quoted
    // form.
    if (plain && !sqlite3_keyword_check(name.c_str(), static_cast<int>(name.size()))) return name;
    std::string r = "\"";
    for (char c : name) { if (c == '"') r += '"'; r += c; }
    return r + "\"";
}

// Always quoted, after lowering, so PostgreSQL sees one lower-case name whatever case the batch
// used. MyTab and MYTAB both become "mytab".
std::string pgIdent(const std::string& name) {
    std::string r = "\"";
    for (char c : lower(name)) { if (c == '"') r += '"'; r += c; }
    return r + "\"";
}

// Maps a declared server type to a PostgreSQL column type by way of SqlType's kind. Decimal keeps
// the declared precision and scale. Text and any unrecognised kind become citext, which compares
// without regard to case.
std::string pgColumnType(const std::string& declared) {
    SqlType t = SqlType::fromDeclared(declared);
    std::string d = lower(declared);
    switch (t.kind) {
    // rfind with position 0 tests for a prefix: only a type starting with bigint maps to bigint,
    // and every other integer kind maps to integer.
    case SqlType::Int: return d.rfind("bigint", 0) == 0 ? "bigint" : "integer";
    case SqlType::Bit: return "smallint";
    case SqlType::Decimal: return "numeric(" + std::to_string(t.precision) + "," + std::to_string(t.scale) + ")";
    case SqlType::Float: return "float8";
    case SqlType::Text: return "citext";
    case SqlType::Date: return "timestamp(3)";
    case SqlType::Blob: return "bytea";
    default: return "citext";
    }
}

namespace {

// Upper bound on the scale that roundIfDecimal rounds to and that a product's summed scale may
// reach.
constexpr int kMaxScale = 8;

// Thin wrapper over lower, used for function names in func.
std::string lowerName(const std::string& s) { return lower(s); }

// One output column of a translated select: its name (empty for an unaliased computed item) and
// its inferred type.
struct OutCol { std::string name; SqlType type; };

// A table or derived table visible in one query level. resolve reads info when it is set and cols
// otherwise.
struct Source {
    std::string alias;      // what the statement calls it: its alias, or its table name when it has none
    std::string table;      // table name, empty for derived
    // The catalog entry from SchemaLookup; null for a derived table or an unknown table, and then
    // only cols can answer column lookups.
    const TableInfo* info = nullptr;
    std::vector<OutCol> cols;   // derived table columns
};

// The sources of one query level. parent points at the enclosing query's scope, so that correlated
// references resolve outward. Scopes live on the callers' stacks, so a parent pointer is only
// valid during the translation of the inner query.
struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
};

// An exponent gives Float and no dot gives Int. Otherwise the result is Decimal with the scale set
// to the digits after the dot: "12.50" is Decimal scale 2 and "1e3" is Float.
SqlType typeOfNumber(const std::string& t) {
    if (t.find_first_of("eE") != std::string::npos) return SqlType::of(SqlType::Float);
    auto dot = t.find('.');
    if (dot == std::string::npos) return SqlType::of(SqlType::Int);
    return SqlType::of(SqlType::Decimal, static_cast<int>(t.size() - dot - 1));
}

// Null or Unknown yields the other side. Float wins over Decimal. A Decimal takes the larger
// decimal scale, with a non-decimal counting as 0. Two other numerics give Int, a numeric beats a
// non-numeric, and two non-numerics keep a. So decimal scale 2 with int gives decimal scale 2.
SqlType promote(SqlType a, SqlType b) {
    // When a is Unknown and b is Null, a is kept, so Unknown outranks Null.
    if (a.kind == SqlType::Null || a.kind == SqlType::Unknown) return b.kind == SqlType::Null ? a : b;
    if (b.kind == SqlType::Null || b.kind == SqlType::Unknown) return a;
    if (a.kind == SqlType::Float || b.kind == SqlType::Float) return SqlType::of(SqlType::Float);
    if (a.kind == SqlType::Decimal || b.kind == SqlType::Decimal)
        return SqlType::of(SqlType::Decimal, std::max(a.kind == SqlType::Decimal ? a.scale : 0, b.kind == SqlType::Decimal ? b.scale : 0));
    if (a.isNumeric() && b.isNumeric()) return SqlType::of(SqlType::Int);
    if (a.isNumeric()) return a;
    if (b.isNumeric()) return b;
    return a;
}

// Expects a lower-cased name. This list decides what counts as an aggregate for the grouping
// checks and hasAggregate.
bool isAggregateName(const std::string& n) {
    return n == "sum" || n == "avg" || n == "count" || n == "count_big" || n == "max" || n == "min" || n == "stdev" ||
           n == "stdevp" || n == "var" || n == "varp";
}

// Only function calls qualify; the name is lowered before the list check.
bool isAggregate(const Expr& e) { return e.kind == Expr::Func && isAggregateName(lower(e.text)); }

// Aggregates of this query level (subqueries count for their own level).
bool hasAggregate(const Expr& e) {
    // Recursion follows args only. A subquery's own select hangs off e.select, so its aggregates
    // are not counted for this level.
    if (isAggregate(e)) return true;
    for (const auto& a : e.args) if (hasAggregate(*a)) return true;
    return false;
}

// Parentheses parse as a Func with an empty name and one argument. The loop strips any depth of
// them and returns e unchanged when it is not wrapped.
const Expr* unparenthesised(const Expr* e) {
    while (e->kind == Expr::Func && e->text.empty() && e->args.size() == 1) e = e->args[0].get();
    return e;
}

// Argument counts of the server's built-in functions: {name, least, most} (most -1: no limit).
struct Builtin { const char* name; int least, most; };
// Searched linearly by lower-case name in checkArguments. A function missing from this table is
// not checked at all.
const Builtin kBuiltins[] = {
    {"getdate", 0, 0}, {"getutcdate", 0, 0}, {"sysdatetime", 0, 0}, {"current_timestamp", 0, 0}, {"newid", 0, 0},
    {"pi", 0, 0}, {"scope_identity", 0, 0}, {"rand", 0, 1}, {"isnull", 2, 2}, {"nullif", 2, 2}, {"coalesce", 2, -1},
    {"year", 1, 1}, {"month", 1, 1}, {"day", 1, 1}, {"left", 2, 2}, {"right", 2, 2}, {"substring", 3, 3}, {"len", 1, 1},
    {"datalength", 1, 1}, {"charindex", 2, 3}, {"patindex", 2, 2}, {"ltrim", 1, 1}, {"rtrim", 1, 1}, {"upper", 1, 1},
    {"lower", 1, 1}, {"replace", 3, 3}, {"reverse", 1, 1}, {"space", 1, 1}, {"replicate", 2, 2}, {"stuff", 4, 4},
    {"str", 1, 3}, {"ascii", 1, 1}, {"char", 1, 1}, {"unicode", 1, 1}, {"nchar", 1, 1}, {"sum", 1, 1}, {"avg", 1, 1},
    {"max", 1, 1}, {"min", 1, 1}, {"count", 1, 1}, {"count_big", 1, 1}, {"abs", 1, 1}, {"round", 2, 3}, {"power", 2, 2},
    {"floor", 1, 1}, {"ceiling", 1, 1}, {"sign", 1, 1}, {"sqrt", 1, 1}, {"square", 1, 1}, {"exp", 1, 1}, {"log", 1, 2},
    {"log10", 1, 1}, {"dateadd", 3, 3}, {"datediff", 3, 3}, {"datepart", 2, 2}, {"isnumeric", 1, 1}, {"isdate", 1, 1},
    {"concat", 2, -1}, {"iif", 3, 3},
};

// Returns quietly for an unlisted name or a count within [least, most]. Otherwise it throws one of
// two messages: an exact count when least equals most, a range otherwise. For example, left with
// one argument gives "requires 2 argument(s)", and charindex with four gives "requires 2 to 3
// arguments". An unlimited most shows a fixed upper number.
void checkArguments(const Expr& e, const std::string& name) {
    for (const auto& b : kBuiltins) {
        if (name != b.name) continue;
        int n = static_cast<int>(e.args.size());
        if (n >= b.least && (b.most < 0 || n <= b.most)) return;
        if (b.least == b.most)
            throw SqlError("The " + name + " function requires " + std::to_string(b.least) + " argument(s).", 174);
        throw SqlError("The " + name + " function requires " + std::to_string(b.least) + " to " +
                       std::to_string(b.most < 0 ? 254 : b.most) + " arguments.", 189);
    }
}

// True only for a numeric literal whose text does not start with '-'. Any column or computed
// argument gives false, which sends callers to their general run-time function.
bool isNonNegativeNumber(const Expr& e) { return e.kind == Expr::Number && e.text[0] != '-'; }
// Also requires a value of at least 1, so "0.5" is non-negative but not positive.
bool isPositiveNumber(const Expr& e) { return isNonNegativeNumber(e) && std::strtod(e.text.c_str(), nullptr) >= 1; }

} // namespace

// An exponent gives a double. An integer of at most 18 digits, sign not counted, gives a 64-bit
// integer. Everything else keeps its exact text so no digits are lost: "-123456789012345678" is an
// integer, "1234567890123456789" (19 digits) is text, and "1.5" is text.
Value exactNumber(std::string_view text) {
    std::string t(text);
    if (t.find_first_of("eE") != std::string::npos) return Value::real(std::strtod(t.c_str(), nullptr));
    size_t digits = t.size() - (!t.empty() && t[0] == '-' ? 1 : 0);
    if (t.find('.') == std::string::npos && digits <= 18) return Value::integer(std::strtoll(t.c_str(), nullptr, 10));
    return Value::text(std::move(t));
}

// The literal's text as it compares with a value of kind target, or nullopt when no conversion can
// be written here. Dates go to canonicalDate, and kinds that are neither numeric nor date give
// nullopt.
std::optional<std::string> comparedLiteral(std::string_view t, SqlType::Kind target) {
    if (target == SqlType::Date) return canonicalDate(t);
    if (target != SqlType::Int && target != SqlType::Bit && target != SqlType::Decimal && target != SqlType::Float) return std::nullopt;
    bool integral = target == SqlType::Int || target == SqlType::Bit;
    size_t b = t.find_first_not_of(' '), en = t.find_last_not_of(' ');
    // An empty or all-blank string reads as 0 against int or bit, but it has no decimal or float
    // value.
    if (b == std::string_view::npos) return integral ? std::optional<std::string>("0") : std::nullopt;
    std::string_view n = t.substr(b, en - b + 1);
    // One leading sign is allowed. A dot is accepted once, and only for decimal and float targets,
    // so "1.5" against int gives nullopt.
    size_t i = (n[0] == '-' || n[0] == '+') ? 1 : 0;
    bool dot = false, digit = false;
    for (; i < n.size(); ++i) {
        if (n[i] == '.' && !dot && !integral) { dot = true; continue; }
        if (!std::isdigit(static_cast<unsigned char>(n[i]))) return std::nullopt;
        digit = true;
    }
    // Needs at least one digit and fewer than 19 characters, sign and dot included. For example, "
    // 42 " to Int gives "42", "+3.25" to Decimal gives "3.25", and "." gives nullopt.
    if (!digit || n.size() >= 19) return std::nullopt;
    // A leading '+' is dropped; a '-' is kept.
    return std::string(n[0] == '+' ? n.substr(1) : n);
}

namespace {

// The value of a literal as the server reads it (plain decimals kept as their exact text).
Value literalValue(const Expr& e) {
    // Strings stay text and numbers go through exactNumber. Any other expression gives a
    // default-constructed Value.
    if (e.kind == Expr::String) return Value::text(e.text);
    if (e.kind != Expr::Number) return Value();
    return exactNumber(e.text);
}

// Writes a Value back as SQL text: integers in decimal, floats through formatNumber, text quoted
// by engineString, and anything else as NULL.
std::string literalText(const Value& v) {
    switch (v.type()) {
    case Value::Int: return std::to_string(v.toInt());
    case Value::Float: return formatNumber(v.toDouble());
    case Value::Text: return engineString(v.rawText());
    default: return "NULL";
    }
}

// A text literal compared with a char(n) column: blank-padded to the column's length.
std::string paddedLiteral(std::string text, int size) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Trailing blanks are removed first and the remainder is padded to the column's length as
    // storedTextLength measures it. So 'ab ' against char(5) gives 'ab   ', and text already
    // longer than the column is left as it is.
    size_t n = storedTextLength(text);
    if (n < static_cast<size_t>(size)) text.append(static_cast<size_t>(size) - n, ' ');
    return engineString(text);
}

// A char(n) text with a known, positive length; only such a type triggers blank-padding in
// comparisons.
bool isFixedText(const SqlType& t) { return t.kind == SqlType::Text && t.fixed && t.size > 0; }

// A value of type t needs no conversion on its way into a column of type c.
bool fitsColumn(const SqlType& t, const SqlType& c) {
    // Decimal needs both precisions known, a scale no larger and no more integer digits.
    // decimal(5,2) fits decimal(6,2) (2<=2, 3<=4) but not decimal(4,1), whose scale 1 is smaller.
    switch (c.kind) {
    case SqlType::Decimal:
        return t.kind == SqlType::Decimal && t.precision > 0 && c.precision > 0 && t.scale <= c.scale &&
               t.precision - t.scale <= c.precision - c.scale;
    case SqlType::Text:
        // A text of unknown length (size 0) never fits. A fixed column takes only fixed text of
        // the same size, and a varying column takes any text no longer than itself.
        if (t.kind != SqlType::Text || t.size == 0) return false;
        return c.fixed ? (t.fixed && t.size == c.size) : t.size <= c.size;
    default: return true;
    }
}

// The quoted kind name given as the last argument to t_convert, t_num and t_compared. Decimal and
// every kind not listed map to 'numeric'.
const char* conversionKind(const SqlType& t) {
    switch (t.kind) {
    case SqlType::Int: return "'int'";
    case SqlType::Bit: return "'bit'";
    case SqlType::Float: return "'float'";
    case SqlType::Date: return "'datetime'";
    default: return "'numeric'";
    }
}

// Declared ahead because pgDeclaredFor calls it for the kinds it does not handle itself.
std::string declaredFor(const SqlType& t);

// Column types for the PostgreSQL dialect. A decimal always gets precision 38 with its own scale,
// an unknown or null type gives an empty text so the caller omits the type, and other kinds go
// through declaredFor and then pgColumnType.
std::string pgDeclaredFor(const SqlType& t) {
    switch (t.kind) {
    case SqlType::Decimal: return "numeric(38," + std::to_string(t.scale) + ")";
    case SqlType::Unknown: case SqlType::Null: return "";
    default: return pgColumnType(declaredFor(t));
    }
}

// Engine column types for an inferred type; text columns compare without case. The empty result
// for unknown kinds lets selectInto write a column with no declared type.
std::string declaredFor(const SqlType& t) {
    switch (t.kind) {
    case SqlType::Int: return "int";
    case SqlType::Bit: return "bit";
    case SqlType::Decimal: return "decimal(38," + std::to_string(t.scale) + ")";
    case SqlType::Float: return "float";
    case SqlType::Text: return "varchar(8000) COLLATE NOCASE";
    case SqlType::Date: return "datetime";
    case SqlType::Blob: return "image";
    default: return "";
    }
}

// Built once per translate call and reused for every statement of the batch. statement() resets
// the reference counters for each statement, but lift_ is shared across the whole batch.
// probeAllowed_ and observedOrder_ are set by a caller just before the WHERE or select they
// affect, and are reset or restored after it.
class Emitter {
public:
    Emitter(SchemaLookup& s, LiteralUse* lift, Dialect d) : schema_(s), lift_(lift), pg_(d == Dialect::Postgres) {}

    // Dispatches on the statement kind and collects the SQL texts in out.sql, which the caller
    // runs in order. Truncate, SELECT INTO and CREATE TABLE can produce several texts. Kinds that
    // change the schema set out.schemaChange.
    TranslatedStatement statement(const Statement& st) {
        masterRefs_ = localRefs_ = 0;
        TranslatedStatement out;
        out.kind = st.kind;
        switch (st.kind) {
        case Statement::SelectStmt: {
            const SelectCore& first = st.select->cores[0];
            // Only the first core's INTO decides whether the whole select creates a table.
            if (!first.into.empty()) {
                selectInto(*st.select, out);
                out.schemaChange = true;
            } else {
                std::vector<OutCol> cols;
                // The rows of the outermost select reach the client, so their order is observed;
                // select() reads and clears the flag.
                observedOrder_ = true;
                out.sql.push_back(select(*st.select, nullptr, &cols, nullptr));
                bool star = false;
                // With any * in the first core, no item types are reported, even though cols holds
                // the expanded columns.
                for (auto& it : first.items) if (it.expr->kind == Expr::Star) star = true;
                if (!star) for (auto& c : cols) out.itemTypes.push_back(c.type);
                baseTableOf(*st.select, out);
            }
            break;
        }
        // insert sets returnsIdentity only for PostgreSQL when it adds a RETURNING clause.
        case Statement::Insert: out.sql.push_back(insert(st, &out.returnsIdentity)); break;
        case Statement::Update: out.sql.push_back(update(st)); break;
        case Statement::Delete: out.sql.push_back(del(st)); break;
        // PostgreSQL restarts the identity in one statement. The engine deletes the rows and the
        // table's sqlite_sequence row so that the key counter starts again. A table whose identity
        // is not (1,1) is reseeded, so its next key is the seed again.
        case Statement::Truncate: {
            std::string t = tableRef(*st.target);
            const TableInfo* info = lookup(*st.target);
            if (pg_) { out.sql.push_back("TRUNCATE TABLE " + t + " RESTART IDENTITY"); break; }
            out.sql.push_back("DELETE FROM " + t);
            // The table name is compared through lower() on both sides, the same way seedIdentity
            // finds the table.
            out.sql.push_back("DELETE FROM sqlite_sequence WHERE lower(name) = lower(" + engineString(st.target->name) + ")");
            if (info && info->hasIdentity && (info->identitySeed != 1 || info->identityIncrement != 1))
                out.sql.push_back(seedIdentity(info->name, info->identitySeed, info->identityIncrement));
            break;
        }
        case Statement::CreateTable: createTable(st, out); out.schemaChange = true; break;
        case Statement::CreateIndex: {
            std::string t = tableRef(*st.target);
            std::string s = st.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
            // Index names are built as table$index, so indexes of the same name on different
            // tables do not collide.
            std::string idx = st.target->name + "$" + st.objectName;
            // An index on a temporary table must be created in the engine's temp schema.
            std::string schemaPrefix = isTemp(st.target->name) && !pg_ ? "temp." : "";
            s += schemaPrefix + id_(idx) + " ON " + id_(st.target->name) + " (";
            for (size_t i = 0; i < st.indexColumns.size(); ++i) {
                if (i) s += ", ";
                const std::string& c = st.indexColumns[i];
                auto sp = c.find(' ');
                // Only the part before the first space is quoted as the column name. Anything
                // after it is copied as written.
                s += sp == std::string::npos ? id_(c) : id_(c.substr(0, sp)) + c.substr(sp);
            }
            s += ")";
            (void)t;
            out.sql.push_back(s);
            out.schemaChange = true;
            break;
        }
        case Statement::CreateView: {
            std::string v = tableRef(*st.target);
            // the view's own text is kept with it, so that a backup can make it again on either server
            std::string source = st.sourceText;
            if (pg_) {
                out.sql.push_back("CREATE VIEW " + v + " AS " + select(*st.select, nullptr, nullptr, nullptr));
                // PostgreSQL keeps the text as the view's comment instead, as a quoted string.
                out.sql.push_back("COMMENT ON VIEW " + v + " IS " + engineString(source));
            } else {
                for (size_t p = source.find("*/"); p != std::string::npos; p = source.find("*/", p)) source.replace(p, 2, "* /");
                out.sql.push_back("CREATE VIEW " + v + " /*tsql:" + source + "*/ AS " + select(*st.select, nullptr, nullptr, nullptr));
            }
            out.schemaChange = true;
            break;
        }
        case Statement::Drop: {
            std::string s = "DROP " + st.objectType + (st.ifExists ? " IF EXISTS " : " ");
            // Indexes are dropped under the same table$index name that CreateIndex gave them, in
            // the temp schema for a temporary table on the engine.
            if (st.objectType == "INDEX") {
                std::string prefix = isTemp(st.target->name) && !pg_ ? "temp." : "";
                s += prefix + id_(st.target->name + "$" + st.objectName);
                // When the index name equals the table name, the plain name is used instead, with
                // neither the table prefix nor the temp schema.
                if (st.objectName == st.target->name) s = "DROP INDEX " + std::string(st.ifExists ? "IF EXISTS " : "") + id_(st.objectName);
            } else if (st.objectType == "PROCEDURE") {
                // DROP PROCEDURE always fails with the server's message for a missing procedure.
                throw SqlError("Cannot drop the procedure '" + st.target->name + "', because it does not exist or you do not have permission.", 3701);
            } else s += tableRef(*st.target);
            out.sql.push_back(s);
            out.schemaChange = true;
            break;
        }
        default:
            break;   // admin statements: handled by the connection
        }
        // Read after the whole statement has been written: tableRef counted every table reference,
        // and a statement that mixes master with current-database tables fails unless the current
        // database is master.
        if (masterRefs_ > 0 && localRefs_ > 0 && !schema_.currentIsMaster())
            throw SqlError("A statement may not mix tables of the master database with tables of the current database.", 4104);
        // Tells the caller to run the statement against the master database when it touches only
        // master tables from another database.
        out.onMaster = masterRefs_ > 0 && !schema_.currentIsMaster();
        return out;
    }

private:
    SchemaLookup& schema_;

    // Every identifier passes through here, so the dialect's quoting and lower-casing apply
    // everywhere.
    std::string id_(const std::string& name) const { return pg_ ? pgIdent(name) : engineIdent(name); }
    // a temporary table: the engine's temp schema; the server finds it first on the connection's search path
    std::string tempRef(const std::string& name) const { return pg_ ? pgIdent(name) : "temp." + engineIdent(name); }
    const char* real() const { return pg_ ? "float8" : "REAL"; }
    const char* rowid() const { return pg_ ? "ctid" : "rowid"; }
    // Makes a comparison case-insensitive: a cast to citext on PostgreSQL, a NOCASE collation on
    // the engine.
    std::string nocase(const std::string& e) const { return pg_ ? "CAST(" + e + " AS citext)" : e + " COLLATE NOCASE"; }
    std::string typeFor(const SqlType& t) const { return pg_ ? pgDeclaredFor(t) : declaredFor(t); }
    // a text in arithmetic: a number as the server converts it
    // a text converted as the server converts it into a column of type t
    std::string convert(const std::string& e, const SqlType& t) const {
        // On the engine every conversion goes through t_convert with the target kind.
        if (!pg_) return "t_convert(" + e + ", " + conversionKind(t) + ")";
        // On PostgreSQL a date goes through canonicaldate, and every other kind through t_num with
        // the kind.
        if (t.kind == SqlType::Date) return "canonicaldate(" + e + ")";
        return "t_num(" + e + ", " + conversionKind(t) + ")";
    }
    std::string ifnull() const { return pg_ ? "coalesce(" : "ifnull("; }
    // Only on PostgreSQL, and only for a text operand, does arithmetic get a t_num wrapper; the
    // engine applies its own numeric affinity.
    std::string numeric(const std::string& e, const SqlType& t) const {
        return pg_ && t.kind == SqlType::Text ? "t_num(" + e + ", 'numeric')" : e;
    }
    // May be null, in which case no literal is ever bound. use, negated and column are indexed by
    // the literal's slot.
    LiteralUse* lift_;
    bool pg_;   // PostgreSQL: names folded to lower case and always quoted, its own functions and types
    // Counted by tableRef for each table reference of the current statement and checked at the end
    // of statement().
    int masterRefs_ = 0, localRefs_ = 0;

    // ---------- literals bound as values ----------
    // A literal that can be bound: from the text, not a number beyond 18 digits (the engine reads those
    // as doubles), not already baked.
    bool liftable(const Expr& e) const {
        // False without a lift table, for a slot outside it, or for a literal already baked. Once
        // baked, a literal stays in the text for every later use.
        if (!lift_ || e.slot < 0 || static_cast<size_t>(e.slot) >= lift_->use.size() || lift_->use[e.slot] == LiteralUse::Baked) return false;
        if (e.kind == Expr::String) return true;
        if (e.kind != Expr::Number) return false;
        size_t digits = e.text.size() - (e.text[0] == '-' ? 1 : 0);
        // A decimal or exponent number can always be bound. An integer is bound only up to 18
        // digits, so 1234567890123456789 stays in the text.
        return e.text.find_first_of(".eE") != std::string::npos || digits <= 18;
    }
    // The translation depends on the literal's value: texts of the same shape share it only with that value.
    void bake(const Expr& e) {
        if (lift_ && e.slot >= 0 && static_cast<size_t>(e.slot) < lift_->use.size()) lift_->use[e.slot] = LiteralUse::Baked;
    }
    // Requires liftable(e) to have been checked. It records the slot as bound and whether the
    // literal is a negative number, then numbers the parameter. Ordinary uses get slot+1, and
    // exact uses are offset by use.size(): with 3 slots, slot 1 gives @2 or @5.
    std::string placeholder(const Expr& e, bool exact) {
        lift_->use[e.slot] = LiteralUse::Bound;
        lift_->negated[e.slot] = e.kind == Expr::Number && e.text[0] == '-';
        return "@" + std::to_string(e.slot + 1 + (exact ? lift_->use.size() : 0));
    }
    // Set by core around its WHERE clause and restored afterwards; only the In case reads it.
    bool probeAllowed_ = false;   // the WHERE being written also selects by an equality
    // PostgreSQL: the select written next is the statement's outermost, or the rows of SELECT INTO or of
    // INSERT … SELECT (whose order gives the identities): the order of its rows is seen
    bool observedOrder_ = false;
    // Joins the parts with ", "; an empty list gives an empty text.
    static std::string joined(const std::vector<std::string>& parts) {
        std::string s;
        for (size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + parts[i];
        return s;
    }

    // true when the AND chain holds "column = constant" (the query then reads few rows)
    static bool hasEquality(const Expr* e) {
        if (!e) return false;
        if (e->kind == Expr::Func && e->text.empty() && e->args.size() == 1) return hasEquality(e->args[0].get());
        if (e->kind != Expr::Binary) return false;
        if (e->text == "AND") {
            for (const auto& a : e->args) if (hasEquality(a.get())) return true;
            return false;
        }
        if (e->text != "=") return false;
        // A literal or a named parameter counts as a constant; an expression of columns does not.
        auto isConst = [](const Expr* x) { return x->kind == Expr::Number || x->kind == Expr::String || x->kind == Expr::Param; };
        const Expr* l = e->args[0].get();
        const Expr* r = e->args[1].get();
        return (l->kind == Expr::Column && isConst(r)) || (r->kind == Expr::Column && isConst(l));
    }

    // The server's temporary tables start with '#'.
    static bool isTemp(const std::string& n) { return !n.empty() && n[0] == '#'; }

    std::string tableRef(const TableSource& ts) {
        // The database name is compared case-insensitively. A master table is counted and named
        // plainly, with no temp-schema handling.
        if (equalsNoCase(ts.database, "master")) {
            ++masterRefs_;
            return id_(ts.name);
        }
        ++localRefs_;
        // Every reference outside master counts as local, temporary or not.
        if (isTemp(ts.name)) return tempRef(ts.name);
        return id_(ts.name);
    }

    const TableInfo* lookup(const TableSource& ts) {
        // SchemaLookup is asked with database "master" or with an empty name for the current
        // database.
        return schema_.table(equalsNoCase(ts.database, "master") ? "master" : "", ts.name);
    }

    // A column of the statement's only table declared NOT NULL (or part of its key), not hidden by
    // an alias of the select list: ordering by it never meets a null.
    bool holdsNoNulls(const Expr& x, const std::vector<SelectItem>& items, const Scope* sc) const {
        // Only applies to a bare or correctly qualified column when exactly one catalog table is
        // in scope. A derived or unknown table gives false.
        if (x.kind != Expr::Column || !sc || sc->sources.size() != 1 || !sc->sources[0].info) return false;
        if (!x.qualifier.empty() && !equalsNoCase(x.qualifier, sc->sources[0].alias)) return false;
        for (const auto& it : items)
            if (it.hasAlias && equalsNoCase(it.alias, x.text)) return false;
        const ColumnInfo* c = sc->sources[0].info->find(x.text);
        // A column counts when it is declared NOT NULL or is part of the primary key (pk above 0).
        return c && (c->notNull || c->pk > 0);
    }

    // ---------- column resolution ----------
    // The source of a column, searching the scope and then its outer scopes (level 0: the scope itself).
    // A qualifier names a source by its exposed name: an aliased table answers to its alias only.
    // Unless quiet, a qualifier that names no source fails as the server fails.
    const Source* resolve(const Scope* sc, const std::string& qual, const std::string& col, SqlType& t, int* level = nullptr,
                          bool quiet = false) {
        // named records whether any source answered to the qualifier. Without one, an unresolved
        // qualified column is a binding error rather than an unknown column.
        bool named = false;
        for (int lv = 0; sc; sc = sc->parent, ++lv) {
            for (const auto& s : sc->sources) {
                // A qualifier is matched against the exposed name only. With "Orders AS o", the
                // qualifier Orders matches nothing and, unless quiet, throws.
                if (!qual.empty() && !equalsNoCase(s.alias, qual)) continue;
                named = true;
                bool found = false;
                if (s.info) {
                    if (auto* c = s.info->find(col)) { t = c->type; found = true; }
                } else {
                    for (const auto& c : s.cols)
                        if (equalsNoCase(c.name, col)) { t = c.type; found = true; break; }
                }
                // Scopes are walked innermost first and sources in FROM order. The first source
                // that has the column wins, with no ambiguity check, and t is written only on
                // success.
                if (found) {
                    if (level) *level = lv;
                    return &s;
                }
                // A qualified name whose source lacks the column stops the search here; outer
                // scopes are not tried.
                if (!qual.empty()) return nullptr;
            }
        }
        if (!named && !qual.empty() && !quiet)
            throw SqlError("The multi-part identifier \"" + qual + "." + col + "\" could not be bound.", 4104);
        return nullptr;
    }

    // How the server names a column in its messages: the table (or derived table) and the column.
    std::string columnLabel(const Expr& col, const Scope& sc) {
        // Resolved quietly, so an unbound name simply comes back bare.
        SqlType d;
        const Source* s = resolve(&sc, col.qualifier, col.text, d, nullptr, true);
        if (!s) return col.text;
        std::string name = col.text;
        // Uses the catalog's spelling of the column and the table name rather than the alias. For
        // example, o.custid with o aliasing Orders and a catalog column CustId gives
        // "Orders.CustId"; a derived table gives its alias.
        if (s->info) if (auto* c = s->info->find(col.text)) name = c->name;
        return (s->table.empty() ? s->alias : s->table) + "." + name;
    }

    // ---------- grouped queries ----------
    bool sameExpr(const Expr* a, const Expr* b, const Scope& sc) {
        // Decides whether an expression matches a GROUP BY key, ignoring parentheses on both
        // sides.
        a = unparenthesised(a);
        b = unparenthesised(b);
        if (a->kind != b->kind) return false;
        switch (a->kind) {
        case Expr::Column: {
            SqlType d;
            const Source* sa = resolve(&sc, a->qualifier, a->text, d, nullptr, true);
            const Source* sb = resolve(&sc, b->qualifier, b->text, d, nullptr, true);
            // Two columns match when they resolve to the same source and name, so o.a matches a
            // alone when a belongs to o. If only one side resolves, they differ.
            if (sa || sb) return sa == sb && equalsNoCase(a->text, b->text);
            return equalsNoCase(a->text, b->text) && equalsNoCase(a->qualifier, b->qualifier);
        }
        case Expr::Number: case Expr::String:
            // Whether two literals match depends on their values, so both must keep their text
            // rather than become parameters.
            bake(*a);
            bake(*b);
            return a->text == b->text;
        case Expr::Param: return a->text == b->text;
        case Expr::Null: return true;
        // Subqueries never match, so a grouped subquery expression is always checked inside.
        case Expr::Subquery: case Expr::Exists: return false;
        default:
            // For operators, functions, CASE and the rest, the text, the flags and the argument
            // count must agree before the arguments are compared pairwise.
            if (a->select || b->select || !equalsNoCase(a->text, b->text) || a->negated != b->negated ||
                a->distinct != b->distinct || a->args.size() != b->args.size() || a->caseHasOperand != b->caseHasOperand ||
                a->caseHasElse != b->caseHasElse)
                return false;
            for (size_t i = 0; i < a->args.size(); ++i)
                if (!sameExpr(a->args[i].get(), b->args[i].get(), sc)) return false;
            return true;
        }
    }

    // A column of this query that a grouped query shows outside its groups and aggregates, or null.
    const Expr* ungrouped(const Expr& e, const SelectCore& c, const Scope& sc) {
        // A whole expression equal to a GROUP BY key is allowed, and so is an aggregate, whose
        // arguments are not inspected.
        for (const auto& g : c.groupBy)
            if (sameExpr(&e, g.get(), sc)) return nullptr;
        if (isAggregate(e)) return nullptr;
        if (e.kind == Expr::Column) {
            SqlType d;
            int level = -1;
            const Source* s = resolve(&sc, e.qualifier, e.text, d, &level, true);
            // Only a column of this query level is an offender. An unresolved column gives null
            // here and is not reported as ungrouped.
            return s && level == 0 ? &e : nullptr;   // outer columns are constants for this query
        }
        // Otherwise the first offending column among the arguments is returned. With GROUP BY a,
        // the item a+b is not a key, a matches, and b comes back.
        for (const auto& a : e.args)
            if (const Expr* x = ungrouped(*a, c, sc)) return x;
        return nullptr;
    }

    // The server's error, with a code that depends on whether the select list or the HAVING clause
    // is at fault.
    [[noreturn]] void notGrouped(const std::string& label, const char* clause) {
        throw SqlError("Column '" + label + "' is invalid in the " + clause +
                       " because it is not contained in either an aggregate function or the GROUP BY clause.",
                       std::string(clause) == "HAVING clause" ? 8121 : 8120);
    }

    // Star items are expanded per matching source. Each column is then checked as if written
    // qualified, so SELECT * with GROUP BY a fails on the first other column.
    void checkGrouped(const SelectCore& c, const Scope& sc) {
        for (const auto& it : c.items) {
            if (it.expr->kind == Expr::Star) {
                for (const auto& s : sc.sources) {
                    if (!it.expr->qualifier.empty() && !equalsNoCase(s.alias, it.expr->qualifier)) continue;
                    std::vector<OutCol> cols;
                    Scope one;
                    one.sources.push_back(s);
                    expandStar(one, "", cols);
                    for (const auto& col : cols) {
                        Expr x(Expr::Column);
                        x.qualifier = s.alias;
                        x.text = col.name;
                        if (ungrouped(x, c, sc)) notGrouped(columnLabel(x, sc), "select list");
                    }
                }
                continue;
            }
            if (const Expr* x = ungrouped(*it.expr, c, sc)) notGrouped(columnLabel(*x, sc), "select list");
        }
        // HAVING is checked after the select list; ORDER BY is checked later, in select().
        if (c.having)
            if (const Expr* x = ungrouped(*c.having, c, sc)) notGrouped(columnLabel(*x, sc), "HAVING clause");
    }

    // ---------- expressions ----------
    static bool isArith(const Expr& e) {
        // These operators pass inArith to their operands, so inner decimal results are not rounded
        // before the outermost one.
        return e.kind == Expr::Binary && (e.text == "+" || e.text == "-" || e.text == "*" || e.text == "/" || e.text == "%");
    }

    // The target kinds for which a text literal is converted as the server converts it.
    static bool converts(const SqlType& target) {
        return target.kind == SqlType::Date || target.kind == SqlType::Int || target.kind == SqlType::Bit ||
               target.kind == SqlType::Decimal || target.kind == SqlType::Float;
    }

    // A text literal meeting a date or a number converts as the server converts it.
    std::string literalFor(const Expr& e, const SqlType& target) {
        // Returns empty when the value is not a string literal, the target does not convert, or
        // the text has no written conversion; the caller then translates the literal normally. The
        // literal is baked first in every case that gets this far.
        if (e.kind != Expr::String || !converts(target)) return {};
        bake(e);
        auto c = comparedLiteral(e.text, target.kind);
        if (!c) return {};
        // Dates are quoted, and numbers are written bare: ' 7 ' compared with an int column
        // becomes 7.
        return target.kind == SqlType::Date ? engineString(*c) : *c;
    }

    // The same conversion where the literal is compared: a bound literal converts when the statement runs.
    std::string comparedFor(const Expr& e, const SqlType& target) {
        // PostgreSQL: the converted literal stays in the text (the server's comparison then uses the column's index)
        if (pg_ || e.kind != Expr::String || !converts(target) || !liftable(e)) return literalFor(e, target);
        return "t_compared(" + placeholder(e, false) + ", " + conversionKind(target) + ")";
    }

    // The engine expression that stores e into a column of type col, converting as the server converts.
    // Literals are converted here; a literal that cannot be stored fails when the statement runs.
    std::string stored(const Expr& e, const Scope* sc, const SqlType& col) {
        // For int, bit and float columns a convertible literal is written already converted.
        // Otherwise the expression is translated, and a string literal is wrapped in convert.
        // Because literalFor has baked it, 'abc' into an int column becomes t_convert('abc',
        // 'int').
        if (col.kind == SqlType::Int || col.kind == SqlType::Bit || col.kind == SqlType::Float) {
            std::string lit = literalFor(e, col);
            if (!lit.empty()) return lit;
            SqlType d;
            std::string text = expr(e, sc, d);
            if (e.kind == Expr::String) return convert(text, col);
            return text;
        }
        // Kinds other than decimal, text and date (blob, unknown and such) are stored as the
        // expression gives them.
        if (col.kind != SqlType::Decimal && col.kind != SqlType::Text && col.kind != SqlType::Date) {
            SqlType d;
            return expr(e, sc, d);
        }
        if (e.kind == Expr::Null) return "NULL";
        // a bound literal converts into the column when the statement runs, as a parameter does
        // (a date's text is converted here: an empty one is a date when written, no date when run)
        if (liftable(e) && ((e.kind == Expr::String && col.kind == SqlType::Text) || col.kind == SqlType::Decimal)) {
            // the embedded engine converts the value once, when it binds it; a literal that cannot be
            // stored sends its text to the translation with the literals written in, whose statement
            // fails where a row takes the value, as a statement of the server does
            if (!pg_) {
                // The slot is marked bound in the exact range, but the text names a third range,
                // slot+1+2*size, and the slot records the target column type. With 4 slots, slot 0
                // becomes @9.
                placeholder(e, true);
                lift_->column[e.slot] = col;
                return "@" + std::to_string(e.slot + 1 + 2 * lift_->use.size());
            }
            // PostgreSQL binds the exact parameter and wraps it in the column's conversion;
            // because the type passed is Unknown, only an unlimited varying text column goes
            // without a wrapper.
            return storedText(placeholder(e, true), SqlType::of(SqlType::Unknown), col, false);
        }
        if (e.kind == Expr::Number || e.kind == Expr::String) {
            try {
                // A literal is converted now and written as a literal of the column's type. If the
                // conversion fails, the literal is baked and the statement converts it at run
                // time, failing there as the server does.
                return literalText(storedValue(literalValue(e), col));
            } catch (const SqlError&) {
                // converted when it runs, where it fails as the server's statement fails
                bake(e);
            }
        }
        SqlType t;
        std::string text = expr(e, sc, t);
        // a value sent with the statement is a text to the server's conversion functions
        if (pg_ && unparenthesised(&e)->kind == Expr::Param) text = "CAST(" + text + " AS text)";
        // Only a plain column reference, after stripping parentheses, may skip the conversion when
        // its type fits.
        return storedText(text, t, col, unparenthesised(&e)->kind == Expr::Column);
    }

    // The conversion of an engine expression of type t into a column of type col. Decimals and texts
    // of another column are taken as they are when that column's type fits; computed ones are checked.
    static std::string storedText(const std::string& text, const SqlType& t, const SqlType& col, bool column) {
        // A date column passes only a date-typed value unchanged. Other columns pass a plain
        // column whose type fits (see fitsColumn); computed values are always checked.
        if (col.kind == SqlType::Date ? t.kind == SqlType::Date : column && fitsColumn(t, col)) return text;
        // A varying text column of no declared length takes anything as it is.
        if (col.kind == SqlType::Text && col.size == 0 && !col.fixed) return text;
        switch (col.kind) {
        case SqlType::Decimal:
            // For a decimal(10,2) column, a*b becomes t_decimal(a*b, 10, 2).
            return "t_decimal(" + text + ", " + std::to_string(col.precision) + ", " + std::to_string(col.scale) + ")";
        case SqlType::Text:
            return "t_text(" + text + ", " + std::to_string(col.size) + ", " + (col.fixed ? "1" : "0") + ")";
        case SqlType::Date: return "canonicaldate(" + text + ")";
        default: return text;
        }
    }

    // Returns the SQL text and always sets t to the inferred type. inArith tells arithmetic
    // results below not to round, because an enclosing arithmetic expression rounds once.
    std::string expr(const Expr& e, const Scope* sc, SqlType& t, bool inArith = false) {
        switch (e.kind) {
        // The type comes from the literal's text even when the literal is bound as @n.
        case Expr::Number: t = typeOfNumber(e.text); return liftable(e) ? placeholder(e, false) : e.text;
        case Expr::String: t = SqlType::of(SqlType::Text); return liftable(e) ? placeholder(e, false) : engineString(e.text);
        case Expr::Null: t = SqlType::of(SqlType::Null); return "NULL";
        case Expr::Param:
            t = SqlType::of(SqlType::Unknown);
            // A parameter whose name is empty, starts with '-' or starts with a digit is written
            // as NULL. Any other becomes a named :name parameter.
            if (e.text.empty() || e.text[0] == '-' || std::isdigit(static_cast<unsigned char>(e.text[0]))) return "NULL";
            return ":" + e.text;
        case Expr::Star: t = SqlType::of(SqlType::Unknown); return e.qualifier.empty() ? "*" : id_(e.qualifier) + ".*";
        case Expr::Column: {
            t = SqlType::of(SqlType::Unknown);
            // Without a scope, or without a match, the type stays Unknown. With a scope, an
            // unbound qualifier throws from resolve.
            if (sc) resolve(sc, e.qualifier, e.text, t);
            if (e.qualifier.empty()) return id_(e.text);
            std::string q = e.qualifier;
            // A column qualified by a temporary table's name is qualified with the temp-schema
            // reference, matching how that table was named in FROM.
            if (isTemp(q)) return tempRef(q) + "." + id_(e.text);
            return id_(q) + "." + id_(e.text);
        }
        case Expr::Unary: {
            // Only a sign keeps the arithmetic context; NOT starts a new boolean context.
            std::string a = expr(*e.args[0], sc, t, e.text != "NOT" && inArith);
            if (e.text == "NOT") { t = SqlType::of(SqlType::Int); return "NOT (" + a + ")"; }
            return e.text + "(" + a + ")";
        }
        case Expr::Binary: return binary(e, sc, t, inArith);
        case Expr::Func: return func(e, sc, t, inArith);
        case Expr::Case: {
            std::string s = "CASE";
            size_t i = 0;
            SqlType dummy, result = SqlType::of(SqlType::Unknown);
            // WHEN and operand types are discarded. Only THEN and ELSE types form the result.
            if (e.caseHasOperand) s += " " + expr(*e.args[i++], sc, dummy);
            size_t whenEnd = e.args.size() - (e.caseHasElse ? 1 : 0);
            // The condition reduces to i < whenEnd: each WHEN is followed by its THEN, so i steps
            // by two.
            for (; i + 1 < whenEnd + 1 && i < whenEnd; i += 2) {
                s += " WHEN " + expr(*e.args[i], sc, dummy);
                SqlType rt;
                s += " THEN " + expr(*e.args[i + 1], sc, rt);
                // For example, THEN 1 ELSE 2.5 gives Int then Decimal scale 1, and promoteResult
                // yields Decimal scale 1.
                result = promoteResult(result, rt);
            }
            if (e.caseHasElse) {
                SqlType rt;
                s += " ELSE " + expr(*e.args.back(), sc, rt);
                result = promoteResult(result, rt);
            }
            t = result;
            return s + " END";
        }
        case Expr::Subquery: {
            std::vector<OutCol> cols;
            std::string s = "(" + select(*e.select, sc, &cols, nullptr) + ")";
            // A scalar subquery takes its first column's type, or Unknown when no columns were
            // recorded.
            t = cols.empty() ? SqlType::of(SqlType::Unknown) : cols[0].type;
            return s;
        }
        case Expr::Exists:
            t = SqlType::of(SqlType::Int);
            return "EXISTS (" + select(*e.select, sc, nullptr, nullptr) + ")";
        case Expr::In: {
            SqlType at;
            std::string a = expr(*e.args[0], sc, at);
            // The probe is only tried for a non-negated IN over a subquery, inside a WHERE that
            // also has an equality (probeAllowed_). An empty result from keyProbe falls back to a
            // plain IN.
            if (e.select && !e.negated && probeAllowed_) {
                std::string probe = keyProbe(e, sc, a);
                if (!probe.empty()) { t = SqlType::of(SqlType::Int); return probe; }
            }
            std::string s = a + (e.negated ? " NOT IN (" : " IN (");
            if (e.select) s += select(*e.select, sc, nullptr, nullptr);
            else {
                for (size_t i = 1; i < e.args.size(); ++i) {
                    if (i > 1) s += ", ";
                    std::string lit;
                    // Against a char(n) column, list strings are padded to its length. Other
                    // literals use comparedFor, and anything else is translated as an expression.
                    if (isFixedText(at) && e.args[i]->kind == Expr::String) { bake(*e.args[i]); lit = paddedLiteral(e.args[i]->text, at.size); }
                    else lit = comparedFor(*e.args[i], at);
                    SqlType d;
                    s += lit.empty() ? expr(*e.args[i], sc, d) : lit;
                }
            }
            t = SqlType::of(SqlType::Int);
            return s + ")";
        }
        case Expr::Between: {
            SqlType at, d;
            std::string a = expr(*e.args[0], sc, at);
            std::string lo = comparedFor(*e.args[1], at), hi = comparedFor(*e.args[2], at);
            // Padding for a char(n) operand overrides comparedFor's result for either bound.
            if (isFixedText(at)) {
                if (e.args[1]->kind == Expr::String) { bake(*e.args[1]); lo = paddedLiteral(e.args[1]->text, at.size); }
                if (e.args[2]->kind == Expr::String) { bake(*e.args[2]); hi = paddedLiteral(e.args[2]->text, at.size); }
            }
            if (lo.empty()) lo = expr(*e.args[1], sc, d);
            if (hi.empty()) hi = expr(*e.args[2], sc, d);
            t = SqlType::of(SqlType::Int);
            return "(" + a + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + lo + " AND " + hi + ")";
        }
        case Expr::Like: {
            SqlType d;
            t = SqlType::of(SqlType::Int);
            const Expr& pattern = *e.args[1];
            // Every string pattern is baked, because the choice between LIKE and t_like depends on
            // whether it holds '['.
            if (pattern.kind == Expr::String) bake(pattern);   // a pattern with a class is matched otherwise
            if (pattern.kind == Expr::String && pattern.text.find('[') == std::string::npos) {
                // '%' and '_' only: the engine's own LIKE matches as the server does
                SqlType at;
                std::string a = expr(*e.args[0], sc, at);
                // PostgreSQL: a text column compares without regard to case by its type; anything else is made such a text
                if (pg_ && !(at.kind == SqlType::Text && unparenthesised(e.args[0].get())->kind == Expr::Column)) a = "CAST(" + a + " AS citext)";
                std::string s = "(" + a + (e.negated ? " NOT LIKE " : " LIKE ") + expr(pattern, sc, d);
                if (e.args.size() > 2) s += " ESCAPE " + expr(*e.args[2], sc, d);
                return s + ")";
            }
            // character classes ([abc], [a-c], [^a]) need the server's matching
            std::string s = std::string("(") + (e.negated ? "NOT " : "") + "t_like(" + expr(pattern, sc, d) + ", " + expr(*e.args[0], sc, d);
            if (e.args.size() > 2) s += ", " + expr(*e.args[2], sc, d);
            return s + "))";
        }
        case Expr::IsNull: {
            SqlType d;
            t = SqlType::of(SqlType::Int);
            // The tested expression's type is irrelevant; the result is a truth value.
            return "(" + expr(*e.args[0], sc, d) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
        }
        // The target type comes from the declared type text; a cast's result type is always the
        // target.
        case Expr::Cast: {
            SqlType d;
            std::string a = expr(*e.args[0], sc, d);
            SqlType target = SqlType::fromDeclared(e.text);
            t = target;
            switch (target.kind) {
            case SqlType::Text: {
                // a date as its text on the embedded server; a text or date longer than the type is cut
                if (pg_ && d.kind == SqlType::Date) a = "t_datetext(" + a + ")";
                std::string text = "CAST(" + a + " AS TEXT)";
                // Only a text or date source is cut to the target length, so CAST('abcdef' AS
                // varchar(3)) becomes substr(..., 1, 3); a number is not cut.
                if (target.size > 0 && (d.kind == SqlType::Text || d.kind == SqlType::Date))
                    return "substr(" + text + ", 1, " + std::to_string(target.size) + ")";
                return text;
            }
            case SqlType::Int: case SqlType::Bit: return "CAST(" + a + " AS INTEGER)";
            case SqlType::Float: return "CAST(" + a + " AS " + real() + ")";
            case SqlType::Decimal:
                // A decimal target is rounded to its scale. On the engine it goes through a REAL,
                // a binary floating value, and on PostgreSQL through numeric.
                if (pg_) return "round(CAST(" + a + " AS numeric), " + std::to_string(target.scale) + ")";
                return "round(CAST(" + a + " AS REAL), " + std::to_string(target.scale) + ")";
            case SqlType::Date: {
                // PostgreSQL: a literal converts here as the embedded server converts it (a time of day alone
                // is on 1900-01-01, milliseconds at the server's 1/300 s)
                std::string lit = pg_ ? literalFor(*unparenthesised(e.args[0].get()), target) : std::string();
                if (!lit.empty()) return "CAST(" + lit + " AS timestamp(3))";
                return "canonicaldate(" + a + ")";
            }
            default: return a;
            }
        }
        }
        // Any kind not handled above gives an empty text of Unknown type.
        t = SqlType::of(SqlType::Unknown);
        return {};
    }

    // "x IN (SELECT key FROM t WHERE …)" over a table's integer key: a keyed probe per row
    // (EXISTS … WHERE t.key = x) instead of building the whole key list first. Same rows, and
    // fast when x comes from few rows, as in every stock query.
    std::string keyProbe(const Expr& e, const Scope* sc, const std::string& outer) {
        const Select& s = *e.select;
        // Only a single plain select qualifies: no set operations, no ORDER BY, DISTINCT, TOP,
        // grouping or INTO, and exactly one item.
        if (s.cores.size() != 1 || !s.orderBy.empty()) return {};
        const SelectCore& c = s.cores[0];
        if (c.distinct || c.top || !c.groupBy.empty() || c.having || !c.into.empty() || c.items.size() != 1 || c.from.size() != 1) return {};
        const TableSource& ts = *c.from[0];
        if (ts.derived || !ts.joins.empty() || ts.name.empty()) return {};
        const Expr& item = *c.items[0].expr;
        const Expr& x = *e.args[0];
        // Both the selected item and the outer operand must be bare columns.
        if (item.kind != Expr::Column || x.kind != Expr::Column) return {};
        const TableInfo* info = lookup(ts);
        if (!info) return {};
        auto pk = info->primaryKey();
        const ColumnInfo* key = info->find(item.text);
        // The table's primary key must be exactly the selected column, and that column must be an
        // integer, so the probe is a single keyed lookup.
        if (pk.size() != 1 || !key || !equalsNoCase(pk[0], item.text) || key->type.kind != SqlType::Int) return {};
        std::string innerName = ts.alias.empty() ? ts.name : ts.alias;
        if (!item.qualifier.empty() && !equalsNoCase(item.qualifier, innerName)) return {};
        // the outer value must not be captured by a column of the inner table
        if (x.qualifier.empty() ? info->find(x.text) != nullptr : (equalsNoCase(x.qualifier, innerName) || equalsNoCase(x.qualifier, ts.name))) return {};
        Scope inner;
        // The inner scope's parent is the outer scope, so the inner WHERE still sees correlated
        // outer columns.
        inner.parent = sc;
        std::string from;
        addSources(ts, inner, sc, from);
        // For example, x IN (SELECT id FROM t WHERE f = 1) becomes EXISTS (SELECT 1 FROM t WHERE
        // t.id = x AND (f = 1)).
        std::string sql = "EXISTS (SELECT 1 FROM " + from + " WHERE " + id_(innerName) + "." + id_(key->name) + " = " + outer;
        if (c.where) {
            SqlType d;
            sql += " AND (" + expr(*c.where, &inner, d) + ")";
        }
        return sql + ")";
    }

    // Numerics promote as in promote. Otherwise the first known type wins, so Text then Int gives
    // Text.
    static SqlType promoteResult(SqlType a, SqlType b) {
        if (a.kind == SqlType::Unknown || a.kind == SqlType::Null) return b;
        if (b.kind == SqlType::Unknown || b.kind == SqlType::Null) return a;
        if (a.isNumeric() && b.isNumeric()) return promote(a, b);
        return a;
    }

    std::string roundIfDecimal(std::string s, const SqlType& t, bool inArith) {
        // Only the outermost decimal result is rounded, with its scale capped at kMaxScale: a
        // scale of 10 becomes round(x, 8).
        if (!inArith && t.kind == SqlType::Decimal) return "round(" + s + ", " + std::to_string(std::min(t.scale, kMaxScale)) + ")";
        return s;
    }

    std::string binary(const Expr& e, const Scope* sc, SqlType& t, bool inArith) {
        const std::string& op = e.text;
        // AND and OR arrive as one node with any number of arguments and are written as one flat
        // chain.
        if (op == "AND" || op == "OR") {
            // one flat chain: the engine evaluates it without nesting
            std::string s = "(";
            for (size_t i = 0; i < e.args.size(); ++i) {
                if (i) s += " " + op + " ";
                SqlType d;
                s += expr(*e.args[i], sc, d);
            }
            t = SqlType::of(SqlType::Int);
            return s + ")";
        }
        bool arith = isArith(e);
        SqlType ta, tb;
        std::string a = expr(*e.args[0], sc, ta, arith);
        std::string b = expr(*e.args[1], sc, tb, arith);
        if (!arith && op != "&" && op != "|" && op != "^" && op != "||") {
            // comparison: a date compared with a text literal compares as a date
            std::string la = comparedFor(*e.args[0], tb), lb = comparedFor(*e.args[1], ta);
            if (!la.empty()) a = la;
            if (!lb.empty()) b = lb;
            // Only when neither side was converted is the mixed text/number case handled by
            // casting the number to text.
            if (pg_ && la.empty() && lb.empty()) {
                // a text against a number compares as texts, as on the embedded server (the server has no
                // operator between its texts and numbers)
                auto number = [](const SqlType& x) { return x.kind == SqlType::Int || x.kind == SqlType::Decimal || x.kind == SqlType::Float; };
                if (ta.kind == SqlType::Text && number(tb)) b = "CAST(" + b + " AS text)";
                else if (tb.kind == SqlType::Text && number(ta)) a = "CAST(" + a + " AS text)";
            }
            t = SqlType::of(SqlType::Int);
            // With a char(n) side, a string literal on the other side is padded. Otherwise both
            // sides are right-trimmed and compared without case, for example (rtrim(a) = rtrim(b)
            // COLLATE NOCASE) on the engine.
            if (isFixedText(ta) || isFixedText(tb)) {
                // char(n) is blank-padded: the server compares as if the shorter side were padded too
                if (isFixedText(ta) && e.args[1]->kind == Expr::String) { bake(*e.args[1]); b = paddedLiteral(e.args[1]->text, ta.size); }
                else if (isFixedText(tb) && e.args[0]->kind == Expr::String) { bake(*e.args[0]); a = paddedLiteral(e.args[0]->text, tb.size); }
                else return "(rtrim(" + a + ") " + op + " " + nocase("rtrim(" + b + ")") + ")";
            }
            return "(" + a + " " + op + " " + b + ")";
        }
        if (op == "||") { t = SqlType::of(SqlType::Text); return "(" + a + " || " + b + ")"; }
        if (op == "&" || op == "|" || op == "^") {
            t = SqlType::of(SqlType::Int);
            // XOR is written as (a|b)-(a&b): 6^3 gives 7-2 = 5.
            if (op == "^") return "((" + a + " | " + b + ") - (" + a + " & " + b + "))";
            return "(" + a + " " + op + " " + b + ")";
        }
        if (op == "+") {
            bool ta_text = ta.kind == SqlType::Text, tb_text = tb.kind == SqlType::Text;
            // + joins texts when both sides are text, or when one is text and the other a null
            // literal; otherwise it adds.
            if ((ta_text && tb_text) || (ta_text && tb.kind == SqlType::Null) || (tb_text && ta.kind == SqlType::Null)) {
                t = SqlType::of(SqlType::Text);
                return "(" + a + " || " + b + ")";
            }
        }
        a = numeric(a, ta);
        b = numeric(b, tb);
        bool decimalish = ta.kind == SqlType::Decimal || tb.kind == SqlType::Decimal ||
                          ta.kind == SqlType::Float || tb.kind == SqlType::Float;
        // The divisor literal is baked, because the zero check below reads its value.
        if ((op == "/" || op == "%") && e.args[1]->kind == Expr::Number) bake(*e.args[1]);
        // On the engine, any divisor that is not a non-zero literal goes through t_divisor. So x/2
        // stays plain while x/0 and x/y are wrapped.
        if (!pg_ && (op == "/" || op == "%") && !(e.args[1]->kind == Expr::Number && std::strtod(e.args[1]->text.c_str(), nullptr) != 0))
            b = "t_divisor(" + b + ")";   // a zero divisor fails as on the server
        if (op == "/") {
            // A decimal or float operand forces real division by casting the dividend. The result
            // is Float when either side is float, and otherwise Decimal scale 6, rounded at the
            // outermost level.
            if (decimalish) {
                t = (ta.kind == SqlType::Float || tb.kind == SqlType::Float) ? SqlType::of(SqlType::Float)
                                                                            : SqlType::of(SqlType::Decimal, 6);
                if (pg_) return roundIfDecimal("(CAST(" + a + " AS " + (t.kind == SqlType::Float ? "float8" : "numeric") + ") / " + b + ")", t, inArith);
                return roundIfDecimal("(CAST(" + a + " AS REAL) / " + b + ")", t, inArith);
            }
            // Integer operands keep the engine's integer division, so 7/2 gives 3.
            t = promote(ta, tb);
            return "(" + a + " / " + b + ")";
        }
        if (op == "*") {
            t = promote(ta, tb);
            if (t.kind == SqlType::Decimal)
                t.scale = std::min(kMaxScale, (ta.kind == SqlType::Decimal ? ta.scale : 0) + (tb.kind == SqlType::Decimal ? tb.scale : 0));
            return roundIfDecimal("(" + a + " * " + b + ")", t, inArith);
        }
        t = promote(ta, tb);
        // For +, - and %, a result promoted to Text has no known type.
        if (t.kind == SqlType::Text) t = SqlType::of(SqlType::Unknown);
        return roundIfDecimal("(" + a + " " + op + " " + b + ")", t, inArith);
    }

    // Translates function calls. Names are lowered, and argument counts are checked against
    // kBuiltins before any argument is translated.
    std::string func(const Expr& e, const Scope* sc, SqlType& t, bool inArith) {
        std::string name = lowerName(e.text);
        auto arg = [&](size_t i, SqlType& at, bool ar = false) { return expr(*e.args.at(i), sc, at, ar); };
        SqlType a0, a1, a2;
        size_t n = e.args.size();
        // The parenthesis pseudo-function passes the inner type and arithmetic context straight
        // through.
        if (name.empty()) {   // parentheses
            std::string s = arg(0, a0, inArith);
            t = a0;
            return "(" + s + ")";
        }
        checkArguments(e, name);
        // PostgreSQL: the connection's level of nested transactions is sent with the statement (the server
        // knows only the outermost one)
        if (name == "@@trancount") { t = SqlType::of(SqlType::Int); return pg_ ? ":" + std::string(kTrancountParameter) : "t_trancount()"; }
        // On PostgreSQL, lastval() gives the last value any sequence produced in the session.
        if (name == "@@identity") { t = SqlType::of(SqlType::Int); return pg_ ? "lastval()" : "last_insert_rowid()"; }
        if (name == "isnull") {
            std::string a = arg(0, a0), b = arg(1, a1);
            // When the first argument's type is unknown, the result takes the second argument's
            // type.
            if (a0.kind == SqlType::Unknown || a0.kind == SqlType::Null) {
                t = a1;
                return ifnull() + a + ", " + b + ")";
            }
            // the result has the first argument's type: the second converts to it
            t = a0;
            // For a numeric or date first argument, the second converts to that type: a literal at
            // translation time when possible, otherwise a text at run time through convert.
            if (a0.isNumeric() || a0.kind == SqlType::Date) {
                if (e.args[1]->kind == Expr::String) {
                    std::string lit = literalFor(*e.args[1], a0);
                    b = lit.empty() ? convert(b, a0) : lit;
                } else if (a1.kind == SqlType::Text) {
                    b = convert(b, a0);
                }
                return ifnull() + a + ", " + b + ")";
            }
            if (a0.kind == SqlType::Text && pg_) {
                // ISNULL over char(n) gives a varying text, so the result is not padded in later
                // comparisons.
                t.fixed = false;
                if (a1.kind == SqlType::Text) return "CAST(coalesce(" + a + ", " + b + ") AS citext)";
                return "CAST(coalesce(CAST(" + a + " AS text), CAST(" + b + " AS text)) AS citext)";
            }
            if (a0.kind == SqlType::Text) {
                // a text compares as the column's text does: with its affinity and collation
                t.fixed = false;
                // On the engine the result keeps the NOCASE collation. A numeric fallback is cast
                // to TEXT so that the whole result compares as text.
                if (a1.isNumeric()) return "(CAST(ifnull(" + a + ", " + b + ") AS TEXT) COLLATE NOCASE)";
                return "(ifnull(" + a + ", " + b + ") COLLATE NOCASE)";
            }
            return ifnull() + a + ", " + b + ")";
        }
        // The three current-time names become the same getdate() call with a Date result.
        if (name == "getdate" || name == "current_timestamp" || name == "sysdatetime") { t = SqlType::of(SqlType::Date); return "getdate()"; }
        if (pg_ && (name == "year" || name == "month" || name == "day")) {
            t = SqlType::of(SqlType::Int);
            std::string a = arg(0, a0);
            // A non-date argument is converted to a date first.
            if (a0.kind != SqlType::Date) a = "canonicaldate(" + a + ")";
            // date_part gives a double, which becomes an integer far cheaper than extract's numeric
            return "CAST(date_part('" + name + "', " + a + ") AS integer)";
        }
        if (name == "year" || name == "month" || name == "day") {
            // strftime gives text, so the part is cast to an integer: year(x) becomes
            // CAST(strftime('%Y', x) AS INTEGER).
            const char* f = name == "year" ? "%Y" : name == "month" ? "%m" : "%d";
            t = SqlType::of(SqlType::Int);
            return std::string("CAST(strftime('") + f + "', " + arg(0, a0) + ") AS INTEGER)";
        }
        if (name == "left") {
            t = SqlType::of(SqlType::Text);
            // A length that is not a non-negative literal goes to t_left, which decides at run
            // time.
            if (!isNonNegativeNumber(*e.args[1])) return "t_left(" + arg(0, a0) + ", " + arg(1, a1) + ")";
            return "substr(" + arg(0, a0) + ", 1, " + arg(1, a1) + ")";
        }
        if (name == "right") {
            std::string s = arg(0, a0), k = arg(1, a1);
            t = SqlType::of(SqlType::Text);
            if (!isNonNegativeNumber(*e.args[1])) return "t_right(" + s + ", " + k + ")";
            // The start is max(len - k + 1, 1): right('hello', 2) starts at 4 and gives 'lo',
            // while k = 9 starts at 1 and gives the whole string.
            return "substr(" + s + ", " + (pg_ ? "greatest" : "max") + "(length(" + s + ") - (" + k + ") + 1, 1))";
        }
        if (name == "substring") {
            t = SqlType::of(SqlType::Text);
            // from a start of 1 or more and a length of 0 or more the engine's substr agrees with the server
            bake(*e.args[1]);
            // Only a literal start of at least 1 and a non-negative literal length use the
            // engine's substr; everything else goes to t_substring.
            if (!isPositiveNumber(*e.args[1]) || !isNonNegativeNumber(*e.args[2]))
                return "t_substring(" + arg(0, a0) + ", " + arg(1, a1) + ", " + arg(2, a2) + ")";
            return "substr(" + arg(0, a0) + ", " + arg(1, a1) + ", " + arg(2, a2) + ")";
        }
        // Trailing blanks are not counted: len('ab  ') is 2.
        if (name == "len") { t = SqlType::of(SqlType::Int); return "length(rtrim(" + arg(0, a0) + "))"; }
        if (name == "datalength") { t = SqlType::of(SqlType::Int); return "length(" + arg(0, a0) + ")"; }
        if (name == "charindex") {
            t = SqlType::of(SqlType::Int);
            // The arguments are swapped, because instr and strpos take the searched text first. A
            // search that finds nothing gives 0 in both dialects.
            if (n == 2) return (pg_ ? "strpos(" : "instr(") + arg(1, a1) + ", " + arg(0, a0) + ")";
            std::string what = arg(0, a0), in = arg(1, a1), from = arg(2, a2);
            if (pg_)
                return "(CASE WHEN strpos(substr(" + in + ", " + from + "), " + what + ") > 0 THEN strpos(substr(" + in + ", " + from +
                       "), " + what + ") + (" + from + ") - 1 ELSE 0 END)";
            // With a start position, the search runs in the tail and the offset is added back:
            // charindex('b', 'abcb', 3) searches 'cb', finds 2, and returns 2+3-1 = 4.
            return "(CASE WHEN instr(substr(" + in + ", " + from + "), " + what + ") > 0 THEN instr(substr(" + in + ", " + from +
                   "), " + what + ") + (" + from + ") - 1 ELSE 0 END)";
        }
        if (name == "ltrim" || name == "rtrim" || name == "upper" || name == "lower" || name == "replace" || name == "reverse") {
            std::string s = name + "(";
            for (size_t i = 0; i < n; ++i) { if (i) s += ", "; SqlType d; s += arg(i, d); }
            t = SqlType::of(SqlType::Text);
            return s + ")";
        }
        if (name == "sum" || name == "avg") {
            // The argument is translated as arithmetic, so its inner decimal steps stay unrounded
            // until the aggregate rounds.
            std::string a = arg(0, a0, true);
            std::string d = e.distinct ? "DISTINCT " : "";
            // Bit values are summed and averaged as integers.
            if (a0.kind == SqlType::Bit) a0 = SqlType::of(SqlType::Int);
            if (name == "sum") {
                t = a0.kind == SqlType::Text ? SqlType::of(SqlType::Unknown) : a0;
                // sums are exact at their scale even inside a larger expression
                return roundIfDecimal("sum(" + d + a + ")", t, false);
            }
            // The average of integers is truncated to an integer: avg over 1 and 2 gives 1.
            if (a0.kind == SqlType::Int) { t = a0; return pg_ ? "CAST(trunc(avg(" + d + a + ")) AS integer)" : "CAST(avg(" + d + a + ") AS INTEGER)"; }
            if (a0.kind == SqlType::Decimal) {
                // The average of decimals gets at least scale 6.
                t = SqlType::of(SqlType::Decimal, std::max(a0.scale, 6));
                return roundIfDecimal("avg(" + d + a + ")", t, inArith);
            }
            t = a0;
            return "avg(" + d + a + ")";
        }
        if (name == "count" || name == "count_big") {
            t = SqlType::of(SqlType::Int);
            // count(*) is recognised only as a single star argument.
            if (n == 1 && e.args[0]->kind == Expr::Star) return "count(*)";
            return std::string("count(") + (e.distinct ? "DISTINCT " : "") + arg(0, a0) + ")";
        }
        if (name == "max" || name == "min") {
            std::string a = arg(0, a0);
            t = a0;
            return name + "(" + (e.distinct ? "DISTINCT " : "") + a + ")";
        }
        if (name == "abs") { std::string a = arg(0, a0, inArith); t = a0; return "abs(" + a + ")"; }
        if (name == "round") {
            // A literal precision is baked, because it sets the result's scale below.
            if (n > 1) bake(*e.args[1]);   // the digits decide the result's scale
            std::string a = arg(0, a0), p = n > 1 ? arg(1, a1) : "0";
            t = a0;
            if (n > 1 && e.args[1]->kind == Expr::Number && a0.kind == SqlType::Decimal)
                t.scale = std::min(a0.scale, std::atoi(e.args[1]->text.c_str()));
            // With a third argument, the value is scaled, cast to an integer and scaled back:
            // round(2.567, 2, 1) gives 256.7, then 256, then 2.56 on the engine.
            if (n > 2) return "(CAST((" + a + ") * power(10, " + p + ") AS INTEGER) / power(10.0, " + p + "))";
            return "round(" + a + ", " + p + ")";
        }
        if (name == "coalesce") {
            std::string s = "coalesce(";
            t = SqlType::of(SqlType::Unknown);
            // The result type follows promoteResult over all arguments, so the first known
            // non-numeric type wins.
            for (size_t i = 0; i < n; ++i) { if (i) s += ", "; SqlType d; s += arg(i, d); t = promoteResult(t, d); }
            return s + ")";
        }
        // Both dialects produce a random 32-digit lower-case hex text.
        if (name == "newid") { t = SqlType::of(SqlType::Text); return pg_ ? "md5(CAST(random() AS text))" : "lower(hex(randomblob(16)))"; }
        // anything else goes through as it is
        std::string s = name + "(";
        for (size_t i = 0; i < n; ++i) { if (i) s += ", "; SqlType d; s += arg(i, d); }
        t = SqlType::of(SqlType::Unknown);
        return s + ")";
    }

    // ---------- select ----------
    void addSources(const TableSource& ts, Scope& scope, const Scope* outer, std::string& text) {
        // Appends the FROM text for one source and its joins, and registers each named or derived
        // source in scope, so later ON clauses and items can resolve it.
        Source s;
        if (ts.derived) {
            std::vector<OutCol> cols;
            // A derived table is translated against the outer scope only, so it cannot see the
            // sources beside it.
            text += "(" + select(*ts.derived, outer, &cols, nullptr) + ")";
            s.cols = std::move(cols);
            s.alias = ts.alias;
            if (!ts.alias.empty()) text += " AS " + id_(ts.alias);
        } else if (!ts.name.empty()) {
            text += tableRef(ts);
            s.table = ts.name;
            s.alias = ts.alias.empty() ? ts.name : ts.alias;
            s.info = lookup(ts);
            if (!ts.alias.empty()) text += " AS " + id_(ts.alias);
        } else {
            // a parenthesised join: its sources join this scope
        }
        // A parenthesised join contributes no source of its own; only its joined sources are
        // registered.
        if (!ts.name.empty() || ts.derived) scope.sources.push_back(std::move(s));
        for (const auto& j : ts.joins) {
            text += " " + j.type + " ";
            bool nested = !j.source->joins.empty();
            // A joined source with joins of its own is parenthesised so that its join order holds.
            if (nested) text += "(";
            addSources(*j.source, scope, outer, text);
            if (nested) text += ")";
            if (j.on) {
                SqlType d;
                // An ON clause is translated against the sources registered so far, including the
                // source it joins.
                text += " ON " + expr(*j.on, &scope, d);
            }
        }
    }

    // Catalog columns come in table order and derived columns in their recorded order; sources
    // follow FROM order, filtered by an optional qualifier.
    void expandStar(const Scope& scope, const std::string& qual, std::vector<OutCol>& out) {
        for (const auto& s : scope.sources) {
            if (!qual.empty() && !equalsNoCase(s.alias, qual)) continue;
            if (s.info) for (const auto& c : s.info->columns) out.push_back({c.name, c.type});
            else for (const auto& c : s.cols) out.push_back(c);
        }
    }

    // keys (PostgreSQL): the GROUP BY keys as an ORDER BY writes them, empty when they cannot be written so
    std::string core(const SelectCore& c, const Scope* outer, std::vector<OutCol>* cols,
                     const std::vector<SqlType>* targetTypes, Scope& scope, bool* groupedOut = nullptr,
                     std::vector<std::string>* keys = nullptr) {
        // FROM is translated first, so every later part resolves against a full scope.
        scope.parent = outer;
        std::string from;
        for (size_t i = 0; i < c.from.size(); ++i) {
            if (i) from += ", ";
            addSources(*c.from[i], scope, outer, from);
        }
        bool aggregates = false;
        for (const auto& it : c.items) if (hasAggregate(*it.expr)) aggregates = true;
        // HAVING alone, or any aggregate in the select list, makes the query grouped just as GROUP
        // BY does.
        bool grouped = aggregates || !c.groupBy.empty() || c.having;
        if (grouped) checkGrouped(c, scope);
        if (groupedOut) *groupedOut = grouped;
        std::string s = c.distinct ? "SELECT DISTINCT " : "SELECT ";
        for (size_t i = 0; i < c.items.size(); ++i) {
            const SelectItem& it = c.items[i];
            if (i) s += ", ";
            if (it.expr->kind == Expr::Star) {
                SqlType d;
                s += expr(*it.expr, &scope, d);
                if (cols) expandStar(scope, it.expr->qualifier, *cols);
                continue;
            }
            SqlType t;
            std::string e;
            // For INSERT … SELECT, each item is converted into its target column's type, and that
            // type is reported as the item's type.
            if (targetTypes && i < targetTypes->size()) {
                e = stored(*it.expr, &scope, (*targetTypes)[i]);
                t = (*targetTypes)[i];
            } else {
                e = expr(*it.expr, &scope, t);
            }
            s += e;
            std::string name;
            if (it.hasAlias) { name = it.alias; s += " AS " + id_(it.alias); }
            else if (it.expr->kind == Expr::Column) name = it.expr->text;
            else s += pg_ ? " AS \"$\"" : " AS \"\"";
            if (cols) cols->push_back({name, t});
        }
        SqlType d;
        // HAVING with neither GROUP BY nor aggregates treats all rows as one group.
        if (c.having && c.groupBy.empty() && !aggregates) {
            // one group of every row, even of none, kept when the condition holds
            std::string inner = "SELECT CASE WHEN count(*) >= 0 THEN " + expr(*c.having, &scope, d) + " END";
            if (!from.empty()) inner += " FROM " + from;
            if (c.where) inner += " WHERE " + expr(*c.where, &scope, d);
            // The outer select has no FROM, so it yields its one row only when that condition
            // holds.
            return s + " WHERE (" + inner + ")";
        }
        if (!from.empty()) s += " FROM " + from;
        if (c.where) {
            // Saved and restored, so a nested select's WHERE does not change the flag for this
            // level.
            bool saved = probeAllowed_;
            probeAllowed_ = hasEquality(c.where.get());
            s += " WHERE " + expr(*c.where, &scope, d);
            probeAllowed_ = saved;
        }
        if (!c.groupBy.empty()) {
            s += " GROUP BY ";
            for (size_t i = 0; i < c.groupBy.size(); ++i) {
                if (i) s += ", ";
                // A number in GROUP BY names a select-list position, so it must stay in the text.
                bake(*unparenthesised(c.groupBy[i].get()));   // a number is a position in the select list
                std::string k = expr(*c.groupBy[i], &scope, d);
                s += k;
                if (keys) orderKey(*unparenthesised(c.groupBy[i].get()), c, scope, k, *keys);
            }
            // If any key could not be written, no key list is kept, and select() writes no implied
            // group order.
            if (keys && keys->size() != c.groupBy.size()) keys->clear();
        }
        if (c.having) s += " HAVING " + expr(*c.having, &scope, d);
        return s;
    }

    // A key of a group in the ORDER BY that gives the groups in order: nulls first, as the embedded engine
    // gives them. A bare name there means the select list's column of that name first, so a key that an
    // alias hides is qualified with its table (left out when it has none: no order is then written).
    void orderKey(const Expr& g, const SelectCore& c, const Scope& scope, std::string k, std::vector<std::string>& keys) {
        // A bare key that a select-list alias of the same name hides is qualified with its source.
        // With GROUP BY name and an item upper(name) AS name, the key becomes t.name.
        if (g.kind == Expr::Column && g.qualifier.empty()) {
            bool hidden = false;
            for (const auto& it : c.items) if (it.hasAlias && equalsNoCase(it.alias, g.text)) hidden = true;
            if (hidden) {
                SqlType t;
                const Source* src = resolve(&scope, "", g.text, t, nullptr, true);
                // Without a named source the key cannot be written; nothing is pushed, which makes
                // core clear the list.
                if (!src || src->alias.empty()) return;
                k = (isTemp(src->alias) ? tempRef(src->alias) : id_(src->alias)) + "." + k;
            }
        }
        // Nulls are placed first, as the engine orders groups, except for a column that cannot
        // hold a null.
        keys.push_back(holdsNoNulls(g, c.items, &scope) ? k : k + " NULLS FIRST");
    }

    std::string select(const Select& sel, const Scope* outer, std::vector<OutCol>* cols, const std::vector<SqlType>* targetTypes) {
        // PostgreSQL: where the order of the rows is seen (see observedOrder_), a select without an ORDER BY
        // of its own gives them as the embedded engine does: groups in the order of their keys, the rows of
        // DISTINCT, UNION, EXCEPT and INTERSECT sorted, a plain select over one derived table in its order
        const bool observed = pg_ && observedOrder_;
        // Cleared at once, so nested selects written below do not inherit the observed order
        // unless it is passed on deliberately.
        observedOrder_ = false;
        const bool unordered = observed && sel.orderBy.empty();
        bool allUnionAll = true;
        for (const auto& op : sel.setOps) if (op != "UNION ALL") allUnionAll = false;
        std::vector<OutCol> shown;
        // The columns are captured locally, so the implied positional ORDER BY can count them.
        if (unordered && !cols) cols = &shown;
        if (unordered && sel.cores.size() == 1) {
            const SelectCore& c = sel.cores[0];
            bool aggregates = false;
            for (const auto& it : c.items) if (hasAggregate(*it.expr)) aggregates = true;
            if (!c.distinct && c.groupBy.empty() && !c.having && !aggregates && c.from.size() == 1 && c.from[0]->derived &&
                c.from[0]->joins.empty())
                observedOrder_ = true;   // taken by the derived table, the first select written below
        }
        std::string s;
        Scope firstScope;
        bool grouped = false;
        std::vector<std::string> firstKeys;
        for (size_t i = 0; i < sel.cores.size(); ++i) {
            Scope local;
            Scope& scope = i == 0 ? firstScope : local;
            std::vector<std::string> keys;
            std::string c = core(sel.cores[i], outer, i == 0 ? cols : nullptr, targetTypes, scope, i == 0 ? &grouped : nullptr,
                                 unordered ? &keys : nullptr);
            // Cleared after each core, so only the first core's derived table can take the flag.
            observedOrder_ = false;
            if (i == 0) firstKeys = keys;
            if (sel.cores.size() > 1) {
                // a member of UNION ALL keeps its groups in order; TOP takes from them
                std::string tail;
                // A grouped member of UNION ALL keeps its groups in key order inside its own
                // subselect.
                if (unordered && allUnionAll && !keys.empty()) tail += " ORDER BY " + joined(keys);
                if (sel.cores[i].top) {
                    SqlType d;
                    if (pg_) bake(*unparenthesised(sel.cores[i].top.get()));   // see below
                    tail += " LIMIT " + expr(*sel.cores[i].top, nullptr, d);
                }
                // A member with TOP or an ordering is wrapped as a subselect, so its LIMIT and
                // ORDER BY apply to that member alone.
                if (!tail.empty()) c = "SELECT * FROM (" + c + tail + (pg_ ? ") AS \"$top\"" : ")");
            }
            if (i) s += " " + sel.setOps[i - 1] + " ";
            s += c;
        }
        std::string implied;
        if (unordered) {
            const size_t n = cols ? cols->size() : 0;
            // For a single core the group keys give the order. For DISTINCT or set operations
            // other than UNION ALL, the rows are sorted by every column position: three columns
            // give ORDER BY 1, 2, 3.
            if (sel.cores.size() == 1 && !firstKeys.empty()) implied = joined(firstKeys);
            else if (n > 0 && ((sel.cores.size() == 1 && sel.cores[0].distinct) || (sel.cores.size() > 1 && !allUnionAll))) {
                for (size_t i = 1; i <= n; ++i) implied += (i > 1 ? ", " : "") + std::to_string(i);
            }
        }
        if (!implied.empty()) s += " ORDER BY " + implied;
        // For a grouped single-core select, ORDER BY items must be grouped too; positions and
        // select-list aliases are exempt.
        if (!sel.orderBy.empty() && grouped && sel.cores.size() == 1) {
            const SelectCore& c = sel.cores[0];
            for (const auto& o : sel.orderBy) {
                const Expr& x = *unparenthesised(o.expr.get());
                if (x.kind == Expr::Number) continue;   // a position in the select list
                bool alias = false;
                if (x.kind == Expr::Column && x.qualifier.empty())
                    for (const auto& it : c.items) if (it.hasAlias && equalsNoCase(it.alias, x.text)) alias = true;
                if (alias) continue;
                if (const Expr* col = ungrouped(x, c, firstScope))
                    throw SqlError("Column \"" + columnLabel(*col, firstScope) +
                                   "\" is invalid in the ORDER BY clause because it is not contained in either an aggregate function or the GROUP BY clause.",
                                   8127);
            }
        }
        if (!sel.orderBy.empty()) {
            s += " ORDER BY ";
            // ORDER BY resolves against the first core's scope only for a single core. Over set
            // operations it gets no scope and names are not resolved.
            const Scope* os = sel.cores.size() == 1 ? &firstScope : nullptr;
            for (size_t i = 0; i < sel.orderBy.size(); ++i) {
                if (i) s += ", ";
                SqlType d;
                // A number in ORDER BY names a position in the select list, so it stays in the
                // text.
                bake(*unparenthesised(sel.orderBy[i].expr.get()));   // a number is a position in the select list
                s += expr(*sel.orderBy[i].expr, os, d);
                if (sel.orderBy[i].desc) s += " DESC";
                // nulls sort lowest, as on the server; a column that holds none needs no clause, and
                // without it the server can walk the column's index either way
                if (pg_ && !holdsNoNulls(*unparenthesised(sel.orderBy[i].expr.get()), sel.cores[0].items, os))
                    s += sel.orderBy[i].desc ? " NULLS LAST" : " NULLS FIRST";
            }
        }
        if (sel.cores.size() == 1 && sel.cores[0].top) {
            SqlType d;
            // PostgreSQL: the count is written into the statement; with a bound LIMIT the server finds no
            // plan that serves every value and plans the prepared statement anew at every run
            if (pg_) bake(*unparenthesised(sel.cores[0].top.get()));
            // TOP becomes LIMIT and is translated without a scope.
            s += " LIMIT " + expr(*sel.cores[0].top, nullptr, d);
        }
        return s;
    }

    void baseTableOf(const Select& sel, TranslatedStatement& out) {
        // Reports the single table that the result rows come from directly: one core, no DISTINCT,
        // grouping or HAVING, and one table without joins.
        if (sel.cores.size() != 1) return;
        const SelectCore& c = sel.cores[0];
        if (c.distinct || !c.groupBy.empty() || c.having || c.from.size() != 1) return;
        const TableSource& ts = *c.from[0];
        if (ts.derived || !ts.joins.empty() || ts.name.empty()) return;
        for (auto& it : c.items) {
            // Only top-level items whose whole expression is a call to one of these five
            // aggregates rule out a base table.
            if (it.expr->kind == Expr::Func) {
                std::string n = lower(it.expr->text);
                if (n == "sum" || n == "count" || n == "max" || n == "min" || n == "avg") return;
            }
        }
        out.baseTable = ts.name;
        out.baseSchema = isTemp(ts.name) ? "temp" : "main";   // master tables: "main" of the master handle
    }

    void selectInto(const Select& sel, TranslatedStatement& out) {
        const std::string& target = sel.cores[0].into;
        std::vector<OutCol> cols;
        // The new table's rows are written in the order the select gives them.
        observedOrder_ = true;
        std::string body = select(sel, nullptr, &cols, nullptr);
        TableSource t;
        t.name = target;
        // Called for its master/local reference count; the engine's INSERT below uses the result.
        std::string ref = tableRef(t);
        if (pg_) {
            for (auto& c : cols)
                if (c.name.empty()) throw SqlError("An object or column name is missing or empty. For SELECT INTO statements, verify each column has a name.", 1038);
            // the server types the new table's columns from the select itself
            out.sql.push_back(std::string("CREATE ") + (isTemp(target) ? "TEMP " : "") + "TABLE " + id_(target) + " AS " + body);
            return;
        }
        std::string create = std::string("CREATE ") + (isTemp(target) ? "TEMP " : "") + "TABLE " + id_(target) + " (";
        for (size_t i = 0; i < cols.size(); ++i) {
            if (cols[i].name.empty()) throw SqlError("An object or column name is missing or empty. For SELECT INTO statements, verify each column has a name.", 1038);
            if (i) create += ", ";
            create += id_(cols[i].name);
            // A column of unknown type is created with no declared type.
            std::string d = typeFor(cols[i].type);
            if (!d.empty()) create += " " + d;
        }
        create += ")";
        out.sql.push_back(create);
        // The engine creates the table first, then fills it from the translated select.
        out.sql.push_back("INSERT INTO " + ref + " " + body);
    }

    // ---------- DML ----------
    // The next keys of a table that numbers its identity itself: the largest key ever given + increment * k.
    std::string identityBase(const TableInfo& info, const std::string& table) {
        std::string seq = isTemp(table) ? "temp.sqlite_sequence" : "sqlite_sequence";
        // The largest key is matched case-insensitively. Without a row, seed - increment is used,
        // so the first key is the seed: seed 100, increment 10 gives 90, and the first row gets 90
        // + 10 = 100.
        return "(SELECT coalesce(max(seq), " + std::to_string(info.identitySeed - info.identityIncrement) + ") FROM " + seq +
               " WHERE name = " + engineString(table) + " COLLATE NOCASE)";
    }

    // returnsIdentity (PostgreSQL): the insert hands back the identity keys it gave, for @@IDENTITY.
    std::string insert(const Statement& st, bool* returnsIdentity = nullptr) {
        std::string target = tableRef(*st.target);
        const TableInfo* info = lookup(*st.target);
        std::vector<std::string> columns = st.columns;
        if (columns.empty() && info && info->hasIdentity) {
            // With no column list, an identity table lists all its columns except a single-column
            // key, so the key is generated.
            for (const auto& c : info->columns) if (c.pk != 1 || info->primaryKey().size() != 1) columns.push_back(c.name);
        }
        std::vector<SqlType> types;
        // types runs parallel to the written columns. With no list and no identity it covers every
        // column of the table, in order.
        for (size_t i = 0; i < columns.size() || (columns.empty() && info && i < info->columns.size()); ++i) {
            const ColumnInfo* ci = info ? (columns.empty() ? &info->columns[i] : info->find(columns[i])) : nullptr;
            types.push_back(ci ? ci->type : SqlType::of(SqlType::Unknown));
        }
        // an identity other than (1,1) from 1 up: this statement gives the keys (the server's own
        // identity columns count from any seed by any increment)
        std::string identity;
        // Only on the engine, for a table whose identity is not (1,1) and has a single key column.
        // If the statement names the key column itself, no key is generated.
        if (!pg_ && info && info->numbersItsIdentity() && info->primaryKey().size() == 1) {
            identity = info->primaryKey()[0];
            for (const auto& c : columns) if (equalsNoCase(c, identity)) identity.clear();
        }
        std::string base = identity.empty() ? std::string() : identityBase(*info, st.target->name);
        std::string inc = std::to_string(info ? info->identityIncrement : 1);
        std::string s = "INSERT INTO " + target;
        if (!columns.empty() || !identity.empty()) {
            s += " (";
            if (!identity.empty()) s += id_(identity) + (columns.empty() ? "" : ", ");
            for (size_t i = 0; i < columns.size(); ++i) { if (i) s += ", "; s += id_(columns[i]); }
            s += ")";
        }
        if (st.select) {
            observedOrder_ = true;
            std::string body = select(*st.select, nullptr, nullptr, &types);
            if (identity.empty()) s += " " + body;
            else s += " SELECT " + base + " + " + inc + " * row_number() OVER (), * FROM (" + body + ")";
        } else if (st.values.empty()) {
            // DEFAULT VALUES becomes a row that holds only the generated key.
            s += identity.empty() ? " DEFAULT VALUES" : " VALUES (" + base + " + " + inc + ")";
        } else {
            s += " VALUES ";
            Scope empty;
            for (size_t r = 0; r < st.values.size(); ++r) {
                if (r) s += ", ";
                s += "(";
                // Row r gets base + increment*(r+1). For seed 100 and increment 10, two rows get
                // 90+10 and 90+20.
                if (!identity.empty()) s += base + " + " + std::to_string(info->identityIncrement * static_cast<long long>(r + 1)) + (st.values[r].empty() ? "" : ", ");
                for (size_t i = 0; i < st.values[r].size(); ++i) {
                    if (i) s += ", ";
                    // Values beyond the known column types are translated without conversion.
                    if (i < types.size()) s += stored(*st.values[r][i], &empty, types[i]);
                    else { SqlType d; s += expr(*st.values[r][i], &empty, d); }
                }
                s += ")";
            }
        }
        if (pg_ && returnsIdentity && info && info->hasIdentity && info->primaryKey().size() == 1) {
            // PostgreSQL hands back the generated keys so the caller can answer @@IDENTITY.
            s += " RETURNING " + id_(info->primaryKey()[0]);
            *returnsIdentity = true;
        }
        return s;
    }

    // The FROM instance that UPDATE t / DELETE t changes, bound as the server binds it: the source
    // whose exposed name (alias, or table name when unaliased) is t; else the only aliased instance
    // of table t. None: t is an instance of its own, joined to the FROM.
    struct Bound { const TableSource* source = nullptr; int top = -1; };

    // Collects named and derived sources depth-first through the joins; a parenthesised join adds
    // only its inner sources.
    static void instances(const TableSource& ts, int top, std::vector<Bound>& out) {
        if (!ts.name.empty() || ts.derived) out.push_back({&ts, top});
        for (const auto& j : ts.joins) instances(*j.source, top, out);
    }

    static Bound bindTarget(const Statement& st) {
        std::vector<Bound> all;
        for (size_t i = 0; i < st.from.size(); ++i) instances(*st.from[i], static_cast<int>(i), all);
        const std::string& n = st.target->name;
        for (const auto& b : all) {
            // The first instance whose exposed name equals the target wins, and a derived one is
            // refused.
            const std::string& exposed = b.source->alias.empty() ? b.source->name : b.source->alias;
            if (!equalsNoCase(exposed, n)) continue;
            if (b.source->derived) throw SqlError("Derived table '" + n + "' is not updatable.", 4421);
            return b;
        }
        Bound found;
        int count = 0;
        for (const auto& b : all)
            if (!b.source->derived && !b.source->alias.empty() && equalsNoCase(b.source->name, n)) { found = b; ++count; }
        if (count > 1) throw SqlError("The table '" + n + "' is ambiguous.", 8154);
        return found;
    }

    // The engine's name of an instance in a statement: its alias, or its table.
    std::string instanceName(const TableSource& ts) {
        // An alias is used when there is one, and a temporary table gets its temp-schema
        // reference.
        if (!ts.alias.empty()) return id_(ts.alias);
        return isTemp(ts.name) ? tempRef(ts.name) : id_(ts.name);
    }

    // Copies only the name and database, so tableRef writes the plain table without alias or
    // joins; info is set from the catalog.
    std::string realTable(const TableSource& ts, const TableInfo*& info) {
        TableSource real;
        real.name = ts.name;
        real.database = ts.database;
        info = lookup(real);
        return tableRef(real);
    }

    std::string update(const Statement& st) {
        if (st.top) throw SqlError("UPDATE TOP is not supported.", 102);
        Bound bound = bindTarget(st);
        const TableSource* ts = bound.source;
        // The direct form is only used when the target heads a FROM item and all of that item's
        // joins are inner or cross.
        bool onTop = ts && ts == st.from[static_cast<size_t>(bound.top)].get();
        bool innerJoinsOnly = true;
        if (ts) for (const auto& j : ts->joins) if (j.type != "JOIN" && j.type != "CROSS JOIN") innerJoinsOnly = false;
        if (ts && !(onTop && innerJoinsOnly)) return updateThroughJoin(st, *ts);

        const TableInfo* info = nullptr;
        Scope scope;
        std::string target, targetAlias, from, table = st.target->name;
        std::vector<std::string> extraWhere;
        if (ts) {
            // the target heads a FROM item: it becomes the statement's table, its joins conditions
            target = realTable(*ts, info);
            table = ts->name;
            targetAlias = ts->alias;
        } else {
            target = tableRef(*st.target);
            info = lookup(*st.target);
        }
        Source self;
        self.table = table;
        self.alias = targetAlias.empty() ? table : targetAlias;
        self.info = info;
        // The target is in scope under its alias, or under its table name when it has none, so SET
        // and WHERE can name it.
        scope.sources.push_back(self);
        for (size_t i = 0; i < st.from.size(); ++i) {
            if (ts && static_cast<int>(i) == bound.top) {
                for (const auto& j : ts->joins) {
                    if (!from.empty()) from += ", ";
                    addSources(*j.source, scope, nullptr, from);
                    if (j.on) { SqlType d; extraWhere.push_back(expr(*j.on, &scope, d)); }
                }
                continue;
            }
            if (!from.empty()) from += ", ";
            addSources(*st.from[i], scope, nullptr, from);
        }
        std::string s = "UPDATE " + target;
        if (!targetAlias.empty()) s += " AS " + id_(targetAlias);
        s += " SET ";
        for (size_t i = 0; i < st.sets.size(); ++i) {
            if (i) s += ", ";
            const auto& a = st.sets[i];
            const ColumnInfo* ci = info ? info->find(a.column) : nullptr;
            SqlType d;
            // With a known column, the new value is converted into the column's type through
            // stored.
            s += id_(a.column) + " = " + (ci ? stored(*a.value, &scope, ci->type) : expr(*a.value, &scope, d));
        }
        if (!from.empty()) s += " FROM " + from;
        SqlType d;
        std::string where;
        // The moved ON conditions come first, ANDed with the statement's own WHERE.
        for (auto& w : extraWhere) { if (!where.empty()) where += " AND "; where += w; }
        if (st.where) { if (!where.empty()) where += " AND "; where += expr(*st.where, &scope, d); }
        if (!where.empty()) s += " WHERE " + where;
        return s;
    }

    // UPDATE of an instance inside the joins (right of a join, under an outer join): the FROM is read
    // as a select that names each target row and its new values, and the rows are changed by row id.
    std::string updateThroughJoin(const Statement& st, const TableSource& ts) {
        const TableInfo* info = nullptr;
        std::string target = realTable(ts, info);
        Scope scope;
        std::string from;
        for (size_t i = 0; i < st.from.size(); ++i) {
            if (i) from += ", ";
            addSources(*st.from[i], scope, nullptr, from);
        }
        // The inner select returns the target instance's row id as "$rid" and each SET value as
        // "$1", "$2", and so on.
        std::string inner = "SELECT " + instanceName(ts) + "." + rowid() + " AS \"$rid\"";
        std::string sets;
        for (size_t i = 0; i < st.sets.size(); ++i) {
            const auto& a = st.sets[i];
            std::string k = "\"$" + std::to_string(i + 1) + "\"";
            SqlType t;
            inner += ", " + expr(*a.value, &scope, t) + " AS " + k;
            const ColumnInfo* ci = info ? info->find(a.column) : nullptr;
            if (i) sets += ", ";
            std::string v = "\"$f\"." + k;
            sets += id_(a.column) + " = " +
                    (ci ? storedText(v, t, ci->type, unparenthesised(a.value.get())->kind == Expr::Column) : v);
        }
        inner += " FROM " + from;
        if (st.where) { SqlType d; inner += " WHERE " + expr(*st.where, &scope, d); }
        // Each target row found by the FROM takes the values of its matching inner row, joined by
        // row id (rowid on the engine, ctid on PostgreSQL).
        return "UPDATE " + target + " AS \"$t\" SET " + sets + " FROM (" + inner + ") AS \"$f\" WHERE \"$t\"." + rowid() + " = \"$f\".\"$rid\"";
    }

    std::string del(const Statement& st) {
        if (st.top) throw SqlError("DELETE TOP is not supported.", 102);
        // Without FROM, this is a plain DELETE with the target alone in scope.
        if (st.from.empty()) {
            std::string target = tableRef(*st.target);
            Scope scope;
            Source self;
            self.table = st.target->name;
            self.alias = st.target->name;
            self.info = lookup(*st.target);
            scope.sources.push_back(self);
            std::string s = "DELETE FROM " + target;
            SqlType d;
            if (st.where) s += " WHERE " + expr(*st.where, &scope, d);
            return s;
        }
        // DELETE t FROM …: delete the rows of the bound instance that the FROM selects
        Bound bound = bindTarget(st);
        Scope scope;
        std::string from, rowidOf, target;
        // An unbound target is added as an instance of its own, cross-joined before the FROM
        // items. DELETE t FROM t2 WHERE … becomes DELETE FROM t WHERE rowid IN (SELECT t.rowid
        // FROM t, t2 WHERE …).
        if (!bound.source) {
            target = tableRef(*st.target);
            addSources(*st.target, scope, nullptr, from);
            rowidOf = id_(st.target->name);
        } else {
            const TableInfo* info = nullptr;
            target = realTable(*bound.source, info);
            rowidOf = instanceName(*bound.source);
        }
        for (size_t i = 0; i < st.from.size(); ++i) {
            if (!from.empty()) from += ", ";
            addSources(*st.from[i], scope, nullptr, from);
        }
        SqlType d;
        // Rows are deleted by row id, so a row that the FROM selects several times is deleted
        // once.
        std::string s = "DELETE FROM " + target + " WHERE " + rowid() + " IN (SELECT " + rowidOf + "." + rowid() + " FROM " + from;
        if (st.where) s += " WHERE " + expr(*st.where, &scope, d);
        return s + ")";
    }

    void createTable(const Statement& st, TranslatedStatement& out) {
        const std::string& name = st.target->name;
        std::string s = std::string("CREATE ") + (isTemp(name) ? "TEMP " : "") + "TABLE " + id_(name) + " (";
        bool hasIdentity = false;
        const ColumnDef* identity = nullptr;
        // Identity columns are checked in column order: the type must be an integer or a decimal
        // with scale 0, the column must not be declared NULL, the increment must be at least 1,
        // and only one identity is allowed.
        for (auto& c : st.columnDefs) {
            if (!c.identity) continue;
            SqlType t = SqlType::fromDeclared(c.type);
            if (!(t.kind == SqlType::Int || (t.kind == SqlType::Decimal && t.scale == 0)))
                throw SqlError("Identity column '" + c.name + "' must be of data type int, bigint, smallint, tinyint, or decimal or numeric "
                               "with a scale of 0, and constrained to be nonnullable.", 2749);
            if (c.explicitNull)
                throw SqlError("Could not create IDENTITY attribute on nullable column '" + c.name + "', table '" + name + "'.", 8147);
            if (c.increment < 1) throw SqlError("Identity increments below 1 are not supported.", 102);
            if (identity) throw SqlError("Multiple identity columns specified for table '" + name + "'. Only one identity column per table is allowed.", 2744);
            identity = &c;
            hasIdentity = true;
        }
        std::vector<std::string> pk = st.tablePrimaryKey;
        for (auto& c : st.columnDefs) if (c.primaryKey) pk.push_back(c.name);
        std::vector<std::vector<std::string>> uniques = st.tableUniques;
        // The identity column becomes the key. A declared key on other columns becomes a UNIQUE
        // constraint instead.
        if (hasIdentity && !pk.empty()) {
            // the identity column becomes the row key; the declared key stays unique
            bool pkIsIdentity = false;
            for (auto& c : st.columnDefs) if (c.identity && pk.size() == 1 && equalsNoCase(pk[0], c.name)) pkIsIdentity = true;
            if (!pkIsIdentity) uniques.push_back(pk);
            pk.clear();
        }
        bool singleIntPk = false;
        if (pk.size() == 1) {
            for (auto& c : st.columnDefs) {
                if (!equalsNoCase(c.name, pk[0])) continue;
                SqlType t = SqlType::fromDeclared(c.type);
                // A single integer key is written inline, as INTEGER PRIMARY KEY, on the engine.
                if (t.kind == SqlType::Int) singleIntPk = true;
            }
        }
        for (size_t i = 0; i < st.columnDefs.size(); ++i) {
            const ColumnDef& c = st.columnDefs[i];
            if (i) s += ", ";
            s += id_(c.name) + " ";
            SqlType t = SqlType::fromDeclared(c.type);
            if (c.identity) {
                if (pg_) {
                    // the server numbers integers only: a decimal(p,0) identity is a bigint (declared as written)
                    s += (t.kind == SqlType::Decimal ? std::string("bigint") : pgColumnType(c.type)) + " GENERATED BY DEFAULT AS IDENTITY (START WITH " + std::to_string(c.seed) + " INCREMENT BY " +
                         std::to_string(c.increment) + " MINVALUE " + std::to_string(std::min(c.seed, 1LL)) + ") PRIMARY KEY";
                    continue;
                }
                // On the engine the identity becomes the rowid key. A seed or increment other than
                // 1 is noted in a comment and seeded after creation.
                s += "INTEGER PRIMARY KEY AUTOINCREMENT";
                if (c.seed != 1 || c.increment != 1) s += " /*identity(" + std::to_string(c.seed) + "," + std::to_string(c.increment) + ")*/";
                continue;
            }
            if (!pg_ && singleIntPk && equalsNoCase(c.name, pk[0])) { s += "INTEGER PRIMARY KEY"; if (c.notNull) s += " NOT NULL"; continue; }
            if (pg_) s += pgColumnType(c.type);
            else s += lower(c.type) + (t.kind == SqlType::Text ? " COLLATE NOCASE" : "");
            if (c.notNull) s += " NOT NULL";
            if (c.unique) s += " UNIQUE";
            if (c.defaultExpr) {
                SqlType d;
                Scope empty;
                std::string lit = literalFor(*c.defaultExpr, t);
                // A literal default is written converted to the column's type when possible, and
                // otherwise translated as an expression.
                s += " DEFAULT (" + (lit.empty() ? expr(*c.defaultExpr, &empty, d) : lit) + ")";
            }
        }
        // PostgreSQL always writes the key as a table constraint.
        if (pg_) singleIntPk = false;
        if (!pk.empty() && !singleIntPk) {
            s += ", PRIMARY KEY (";
            // Key columns are cut at the first space, so anything written after a name is dropped.
            for (size_t i = 0; i < pk.size(); ++i) { if (i) s += ", "; s += id_(pk[i].substr(0, pk[i].find(' '))); }
            s += ")";
        }
        for (auto& u : uniques) {
            s += ", UNIQUE (";
            for (size_t i = 0; i < u.size(); ++i) { if (i) s += ", "; s += id_(u[i].substr(0, u[i].find(' '))); }
            s += ")";
        }
        s += ")";
        TableSource t;
        t.name = name;
        t.database = st.target->database;
        // Called only to count the table as a master or local reference.
        tableRef(t);
        out.sql.push_back(s);
        if (pg_) {
            // the declared types, as the server reports them, kept with the columns
            for (const ColumnDef& c : st.columnDefs)
                out.sql.push_back("COMMENT ON COLUMN " + id_(name) + "." + id_(c.name) + " IS " + engineString(lower(c.type)));
            return;
        }
        // Runs after CREATE, because seedIdentity finds the table in the schema table.
        if (identity && (identity->seed != 1 || identity->increment != 1))
            out.sql.push_back(seedIdentity(name, identity->seed, identity->increment));
    }

    // The largest key "given" before the first row: the first key is the seed.
    static std::string seedIdentity(const std::string& table, long long seed, long long increment) {
        // Stores seed - increment as the table's last key. insert's identityBase reads it, so the
        // first key is the seed: seed 1000 and increment 5 store 995, and the first key is 1000.
        // If no table of that name is found, nothing is inserted.
        bool temp = isTemp(table);
        return std::string("INSERT INTO ") + (temp ? "temp." : "") + "sqlite_sequence (name, seq) SELECT name, " +
               std::to_string(seed - increment) + " FROM " + (temp ? "sqlite_temp_master" : "sqlite_master") +
               " WHERE type = 'table' AND lower(name) = lower(" + engineString(table) + ")";
    }
};

} // namespace

Translation translate(const std::string& tsql, SchemaLookup& schema, LiteralUse* lift, Dialect dialect) {
    Translation out;
    // The whole batch is parsed before any statement is translated.
    std::vector<Statement> stmts = parseBatch(tsql);
    // One emitter, and so one literal table, serves every statement of the batch.
    Emitter em(schema, lift, dialect);
    for (auto& st : stmts) {
        TranslatedStatement ts = em.statement(st);
        ts.source = st.sourceText;
        switch (st.kind) {
        case Statement::Backup: case Statement::Restore: case Statement::RestoreFileList: case Statement::Exec:
        case Statement::CreateDatabase: case Statement::DropDatabase: case Statement::Use: case Statement::SetOption:
            // Statements the connection runs itself keep their parsed form; the Statement is moved
            // into a shared copy.
            ts.original = std::make_shared<Statement>(std::move(st));
            break;
        default: break;
        }
        out.statements.push_back(std::move(ts));
    }
    return out;
}

} // namespace engine
