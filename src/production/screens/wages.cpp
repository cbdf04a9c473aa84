/*
 * Builds the wage and ledger screens: wage periods with their receipts and approval, coefficient
 * approval of process lines, and read-only summaries that drill down into detail screens. Each
 * screen loads its rows through a query builder from the production query modules, shows them in
 * its grid and re-runs that query whenever a filter or date range changes. Period changes and
 * approvals go through the Tsys_yj record, and single receipts go through
 * ChangeReceiptCoefficient. Row and double-click handlers open task orders through the "open
 * production task order" link and never open them directly. Screens registered at the end can be
 * opened by name; the two detail screens are built only by their summaries, with arguments.
 */
#include "production/screens/wages.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "production/screens/screenparts.h"
#include "production/screens/sheetqueries.h"
#include "production/wagequeries.h"
#include "production/wages.h"
#include "ui/progress.h"
#include "ui/screens.h"
#include "ui/tabs.h"
#include "ui_jqgzp1.h"
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

using data::TKWRTOOL;
using data::Tool;

namespace production {

namespace {

// Gives the screen's date range as two yyyy-MM-dd dates joined by " 至 ", for the "period" field of
// the printed templates.
QString periodText(const ui::ListScreen* s) {
    return s->dateFrom().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") + s->dateTo().toString(QStringLiteral("yyyy-MM-dd"));
}

// Ignores rows outside the dataset, such as -1 when the grid has no current row; otherwise it
// takes the order id from the given field of that row and opens it through the link.
void openOrder(engine::Dataset& rows, int row, const char* field) {
    if (row >= 0 && row < rows.recordCount()) core::FollowLink(QStringLiteral("open production task order"), data::CellInt(rows, row, field));
}

// Rows whose field holds the text are painted apart (the workers' total rows).
void paintTotals(ui::DataGrid* grid, engine::Dataset& rows, const char* field, const QString& text) {
    // The styler keeps a reference to the dataset, so the dataset must live as long as the grid;
    // every caller here passes a member of its own screen. The recordCount check keeps the styler
    // from reading past the rows while the grid repaints during a reload.
    grid->model()->setRowStyler([&rows, field, text](int row, int role) -> QVariant {
        if (role == Qt::BackgroundRole && row < rows.recordCount() && data::CellText(rows, row, field) == text) return QColor(0xf3, 0xf6, 0xe0);
        return {};
    });
}

void closeAction(ui::ListScreen* s, const QString& text = QStringLiteral("关闭")) {
    // The action only closes the screen; unsaved work is left to closeScreen to handle.
    s->addAction(text, [s]() { s->closeScreen(); }, QStringLiteral("window-close"));
}
} // namespace

// ---------- "审核时间设置" ----------

Tfrm_jqgzp1::Tfrm_jqgzp1(int period, QWidget* parent) : EditDialog(parent), ui_(new Ui::Tfrm_jqgzp1), period_(period) {
    ui_->setupUi(this);
    // A new period defaults to the first of the server's current month through today, so the
    // client's clock plays no part.
    const QDate today = Tool->ServerDate();
    ui_->edFrom->setDate(TKWRTOOL::FirstDayOfMonth(today));
    ui_->edTo->setDate(today);
    // An existing period replaces the defaults with its stored dates. If the record is not found,
    // the defaults stay, and Save refuses later.
    if (period > 0) {
        Tsys_yj p(data::MainConnection(), period);
        if (p.IsLoaded()) setDates(p.From(), p.To());
    }
    // OK closes the dialog only when Save succeeds; on a refusal the dialog stays open with the
    // user's input.
    connect(ui_->btnOk, &QPushButton::clicked, this, [this]() {
        if (Save()) discard();
    });
    connect(ui_->btnCancel, &QPushButton::clicked, this, &Tfrm_jqgzp1::reject);
    setSaver([this]() { return Save(); });
    // The flag is cleared after the dates are filled in, so the defaults alone do not count as an
    // edit; watchInputs then tracks the user's changes.
    setModified(false);
    watchInputs();
    ui_->edFrom->setFocus();
}

Tfrm_jqgzp1::~Tfrm_jqgzp1() { delete ui_; }

void Tfrm_jqgzp1::setDates(const QDate& from, const QDate& to) {
    ui_->edFrom->setDate(from);
    ui_->edTo->setDate(to);
}

bool Tfrm_jqgzp1::Save() {
    int saved = 0;
    // An existing period is loaded again inside the transaction and fails with "查无此记录" if it has
    // since gone, which rolls the whole save back.
    const bool ok = core::SaveInTransaction([&]() {
        Tsys_yj p(data::MainConnection());
        if (period_ > 0) {
            p.Load(period_);
            p.FailIf(!p.IsLoaded(), QStringLiteral("查无此记录"));
        }
        p.set(QStringLiteral("qsrq"), ui_->edFrom->date());
        p.set(QStringLiteral("jsrq"), ui_->edTo->date());
        p.Save();
        // The id is kept only after the transaction succeeds. For a new period, period() then
        // returns the new id, which NewPeriod uses to select it.
        saved = p.Id();
    }, QString());
    if (ok) period_ = saved;
    return ok;
}

// ---------- "计件工资处理" ----------

Tfrm_jqgzp::Tfrm_jqgzp(QWidget* parent) : ListScreen(QStringLiteral("计件工资处理"), parent) {
    setObjectName(QStringLiteral("Tfrm_jqgzp"));
    resize(1280, 720);
    // the periods on the left
    auto* left = new QWidget(this);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    periodGrid_ = new ui::DataGrid(left);
    periodGrid_->setAccessibleName(QStringLiteral("期间"));
    periodGrid_->setColumns(WagePeriodColumns());
    zero_ = new QCheckBox(QStringLiteral("显示计件为零"), left);
    zero_->setAccessibleName(zero_->text());
    l->addWidget(periodGrid_);
    l->addWidget(zero_);
    left->setMaximumWidth(300);
    addLeftPane(left, 1);
    grid()->setColumns(PeriodReceiptColumns());
    grid()->setEditable(true);
    grid()->setAccessibleName(QStringLiteral("入库记录"));
    // Each change of period refreshes the approve caption and reloads that period's receipts, so
    // the right pane always matches the selected period.
    connect(periodGrid_, &ui::DataGrid::currentRowChanged, this, [this](int) {
        updateApproveCaption();
        ShowReceipts();
    });
    connect(zero_, &QCheckBox::toggled, this, [this](bool) { ShowReceipts(); });
    // Only edits to the coefficient column are handled, and the column name is matched without
    // regard to case. The new value is read back from receipts_ after the grid has written it
    // there.
    connect(grid(), &ui::DataGrid::valueEdited, this, [this](int row, const QString& f) {
        if (f.compare(QStringLiteral("sub_jqbl"), Qt::CaseInsensitive) == 0) ChangeCoefficient(row, data::CellNumber(receipts_, row, "sub_jqbl"));
    });
    addAction(QStringLiteral("新增.&A"), [this]() { NewPeriod(); }, QStringLiteral("document-new"));
    addAction(QStringLiteral("编辑.&E"), [this]() { EditPeriod(); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeletePeriod(); }, QStringLiteral("edit-delete"));
    addAction(QStringLiteral("调阅单据"), [this]() { openOrder(receipts_, grid()->currentRow(), "SUB_ZID"); }, QStringLiteral("document-open"));
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int r) { openOrder(receipts_, r, "SUB_ZID"); });
    addAction(QStringLiteral("刷新"), [this]() { Query(); }, QStringLiteral("view-refresh"));
    approve_ = addAction(QStringLiteral("审核"), [this]() { ApproveOrRevoke(); }, QStringLiteral("emblem-default"));
    addExport();
    closeAction(this, QStringLiteral("退出.&Q"));
    setGridShares(1, 4);
    Query();
}

