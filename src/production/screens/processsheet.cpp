/*
 * Provides the dialogs for one process line: the component production sheet (部件生产单) and the
 * processing card (部件加工卡). Both build on ProcessRowsScreen, which puts the window's issue grid and
 * a second receipt grid into tabs. It binds header check boxes to integer fields and handles
 * worker and item picking and typed lookups for rows of either set. The sheet edits the line's
 * header fields and its issue and receipt rows, and can open a card. Before opening a card it
 * saves the line, and afterwards it reloads the line. The card edits one card's rows, and those
 * rows carry no date of their own. PickFrom is the modal search list behind the worker and process
 * pickers.
 */
#include "production/screens/processsheet.h"
#include "production/screens/screenparts.h"
#include "admin/kh_yhyinfo.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/screens/lists.h"
#include "ui/gridexport.h"
#include "ui/listscreen.h"
#include "ui/report.h"
#include "ui/screens.h"
#include "ui/tabs.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;

namespace production {

namespace {

// The store list behind every warehouse lookup on both screens: stores whose CK_TYF is not 1,
// ordered by ck_no.
const char* kStores = "select ID, CK_MC from JC_CKINFO WHERE ISNULL(CK_TYF,0)<>1 order by ck_no";

// Zero shows as an empty text, and anything else with two decimals: 3.5 gives "3.50" and 0 gives
// "".
QString numberText(double v) { return v == 0 ? QString() : QString::number(v, 'f', 2); }

} // namespace

// Returns the index in `rows` of the chosen record, and the caller reads the record from `rows`.
// It returns 0 without showing the dialog when a non-empty `initial` matches exactly one row. It
// returns -1 when the list is closed without a choice.
int PickFrom(QWidget* parent, const QString& caption, const QString& searchLabel, const core::GridColumns& columns, const QString& initial,
             const std::function<QString(const QString&)>& sql, engine::Dataset& rows) {
    ui::ListScreen s(caption);
    QLineEdit* t = nullptr;
    // Runs the caller's query with the search text, or with `initial` while the search field does
    // not exist yet, and rebinds the grid to the new rows.
    auto run = [&]() {
        Tool->OpenSql(rows, sql(t ? t->text().trimmed() : initial));
        s.grid()->setDataset(&rows);
    };
    t = s.addSearchField(searchLabel, run);
    t->setText(initial);
    s.grid()->setColumns(columns);
    // Choosing is ignored on an empty list, so an accepted dialog always has a current row to
    // return.
    s.addAction(QStringLiteral("选中"), [&]() { if (!rows.isEmpty()) s.acceptPick(); }, QStringLiteral("emblem-default"));
    QObject::connect(s.grid(), &ui::DataGrid::rowDoubleClicked, &s, [&](int) { if (!rows.isEmpty()) s.acceptPick(); });
    s.addAction(QStringLiteral("关闭"), [&]() { s.closeScreen(); }, QStringLiteral("window-close"));
    QObject::connect(t, &QLineEdit::returnPressed, &s, [&]() {
        // Deferred to the next event-loop pass, so the rows are judged after the key press is
        // handled. One row is taken at once, and several move the focus to the grid.
        QTimer::singleShot(0, &s, [&]() {
            if (rows.recordCount() == 1) s.acceptPick();
            else if (!rows.isEmpty()) s.grid()->view()->setFocus();
        });
    });
    run();
    // Example: a typed worker code that matches one row returns 0 with no dialog. An empty
    // `initial` always shows the dialog.
    if (!initial.isEmpty() && rows.recordCount() == 1) return 0;
    // The search field gets the focus once the dialog is shown. This is deferred because the
    // widget is not visible yet when the callback runs.
    if (s.execModal(parent, QSize(520, 480), [t](QDialog*) { QTimer::singleShot(0, t, [t]() { t->setFocus(); }); }) != QDialog::Accepted) return -1;
    return s.grid()->currentRow();
}

// ---------- shared ----------

ProcessRowsScreen::ProcessRowsScreen(std::unique_ptr<ProcessRowsDocument> model, const QString& caption, const QString& report, QWidget* parent)
    : DocumentScreen(std::move(model), caption, report, parent), rows_(static_cast<ProcessRowsDocument*>(&this->model())) {
    resize(1180, 720);
    // the issue grid (the window's own) and the receipt grid share a tab widget in its place
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // The issue grid is taken out of the layout, and the tab widget goes into its old position
    // with stretch 1.
    const int at = outer->indexOf(lines());
    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(QStringLiteral("领用入库记录"));
    outer->removeWidget(lines());
    outer->insertWidget(at, tabs_, 1);
    tabs_->addTab(lines(), QStringLiteral("领用记录"));
    lines()->setAccessibleName(QStringLiteral("领用记录"));
    // Issue rows use SUB_LLSL as both the quantity field and the field where the line ends.
    setLineColumns(IssueColumns());
    setQuantityField(QStringLiteral("SUB_LLSL"));
    setLineEndField(QStringLiteral("SUB_LLSL"));

    receipts_ = new ui::DataGrid(this);
    receipts_->setAccessibleName(QStringLiteral("入库记录"));
    receipts_->setEditable(true);
    // Title clicks do not re-sort, so a grid row number stays the document's row number in every
    // handler below.
    receipts_->setSortOnTitleClick(false);
    receipts_->setOpenPickEditors(true);
    receipts_->setColumns(ReceiptColumns());
    receipts_->setLineEndField(QStringLiteral("sub_cztksl"));
    // A new receipt row is appended to the document and the editor is put on it. This does nothing
    // while read-only.
    receipts_->setAppendHandler([this]() {
        if (readOnly_) return;
        const int row = rows_->appendLine(ReceiptRows);
        receipts_->refresh();
        receipts_->enterLine(row);
    });
    // The worker column opens the worker list, and every other pick column opens the item list.
    receipts_->setPickHandler([this](int row, const QString& field) {
        if (readOnly_) return;
        if (field.compare(QLatin1String("SUB_CZY"), Qt::CaseInsensitive) == 0) PickWorker(row, ReceiptRows);
        else pickReceiptItem(row);
    });
    connect(receipts_, &ui::DataGrid::valueEdited, this, [this](int row, const QString& f) { receiptEdited(row, f); });
    tabs_->addTab(receipts_, QStringLiteral("入库记录"));
    // Rows are deleted through the grids' context menus instead of the button.
    deleteLineButton()->hide();
}

// Binds a check box to a header integer field (1 or 0). The value is written only when it differs
// from the header, and a refusal from the document is caught by tryRun.
QCheckBox* ProcessRowsScreen::addCheck(const QString& text, const QString& field) {
    auto* c = new QCheckBox(text, this);
    c->setAccessibleName(text);
    filterBand()->addWidget(c);
    connect(c, &QCheckBox::toggled, this, [this, field](bool on) {
        if (rows_->headerInt(field) != (on ? 1 : 0)) tryRun([&]() { rows_->setHeaderValue(field, engine::Value::integer(on ? 1 : 0)); });
    });
    checks_.emplace_back(c, field);
    return c;
}

void ProcessRowsScreen::showAll() {
    showHeader();
    // Signals are blocked while syncing, so showing a loaded header does not write it back or mark
    // it modified.
    for (auto& [c, f] : checks_) {
        c->blockSignals(true);
        c->setChecked(rows_->headerInt(f) != 0);
        c->blockSignals(false);
    }
    // Stock is read again only while 查看库存 is checked.
    if (stock_ && stock_->isChecked()) rows_->refreshStock();
    // The receipt grid is bound again on every show, after each load.
    receipts_->setDataset(&rows_->lines(ReceiptRows));
    refreshGrids();
}

void ProcessRowsScreen::refreshGrids() {
    lines()->refresh();
    receipts_->refresh();
}

// Both grids and the save button follow the flag, and the pick, append and menu handlers check
// readOnly_.
void ProcessRowsScreen::setReadOnly(bool on) {
    readOnly_ = on;
    lines()->setEditable(!on);
    receipts_->setEditable(!on);
    saveButton()->setVisible(!on);
}

// The list starts from the row's current worker text, so a unique match is taken without a dialog.
// The caption switches when the document says the line is outsourced. Returns false without a row,
// or when nothing is chosen.
bool ProcessRowsScreen::PickWorker(int row, int set) {
    if (row < 0) return false;
    engine::Dataset people;
    const int chosen = PickFrom(this, rows_->outsourced() ? QStringLiteral("委外单位供选") : QStringLiteral("人员供选"), QStringLiteral("编号、姓名："),
                                {{"rybh", "编号", 80}, {"ryxm", "姓名", 160}}, rows_->lineText(row, QStringLiteral("SUB_CZY"), set).trimmed(),
                                [this](const QString& t) { return rows_->workerPickSql(t); }, people);
    // The index is checked against the worker rows as well as -1.
    if (chosen < 0 || chosen >= people.recordCount()) return false;
    // The worker's name (ryxm), not the code, is written into the row.
    tryRun([&]() { rows_->setWorker(row, data::CellText(people, chosen, "ryxm"), set); });
    refreshGrids();
    return true;
}

void ProcessRowsScreen::pickInLine(int row, const QString& field) {
    if (readOnly_) return;
    if (field.compare(QLatin1String("SUB_CZY"), Qt::CaseInsensitive) == 0) PickWorker(row, IssueRows);
    else DocumentScreen::pickInLine(row, field);
}

// The issue-row worker is checked against jc_ryinfo by exact name. The pick list opens only when
// there is no exact match.
void ProcessRowsScreen::lineEdited(int row, const QString& field) {
    if (field.compare(QLatin1String("SUB_CZY"), Qt::CaseInsensitive) == 0) {
        // a typed worker is looked up as a clerk would: one match is taken, several are chosen from
        const QString typed = rows_->lineText(row, field, IssueRows).trimmed();
        // The picker is deferred, so the grid's edit and the base handling below finish before the
        // dialog opens.
        if (!typed.isEmpty() && Tool->ScalarInt(QStringLiteral("select count(*) from jc_ryinfo where ryxm = ") + SqlText(typed)) == 0)
            QTimer::singleShot(0, this, [this, row]() { PickWorker(row, IssueRows); });
    }
    DocumentScreen::lineEdited(row, field);
}

void ProcessRowsScreen::receiptEdited(int row, const QString& field) {
    const QString f = field.toLower();
    // A typed item code or name first clears sub_rkwpid, so an earlier item cannot stay behind the
    // new text. It then resolves the typed text after the edit, or opens the item list when that
    // fails.
    if (f == QLatin1String("wp_no") || f == QLatin1String("wp_mc")) {
        rows_->putLineValue(row, QStringLiteral("sub_rkwpid"), engine::Value::integer(0), ReceiptRows);
        QTimer::singleShot(0, this, [this, row]() {
            if (!rows_->resolveTypedItem(row, ReceiptRows)) pickReceiptItem(row);
            receipts_->refresh();
        });
        // These two fields skip the document's lineEdited, because the item is filled by the
        // resolve or pick above.
        return;
    }
    // The same worker rule as on issue rows: a name without an exact match opens the deferred pick
    // list.
    if (f == QLatin1String("sub_czy")) {
        const QString typed = rows_->lineText(row, field, ReceiptRows).trimmed();
        if (!typed.isEmpty() && Tool->ScalarInt(QStringLiteral("select count(*) from jc_ryinfo where ryxm = ") + SqlText(typed)) == 0)
            QTimer::singleShot(0, this, [this, row]() { PickWorker(row, ReceiptRows); });
    }
    tryRun([&]() { rows_->lineEdited(row, field, ReceiptRows); });
    receipts_->refresh();
}

// The item list starts from the row's typed text, and the row is filled only when an item was
// chosen and the fill succeeded.
void ProcessRowsScreen::pickReceiptItem(int row) {
    if (row < 0) return;
    const int item = ui::PickItem(this, rows_->typedItemText(row, ReceiptRows));
    if (item > 0 && tryRun([&]() { rows_->fillItem(row, item, ReceiptRows); })) receipts_->refresh();
}

// Merges the issue print rows already in `d` with the receipt rows into one table of numbered
// rows. Issue keys get the prefix ll_ and receipt keys rk_.
void ProcessRowsScreen::addReportData(ui::ReportData& d) {
    const ui::ReportData r = ui::MakeReportData(rows_->header(), rows_->lines(ReceiptRows), ReceiptColumns());
    std::vector<std::map<QString, QString>> receipts = r.lines;
    // the print rows: the i-th receipt beside the i-th issue, padded to the printed card's rows
    const int printed = admin::CurrentOperator ? admin::CurrentOperator->scrwdhs : 0;
    // Example: 3 issues, 5 receipts and scrwdhs 8 give 8 rows. Rows 1-3 carry ll_ values and rows
    // 1-5 carry rk_ values, while rows 6-8 hold only their row number. Without a current operator,
    // or with a negative setting, no padding is added.
    const size_t n = std::max<size_t>({d.lines.size(), receipts.size(), static_cast<size_t>(std::max(0, printed))});
    std::vector<std::map<QString, QString>> rowsOut(n);
    for (size_t i = 0; i < n; ++i) {
        if (i < d.lines.size())
            for (const auto& [k, v] : d.lines[i]) rowsOut[i][QStringLiteral("ll_") + k] = v;
        if (i < receipts.size())
            for (const auto& [k, v] : receipts[i]) rowsOut[i][QStringLiteral("rk_") + k] = v;
        rowsOut[i][QStringLiteral("row")] = QString::number(i + 1);
    }
    d.lines = rowsOut;
    // Receipt totals are added with the rk_ prefix, and the issue totals keep their own names.
    for (const auto& [k, v] : r.totals) d.totals[QStringLiteral("rk_") + k] = v;
    // SUB_JSFS 1 prints as 计时, and any other value as 计件.
    d.header[QStringLiteral("jsfs1")] = rows_->headerInt(QStringLiteral("SUB_JSFS")) == 1 ? QStringLiteral("计时") : QStringLiteral("计件");
}

// ---------- "部件生产单" ----------

Tfrm_scrwdgx::Tfrm_scrwdgx(int order, int line, bool fromList, int mode, QWidget* parent)
    : ProcessRowsScreen(std::make_unique<ProcessSheetDocument>(data::MainConnection()), QStringLiteral("部件生产单"), QStringLiteral("部件生产单"), parent),
      doc_(static_cast<ProcessSheetDocument*>(&rows())), order_(order), fromList_(fromList) {
    setObjectName(QStringLiteral("Tfrm_scrwdgx"));
    setQuestion(QStringLiteral("部件生产单已修改，是否保存?"));
    setWaitText(QStringLiteral("正在处理，请稍候!!!"));
    // sub_czy is given to setMakerField as this sheet's maker field.
    setMakerField(QStringLiteral("sub_czy"));
    auto readOnly = &DocumentScreen::readOnlyText;
    auto number = &DocumentScreen::numbersOnly;
    readOnly(bindText(QStringLiteral("生产任务单号："), QStringLiteral("sub_rwdh")));
    bindDate(QStringLiteral("下达日期："), QStringLiteral("sub_xdrq"));
    readOnly(bindText(QStringLiteral("部件名称："), QStringLiteral("wp_mc")));
    readOnly(bindText(QStringLiteral("图号："), QStringLiteral("wp_xh")));
    readOnly(bindText(QStringLiteral("材料及规格："), QStringLiteral("wp_gg")));
    QToolButton* pick = nullptr;
    // The process field and its pick button both open ChooseProcess, and the Return key does the
    // same.
    process_ = addPickField(QStringLiteral("工序名称："), QStringLiteral("选择工序"), &pick);
    connect(process_, &QLineEdit::returnPressed, this, [this]() { ChooseProcess(); });
    connect(pick, &QToolButton::clicked, this, [this]() { ChooseProcess(); });
    number(bindText(QStringLiteral("计划数量："), QStringLiteral("SUB_JLSL")));
    bindDate(QStringLiteral("计划开始日期："), QStringLiteral("SUB_JLKSRQ"));
    bindDate(QStringLiteral("计划完成日期："), QStringLiteral("SUB_JLWGRQ"));
    // A fixed two-value list: 0 is 计件 and 1 is 计时.
    bindLookup(QStringLiteral("结算方式："), QStringLiteral("SUB_JSFS"), QStringLiteral("select 0 as ID, '计件' as jsfs_mc union all select 1, '计时'"), {});
    bindDate(QStringLiteral("实际开始日期："), QStringLiteral("SUB_JSKSRQ"));
    bindDate(QStringLiteral("实际结束日期："), QStringLiteral("SUB_JSJSRQ"));
    number(bindText(QStringLiteral("计划投料量："), QStringLiteral("sub_jltlsl")));
    number(bindText(QStringLiteral("序    号："), QStringLiteral("sub_jgxh")));
    readOnly(bindText(QStringLiteral("操作工："), QStringLiteral("sub_czy")));
    number(bindText(QStringLiteral("单件工资："), QStringLiteral("sub_lrgz")));
    number(bindText(QStringLiteral("计件系数："), QStringLiteral("sub_jqbl")));
    bindLookup(QStringLiteral("领料仓库："), QStringLiteral("sub_llck"), QString::fromUtf8(kStores), {});
    bindLookup(QStringLiteral("领料入库："), QStringLiteral("sub_rkck"), QString::fromUtf8(kStores), {});
    bindLookup(QStringLiteral("报废仓库："), QStringLiteral("sub_pfck"), QString::fromUtf8(kStores), {});
    bindLookup(QStringLiteral("回用品仓库："), QStringLiteral("sub_hypck"), QString::fromUtf8(kStores), {});
    bindLookup(QStringLiteral("深浅圈仓库："), QStringLiteral("sub_sqqck"), QString::fromUtf8(kStores), {});
    addCheck(QStringLiteral("委外否"), QStringLiteral("SUB_WHF"));
    addCheck(QStringLiteral("完工部件"), QStringLiteral("sub_endgx"));
    rate_ = new QLabel(this);
    filterBand()->addWidget(rate_);
    stock_ = new QCheckBox(QStringLiteral("查看库存"), this);
    stock_->setAccessibleName(stock_->text());
    filterBand()->addWidget(stock_);
    // Turning the box on reads stock at once, and turning it off only redraws the grids.
    connect(stock_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) tryRun([&]() { doc_->refreshStock(); });
        refreshGrids();
    });
    filterBand()->addStretch(1);
    // Writes only the line's own data, through SaveLine, without the window's full save.
    auto* upper = new QPushButton(QStringLiteral("保存工序"), this);
    upper->setAccessibleName(QStringLiteral("保存工序"));
    upper->setToolTip(QStringLiteral("只保存工序资料"));
    filterBand()->addWidget(upper);
    connect(upper, &QPushButton::clicked, this, [this]() { SaveLine(); });

    // the grids' menus
    auto menuOf = [this](ui::DataGrid* g, int set) {
        // Any earlier context-menu handler of the grid view is disconnected, so only this menu
        // opens.
        g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        disconnect(g->view(), &QWidget::customContextMenuRequested, nullptr, nullptr);
        connect(g->view(), &QWidget::customContextMenuRequested, this, [this, g, set](const QPoint& p) {
            if (readOnly_) return;
            QMenu m(this);
            // Deleting a row only removes it from the document and marks it modified. The stored
            // rows change with the next save.
            m.addAction(QStringLiteral("删除"), this, [this, g, set]() {
                const int row = g->currentRow();
                if (row < 0 || row >= doc_->lineCount(set)) return;
                doc_->removeLine(row, set);
                doc_->setModified(true);
                refreshGrids();
            });
            // The issue grid fetches issues from the previous line, and the receipt grid makes
            // receipts from the issues.
            if (set == IssueRows) m.addAction(QStringLiteral("获取数据"), this, [this]() { FetchIssues(); });
            else m.addAction(QStringLiteral("数据获取"), this, [this]() { FetchReceipts(); });
            m.exec(g->view()->viewport()->mapToGlobal(p));
        });
    };
    menuOf(lines(), IssueRows);
    menuOf(receipts_, ReceiptRows);

    // The button's own action is empty, and its menu carries the print, design and Excel actions.
    auto* print = addButton(QStringLiteral("打印"), [] {});
    auto* menu = new QMenu(print);
    menu->addAction(QStringLiteral("1.套打"), this, [this]() { ui::PreviewReport(QStringLiteral("部件加工卡套打"), reportData(), this); });
    menu->addAction(QStringLiteral("2.套打设计"), this, [this]() { ui::DesignReport(QStringLiteral("部件加工卡套打"), reportData(), this); });
    menu->addAction(QStringLiteral("3.加工卡打印"), this, [this]() { ui::PreviewReport(QStringLiteral("部件加工卡打印"), reportData(), this); });
    menu->addAction(QStringLiteral("4.加工卡设计"), this, [this]() { ui::DesignReport(QStringLiteral("部件加工卡打印"), reportData(), this); });
    menu->addAction(QStringLiteral("5.打    印"), this, [this]() { ui::PreviewReport(QStringLiteral("部件生产单"), reportData(), this); });
    // The Excel export takes the grid on the visible tab.
    menu->addAction(QStringLiteral("6.导出EXCEL"), this, [this]() { ui::ExportGridToExcel(tabs_->currentIndex() == 0 ? *lines() : *receipts_, this); });
    menu->addAction(QStringLiteral("7.打印设计"), this, [this]() { ui::DesignReport(QStringLiteral("部件生产单"), reportData(), this); });
    print->setMenu(menu);
    printButton()->hide();
    addButton(QStringLiteral("反审"), [this]() { Unaudit(); });
    addButton(QStringLiteral("领用字段设置"), [this]() { ui::ChooseColumns(*lines(), this); });
    addButton(QStringLiteral("入库字段设置"), [this]() { ui::ChooseColumns(*receipts_, this); });
    addButton(QStringLiteral("新增"), [this]() { OpenCard(-1); });
    addButton(QStringLiteral("领用更改"), [this]() { OpenCard(IssueRows); });
    addButton(QStringLiteral("入库更改"), [this]() { OpenCard(ReceiptRows); });
    addButton(QStringLiteral("刷新"), [this]() { Refresh(); });
    // A successful save closes the sheet as accepted, which makes OpenProcessSheet return true.
    connect(this, &DocumentScreen::saved, this, [this](int) { done(QDialog::Accepted); });

    // Mode 0 opens a new line for the order. When the document refuses that, an empty document is
    // loaded instead. Mode 2 is read-only.
    if (mode == 0) {
        if (!tryRun([&]() { doc_->openNew(order_, fromList_); })) doc_->load(0);
        showAll();
        process_->setText(doc_->headerText(QStringLiteral("gxmc")));
        showRate();
    } else {
        load(line);
    }
    setReadOnly(mode == 2);
    restoreLayout();
}

