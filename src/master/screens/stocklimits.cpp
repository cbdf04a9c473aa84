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

// ---------- stock limits ----------

Tfrm_kcxx::Tfrm_kcxx(QWidget* parent) : ListScreen(QStringLiteral("库存上下限设置"), parent) {
    addAction(QStringLiteral("新增.&A"), [this]() {
        if (currentWarehouse() <= 0) return;
        AddItems(PickItems(this, Tfrm_wpfl::MultiPick));
    }, QStringLiteral("list-add"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = lowerGrid()->currentRow();
        if (limits_.isEmpty() || row < 0 || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
        int key = data::CellInt(limits_, row, "autoid");
        if (core::SaveInTransaction([&]() { TCK_CKXX x(&data::DM->adoc, key); x.Delete(); }, QStringLiteral("删除成功"))) showLimits();
    }, QStringLiteral("list-remove"));
    addExport(true);
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({{"CK_NO", "仓库编号", 80}, {"CK_MC", "仓库名称", 160}});
    setSideBySide(true);
    ui::GridColumn low{"sub_xx1", "下限", 80}, high{"sub_xx2", "上限", 80};
    low.readOnly = high.readOnly = false;
    addLowerGrid()->setColumns({{"wp_no", "物品编号", 110}, {"wp_mc", "物品名称", 150}, {"wp_xh", "型号", 90}, {"wp_gg", "规格", 90},
                                {"wp_jldw", "计量单位", 60}, low, high});
    lowerGrid()->setEditable(true);
    connect(lowerGrid(), &ui::DataGrid::valueEdited, this, [this](int row, const QString&) {
        limits_.post();
        int key = data::CellInt(limits_, row, "autoid");
        double a = limits_.value(row, limits_.fieldIndex("sub_xx1")).toDouble(), b = limits_.value(row, limits_.fieldIndex("sub_xx2")).toDouble();
        core::SaveInTransaction([&]() {
            TCK_CKXX x(&data::DM->adoc, key);
            x.set("sub_xx1", a);
            x.set("sub_xx2", b);
            x.Save();
        }, QString());
    });
    Tool->OpenSql(stores_, QStringLiteral("select * from JC_CKINFO order by ck_no"));
    grid()->setDataset(&stores_);
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showLimits(); });
    if (!stores_.isEmpty()) grid()->setCurrentRow(0);
    showLimits();
}

int Tfrm_kcxx::currentWarehouse() const {
    int row = grid()->currentRow();
    return row < 0 ? 0 : data::CellInt(stores_, row, "ID");
}

void Tfrm_kcxx::showLimits() {
    Tool->OpenSql(limits_, QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw from ck_ckxx a left join jc_wpinfo b on a.sub_wpid = b.id where a.sub_ckid = ") +
                               QString::number(currentWarehouse()) + QStringLiteral(" order by b.wp_no"));
    limits_.setClientOnly(true);
    lowerGrid()->setDataset(&limits_);
    updateStatus();
}

int Tfrm_kcxx::AddItems(const std::vector<int>& items) {
    int added = 0, store = currentWarehouse();
    core::SaveInTransaction([&]() {
        for (int item : items) {
            TCK_CKXX x(&data::DM->adoc);
            x.set("sub_wpid", item);
            x.set("sub_ckid", store);
            if (x.PairExists()) continue;
            x.Save();
            ++added;
        }
    }, QString());
    showLimits();
    return added;
}

bool EditItemLimits(QWidget* parent, int item) {
    Tool->ExecSql(QStringLiteral("insert into ck_ckxx(sub_wpid, sub_ckid, sub_xx1, sub_xx2) select ") + QString::number(item) +
                  QStringLiteral(", id, 0, 0 from jc_ckinfo where id not in (select sub_ckid from ck_ckxx where sub_wpid = ") + QString::number(item) + QStringLiteral(")"));
    ui::ListScreen s(QStringLiteral("仓库上下限设置"));
    engine::Dataset info;
    Tool->OpenSql(info, QStringLiteral("select wp_no, wp_mc from jc_wpinfo where id = ") + QString::number(item));
    s.filterBand()->addWidget(new QLabel(QStringLiteral("物品编号：") + data::CellText(info, 0, "wp_no") + QStringLiteral("    物品名称：") + data::CellText(info, 0, "wp_mc")));
    s.filterBand()->addStretch(1);
    engine::Dataset rows;
    Tool->OpenSql(rows, QStringLiteral("select a.*,b.ck_no,b.ck_mc from ck_ckxx a left join jc_ckinfo b on a.sub_ckid = b.id where a.sub_wpid =:sub_wpid"),
                  {{"sub_wpid", engine::Value::integer(item)}});
    rows.setClientOnly(true);
    ui::GridColumn low{"sub_xx1", "下限", 80}, high{"sub_xx2", "上限", 80};
    low.readOnly = high.readOnly = false;
    s.grid()->setColumns({{"ck_no", "仓库编号", 80}, {"ck_mc", "仓库名称", 140}, low, high});
    s.grid()->setEditable(true);
    s.grid()->setDataset(&rows);
    s.addAction(QStringLiteral("保存"), [&]() {
        rows.post();
        if (core::SaveInTransaction([&]() {
                for (int r = 0; r < rows.recordCount(); ++r) {
                    TCK_CKXX x(&data::DM->adoc, data::CellInt(rows, r, "autoid"));
                    x.set("sub_xx1", rows.value(r, rows.fieldIndex("sub_xx1")).toDouble());
                    x.set("sub_xx2", rows.value(r, rows.fieldIndex("sub_xx2")).toDouble());
                    x.Save();
                }
            }))
            s.acceptPick();
    }, QStringLiteral("document-save"));
    s.addAction(QStringLiteral("关闭"), [&]() { rows.post(); s.closeScreen(); }, QStringLiteral("window-close"));
    return s.execModal(parent, QSize(520, 400)) == QDialog::Accepted;
}

} // namespace master