int Tfrm_jqgzp::currentPeriod() const {
    const int r = periodGrid_->currentRow();
    return r >= 0 && r < periods_.recordCount() ? data::CellInt(periods_, r, "autoid") : 0;
}

void Tfrm_jqgzp::Query(int locate) {
    // An explicit locate wins; otherwise the current period is kept across the reload.
    const int keep = locate ? locate : currentPeriod();
    Tool->OpenSql(periods_, WagePeriodsSql());
    periodGrid_->setDataset(&periods_);
    // The default is the last row: with three periods and no match, row 2 is selected. With no
    // periods, row is -1 and nothing is selected.
    int row = periods_.recordCount() - 1;   // the latest period first to hand
    for (int r = 0; r < periods_.recordCount(); ++r)
        if (keep && data::CellInt(periods_, r, "autoid") == keep) row = r;
    periodGrid_->setCurrentRow(row);
    updateApproveCaption();
    ShowReceipts();
}

void Tfrm_jqgzp::updateApproveCaption() {
    const int r = periodGrid_->currentRow();
    // Also false when no period is selected, so the action then reads "审核".
    const bool approved = r >= 0 && r < periods_.recordCount() && data::CellInt(periods_, r, "djzt") == 1;
    approve_->setText(approved ? QStringLiteral("反审") : QStringLiteral("审核"));
}

