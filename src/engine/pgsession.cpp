/*
 * Talks to a PostgreSQL server through libpq and makes it answer like the server the rest of the
 * engine expects. serverAddress reads a data source into host, port and database prefix, PgSession
 * connects and sends statements, and PgResult reads cells back as the engine's value types.
 * Statements with values go through tryRun or run, which prepare each text once per session and
 * reuse the prepared name, while copyIn loads rows in bulk. Failures from exec, run and copyIn
 * become SqlErrors through pgError, which maps PostgreSQL error codes to the other server's
 * messages and numbers. numberMarkers rewrites named and positional markers into $n before a
 * statement is sent.
 */
#include "engine/pgsession.h"
#include <libpq-fe.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// type numbers of the server's built-in types
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700, kTimestamp = 1114, kTimestampTz = 1184, kDate = 1082;

// True only for a non-empty run of ASCII digits, so a port such as '' or '+80' is refused.
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Turns a value into the text the server reads for a parameter or a COPY field. Nulls never reach
// here: the callers send a null pointer or \N instead.
std::string paramText(const Value& v) {
    switch (v.type()) {
    case Value::Int: return std::to_string(v.toInt());
    case Value::Float: {
        char buf[64];
        // Seventeen significant digits let any double read back as the same value, where six would
        // round it.
        std::snprintf(buf, sizeof buf, "%.17g", v.toDouble());
        return buf;
    }
    case Value::Blob: {
        // A blob goes as bytea hex input: \x followed by two lowercase digits per byte, high
        // nibble first, so bytes 0x1F 0xA0 become \x1fa0.
        static const char* hex = "0123456789abcdef";
        const std::string& b = v.rawText();
        std::string s = "\\x";
        for (unsigned char c : b) { s += hex[c >> 4]; s += hex[c & 15]; }
        return s;
    }
    // Text and any other type go as their stored text, unchanged.
    default: return v.rawText();
    }
}

// The object a server message names between its first pair of double quotes.
std::string quoted(const char* message) {
    // Returns empty when the message is null or has fewer than two double quotes. For 'relation
    // "t1" does not exist' it returns t1.
    if (!message) return {};
    const char* a = std::strchr(message, '"');
    if (!a) return {};
    const char* b = std::strchr(a + 1, '"');
    if (!b) return {};
    return std::string(a + 1, b);
}

} // namespace

// Reads a data source into a server address, or returns nothing for a malformed source or a folder
// of the embedded server. 'pg:db1:5433/acme' drops 'pg:', splits off the prefix 'acme', and its
// last ':' gives host 'db1' and port 5433. 'tcp:srv,1433' gives host 'srv' and port 1433, and a
// bare 'srv,1433' is read the same way because it carries a port.
std::optional<PgAddress> serverAddress(const std::string& source) {
    std::string s = source;
    PgAddress a;
    auto lowerStarts = [&](const char* p) { return lower(s.substr(0, std::strlen(p))) == p; };
    bool marked = false;
    if (lowerStarts("tcp:")) { s = s.substr(4); marked = true; }
    else if (lowerStarts("pg:")) { s = s.substr(3); marked = true; }
    else if (lowerStarts("postgresql://")) { s = s.substr(13); marked = true; }
    // "pg:host:port/prefix": our databases on that server are named prefix…
    std::optional<std::string> prefix;
    // Only a marked source may carry a prefix. In an unmarked one the slash stays in s, and the
    // next check refuses it.
    if (marked) {
        auto slash = s.find('/');
        if (slash != std::string::npos) { prefix = lower(s.substr(slash + 1)); s = s.substr(0, slash); }
    }
    // A slash or backslash still present means a path, not a server.
    if (s.empty() || s.find('/') != std::string::npos || s.find('\\') != std::string::npos) return std::nullopt;
    // The prefix is kept to letters, digits and underscores, because it becomes the start of
    // database names.
    if (prefix) {
        for (char c : *prefix)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return std::nullopt;
        a.prefix = *prefix;
    }
    // The last comma or colon splits off the port, so a host that contains a colon itself keeps
    // everything before the final one.
    auto sep = s.find_last_of(",:");
    if (sep != std::string::npos) {
        std::string port = s.substr(sep + 1);
        if (!allDigits(port)) return std::nullopt;
        a.port = std::atoi(port.c_str());
        a.host = s.substr(0, sep);
    } else {
        if (!marked) return std::nullopt;   // a bare name is a folder of the embedded server
        a.host = s;
    }
    // Applies to both branches: an empty host, as in ':5432', or a port of 0 or above 65535 is
    // refused.
    if (a.host.empty() || a.port <= 0 || a.port > 65535) return std::nullopt;
    return a;
}