void Tfrm_scrwdgx::load(int line) {
    tryRun([&]() { doc_->load(line); });
    showAll();
    process_->setText(doc_->headerText(QStringLiteral("gxmc")));
    showRate();
}

void Tfrm_scrwdgx::showRate() { rate_->setText(QStringLiteral(" 计件定额:") + numberText(doc_->ItemRate())); }

// Pending grid editors are committed first, so values still being typed reach the document before
// the line is saved.
bool Tfrm_scrwdgx::SaveLine() {
    lines()->commitEditor();
    receipts_->commitEditor();
    if (!tryRun([&]() { doc_->SaveLineOnly(); })) return false;
    TKWRTOOL::Inform(QStringLiteral("保存成功!!!"), QStringLiteral("提示"));
    return true;
}

// When the order's route (gylxid) has steps, the pick list offers those steps, filtered by step
// code or process name and ordered by gy_xh. Otherwise the general process list is used. Returns
// false when nothing is chosen.
bool Tfrm_scrwdgx::ChooseProcess() {
    engine::Dataset steps;
    const int order = doc_->orderId();
    QString code;
    if (Tool->ScalarInt(QStringLiteral("select count(*) from JC_GXGY where gy_fid in (select gylxid from sc_rwd where id=") + QString::number(order) + QStringLiteral(")")) > 0) {
        // The initial text is empty, so the list always shows a dialog.
        const int chosen = PickFrom(this, QStringLiteral("工序供选"), QStringLiteral("工序编号、工序名称："),
                                    {{"gy_xh", "序号", 50}, {"gy_gxbh", "工序编号", 80}, {"gxmc", "工序名称", 160}}, QString(), [order](const QString& t) {
                                        return QStringLiteral("   select * from JC_GXGY a left join jc_gxinfo b on a.gy_gxbh=b.gxbh  where gy_fid in  (select gylxid from sc_rwd where id=") +
                                               QString::number(order) + QStringLiteral(") and (a.gy_gxbh like ") + data::SqlLikeText(t) + QStringLiteral(" or b.gxmc like ") +
                                               data::SqlLikeText(t) + QStringLiteral(") order by gy_xh");
                                    },
                                    steps);
        if (chosen < 0 || chosen >= steps.recordCount()) return false;
        code = data::CellText(steps, chosen, "gy_gxbh");
    } else {
        code = master::PickProcess(this);
    }
    if (code.isEmpty()) return false;
    // Only SUB_GXBH is written, and the displayed name and rate are read back from the document
    // afterwards.
    tryRun([&]() { doc_->setHeaderValue(QStringLiteral("SUB_GXBH"), engine::Value::text(data::toStd(code))); });
    process_->setText(doc_->headerText(QStringLiteral("gxmc")));
    showRate();
    return true;
}

