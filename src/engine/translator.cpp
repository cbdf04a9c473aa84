#include "engine/translator.h"
#include "engine/errors.h"
#include <sqlite3.h>
#include <cctype>

namespace engine {

using namespace sql;

std::string engineString(std::string_view text) {
    std::string r;
    r.reserve(text.size() + 2);
    r += '\'';
    for (char c : text) { if (c == '\'') r += '\''; r += c; }
    r += '\'';
    return r;
}

std::string engineIdent(const std::string& name) {
    bool plain = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) { plain = false; break; }
    if (plain && !sqlite3_keyword_check(name.c_str(), static_cast<int>(name.size()))) return name;
    std::string r = "\"";
    for (char c : name) { if (c == '"') r += '"'; r += c; }
    return r + "\"";
}

namespace {

constexpr int kMaxScale = 8;

std::string lowerName(const std::string& s) { return lower(s); }

struct OutCol { std::string name; SqlType type; };

struct Source {
    std::string alias;      // what the statement calls it
    std::string table;      // table name, empty for derived
    const TableInfo* info = nullptr;
    std::vector<OutCol> cols;   // derived table columns
};

struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
};

SqlType typeOfNumber(const std::string& t) {
    if (t.find_first_of("eE") != std::string::npos) return SqlType::of(SqlType::Float);
    auto dot = t.find('.');
    if (dot == std::string::npos) return SqlType::of(SqlType::Int);
    return SqlType::of(SqlType::Decimal, static_cast<int>(t.size() - dot - 1));
}

