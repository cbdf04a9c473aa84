#pragma once
// A client connection to the embedded server, speaking the program's T-SQL.
#include "engine/pgsession.h"
#include "engine/schema.h"
#include "engine/server.h"
#include "engine/translator.h"
#include "engine/errors.h"
#include "engine/value.h"
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using Params = std::vector<std::pair<std::string, Value>>;   // name without ':'

// A column of a result as a dataset lists it.
struct Field {
    std::string name;
    SqlType type;
    std::string originColumn;   // column of the base table, empty when computed or from another table
    bool readOnly = true;
};

// Describes one result set while its rows are delivered.
struct ResultMeta {
    std::vector<std::string> names;
    std::vector<SqlType> types;          // declared or inferred; Unknown when neither is known
    std::vector<std::string> originTable, originColumn;   // empty for computed columns
    std::string baseTable, baseSchema;   // single-table select: where edits go
    sqlite3* handle = nullptr;           // the engine handle that produced it
    // The columns as a dataset lists them, made by the first dataset that reads this description and
    // shared by the next ones (a description lives as long as its prepared statement).
    mutable std::shared_ptr<const std::vector<Field>> fields;
};

class ResultSink {
public:
    virtual ~ResultSink() = default;
    virtual bool begin(const ResultMeta& meta) = 0;   // false: skip this result set
    virtual void row(sqlite3_stmt* st) = 0;           // columns 0..n-1 of the current row
    // A row of the PostgreSQL server as cells (texts valid during the call). A sink that takes rows so
    // returns true; otherwise the rows reach row() through an engine statement.
    virtual bool cells(const CellRef* row, int n) { (void)row; (void)n; return false; }
    virtual void end() {}
};

// A native procedure: answers EXEC name args with at most one result set.
using Procedure = std::function<void(class Connection&, const std::vector<Value>& args,
                                     const std::vector<std::string>& argNames, ResultSink* sink)>;

class Connection : private SchemaLookup {
public:
    Connection();
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // "Provider=…;User ID=…;Password=…;Initial Catalog=db;Data Source=server"
    // The data source is the embedded server's folder, or a PostgreSQL server: "tcp:host,port",
    // "host:port" or "pg:host[:port]".
    void open(const std::string& connectionString);
    // true when the connection works on a PostgreSQL server
    bool onServer() const { return pgAddress_.has_value(); }
    Dialect dialect() const { return onServer() ? Dialect::Postgres : Dialect::Sqlite; }
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& database() const { return database_; }
    Server& server() { return *server_; }
    std::shared_ptr<Server> serverPtr() { return server_; }
    void use(const std::string& database);

    int commandTimeout() const { return timeoutSeconds_; }
    void setCommandTimeout(int seconds);

    // Runs a batch; result sets go to the sink (or are read and dropped).
    void run(const std::string& tsql, const Params& params = {}, ResultSink* sink = nullptr);
    // Runs a batch that returns no rows the caller wants.
    void execute(const std::string& tsql, const Params& params = {}) { run(tsql, params, nullptr); }
    // First column of the first row of the first result set; null when there is none.
    Value scalar(const std::string& tsql, const Params& params = {});
    // Rows affected by the last data statement.
    int64_t rowsAffected() const { return rowsAffected_; }

    // Transactions: a write transaction holds the database's write lock from its start.
    // They nest as the server's do: BEGIN counts a level, COMMIT of the outermost level commits,
    // ROLLBACK at any level undoes everything.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return trancount_ > 0; }
    int transactionCount() const { return trancount_; }
    // Identifies the outermost transaction now open, unique in the process (0 when none): work needed
    // once per transaction (raising a change counter) can tell whether it was done.
    uint64_t transactionId() const { return trancount_ > 0 ? transactionId_ : 0; }

    // The identity value given to the last row inserted on this connection (@@IDENTITY).
    int64_t lastIdentity() const;
    // Statements run on this connection so far, each statement of a batch counted.
    uint64_t statementCount() const { return statementCount_; }

    // Native procedures answer EXEC by name. serverDefinition: the procedure as a PostgreSQL function of
    // the same name and parameters ("CREATE OR REPLACE FUNCTION …" returning its result set), made in a
    // database of the server at its first EXEC there and run by the server in one round trip.
    static void registerProcedure(const std::string& name, Procedure proc, const std::string& serverDefinition = {});

    // Runs engine SQL (already in the engine's dialect) with bound values; used by datasets to write back.
    int64_t runEngine(sqlite3* handle, const std::string& sql, const std::vector<Value>& values);
    sqlite3* handle() const { return db_; }
    sqlite3* masterHandle();
    SchemaCache& schemaFor(sqlite3* handle);

    // The translation of a statement text (cached per text).
    std::shared_ptr<const Translation> translation(const std::string& tsql);

    // Simple parameterisation, as the server does it: the literals of a statement text are bound as
    // values, so that texts differing only in their literals share one translation and one prepared
    // statement. On by default; off, every text is translated on its own (for comparisons).
    void setParameterization(bool on) { parameterize_ = on; }
    bool parameterization() const { return parameterize_; }
    // Statement texts translated so far (a text whose shape was met before costs none).
    size_t translationCount() const { return translationCount_; }

private:
    struct Prepared;
    const TableInfo* table(const std::string& database, const std::string& name) override;
    bool currentIsMaster() const override;