void Tfrm_scrwdgx::FetchIssues() {
    tryRun([&]() { doc_->FetchIssuesFromPreviousLine(); });
    refreshGrids();
}

void Tfrm_scrwdgx::FetchReceipts() {
    tryRun([&]() { doc_->ReceiptsFromIssues(); });
    refreshGrids();
    // The receipt tab is brought forward so the made rows are seen.
    tabs_->setCurrentWidget(receipts_);
}

// A line that has not been stored is left alone. After a successful unaudit the line is loaded
// again, so the sheet shows the stored state.
bool Tfrm_scrwdgx::Unaudit() {
    if (doc_->isNew()) return false;
    if (!tryRun([&]() { doc_->Unaudit(); })) return false;
    load(doc_->id());
    TKWRTOOL::Inform(QStringLiteral("反审成功!!"), QStringLiteral("提示"));
    return true;
}

// `set` -1 opens a new card. Otherwise the card of the current row in that grid is opened, and a
// row without a card (id below 1) refuses. Returns true when the card was saved.
bool Tfrm_scrwdgx::OpenCard(int set) {
    int card = 0;
    if (set >= 0) {
        ui::DataGrid* g = set == IssueRows ? lines() : receipts_;
        const int row = g->currentRow();
        card = row >= 0 && row < doc_->lineCount(set) ? CardOfRow(*doc_, row, set) : 0;
        if (card < 1) return false;
    }
    // the card belongs to a stored line: the line's own data are saved first when they changed
    if (doc_->isNew() || doc_->lineChanged())
        if (!SaveLine()) return false;
    // Unsaved row edits are lost, because the sheet is reloaded after the card closes, so the user
    // is asked first.
    if (doc_->isModified() && !TKWRTOOL::Confirm(QStringLiteral("领用或入库记录已修改，打开加工卡将放弃这些修改，是否继续?"))) return false;
    Tfrm_bjjgk c(doc_->id(), card, this);
    const bool saved = c.exec() == QDialog::Accepted;
    // The sheet is reloaded whether the card was saved or not, so it shows the rows and totals as
    // stored.
    load(doc_->id());
    return saved;
}