SqlType promote(SqlType a, SqlType b) {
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

class Emitter {
public:
    explicit Emitter(SchemaLookup& s) : schema_(s) {}

    TranslatedStatement statement(const Statement& st) {
        masterRefs_ = localRefs_ = 0;
        TranslatedStatement out;
        out.kind = st.kind;
        switch (st.kind) {
        case Statement::SelectStmt: {
            const SelectCore& first = st.select->cores[0];
            if (!first.into.empty()) {
                selectInto(*st.select, out);
                out.schemaChange = true;
            } else {
                std::vector<OutCol> cols;
                out.sql.push_back(select(*st.select, nullptr, &cols, nullptr));
                bool star = false;
                for (auto& it : first.items) if (it.expr->kind == Expr::Star) star = true;
                if (!star) for (auto& c : cols) out.itemTypes.push_back(c.type);
                baseTableOf(*st.select, out);
            }
            break;
        }
        case Statement::Insert: out.sql.push_back(insert(st)); break;
        case Statement::Update: out.sql.push_back(update(st)); break;
        case Statement::Delete: out.sql.push_back(del(st)); break;
        case Statement::Truncate: {
            std::string t = tableRef(*st.target);
            out.sql.push_back("DELETE FROM " + t);
            out.sql.push_back("DELETE FROM sqlite_sequence WHERE lower(name) = lower(" + engineString(st.target->name) + ")");
            break;
        }
        case Statement::CreateTable: out.sql.push_back(createTable(st)); out.schemaChange = true; break;
        case Statement::CreateIndex: {
            std::string t = tableRef(*st.target);
            std::string s = st.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
            std::string idx = st.target->name + "$" + st.objectName;
            std::string schemaPrefix = isTemp(st.target->name) ? "temp." : "";
            s += schemaPrefix + engineIdent(idx) + " ON " + engineIdent(st.target->name) + " (";
            for (size_t i = 0; i < st.indexColumns.size(); ++i) {
                if (i) s += ", ";
                const std::string& c = st.indexColumns[i];
                auto sp = c.find(' ');
                s += sp == std::string::npos ? engineIdent(c) : engineIdent(c.substr(0, sp)) + c.substr(sp);
            }
            s += ")";
            (void)t;
            out.sql.push_back(s);
            out.schemaChange = true;
            break;
        }
        case Statement::CreateView: {
            std::string v = tableRef(*st.target);
            out.sql.push_back("CREATE VIEW " + v + " AS " + select(*st.select, nullptr, nullptr, nullptr));
            out.schemaChange = true;
            break;
        }
        case Statement::Drop: {
            std::string s = "DROP " + st.objectType + (st.ifExists ? " IF EXISTS " : " ");
            if (st.objectType == "INDEX") {
                std::string prefix = isTemp(st.target->name) ? "temp." : "";
                s += prefix + engineIdent(st.target->name + "$" + st.objectName);
                if (st.objectName == st.target->name) s = "DROP INDEX " + std::string(st.ifExists ? "IF EXISTS " : "") + engineIdent(st.objectName);
            } else if (st.objectType == "PROCEDURE") {
                throw SqlError("Cannot drop the procedure '" + st.target->name + "', because it does not exist or you do not have permission.", 3701);
            } else s += tableRef(*st.target);
            out.sql.push_back(s);
            out.schemaChange = true;
            break;
        }
        default:
            break;   // admin statements: handled by the connection
        }
        if (masterRefs_ > 0 && localRefs_ > 0 && !schema_.currentIsMaster())
            throw SqlError("A statement may not mix tables of the master database with tables of the current database.", 4104);
        out.onMaster = masterRefs_ > 0 && !schema_.currentIsMaster();
        return out;
    }

private:
    SchemaLookup& schema_;
    int masterRefs_ = 0, localRefs_ = 0;
    bool probeAllowed_ = false;   // the WHERE being written also selects by an equality

    // true when the AND chain holds "column = constant" (the query then reads few rows)
    static bool hasEquality(const Expr* e) {
        if (!e) return false;
        if (e->kind == Expr::Func && e->text.empty() && e->args.size() == 1) return hasEquality(e->args[0].get());
        if (e->kind != Expr::Binary) return false;
        if (e->text == "AND") return hasEquality(e->args[0].get()) || hasEquality(e->args[1].get());
        if (e->text != "=") return false;
        auto isConst = [](const Expr* x) { return x->kind == Expr::Number || x->kind == Expr::String || x->kind == Expr::Param; };
        const Expr* l = e->args[0].get();
        const Expr* r = e->args[1].get();
        return (l->kind == Expr::Column && isConst(r)) || (r->kind == Expr::Column && isConst(l));
    }

    static bool isTemp(const std::string& n) { return !n.empty() && n[0] == '#'; }

    std::string tableRef(const TableSource& ts) {
        if (equalsNoCase(ts.database, "master")) {
            ++masterRefs_;
            return engineIdent(ts.name);
        }
        ++localRefs_;
        if (isTemp(ts.name)) return "temp." + engineIdent(ts.name);
        return engineIdent(ts.name);
    }

    const TableInfo* lookup(const TableSource& ts) {
        return schema_.table(equalsNoCase(ts.database, "master") ? "master" : "", ts.name);
    }

    // ---------- column resolution ----------
    bool findColumn(const Scope* sc, const std::string& qual, const std::string& col, SqlType& t) {
        for (; sc; sc = sc->parent) {
            for (const auto& s : sc->sources) {
                if (!qual.empty() && !equalsNoCase(s.alias, qual) && !equalsNoCase(s.table, qual)) continue;
                if (s.info) {
                    if (auto* c = s.info->find(col)) { t = c->type; return true; }
                } else {
                    for (const auto& c : s.cols)
                        if (equalsNoCase(c.name, col)) { t = c.type; return true; }
                }
                if (!qual.empty()) return false;
            }
        }
        return false;
    }

    // ---------- expressions ----------
    static bool isArith(const Expr& e) {
        return e.kind == Expr::Binary && (e.text == "+" || e.text == "-" || e.text == "*" || e.text == "/" || e.text == "%");
    }

    // A text literal meeting a date or a number converts as the server converts it.
    std::string literalFor(const Expr& e, const SqlType& target) {
        if (e.kind != Expr::String) return {};
        if (target.kind == SqlType::Date) {
            if (auto c = canonicalDate(e.text)) return engineString(*c);
        } else if (target.kind == SqlType::Int || target.kind == SqlType::Bit || target.kind == SqlType::Decimal || target.kind == SqlType::Float) {
            const std::string& t = e.text;
            size_t b = t.find_first_not_of(' '), en = t.find_last_not_of(' ');
            if (b == std::string::npos) return (target.kind == SqlType::Int || target.kind == SqlType::Bit) ? "0" : std::string();
            std::string n = t.substr(b, en - b + 1);
            size_t i = (n[0] == '-' || n[0] == '+') ? 1 : 0;
            bool digits = i < n.size(), dot = false;
            for (; i < n.size(); ++i) {
                if (n[i] == '.' && !dot && target.kind != SqlType::Int && target.kind != SqlType::Bit) { dot = true; continue; }
                if (!std::isdigit(static_cast<unsigned char>(n[i]))) { digits = false; break; }
            }
            if (digits && n.size() < 19) return n[0] == '+' ? n.substr(1) : n;
        }
        return {};
    }

    std::string expr(const Expr& e, const Scope* sc, SqlType& t, bool inArith = false) {
        switch (e.kind) {
        case Expr::Number: t = typeOfNumber(e.text); return e.text;
        case Expr::String: t = SqlType::of(SqlType::Text); return engineString(e.text);
        case Expr::Null: t = SqlType::of(SqlType::Null); return "NULL";
        case Expr::Param:
            t = SqlType::of(SqlType::Unknown);
            if (e.text.empty() || e.text[0] == '-' || std::isdigit(static_cast<unsigned char>(e.text[0]))) return "NULL";
            return ":" + e.text;
        case Expr::Star: t = SqlType::of(SqlType::Unknown); return e.qualifier.empty() ? "*" : engineIdent(e.qualifier) + ".*";
        case Expr::Column: {
            t = SqlType::of(SqlType::Unknown);
            findColumn(sc, e.qualifier, e.text, t);
            if (e.qualifier.empty()) return engineIdent(e.text);
            std::string q = e.qualifier;
            if (isTemp(q)) return "temp." + engineIdent(q) + "." + engineIdent(e.text);
            return engineIdent(q) + "." + engineIdent(e.text);
        }
        case Expr::Unary: {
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
            if (e.caseHasOperand) s += " " + expr(*e.args[i++], sc, dummy);
            size_t whenEnd = e.args.size() - (e.caseHasElse ? 1 : 0);
            for (; i + 1 < whenEnd + 1 && i < whenEnd; i += 2) {
                s += " WHEN " + expr(*e.args[i], sc, dummy);
                SqlType rt;
                s += " THEN " + expr(*e.args[i + 1], sc, rt);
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
            t = cols.empty() ? SqlType::of(SqlType::Unknown) : cols[0].type;
            return s;
        }
        case Expr::Exists:
            t = SqlType::of(SqlType::Int);
            return "EXISTS (" + select(*e.select, sc, nullptr, nullptr) + ")";
        case Expr::In: {
            SqlType at;
            std::string a = expr(*e.args[0], sc, at);
            if (e.select && !e.negated && probeAllowed_) {
                std::string probe = keyProbe(e, sc, a);
                if (!probe.empty()) { t = SqlType::of(SqlType::Int); return probe; }
            }
            std::string s = a + (e.negated ? " NOT IN (" : " IN (");
            if (e.select) s += select(*e.select, sc, nullptr, nullptr);
            else {
                for (size_t i = 1; i < e.args.size(); ++i) {
                    if (i > 1) s += ", ";
                    std::string lit = literalFor(*e.args[i], at);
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
            std::string lo = literalFor(*e.args[1], at), hi = literalFor(*e.args[2], at);
            if (lo.empty()) lo = expr(*e.args[1], sc, d);
            if (hi.empty()) hi = expr(*e.args[2], sc, d);
            t = SqlType::of(SqlType::Int);
            return "(" + a + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + lo + " AND " + hi + ")";
        }
        case Expr::Like: {
            SqlType d;
            std::string s = "(" + expr(*e.args[0], sc, d) + (e.negated ? " NOT LIKE " : " LIKE ") + expr(*e.args[1], sc, d);
            if (e.args.size() > 2) s += " ESCAPE " + expr(*e.args[2], sc, d);
            t = SqlType::of(SqlType::Int);
            return s + ")";
        }
        case Expr::IsNull: {
            SqlType d;
            t = SqlType::of(SqlType::Int);
            return "(" + expr(*e.args[0], sc, d) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
        }
        case Expr::Cast: {
            SqlType d;
            std::string a = expr(*e.args[0], sc, d);
            SqlType target = SqlType::fromDeclared(e.text);
            t = target;
            switch (target.kind) {
            case SqlType::Text: return "CAST(" + a + " AS TEXT)";
            case SqlType::Int: case SqlType::Bit: return "CAST(" + a + " AS INTEGER)";
            case SqlType::Float: return "CAST(" + a + " AS REAL)";
            case SqlType::Decimal: return "round(CAST(" + a + " AS REAL), " + std::to_string(target.scale) + ")";
            case SqlType::Date: return "canonicaldate(" + a + ")";
            default: return a;
            }
        }
        }
        t = SqlType::of(SqlType::Unknown);
        return {};
    }

    // "x IN (SELECT key FROM t WHERE …)" over a table's integer key: a keyed probe per row
    // (EXISTS … WHERE t.key = x) instead of building the whole key list first. Same rows, and
    // fast when x comes from few rows, as in every stock query.
    std::string keyProbe(const Expr& e, const Scope* sc, const std::string& outer) {
        const Select& s = *e.select;
        if (s.cores.size() != 1 || !s.orderBy.empty()) return {};
        const SelectCore& c = s.cores[0];
        if (c.distinct || c.top || !c.groupBy.empty() || c.having || !c.into.empty() || c.items.size() != 1 || c.from.size() != 1) return {};
        const TableSource& ts = *c.from[0];
        if (ts.derived || !ts.joins.empty() || ts.name.empty()) return {};
        const Expr& item = *c.items[0].expr;
        const Expr& x = *e.args[0];
        if (item.kind != Expr::Column || x.kind != Expr::Column) return {};
        const TableInfo* info = lookup(ts);
        if (!info) return {};
        auto pk = info->primaryKey();
        const ColumnInfo* key = info->find(item.text);
        if (pk.size() != 1 || !key || !equalsNoCase(pk[0], item.text) || key->type.kind != SqlType::Int) return {};
        std::string innerName = ts.alias.empty() ? ts.name : ts.alias;
        if (!item.qualifier.empty() && !equalsNoCase(item.qualifier, innerName)) return {};
        // the outer value must not be captured by a column of the inner table
        if (x.qualifier.empty() ? info->find(x.text) != nullptr : (equalsNoCase(x.qualifier, innerName) || equalsNoCase(x.qualifier, ts.name))) return {};
        Scope inner;
        inner.parent = sc;
        std::string from;
        addSources(ts, inner, sc, from);
        std::string sql = "EXISTS (SELECT 1 FROM " + from + " WHERE " + engineIdent(innerName) + "." + engineIdent(key->name) + " = " + outer;
        if (c.where) {
            SqlType d;
            sql += " AND (" + expr(*c.where, &inner, d) + ")";
        }
        return sql + ")";
    }

    static SqlType promoteResult(SqlType a, SqlType b) {
        if (a.kind == SqlType::Unknown || a.kind == SqlType::Null) return b;
        if (b.kind == SqlType::Unknown || b.kind == SqlType::Null) return a;
        if (a.isNumeric() && b.isNumeric()) return promote(a, b);
        return a;
    }

    std::string roundIfDecimal(std::string s, const SqlType& t, bool inArith) {
        if (!inArith && t.kind == SqlType::Decimal) return "round(" + s + ", " + std::to_string(std::min(t.scale, kMaxScale)) + ")";
        return s;
    }

    std::string binary(const Expr& e, const Scope* sc, SqlType& t, bool inArith) {
        const std::string& op = e.text;
        if (op == "AND" || op == "OR") {
            SqlType d;
            std::string a = expr(*e.args[0], sc, d), b = expr(*e.args[1], sc, d);
            t = SqlType::of(SqlType::Int);
            return "(" + a + " " + op + " " + b + ")";
        }
        bool arith = isArith(e);
        SqlType ta, tb;
        std::string a = expr(*e.args[0], sc, ta, arith);
        std::string b = expr(*e.args[1], sc, tb, arith);
        if (!arith && op != "&" && op != "|" && op != "^" && op != "||") {
            // comparison: a date compared with a text literal compares as a date
            std::string la = literalFor(*e.args[0], tb), lb = literalFor(*e.args[1], ta);
            if (!la.empty()) a = la;
            if (!lb.empty()) b = lb;
            t = SqlType::of(SqlType::Int);
            return "(" + a + " " + op + " " + b + ")";
        }
        if (op == "||") { t = SqlType::of(SqlType::Text); return "(" + a + " || " + b + ")"; }
        if (op == "&" || op == "|" || op == "^") {
            t = SqlType::of(SqlType::Int);
            if (op == "^") return "((" + a + " | " + b + ") - (" + a + " & " + b + "))";
            return "(" + a + " " + op + " " + b + ")";
        }
        if (op == "+") {
            bool ta_text = ta.kind == SqlType::Text, tb_text = tb.kind == SqlType::Text;
            if ((ta_text && tb_text) || (ta_text && tb.kind == SqlType::Null) || (tb_text && ta.kind == SqlType::Null)) {
                t = SqlType::of(SqlType::Text);
                return "(" + a + " || " + b + ")";
            }
        }
        bool decimalish = ta.kind == SqlType::Decimal || tb.kind == SqlType::Decimal ||
                          ta.kind == SqlType::Float || tb.kind == SqlType::Float;
        if (op == "/") {
            if (decimalish) {
                t = (ta.kind == SqlType::Float || tb.kind == SqlType::Float) ? SqlType::of(SqlType::Float)
                                                                            : SqlType::of(SqlType::Decimal, 6);
                return roundIfDecimal("(CAST(" + a + " AS REAL) / " + b + ")", t, inArith);
            }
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
        if (t.kind == SqlType::Text) t = SqlType::of(SqlType::Unknown);
        return roundIfDecimal("(" + a + " " + op + " " + b + ")", t, inArith);
    }

    std::string func(const Expr& e, const Scope* sc, SqlType& t, bool inArith) {
        std::string name = lowerName(e.text);
        auto arg = [&](size_t i, SqlType& at, bool ar = false) { return expr(*e.args.at(i), sc, at, ar); };
        SqlType a0, a1, a2;
        size_t n = e.args.size();
        auto need = [&](size_t k) {
            if (n != k) throw SqlError("The " + e.text + " function requires " + std::to_string(k) + " argument(s).", 174);
        };
        if (name.empty()) {   // parentheses
            std::string s = arg(0, a0, inArith);
            t = a0;
            return "(" + s + ")";
        }
        if (name == "isnull") {
            need(2);
            std::string a = arg(0, a0), b = arg(1, a1);
            t = (a0.kind == SqlType::Unknown || a0.kind == SqlType::Null) ? a1 : a0;
            return "ifnull(" + a + ", " + b + ")";
        }
        if (name == "getdate" || name == "current_timestamp" || name == "sysdatetime") { t = SqlType::of(SqlType::Date); return "getdate()"; }
        if (name == "year" || name == "month" || name == "day") {
            need(1);
            const char* f = name == "year" ? "%Y" : name == "month" ? "%m" : "%d";
            t = SqlType::of(SqlType::Int);
            return std::string("CAST(strftime('") + f + "', " + arg(0, a0) + ") AS INTEGER)";
        }
        if (name == "left") {
            need(2);
            t = SqlType::of(SqlType::Text);
            return "substr(" + arg(0, a0) + ", 1, " + arg(1, a1) + ")";
        }
        if (name == "right") {
            need(2);
            std::string s = arg(0, a0), k = arg(1, a1);
            t = SqlType::of(SqlType::Text);
            return "substr(" + s + ", max(length(" + s + ") - (" + k + ") + 1, 1))";
        }
        if (name == "substring") {
            need(3);
            t = SqlType::of(SqlType::Text);
            return "substr(" + arg(0, a0) + ", " + arg(1, a1) + ", " + arg(2, a2) + ")";
        }
        if (name == "len") { need(1); t = SqlType::of(SqlType::Int); return "length(rtrim(" + arg(0, a0) + "))"; }
        if (name == "datalength") { need(1); t = SqlType::of(SqlType::Int); return "length(" + arg(0, a0) + ")"; }
        if (name == "charindex") {
            t = SqlType::of(SqlType::Int);
            if (n == 2) return "instr(" + arg(1, a1) + ", " + arg(0, a0) + ")";
            need(3);
            std::string what = arg(0, a0), in = arg(1, a1), from = arg(2, a2);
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
            need(1);
            std::string a = arg(0, a0, true);
            std::string d = e.distinct ? "DISTINCT " : "";
            if (a0.kind == SqlType::Bit) a0 = SqlType::of(SqlType::Int);
            if (name == "sum") {
                t = a0.kind == SqlType::Text ? SqlType::of(SqlType::Unknown) : a0;
                // sums are exact at their scale even inside a larger expression
                return roundIfDecimal("sum(" + d + a + ")", t, false);
            }
            if (a0.kind == SqlType::Int) { t = a0; return "CAST(avg(" + d + a + ") AS INTEGER)"; }
            if (a0.kind == SqlType::Decimal) {
                t = SqlType::of(SqlType::Decimal, std::max(a0.scale, 6));
                return roundIfDecimal("avg(" + d + a + ")", t, inArith);
            }
            t = a0;
            return "avg(" + d + a + ")";
        }
        if (name == "count" || name == "count_big") {
            t = SqlType::of(SqlType::Int);
            if (n == 1 && e.args[0]->kind == Expr::Star) return "count(*)";
            need(1);
            return std::string("count(") + (e.distinct ? "DISTINCT " : "") + arg(0, a0) + ")";
        }
        if (name == "max" || name == "min") {
            need(1);
            std::string a = arg(0, a0);
            t = a0;
            return name + "(" + (e.distinct ? "DISTINCT " : "") + a + ")";
        }
        if (name == "abs") { need(1); std::string a = arg(0, a0, inArith); t = a0; return "abs(" + a + ")"; }
        if (name == "round") {
            std::string a = arg(0, a0), p = n > 1 ? arg(1, a1) : "0";
            t = a0;
            if (n > 1 && e.args[1]->kind == Expr::Number && a0.kind == SqlType::Decimal)
                t.scale = std::min(a0.scale, std::atoi(e.args[1]->text.c_str()));
            if (n > 2) return "(CAST((" + a + ") * power(10, " + p + ") AS INTEGER) / power(10.0, " + p + "))";
            return "round(" + a + ", " + p + ")";
        }
        if (name == "coalesce") {
            std::string s = "coalesce(";
            t = SqlType::of(SqlType::Unknown);
            for (size_t i = 0; i < n; ++i) { if (i) s += ", "; SqlType d; s += arg(i, d); t = promoteResult(t, d); }
            return s + ")";
        }
        if (name == "newid") { t = SqlType::of(SqlType::Text); return "lower(hex(randomblob(16)))"; }
        // anything else goes through as it is
        std::string s = name + "(";
        for (size_t i = 0; i < n; ++i) { if (i) s += ", "; SqlType d; s += arg(i, d); }
        t = SqlType::of(SqlType::Unknown);
        return s + ")";
    }

    // ---------- select ----------
    void addSources(const TableSource& ts, Scope& scope, const Scope* outer, std::string& text) {
        Source s;
        if (ts.derived) {
            std::vector<OutCol> cols;
            text += "(" + select(*ts.derived, outer, &cols, nullptr) + ")";
            s.cols = std::move(cols);
            s.alias = ts.alias;
            if (!ts.alias.empty()) text += " AS " + engineIdent(ts.alias);
        } else if (!ts.name.empty()) {
            text += tableRef(ts);
            s.table = ts.name;
            s.alias = ts.alias.empty() ? ts.name : ts.alias;
            s.info = lookup(ts);
            if (!ts.alias.empty()) text += " AS " + engineIdent(ts.alias);
        } else {
            // a parenthesised join: its sources join this scope
        }
        if (!ts.name.empty() || ts.derived) scope.sources.push_back(std::move(s));
        for (const auto& j : ts.joins) {
            text += " " + j.type + " ";
            bool nested = !j.source->joins.empty();
            if (nested) text += "(";
            addSources(*j.source, scope, outer, text);
            if (nested) text += ")";
            if (j.on) {
                SqlType d;
                text += " ON " + expr(*j.on, &scope, d);
            }
        }
    }

    void expandStar(const Scope& scope, const std::string& qual, std::vector<OutCol>& out) {
        for (const auto& s : scope.sources) {
            if (!qual.empty() && !equalsNoCase(s.alias, qual) && !equalsNoCase(s.table, qual)) continue;
            if (s.info) for (const auto& c : s.info->columns) out.push_back({c.name, c.type});
            else for (const auto& c : s.cols) out.push_back(c);
        }
    }

    std::string core(const SelectCore& c, const Scope* outer, std::vector<OutCol>* cols,
                     const std::vector<SqlType>* targetTypes, Scope& scope) {
        scope.parent = outer;
        std::string from;
        for (size_t i = 0; i < c.from.size(); ++i) {
            if (i) from += ", ";
            addSources(*c.from[i], scope, outer, from);
        }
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
            if (targetTypes && i < targetTypes->size()) e = literalFor(*it.expr, (*targetTypes)[i]);
            if (e.empty()) e = expr(*it.expr, &scope, t);
            s += e;
            std::string name;
            if (it.hasAlias) { name = it.alias; s += " AS " + engineIdent(it.alias); }
            else if (it.expr->kind == Expr::Column) name = it.expr->text;
            else s += " AS \"\"";
            if (cols) cols->push_back({name, t});
        }
        if (!from.empty()) s += " FROM " + from;
        SqlType d;
        if (c.where) {
            bool saved = probeAllowed_;
            probeAllowed_ = hasEquality(c.where.get());
            s += " WHERE " + expr(*c.where, &scope, d);
            probeAllowed_ = saved;
        }
        if (!c.groupBy.empty()) {
            s += " GROUP BY ";
            for (size_t i = 0; i < c.groupBy.size(); ++i) { if (i) s += ", "; s += expr(*c.groupBy[i], &scope, d); }
        }
        if (c.having) s += " HAVING " + expr(*c.having, &scope, d);
        return s;
    }

    std::string select(const Select& sel, const Scope* outer, std::vector<OutCol>* cols, const std::vector<SqlType>* targetTypes) {
        std::string s;
        Scope firstScope;
        for (size_t i = 0; i < sel.cores.size(); ++i) {
            Scope local;
            Scope& scope = i == 0 ? firstScope : local;
            std::string c = core(sel.cores[i], outer, i == 0 ? cols : nullptr, i == 0 ? targetTypes : nullptr, scope);
            if (sel.cores[i].top && sel.cores.size() > 1) {
                SqlType d;
                c = "SELECT * FROM (" + c + " LIMIT " + expr(*sel.cores[i].top, nullptr, d) + ")";
            }
            if (i) s += " " + sel.setOps[i - 1] + " ";
            s += c;
        }
        if (!sel.orderBy.empty()) {
            s += " ORDER BY ";
            const Scope* os = sel.cores.size() == 1 ? &firstScope : nullptr;
            for (size_t i = 0; i < sel.orderBy.size(); ++i) {
                if (i) s += ", ";
                SqlType d;
                s += expr(*sel.orderBy[i].expr, os, d);
                if (sel.orderBy[i].desc) s += " DESC";
            }
        }
        if (sel.cores.size() == 1 && sel.cores[0].top) {
            SqlType d;
            s += " LIMIT " + expr(*sel.cores[0].top, nullptr, d);
        }
        return s;
    }

    void baseTableOf(const Select& sel, TranslatedStatement& out) {
        if (sel.cores.size() != 1) return;
        const SelectCore& c = sel.cores[0];
        if (c.distinct || !c.groupBy.empty() || c.having || c.from.size() != 1) return;
        const TableSource& ts = *c.from[0];
        if (ts.derived || !ts.joins.empty() || ts.name.empty()) return;
        for (auto& it : c.items) {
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
        std::string body = select(sel, nullptr, &cols, nullptr);
        TableSource t;
        t.name = target;
        std::string ref = tableRef(t);
        std::string create = std::string("CREATE ") + (isTemp(target) ? "TEMP " : "") + "TABLE " + engineIdent(target) + " (";
        for (size_t i = 0; i < cols.size(); ++i) {
            if (cols[i].name.empty()) throw SqlError("An object or column name is missing or empty. For SELECT INTO statements, verify each column has a name.", 1038);
            if (i) create += ", ";
            create += engineIdent(cols[i].name);
            std::string d = declaredFor(cols[i].type);
            if (!d.empty()) create += " " + d;
        }
        create += ")";
        out.sql.push_back(create);
        out.sql.push_back("INSERT INTO " + ref + " " + body);
    }

    // ---------- DML ----------
    std::string insert(const Statement& st) {
        std::string target = tableRef(*st.target);
        const TableInfo* info = lookup(*st.target);
        std::vector<std::string> columns = st.columns;
        if (columns.empty() && info && info->hasIdentity) {
            for (const auto& c : info->columns) if (c.pk != 1 || info->primaryKey().size() != 1) columns.push_back(c.name);
        }
        std::vector<SqlType> types;
        for (size_t i = 0; i < columns.size() || (columns.empty() && info && i < info->columns.size()); ++i) {
            const ColumnInfo* ci = info ? (columns.empty() ? &info->columns[i] : info->find(columns[i])) : nullptr;
            types.push_back(ci ? ci->type : SqlType::of(SqlType::Unknown));
        }
        std::string s = "INSERT INTO " + target;
        if (!columns.empty()) {
            s += " (";
            for (size_t i = 0; i < columns.size(); ++i) { if (i) s += ", "; s += engineIdent(columns[i]); }
            s += ")";
        }
        if (st.select) {
            s += " " + select(*st.select, nullptr, nullptr, &types);
        } else if (st.values.empty()) {
            s += " DEFAULT VALUES";
        } else {
            s += " VALUES ";
            Scope empty;
            for (size_t r = 0; r < st.values.size(); ++r) {
                if (r) s += ", ";
                s += "(";
                for (size_t i = 0; i < st.values[r].size(); ++i) {
                    if (i) s += ", ";
                    std::string lit = i < types.size() ? literalFor(*st.values[r][i], types[i]) : std::string();
                    SqlType d;
                    s += lit.empty() ? expr(*st.values[r][i], &empty, d) : lit;
                }
                s += ")";
            }
        }
        return s;
    }

    // Finds the update/delete target among the FROM sources; returns its index or -1.
    int targetIndex(const Statement& st) {
        for (size_t i = 0; i < st.from.size(); ++i) {
            const TableSource& s = *st.from[i];
            if (s.derived) continue;
            if (equalsNoCase(s.alias, st.target->name) || (s.alias.empty() && equalsNoCase(s.name, st.target->name))) return static_cast<int>(i);
        }
        return -1;
    }

    std::string update(const Statement& st) {
        const TableInfo* info = lookup(*st.target);
        Scope scope;
        std::string target = tableRef(*st.target);
        std::string targetAlias;
        std::string from;
        std::vector<std::string> extraWhere;
        int ti = targetIndex(st);
        std::string realTable = st.target->name;
        if (ti >= 0) {
            const TableSource& ts = *st.from[ti];
            realTable = ts.name;
            if (!equalsNoCase(ts.name, st.target->name)) {
                TableSource real;
                real.name = ts.name;
                real.database = ts.database;
                --localRefs_;
                target = tableRef(real);
                info = lookup(real);
            }
            if (!ts.alias.empty()) targetAlias = ts.alias;
        }
        Source self;
        self.table = realTable;
        self.alias = targetAlias.empty() ? realTable : targetAlias;
        self.info = info;
        scope.sources.push_back(self);
        for (size_t i = 0; i < st.from.size(); ++i) {
            if (static_cast<int>(i) == ti) {
                const TableSource& ts = *st.from[i];
                for (const auto& j : ts.joins) {
                    if (j.type != "JOIN" && j.type != "CROSS JOIN")
                        throw SqlError("An outer join from the updated table is not supported; write it as a subquery.", 102);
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
        if (!targetAlias.empty()) s += " AS " + engineIdent(targetAlias);
        s += " SET ";
        for (size_t i = 0; i < st.sets.size(); ++i) {
            if (i) s += ", ";
            const auto& a = st.sets[i];
            const ColumnInfo* ci = info ? info->find(a.column) : nullptr;
            std::string lit = ci ? literalFor(*a.value, ci->type) : std::string();
            SqlType d;
            s += engineIdent(a.column) + " = " + (lit.empty() ? expr(*a.value, &scope, d) : lit);
        }
        if (!from.empty()) s += " FROM " + from;
        SqlType d;
        std::string where;
        for (auto& w : extraWhere) { if (!where.empty()) where += " AND "; where += w; }
        if (st.where) { if (!where.empty()) where += " AND "; where += expr(*st.where, &scope, d); }
        if (!where.empty()) s += " WHERE " + where;
        if (st.top) throw SqlError("UPDATE TOP is not supported.", 102);
        return s;
    }

    std::string del(const Statement& st) {
        std::string target = tableRef(*st.target);
        if (st.from.empty()) {
            Scope scope;
            Source self;
            self.table = st.target->name;
            self.alias = st.target->name;
            self.info = lookup(*st.target);
            scope.sources.push_back(self);
            std::string s = "DELETE FROM " + target;
            SqlType d;
            if (st.where) s += " WHERE " + expr(*st.where, &scope, d);
            if (st.top) throw SqlError("DELETE TOP is not supported.", 102);
            return s;
        }
        // DELETE t FROM …: delete the target's rows the join selects
        int ti = targetIndex(st);
        Scope scope;
        std::string from;
        std::string rowidOf;
        if (ti < 0) {
            addSources(*st.target, scope, nullptr, from);
            rowidOf = engineIdent(st.target->name);
        } else {
            const TableSource& ts = *st.from[ti];
            rowidOf = engineIdent(ts.alias.empty() ? ts.name : ts.alias);
            if (!equalsNoCase(ts.name, st.target->name)) {
                TableSource real;
                real.name = ts.name;
                real.database = ts.database;
                --localRefs_;
                target = tableRef(real);
            }
        }
        for (size_t i = 0; i < st.from.size(); ++i) {
            if (!from.empty()) from += ", ";
            addSources(*st.from[i], scope, nullptr, from);
        }
        SqlType d;
        std::string s = "DELETE FROM " + target + " WHERE rowid IN (SELECT " + rowidOf + ".rowid FROM " + from;
        if (st.where) s += " WHERE " + expr(*st.where, &scope, d);
        return s + ")";
    }

    std::string createTable(const Statement& st) {
        const std::string& name = st.target->name;
        std::string s = std::string("CREATE ") + (isTemp(name) ? "TEMP " : "") + "TABLE " + engineIdent(name) + " (";
        bool hasIdentity = false;
        for (auto& c : st.columnDefs) if (c.identity) hasIdentity = true;
        std::vector<std::string> pk = st.tablePrimaryKey;
        for (auto& c : st.columnDefs) if (c.primaryKey) pk.push_back(c.name);
        std::vector<std::vector<std::string>> uniques = st.tableUniques;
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
                if (t.kind == SqlType::Int) singleIntPk = true;
            }
        }
        for (size_t i = 0; i < st.columnDefs.size(); ++i) {
            const ColumnDef& c = st.columnDefs[i];
            if (i) s += ", ";
            s += engineIdent(c.name) + " ";
            SqlType t = SqlType::fromDeclared(c.type);
            if (c.identity) { s += "INTEGER PRIMARY KEY AUTOINCREMENT"; continue; }
            if (singleIntPk && equalsNoCase(c.name, pk[0])) { s += "INTEGER PRIMARY KEY"; if (c.notNull) s += " NOT NULL"; continue; }
            s += lower(c.type);
            if (t.kind == SqlType::Text) s += " COLLATE NOCASE";
            if (c.notNull) s += " NOT NULL";
            if (c.unique) s += " UNIQUE";
            if (c.defaultExpr) {
                SqlType d;
                Scope empty;
                std::string lit = literalFor(*c.defaultExpr, t);
                s += " DEFAULT (" + (lit.empty() ? expr(*c.defaultExpr, &empty, d) : lit) + ")";
            }
        }
        if (!pk.empty() && !singleIntPk) {
            s += ", PRIMARY KEY (";
            for (size_t i = 0; i < pk.size(); ++i) { if (i) s += ", "; s += engineIdent(pk[i].substr(0, pk[i].find(' '))); }
            s += ")";
        }
        for (auto& u : uniques) {
            s += ", UNIQUE (";
            for (size_t i = 0; i < u.size(); ++i) { if (i) s += ", "; s += engineIdent(u[i].substr(0, u[i].find(' '))); }
            s += ")";
        }
        s += ")";
        TableSource t;
        t.name = name;
        t.database = st.target->database;
        tableRef(t);
        return s;
    }
};

} // namespace

Translation translate(const std::string& tsql, SchemaLookup& schema) {
    Translation out;
    std::vector<Statement> stmts = parseBatch(tsql);
    Emitter em(schema);
    for (auto& st : stmts) {
        TranslatedStatement ts = em.statement(st);
        ts.source = st.sourceText;
        switch (st.kind) {
        case Statement::Backup: case Statement::Restore: case Statement::RestoreFileList: case Statement::Exec:
        case Statement::CreateDatabase: case Statement::DropDatabase: case Statement::Use: case Statement::SetOption:
            ts.original = std::make_shared<Statement>(std::move(st));
            break;
        default: break;
        }
        out.statements.push_back(std::move(ts));
    }
    return out;
}

} // namespace engine
