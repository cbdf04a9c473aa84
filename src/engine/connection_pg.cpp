// The connection on a PostgreSQL server: the same statements, translated for the server, the same
// result sets, errors, catalog, backups and restores as on the embedded server.
#include "engine/backupfile.h"
#include "engine/connection.h"
#include "engine/sqlitehandle.h"
#include <libpq-fe.h>
#include <sqlite3.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Name of the server's catalog database. It is compared without case everywhere, and
// pgDatabaseName maps it to a physical name like any other database.
constexpr const char* kCatalog = "master";

// The server's message with the names it quotes spelled as the statement spelled them.
SqlError spelledAsWritten(const SqlError& e, const std::string& source) {
    // The message is walked one quote pair at a time. Text up to and including each opening quote
    // is copied. The quoted name is replaced by the slice of the source found by a
    // case-insensitive search, and the closing quote is added back. Example: "relation 'orders'
    // does not exist" with source "select * from Orders" gives 'Orders'. An empty name, or one
    // absent from the source, is kept as the server wrote it. An unmatched quote ends the loop,
    // and the rest is copied verbatim.
    std::string m = e.what(), lowSource = lower(source), out;
    size_t i = 0;
    while (i < m.size()) {
        size_t a = m.find('\'', i);
        if (a == std::string::npos) break;
        size_t b = m.find('\'', a + 1);
        if (b == std::string::npos) break;
        std::string name = m.substr(a + 1, b - a - 1);
        out += m.substr(i, a + 1 - i);
        // Only the first occurrence in the statement is used. The slice has the name's length, so
        // the server's text is swapped for the same word with the statement's capitals.
        size_t at = name.empty() ? std::string::npos : lowSource.find(lower(name));
        out += at == std::string::npos ? name : source.substr(at, name.size());
        out += '\'';
        i = b + 1;
    }
    out += m.substr(i);
    // The server's error code is kept; only the text changes.
    return SqlError(out, e.code());
}

// Maps a result column's server type id and type modifier to an engine type. Each listed id lands
// on one kind, and any other id becomes Text, so an unknown server type still reads as text.
SqlType typeOfOid(Oid oid, int mod) {
    switch (oid) {
    case 16: case 20: case 21: case 23: return SqlType::of(SqlType::Int);
    case 700: case 701: return SqlType::of(SqlType::Float);
    case 1700: {
        // The modifier holds precision and scale offset by 4. Example: numeric(10,2) arrives as
        // 655366; minus 4 gives 655362, whose low 16 bits are scale 2 and whose high bits are
        // precision 10. A modifier below 4 (an unconstrained numeric) gives scale 8 and precision
        // 38.
        SqlType t = SqlType::of(SqlType::Decimal, mod >= 4 ? ((mod - 4) & 0xffff) : 8);
        t.precision = mod >= 4 ? ((mod - 4) >> 16) : 38;
        return t;
    }
    case 1082: case 1114: case 1184: return SqlType::of(SqlType::Date);
    case 17: return SqlType::of(SqlType::Blob);
    default: return SqlType::of(SqlType::Text);
    }
}

// The declared type of a column the server made without our note of it.
std::string declaredOf(const std::string& formatted) {
    // Used by pgTable only when a column has no comment, so the server's format_type text is
    // mapped back to a T-SQL declaration. Examples: "numeric(10,2)" becomes "decimal(10,2)"
    // (substr(7) keeps the parentheses) and a bare "numeric" becomes "decimal(38,8)". "character
    // varying(50)" becomes "varchar(50)", "character(10)" becomes "char(10)", and any timestamp
    // becomes "datetime". Everything else, such as "text", becomes "varchar(8000)".
    const std::string& f = formatted;
    if (f == "integer" || f == "smallint") return "int";
    if (f == "bigint") return "bigint";
    if (f == "boolean") return "bit";
    if (f.rfind("numeric", 0) == 0) return f.size() > 7 ? "decimal" + f.substr(7) : "decimal(38,8)";
    if (f == "double precision" || f == "real") return "float";
    if (f.rfind("timestamp", 0) == 0 || f == "date") return "datetime";
    if (f == "bytea") return "image";
    if (f.rfind("character varying(", 0) == 0) return "varchar" + f.substr(17);
    if (f.rfind("character(", 0) == 0) return "char" + f.substr(9);
    return "varchar(8000)";
}

// T-SQL that makes a table as described (used to carry a table between the servers).
std::string createTableText(const TableInfo& t) {
    // Only the shown TableInfo fields are used. Example result: create table "t" ("id" int
    // identity(1,1) not null, "v" varchar(10), primary key ("id")).
    std::string s = "create table \"" + t.name + "\" (";
    auto pk = t.primaryKey();
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const ColumnInfo& c = t.columns[i];
        if (i) s += ", ";
        // A column with no declared type becomes varchar(8000). Declarations are lowercased so the
        // "integer" check below matches any spelling.
        std::string decl = c.declared.empty() ? "varchar(8000)" : lower(c.declared);
        if (decl == "integer") decl = "int";
        s += "\"" + c.name + "\" " + decl;
        // Identity is written only when the table has one and its primary key is exactly this
        // single column. Compound keys get no identity clause.
        bool identity = t.hasIdentity && pk.size() == 1 && equalsNoCase(pk[0], c.name);
        if (identity) s += " identity(" + std::to_string(t.identitySeed) + "," + std::to_string(t.identityIncrement) + ")";
        // An identity column is always not null, even when the column info says otherwise.
        if (c.notNull || identity) s += " not null";
    }
    if (!pk.empty()) {
        s += ", primary key (";
        for (size_t i = 0; i < pk.size(); ++i) { if (i) s += ", "; s += "\"" + pk[i] + "\""; }
        s += ")";
    }
    return s + ")";
}