    void openDatabase(const std::string& name);
    // PostgreSQL: the same steps on the server
    void openPg(const std::string& name);
    PgSession& pgFor(sqlite3* handle);
    PgSession& pgMaster();
    void runPg(const TranslatedStatement& ts, const Params& params, ResultSink* sink, const sql::Shape* literals, const Translation* tr);
    int64_t runEnginePg(sqlite3* handle, const std::string& sql, const std::vector<Value>& values);
    std::unique_ptr<TableInfo> pgTable(PgSession& s, const std::string& schema, const std::string& name);
    const ResultMeta& pgMeta(PgSession& s, const PgResult& r, const TranslatedStatement& ts, const std::string& sql, sqlite3* handle);
    void deliverPg(const PgResult& r, const ResultMeta& meta, ResultSink* sink);
    // EXEC of a procedure that the server holds as a function (made there first when missing)
    void execServerProcedure(const std::string& name, const std::string& definition, const std::vector<Value>& args,
                             const std::vector<std::string>& argNames, ResultSink* sink);
    void backupPg(const sql::Statement& st);
    void restorePg(const sql::Statement& st);
    void createDatabasePg(const std::string& name);
    void dropDatabasePg(const std::string& name);
    std::vector<std::string> pgDatabases();
    void setupHandle(sqlite3* h);
    Prepared& prepare(sqlite3* h, const std::string& sql);
    Prepared& preparedFor(const TranslatedStatement& ts, size_t i, sqlite3* h);   // prepare() of ts.sql[i], found once
    // stored: per literal of the text, its value converted into its column's type (null: bound as it stands)
    void bindRun(Prepared& p, const Params& params, const sql::Shape* literals, const Translation* tr, const std::vector<Value>* stored);
    void runStatement(const TranslatedStatement& ts, const Params& params, ResultSink* sink, const sql::Shape* literals = nullptr,
                      const Translation* tr = nullptr, const std::vector<Value>* stored = nullptr);
    std::shared_ptr<const Translation> shapedTranslation(const std::string& tsql, const sql::Shape& shape);
    void runAdmin(const TranslatedStatement& ts, ResultSink* sink);
    void backup(const sql::Statement& st);
    void restore(const sql::Statement& st);
    void fileList(const sql::Statement& st, ResultSink* sink);
    void createDatabase(const std::string& name);
    void dropDatabase(const std::string& name);
    void dropCaches();
    [[noreturn]] void fail(sqlite3* h, int rc);

    std::shared_ptr<Server> server_;
    std::string database_;
    sqlite3* db_ = nullptr;
    sqlite3* master_ = nullptr;
    int timeoutSeconds_ = 60;
    int trancount_ = 0;
    uint64_t transactionId_ = 0, statementCount_ = 0;
    FileLock inUse_;   // held shared while the database is open
    int64_t rowsAffected_ = 0;
    std::unique_ptr<SchemaCache> schema_, masterSchema_;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> translations_;
    // translations by shape; the variants of one shape differ in the literals their translation depends on
    struct ShapeVariant {
        std::vector<std::pair<size_t, std::string>> baked;   // literal and its text
        std::shared_ptr<const Translation> translation;
    };
    std::unordered_map<std::string, std::vector<ShapeVariant>> shapes_;
    bool parameterize_ = true;
    size_t translationCount_ = 0;
    // A prepared statement of the engine with what its runs need, read off it once: the result's
    // description and where each parameter's value comes from.
    struct Prepared {
        ~Prepared();   // finalizes st
        sqlite3_stmt* st = nullptr;
        std::unique_ptr<ResultMeta> meta;   // made at the first run that delivers rows
        struct Binding {
            enum Kind : uint8_t { Unbound, Literal, Exact, Stored, Named } kind = Unbound;
            uint32_t slot = 0;   // Literal, Exact, Stored: the literal's place in the text
            std::string name;    // Named: the parameter's name without ':'
        };
        std::vector<Binding> bindings;      // per parameter, in order
        size_t bindingsFor = SIZE_MAX;      // the literal count of the translation the bindings were read for
    };
    std::unordered_map<std::string, std::unique_ptr<Prepared>> stmts_, masterStmts_;
    uint64_t stmtGeneration_ = 1;   // counts the times the prepared statements were dropped
    // the shapes of the texts being run and their literals converted into columns (a batch may run
    // another one before it is done: one each)
    struct RunLiterals {
        sql::Shape shape;
        std::vector<Value> stored;
    };
    std::vector<std::unique_ptr<RunLiterals>> shapeBuffers_;
    size_t shapeDepth_ = 0;
    // PostgreSQL: the server, its sessions (the database, and master when another database is current);
    // db_ and master_ are then in-memory handles that carry the server's rows to the sinks
    std::optional<PgAddress> pgAddress_;
    std::unique_ptr<PgSession> pg_, pgMaster_;
    struct PgStatement { std::string text; std::vector<std::string> names; };
    std::unordered_map<std::string, PgStatement> pgStatements_;
    std::unordered_map<std::string, std::unique_ptr<ResultMeta>> pgMetas_;
    std::unordered_map<std::string, std::string> serverProcedures_;   // made on this session: name → definition
    std::unordered_map<int, sqlite3_stmt*> carriers_;
};

// The server's error (its number and wording) for an engine failure.
SqlError serverError(const std::string& engineMessage, int rc);

} // namespace engine
