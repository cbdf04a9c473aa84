#include "engine/connection.h"
#include "engine/errors.h"
#include "engine/sqlitehandle.h"
#include <sqlite3.h>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace engine {

namespace {

std::mutex gProcMu;
std::map<std::string, Procedure>& procedures() {
    static std::map<std::string, Procedure> p;
    return p;
}

void fnGetdate(sqlite3_context* ctx, int, sqlite3_value**) {
    std::string t = nowText();
    sqlite3_result_text(ctx, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

void fnCanonicalDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const char* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    auto c = canonicalDate(s ? s : "");
    if (!c) { sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.", -1); return; }
    sqlite3_result_text(ctx, c->c_str(), static_cast<int>(c->size()), SQLITE_TRANSIENT);
}

void fnPower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_double(ctx, std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1])));
}

struct Handle : SqliteHandle {
    Handle(const std::string& file, int flags) : SqliteHandle(file, flags, "Cannot open backup device", 3201) {}
};

struct BackupHeader { std::string database, logicalData, logicalLog, date; };

BackupHeader readHeader(const std::string& file) {
    if (!fs::is_regular_file(file))
        throw SqlError("Cannot open backup device '" + file + "'. Operating system error 2(The system cannot find the file specified.).", 3201);
    BackupHeader h;
    bool ok = false;
    try {
        Handle db(file, SQLITE_OPEN_READONLY);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.h, "SELECT database_name, logical_data, logical_log, backup_date FROM _backup_header", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            auto col = [&](int i) { auto* t = sqlite3_column_text(st, i); return std::string(t ? reinterpret_cast<const char*>(t) : ""); };
            h = {col(0), col(1), col(2), col(3)};
            ok = true;
        }
        sqlite3_finalize(st);
    } catch (const SqlError&) {
        ok = false;
    }
    if (!ok)
        throw SqlError("The media family on device '" + file + "' is incorrectly formed. SQL Server cannot process this media family.", 3241);
    return h;
}

// Copies the whole database of src into dst (both open handles).
void copyDatabase(sqlite3* src, sqlite3* dst) {
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) throw SqlError(std::string("Backup failed: ") + sqlite3_errmsg(dst), 3013);
    int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw SqlError(std::string("Backup failed: ") + sqlite3_errstr(rc), 3013);
}

void removeDatabaseFiles(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(file + "-wal", ec);
    fs::remove(file + "-shm", ec);
    fs::remove(file + "-journal", ec);
}

// Produces a result set from values through a one-off select, so that every result reaches sinks alike.
void deliverRows(sqlite3* h, const std::vector<std::string>& names, const std::vector<std::vector<Value>>& rows, ResultSink* sink) {
    if (!sink) return;
    std::string sql;
    if (rows.empty()) {
        sql = "SELECT ";
        for (size_t i = 0; i < names.size(); ++i) { if (i) sql += ", "; sql += "NULL AS " + engineIdent(names[i]); }
        sql += " WHERE 0";
    }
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
    meta.types.assign(names.size(), SqlType());
    meta.originTable.assign(names.size(), "");
    meta.originColumn.assign(names.size(), "");
    meta.handle = h;
    if (sink->begin(meta)) {
        while (sqlite3_step(st) == SQLITE_ROW) sink->row(st);
        sink->end();
    }
    sqlite3_finalize(st);
}

std::string baseName(const std::string& path) {
    std::string p = path;
    for (auto& c : p) if (c == '\\') c = '/';
    return fs::path(p).filename().string();
}

} // namespace

