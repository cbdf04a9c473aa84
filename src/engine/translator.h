#pragma once
// Translation of the program's T-SQL into the embedded engine's SQL.
#include "engine/schema.h"
#include "engine/sqlast.h"
#include "engine/value.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One statement ready to run.
struct TranslatedStatement {
    sql::Statement::Kind kind = sql::Statement::Empty;
    std::vector<std::string> sql;          // engine statements, run in order (empty for admin kinds)
    bool onMaster = false;                 // every table it names lives in the server's master database
    bool schemaChange = false;             // DDL: caches must be dropped after it ran
    bool returnsIdentity = false;          // PostgreSQL: an insert whose rows are the identity keys it gave
    // result description of a select
    std::vector<SqlType> itemTypes;        // per result column, when known (no '*')
    std::string baseTable;                 // single-table select: the table a dataset may write back to
    std::string baseSchema;                // "main", "temp" or "master"
    std::shared_ptr<sql::Statement> original;   // admin statements keep their parse
    std::string source;                    // the statement's own T-SQL text
    // The connection's prepared statement of each sql, found once: valid while the connection's
    // statement cache keeps the generation it was found in (see Connection::preparedFor).
    struct PreparedRef {
        uint64_t generation = 0;
        void* handle = nullptr;
        void* prepared = nullptr;
    };
    mutable std::vector<PreparedRef> prepared;
};

struct Translation {
    std::vector<TranslatedStatement> statements;
    // Literals lifted out of the text (see LiteralUse): how many the text has, and which were negated.
    size_t literalCount = 0;
    std::vector<uint8_t> negatedLiterals;
    // per literal: the type of the column it is stored into, converted when it is bound (Unknown: none);
    // empty when no literal is
    std::vector<SqlType> literalColumns;
};

// Literals of the statement text bound as values instead of written into the engine's SQL, so that
// one translation and one prepared statement serve every text of the same shape. Literal k (0-based)
// is written @(k+1) when bound as the engine reads the literal, @(k+1+count) when bound by its exact
// value (a decimal as its text) to be converted into a column by the statement, @(k+1+2*count) when it
// is converted into its column's type before it is bound (embedded engine; names apart from the :name
// parameters). A literal whose value decides the translation (a LIKE pattern, a divisor, a rounding's
// digits, an ORDER BY position…) is baked: it is written as it stands, and the translation serves texts
// with that same value only.
struct LiteralUse {
    enum Use : uint8_t { Unused, Bound, Baked };
    std::vector<uint8_t> use;       // per literal
    std::vector<uint8_t> negated;   // per literal: a number written with a leading minus
    std::vector<SqlType> column;    // per literal written @(k+1+2*count): the column's type
    explicit LiteralUse(size_t count) : use(count, Unused), negated(count, 0), column(count) {}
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

// Throws SqlError with the server's wording on syntax errors. With lift, literals are bound where
// their values do not change the translation (lift is sized to the text's literals).
Translation translate(const std::string& tsql, SchemaLookup& schema, LiteralUse* lift = nullptr, Dialect dialect = Dialect::Sqlite);

// A text literal compared with a date or a number converts as the server converts it: the canonical
// date, or the number's text; nullopt when it stays a text.
std::optional<std::string> comparedLiteral(std::string_view text, SqlType::Kind target);

// The value of a number literal as a column conversion reads it: integers as integers, exponents as
// doubles, plain decimals kept as their exact text.
Value exactNumber(std::string_view text);

// Quotes an identifier for the engine when it needs quoting.
std::string engineIdent(const std::string& name);

// PostgreSQL: the parameter (":name") that carries @@TRANCOUNT, the connection's level of nested transactions.
inline constexpr const char* kTrancountParameter = "__trancount";

// PostgreSQL: a name as the server keeps it (lower case, always quoted, so that no keyword clashes).
std::string pgIdent(const std::string& name);
// PostgreSQL: the column type that stores a declared type (texts compare without regard to case).
std::string pgColumnType(const std::string& declared);

// A text literal for the engine (single quotes doubled).
std::string engineString(std::string_view text);

} // namespace engine