// Only stock is read again, and only while 查看库存 is checked. The grids are then redrawn.
void Tfrm_scrwdgx::Refresh() {
    TKWRTOOL::ShowWait(QStringLiteral("正在刷新处理"));
    if (stock_->isChecked()) tryRun([&]() { doc_->refreshStock(); });
    TKWRTOOL::HideWait();
    refreshGrids();
}

// ---------- "部件加工卡" ----------

Tfrm_bjjgk::Tfrm_bjjgk(int line, int card, QWidget* parent)
    : ProcessRowsScreen(std::make_unique<ProcessCardDocument>(data::MainConnection()), QStringLiteral("部件加工卡"), QStringLiteral("部件加工卡打印"), parent),
      doc_(static_cast<ProcessCardDocument*>(&rows())) {
    setObjectName(QStringLiteral("Tfrm_bjjgk"));
    setQuestion(QStringLiteral("部件加工卡已修改，是否保存?"));
    setWaitText(QStringLiteral("正在保存,请稍候!!!"));
    // zdy is given to setMakerField as the card's maker field.
    setMakerField(QStringLiteral("zdy"));
    auto readOnly = &DocumentScreen::readOnlyText;
    readOnly(bindText(QStringLiteral("单据编号："), QStringLiteral("djbh")));
    bindDate(QStringLiteral("下单时间："), QStringLiteral("xdrq"));
    readOnly(bindText(QStringLiteral("工序名称："), QStringLiteral("gxmc")));
    readOnly(bindText(QStringLiteral("产品名称："), QStringLiteral("wp_mc")));
    readOnly(bindText(QStringLiteral("生产任务单号："), QStringLiteral("sub_rwdh")));
    readOnly(bindText(QStringLiteral("计划开始日期："), QStringLiteral("SUB_JSKSRQ")));
    readOnly(bindText(QStringLiteral("计划结束日期："), QStringLiteral("SUB_JSJSRQ")));
    bindLookup(QStringLiteral("领料仓："), QStringLiteral("llck"), QString::fromUtf8(kStores), {});
    bindLookup(QStringLiteral("入库仓："), QStringLiteral("rkck"), QString::fromUtf8(kStores), {});
    bindLookup(QStringLiteral("报废仓："), QStringLiteral("pfck"), QString::fromUtf8(kStores), {});
    bindLookup(QStringLiteral("回用废品仓："), QStringLiteral("hypck"), QString::fromUtf8(kStores), {});
    bindLookup(QStringLiteral("深浅圈仓："), QStringLiteral("sqqck"), QString::fromUtf8(kStores), {});
    // Both flags show the line's state here and cannot be changed on the card.
    for (QCheckBox* c : {addCheck(QStringLiteral("委外否"), QStringLiteral("SUB_WHF")), addCheck(QStringLiteral("完工部件"), QStringLiteral("sub_endgx"))}) c->setEnabled(false);
    stock_ = new QCheckBox(QStringLiteral("查看库存"), this);
    stock_->setAccessibleName(stock_->text());
    filterBand()->addWidget(stock_);
    filterBand()->addStretch(1);
    connect(stock_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) tryRun([&]() { doc_->refreshStock(); });
        refreshGrids();
    });
    // no date columns: every row carries the card's date
    core::GridColumns issues, receipts;
    // The issue date and receipt date columns are left out of the card's grids.
    for (auto c : IssueColumns())
        if (c.field != QLatin1String("SUB_FLRQ")) issues.push_back(c);
    for (auto c : ReceiptColumns())
        if (c.field != QLatin1String("SUB_RKRQ")) receipts.push_back(c);
    setLineColumns(issues);
    receipts_->setColumns(receipts);
    // The card's menus offer only delete, with the same deferred effect as on the sheet: the
    // document changes, and storing waits for the save.
    for (auto [g, set] : {std::pair<ui::DataGrid*, int>{lines(), IssueRows}, {receipts_, ReceiptRows}}) {
        g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        disconnect(g->view(), &QWidget::customContextMenuRequested, nullptr, nullptr);
        connect(g->view(), &QWidget::customContextMenuRequested, this, [this, g = g, set = set](const QPoint& p) {
            QMenu m(this);
            m.addAction(QStringLiteral("删除"), this, [this, g, set]() {
                const int row = g->currentRow();
                if (row < 0 || row >= doc_->lineCount(set)) return;
                doc_->removeLine(row, set);
                doc_->setModified(true);
                refreshGrids();
            });
            m.exec(g->view()->viewport()->mapToGlobal(p));
        });
    }
    printButton()->hide();
    connect(this, &DocumentScreen::saved, this, [this](int) { done(QDialog::Accepted); });
    // A card id above 0 loads that card, and otherwise a new card is opened for the line.
    if (card > 0) tryRun([&]() { doc_->load(card); });
    else tryRun([&]() { doc_->openNew(line); });
    showAll();
    restoreLayout();
}

// ---------- opening ----------

bool OpenProcessSheet(QWidget* parent, int order, int line, bool fromList, int mode) {
    // Modal, and true only when the sheet was saved, because a save closes it as accepted.
    Tfrm_scrwdgx s(order, line, fromList, mode, parent);
    return s.exec() == QDialog::Accepted;
}

// The link's key is a map with order, line and fromList, and the link's kind is passed on as the
// sheet's mode. The result is whether the sheet was saved.
void RegisterProcessSheetScreens() {
    core::RegisterLink(QStringLiteral("process line sheet"), QString(), QStringLiteral("部件生产单"), [](const QVariant& key, int kind) -> QVariant {
        const QVariantMap k = key.toMap();
        return OpenProcessSheet(ui::DialogParent(), k.value(QStringLiteral("order")).toInt(), k.value(QStringLiteral("line")).toInt(),
                                k.value(QStringLiteral("fromList")).toBool(), kind);
    });
}

} // namespace production