std::string serverMessage(const std::string& m, int rc) {
    auto after = [&](const std::string& prefix) -> std::optional<std::string> {
        if (m.rfind(prefix, 0) == 0) return m.substr(prefix.size());
        return std::nullopt;
    };
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return "Lock request time out period exceeded.";
    if (auto x = after("no such table: ")) {
        std::string n = *x;
        if (n.rfind("main.", 0) == 0) n = n.substr(5);
        if (n.rfind("temp.", 0) == 0) n = n.substr(5);
        return "Invalid object name '" + n + "'.";
    }
    if (auto x = after("no such column: ")) {
        std::string n = *x;
        auto dot = n.rfind('.');
        if (dot != std::string::npos) return "The multi-part identifier \"" + n + "\" could not be bound.";
        return "Invalid column name '" + n + "'.";
    }
    if (auto x = after("UNIQUE constraint failed: ")) {
        std::string t = x->substr(0, x->find('.'));
        return "Violation of PRIMARY KEY constraint. Cannot insert duplicate key in object 'dbo." + t + "'.";
    }
    if (auto x = after("NOT NULL constraint failed: ")) {
        auto dot = x->find('.');
        std::string t = x->substr(0, dot), c = dot == std::string::npos ? "" : x->substr(dot + 1);
        return "Cannot insert the value NULL into column '" + c + "', table '" + t + "'; column does not allow nulls.";
    }
    if (auto x = after("table ")) {
        auto p = x->find(" already exists");
        if (p != std::string::npos) return "There is already an object named '" + x->substr(0, p) + "' in the database.";
    }
    if (auto x = after("index ")) {
        auto p = x->find(" already exists");
        if (p != std::string::npos) return "The operation failed because an index or statistics with name '" + x->substr(0, p) + "' already exists.";
    }
    if (auto x = after("no such view: ")) return "Cannot drop the view '" + *x + "', because it does not exist or you do not have permission.";
    if (auto x = after("no such index: ")) return "Cannot drop the index '" + *x + "', because it does not exist or you do not have permission.";
    if (m.rfind("near \"", 0) == 0) {
        auto e = m.find('"', 6);
        return "Incorrect syntax near '" + m.substr(6, e == std::string::npos ? std::string::npos : e - 6) + "'.";
    }
    if (m == "datatype mismatch") return "Conversion failed when converting a value to the column's data type.";
    if (m.find("no such function: ") == 0) return "'" + m.substr(18) + "' is not a recognized built-in function name.";
    return m;
}

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::registerProcedure(const std::string& name, Procedure proc) {
    std::lock_guard<std::mutex> g(gProcMu);
    procedures()[lower(name)] = std::move(proc);
}

void Connection::setCommandTimeout(int seconds) {
    timeoutSeconds_ = seconds;
    if (db_) sqlite3_busy_timeout(db_, seconds * 1000);
    if (master_) sqlite3_busy_timeout(master_, seconds * 1000);
}

static std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void Connection::open(const std::string& cs) {
    close();
    std::string source, catalog;
    size_t p = 0;
    while (p <= cs.size()) {
        size_t semi = cs.find(';', p);
        std::string part = cs.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
        auto eq = part.find('=');
        if (eq != std::string::npos) {
            std::string k = lower(trim(part.substr(0, eq))), v = trim(part.substr(eq + 1));
            if (k == "data source" || k == "server" || k == "address") source = v;
            else if (k == "initial catalog" || k == "database") catalog = v;
        }
        if (semi == std::string::npos) break;
        p = semi + 1;
    }
    if (source.empty() || equalsNoCase(source, "(local)") || source == "." || equalsNoCase(source, "localhost"))
        source = defaultDataDirectory();
    server_ = Server::at(source);
    openDatabase(catalog.empty() ? "master" : catalog);
}

static void setupHandle(sqlite3* h, int timeoutSeconds) {
    sqlite3_busy_timeout(h, timeoutSeconds * 1000);
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536;",
                 nullptr, nullptr, nullptr);
    sqlite3_create_function(h, "getdate", 0, SQLITE_UTF8, nullptr, fnGetdate, nullptr, nullptr);
    sqlite3_create_function(h, "canonicaldate", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnCanonicalDate, nullptr, nullptr);
    sqlite3_create_function(h, "power", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnPower, nullptr, nullptr);
}

