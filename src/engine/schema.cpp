#include "engine/schema.h"
#include <sqlite3.h>
#include <algorithm>
#include <cstdlib>

namespace engine {

// Linear, case-insensitive scan that returns the first column whose name matches, or nullptr.
const ColumnInfo* TableInfo::find(std::string_view column) const {
    for (const auto& c : columns)
        if (equalsNoCase(c.name, column)) return &c;
    return nullptr;
}

// Pairs each key column's position with its name and sorts by position, so a composite key comes
// out in key order: pk 2 "b" and pk 1 "a" give {"a", "b"}. Columns with pk 0 are skipped, so a
// table without a key gives an empty list.
std::vector<std::string> TableInfo::primaryKey() const {
    std::vector<std::pair<int, std::string>> k;
    for (const auto& c : columns) if (c.pk) k.emplace_back(c.pk, c.name);
    std::sort(k.begin(), k.end());
    std::vector<std::string> out;
    for (auto& p : k) out.push_back(p.second);
    return out;
}

// Doubles each embedded quote: my"t becomes "my""t".
static std::string quoteIdent(const std::string& s) {
    std::string r = "\"";
    for (char c : s) { if (c == '"') r += '"'; r += c; }
    return r + "\"";
}

const TableInfo* SchemaCache::load(const std::string& schema, const std::string& name) {
    // With a loader the handle is never read; a null result is not stored here, and table()
    // records it as a miss.
    if (loader_) {
        auto loaded = loader_(schema, name);
        if (!loaded) return nullptr;
        auto* raw = loaded.get();
        tables_[schema + "." + lower(name)] = std::move(loaded);
        return raw;
    }
    auto info = std::make_unique<TableInfo>();
    info->name = name;
    // Both sides are lowered, so the lookup ignores case; the temp schema keeps its objects in its
    // own master table.
    std::string sql = "SELECT type, sql FROM " + quoteIdent(schema) + "." +
                      (schema == "temp" ? "sqlite_temp_master" : "sqlite_master") +
                      " WHERE lower(name) = lower(?1) AND type IN ('table','view')";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) { sqlite3_finalize(st); return nullptr; }
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    bool found = false;
    if (sqlite3_step(st) == SQLITE_ROW) {
        found = true;
        info->isView = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "view";
        const char* ddl = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        std::string text = ddl ? lower(ddl) : std::string();
        // Any "autoincrement" in the lowered DDL text marks the table as having an identity.
        if (text.find("autoincrement") != std::string::npos) {
            info->hasIdentity = true;
            // "/*identity(seed,increment)*/" beside the column when they are not 1 and 1
            auto at = text.find("/*identity(");
            if (at != std::string::npos) {
                const char* p = text.c_str() + at + 11;
                char* end = nullptr;
                info->identitySeed = std::strtoll(p, &end, 10);
                if (end && *end == ',') info->identityIncrement = std::strtoll(end + 1, nullptr, 10);
            }
        }
    }
    sqlite3_finalize(st);
    if (!found) return nullptr;
    // table_info rows: column 1 is the name, 2 the declared type, 3 the not-null flag, 5 the key
    // position.
    sql = "PRAGMA " + quoteIdent(schema) + ".table_info(" + quoteIdent(name) + ")";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) { sqlite3_finalize(st); return nullptr; }
    while (sqlite3_step(st) == SQLITE_ROW) {
        ColumnInfo c;
        c.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const unsigned char* d = sqlite3_column_text(st, 2);
        c.declared = d ? reinterpret_cast<const char*>(d) : "";
        c.type = SqlType::fromDeclared(c.declared);
        c.pk = sqlite3_column_int(st, 5);
        c.notNull = sqlite3_column_int(st, 3) != 0;
        info->columns.push_back(std::move(c));
    }
    sqlite3_finalize(st);
    auto* raw = info.get();
    tables_[schema + "." + lower(name)] = std::move(info);
    return raw;
}

const TableInfo* SchemaCache::table(const std::string& schema, const std::string& name) {
    // Temp tables shadow main ones; each attempt caches its own miss or hit under its own schema
    // key.
    if (schema.empty()) {
        if (auto* t = table("temp", name)) return t;
        return table("main", name);
    }
    std::string key = schema + "." + lower(name);
    auto it = tables_.find(key);
    if (it != tables_.end()) return it->second.get();
    const TableInfo* t = load(schema, name);
    // A null entry makes later lookups return nullptr without querying, until clear() or
    // setHandle().
    if (!t) tables_[key] = nullptr;   // remember the miss
    return t;
}

} // namespace engine
