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

namespace {
QLineEdit* addSearch(ui::ListScreen* s, const QString& label, std::function<void()> run) {
    auto* band = s->filterBand();
    auto* l = new QLabel(label);
    auto* e = new QLineEdit;
    e->setAccessibleName(label);
    e->setMaximumWidth(200);
    l->setBuddy(e);
    auto* b = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("查找"));
    band->addWidget(l);
    band->addWidget(e);
    band->addWidget(b);
    QObject::connect(e, &QLineEdit::returnPressed, s, [run]() { run(); });
    QObject::connect(b, &QPushButton::clicked, s, [run]() { run(); });
    return e;
}
} // namespace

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
    ui::RestoreGridLayout(QStringLiteral("Tfrm_khinfo"), *grid());
    onClose = [this]() { ui::SaveGridLayout(QStringLiteral("Tfrm_khinfo"), *grid()); };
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
    text_ = addSearch(this, QStringLiteral("查找："), [this]() { Search(text_->text()); });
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

// ---------- warehouses ----------

Tfrm_ckinfo::Tfrm_ckinfo(QWidget* parent) : ListScreen(QStringLiteral("仓库资料"), parent) {
    addAction(QStringLiteral("新增.&A"), [this]() { edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = grid()->currentRow();
        if (row < 0 || !TKWRTOOL::Confirm(QStringLiteral("确定删除当前记录吗"))) return;
        int key = data::CellInt(rows_, row, "ID");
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
    showRows(rows_, QStringLiteral("select * from JC_CKINFO order by ck_no asc"));
}

void Tfrm_ckinfo::edit(bool isNew) {
    int row = grid()->currentRow();
    if (!isNew && (rows_.isEmpty() || row < 0)) return;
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
    if (key && rows_.locate({"ID"}, {engine::Value::integer(key)})) grid()->setCurrentRow(rows_.position());
}

std::vector<int> PickWarehouses(QWidget* parent) {
    ui::ListScreen s(QStringLiteral("仓库供选"));
    engine::Dataset rows;
    Tool->OpenSql(rows, QStringLiteral("select * from JC_CKINFO where isnull(ck_tyf,0) <> 1 order by ck_no asc"));
    rows.setClientOnly(true);
    for (int r = 0; r < rows.recordCount(); ++r) { rows.moveTo(r); rows.setValue("ck_chk", engine::Value::integer(0)); rows.post(); }
    ui::GridColumn tick{"ck_chk", "选择", 50};
    tick.readOnly = false;
    s.grid()->setColumns({tick, {"CK_NO", "编号", 80}, {"CK_MC", "仓库名称", 160}});
    s.grid()->setEditable(true);
    s.grid()->setDataset(&rows);
    s.addAction(QStringLiteral("全选"), [&]() {
        for (int r = 0; r < rows.recordCount(); ++r) { rows.moveTo(r); rows.setValue("ck_chk", engine::Value::integer(1)); rows.post(); }
        s.grid()->refresh();
    }, QStringLiteral("edit-select-all"));
    s.addAction(QStringLiteral("选择"), [&]() { s.acceptPick(); }, QStringLiteral("emblem-default"));
    s.addAction(QStringLiteral("关闭"), [&]() { s.closeScreen(); }, QStringLiteral("window-close"));
    std::vector<int> out;
    if (s.execModal(parent, QSize(420, 420)) != QDialog::Accepted) return out;
    for (int r = 0; r < rows.recordCount(); ++r)
        if (rows.value(r, rows.fieldIndex("ck_chk")).toInt()) out.push_back(data::CellInt(rows, r, "ID"));
    return out;
}

// ---------- personnel ----------

Tfrm_ryinfo::Tfrm_ryinfo(QWidget* parent) : ListScreen(QStringLiteral("人员管理"), parent) {
    auto* band = filterBand();
    auto* out = new QRadioButton(QStringLiteral("委外单位"));
    auto* own = new QRadioButton(QStringLiteral("自制加工人员"));
    out->setChecked(true);
    band->addWidget(out);
    band->addWidget(own);
    QLineEdit* t = nullptr;
    t = addSearch(this, QStringLiteral("人员编号、姓名："), [this, out, &t]() {});
    auto run = [this, out, t]() { List(out->isChecked(), t->text()); };
    connect(out, &QRadioButton::toggled, this, run);
    connect(t, &QLineEdit::returnPressed, this, run);
    for (auto* b : filterBand()->parentWidget()->findChildren<QPushButton*>()) connect(b, &QPushButton::clicked, this, run);
    addAction(QStringLiteral("新增"), [this]() { rows_.append(); before_.push_back(engine::Value()); grid()->refresh(); grid()->setCurrentRow(rows_.recordCount() - 1); },
              QStringLiteral("list-add"));
    addAction(QStringLiteral("保存"), [this]() { int r = grid()->currentRow(); if (r >= 0) SaveRow(r); }, QStringLiteral("document-save"));
    addAction(QStringLiteral("删除"), [this]() { int r = grid()->currentRow(); if (r >= 0) DeleteRow(r); }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("选中"), [this]() { if (!rows_.isEmpty()) acceptPick(); }, QStringLiteral("emblem-default"));
    addExport(false, QStringLiteral("导出EXCEL"));
    addAction(QStringLiteral("&C.关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    ui::GridColumn no{"rybh", "人员编号", 90}, name{"ryxm", "姓名", 140};
    no.readOnly = name.readOnly = false;
    grid()->setColumns({no, name, {"iswxdwf", "委外否", 60}});
    grid()->setEditable(true);
    List(true, QString());
}

void Tfrm_ryinfo::List(bool outsourcing, const QString& t) {
    outsourcing_ = outsourcing;
    QString like = data::SqlLikeText(t.trimmed());
    Tool->OpenSql(rows_, QStringLiteral("select * from JC_RYINFO where rybh<>'' and ") + (outsourcing ? QStringLiteral("iswxdwf=1") : QStringLiteral("isnull(iswxdwf,0)<>1")) +
                             QStringLiteral(" and isnull(tyf ,0)=0 and ((ryxm like ") + like + QStringLiteral(") or (rybh like ") + like + QStringLiteral(")) order by rybh "));
    rows_.setClientOnly(true);
    before_.clear();
    for (int r = 0; r < rows_.recordCount(); ++r) before_.push_back(rows_.value(r, rows_.fieldIndex("rybh")));
    grid()->setDataset(&rows_);
    updateStatus();
}

bool Tfrm_ryinfo::SaveRow(int row) {
    rows_.moveTo(row);
    rows_.post();
    engine::Value old = row < static_cast<int>(before_.size()) ? before_[row] : engine::Value();
    bool ok = core::SaveInTransaction([&]() {
        TJC_RYINFO p(&data::DM->adoc);
        if (!old.isNull()) p.Load(data::fromStd(old.toString()));
        p.set("rybh", data::CellText(rows_, row, "rybh").trimmed());
        p.set("ryxm", data::CellText(rows_, row, "ryxm").trimmed());
        p.set("iswxdwf", outsourcing_);
        p.Save();
    }, QString());
    if (!ok) {
        TKWRTOOL::Inform(QStringLiteral("保存失败"));
        return false;
    }
    if (row < static_cast<int>(before_.size())) before_[row] = rows_.value(row, rows_.fieldIndex("rybh"));
    return true;
}

bool Tfrm_ryinfo::DeleteRow(int row) {
    QString number = row < static_cast<int>(before_.size()) && !before_[row].isNull() ? data::fromStd(before_[row].toString()) : data::CellText(rows_, row, "rybh");
    bool ok = core::SaveInTransaction([&]() { TJC_RYINFO p(&data::DM->adoc, number); p.Delete(); }, QString());
    if (!ok) {
        TKWRTOOL::Inform(QStringLiteral("删除失败"));
        return false;
    }
    rows_.moveTo(row);
    rows_.remove();
    before_.erase(before_.begin() + row);
    grid()->refresh();
    return true;
}

Tfrm_ryinfogl::Tfrm_ryinfogl(QWidget* parent) : ListScreen(QStringLiteral("人员资料管理"), parent) {
    QLineEdit* t = addSearch(this, QStringLiteral("人员编号、姓名："), []() {});
    auto run = [this, t]() { search_ = t->text().trimmed(); showDisabled_ = false; Reopen(); };
    connect(t, &QLineEdit::returnPressed, this, run);
    for (auto* b : filterBand()->parentWidget()->findChildren<QPushButton*>()) connect(b, &QPushButton::clicked, this, run);
    addAction(QStringLiteral("新增.&A"), [this]() { edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = grid()->currentRow();
        if (rows_.isEmpty() || row < 0 || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗?"))) return;
        QString number = data::CellText(rows_, row, "rybh");
        if (core::SaveInTransaction([&]() { TJC_RYINFO p(&data::DM->adoc, number); p.Delete(); }, QStringLiteral("删除成功!"))) Reopen();
    }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("显示停用"), [this]() { showDisabled_ = !showDisabled_; search_.clear(); Reopen(); }, QStringLiteral("view-restore"));
    addAction(QStringLiteral("导入EXCEL"), [this]() {
        QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
        if (file.isEmpty()) return;
        QString failure;
        try {
            int n = Import(data::ReadSpreadsheet(file), &failure);
            TKWRTOOL::Inform(QStringLiteral("导入 %1 人").arg(n) + (failure.isEmpty() ? QString() : QStringLiteral("\n") + failure));
        } catch (const std::exception& e) {
            TKWRTOOL::Inform(data::MessageOf(e));
        }
        Reopen();
    }, QStringLiteral("document-open"));
    addAction(QStringLiteral("选择"), [this]() { if (!rows_.isEmpty()) acceptPick(); }, QStringLiteral("emblem-default"));
    addExport();
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({{"rybh", "人员编号", 90}, {"ryxm", "姓名", 140}, {"tyf", "停用否", 60}});
    Reopen();
}

void Tfrm_ryinfogl::Reopen() {
    QString sql;
    if (showDisabled_)
        sql = QStringLiteral("select * from JC_RYINFO where iswxdwf = 0  and isnull(tyf,0)= 1    order by rybh ");
    else if (!search_.isEmpty())
        sql = QStringLiteral("select * from JC_RYINFO where iswxdwf = 0  and isnull(tyf,0)=0   and (rybh like ") + data::SqlLikeText(search_) +
              QStringLiteral(" or ryxm like ") + data::SqlLikeText(search_) + QStringLiteral(")   order by rybh ");
    else
        sql = QStringLiteral(" select * from JC_RYINFO where iswxdwf = 0 and isnull(tyf,0) = 0 order by rybh   ");
    showRows(rows_, sql);
}

void Tfrm_ryinfogl::edit(bool isNew) {
    int row = grid()->currentRow();
    if (!isNew && (rows_.isEmpty() || row < 0)) return;
    QString number = isNew ? QString() : data::CellText(rows_, row, "rybh");
    TJC_RYINFO p(&data::DM->adoc);
    if (!isNew) p.Load(number);
    ui::FormDialog dlg(QStringLiteral("人员登记"), this);
    auto* no = dlg.addText(QStringLiteral("人员编号"), p.Text("rybh"), 5);
    auto* name = dlg.addText(QStringLiteral("姓名"), p.Text("ryxm"), 20);
    auto* off = dlg.addCheck(QStringLiteral("停用否"), p.Bool("tyf"));
    dlg.finish([&]() {
        return core::SaveInTransaction([&]() {
            TJC_RYINFO s(&data::DM->adoc);
            if (!isNew) s.Load(number);
            s.set("rybh", no->text().trimmed());
            s.set("ryxm", name->text().trimmed());
            s.set("tyf", off->isChecked());
            s.Save();
        });
    }, QStringLiteral("保存"), QStringLiteral("关闭"));
    if (dlg.exec() != QDialog::Accepted) return;
    Reopen();
    if (rows_.locate({"rybh"}, {engine::Value::text(no->text().trimmed().toStdString())})) grid()->setCurrentRow(rows_.position());
}

int Tfrm_ryinfogl::Import(const std::vector<QStringList>& sheet, QString* failure) {
    int saved = 0;
    for (size_t r = 0; r < sheet.size(); ++r) {
        QString name = sheet[r].value(0).trimmed(), number = sheet[r].value(1).trimmed();
        if (name.isEmpty()) continue;
        try {
            TJC_RYINFO p(&data::DM->adoc);
            p.set("ryxm", name);
            p.set("rybh", number);
            p.Save();
            ++saved;
        } catch (const std::exception& e) {
            if (failure) *failure = QStringLiteral("第%1行：").arg(r + 1) + data::MessageOf(e);
            break;   // rows before the failure stay saved
        }
    }
    return saved;
}

// ---------- processes ----------

Tfrm_gxinfo::Tfrm_gxinfo(QWidget* parent) : ListScreen(QStringLiteral("工序管理"), parent) {
    addAction(QStringLiteral("新增"), [this]() { edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑"), [this]() { edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = lowerGrid()->currentRow();
        if (row < 0) return;
        QString number = data::CellText(processes_, row, "GXBH");
        if (core::SaveInTransaction([&]() { TJC_GXINFO p(&data::DM->adoc, number); p.Delete(); }, QStringLiteral("删除成功!!!"))) showProcesses();
    }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("刷新"), [this]() { Reopen(); }, QStringLiteral("view-refresh"));
    addAction(QStringLiteral("选中"), [this]() { if (!processes_.isEmpty()) acceptPick(); }, QStringLiteral("emblem-default"));
    addExport(true, QStringLiteral("导出EXCEL"));
    addAction(QStringLiteral("&C.关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{"gzmc", "工种", 160}});
    setSideBySide(true);
    addLowerGrid()->setColumns({{"gzmc", "工种", 90}, {"ljmc", "零件名称", 110}, {"GXBH", "编号", 70}, {"GXMC", "加工内容", 160},
                                {"xsgz", "小时工资", 70}, {"whf", "委外否", 60}});
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showProcesses(); });
    Reopen();
}

void Tfrm_gxinfo::Reopen() {
    Tool->OpenSql(types_, QStringLiteral("select distinct gzmc from jc_gxinfo order by gzmc"));
    grid()->setDataset(&types_);
    if (!types_.isEmpty()) grid()->setCurrentRow(0);
    showProcesses();
}

void Tfrm_gxinfo::showProcesses() {
    Tool->OpenSql(processes_, QStringLiteral("select * from JC_GXINFO order by  gxbh"));
    int row = grid()->currentRow();
    if (row >= 0) processes_.setFilter(data::toStd(QStringLiteral("gzmc = ") + SqlText(data::CellText(types_, row, "gzmc"))));
    lowerGrid()->setDataset(&processes_);
    updateStatus();
}

void Tfrm_gxinfo::edit(bool isNew) {
    int row = lowerGrid()->currentRow();
    if (!isNew && (processes_.isEmpty() || row < 0)) return;
    QString number = isNew ? QString() : data::CellText(processes_, row, "GXBH");
    TJC_GXINFO p(&data::DM->adoc);
    if (!isNew) p.Load(number);
    int typeRow = grid()->currentRow();
    QString type = isNew ? (typeRow >= 0 ? data::CellText(types_, typeRow, "gzmc") : QString()) : p.Text("gzmc");
    ui::FormDialog dlg(QStringLiteral("工序登记"), this);
    auto* wt = dlg.addText(QStringLiteral("工    种："), type, 20);
    auto* part = dlg.addText(QStringLiteral("零件名称："), p.Text("ljmc"), 50);
    auto* no = dlg.addText(QStringLiteral("工序编号："), p.Text("GXBH"), 8);
    auto* content = dlg.addText(QStringLiteral("加工内容："), p.Text("GXMC"), 50);
    auto* wage = dlg.addText(QStringLiteral("小时工资："), isNew ? QString() : QString::number(p.Int("xsgz")), 10);
    auto* out = dlg.addCheck(QStringLiteral("委外否"), p.Bool("whf"));
    dlg.finish([&]() {
        return core::SaveInTransaction([&]() {
            TJC_GXINFO s(&data::DM->adoc);
            if (!isNew) s.Load(number);
            s.SetNumber(no->text());
            s.SetContent(content->text());
            s.set("xsgz", wage->text().toInt());
            s.set("gzmc", wt->text().trimmed());
            s.set("ljmc", part->text().trimmed());
            s.set("whf", out->isChecked());
            s.Save();
        });
    });
    if (dlg.exec() != QDialog::Accepted) return;
    QString savedType = wt->text().trimmed(), savedNo = no->text().trimmed();
    Reopen();
    if (types_.locate({"gzmc"}, {engine::Value::text(data::toStd(savedType))})) grid()->setCurrentRow(types_.position());
    showProcesses();
    if (processes_.locate({"gxbh"}, {engine::Value::text(data::toStd(savedNo))})) lowerGrid()->setCurrentRow(processes_.position());
}

QString PickProcess(QWidget* parent) {
    ui::ListScreen s(QStringLiteral("工序名称"));
    engine::Dataset rows;
    QLineEdit* t = nullptr;
    auto run = [&]() {
        QString like = data::SqlLikeText(t ? t->text().trimmed() : QString());
        Tool->OpenSql(rows, QStringLiteral(" select *  from JC_GXINFO where gxbh like ") + like + QStringLiteral("  or gxmc like ") + like + QStringLiteral(" order by gxbh"));
        s.grid()->setDataset(&rows);
    };
    t = addSearch(&s, QStringLiteral("工序编号、工序名称："), run);
    s.grid()->setColumns({{"GXBH", "工序编号", 90}, {"GXMC", "工序名称", 200}});
    s.addAction(QStringLiteral("选中"), [&]() { if (!rows.isEmpty()) s.acceptPick(); }, QStringLiteral("emblem-default"));
    s.addAction(QStringLiteral("关闭"), [&]() { s.closeScreen(); }, QStringLiteral("window-close"));
    run();
    if (s.execModal(parent, QSize(520, 480)) != QDialog::Accepted || s.grid()->currentRow() < 0) return {};
    return data::CellText(rows, s.grid()->currentRow(), "GXBH");
}

QString PickSpecification(QWidget* parent) {
    ui::ListScreen s(QStringLiteral("摘要供选"));
    engine::Dataset rows;
    Tool->OpenSql(rows, QStringLiteral("select * from jc_qtlx where zdlx = '规格' order by svalue"));
    QLineEdit* t = nullptr;
    t = addSearch(&s, QStringLiteral("内容："), [&]() {
        try { rows.setFilter(data::toStd(QStringLiteral("svalue like ") + data::SqlLikeText(t->text()))); } catch (const std::exception&) {}
        s.grid()->refresh();
    });
    s.grid()->setColumns({{"SVALUE", "内容", 260}});
    s.grid()->setDataset(&rows);
    s.addAction(QStringLiteral("确定"), [&]() { if (!rows.isEmpty()) s.acceptPick(); }, QStringLiteral("emblem-default"));
    s.addAction(QStringLiteral("取消"), [&]() { s.closeScreen(); }, QStringLiteral("window-close"));
    QObject::connect(s.grid(), &ui::DataGrid::rowDoubleClicked, &s, [&](int) { if (!rows.isEmpty()) s.acceptPick(); });
    if (s.execModal(parent, QSize(420, 420)) != QDialog::Accepted || s.grid()->currentRow() < 0) return {};
    return data::CellText(rows, s.grid()->currentRow(), "SVALUE");
}

// ---------- basic data ----------

Tfrm_jbxxzl::Tfrm_jbxxzl(QWidget* parent) : ListScreen(QStringLiteral("基本资料"), parent) {
    auto* kinds = new QListWidget;
    kinds->setAccessibleName(QStringLiteral("类型"));
    kinds->addItems({QStringLiteral("规格"), QStringLiteral("等级"), QStringLiteral("销售出库单首字"), QStringLiteral("入库单首字")});
    kinds->setMaximumHeight(110);

    filterBand()->addWidget(kinds);
    connect(kinds, &QListWidget::currentTextChanged, this, [this](const QString& k) { ShowKind(k); });
    addAction(QStringLiteral("新增.&A"), [this]() { edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = grid()->currentRow();
        if (row < 0 || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
        int key = data::CellInt(rows_, row, "ID");
        if (core::SaveInTransaction([&]() { TJC_QTLX q(&data::DM->adoc, key); q.Delete(); }, QStringLiteral("删除成功"))) ShowKind(kind_);
    }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({{"SVALUE", "摘要", 220}, {"ZDLX", "类型", 140}});
}

void Tfrm_jbxxzl::ShowKind(const QString& kind) {
    kind_ = kind;
    showRows(rows_, QStringLiteral("  SELECT *  FROM JC_QTLX WHERE (ZDLX = ") + SqlText(kind) + QStringLiteral(") order by ID"));
}

void Tfrm_jbxxzl::edit(bool isNew) {
    if (kind_.isEmpty()) return;
    int row = grid()->currentRow();
    if (!isNew && (rows_.isEmpty() || row < 0)) return;
    int key = isNew ? 0 : data::CellInt(rows_, row, "ID");
    ui::FormDialog dlg(QStringLiteral("基本资料"), this);
    auto* value = dlg.addText(QStringLiteral("项目内容："), isNew ? QString() : data::CellText(rows_, row, "SVALUE"), 30);
    dlg.finish([&]() {
        return core::SaveInTransaction([&]() {
            TJC_QTLX q(&data::DM->adoc);
            if (key) q.Load(key);
            q.set("ZDLX", kind_);
            q.set("SVALUE", value->text().trimmed());
            q.Save();
        });
    });
    if (dlg.exec() == QDialog::Accepted) ShowKind(kind_);
}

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

// ---------- registration ----------

void RegisterListScreens() {
    // a document's partner: the register in pick mode, the only match of the text taken at once
    ui::SetPartnerPicker([](QWidget* parent, const QString& text) -> int {
        Tfrm_dwinfo dlg(false);
        dlg.Search(text);
        if (!text.trimmed().isEmpty() && dlg.partners().recordCount() == 1) {
            dlg.grid()->setCurrentRow(0);
            dlg.Choose();
            return dlg.chosenKey();
        }
        if (dlg.execModal(parent) != QDialog::Accepted) return 0;
        return dlg.chosenKey();
    });
    core::RegisterLink(QStringLiteral("partner register"), QStringLiteral("01.07"), QStringLiteral("单位资料管理"), [](const QVariant&, int) -> QVariant {
        if (ui::DockScreen(new Tfrm_khinfo, QStringLiteral("往来单位管理"))) return true;
        return {};
    });
    core::RegisterLink(QStringLiteral("process register"), QStringLiteral("01.02"), QStringLiteral("工序管理"), [](const QVariant&, int) -> QVariant {
        Tfrm_gxinfo s;
        s.execModal(ui::DialogParent());
        return true;
    });
    core::RegisterLink(QStringLiteral("look up customer"), QString(), QStringLiteral("单位登记"), [](const QVariant& t, int) -> QVariant {
        Tfrm_dwinfo dlg(true);
        dlg.Search(t.toString());
        if (dlg.execModal(ui::DialogParent()) != QDialog::Accepted) return 0;
        return dlg.chosenKey();
    });
    ui::RegisterScreen(QStringLiteral("Tfrm_ckinfo"), [](QWidget* p) -> QWidget* { return new Tfrm_ckinfo(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_ryinfo"), [](QWidget* p) -> QWidget* { return new Tfrm_ryinfo(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_ryinfogl"), [](QWidget* p) -> QWidget* { return new Tfrm_ryinfogl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_jbxxzl"), [](QWidget* p) -> QWidget* { return new Tfrm_jbxxzl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_kcxx"), [](QWidget* p) -> QWidget* { return new Tfrm_kcxx(p); });
}

} // namespace master