void Tfrm_jqgzp::ShowReceipts() {
    const int r = periodGrid_->currentRow();
    // Both bounds are the same date, so the receipt query is narrowed to that single day.
    QDate from(1899, 12, 30), to(1899, 12, 30);   // no period: no receipts
    if (r >= 0 && r < periods_.recordCount()) {
        from = data::DateOf(periods_.value(r, periods_.fieldIndex("qsrq")));
        to = data::DateOf(periods_.value(r, periods_.fieldIndex("jsrq")));
    }
    Tool->OpenSql(receipts_, PeriodReceiptsSql(from, to, zero_->isChecked()));
    // Edits in this grid are settled by ChangeCoefficient and are not posted as ordinary row
    // updates.
    receipts_.setClientOnly(true);   // the coefficient is written by the receipt itself
    grid()->setDataset(&receipts_);
    updateStatus();
}

void Tfrm_jqgzp::NewPeriod() {
    Tfrm_jqgzp1 d(0, this);
    // Also reloads when the dialog was saved but later cancelled, because Save has already set
    // period() to the new id.
    if (d.exec() == QDialog::Accepted || d.period() > 0) Query(d.period());
}

void Tfrm_jqgzp::EditPeriod() {
    const int p = currentPeriod();
    if (p == 0) return;
    Tfrm_jqgzp1 d(p, this);
    // The result is ignored: the list is reloaded, with the period kept selected, whether or not
    // anything was saved.
    d.exec();
    Query(p);
}

bool Tfrm_jqgzp::DeletePeriod() {
    const int p = currentPeriod();
    if (p == 0) return false;
    // Nothing is deleted unless the user confirms.
    if (!TKWRTOOL::Confirm(QStringLiteral("确定要删除此期间吗?"))) return false;
    const bool ok = core::SaveInTransaction([&]() {
        Tsys_yj period(data::MainConnection(), p);
        // The period is loaded again inside the transaction, so a period deleted elsewhere
        // meanwhile gives "查无此记录" instead of a silent no-op.
        period.FailIf(!period.IsLoaded(), QStringLiteral("查无此记录"));
        period.Delete();
    }, QStringLiteral("删除成功!!!"));
    // The deleted id is still current, so Query finds no match and selects the last period.
    Query();
    return ok;
}

bool Tfrm_jqgzp::ApproveOrRevoke() {
    const int p = currentPeriod();
    if (p == 0) return false;
    Tsys_yj period(data::MainConnection(), p);
    bool ok = false;
    // Approval can be long and runs under the progress window, which reports the result. Revoking
    // runs directly, and its failure message is shown here.
    if (!period.Approved()) {
        ok = ui::RunWithProgress(this, QStringLiteral("正在处理，请稍候!!!"), [&](const data::ReportProgress& progress) { period.Approve(progress); });
    } else {
        try {
            period.Revoke();
            ok = true;
        } catch (const std::exception& e) {
            TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        }
    }
    if (ok) TKWRTOOL::Inform(QStringLiteral("计件工资处理成功!!!"), QStringLiteral("提示"));
    // Reloading with p keeps the period selected and sets the caption to its new state.
    Query(p);
    return ok;
}