// All databases at one address share its prefix: prefix 'acme' and name 'Sales' give 'acmesales'.
std::string pgDatabaseName(const PgAddress& address, const std::string& name) { return address.prefix + lower(name); }

PgResult::~PgResult() { if (r_) PQclear(r_); }

// Frees the result it holds before taking the other's, and leaves the source empty so that only
// one object clears a given result. Moving into itself does nothing.
PgResult& PgResult::operator=(PgResult&& o) noexcept {
    if (this != &o) {
        if (r_) PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}

// A null result, as after a failed call, reads as no rows and no columns. The cell accessors below
// expect a real result and a row and column in range.
int PgResult::rows() const { return r_ ? PQntuples(r_) : 0; }
int PgResult::columns() const { return r_ ? PQnfields(r_) : 0; }
bool PgResult::isNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
const char* PgResult::raw(int row, int col) const { return PQgetvalue(r_, row, col); }
int PgResult::length(int row, int col) const { return PQgetlength(r_, row, col); }
// Copies by length, not up to the first zero byte. A null cell also gives an empty string, so
// callers that must tell null from empty use isNull.
std::string PgResult::text(int row, int col) const {
    return isNull(row, col) ? std::string() : std::string(raw(row, col), static_cast<size_t>(length(row, col)));
}
// PQcmdTuples gives an empty string for commands that report no count; that reads as 0 here, as
// does a null result.
int64_t PgResult::affected() const {
    const char* n = r_ ? PQcmdTuples(r_) : nullptr;
    return n && *n ? std::strtoll(n, nullptr, 10) : 0;
}

std::string PgResult::command() const {
    const char* c = r_ ? PQcmdStatus(r_) : nullptr;
    return c ? c : "";
}

// Decodes one cell into a CellRef according to its column type. The cell's text points either into
// the result or into scratch (dates and bytea, which need converting). Both must therefore outlive
// the returned cell, and the next call with the same scratch replaces its contents.
CellRef PgResult::cell(int row, int col, std::string& scratch) const {
    CellRef c;
    if (isNull(row, col)) return c;
    const char* s = raw(row, col);
    size_t n = static_cast<size_t>(length(row, col));
    switch (PQftype(r_, col)) {
    // Booleans arrive as 't' or 'f' and become 1 or 0.
    case kBool: c.type = Value::Int; c.i = s[0] == 't' ? 1 : 0; break;
    case kInt2: case kInt4: case kInt8: c.type = Value::Int; c.i = std::strtoll(s, nullptr, 10); break;
    case kFloat4: case kFloat8: c.type = Value::Float; c.d = std::strtod(s, nullptr); break;
    case kNumeric: {
        // a whole number is an integer, as the embedded engine stores it
        std::string_view t(s, n);
        auto dot = t.find('.');
        std::string_view whole = t.substr(0, dot);
        // '12.000' has only zeros after the point and a whole part of two characters, so it
        // becomes Int 12, while '12.50' becomes Float. An integral value with more than 18
        // characters before the point, sign included, also becomes Float, which keeps strtoll
        // within int64.
        bool integral = dot == std::string_view::npos || t.find_first_not_of('0', dot + 1) == std::string_view::npos;
        if (integral && whole.size() <= 18) { c.type = Value::Int; c.i = std::strtoll(s, nullptr, 10); }
        else { c.type = Value::Float; c.d = std::strtod(s, nullptr); }
        break;
    }
    case kTimestamp: case kTimestampTz: case kDate: {
        // With the ISO DateStyle the constructor sets, the first 23 characters reach the
        // milliseconds. Further fraction digits and any time zone offset are cut before
        // canonicalDate, and if that gives nothing the full server text is kept.
        auto d = canonicalDate(std::string_view(s, std::min<size_t>(n, 23)));
        c.type = Value::Text;
        if (d) { scratch = std::move(*d); c.s = scratch; }
        else c.s = std::string_view(s, n);
        break;
    }
    case kBytea: {
        size_t len = 0;
        // PQunescapeBytea allocates the decoded bytes; they are copied into scratch and freed at
        // once with PQfreemem.
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &len);
        scratch.assign(reinterpret_cast<char*>(b), len);
        PQfreemem(b);
        c.type = Value::Blob;
        c.s = scratch;
        break;
    }
    default: c.type = Value::Text; c.s = std::string_view(s, n); break;
    }
    return c;
}

