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
#include "ui/files.h"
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

// ---------- personnel ----------

Tfrm_ryinfo::Tfrm_ryinfo(QWidget* parent) : ListScreen(QStringLiteral("人员管理"), parent) {
    auto* band = filterBand();
    auto* out = new QRadioButton(QStringLiteral("委外单位"));
    auto* own = new QRadioButton(QStringLiteral("自制加工人员"));
    out->setChecked(true);
    band->addWidget(out);
    band->addWidget(own);
    QLineEdit* t = nullptr;
    t = addSearchField(QStringLiteral("人员编号、姓名："), [this, out, &t]() {});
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
    QLineEdit* t = addSearchField(QStringLiteral("人员编号、姓名："), []() {});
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
        QString file = ui::ChooseOpenFile(this, QStringLiteral("打开"), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"), QStringLiteral("import"));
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

} // namespace master