// A connection string that open() on another Connection parses. The "pg:" data source makes that
// connection go to the server at host:port. backupPg and restorePg use it to open a named database
// alongside this one.
std::string connectionStringOf(const PgAddress& a, const std::string& database) {
    return "User ID=" + a.user + ";Password=" + a.password + ";Name Prefix=" + a.prefix + ";Initial Catalog=" + database +
           ";Data Source=pg:" + a.host + ":" + std::to_string(a.port);
}

} // namespace

// Steps run in a fixed order. First the session is opened, then the server functions are
// installed, then the catalog table is made (master only). After that the lock timeout is set and
// the in-memory engine database is opened. Last, the schema cache is bound to the new session.
void Connection::openPg(const std::string& name) {
    const PgAddress& a = *pgAddress_;
    bool master = equalsNoCase(name, kCatalog);
    if (master) {
        // the server's catalog database is made on the first connection
        try {
            // On a fresh server the first open of the catalog fails with code 4060; any other
            // error propagates.
            pg_ = std::make_unique<PgSession>(a, kCatalog);
        } catch (const SqlError& e) {
            if (e.code() != 4060) throw;
            {
                // This session is scoped to this block, so it is closed before the catalog is
                // reopened below.
                PgSession admin(a, "postgres", true);
                // tryRun does not throw. If the database is still missing afterwards, the reopen
                // below throws instead.
                PgResult r = admin.tryRun("CREATE DATABASE " + pgIdent(pgDatabaseName(a, kCatalog)), {});
                (void)r;   // a failure: another client made it at the same moment
            }
            pg_ = std::make_unique<PgSession>(a, kCatalog);
        }
        installServerFunctions(*pg_);
        // IF NOT EXISTS lets every open of master run this. citext makes the name key ignore case,
        // so two databases cannot differ only by case.
        pg_->exec("CREATE TABLE IF NOT EXISTS sysdatabases (name citext PRIMARY KEY, logical_data text, logical_log text)");
    } else {
        pg_ = std::make_unique<PgSession>(a, name);
        installServerFunctions(*pg_);
    }
    // The server takes the timeout in milliseconds, e.g. 30 seconds becomes 30000. A negative
    // timeout is clamped to 0.
    pg_->exec("SET lock_timeout = " + std::to_string(std::max(timeoutSeconds_, 0) * 1000));
    // This in-memory engine database carries server rows to sinks that read engine statements (see
    // deliverPg's carriers_). It holds no user data.
    sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Procedures noted as made belong to the previous database, so each must be checked again.
    serverProcedures_.clear();
    database_ = master ? std::string(kCatalog) : name;
    // The lambda reads pg_ at call time, so table lookups always go to the current session.
    schema_ = std::make_unique<SchemaCache>([this](const std::string& schema, const std::string& n) { return pgTable(*pg_, schema, n); });
}

// When the current database is master, its own session is reused. Otherwise a second session on
// the catalog is opened once and kept, with the same lock timeout as the main session.
PgSession& Connection::pgMaster() {
    if (currentIsMaster()) return *pg_;
    if (!pgMaster_) {
        pgMaster_ = std::make_unique<PgSession>(*pgAddress_, kCatalog);
        pgMaster_->exec("SET lock_timeout = " + std::to_string(std::max(timeoutSeconds_, 0) * 1000));
    }
    return *pgMaster_;
}

PgSession& Connection::pgFor(sqlite3* h) {
    // Only the engine's master handle is routed to the catalog session, and only when another
    // database is current. A null handle or any other handle uses the current session.
    if (h && h == master_ && !currentIsMaster()) return pgMaster();
    return *pg_;
}

// Names come back in their registered spelling, sorted, always read through the catalog session.
std::vector<std::string> Connection::pgDatabases() {
    PgResult r = pgMaster().run("SELECT name FROM sysdatabases ORDER BY name", {});
    std::vector<std::string> out;
    for (int i = 0; i < r.rows(); ++i) out.push_back(r.text(i, 0));
    return out;
}

std::unique_ptr<TableInfo> Connection::pgTable(PgSession& s, const std::string& schema, const std::string& name) {
    // Temp tables are named with a leading '#' and are found only when asked for under schema
    // "temp". A mismatch in either direction returns null, so "#t" is never found in main.
    bool temp = !name.empty() && name[0] == '#';
    if ((schema == "temp") != temp) return nullptr;
    std::string reg = (temp ? "pg_temp." : "") + pgIdent(name);
    // Result columns, in order: name, formatted type, the column comment (the declared T-SQL type
    // when one was noted), identity flag, position in the primary key (0 if none), relation kind,
    // not-null flag, and "start,increment" of the serial sequence. to_regclass yields null for a
    // missing table, so no rows come back and null is returned.
    PgResult r = s.run(
        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), col_description(c.oid, a.attnum), a.attidentity <> '', "
        "coalesce((SELECT k.n FROM pg_index i, unnest(i.indkey) WITH ORDINALITY k(att, n) WHERE i.indrelid = c.oid AND i.indisprimary "
        "AND k.att = a.attnum), 0), c.relkind, a.attnotnull, "
        "(SELECT s.seqstart || ',' || s.seqincrement FROM pg_sequence s WHERE s.seqrelid = pg_get_serial_sequence(CAST(c.oid AS regclass)::text, a.attname)::regclass) "
        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
        "WHERE c.oid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
        {Value::text(reg)});
    if (r.rows() == 0) return nullptr;
    auto info = std::make_unique<TableInfo>();
    info->name = name;
    for (int i = 0; i < r.rows(); ++i) {
        ColumnInfo c;
        c.name = r.text(i, 0);
        // A comment holds the declared type as written. Without one, the declaration is rebuilt
        // from the server's type text.
        c.declared = r.isNull(i, 2) ? declaredOf(r.text(i, 1)) : r.text(i, 2);
        c.type = SqlType::fromDeclared(c.declared);
        // The key position is 1-based, and 0 means the column is not part of the primary key.
        c.pk = static_cast<int>(std::strtol(r.raw(i, 4), nullptr, 10));
        c.notNull = r.text(i, 6) == "t";
        if (r.text(i, 3) == "t") {
            info->hasIdentity = true;
            std::string seq = r.text(i, 7);
            auto comma = seq.find(',');
            // When the sequence text has no comma, seed and increment keep TableInfo's defaults
            // while the identity flag is still set.
            if (comma != std::string::npos) {
                info->identitySeed = std::strtoll(seq.c_str(), nullptr, 10);
                info->identityIncrement = std::strtoll(seq.c_str() + comma + 1, nullptr, 10);
            }
        }
        // The relation kind is the same on every row, so the last row's value stands.
        info->isView = r.text(i, 5) == "v";
        info->columns.push_back(std::move(c));
    }
    return info;
}