// scratch lives only for this call, so the Value is built while the cell's text can still point at
// it.
Value PgResult::value(int row, int col) const {
    std::string scratch;
    return cell(row, col, scratch).value();
}

// Connects at once and throws SqlError on failure, so a session that was constructed has a live
// connection. With asIs the database name is sent unchanged; otherwise it gets the address prefix
// and is lowered.
PgSession::PgSession(const PgAddress& a, const std::string& database, bool asIs) : address_(a), database_(database) {
    std::string port = std::to_string(a.port);
    std::string db = asIs ? database : pgDatabaseName(a, database);
    const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", "application_name", "connect_timeout", nullptr};
    // Both arrays end with a null and pair up by position. An empty user or password goes as null,
    // which libpq treats as not given. The connection attempt waits at most 15 seconds.
    const char* vals[] = {a.host.c_str(), port.c_str(), db.c_str(), a.user.empty() ? nullptr : a.user.c_str(),
                          a.password.empty() ? nullptr : a.password.c_str(), "UTF8", "pmain", "15", nullptr};
    conn_ = PQconnectdbParams(keys, vals, 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string m = PQerrorMessage(conn_);
        // A failed PQconnectdbParams still returns a connection object, so it is finished here
        // before throwing.
        PQfinish(conn_);
        conn_ = nullptr;
        // Failures are told apart by the words of libpq's message. A missing database gives 4060,
        // and failed authentication or anything about a role gives 18456. Anything else gives 17,
        // with the trimmed libpq message appended.
        if (m.find("does not exist") != std::string::npos && m.find("database") != std::string::npos)
            throw SqlError("Cannot open database \"" + database + "\" requested by the login. The login failed.", 4060);
        if (m.find("authentication failed") != std::string::npos || m.find("role") != std::string::npos)
            throw SqlError("Login failed for user '" + a.user + "'.", 18456);
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        throw SqlError("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied. (" + m + ")", 17);
    }
    PQsetErrorVerbosity(conn_, PQERRORS_DEFAULT);
    // (groups come out in the order of their keys because the translation orders them where it is seen)
    exec("SET DateStyle = 'ISO, YMD'; SET client_min_messages = warning; SET extra_float_digits = 1");
}

PgSession::~PgSession() { if (conn_) PQfinish(conn_); }

// Uses the simple protocol, so the text may hold several statements. Throws SqlError unless the
// result is a success.
PgResult PgSession::exec(const std::string& sql) {
    PgResult r(PQexec(conn_, sql.c_str()));
    throwIfFailed(r, conn_);
    return r;
}