bool Tfrm_jqgzp::ChangeCoefficient(int row, double coefficient) {
    if (row < 0 || row >= receipts_.recordCount()) return false;
    const int receipt = data::CellInt(receipts_, row, "ID");
    try {
        // A failure here leaves the stored receipt as it was; reloading the receipts discards the
        // value typed in the grid.
        ChangeReceiptCoefficient(data::MainConnection(), receipt, coefficient);
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        ShowReceipts();   // the edit is cancelled: the stored row again
        return false;
    }
    // the row shows its new rate and wage
    engine::Dataset fresh;
    // Reads back the rate and wage that the receipt now has in the database, rather than working
    // them out here.
    Tool->OpenSql(fresh, QStringLiteral("select sub_jqbl, sub_jqdj, sub_jqgz from SC_RKD where ID = ") + QString::number(receipt));
    // Copies the three fields into the grid's row and posts them, so only this row changes and the
    // grid's position is restored afterwards.
    receipts_.moveTo(row);
    for (const char* f : {"sub_jqbl", "sub_jqdj", "sub_jqgz"}) receipts_.setValue(f, fresh.value(0, fresh.fieldIndex(f)));
    receipts_.post();
    grid()->refresh();
    grid()->setCurrentRow(row);
    return true;
}

// ---------- "计件系数审核管理" ----------

Tfrm_xssh::Tfrm_xssh(QWidget* parent) : ListScreen(QStringLiteral("计件系数审核管理"), parent) {
    setObjectName(QStringLiteral("Tfrm_xssh"));
    resize(1200, 680);
    enableDateRange([this]() { Query(); }, QStringLiteral("下达时间："), QStringLiteral("至"));
    includeOpen_ = Band(this).check(QStringLiteral("包括未审"));
    grid()->setColumns(CoefficientLineColumns());
    grid()->setEditable(true);
    // ticked rows stand out in light green
    grid()->model()->setRowStyler([this](int row, int role) -> QVariant {
        // The xz tick column lives only in the client rows; any non-zero value counts as ticked.
        if (role == Qt::BackgroundRole && row < rows_.recordCount() && data::CellInt(rows_, row, "xz") != 0) return QColor(0xcc, 0xf5, 0xcc);
        return {};
    });
    // A tick typed into the grid changes the row colour, so the viewport is repainted at once
    // instead of waiting for the next refresh.
    connect(grid(), &ui::DataGrid::valueEdited, this, [this](int, const QString&) { grid()->view()->viewport()->update(); });
    addAction(QStringLiteral("全选"), [this]() { TickRows(All); }, QStringLiteral("edit-select-all"));
    addAction(QStringLiteral("反选"), [this]() { TickRows(None); });
    addAction(QStringLiteral("未审全选"), [this]() { TickRows(Open); });
    addAction(QStringLiteral("已审全选"), [this]() { TickRows(Approved); });
    addSeparator();
    addAction(QStringLiteral("审核"), [this]() { Run(true); }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("反审"), [this]() { Run(false); }, QStringLiteral("edit-undo"));
    addExport();
    closeAction(this);
    Query();
}

void Tfrm_xssh::Query() {
    showRows(rows_, CoefficientLinesSql(dateFrom(), dateTo(), includeOpen_->isChecked()));
    rows_.setClientOnly(true);
    // Every reload clears all ticks, so ticks never carry over to a new set of rows.
    TickRows(None);   // nothing ticked yet
}

void Tfrm_xssh::TickRows(Tick which) {
    // A negative current row is raised to 0 so the cursor can be put back after the loop moves
    // through the dataset.
    const int current = std::max(0, grid()->currentRow());
    for (int r = 0; r < rows_.recordCount(); ++r) {
        const bool approved = data::CellInt(rows_, r, "sub_xssh") == 1;
        // None matches no case, so it clears every tick. With three rows of which one has sub_xssh
        // = 1, Open ticks the other two and Approved ticks only that one.
        const bool on = which == All || (which == Open && !approved) || (which == Approved && approved);
        rows_.moveTo(r);
        rows_.setValue("xz", engine::Value::integer(on ? 1 : 0));
        rows_.post();
    }
    grid()->refresh();
    if (current < rows_.recordCount()) grid()->setCurrentRow(current);
}