const ResultMeta& Connection::pgMeta(PgSession& s, const PgResult& r, const TranslatedStatement& ts, const std::string& sql, sqlite3* h) {
    // Metadata is cached per session address and statement text. The same text run on the catalog
    // session and on the current session keeps separate entries.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(&s)) + "\n" + sql;
    auto& cached = pgMetas_[key];
    if (cached) return *cached;
    auto meta = std::make_unique<ResultMeta>();
    meta->handle = h;
    meta->baseTable = ts.baseTable;
    meta->baseSchema = ts.baseSchema;
    std::unordered_map<Oid, std::pair<std::string, std::vector<std::string>>> relations;
    for (int c = 0; c < r.columns(); ++c) {
        std::string n = PQfname(r.get(), c);
        // A column the server names "$" is reported as unnamed.
        meta->names.push_back(n == "$" ? std::string() : n);
        Oid table = PQftable(r.get(), c);
        int column = PQftablecol(r.get(), c);
        std::string ot, oc;
        // Only columns that come straight from a table have a table id and a column number.
        // Expressions leave the origin empty.
        if (table != InvalidOid && column > 0) {
            auto it = relations.find(table);
            if (it == relations.end()) {
                // Each source table is looked up once per call, and every column of the result
                // that comes from it reuses the entry.
                PgResult a = s.run("SELECT c.relname, a.attnum, a.attname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                                   "WHERE c.oid = CAST($1 AS oid) AND a.attnum > 0 ORDER BY a.attnum",
                                   {Value::integer(table)});
                std::pair<std::string, std::vector<std::string>> rel;
                for (int i = 0; i < a.rows(); ++i) {
                    rel.first = a.text(i, 0);
                    size_t at = static_cast<size_t>(std::strtol(a.raw(i, 1), nullptr, 10));
                    // Attribute numbers index the vector, which is grown to the largest number
                    // seen. Example: attnum 3 resizes it to 3 and fills index 2. Numbers not
                    // returned stay empty.
                    if (rel.second.size() < at) rel.second.resize(at);
                    rel.second[at - 1] = a.text(i, 2);
                }
                it = relations.emplace(table, std::move(rel)).first;
            }
            // A column number past the known attributes leaves the origin empty rather than
            // indexing out of range.
            if (static_cast<size_t>(column) <= it->second.second.size()) {
                ot = it->second.first;
                oc = it->second.second[static_cast<size_t>(column) - 1];
            }
        }
        meta->originTable.push_back(ot);
        meta->originColumn.push_back(oc);
        SqlType t = SqlType::of(SqlType::Unknown);
        // Type precedence: first the translator's type for the select item, then the declared type
        // of the origin column in the schema cache, then the server's type id.
        if (static_cast<size_t>(c) < ts.itemTypes.size()) t = ts.itemTypes[static_cast<size_t>(c)];
        if (t.kind == SqlType::Unknown && !ot.empty()) {
            if (const TableInfo* info = schemaFor(h).table("", ot))
                if (const ColumnInfo* ci = info->find(oc)) t = ci->type;
        }
        if (t.kind == SqlType::Unknown) t = typeOfOid(PQftype(r.get(), c), PQfmod(r.get(), c));
        meta->types.push_back(t);
    }
    cached = std::move(meta);
    return *cached;
}

void Connection::deliverPg(const PgResult& r, const ResultMeta& meta, ResultSink* sink) {
    int n = r.columns();
    // a sink that takes cells (a dataset) reads them straight off the server's result
    if (r.rows() > 0) {
        std::vector<CellRef> cells(static_cast<size_t>(n));
        std::vector<std::string> scratch(static_cast<size_t>(n));
        // Each cell is read into a CellRef. A converted value lives in scratch[c] until that
        // column's next read.
        auto read = [&](int row) { for (int c = 0; c < n; ++c) cells[c] = r.cell(row, c, scratch[c]); };
        read(0);
        // If the sink accepts the first row as cells, every remaining row goes the same way and
        // the carrier path is skipped. If it refuses, delivery restarts from row 0 through the
        // carrier, so no row is lost.
        if (sink->cells(cells.data(), n)) {
            for (int row = 1; row < r.rows(); ++row) {
                read(row);
                sink->cells(cells.data(), n);
            }
            return;
        }
    }
    // One carrier statement is kept per column count, e.g. "SELECT ?1, ?2, ?3" for three columns.
    // Stepping it yields a single engine row holding the bound values, which sink->row reads.
    auto& st = carriers_[n];
    if (!st) {
        std::string sql = "SELECT ";
        for (int i = 1; i <= n; ++i) { if (i > 1) sql += ", "; sql += "?" + std::to_string(i); }
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw SqlError(sqlite3_errmsg(db_));
    }
    (void)meta;
    // the cells are bound where they lie (the server's result, or the scratch of a converted one)
    // until the row has been read
    std::vector<std::string> scratch(static_cast<size_t>(n));
    for (int row = 0; row < r.rows(); ++row) {
        for (int c = 0; c < n; ++c) {
            CellRef cell = r.cell(row, c, scratch[c]);
            switch (cell.type) {
            case Value::Int: sqlite3_bind_int64(st, c + 1, cell.i); break;
            case Value::Float: sqlite3_bind_double(st, c + 1, cell.d); break;
            // SQLITE_STATIC binds without copying. The cell's bytes must therefore stay in place
            // until the row is stepped, which is why scratch outlives the inner loop.
            case Value::Text: sqlite3_bind_text(st, c + 1, cell.s.data(), static_cast<int>(cell.s.size()), SQLITE_STATIC); break;
            case Value::Blob: sqlite3_bind_blob(st, c + 1, cell.s.data(), static_cast<int>(cell.s.size()), SQLITE_STATIC); break;
            default: sqlite3_bind_null(st, c + 1); break;
            }
        }
        if (sqlite3_step(st) == SQLITE_ROW) sink->row(st);
        // Reset keeps the bindings, and each column is rebound on the next row anyway.
        sqlite3_reset(st);
    }
    // After the last row the bindings are cleared, so the cached statement no longer points into
    // the result or scratch, which go away when this returns.
    sqlite3_clear_bindings(st);
}