void Connection::openDatabase(const std::string& name) {
    auto entry = server_->find(name);
    if (!entry) throw SqlError("Cannot open database \"" + name + "\" requested by the login. The login failed.", 4060);
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(entry->file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string m = h ? sqlite3_errmsg(h) : "out of memory";
        sqlite3_close(h);
        throw SqlError("Cannot open database \"" + name + "\": " + m, 4060);
    }
    setupHandle(h, timeoutSeconds_);
    db_ = h;
    database_ = entry->name;
    schema_ = std::make_unique<SchemaCache>(db_);
    server_->attach(database_);
}

void Connection::close() {
    for (auto& s : stmts_) sqlite3_finalize(s.second);
    for (auto& s : masterStmts_) sqlite3_finalize(s.second);
    stmts_.clear();
    masterStmts_.clear();
    metas_.clear();
    translations_.clear();
    if (db_) {
        if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        if (server_) server_->detach(database_);
    }
    if (master_) { sqlite3_close_v2(master_); master_ = nullptr; }
    inTransaction_ = false;
    schema_.reset();
    masterSchema_.reset();
    database_.clear();
}

void Connection::use(const std::string& database) {
    if (inTransaction_) throw SqlError("USE is not allowed inside a transaction.", 574);
    auto entry = server_->find(database);
    if (!entry) throw SqlError("Database '" + database + "' does not exist. Make sure that the name is entered correctly.", 911);
    auto keep = server_;
    close();
    server_ = keep;
    openDatabase(database);
}