// Runs a statement with values and returns its result without throwing, so callers can inspect an
// error themselves. Prepared statements are kept per session in prepared_, by text and, when types
// are given, by value types. types holds one type number per value; 0 lets the server infer that
// type.
PgResult PgSession::tryRun(const std::string& sql, const std::vector<Value>& values, const std::vector<unsigned>* types) {
    std::vector<std::string> texts;
    std::vector<const char*> ptrs;
    texts.reserve(values.size());
    for (auto& v : values) texts.push_back(v.isNull() ? std::string() : paramText(v));
    // Pointers are taken only after every text is built. Each null value gives a null pointer,
    // which the server reads as SQL NULL.
    for (size_t i = 0; i < values.size(); ++i) ptrs.push_back(values[i].isNull() ? nullptr : texts[i].c_str());
    // one prepared statement per text and types of its values: a literal or value of another type
    // (a decimal where the first was whole) is prepared apart
    std::string key = sql;
    // Types join the key only when at least one is non-zero. Types {0, 23} give the key sql +
    // ',0,23', while all zeros give sql alone, the same key as a call without types.
    if (types)
        for (unsigned t : *types) if (t) { for (unsigned u : *types) key += "," + std::to_string(u); break; }
    auto it = prepared_.find(key);
    if (it == prepared_.end()) {
        // Past 1024 cached statements, all of them are deallocated at once instead of one by one.
        if (prepared_.size() > 1024) forgetPrepared();
        // next_ only grows, so a name is never reused within the session, even after DEALLOCATE
        // ALL.
        std::string name = "p" + std::to_string(++next_);
        std::vector<Oid> oids;
        if (types) oids.assign(types->begin(), types->end());
        PgResult p(PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(oids.size()), oids.empty() ? nullptr : oids.data()));
        ExecStatusType st = p.get() ? PQresultStatus(p.get()) : PGRES_FATAL_ERROR;
        const char* state = p.get() ? PQresultErrorField(p.get(), PG_DIAG_SQLSTATE) : nullptr;
        // 42P18 is the server's code for a parameter whose type it cannot determine. The retry is
        // skipped inside a failed transaction, where the server rejects every command until a
        // rollback.
        if (st != PGRES_COMMAND_OK && state && std::strcmp(state, "42P18") == 0 && PQtransactionStatus(conn_) != PQTRANS_INERROR) {
            // a value the statement gives no type (only tested with IS NULL): the server takes it as text,
            // as the embedded server would; the others keep the type their place gives them
            oids.resize(values.size());
            // Type 25 is the server's text type; only values still at 0 take it.
            for (Oid& o : oids) if (!o) o = 25;
            p = PgResult(PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(oids.size()), oids.data()));
            st = p.get() ? PQresultStatus(p.get()) : PGRES_FATAL_ERROR;
        }
        // A failed prepare is returned without being cached, so the next call with this key
        // prepares again.
        if (st != PGRES_COMMAND_OK) return p;
        it = prepared_.emplace(key, name).first;
    }
    PgResult r(PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(ptrs.size()), ptrs.data(), nullptr, nullptr, 0));
    const char* state = r.get() ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    // Only outside a transaction is the statement dropped from both the server and the cache and
    // the whole call repeated, preparing it anew. Inside a transaction the error is returned as it
    // is.
    if (state && std::strcmp(state, "0A000") == 0 && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        // a table changed under the prepared statement (another client's DDL): prepared anew
        PgResult d(PQexec(conn_, ("DEALLOCATE " + it->second).c_str()));
        prepared_.erase(it);
        return tryRun(sql, values, types);
    }
    return r;
}

// The throwing form of tryRun. Without types, the server infers the type of every value.
PgResult PgSession::run(const std::string& sql, const std::vector<Value>& values) {
    PgResult r = tryRun(sql, values);
    throwIfFailed(r, conn_);
    return r;
}

// Loads rows through a COPY statement in text format: fields joined by tabs, rows ended by
// newlines, null sent as \N, and backslash, tab, newline and carriage return escaped. A blob's
// text \x1f is therefore sent as \\x1f, which COPY turns back into bytea hex input.
void PgSession::copyIn(const std::string& copyStatement, const std::vector<std::vector<Value>>& rows) {
    PgResult start(PQexec(conn_, copyStatement.c_str()));
    if (!start.get() || PQresultStatus(start.get()) != PGRES_COPY_IN) throw pgError(start.get(), conn_);
    std::string buf;
    auto flush = [&]() {
        // A failed send throws with the connection's message.
        if (!buf.empty() && PQputCopyData(conn_, buf.data(), static_cast<int>(buf.size())) != 1) throw pgError(nullptr, conn_);
        buf.clear();
    };
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) buf += '\t';
            const Value& v = row[i];
            if (v.isNull()) { buf += "\\N"; continue; }
            std::string t = paramText(v);
            for (char c : t) {
                switch (c) {
                case '\\': buf += "\\\\"; break;
                case '\t': buf += "\\t"; break;
                case '\n': buf += "\\n"; break;
                case '\r': buf += "\\r"; break;
                default: buf += c;
                }
            }
        }
        buf += '\n';
        // The buffer is sent once it passes 1 MiB, and only between rows.
        if (buf.size() > (1 << 20)) flush();
    }
    flush();
    // After the end marker the server answers with the COPY's own result, which throws when a row
    // was refused. Any results after it are drained so that the connection is ready for the next
    // command.
    if (PQputCopyEnd(conn_, nullptr) != 1) throw pgError(nullptr, conn_);
    PgResult end(PQgetResult(conn_));
    throwIfFailed(end, conn_);
    while (PGresult* more = PQgetResult(conn_)) PQclear(more);
}

