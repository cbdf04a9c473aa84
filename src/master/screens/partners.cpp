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

// ---------- partners ----------

Tfrm_khinfo::Tfrm_khinfo(QWidget* parent) : ListScreen(QStringLiteral("单位资料管理"), parent) {
    addAction(QStringLiteral("新增.&A"), [this]() { edit(0); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("分类新增"), [this]() { edit(1); }, QStringLiteral("folder-new"));
    addAction(QStringLiteral("编辑.&E"), [this]() { edit(2); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { remove(); }, QStringLiteral("list-remove"));
    addSeparator();
    addAction(QStringLiteral("查找"), [this]() {
        ui::FieldSearch s;
        if (!ui::FindDialog(QStringLiteral("JC_DWINFO"), s, this) || s.field.isEmpty()) return;
        ui::ApplyFieldSearch(rows_, s);
        grid()->refresh();
        updateStatus();
    }, QStringLiteral("edit-find"));
    addAction(QStringLiteral("取消查找"), [this]() { rows_.setFilter(""); grid()->refresh(); updateStatus(); }, QStringLiteral("edit-clear"));
    addExport();
    addAction(QStringLiteral("返回"), [this]() { Back(); }, QStringLiteral("go-up"));
    grid()->setColumns({{"dw_sfxj", "标志", 40}, {"dw_no", "单位编号", 100}, {"dw_mc", "单位名称", 220}, {"dw_lxr", "联系人", 90},
                        {"dw_lxdh", "联系电话", 120}, {"dw_lx", "类型", 50}});
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int row) {
        QString code = data::CellText(rows_, row, "dw_bcbm");
        if (Tool->ScalarInt(QStringLiteral("select count(*) from JC_DWINFO where dw_sjbm like ") + SqlText(code)) > 0) OpenLevel(code);
    });
    grid()->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid()->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("剪切"), this, [this]() { Cut(); });
        m.addAction(QStringLiteral("粘贴"), this, [this]() { Paste(); })->setEnabled(!cut_.empty());
        m.exec(grid()->view()->viewport()->mapToGlobal(p));
    });
    setObjectName(QStringLiteral("Tfrm_khinfo"));
    OpenLevel(QStringLiteral("00000"));
}

void Tfrm_khinfo::OpenLevel(const QString& code) {
    if (code == QStringLiteral("00000")) {
        levels_.clear();
        lastSql_ = QStringLiteral("SELECT * FROM JC_DWINFO WHERE (dw_sjbm = '00000')");
    } else {
        levels_.push_back(code);
        lastSql_ = QStringLiteral(" SELECT * FROM JC_DWINFO  where dw_sjbm like ") + SqlText(code);
    }
    Reopen();
}

void Tfrm_khinfo::Reopen() {
    showRows(rows_, lastSql_ + QStringLiteral(" order by dw_bcbm"));
}

void Tfrm_khinfo::Back() {
    rows_.setFilter("");
    if (levels_.empty()) {
        closeScreen();
        return;
    }
    levels_.pop_back();
    QString to = level();
    if (!levels_.empty()) levels_.pop_back();
    OpenLevel(to);
}

void Tfrm_khinfo::edit(int mode) {
    int row = grid()->currentRow();
    if (mode == 1 && (rows_.isEmpty() || row < 0)) {
        TKWRTOOL::Inform(QStringLiteral("没有要分类的单位"));
        return;
    }
    if (mode == 2 && row < 0) return;
    bool ok = mode == 0   ? EditPartner(this, 0, level())
              : mode == 1 ? EditPartner(this, 0, data::CellText(rows_, row, "dw_bcbm"), data::CellText(rows_, row, "dw_lx"))
                          : EditPartner(this, data::CellInt(rows_, row, "ID"), QString());
    if (!ok) return;
    int key = mode == 2 ? data::CellInt(rows_, row, "ID") : 0;
    Reopen();
    if (key && rows_.locate({"id"}, {engine::Value::integer(key)})) grid()->setCurrentRow(rows_.position());
    else grid()->setCurrentRow(rows_.recordCount() - 1);
}

void Tfrm_khinfo::remove() {
    int row = grid()->currentRow();
    if (rows_.isEmpty() || row < 0) {
        TKWRTOOL::Inform(QStringLiteral("没有要删除的记录"));
        return;
    }
    if (!TKWRTOOL::Confirm(QStringLiteral("确定删除当前单位资料吗？"))) return;
    int key = data::CellInt(rows_, row, "ID");
    if (core::SaveInTransaction([&]() { TJC_DWINFO p(&data::DM->adoc, key); p.Delete(); }, QString())) Reopen();
}

void Tfrm_khinfo::Cut() {
    cut_.clear();
    for (const QString& id : ui::SelectedValues(*grid(), QStringLiteral("ID"))) cut_.push_back(id.toInt());
}

bool Tfrm_khinfo::Paste() {
    if (rows_.isEmpty() || cut_.empty()) return false;
    TKWRTOOL::ShowWait(QStringLiteral("正在处理粘贴，请稍候!!!"));
    QString target = level();
    bool ok = core::SaveInTransaction([&]() {
        for (int k : cut_) {
            TJC_DWINFO p(&data::DM->adoc, k);
            p.MoveUnder(target);
        }
    }, QString());
    TKWRTOOL::HideWait();
    if (!ok) return false;
    cut_.clear();
    Reopen();
    TKWRTOOL::Inform(QStringLiteral("粘贴成功"));
    return true;
}