sqlite3* Connection::masterHandle() {
    if (currentIsMaster()) return db_;
    if (!master_) {
        if (sqlite3_open_v2(server_->masterFile().c_str(), &master_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close(master_);
            master_ = nullptr;
            throw SqlError("Cannot open the master database.", 4060);
        }
        setupHandle(master_, timeoutSeconds_);
        masterSchema_ = std::make_unique<SchemaCache>(master_);
    }
    return master_;
}

SchemaCache& Connection::schemaFor(sqlite3* h) {
    if (h == master_ && masterSchema_) return *masterSchema_;
    return *schema_;
}

bool Connection::currentIsMaster() const { return equalsNoCase(database_, "master"); }

const TableInfo* Connection::table(const std::string& database, const std::string& name) {
    if (equalsNoCase(database, "master") && !currentIsMaster()) {
        masterHandle();
        return masterSchema_->table("main", name);
    }
    if (!name.empty() && name[0] == '#') return schema_->table("temp", name);
    return schema_->table("", name);
}

std::shared_ptr<const Translation> Connection::translation(const std::string& tsql) {
    auto it = translations_.find(tsql);
    if (it != translations_.end()) return it->second;
    auto t = std::make_shared<Translation>(translate(tsql, *this));
    bool cacheable = true;
    for (auto& s : t->statements) if (s.schemaChange || s.original) cacheable = false;
    if (cacheable) {
        if (translations_.size() > 4096) translations_.clear();
        translations_.emplace(tsql, t);
    }
    return t;
}

void Connection::dropCaches() {
    translations_.clear();
    metas_.clear();
    if (schema_) schema_->clear();
    if (masterSchema_) masterSchema_->clear();
}

void Connection::fail(sqlite3* h, int rc) {
    throw SqlError(serverMessage(sqlite3_errmsg(h), rc), rc);
}

sqlite3_stmt* Connection::prepare(sqlite3* h, const std::string& sql) {
    auto& cache = h == db_ ? stmts_ : masterStmts_;
    auto it = cache.find(sql);
    if (it != cache.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(h, rc);
    }
    if (cache.size() > 512) {
        for (auto& s : cache) { metas_.erase(s.second); sqlite3_finalize(s.second); }
        cache.clear();
    }
    cache.emplace(sql, st);
    return st;
}

static void bindValue(sqlite3_stmt* st, int i, const Value& v) {
    switch (v.type()) {
    case Value::Int: sqlite3_bind_int64(st, i, v.toInt()); break;
    case Value::Float: sqlite3_bind_double(st, i, v.toDouble()); break;
    case Value::Text: sqlite3_bind_text(st, i, v.rawText().data(), static_cast<int>(v.rawText().size()), SQLITE_TRANSIENT); break;
    case Value::Blob: sqlite3_bind_blob(st, i, v.rawText().data(), static_cast<int>(v.rawText().size()), SQLITE_TRANSIENT); break;
    default: sqlite3_bind_null(st, i); break;
    }
}

namespace {
struct StmtGuard {
    sqlite3_stmt* st;
    ~StmtGuard() { sqlite3_reset(st); sqlite3_clear_bindings(st); }
};
}

void Connection::runStatement(const TranslatedStatement& ts, const Params& params, ResultSink* sink) {
    sqlite3* h = ts.onMaster ? masterHandle() : db_;
    for (size_t i = 0; i < ts.sql.size(); ++i) {
        sqlite3_stmt* st = prepare(h, ts.sql[i]);
        StmtGuard guard{st};
        int np = sqlite3_bind_parameter_count(st);
        for (int k = 1; k <= np; ++k) {
            const char* pn = sqlite3_bind_parameter_name(st, k);
            if (!pn) continue;
            std::string_view name(pn + 1);
            for (auto& p : params)
                if (equalsNoCase(p.first, name)) { bindValue(st, k, p.second); break; }
        }
        int ncol = sqlite3_column_count(st);
        bool deliver = false;
        if (ncol > 0 && sink) {
            auto& cached = metas_[st];
            if (!cached) {
                auto meta = std::make_unique<ResultMeta>();
                meta->handle = h;
                meta->baseTable = ts.baseTable;
                meta->baseSchema = ts.baseSchema;
                for (int c = 0; c < ncol; ++c) {
                    const char* n = sqlite3_column_name(st, c);
                    meta->names.emplace_back(n ? n : "");
                    const char* d = sqlite3_column_decltype(st, c);
                    SqlType t = d ? SqlType::fromDeclared(d) : SqlType();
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
            deliver = sink->begin(*cached);
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (deliver) sink->row(st);
        if (rc != SQLITE_DONE) fail(h, rc);
        if (deliver) sink->end();
        if (ncol == 0) rowsAffected_ = sqlite3_changes64(h);
    }
    if (ts.schemaChange) dropCaches();
}

void Connection::run(const std::string& tsql, const Params& params, ResultSink* sink) {
    if (!db_) throw SqlError("The connection is not open.", 0);
    auto tr = translation(tsql);
    const auto& list = tr->statements;
    bool stale = false;   // tables changed under the rest of the batch: translate each statement anew
    for (size_t i = 0; i < list.size(); ++i) {
        Translation fresh;
        if (stale) fresh = translate(list[i].source, *this);
        const TranslatedStatement& ts = stale && fresh.statements.size() == 1 ? fresh.statements[0] : list[i];
        if (ts.schemaChange || ts.original) stale = true;
        switch (ts.kind) {
        case sql::Statement::BeginTran: beginTransaction(); break;
        case sql::Statement::CommitTran: commit(); break;
        case sql::Statement::RollbackTran: rollback(); break;
        case sql::Statement::Empty: break;
        default:
            if (ts.original) runAdmin(ts, sink);
            else runStatement(ts, params, sink);
        }
    }
}

namespace {
struct ScalarSink : ResultSink {
    Value v;
    bool done = false;
    bool begin(const ResultMeta&) override { return !done; }
    void row(sqlite3_stmt* st) override {
        if (done) return;
        done = true;
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER: v = Value::integer(sqlite3_column_int64(st, 0)); break;
        case SQLITE_FLOAT: v = Value::real(sqlite3_column_double(st, 0)); break;
        case SQLITE_TEXT: v = Value::text(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); break;
        case SQLITE_BLOB: v = Value::blob(std::string(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0))); break;
        default: break;
        }
    }
    void end() override { done = true; }
};
}

Value Connection::scalar(const std::string& tsql, const Params& params) {
    ScalarSink s;
    run(tsql, params, &s);
    return s.v;
}

int64_t Connection::runEngine(sqlite3* h, const std::string& sql, const std::vector<Value>& values) {
    sqlite3_stmt* st = prepare(h, sql);
    StmtGuard guard{st};
    for (size_t i = 0; i < values.size(); ++i) bindValue(st, static_cast<int>(i + 1), values[i]);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) fail(h, rc);
    return sqlite3_changes64(h);
}

void Connection::beginTransaction() {
    if (!db_) throw SqlError("The connection is not open.", 0);
    if (inTransaction_) throw SqlError("A transaction is already active on this connection.", 3902);
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc);
    inTransaction_ = true;
}