void PgSession::forgetPrepared() {
    // The DEALLOCATE result is not checked. The cache is emptied either way, so each statement is
    // prepared again on its next run.
    PgResult r(PQexec(conn_, "DEALLOCATE ALL"));
    prepared_.clear();
}

void throwIfFailed(const PgResult& r, pg_conn* conn) {
    ExecStatusType st = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    // An empty query counts as success. A null result, as when the connection is gone, counts as a
    // fatal error.
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) return;
    throw pgError(r.get(), conn);
}

// Builds the SqlError for a failed result by matching its SQLSTATE against known codes and
// rewriting PostgreSQL's message into the other server's text and number. Without a result it uses
// the connection's message, or a lost-connection text when there is no connection either.
SqlError pgError(pg_result* r, pg_conn* conn) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string m = primary ? primary : (conn ? PQerrorMessage(conn) : "The connection to the server was lost.");
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    std::string code = state ? state : "";
    auto field = [&](int f) { const char* v = r ? PQresultErrorField(r, f) : nullptr; return std::string(v ? v : ""); };
    if (code == "42P01") return SqlError("Invalid object name '" + quoted(primary) + "'.", 208);
    // The column name may come quoted ('column "x" does not exist', which gives 207) or unquoted.
    // In the unquoted case the word after 'column ' is taken, so 'column a.b does not exist' gives
    // a.b and error 4104.
    if (code == "42703") {
        std::string n = quoted(primary);
        if (n.find('.') != std::string::npos) return SqlError("The multi-part identifier \"" + n + "\" could not be bound.", 4104);
        if (n.empty()) {   // column a.b does not exist
            auto sp = m.find("column ");
            std::string rest = sp == std::string::npos ? m : m.substr(sp + 7);
            n = rest.substr(0, rest.find(' '));
            if (n.find('.') != std::string::npos) return SqlError("The multi-part identifier \"" + n + "\" could not be bound.", 4104);
        }
        return SqlError("Invalid column name '" + n + "'.", 207);
    }
    if (code == "42702") return SqlError("Ambiguous column name '" + quoted(primary) + "'.", 209);
    if (code == "23505")
        return SqlError("Violation of PRIMARY KEY constraint. Cannot insert duplicate key in object 'dbo." + field(PG_DIAG_TABLE_NAME) + "'.", 2627);
    if (code == "23502")
        return SqlError("Cannot insert the value NULL into column '" + field(PG_DIAG_COLUMN_NAME) + "', table '" + field(PG_DIAG_TABLE_NAME) +
                        "'; column does not allow nulls.", 515);
    if (code == "42P07") {
        std::string n = quoted(primary);
        // A duplicate relation whose name contains '$' is taken to be an index and reported as
        // 1913; any other is reported as 2714.
        if (m.find("relation") != std::string::npos && n.find('$') != std::string::npos)
            return SqlError("The operation failed because an index or statistics with name '" + n + "' already exists.", 1913);
        return SqlError("There is already an object named '" + n + "' in the database.", 2714);
    }
    if (code == "22012") return SqlError("Divide by zero error encountered.", 8134);
    if (code == "22001") return SqlError("String or binary data would be truncated.", 8152);
    if (code == "22003") return SqlError("Arithmetic overflow error converting expression to data type numeric.", 8115);
    if (code == "22007" || code == "22008") return SqlError("Conversion failed when converting date and/or time from character string.", 241);
    if (code == "22P02") return SqlError("Conversion failed when converting a value to the column's data type.", 245);
    if (code == "42883") {
        auto p = m.find("function ");
        // The function name runs from after 'function ' to the first '(': 'function foo(integer)
        // does not exist' gives foo.
        std::string f = p == std::string::npos ? m : m.substr(p + 9, m.find('(', p) - p - 9);
        return SqlError("'" + f + "' is not a recognized built-in function name.", 195);
    }
    // lock_not_available and query_canceled are both reported as a lock timeout.
    if (code == "55P03" || code == "57014") return SqlError("Lock request time out period exceeded.", 1222);
    if (code == "40P01")
        return SqlError("Transaction was deadlocked on lock resources with another process and has been chosen as the deadlock victim. Rerun the transaction.", 1205);
    if (code == "25P02")
        return SqlError("The current transaction cannot be committed and cannot support operations that write to the log file. Roll back the transaction.", 3930);
    if (code == "42601") {
        auto p = m.find("at or near \"");
        // Reports the quoted token after 'at or near'; without one, the whole message is reported.
        if (p != std::string::npos) return SqlError("Incorrect syntax near '" + quoted(m.c_str() + p) + "'.", 102);
        return SqlError("Incorrect syntax near '" + m + "'.", 102);
    }
    if (code == "3D000") return SqlError("Database '" + quoted(primary) + "' does not exist. Make sure that the name is entered correctly.", 911);
    if (code == "42P04") return SqlError("Database '" + quoted(primary) + "' already exists. Choose a different database name.", 1801);
    if (code == "55006") return SqlError("Cannot drop database \"" + quoted(primary) + "\" because it is currently in use.", 3702);
    // Connection-class codes (08…) and a missing SQLSTATE are both treated as a network failure.
    if (code.rfind("08", 0) == 0 || code.empty())
        return SqlError("[DBNETLIB][ConnectionWrite (send()).]General network error. Check your network documentation. (" + m + ")", 11);
    // our own functions raise the server's messages as they stand
    static const struct { const char* prefix; int number; } known[] = {
        {"Conversion failed when converting date and/or time", 241},
        {"Conversion failed when converting the ", 245},
        {"Error converting data type ", 8114},
        {"Arithmetic overflow error", 8115},
        {"String or binary data would be truncated.", 8152},
        {"Invalid length parameter passed to the LEFT or SUBSTRING function.", 537},
        {"Invalid length parameter passed to the ", 536},
        {"The invalid escape character", 506},
    };
    // Prefixes are tried in order, so the LEFT or SUBSTRING message gets 537 before the shorter
    // 'Invalid length parameter' prefix could give it 536. A message that matches none keeps
    // number 0.
    for (const auto& k : known)
        if (m.rfind(k.prefix, 0) == 0) return SqlError(m, k.number);
    return SqlError(m, 0);
}

