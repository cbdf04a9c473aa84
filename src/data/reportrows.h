#pragma once
// What the reports that aggregate a year of stock lines need from the data layer: reading a large
// result once, row by row, without keeping it; and rows kept in memory that such a report fills
// with the figures of its pass.
#include "data/apperror.h"
#include "engine/connection.h"
#include "engine/dataset.h"
#include "engine/value.h"
#include <QString>
#include <functional>
#include <string_view>
#include <QStringList>
#include <vector>

struct sqlite3_stmt;

namespace data {

// Progress of a long report: lines read so far and (about) how many there are. Returning false
// cancels the report, which then raises ReportCancelled.
using ReportProgress = std::function<bool(long long done, long long total)>;

class ReportCancelled : public AppError {
public:
    ReportCancelled() : AppError(QStringLiteral("已取消")) {}
};

// The current row of a forward read; valid only inside the callback. The embedded server hands its
// statement's row; a server's rows come as cells read straight off its result.
class RowCursor {
public:
    explicit RowCursor(sqlite3_stmt* st) : st_(st) {}
    // scratch: one text per column, for a number read as text
    RowCursor(const engine::CellRef* cells, std::vector<std::string>* scratch) : cells_(cells), scratch_(scratch) {}
    bool isNull(int column) const;
    long long integer(int column) const;
    double number(int column) const;
    std::string_view text(int column) const;
private:
    sqlite3_stmt* st_ = nullptr;
    const engine::CellRef* cells_ = nullptr;
    std::vector<std::string>* scratch_ = nullptr;
};

// Runs the statement and hands every row of its first result to f. An exception thrown by f
// (a cancelled report) stops the read and passes through.
void ForEachRow(engine::Connection& c, const QString& sql, const std::function<void(const RowCursor&)>& f);

// Rows a report keeps in memory (never written back): the result of a statement whose figure
// columns the report's own pass fills in, or no rows at all with the columns declared as
// "name type" pairs ("wp_gg varchar(100)", "qmsl decimal(38,4)"), to which it appends.
void OpenReportRows(engine::Connection& c, engine::Dataset& d, const QString& sql);
void StartReportRows(engine::Connection& c, engine::Dataset& d, const QStringList& columns);
} // namespace data