void Tfrm_xssh::Run(bool approve) {
    std::vector<int> lines;
    for (int r = 0; r < rows_.recordCount(); ++r)
        if (data::CellInt(rows_, r, "xz") != 0) lines.push_back(data::CellInt(rows_, r, "ID"));
    if (lines.empty()) return;
    const QStringList failures = ApproveLineCoefficients(data::MainConnection(), lines, approve);
    // Lines that were refused are listed one per line; the others have already been processed.
    if (!failures.isEmpty()) TKWRTOOL::Inform(failures.join(QLatin1Char('\n')), QStringLiteral("提示"));
    // Reloads to show the new approval states; this also clears the ticks.
    Query();
}

// ---------- "生产入库汇总表" ----------

Tfrm_jqgzgl::Tfrm_jqgzgl(QWidget* parent) : ListScreen(QStringLiteral("生产入库汇总表"), parent) {
    setObjectName(QStringLiteral("Tfrm_jqgzgl"));
    enableDateRange([this]() { Query(); }, QStringLiteral("完工日期："), QStringLiteral("至"));
    Band b(this);
    field_ = b.add(QStringLiteral("查询字段："), new QComboBox);
    field_->addItems({QStringLiteral("操作员"), QStringLiteral("工种号及工序名称"), QStringLiteral("部件号及部件名称")});
    text_ = b.edit(QStringLiteral("内容："), 140, [this]() { Query(); });
    auto* pick = b.add(QString(), new QPushButton(QStringLiteral("...")));
    pick->setAccessibleName(QStringLiteral("选择人员"));
    pick->setMaximumWidth(30);
    connect(pick, &QPushButton::clicked, this, [this]() {
        engine::Dataset people;
        // The search box opens with the current content text as its starting filter and matches it
        // against both the person's number and name.
        const int chosen = PickFrom(this, QStringLiteral("人员供选"), QStringLiteral("编号、姓名："), {{"rybh", "编号", 80}, {"ryxm", "姓名", 160}}, text_->text().trimmed(),
                                    [](const QString& t) {
                                        return QStringLiteral("select rybh, ryxm from jc_ryinfo where ryxm like ") + data::SqlLikeText(t) + QStringLiteral(" or rybh like ") +
                                               data::SqlLikeText(t) + QStringLiteral(" order by rybh");
                                    },
                                    people);
        // A cancelled or out-of-range choice leaves the filter untouched.
        if (chosen < 0 || chosen >= people.recordCount()) return;
        // Switches the query field to the operator so that the chosen name is matched against the
        // worker column.
        field_->setCurrentIndex(0);
        text_->setText(data::CellText(people, chosen, "ryxm"));
        Query();
    });
    totals_ = b.check(QStringLiteral("合计"));
    connect(totals_, &QCheckBox::toggled, this, [this](bool on) {
        // Filters the loaded rows on the client, with no new query. Only rows whose process column
        // holds the "合计" marker remain.
        rows_.setFilter(on ? std::string("sub_gxbh = '合计'") : std::string());
        grid()->refresh();
        updateStatus();
    });
    grid()->setColumns(ReceiptSummaryColumns());
    paintTotals(grid(), rows_, "sub_gxbh", QStringLiteral("合计"));
    addAction(QStringLiteral("明细"), [this]() {
        const int r = grid()->currentRow();
        // The current row's worker, or an empty string when no row is selected. The detail opens
        // as its own window with no parent and deletes itself when closed.
        auto* d = new Tfrm_scrkdmx(nullptr, r >= 0 && r < rows_.recordCount() ? data::CellText(rows_, r, "sub_czy") : QString());
        d->setDates(dateFrom(), dateTo());
        d->Query();
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
    }, QStringLiteral("document-open"));
    addTemplatePrint(QStringLiteral("生产入库汇总表"), QStringLiteral("生产入库汇总表"), [this]() {
        return std::map<QString, QString>{{QStringLiteral("period"), periodText(this)}};
    });
    addExport();
    closeAction(this);
    Query();
}

void Tfrm_jqgzgl::Query() {
    showRows(rows_, ReceiptSummarySql(dateFrom(), dateTo(), field_->currentIndex(), text_->text()));
    // Puts the totals filter back on the newly loaded rows while the box is ticked.
    if (totals_->isChecked()) {
        rows_.setFilter("sub_gxbh = '合计'");
        grid()->refresh();
        updateStatus();
    }
}

