#pragma once
// What the translator and the datasets know of the tables: column types, keys, identity.
#include "engine/value.h"
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace engine {

struct ColumnInfo {
    std::string name;
    std::string declared;   // as declared, e.g. "decimal(18,4)"
    SqlType type;
    int pk = 0;             // position in the primary key, 0 when not part of it
    bool notNull = false;
};

struct TableInfo {
    std::string name;
    bool isView = false;
    bool hasIdentity = false;        // INTEGER PRIMARY KEY AUTOINCREMENT
    long long identitySeed = 1, identityIncrement = 1;
    // The engine's own numbering (the next row key is the largest ever given + 1) gives the keys of
    // seed 1 and increment 1 (any seed from 1, after the table was made); other identities are numbered
    // by the statements that insert.
    bool numbersItsIdentity() const { return hasIdentity && (identityIncrement != 1 || identitySeed < 1); }
    std::vector<ColumnInfo> columns;
    const ColumnInfo* find(std::string_view column) const;
    std::vector<std::string> primaryKey() const;
};

// Reads table descriptions lazily from a database handle; "temp" and attached schemas by name.
class SchemaCache {
public:
    explicit SchemaCache(sqlite3* db) : db_(db) {}
    // Another server's tables: the loader reads one table's description (schema "main" or "temp").
    using Loader = std::function<std::unique_ptr<TableInfo>(const std::string& schema, const std::string& name)>;
    explicit SchemaCache(Loader loader) : db_(nullptr), loader_(std::move(loader)) {}
    // schema: "main", "temp", "master" (attached) — empty looks in temp, then main
    const TableInfo* table(const std::string& schema, const std::string& name);
    void clear() { tables_.clear(); }
    void setHandle(sqlite3* db) { db_ = db; clear(); }
private:
    const TableInfo* load(const std::string& schema, const std::string& name);
    sqlite3* db_;
    Loader loader_;
    std::unordered_map<std::string, std::unique_ptr<TableInfo>> tables_;   // key: schema + "." + lower(name)
};

} // namespace engine
