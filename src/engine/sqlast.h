#pragma once
// Tokens and syntax tree of the T-SQL the program composes.
#include <memory>
#include <string>
#include <vector>

namespace engine::sql {

struct Token {
    enum Kind { End, Ident, QuotedIdent, Number, String, Param, Op } kind = End;
    std::string text;   // identifier / literal value (quotes removed) / operator
    size_t pos = 0;     // byte offset in the statement text
    int slot = -1;      // String / Number: the literal's place among the text's literals
    bool is(const char* kw) const;   // case-insensitive keyword test (plain identifiers only)
    bool isOp(const char* op) const { return kind == Op && text == op; }
};

std::vector<Token> tokenize(const std::string& text);   // throws SqlError on an unclosed literal

// A statement text with its literals taken out, as the server parameterises statements: texts that
// differ in their literals only have one key. Numbers keep their kind (integer, scale, exponent) in
// the key, since the type of a number literal is part of the statement.
struct Shape {
    std::string key;
    struct Literal {
        bool number = false;
        std::string text;   // a string's value (quotes removed), a number's digits
    };
    std::vector<Literal> literals;
};
// False when the text is better left to the full parse (too many literals, an unclosed quote).
bool shapeOf(const std::string& text, Shape& out);

struct Select;

struct Expr {
    enum Kind { Number, String, Null, Column, Param, Star, Unary, Binary, Func, Case, Subquery,
                In, Between, Like, IsNull, Exists, Cast } kind;
    std::string text;        // literal text, column name, param name, operator, function name, cast type
    std::string qualifier;   // table alias of a column / star
    std::vector<std::unique_ptr<Expr>> args;   // operands; Case: [operand?] when,then... [else]
    std::unique_ptr<Select> select;            // Subquery / In / Exists
    bool negated = false;    // NOT IN / NOT LIKE / IS NOT NULL / NOT BETWEEN
    bool distinct = false;   // count(distinct x)
    bool caseHasOperand = false, caseHasElse = false;
    int slot = -1;           // Number / String: the literal's place among the statement text's literals
    explicit Expr(Kind k) : kind(k) {}
};
using ExprP = std::unique_ptr<Expr>;

struct SelectItem {
    ExprP expr;
    std::string alias;     // empty when none
    bool hasAlias = false;
};

struct TableSource {
    std::string database;  // "master" for master..x
    std::string name;      // table name ("#x" for temp tables); empty for a derived table
    std::unique_ptr<Select> derived;
    std::string alias;
    struct Join { std::string type; std::unique_ptr<TableSource> source; ExprP on; };
    std::vector<Join> joins;
};

struct SelectCore {
    bool distinct = false;
    ExprP top;
    std::vector<SelectItem> items;
    std::string into;      // SELECT … INTO target
    std::vector<std::unique_ptr<TableSource>> from;
    ExprP where;
    std::vector<ExprP> groupBy;
    ExprP having;
};

struct OrderItem { ExprP expr; bool desc = false; };

struct Select {
    std::vector<SelectCore> cores;        // joined by setOps
    std::vector<std::string> setOps;      // "UNION ALL", "UNION", "EXCEPT", "INTERSECT"
    std::vector<OrderItem> orderBy;
};

struct ColumnDef {
    std::string name, type;
    bool identity = false, notNull = false, primaryKey = false, unique = false;
    bool explicitNull = false;                        // NULL written out
    long long seed = 1, increment = 1;                // IDENTITY(seed, increment)
    std::shared_ptr<Expr> defaultExpr;
};

struct Statement {
    enum Kind { SelectStmt, Insert, Update, Delete, CreateTable, CreateIndex, CreateView, Drop, Truncate,
                Backup, Restore, RestoreFileList, SetOption, Exec, CreateDatabase, DropDatabase,
                BeginTran, CommitTran, RollbackTran, Use, Empty } kind = Empty;
    std::unique_ptr<Select> select;
    // Insert / Update / Delete / Create / Drop / Truncate
    std::unique_ptr<TableSource> target;
    std::vector<std::string> columns;                 // insert column list
    std::vector<std::vector<ExprP>> values;           // insert rows
    struct Assignment { std::string qualifier, column; ExprP value; };
    std::vector<Assignment> sets;
    std::vector<std::unique_ptr<TableSource>> from;   // update/delete … from
    ExprP where;
    ExprP top;
    // DDL
    std::vector<ColumnDef> columnDefs;
    std::vector<std::string> tablePrimaryKey;
    std::vector<std::vector<std::string>> tableUniques;
    std::string objectName, objectType;               // drop: TABLE/VIEW/INDEX; index/view name
    bool unique = false, ifExists = false;
    std::vector<std::string> indexColumns;            // "col [DESC]"
    // admin
    std::string database, file;
    std::vector<std::pair<std::string, std::string>> moves;
    bool replace = false;
    std::vector<ExprP> args;                          // exec arguments
    std::vector<std::string> argNames;
    std::string sourceText;                           // the statement's own text
};

// Parses a batch: statements separated by ';' or simply following each other, as the server does.
std::vector<Statement> parseBatch(const std::string& text);

} // namespace engine::sql