void Connection::commit() {
    if (!inTransaction_) throw SqlError("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", 3902);
    int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc);
    inTransaction_ = false;
}

void Connection::rollback() {
    if (!inTransaction_) throw SqlError("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", 3903);
    inTransaction_ = false;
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
    case sql::Statement::Backup: backup(st); return;
    case sql::Statement::Restore: restore(st); return;
    case sql::Statement::RestoreFileList: fileList(st, sink); return;
    case sql::Statement::CreateDatabase: createDatabase(st.database); return;
    case sql::Statement::DropDatabase: dropDatabase(st.database); return;
    case sql::Statement::Exec: {
        Procedure proc;
        {
            std::lock_guard<std::mutex> g(gProcMu);
            auto it = procedures().find(lower(st.objectName));
            if (it != procedures().end()) proc = it->second;
        }
        if (!proc) throw SqlError("Could not find stored procedure '" + st.objectName + "'.", 2812);
        std::vector<Value> args;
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
        proc(*this, args, st.argNames, sink);
        return;
    }
    default: return;
    }
}

void Connection::backup(const sql::Statement& st) {
    if (inTransaction_) throw SqlError("Cannot perform a backup or restore operation within a transaction.", 3021);
    validateDatabaseName(st.database);
    auto entry = server_->find(st.database);
    if (!entry) throw SqlError("Database '" + st.database + "' does not exist. Make sure that the name is entered correctly.", 911);
    std::string file = normalizeFileName(st.file, server_->directory());
    fs::path parent = fs::path(file).parent_path();
    if (!fs::is_directory(parent) || fs::is_directory(file))
        throw SqlError("Cannot open backup device '" + st.file + "'. Operating system error 3(The system cannot find the path specified.).", 3201);
    std::string tmp = file + ".part";
    removeDatabaseFiles(tmp);
    try {
        {
            Handle src(entry->file, SQLITE_OPEN_READONLY);
            Handle dst(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyDatabase(src.h, dst.h);
            dst.exec("PRAGMA journal_mode=DELETE");
            dst.exec("CREATE TABLE _backup_header (database_name TEXT, logical_data TEXT, logical_log TEXT, backup_date TEXT)");
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(dst.h, "INSERT INTO _backup_header VALUES (?1, ?2, ?3, ?4)", -1, &s, nullptr);
            std::string ld = entry->logicalData.empty() ? entry->name : entry->logicalData;
            std::string ll = entry->logicalLog.empty() ? entry->name + "_log" : entry->logicalLog;
            std::string now = nowText();
            sqlite3_bind_text(s, 1, entry->name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, ld.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, ll.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 4, now.c_str(), -1, SQLITE_TRANSIENT);
            int rc = sqlite3_step(s);
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) throw SqlError("BACKUP DATABASE is terminating abnormally.", 3013);
        }
        fs::rename(tmp, file);
    } catch (...) {
        removeDatabaseFiles(tmp);
        throw;
    }
}

void Connection::fileList(const sql::Statement& st, ResultSink* sink) {
    std::string file = normalizeFileName(st.file, server_->directory());
    BackupHeader h = readHeader(file);
    std::string base = server_->fileFor(h.database);
    std::vector<std::vector<Value>> rows = {
        {Value::text(h.logicalData), Value::text(base), Value::text("D"), Value::text("PRIMARY")},
        {Value::text(h.logicalLog), Value::text(base.substr(0, base.size() - 4) + ".ldf"), Value::text("L"), Value::null()},
    };
    deliverRows(db_, {"LogicalName", "PhysicalName", "Type", "FileGroupName"}, rows, sink);
}