// ts.sql may hold several server statements, run in order with the same parameters. A failing
// piece throws, and later pieces do not run.
void Connection::runPg(const TranslatedStatement& ts, const Params& params, ResultSink* sink, const sql::Shape* literals,
                       const Translation* tr) {
    sqlite3* h = ts.onMaster ? masterHandle() : db_;
    PgSession& s = pgFor(h);
    for (const std::string& sql : ts.sql) {
        // Converted texts are cached by engine text. The cache maps each to the server text with
        // numbered markers plus the marker names in order, and it is emptied wholesale once it
        // grows past 4096 entries.
        auto it = pgStatements_.find(sql);
        if (it == pgStatements_.end()) {
            PgStatement p;
            p.text = numberMarkers(sql, p.names);
            if (pgStatements_.size() > 4096) pgStatements_.clear();
            it = pgStatements_.emplace(sql, std::move(p)).first;
        }
        std::vector<Value> values;
        std::vector<unsigned> types;
        for (const auto& name : it->second.names) {
            Value v;
            unsigned type = 0;
            if (!name.empty() && name[0] == '@') {
                // a literal lifted out of the text: a text as the server's literal (its type from where it
                // stands), a whole number as integer (bigint when longer), another number as numeric
                size_t index = std::strtoul(name.c_str() + 1, nullptr, 10) - 1, count = tr ? tr->literalCount : 0;
                // Literal markers are 1-based. Numbers at or beyond the translation's literal
                // count are shifted down by that count. Example: count 3 and "@5" give index 4 and
                // slot 1. Without a translation the count is 0 and the slot is the index.
                size_t slot = index >= count ? index - count : index;
                if (literals && slot < literals->literals.size()) {
                    const auto& l = literals->literals[slot];
                    if (!l.number) v = Value::text(l.text);
                    else {
                        // A literal marked negated is sent with a leading '-'. The type choice
                        // below looks only at the unsigned text.
                        bool negated = slot < tr->negatedLiterals.size() && tr->negatedLiterals[slot];
                        v = Value::text(negated ? "-" + l.text : l.text);
                        // Examples: "1.5" or "1e3" are sent as numeric. "123456789" (9 characters)
                        // is sent as integer, and "1234567890" (10 characters) as bigint. Type 0
                        // leaves the type to the server.
                        if (l.text.find_first_of(".eE") != std::string::npos) type = 1700;
                        else type = l.text.size() < 10 ? 23 : 20;   // integer where it fits, as the server types the literal
                    }
                }
            } else if (name == kTrancountParameter) {
                // The marker for the transaction count is filled with this connection's current
                // count.
                v = Value::integer(trancount_);
                type = 20;
            } else {
                // a value sent with the statement: numbers as the server's numbers (so that one used both
                // as a text and in arithmetic has a type), texts as the statement wants them
                for (const auto& p : params) if (equalsNoCase(p.first, name)) { v = p.second; break; }
                if (v.type() == Value::Int) type = 20;
                else if (v.type() == Value::Float) type = 701;
            }
            values.push_back(v);
            types.push_back(type);
        }
        PgResult r;
        // A schema change with no values goes through PQexec, the simple protocol, which sends the
        // text unprepared and accepts several commands in one string. Everything else is run with
        // parameters.
        if (ts.schemaChange && values.empty()) r = PgResult(PQexec(s.raw(), it->second.text.c_str()));
        else r = s.tryRun(it->second.text, values, &types);
        // A null result is treated as a fatal error.
        ExecStatusType status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
            throw spelledAsWritten(pgError(r.get(), s.raw()), ts.source);
        if (ts.returnsIdentity) {
            // the keys the insert gave: the last one is @@IDENTITY
            if (r.rows() > 0) sqlite3_set_last_insert_rowid(db_, std::strtoll(r.raw(r.rows() - 1, 0), nullptr, 10));
            rowsAffected_ = r.affected();
        } else if (status == PGRES_TUPLES_OK && r.columns() > 0) {
            // A row result with no sink is dropped, and rowsAffected_ keeps its earlier value.
            if (sink) {
                const ResultMeta& meta = pgMeta(s, r, ts, sql, h);
                // If begin refuses, neither rows nor end are sent.
                if (sink->begin(meta)) {
                    deliverPg(r, meta, sink);
                    sink->end();
                }
            }
        } else {
            rowsAffected_ = r.affected();
        }
    }
    // Caches are dropped only after every piece has run, so later pieces of the same statement
    // still reuse what was cached.
    if (ts.schemaChange) {
        dropCaches();
        s.forgetPrepared();   // their tables may have changed
    }
}

