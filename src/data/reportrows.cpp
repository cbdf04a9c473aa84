/*
 * RowCursor reads a row from one of two sources, chosen by its constructor: an SQLite statement's
 * current row, or an array of cells from another server. ForEachRow runs SQL through a one-shot
 * sink that hands every row of the first result to the callback. The report-row helpers open a
 * Dataset and mark it client-only, either from a query or from an empty select that only declares
 * columns.
 */
#include "data/reportrows.h"
#include "data/tool.h"
#include <sqlite3.h>
#include <cstdlib>

namespace data {

bool RowCursor::isNull(int column) const {
    if (cells_) return cells_[column].isNull();
    return sqlite3_column_type(st_, column) == SQLITE_NULL;
}

long long RowCursor::integer(int column) const {
    if (!cells_) return sqlite3_column_int64(st_, column);
    const engine::CellRef& c = cells_[column];
    switch (c.type) {
    case engine::Value::Int: return c.i;
    // A float is truncated toward zero (3.9 gives 3). Text is parsed as a base-10 integer, so
    // "12ab" gives 12 and "ab" gives 0.
    case engine::Value::Float: return static_cast<long long>(c.d);
    case engine::Value::Text: return std::strtoll(std::string(c.s).c_str(), nullptr, 10);
    default: return 0;
    }
}

double RowCursor::number(int column) const {
    if (!cells_) return sqlite3_column_double(st_, column);
    return cells_[column].number();
}

std::string_view RowCursor::text(int column) const {
    if (cells_) {
        const engine::CellRef& c = cells_[column];
        if (c.type == engine::Value::Text || c.type == engine::Value::Blob || c.isNull()) return c.s;
        // A non-text cell read as text is formatted into this column's scratch string, so the view
        // stays valid after the call until that column is read as text again.
        return (*scratch_)[static_cast<size_t>(column)] = c.text();
    }
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(st_, column))) : std::string_view();
}

namespace {
class Forward : public engine::ResultSink {
public:
    explicit Forward(const std::function<void(const RowCursor&)>& f) : f_(f) {}
    bool begin(const engine::ResultMeta&) override {
        // Only the first result is taken; every later one is declined.
        if (taken_) return false;
        taken_ = true;
        return true;
    }
    void row(sqlite3_stmt* st) override { f_(RowCursor(st)); }
    // a server's rows, read where they lie
    bool cells(const engine::CellRef* row, int n) override {
        // One scratch string per column, so text() can index the vector by column number.
        scratch_.resize(static_cast<size_t>(n));
        f_(RowCursor(row, &scratch_));
        return true;
    }
private:
    std::vector<std::string> scratch_;
    // A reference is enough because the sink lives only inside ForEachRow, while f outlives that
    // call.
    const std::function<void(const RowCursor&)>& f_;
    bool taken_ = false;
};
}

void ForEachRow(engine::Connection& c, const QString& sql, const std::function<void(const RowCursor&)>& f) {
    Forward sink(f);
    c.run(toStd(sql), {}, &sink);
}

void OpenReportRows(engine::Connection& c, engine::Dataset& d, const QString& sql) {
    d.close();
    d.open(c, toStd(sql));
    // Client-only is set after opening, so the figures the report fills in stay in memory.
    d.setClientOnly(true);
}

void StartReportRows(engine::Connection& c, engine::Dataset& d, const QStringList& columns) {
    QString sql = QStringLiteral("select top 0 ");
    for (int i = 0; i < columns.size(); ++i) {
        // Each column string splits at its first space. ["a int", "b varchar(10)"] gives "select
        // top 0 cast(null as int) as a, cast(null as varchar(10)) as b".
        QString name = columns[i].section(QLatin1Char(' '), 0, 0), type = columns[i].section(QLatin1Char(' '), 1);
        sql += (i ? QStringLiteral(", cast(null as ") : QStringLiteral("cast(null as ")) + type + QStringLiteral(") as ") + name;
    }
    OpenReportRows(c, d, sql);
}

} // namespace data
