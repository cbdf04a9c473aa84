#pragma once
// Translation of the program's T-SQL into the embedded engine's SQL.
#include "engine/schema.h"
#include "engine/sqlast.h"
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One statement ready to run.
struct TranslatedStatement {
    sql::Statement::Kind kind = sql::Statement::Empty;
    std::vector<std::string> sql;          // engine statements, run in order (empty for admin kinds)
    bool onMaster = false;                 // every table it names lives in the server's master database
    bool schemaChange = false;             // DDL: caches must be dropped after it ran
    // result description of a select
    std::vector<SqlType> itemTypes;        // per result column, when known (no '*')
    std::string baseTable;                 // single-table select: the table a dataset may write back to
    std::string baseSchema;                // "main", "temp" or "master"
    std::shared_ptr<sql::Statement> original;   // admin statements keep their parse
    std::string source;                    // the statement's own T-SQL text
};

struct Translation {
    std::vector<TranslatedStatement> statements;
};

// Resolves the tables the translator needs types of.
class SchemaLookup {
public:
    virtual ~SchemaLookup() = default;
    // database: "" for the current database, "master" for master..x; name may start with '#'
    virtual const TableInfo* table(const std::string& database, const std::string& name) = 0;
    // true when the current database is master itself
    virtual bool currentIsMaster() const = 0;
};

// The SQL a statement is translated into: the embedded engine's, or the PostgreSQL server's.
enum class Dialect { Sqlite, Postgres };

// Throws SqlError with the server's wording on syntax errors.
Translation translate(const std::string& tsql, SchemaLookup& schema, Dialect dialect = Dialect::Sqlite);

// Quotes an identifier for the engine when it needs quoting.
std::string engineIdent(const std::string& name);

// PostgreSQL: a name as the server keeps it (lower case, always quoted, so that no keyword clashes).
std::string pgIdent(const std::string& name);
// PostgreSQL: the column type that stores a declared type (texts compare without regard to case).
std::string pgColumnType(const std::string& declared);

// A text literal for the engine (single quotes doubled).
std::string engineString(std::string_view text);

} // namespace engine