// ---------- "计件工资汇总表" ----------

Tfrm_jqgzpb::Tfrm_jqgzpb(QWidget* parent) : ListScreen(QStringLiteral("计件工资汇总表"), parent) {
    setObjectName(QStringLiteral("Tfrm_jqgzpb"));
    enableDateRange([this]() { Query(); }, QStringLiteral("入库日期："), QStringLiteral("至"));
    kind_ = Band(this).add(QStringLiteral("类别："), new QComboBox);
    kind_->addItems({QStringLiteral("全部"), QStringLiteral("自制"), QStringLiteral("委外")});
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int) { Query(); });
    grid()->setColumns(WageSummaryColumns());
    // Opens the worker's wage detail for this screen's date range in a docked tab. Out-of-range
    // rows, such as -1, are ignored.
    auto detail = [this](int r) {
        if (r < 0 || r >= rows_.recordCount()) return;
        const QString worker = data::CellText(rows_, r, "sub_czy");
        ui::DockScreen(new Tfrm_jqgzmx(worker, dateFrom(), dateTo()), QStringLiteral("计件工资明细表"));
    };
    addAction(QStringLiteral("明细"), [this, detail]() { detail(grid()->currentRow()); }, QStringLiteral("document-open"));
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, detail);
    addTemplatePrint(QStringLiteral("计件工资汇总表"), QStringLiteral("计件工资汇总表"), [this]() {
        return std::map<QString, QString>{{QStringLiteral("period"), periodText(this)}, {QStringLiteral("kind"), kind_->currentText()}};
    });
    addExport();
    closeAction(this);
    Query();
}

void Tfrm_jqgzpb::Query() { showRows(rows_, WageSummarySql(dateFrom(), dateTo(), kind_->currentIndex())); }

// ---------- "计件工资明细表" ----------

Tfrm_jqgzmx::Tfrm_jqgzmx(const QString& worker, const QDate& from, const QDate& to, QWidget* parent) : ListScreen(QStringLiteral("计件工资明细表"), parent) {
    setObjectName(QStringLiteral("Tfrm_jqgzmx"));
    enableDateRange([this]() { Query(); }, QStringLiteral("入库日期："), QStringLiteral("至"));
    // The dates come from the summary that opened the screen; the worker box can then be changed
    // and re-queried here.
    setDates(from, to);
    worker_ = Band(this).edit(QStringLiteral("操作工："), 120, [this]() { Query(); });
    worker_->setText(worker);
    grid()->setColumns(WageDetailColumns());
    addLowerGrid()->setColumns(WageDetailByItemColumns());
    lowerGrid()->setAccessibleName(QStringLiteral("按部件及工序汇总"));
    addAction(QStringLiteral("调阅单据"), [this]() { openOrder(rows_, grid()->currentRow(), "SUB_ZID"); }, QStringLiteral("document-open"));
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int r) { openOrder(rows_, r, "SUB_ZID"); });
    addTemplatePrint(QStringLiteral("计件工资明细表"), QStringLiteral("计件工资明细表"), [this]() {
        return std::map<QString, QString>{{QStringLiteral("period"), periodText(this)}, {QStringLiteral("worker"), worker_->text()}};
    });
    addExport();
    addExport(true, QStringLiteral("汇总导出Excel"));
    closeAction(this);
    Query();
}

void Tfrm_jqgzmx::Query() {
    showRows(rows_, WageDetailSql(dateFrom(), dateTo(), worker_->text().trimmed()));
    // The upper and lower grids use the same dates and trimmed worker, so the per-item totals
    // always match the detail rows above.
    showRows(items_, WageDetailByItemSql(dateFrom(), dateTo(), worker_->text().trimmed()), {}, lowerGrid());
}

// ---------- "操作工台账汇总表" ----------