void Connection::execServerProcedure(const std::string& name, const std::string& definition, const std::vector<Value>& args,
                                     const std::vector<std::string>& argNames, ResultSink* sink) {
    PgSession& s = *pg_;
    // The map is keyed by lowercased name. A matching stored definition skips every catalog query
    // on later calls.
    auto made = serverProcedures_.find(lower(name));
    if (made == serverProcedures_.end() || made->second != definition) {
        // the function is made again when its definition changed (the definition's hash is its comment)
        const std::string hash = std::to_string(std::hash<std::string>{}(definition));
        PgResult have = s.run("SELECT obj_description(p.oid, 'pg_proc') FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                              "WHERE n.nspname = 'public' AND p.proname = $1",
                              {Value::text(lower(name))});
        // The function is recreated when no function or more than one of that name exists in
        // public, or when its comment differs from this definition's hash.
        if (have.rows() != 1 || have.text(0, 0) != hash) {
            s.exec(definition);
            PgResult sig = s.run("SELECT CAST(CAST(p.oid AS regprocedure) AS text) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                 "WHERE n.nspname = 'public' AND p.proname = $1",
                                 {Value::text(lower(name))});
            // The regprocedure text includes argument types, so every overload of the name is
            // tagged with the hash.
            for (int i = 0; i < sig.rows(); ++i) s.exec("COMMENT ON FUNCTION " + sig.text(i, 0) + " IS '" + hash + "'");
        }
        serverProcedures_[lower(name)] = definition;
    }
    // EXEC name @a = x, @b = y: the function's parameters by name, else by position
    std::string sql = "SELECT * FROM " + pgIdent(name) + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) sql += ", ";
        std::string n = i < argNames.size() ? argNames[i] : std::string();
        if (!n.empty() && n[0] == '@') n.erase(0, 1);
        if (!n.empty()) sql += pgIdent(n) + " => ";
        sql += "$" + std::to_string(i + 1);
    }
    sql += ")";
    std::vector<Value> values;
    // Non-null arguments are sent as text and converted by the server to the parameter types.
    // Nulls stay null.
    for (const Value& v : args) values.push_back(v.isNull() ? v : Value::text(v.toString()));
    PgResult r = s.tryRun(sql, values);
    ExecStatusType status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    // A procedure call must return a row set. Any other status throws, without the spelling fix-up
    // runPg applies.
    if (status != PGRES_TUPLES_OK) throw pgError(r.get(), s.raw());
    if (!sink) return;
    // An empty translation has no item types or base table, so column types come from origin
    // columns or server type ids.
    TranslatedStatement ts;
    const ResultMeta& meta = pgMeta(s, r, ts, sql, db_);
    if (sink->begin(meta)) {
        deliverPg(r, meta, sink);
        sink->end();
    }
}

// The datasets' write-back statements ('?' markers, "IS ?" for the old values), said to the server.
int64_t Connection::runEnginePg(sqlite3* h, const std::string& sql, const std::vector<Value>& values) {
    // The text is rewritten one character at a time while values are consumed in marker order, so
    // the server sees only the values that still have a marker.
    PgSession& s = pgFor(h);
    std::string q;
    std::vector<Value> vals;
    size_t vi = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        // "temp." before a quoted name is dropped at the start or after a space: i += 4 plus the
        // loop's step skips all five characters. Example: UPDATE temp."#t" SET becomes UPDATE "#t"
        // SET.
        if (sql.compare(i, 6, "temp.\"") == 0 && (i == 0 || sql[i - 1] == ' ')) { i += 4; continue; }
        // Each " IS ?" consumes a value. A null becomes " IS NULL" and is not sent; any other
        // value becomes " = ?" and is sent.
        if (sql.compare(i, 5, " IS ?") == 0) {
            const Value& v = vi < values.size() ? values[vi] : Value();
            ++vi;
            if (v.isNull()) q += " IS NULL";
            else { q += " = ?"; vals.push_back(v); }
            i += 4;
            continue;
        }
        // Quoted strings are copied whole, with doubled quotes kept inside, so a '?' in a literal
        // is never taken as a marker. An unterminated string runs to the end.
        if (sql[i] == '\'') {
            size_t j = sql.find('\'', i + 1);
            while (j != std::string::npos && j + 1 < sql.size() && sql[j + 1] == '\'') j = sql.find('\'', j + 2);
            if (j == std::string::npos) j = sql.size() - 1;
            q.append(sql, i, j - i + 1);
            i = j;
            continue;
        }
        // Each bare marker takes the next value, or a default Value when the list runs out.
        if (sql[i] == '?') vals.push_back(vi < values.size() ? values[vi] : Value()), ++vi;
        q += sql[i];
    }
    // a new row of a table with an identity: its key comes back, as the engine's last row id
    std::string returning;
    // For an insert, the table name is read after "INSERT INTO " (quoted up to its closing quote,
    // or bare up to a space or '('). A RETURNING clause is added only if the schema cache knows
    // the table with an identity on a single-column key.
    if (q.rfind("INSERT INTO ", 0) == 0) {
        size_t b = 12, e = b;
        if (q[b] == '"') e = q.find('"', b + 1) + 1;
        else while (e < q.size() && q[e] != ' ' && q[e] != '(') ++e;
        std::string table = q.substr(b, e - b);
        if (!table.empty() && table[0] == '"') table = table.substr(1, table.size() - 2);
        if (const TableInfo* info = schemaFor(h).table("", table)) {
            auto pk = info->primaryKey();
            if (info->hasIdentity && pk.size() == 1) returning = pk[0];
        }
        if (!returning.empty()) q += " RETURNING " + pgIdent(returning);
    }
    std::vector<std::string> names;
    // The marker names are not used. Only the numbered text matters here.
    std::string text = numberMarkers(q, names);
    PgResult r = s.tryRun(text, vals);
    throwIfFailed(r, s.raw());
    // The returned key becomes the last row id of the handle the caller passed, not db_.
    if (!returning.empty() && r.rows() == 1) sqlite3_set_last_insert_rowid(h, std::strtoll(r.raw(0, 0), nullptr, 10));
    return r.affected();
}

