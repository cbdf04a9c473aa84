/*
 * Warehouse master screens: Tfrm_ckinfo lists JC_CKINFO in ck_no order and adds, edits, deletes or
 * picks a row, and PickWarehouses offers a modal multi-select list of the warehouses still in use.
 * Every write goes through a TJC_CKINFO record inside core::SaveInTransaction. After each
 * successful change the screen re-reads the list with Reopen, so the grid shows the stored rows.
 * PickWarehouses keeps the ticks in a ck_chk column it adds to its own dataset and returns the IDs
 * of the ticked rows.
 */
#include "master/screens/lists.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/spreadsheet.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/lists.h"
#include "master/screens/items.h"
#include "ui/datagrid.h"
#include "ui/formdialog.h"
#include "ui/gridexport.h"
#include "ui/gridfilter.h"
#include "ui/screens.h"
#include "ui/documentscreen.h"
#include "ui/tabs.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;


namespace master {

// ---------- warehouses ----------

Tfrm_ckinfo::Tfrm_ckinfo(QWidget* parent) : ListScreen(QStringLiteral("仓库资料"), parent) {
    addAction(QStringLiteral("新增.&A"), [this]() { edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = grid()->currentRow();
        // Nothing happens when there is no current row or when the user declines the confirmation.
        if (row < 0 || !TKWRTOOL::Confirm(QStringLiteral("确定删除当前记录吗"))) return;
        int key = data::CellInt(rows_, row, "ID");
        // The delete runs on a freshly loaded record inside a transaction, and the list is re-read
        // only when SaveInTransaction reports success, so a refused delete leaves the grid as it
        // was.
        if (core::SaveInTransaction([&]() { TJC_CKINFO w(&data::DM->adoc, key); w.Delete(); }, QStringLiteral("删除成功"))) Reopen();
    }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("选择"), [this]() { if (grid()->currentRow() >= 0) acceptPick(); }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    addExport();
    grid()->setColumns({{"CK_NO", "仓库编号", 80}, {"CK_MC", "仓库名称", 160}, {"ck_zhf", "转换调拨否", 90}, {"ck_gdcxf", "单个物品查询中隐藏", 130},
                        {"ck_tyf", "停用否", 60}, {"ck_yxfs", "允许负数", 70}});
    Reopen();
    resize(760, 460);
}

void Tfrm_ckinfo::Reopen() {
    // Re-reads every warehouse, ordered by number, into rows_, which both the grid and the lookups
    // by ID use.
    showRows(rows_, QStringLiteral("select * from JC_CKINFO order by ck_no asc"));
}

void Tfrm_ckinfo::edit(bool isNew) {
    int row = grid()->currentRow();
    // Editing needs a current row, but a new record is allowed even when the list is empty.
    if (!isNew && (rows_.isEmpty() || row < 0)) return;
    // A key of 0 marks a new record: nothing is loaded, the form starts from empty defaults, and
    // no row is reselected afterwards.
    int key = isNew ? 0 : data::CellInt(rows_, row, "ID");
    TJC_CKINFO w(&data::DM->adoc);
    if (key) w.Load(key);
    ui::FormDialog dlg(QStringLiteral("仓库资料登记"), this);
    auto* no = dlg.addText(QStringLiteral("仓库编号："), w.Text("CK_NO"), 5);
    auto* name = dlg.addText(QStringLiteral("仓库名称："), w.Text("CK_MC"), 20);
    auto* zh = dlg.addCheck(QStringLiteral("是否转换调拨"), w.Bool("ck_zhf"));
    auto* hide = dlg.addCheck(QStringLiteral("单个查询中隐藏仓库"), w.Bool("ck_gdcxf"));
    auto* off = dlg.addCheck(QStringLiteral("停用否"), w.Bool("ck_tyf"));
    auto* neg = dlg.addCheck(QStringLiteral("允许负数"), w.Bool("ck_yxfs"));
    // The save callback builds its own record and reloads it by key instead of reusing w, writes
    // the trimmed texts and the four flags, and returns the transaction's result to the dialog.
    dlg.finish([&]() {
        return core::SaveInTransaction([&]() {
            TJC_CKINFO s(&data::DM->adoc);
            if (key) s.Load(key);
            s.set("CK_NO", no->text().trimmed());
            s.set("CK_MC", name->text().trimmed());
            s.set("ck_zhf", zh->isChecked());
            s.set("ck_gdcxf", hide->isChecked());
            s.set("ck_tyf", off->isChecked());
            s.set("ck_yxfs", neg->isChecked());
            s.Save();
        });
    });
    if (dlg.exec() != QDialog::Accepted) return;
    Reopen();
    // After an existing warehouse is edited, the cursor goes back to its row by locating its ID in
    // the re-read rows.
    if (key && rows_.locate({"ID"}, {engine::Value::integer(key)})) grid()->setCurrentRow(rows_.position());
}

// Returns the IDs of the warehouses ticked in a modal list, in ck_no order, or an empty vector
// when the list is closed without accepting.
std::vector<int> PickWarehouses(QWidget* parent) {
    ui::ListScreen s(QStringLiteral("仓库供选"));
    engine::Dataset rows;
    // Only warehouses whose ck_tyf is not 1 are offered, and a null ck_tyf counts as 0, so such a
    // warehouse is listed.
    Tool->OpenSql(rows, QStringLiteral("select * from JC_CKINFO where isnull(ck_tyf,0) <> 1 order by ck_no asc"));
    // The dataset is marked client-only before the loop below writes ck_chk into it, and every row
    // starts unticked.
    rows.setClientOnly(true);
    for (int r = 0; r < rows.recordCount(); ++r) { rows.moveTo(r); rows.setValue("ck_chk", engine::Value::integer(0)); rows.post(); }
    ui::GridColumn tick{"ck_chk", "选择", 50};
    // The tick column is made writable so the user can toggle it in the editable grid.
    tick.readOnly = false;
    s.grid()->setColumns({tick, {"CK_NO", "编号", 80}, {"CK_MC", "仓库名称", 160}});
    s.grid()->setEditable(true);
    s.grid()->setDataset(&rows);
    s.addAction(QStringLiteral("全选"), [&]() {
        for (int r = 0; r < rows.recordCount(); ++r) { rows.moveTo(r); rows.setValue("ck_chk", engine::Value::integer(1)); rows.post(); }
        // The grid is refreshed so the ticks written straight into the dataset show.
        s.grid()->refresh();
    }, QStringLiteral("edit-select-all"));
    s.addAction(QStringLiteral("选择"), [&]() { s.acceptPick(); }, QStringLiteral("emblem-default"));
    s.addAction(QStringLiteral("关闭"), [&]() { s.closeScreen(); }, QStringLiteral("window-close"));
    std::vector<int> out;
    if (s.execModal(parent, QSize(420, 420)) != QDialog::Accepted) return out;
    // Results follow the dataset order, which is ck_no ascending, and any nonzero ck_chk counts as
    // ticked.
    for (int r = 0; r < rows.recordCount(); ++r)
        if (rows.value(r, rows.fieldIndex("ck_chk")).toInt()) out.push_back(data::CellInt(rows, r, "ID"));
    return out;
}

} // namespace master