Tfrm_czygzhz::Tfrm_czygzhz(QWidget* parent) : ListScreen(QStringLiteral("操作工台账汇总表"), parent) {
    setObjectName(QStringLiteral("Tfrm_czygzhz"));
    enableDateRange([this]() { Query(); }, QStringLiteral("日期："), QStringLiteral("至"));
    Band b(this);
    process_ = b.edit(QStringLiteral("工序名称："), 100, [this]() { Query(); });
    worker_ = b.edit(QStringLiteral("操作工："), 100, [this]() { Query(); });
    size_ = b.edit(QStringLiteral("规格："), 100, [this]() { Query(); });
    outsourced_ = b.check(QStringLiteral("只显示委外"));
    connect(outsourced_, &QCheckBox::toggled, this, [this](bool) { Query(); });
    grid()->setColumns(WorkerLedgerColumns());
    auto detail = [this](int r) {
        if (r < 0 || r >= rows_.recordCount()) return;
        // The item id, process code and worker of the summary row pin the detail down to that one
        // ledger line for the same dates.
        ui::DockScreen(new Tfrm_czygzmx(data::CellInt(rows_, r, "dz_wpid"), data::CellText(rows_, r, "dz_gxbh"), data::CellText(rows_, r, "dz_czy"), dateFrom(), dateTo()),
                       QStringLiteral("操作工台账明细"));
    };
    addAction(QStringLiteral("明细"), [this, detail]() { detail(grid()->currentRow()); }, QStringLiteral("document-open"));
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, detail);
    addTemplatePrint(QStringLiteral("操作工台账汇总表"), QStringLiteral("操作工台账汇总表"), [this]() {
        return std::map<QString, QString>{{QStringLiteral("period"), periodText(this)}};
    });
    addExport();
    closeAction(this);
    Query();
}

void Tfrm_czygzhz::Query() {
    WorkerLedgerFilter f{dateFrom(), dateTo(), process_->text(), worker_->text(), size_->text(), outsourced_->isChecked()};
    showRows(rows_, WorkerLedgerSql(f));
}

// ---------- "操作工台账明细" ----------

Tfrm_czygzmx::Tfrm_czygzmx(int item, const QString& process, const QString& worker, const QDate& from, const QDate& to, QWidget* parent)
    : ListScreen(QStringLiteral("操作工台账明细"), parent), item_(item), process_(process), worker_(worker) {
    setObjectName(QStringLiteral("Tfrm_czygzmx"));
    enableDateRange([this]() { Query(); }, QStringLiteral("日期："), QStringLiteral("至"));
    setDates(from, to);
    kind_ = Band(this).add(QStringLiteral("类型："), new QComboBox);
    kind_->addItems({QStringLiteral("全部"), QStringLiteral("入库"), QStringLiteral("领料")});
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int) { Query(); });
    grid()->setColumns(WorkerLedgerDetailColumns());
    auto open = [this](int r) {
        if (r < 0 || r >= rows_.recordCount()) return;
        // The ledger row holds only the order number, so the order id is looked up first. When
        // nothing is found, no order is opened.
        const int order = Tool->ScalarInt(QStringLiteral("select top 1 id from SC_RWD where rwdh = ") + data::SqlText(data::CellText(rows_, r, "dz_rwdh")));
        if (order > 0) core::FollowLink(QStringLiteral("open production task order"), order);
    };
    addAction(QStringLiteral("调阅单据"), [this, open]() { open(grid()->currentRow()); }, QStringLiteral("document-open"));
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, open);
    addPrintAndExport(QStringLiteral("操作工台账明细"));
    closeAction(this);
    Query();
}

void Tfrm_czygzmx::Query() { showRows(rows_, WorkerLedgerDetailSql(dateFrom(), dateTo(), item_, process_, worker_, kind_->currentIndex())); }

// Registers five screens by name; the two detail screens are missing because they can only be
// built with arguments.
void RegisterWageScreens() {
    ui::RegisterScreen(QStringLiteral("Tfrm_jqgzp"), [](QWidget* p) -> QWidget* { return new Tfrm_jqgzp(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_xssh"), [](QWidget* p) -> QWidget* { return new Tfrm_xssh(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_jqgzgl"), [](QWidget* p) -> QWidget* { return new Tfrm_jqgzgl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_jqgzpb"), [](QWidget* p) -> QWidget* { return new Tfrm_jqgzpb(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_czygzhz"), [](QWidget* p) -> QWidget* { return new Tfrm_czygzhz(p); });
}

} // namespace production