void Connection::createDatabasePg(const std::string& name) {
    // Checks run in order: a valid name, not the catalog, and not already registered in any case.
    // Only then is the database made.
    validateDatabaseName(name);
    if (equalsNoCase(name, kCatalog)) throw SqlError("Database '" + name + "' already exists. Choose a different database name.", 1801);
    for (auto& d : pgDatabases())
        if (equalsNoCase(d, name)) throw SqlError("Database '" + name + "' already exists. Choose a different database name.", 1801);
    PgSession& m = pgMaster();
    PgResult r = m.tryRun("CREATE DATABASE " + pgIdent(pgDatabaseName(*pgAddress_, name)), {});
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        SqlError e = pgError(r.get(), m.raw());
        // A 1801 from the server means the physical database already exists. It is adopted and
        // registered as new.
        if (e.code() != 1801) throw e;   // left from an earlier server of the same name: taken over
    }
    {
        // Functions are installed through a session that closes at the end of this block, before
        // the catalog row is written.
        PgSession s(*pgAddress_, name);
        installServerFunctions(s);
    }
    // Logical file names default to the database name and the name plus "_log". Example: "Sales"
    // gets "Sales" and "Sales_log".
    m.run("INSERT INTO sysdatabases (name, logical_data, logical_log) VALUES ($1, $2, $3)",
          {Value::text(name), Value::text(name), Value::text(name + "_log")});
}

void Connection::dropDatabasePg(const std::string& name) {
    validateDatabaseName(name);
    std::string registered;
    // The registered spelling is kept so the catalog row is deleted exactly as stored.
    for (auto& d : pgDatabases()) if (equalsNoCase(d, name)) registered = d;
    if (registered.empty() || equalsNoCase(name, kCatalog))
        throw SqlError("Cannot drop the database '" + name + "', because it does not exist or you do not have permission.", 3701);
    // Dropping the current database is refused here, before the server is asked.
    if (equalsNoCase(database_, name)) throw SqlError("Cannot drop database \"" + name + "\" because it is currently in use.", 3702);
    PgSession& m = pgMaster();
    PgResult r = m.tryRun("DROP DATABASE IF EXISTS " + pgIdent(pgDatabaseName(*pgAddress_, name)), {});
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        // SQLSTATE 55006 from the server is reported as the in-use error 3702. Any other failure
        // passes through pgError.
        if (state && std::string(state) == "55006") throw SqlError("Cannot drop database \"" + name + "\" because it is currently in use.", 3702);
        throw pgError(r.get(), m.raw());
    }
    // The catalog row is removed only after the drop succeeded.
    m.run("DELETE FROM sysdatabases WHERE name = $1", {Value::text(registered)});
}

// A backup from the server is the embedded server's backup file: the database is carried table by
// table into a scratch embedded server, which writes it; so either server restores it.
void Connection::backupPg(const sql::Statement& st) {
    if (trancount_ > 0) throw SqlError("Cannot perform a backup or restore operation within a transaction.", 3021);
    validateDatabaseName(st.database);
    std::string registered;
    for (auto& d : pgDatabases()) if (equalsNoCase(d, st.database)) registered = d;
    if (registered.empty()) throw SqlError("Database '" + st.database + "' does not exist. Make sure that the name is entered correctly.", 911);
    std::string file = normalizeFileName(st.file, programDirectory());
    fs::path parent = fs::path(file).parent_path();
    if (!fs::is_directory(parent) || fs::is_directory(file))
        throw SqlError("Cannot open backup device '" + st.file + "'. Operating system error 3(The system cannot find the path specified.).", 3201);
    // The scratch directory sits next to the target file. It is removed before use, and again by
    // Cleanup on every exit. Cleanup is declared outside the try, so src and dst are closed first.
    std::string scratch = file + ".server";
    std::error_code ec;
    fs::remove_all(scratch, ec);
    struct Cleanup { std::string dir; ~Cleanup() { std::error_code e; fs::remove_all(dir, e); } } cleanup{scratch};
    try {
        Connection src;
        // src is a separate connection to the registered database. dst is an embedded server in
        // the scratch directory, with a database of the same name.
        src.open(connectionStringOf(*pgAddress_, registered));
        Connection dst;
        dst.open("Initial Catalog=master;Data Source=" + scratch);
        dst.execute("create database " + registered);
        dst.use(registered);
        PgSession& s = *src.pg_;
        // one snapshot of every table
        s.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        // Tables and views come in oid order. Views are skipped in this pass and made last, after
        // every table and index exists.
        PgResult tables = s.exec("SELECT c.relname, c.relkind, obj_description(c.oid, 'pg_class') FROM pg_class c "
                                 "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v') ORDER BY c.oid");
        for (int t = 0; t < tables.rows(); ++t) {
            std::string name = tables.text(t, 0);
            if (tables.text(t, 1) == "v") continue;
            // Asking under "main" means temp tables are never included.
            auto info = src.pgTable(s, "main", name);
            if (!info) continue;
            dst.execute(createTableText(*info));
            PgResult rows = s.exec("SELECT * FROM " + pgIdent(name));
            if (rows.rows() == 0) continue;
            std::string marks;
            for (int c = 0; c < rows.columns(); ++c) marks += c ? ", ?" : "?";
            // Each table's rows are inserted in one transaction on the scratch server.
            dst.execute("BEGIN TRANSACTION");
            for (int r = 0; r < rows.rows(); ++r) {
                std::vector<Value> values;
                for (int c = 0; c < rows.columns(); ++c) values.push_back(rows.value(r, c));
                dst.runEngine(dst.handle(), "INSERT INTO " + engineIdent(name) + " VALUES (" + marks + ")", values);
            }
            dst.execute("COMMIT TRANSACTION");
        }
        // Only non-primary indexes whose name holds '$' are carried. The column list is built in
        // key order with quote_ident.
        PgResult indexes = s.exec("SELECT t.relname, i.relname, x.indisunique, "
                                  "(SELECT string_agg(quote_ident(a.attname), ',' ORDER BY k.n) FROM unnest(x.indkey) WITH ORDINALITY k(att, n) "
                                  " JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.att) "
                                  "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
                                  "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = 'public' AND NOT x.indisprimary "
                                  "AND position('$' in i.relname) > 0 ORDER BY i.oid");
        for (int i = 0; i < indexes.rows(); ++i) {
            std::string table = indexes.text(i, 0), index = indexes.text(i, 1);
            // The part after the first '$' is the index's own name. Example: "orders$ix_date"
            // becomes index "ix_date" on "orders".
            std::string shortName = index.substr(index.find('$') + 1);
            dst.execute(std::string("create ") + (indexes.text(i, 2) == "t" ? "unique " : "") + "index \"" + shortName + "\" on \"" + table +
                        "\" (" + indexes.text(i, 3) + ")");
        }
        for (int t = 0; t < tables.rows(); ++t)
            if (tables.text(t, 1) == "v" && !tables.isNull(t, 2)) dst.execute(tables.text(t, 2));
        // The snapshot ends before the scratch server writes the backup file.
        s.exec("COMMIT");
        dst.execute("BACKUP DATABASE " + registered + " TO DISK = " + engineString(file));
    } catch (const SqlError& e) {
        // Every SqlError is rewrapped with code 3013 and this prefix.
        throw SqlError(std::string("BACKUP DATABASE is terminating abnormally. ") + e.what(), 3013);
    }
}

