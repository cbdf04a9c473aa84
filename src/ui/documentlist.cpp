/*
 * Runs one document kind's list screen from its spec. The constructor wires the actions, the
 * period and both grids, then queries. Query reopens the period's headers and puts the cursor back
 * on the document that was current. Each change of current row reloads the lower grid with that
 * document's lines. Creating, opening and deleting go through the spec's callbacks, and the list
 * is queried again after each one that reports a saved change.
 */
#include "ui/documentlist.h"
#include "core/helpers.h"
#include "data/tdm.h"
#include "data/tool.h"

using data::TKWRTOOL;

namespace ui {

DocumentListScreen::DocumentListScreen(DocumentListSpec spec, QWidget* parent) : ListScreen(spec.caption, parent), spec_(std::move(spec)) {
    enableDateRange([this]() { Query(); });
    addAction(QStringLiteral("新增.&A"), [this]() {
        // An empty newRight means no right is checked before creating.
        if (!spec_.newRight.isEmpty() && !core::RequireRight(spec_.newRight)) return;
        if (spec_.create && spec_.create(this)) Query();
    }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { OpenCurrent(); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeleteCurrent(); }, QStringLiteral("list-remove"));
    addPrintAndExport(spec_.caption);
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns(spec_.headerColumns);
    addLowerGrid()->setColumns(spec_.lineColumns);
    connect(grid(), &DataGrid::currentRowChanged, this, [this](int) { showLines(); });
    connect(grid(), &DataGrid::rowDoubleClicked, this, [this](int) { OpenCurrent(); });
    Query();
}

int DocumentListScreen::currentId() const {
    int row = grid()->currentRow();
    // 0 stands for no current document: no current row, or headers closed or empty; otherwise the
    // current row's ID column.
    return row < 0 || !headers_.isOpen() || headers_.isEmpty() ? 0 : data::CellInt(headers_, row, "ID");
}

void DocumentListScreen::Query() {
    // Taken before reopening so a refresh stays on the same document; if it is gone, or several
    // rows carry it, the cursor goes to row 0 or to the last matching row.
    int keep = currentId();
    data::Tool->OpenSql(headers_, spec_.headersSql(TKWRTOOL::SqlDate(dateFrom()), TKWRTOOL::SqlDate(dateTo())));
    grid()->setDataset(&headers_);
    if (!headers_.isEmpty()) {
        int row = 0;
        for (int r = 0; r < headers_.recordCount(); ++r)
            if (data::CellInt(headers_, r, "ID") == keep) row = r;
        grid()->setCurrentRow(row);
    }
    showLines();
}

void DocumentListScreen::showLines() {
    // With no current document :id is given -1 rather than 0.
    showRows(lines_, spec_.linesSql, {{"id", engine::Value::integer(currentId() ? currentId() : -1)}}, lowerGrid());
}

void DocumentListScreen::OpenCurrent() {
    int id = currentId();
    if (id && spec_.open && spec_.open(this, id, grid()->currentRow())) Query();
}

void DocumentListScreen::DeleteCurrent() {
    int id = currentId();
    if (!id || !spec_.remove) return;
    QString name = spec_.label ? spec_.label(id) : QString();
    if (!TKWRTOOL::Confirm(QStringLiteral("确定删除单据 ") + name + QStringLiteral(" 吗?"))) return;
    // The removal runs in one transaction with a success message, and the list is queried again
    // only when it went through; a refusal raised by remove leaves the list as it was.
    if (core::SaveInTransaction([&]() { spec_.remove(id); }, QStringLiteral("删除成功"))) Query();
}

} // namespace ui