void Connection::restore(const sql::Statement& st) {
    if (inTransaction_) throw SqlError("Cannot perform a backup or restore operation within a transaction.", 3021);
    validateDatabaseName(st.database);
    if (equalsNoCase(st.database, "master")) throw SqlError("The master database cannot be restored on this server.", 3108);
    std::string file = normalizeFileName(st.file, server_->directory());
    BackupHeader h = readHeader(file);
    auto existing = server_->find(st.database);
    if (existing && !st.replace && !equalsNoCase(h.database, st.database))
        throw SqlError("The backup set holds a backup of a database other than the existing '" + st.database + "' database.", 3154);
    if (existing && server_->users(st.database) > 0)
        throw SqlError("Exclusive access could not be obtained because the database is in use.", 3101);
    std::string target = existing ? existing->file : server_->fileFor(st.database);
    for (auto& m : st.moves) {
        if (equalsNoCase(m.first, h.logicalData)) {
            if (!existing) target = server_->directory() + "/" + baseName(m.second);
        } else if (!equalsNoCase(m.first, h.logicalLog)) {
            throw SqlError("Logical file '" + m.first + "' is not part of database '" + st.database +
                           "'. Use RESTORE FILELISTONLY to list the logical file names.", 3234);
        }
    }
    if (!existing) {
        for (auto& d : server_->databases())
            if (fs::path(d.file) == fs::path(target))
                throw SqlError("The file '" + target + "' cannot be overwritten. It is being used by database '" + d.name + "'.", 1834);
        if (fs::exists(target) && !st.replace)
            throw SqlError("The file '" + target + "' already exists. Use WITH REPLACE to overwrite it.", 1834);
    }
    std::string tmp = target + ".restore";
    removeDatabaseFiles(tmp);
    try {
        {
            Handle src(file, SQLITE_OPEN_READONLY);
            Handle dst(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyDatabase(src.h, dst.h);
            dst.exec("DROP TABLE _backup_header");
            dst.exec("PRAGMA journal_mode=WAL");
        }
        if (existing) {
            Handle src(tmp, SQLITE_OPEN_READONLY);
            Handle dst(target, SQLITE_OPEN_READWRITE);
            copyDatabase(src.h, dst.h);
        } else {
            removeDatabaseFiles(target);
            fs::rename(tmp, target);
        }
        removeDatabaseFiles(tmp);
        server_->registerDatabase({existing ? existing->name : st.database, target, h.logicalData, h.logicalLog});
    } catch (const SqlError&) {
        removeDatabaseFiles(tmp);
        throw;
    } catch (const std::exception& e) {
        removeDatabaseFiles(tmp);
        throw SqlError(std::string("RESTORE DATABASE is terminating abnormally. ") + e.what(), 3013);
    }
}

void Connection::createDatabase(const std::string& name) {
    validateDatabaseName(name);
    if (server_->find(name)) throw SqlError("Database '" + name + "' already exists. Choose a different database name.", 1801);
    std::string file = server_->fileFor(name);
    if (fs::exists(file)) throw SqlError("The file '" + file + "' already exists.", 5170);
    {
        Handle h(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        h.exec("PRAGMA journal_mode=WAL");
    }
    server_->registerDatabase({name, file, name, name + "_log"});
}

void Connection::dropDatabase(const std::string& name) {
    validateDatabaseName(name);
    auto e = server_->find(name);
    if (!e || equalsNoCase(name, "master"))
        throw SqlError("Cannot drop the database '" + name + "', because it does not exist or you do not have permission.", 3701);
    if (server_->users(name) > 0) throw SqlError("Cannot drop database \"" + name + "\" because it is currently in use.", 3702);
    server_->unregisterDatabase(name);
    removeDatabaseFiles(e->file);
}

} // namespace engine
