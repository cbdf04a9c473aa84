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
#include <QTimer>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;


namespace master {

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
    t = s.addSearchField(QStringLiteral("工序编号、工序名称："), run);
    s.grid()->setColumns({{"GXBH", "工序编号", 90}, {"gzmc", "工种", 90}, {"GXMC", "工序名称", 200}});
    s.addAction(QStringLiteral("选中"), [&]() { if (!rows.isEmpty()) s.acceptPick(); }, QStringLiteral("emblem-default"));
    QObject::connect(s.grid(), &ui::DataGrid::rowDoubleClicked, &s, [&](int) { if (!rows.isEmpty()) s.acceptPick(); });
    s.addAction(QStringLiteral("关闭"), [&]() { s.closeScreen(); }, QStringLiteral("window-close"));
    // Enter searches: a single match is taken at once, several are chosen from the list (Enter picks there)
    QObject::connect(t, &QLineEdit::returnPressed, &s, [&]() {
        QTimer::singleShot(0, &s, [&]() {
            if (rows.recordCount() == 1) s.acceptPick();
            else if (!rows.isEmpty()) s.grid()->view()->setFocus();
        });
    });
    run();
    // typing starts in the search text
    if (s.execModal(parent, QSize(520, 480), [t](QDialog*) { QTimer::singleShot(0, t, [t]() { t->setFocus(); }); }) != QDialog::Accepted || s.grid()->currentRow() < 0) return {};
    return data::CellText(rows, s.grid()->currentRow(), "GXBH");
}

QString PickSpecification(QWidget* parent) {
    ui::ListScreen s(QStringLiteral("摘要供选"));
    engine::Dataset rows;
    Tool->OpenSql(rows, QStringLiteral("select * from jc_qtlx where zdlx = '规格' order by svalue"));
    QLineEdit* t = nullptr;
    t = s.addSearchField(QStringLiteral("内容："), [&]() {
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

} // namespace master
