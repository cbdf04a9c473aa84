#include "master/screens/items.h"
#include "core/changecache.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/itemimport.h"
#include "master/jc_wpinfo.h"
#include "master/screens/lists.h"
#include "ui/datagrid.h"
#include "ui/documentscreen.h"
#include "ui/forms.h"
#include "ui/gridexport.h"
#include "ui/gridfilter.h"
#include "ui/screens.h"
#include "data/session.h"
#include "ui/tabs.h"
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;


namespace master {

// ---------- merges ----------

Tfrm_hpwpinfo::Tfrm_hpwpinfo(QWidget* parent) : ListScreen(QStringLiteral("物料合并管理"), parent) {
    addAction(QStringLiteral("新增目标"), [this]() {
        auto keys = PickItems(this, Tfrm_wpfl::Pick);
        if (keys.empty()) return;
        if (core::SaveInTransaction([&]() { Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_wphp = 1 where id = ") + QString::number(keys[0])); }, QString())) Reopen();
    }, QStringLiteral("list-add"));
    addAction(QStringLiteral("修改目标"), [this]() {
        int old = currentTarget();
        if (old <= 0) return;
        if (merged_.isEmpty()) { TKWRTOOL::Inform(QStringLiteral("没有要修改的记录")); return; }
        auto keys = PickItems(this, Tfrm_wpfl::Pick);
        if (keys.empty()) return;
        if (core::SaveInTransaction([&]() {
                Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_wphp = 1 where id = ") + QString::number(keys[0]));
                Tool->ExecSql(QStringLiteral("update jc_hpwpinfo set zwpid = ") + QString::number(keys[0]) + QStringLiteral(" where zwpid = ") + QString::number(old));
            }, QString()))
            Reopen();
    }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除目标"), [this]() {
        int target = currentTarget();
        if (target <= 0 || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗?"))) return;
        if (core::SaveInTransaction([&]() {
                Tool->ExecSql(QStringLiteral(" delete from jc_hpwpinfo where zwpid = ") + QString::number(target));
                Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_wphp = 0 where id = ") + QString::number(target));
            }, QStringLiteral("删除成功")))
            Reopen();
    }, QStringLiteral("list-remove"));
    addSeparator();
    addAction(QStringLiteral("新增.&A"), [this]() {
        int target = currentTarget();
        if (target <= 0) return;
        auto keys = PickItems(this, Tfrm_wpfl::Pick);
        if (keys.empty()) return;
        if (core::SaveInTransaction([&]() {
                TJC_HPWPINFO m(&data::DM->adoc);
                m.set(QStringLiteral("SWPID"), keys[0]);
                m.set(QStringLiteral("ZWPID"), target);
                m.Save();
            }))
            showMerged();
    }, QStringLiteral("list-add"));
    addAction(QStringLiteral("多选"), [this]() {
        int target = currentTarget();
        if (target <= 0) return;
        for (int k : PickItems(this, Tfrm_wpfl::MultiPick)) {
            if (!core::SaveInTransaction([&]() {
                    TJC_HPWPINFO m(&data::DM->adoc);
                    m.set(QStringLiteral("SWPID"), k);
                    m.set(QStringLiteral("ZWPID"), target);
                    m.Save();
                }, QString()))
                break;
        }
        showMerged();
    }, QStringLiteral("edit-select-all"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = lowerGrid()->currentRow();
        if (row < 0 || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗?"))) return;
        int key = data::CellInt(merged_, row, "autoid");
        if (core::SaveInTransaction([&]() { TJC_HPWPINFO m(&data::DM->adoc, key); m.Delete(); }, QStringLiteral("删除成功"))) showMerged();
    }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("导出EXCEL"), [this]() { ui::ExportGridToExcel(lowerGrid()->view()->hasFocus() ? *lowerGrid() : *grid(), this); },
              QStringLiteral("x-office-spreadsheet"));
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({{"WP_NO", "物品编号", 110}, {"WP_MC", "物品名称", 150}, {"WP_XH", "型号", 100}, {"WP_GG", "规格", 100}, {"WP_JLDW", "计量单位", 70}});
    addLowerGrid()->setColumns({{"wp_no", "物品编号", 110}, {"wp_mc", "物品名称", 150}, {"wp_xh", "型号", 100}, {"wp_gg", "规格", 100}, {"wp_jldw", "计量单位", 70}});
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showMerged(); });
    Reopen();
    resize(900, 600);
}

int Tfrm_hpwpinfo::currentTarget() const {
    int row = grid()->currentRow();
    if (row < 0 && targets_.recordCount() > 0) row = 0;
    return row < 0 ? 0 : data::CellInt(targets_, row, "ID");
}

void Tfrm_hpwpinfo::Reopen() {
    Tool->OpenSql(targets_, QStringLiteral("select * from JC_WPINFO where wp_wphp = 1 order by wp_no asc"));
    grid()->setDataset(&targets_);
    if (targets_.recordCount() > 0) grid()->setCurrentRow(0);
    showMerged();
}

void Tfrm_hpwpinfo::showMerged() {
    Tool->OpenSql(merged_, QStringLiteral("select a.autoid,a.zwpid,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw from JC_HPWPINFO a left join jc_wpinfo b on a.swpid = b.id"));
    merged_.setFilter("zwpid = " + std::to_string(currentTarget()));
    lowerGrid()->setDataset(&merged_);
    updateStatus();
}

} // namespace master
