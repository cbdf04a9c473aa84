#pragma once
// A session on a PostgreSQL server through libpq: statements prepared once per text, values sent as
// text, and the server's failures reported in the words of the server the program was written for.
#include "engine/errors.h"
#include "engine/value.h"
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace engine {

// Where a PostgreSQL server listens and who logs in.
struct PgAddress {
    std::string host;
    int port = 5432;
    std::string user, password;
    // the names of this program's databases on the server begin with it ("Name Prefix" in the
    // connection string), so that several servers of ours can share one PostgreSQL cluster
    std::string prefix = "pmain_";
};

// The server a connection string's data source names: "tcp:host[,port]", "host:port" or "pg:host[:port]".
// A folder (anything else) names the embedded server.
std::optional<PgAddress> serverAddress(const std::string& dataSource);

// The name a database has on the server (the catalog keeps the name as written).
std::string pgDatabaseName(const PgAddress& address, const std::string& name);

class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result* r) : r_(r) {}
    ~PgResult();
    PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    PgResult& operator=(PgResult&& o) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    pg_result* get() const { return r_; }
    int rows() const;
    int columns() const;
    bool isNull(int row, int col) const;
    std::string text(int row, int col) const;
    const char* raw(int row, int col) const;
    int length(int row, int col) const;
    // the value of a field as the embedded engine holds it (numbers, canonical dates, texts, bytes)
    Value value(int row, int col) const;
    // the same as a light view; scratch holds the text when it is converted (dates, bytes)
    CellRef cell(int row, int col, std::string& scratch) const;
    int64_t affected() const;
    std::string command() const;   // the command tag: "INSERT 0 1", "ROLLBACK", …
private:
    pg_result* r_ = nullptr;
};

class PgSession {
public:
    // Logs in to a database of ours (its name without the prefix) on the server; fails with the
    // server's login error. asIs: the server's own name of the database (no prefix added).
    PgSession(const PgAddress& address, const std::string& database, bool asIs = false);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // Runs text with no values (several statements allowed); fails with the server's error.
    PgResult exec(const std::string& sql);
    // Runs one statement with values for $1…$n, prepared once per text on this session.
    PgResult run(const std::string& sql, const std::vector<Value>& values);
    // Sends rows to "COPY table (columns) FROM STDIN": each row's fields as COPY's text form.
    void copyIn(const std::string& copyStatement, const std::vector<std::vector<Value>>& rows);
    // Like run, but hands back a failed result instead of throwing.
    // types: the server's type of each value (0: as the statement wants it), fixed when first prepared.
    PgResult tryRun(const std::string& sql, const std::vector<Value>& values, const std::vector<unsigned>* types = nullptr);
    void forgetPrepared();
    pg_conn* raw() const { return conn_; }
    const std::string& database() const { return database_; }
    const PgAddress& address() const { return address_; }

private:
    pg_conn* conn_ = nullptr;
    PgAddress address_;
    std::string database_;
    std::unordered_map<std::string, std::string> prepared_;   // text → statement name
    int next_ = 0;
};

// The server's error for a failed result.
SqlError pgError(pg_result* r, pg_conn* conn);
void throwIfFailed(const PgResult& r, pg_conn* conn);

// SQL with ':name', '@n' (literals lifted out of the text) and '?' markers (outside literals and quoted
// names) numbered as $1…$n for the server; names: the marker names in order of their numbers
// ("@n" for lifted literals, empty for '?').
std::string numberMarkers(const std::string& sql, std::vector<std::string>& names);

// The functions and types the translated statements use, installed in every database of the server.
void installServerFunctions(PgSession& s);

} // namespace engine