bool EditPartner(QWidget* parent, int key, const QString& parentCode, const QString& kind) {
    TJC_DWINFO current(&data::DM->adoc);
    if (key) current.Load(key);
    ui::FormDialog dlg(QStringLiteral("单位资料"), parent);
    auto* no = dlg.addText(QStringLiteral("单位编号："), current.Text("dw_no"), 20);
    auto* name = dlg.addText(QStringLiteral("单位名称："), current.Text("dw_mc"), 40);
    auto* contact = dlg.addText(QStringLiteral("联系人："), current.Text("dw_lxr"), 20);
    auto* phone = dlg.addText(QStringLiteral("联系电话："), current.Text("dw_lxdh"), 20);
    QString k = key ? current.Text("dw_lx") : kind;
    auto* type = dlg.addChoice(QStringLiteral("单位属性："), {QStringLiteral("供应商"), QStringLiteral("客户")},
                               k == QStringLiteral("K") ? QStringLiteral("客户") : QStringLiteral("供应商"));
    if (k.isEmpty()) type->setCurrentIndex(-1);
    auto* salesman = dlg.addText(QStringLiteral("业务员："), current.Text("dw_jsr"), 20);
    auto* steel = dlg.addChoice(QStringLiteral("材料供应商："), {QStringLiteral("无"), QStringLiteral("钢材提供商")},
                                current.Text("dw_tgwl").isEmpty() ? QStringLiteral("无") : current.Text("dw_tgwl"));
    auto* disabled = dlg.addCheck(QStringLiteral("停用否"), current.Bool("dw_tyf"));
    dlg.finish([&]() {
        return core::SaveInTransaction([&]() {
            TJC_DWINFO p(&data::DM->adoc);
            if (key) p.Load(key);
            else p.set("dw_sjbm", parentCode.isEmpty() ? QStringLiteral("00000") : parentCode);
            p.set("dw_no", no->text().trimmed());
            p.SetName(name->text().trimmed());
            p.set("dw_lxr", contact->text().trimmed());
            p.set("dw_lxdh", phone->text().trimmed());
            p.SetKind(type->currentIndex() < 0 ? QString() : (type->currentIndex() == 1 ? QStringLiteral("K") : QStringLiteral("G")));
            p.set("dw_tyf", disabled->isChecked());
            p.set("dw_jsr", salesman->text().trimmed());
            p.set("dw_tgwl", steel->currentText());
            p.Save();
        });
    }, QStringLiteral("保存"), QStringLiteral("关闭"));
    return dlg.exec() == QDialog::Accepted;
}

// ---------- partner register ----------

Tfrm_dwinfo::Tfrm_dwinfo(bool customersOnly, QWidget* parent) : ListScreen(QStringLiteral("单位登记"), parent), customers_(customersOnly) {
    text_ = addSearchField(QStringLiteral("查找："), [this]() { Search(text_->text()); });
    addAction(QStringLiteral("选择"), [this]() { if (Choose()) acceptPick(); }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("单位资料"), [this]() {
        if (!core::RequireRight(QStringLiteral("01.07"))) return;
        Tfrm_khinfo manager;
        manager.execModal(this);
        Search(text_->text());
    }, QStringLiteral("contact-new"));
    addAction(QStringLiteral("退出.&Q"), [this]() { closeScreen(); }, QStringLiteral("application-exit"));
    grid()->setColumns({{"dw_sfxj", "标志", 40}, {"dw_no", "单位编号", 100}, {"dw_mc", "单位名称", 220}, {"dw_lxr", "联系人", 90},
                        {"dw_lxdh", "联系电话", 120}, {"dw_lx", "单位属性", 60}});
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { if (Choose()) acceptPick(); });
    Search(QString());
}

void Tfrm_dwinfo::Search(const QString& t) {
    QString like = data::SqlLikeText(t.trimmed());
    showRows(rows_, QStringLiteral("select * from JC_DWINFO where (dw_lxr like ") + like + QStringLiteral(" or dw_mc like ") + like +
                             QStringLiteral(" or dw_no like ") + like + QStringLiteral(") and isnull(dw_sfxj,'') <>'*' ") +
                             (customers_ ? QStringLiteral("and dw_lx='K' ") : QString()) + QStringLiteral("and isnull(dw_tyf,0) = 0 order by dw_bcbm"));
}

bool Tfrm_dwinfo::Choose() {
    int row = grid()->currentRow();
    if (rows_.isEmpty() || row < 0 || data::CellText(rows_, row, "dw_sfxj") == QStringLiteral("*")) return false;
    chosen_ = data::CellInt(rows_, row, "ID");
    return true;
}

bool PickPartnerIntoRow(QWidget* parent, engine::Dataset& d, bool customersOnly) {
    Tfrm_dwinfo dlg(customersOnly);
    if (dlg.execModal(parent) != QDialog::Accepted || !dlg.chosenKey()) return false;
    engine::Dataset& p = dlg.partners();
    int row = dlg.grid()->currentRow();
    for (auto [from, to] : {std::pair{"ID", "dwid"}, {"dw_no", "dw_no"}, {"dw_mc", "dw_mc"}})
        if (d.fieldIndex(to) >= 0) d.setValue(to, p.value(row, p.fieldIndex(from)));
    d.post();
    return true;
}

} // namespace master