// Restores a backup file (of either server) into a database of the server.
void Connection::restorePg(const sql::Statement& st) {
    if (trancount_ > 0) throw SqlError("Cannot perform a backup or restore operation within a transaction.", 3021);
    validateDatabaseName(st.database);
    if (equalsNoCase(st.database, kCatalog)) throw SqlError("The master database cannot be restored on this server.", 3108);
    std::string file = normalizeFileName(st.file, programDirectory());
    // The header is read first, so an unreadable file fails before any other check.
    BackupHeader h = readBackupHeader(file);
    std::string existing;
    for (auto& d : pgDatabases()) if (equalsNoCase(d, st.database)) existing = d;
    // Restoring over an existing database requires REPLACE unless the backup is of a database with
    // that same name. A new name accepts any backup.
    if (!existing.empty() && !st.replace && !equalsNoCase(h.database, st.database))
        throw SqlError("The backup set holds a backup of a database other than the existing '" + st.database + "' database.", 3154);
    // Each MOVE must name the backup's logical data or log file.
    for (auto& m : st.moves)
        if (!equalsNoCase(m.first, h.logicalData) && !equalsNoCase(m.first, h.logicalLog))
            throw SqlError("Logical file '" + m.first + "' is not part of database '" + st.database +
                           "'. Use RESTORE FILELISTONLY to list the logical file names.", 3234);
    // An existing database keeps its registered spelling.
    std::string name = existing.empty() ? st.database : existing;
    if (equalsNoCase(database_, name)) throw SqlError("Exclusive access could not be obtained because the database is in use.", 3101);
    // the backup is loaded into a database of its own, which takes the place of the old one at the end
    PgSession& m = pgMaster();
    // The backup is loaded into a staging database, so a failure leaves the old database
    // untouched.
    const std::string physical = pgDatabaseName(*pgAddress_, name), staging = physical + "$restore";
    // a session that a client has just closed stays listed until its server process has ended, which
    // under load takes a moment: such sessions are waited for (a second at most) before the refusal
    auto inUse = [&]() {
        // The check runs up to 51 times with 50 waits of 20 ms, about one second, before the
        // database counts as in use.
        for (int tries = 0;; ++tries) {
            if (m.run("SELECT count(*) FROM pg_stat_activity WHERE datname = $1", {Value::text(physical)}).text(0, 0) == "0") return false;
            if (tries == 50) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    if (!existing.empty() && inUse()) throw SqlError("Exclusive access could not be obtained because the database is in use.", 3101);
    // A staging database left from an earlier attempt is removed, with WITH (FORCE) ending any
    // sessions on it.
    m.tryRun("DROP DATABASE IF EXISTS " + pgIdent(staging) + " WITH (FORCE)", {});
    m.run("CREATE DATABASE " + pgIdent(staging), {});
    auto dropStaging = [&]() { m.tryRun("DROP DATABASE IF EXISTS " + pgIdent(staging) + " WITH (FORCE)", {}); };
    try {
        SqliteHandle src(file, SQLITE_OPEN_READONLY, "Cannot open backup device", 3201);
        Connection dst;
        // dst is a full Connection on the "$restore" name, so statements go through the same
        // translation a client's would.
        dst.open(connectionStringOf(*pgAddress_, name + "$restore"));
        SchemaCache files(src.h);
        sqlite3_stmt* q = nullptr;
        // Objects come in sqlite_master rowid order. Internal objects, the backup header table,
        // and objects without SQL text are skipped.
        sqlite3_prepare_v2(src.h, "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' AND name <> '_backup_header' "
                                  "AND sql IS NOT NULL ORDER BY rowid", -1, &q, nullptr);
        struct Item { std::string type, name, sql; };
        std::vector<Item> items;
        while (sqlite3_step(q) == SQLITE_ROW) {
            auto col = [&](int i) { auto* t = sqlite3_column_text(q, i); return std::string(t ? reinterpret_cast<const char*>(t) : ""); };
            items.push_back({col(0), col(1), col(2)});
        }
        sqlite3_finalize(q);
        // Tables, rows, indexes and views all load in one transaction, committed at the end.
        dst.beginTransaction();
        for (auto& it : items) {
            if (it.type != "table") continue;
            const TableInfo* info = files.table("main", it.name);
            if (!info) continue;
            TableInfo t = *info;
            // the embedded engine keeps a single integer key as INTEGER: it was declared int
            for (auto& c : t.columns) if (equalsNoCase(c.declared, "integer")) c.declared = "int";
            dst.execute(createTableText(t));
            std::vector<std::vector<Value>> rows;
            std::string cols;
            for (auto& c : t.columns) { if (!cols.empty()) cols += ", "; cols += pgIdent(c.name); }
            // Rows are streamed with COPY in batches of 20000, so memory stays bounded on large
            // tables.
            const std::string copy = "COPY " + pgIdent(it.name) + " (" + cols + ") FROM STDIN";
            std::string select = "SELECT * FROM " + engineIdent(it.name);
            sqlite3_stmt* r = nullptr;
            sqlite3_prepare_v2(src.h, select.c_str(), -1, &r, nullptr);
            int n = sqlite3_column_count(r);
            while (sqlite3_step(r) == SQLITE_ROW) {
                std::vector<Value> row;
                for (int c = 0; c < n; ++c) {
                    switch (sqlite3_column_type(r, c)) {
                    case SQLITE_INTEGER: row.push_back(Value::integer(sqlite3_column_int64(r, c))); break;
                    case SQLITE_FLOAT: row.push_back(Value::real(sqlite3_column_double(r, c))); break;
                    case SQLITE_TEXT: row.push_back(Value::text(reinterpret_cast<const char*>(sqlite3_column_text(r, c)))); break;
                    case SQLITE_BLOB:
                        row.push_back(Value::blob(std::string(static_cast<const char*>(sqlite3_column_blob(r, c)), sqlite3_column_bytes(r, c))));
                        break;
                    default: row.push_back(Value::null()); break;
                    }
                }
                rows.push_back(std::move(row));
                if (rows.size() >= 20000) { dst.pg_->copyIn(copy, rows); rows.clear(); }
            }
            sqlite3_finalize(r);
            if (!rows.empty()) dst.pg_->copyIn(copy, rows);
            // The sequence is set to the larger of the engine's recorded sequence and the largest
            // key present. Example: recorded 12 and maximum key 10 give setval(12, true), so the
            // next id is 12 plus the increment.
            if (t.hasIdentity && t.primaryKey().size() == 1) {
                // identities go on from the largest key ever given
                long long seq = 0;
                sqlite3_stmt* sq = nullptr;
                // If the backup has no sequence table, preparing fails and the recorded sequence
                // stays 0.
                if (sqlite3_prepare_v2(src.h, "SELECT seq FROM sqlite_sequence WHERE name = ?1 COLLATE NOCASE", -1, &sq, nullptr) == SQLITE_OK) {
                    sqlite3_bind_text(sq, 1, it.name.c_str(), -1, SQLITE_TRANSIENT);
                    if (sqlite3_step(sq) == SQLITE_ROW) seq = sqlite3_column_int64(sq, 0);
                }
                sqlite3_finalize(sq);
                std::string key = pgIdent(t.primaryKey()[0]), table = pgIdent(it.name);
                // The WHERE clause skips setval when both values are 0, i.e. an empty table with
                // no keys ever given.
                dst.pg_->exec("SELECT setval(pg_get_serial_sequence('" + table + "', '" + lower(t.primaryKey()[0]) + "'), greatest(" +
                              std::to_string(seq) + ", (SELECT coalesce(max(" + key + "), 0) FROM " + table + ")), true) WHERE greatest(" +
                              std::to_string(seq) + ", (SELECT coalesce(max(" + key + "), 0) FROM " + table + ")) > 0");
            }
        }
        for (auto& it : items) {
            if (it.type != "index") continue;
            // CREATE [UNIQUE] INDEX "table$name" ON table (columns)
            auto dollar = it.name.find('$');
            if (dollar == std::string::npos) continue;
            auto open = it.sql.find('('), close = it.sql.rfind(')');
            if (open == std::string::npos || close == std::string::npos) continue;
            bool unique = lower(it.sql).rfind("create unique", 0) == 0;
            dst.execute(std::string("create ") + (unique ? "unique " : "") + "index \"" + it.name.substr(dollar + 1) + "\" on \"" +
                        it.name.substr(0, dollar) + "\" (" + it.sql.substr(open + 1, close - open - 1) + ")");
        }
        for (auto& it : items) {
            if (it.type != "view") continue;
            auto a = it.sql.find("/*tsql:"), b = it.sql.find("*/", a == std::string::npos ? 0 : a);
            if (a == std::string::npos || b == std::string::npos)
                throw SqlError("The view '" + it.name + "' of this backup was made by an older version and cannot be restored on this server.", 3013);
            dst.execute(it.sql.substr(a + 7, b - a - 7));
        }
        dst.commit();
    } catch (const SqlError& e) {
        // The staging database is dropped before the error is rewrapped with code 3013.
        dropStaging();
        throw SqlError(std::string("RESTORE DATABASE is terminating abnormally. ") + e.what(), 3013);
    }
    if (!existing.empty()) {
        // The old database is dropped only after the staging database is complete. If that fails,
        // staging is dropped and the in-use error is raised.
        PgResult r = m.tryRun("DROP DATABASE IF EXISTS " + pgIdent(physical), {});
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
            dropStaging();
            throw SqlError("Exclusive access could not be obtained because the database is in use.", 3101);
        }
    }
    // The staging database takes the physical name. An existing database keeps its catalog row. A
    // new one is registered with the logical file names from the backup header.
    m.run("ALTER DATABASE " + pgIdent(staging) + " RENAME TO " + pgIdent(physical), {});
    if (existing.empty())
        m.run("INSERT INTO sysdatabases (name, logical_data, logical_log) VALUES ($1, $2, $3)",
              {Value::text(name), Value::text(h.logicalData), Value::text(h.logicalLog)});
}

} // namespace engine
