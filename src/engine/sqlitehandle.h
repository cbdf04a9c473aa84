#pragma once
// A database handle owned for one job (catalog reads, backup copies), closed when it goes.
#include "engine/errors.h"
#include "engine/value.h"
#include <sqlite3.h>
#include <string>

namespace engine {

// Binds a value to a statement's i-th marker (1 the first).
void bindValue(sqlite3_stmt* st, int i, const Value& v);

struct SqliteHandle {
    sqlite3* h = nullptr;
    // what: the start of the error message when the file cannot be opened
    SqliteHandle(const std::string& file, int flags, const std::string& what, int code) {
        if (sqlite3_open_v2(file.c_str(), &h, flags, nullptr) != SQLITE_OK) {
            std::string m = h ? sqlite3_errmsg(h) : "out of memory";
            sqlite3_close(h);
            h = nullptr;
            throw SqlError(what + " '" + file + "': " + m, code);
        }
        sqlite3_busy_timeout(h, 60000);
    }
    ~SqliteHandle() { if (h) sqlite3_close(h); }
    SqliteHandle(const SqliteHandle&) = delete;
    SqliteHandle& operator=(const SqliteHandle&) = delete;
    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string m = err ? err : "error";
            sqlite3_free(err);
            throw SqlError(m);
        }
    }
};

} // namespace engine