// Rewrites parameter markers into $n and fills names with one entry per number, in order of first
// appearance. :name markers match without regard to case and @digits markers exactly, so a repeat
// reuses its number. Each ? gets a new number with an empty name, which the :name search skips. 'a
// = :id OR b = :ID OR c = ? OR d = @1' gives 'a = $1 OR b = $1 OR c = $2 OR d = $3', with names
// id, empty and @1.
std::string numberMarkers(const std::string& sql, std::vector<std::string>& names) {
    std::string out;
    out.reserve(sql.size() + 8);
    names.clear();
    for (size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        // Quoted strings and identifiers are copied unchanged, and a doubled quote stays inside
        // them. An unclosed one copies the rest of the text, because append clamps its count.
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == c) {
                    if (j + 1 < sql.size() && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out.append(sql, i, j - i + 1);
            i = j;
            continue;
        }
        // A :: cast is copied whole, so its second colon is not read as a marker.
        if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') { out += "::"; ++i; continue; }
        if (c == ':' && i + 1 < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_' ||
                                               static_cast<unsigned char>(sql[i + 1]) >= 0x80)) {
            size_t j = i + 1;
            while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_' || static_cast<unsigned char>(sql[j]) >= 0x80)) ++j;
            std::string name = sql.substr(i + 1, j - i - 1);
            size_t k = 0;
            for (; k < names.size(); ++k) if (!names[k].empty() && equalsNoCase(names[k], name)) break;
            if (k == names.size()) names.push_back(name);
            out += "$" + std::to_string(k + 1);
            // Leaves i on the marker's last character, since the loop steps past it.
            i = j - 1;
            continue;
        }
        if (c == '@' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            size_t j = i + 1;
            while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j]))) ++j;
            std::string name = sql.substr(i, j - i);
            size_t k = 0;
            for (; k < names.size(); ++k) if (names[k] == name) break;
            if (k == names.size()) names.push_back(name);
            out += "$" + std::to_string(k + 1);
            i = j - 1;
            continue;
        }
        if (c == '?') {
            names.emplace_back();
            out += "$" + std::to_string(names.size());
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace engine
