/*
 * Builds the production look-up screens and registers them by name. Each screen is a ListScreen
 * whose constructor places a date range and its filter inputs in the filter band, sets the grid
 * columns and actions, then runs Query once. Query reads the inputs as they stand, builds the
 * statement from them and reopens the screen's own dataset, so no filter state is kept between
 * queries. Rows are opened through the "open production task order" link with the row's order id,
 * not through the order screen's class. Tfrm_scphcx shows two datasets in tabs and opens a task
 * order or an other receipt or issue document, depending on the tab.
 */
#include "production/screens/sheetqueries.h"
#include "production/screens/screenparts.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "production/transitreport.h"
#include "ui/gridexport.h"
#include "ui/screens.h"
#include "ui/tabs.h"
#include "warehouse/screens/otherdocs.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using data::TKWRTOOL;
using data::Tool;

namespace production {

namespace {

// A grid with no current row reports -1, and a row past the dataset's end has no cell, so both
// open nothing. Otherwise the row's integer field becomes the link key; the field name depends on
// the dataset: "ID" for plan and order rows, "fid" for the process rows of Tfrm_gxcxinfo.
void openOrderOfRow(engine::Dataset& rows, int row, const char* field) {
    if (row < 0 || row >= rows.recordCount()) return;
    core::FollowLink(QStringLiteral("open production task order"), data::CellInt(rows, row, field));
}

} // namespace

// ---------- "加工卡查找及管理" ----------

Tfrm_gxcxwin::Tfrm_gxcxwin(QWidget* parent) : ListScreen(QStringLiteral("加工卡查找及管理"), parent) {
    setObjectName(QStringLiteral("Tfrm_gxcxwin"));
    // The date range goes in before the Band is built because Band reads the band's item count
    // once, in its constructor, and inserts two places before the end from then on.
    enableDateRange([this]() { Query(); }, QStringLiteral("日期："), QStringLiteral("至"));
    Band b(this);
    // An empty label makes Band add no QLabel and set an empty accessible name, so the name is set
    // on the next lines, after add has run.
    kind_ = b.add(QString(), new QComboBox);
    // Query passes the index of the chosen item as the date kind, so this order fixes the meaning:
    // 0 issue date, 1 planned start, 2 planned end, 3 actual start, 4 actual finish.
    kind_->addItems({QStringLiteral("下达日期"), QStringLiteral("计划开始"), QStringLiteral("计划结束"), QStringLiteral("实际开工日期"), QStringLiteral("实际完工日期")});
    kind_->setAccessibleName(QStringLiteral("日期类别"));
    part_ = b.edit(QStringLiteral("部件名称："), 140, [this]() { Query(); });
    finished_ = b.check(QStringLiteral("包括已完成"));
    grid()->setColumns(PlanStatusColumns());
    // The action queries again after the order closes, so changes made there show up; the
    // double-click on the next line opens the order without querying again.
    addAction(QStringLiteral("调阅单据"), [this]() { openOrderOfRow(rows_, grid()->currentRow(), "ID"); Query(); }, QStringLiteral("document-open"));
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int r) { openOrderOfRow(rows_, r, "ID"); });
    addPrintAndExport(QStringLiteral("生产计划情况表"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    Query();
}

void Tfrm_gxcxwin::Query() {
    PlanStatusFilter f{dateFrom(), dateTo(), kind_->currentIndex(), part_->text(), finished_->isChecked()};
    showRows(rows_, PlanStatusSql(f));
}

// ---------- "加工工序查找" ----------

Tfrm_gxcxinfo::Tfrm_gxcxinfo(QWidget* parent) : ListScreen(QStringLiteral("加工工序查找"), parent) {
    setObjectName(QStringLiteral("Tfrm_gxcxinfo"));
    // The grid has the four fixed columns followed by ten groups of seven per-process columns, 74
    // columns in all.
    resize(1280, 700);
    enableDateRange([this]() { Query(); }, QStringLiteral("生产下达日期："), QStringLiteral("到"));
    core::GridColumns c = {core::Column("djbh", "生产任务单号", 120), core::Column("cpsl", "数量", 60, "0.##"), core::Column("cpmc", "产品名称", 100),
                           core::Column("cpth", "图号", 80)};
    for (int k = 1; k <= 10; ++k) {
        // The process number is padded to two digits, so k = 3 gives "03" and k = 10 gives "10";
        // the field "gy" then becomes "gy03" and its title "工序03".
        const QString s = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        // Each column starts empty with only its width and format, and then gets the numbered
        // field and title; s is captured by reference, which holds because the lambda only runs
        // inside this iteration.
        auto col = [&](const char* f, const char* t, int w, const char* fmt = "") {
            core::GridColumn g = core::Column("", "", w, fmt);
            g.field = QString::fromUtf8(f) + s;
            g.title = QString::fromUtf8(t) + s;
            return g;
        };
        c.push_back(col("gy", "工序", 80));
        c.push_back(col("gykh", "加工卡", 110));
        c.push_back(col("ckrq", "出库日期", 90));
        c.push_back(col("cks", "出库数", 65, "0.##"));
        c.push_back(col("rkrq", "入库日期", 90));
        c.push_back(col("rks", "入库数", 65, "0.##"));
        c.push_back(col("yq", "余欠", 60, "0.##"));
    }
    grid()->setColumns(c);
    addAction(QStringLiteral("调阅单据"), [this]() { openOrderOfRow(rows_, grid()->currentRow(), "fid"); }, QStringLiteral("document-open"));
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int r) { openOrderOfRow(rows_, r, "fid"); });
    addExport();
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    Query();
}

void Tfrm_gxcxinfo::Query() {
    // The rows are opened through OpenTransitRows on the adoc connection instead of showRows, so
    // the grid is pointed at the reopened dataset and the status line refreshed by hand.
    TKWRTOOL::ShowWait(QStringLiteral("正在查询，请稍候"));
    OpenTransitRows(&data::DM->adoc, rows_, dateFrom(), dateTo());
    TKWRTOOL::HideWait();
    grid()->setDataset(&rows_);
    updateStatus();
}

// ---------- "批号查询" ----------

Tfrm_scphcx::Tfrm_scphcx(QWidget* parent, const QString& batch) : ListScreen(QStringLiteral("批号查询"), parent) {
    setObjectName(QStringLiteral("Tfrm_scphcx"));
    // The field starts with the batch passed to the constructor, and a query runs at the end of
    // the constructor only when that batch is not empty, so an empty start shows empty lists.
    batch_ = addSearchField(QStringLiteral("批号："), [this]() { Query(); });
    batch_->setText(batch);
    grid()->setColumns(BatchLineColumns());
    // the two lists in tabs: the stock lines and the task orders
    tabs_ = new QTabWidget(this);
    orderGrid_ = new ui::DataGrid(this);
    orderGrid_->setAccessibleName(QStringLiteral("生产任务单批号"));
    orderGrid_->setColumns({core::Column("scph", "批号", 100), core::Column("wgztmc", "状态", 60), core::Column("XDRQ", "下单日期", 90),
                            core::Column("RWDH", "任务单号", 120), core::Column("wp_no", "产品编号", 100), core::Column("wp_mc", "部件名称", 110),
                            core::Column("wp_xh", "图号", 90), core::Column("JLSL", "计划数量", 80, "0.##"), core::Column("SJWGSL", "完工数量", 80, "0.##")});
    auto* lower = addLowerGrid();
    lower->hide();
    // addTab moves the main grid and the order grid into the tab widget, which then sits in the
    // left pane; the tab order fixes the index that open checks.
    tabs_->addTab(grid(), QStringLiteral("物品批号列表"));
    tabs_->addTab(orderGrid_, QStringLiteral("生产任务单批号"));
    addLeftPane(tabs_, 1);
    addAction(QStringLiteral("调阅单据"), [this]() { open(); }, QStringLiteral("document-open"));
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { open(); });
    connect(orderGrid_, &ui::DataGrid::rowDoubleClicked, this, [this](int) { open(); });
    addExport();
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    if (!batch.isEmpty()) Query();
}

void Tfrm_scphcx::Query() {
    // Both lists are filtered by the same batch text: the stock lines go to the main grid through
    // showRows, the task orders are opened and attached to the order grid directly.
    showRows(lines_, BatchLinesSql(batch_->text()));
    Tool->OpenSql(orders_, BatchOrdersSql(batch_->text()));
    orderGrid_->setDataset(&orders_);
}

void Tfrm_scphcx::open() {
    // Index 1 is the second tab, the task orders; on it the order of the current row is opened by
    // its "ID".
    if (tabs_->currentIndex() == 1) {
        openOrderOfRow(orders_, orderGrid_->currentRow(), "ID");
        return;
    }
    const int row = grid()->currentRow();
    if (row < 0 || row >= lines_.recordCount()) return;
    const QString name = data::CellText(lines_, row, "djmc");
    const int id = data::CellInt(lines_, row, "id");
    // Only other receipt and other issue documents open, as a modal dialog; a stock line of any
    // other document does nothing. The first argument is true for 其他入库单 and false for 其他出库单.
    if (name != QStringLiteral("其他入库单") && name != QStringLiteral("其他出库单")) return;
    warehouse::Tfrm_otherdoc d(name == QStringLiteral("其他入库单"), id, this);
    d.exec();
}

// ---------- issues and receipts ----------

Tfrm_sclld::Tfrm_sclld(QWidget* parent) : ListScreen(QStringLiteral("生产领料单"), parent) {
    setObjectName(QStringLiteral("Tfrm_sclld"));
    enableDateRange([this]() { Query(); }, QStringLiteral("领料日期："), QStringLiteral("至"));
    Band b(this);
    field_ = b.add(QStringLiteral("查询字段："), new QComboBox);
    field_->addItems({QStringLiteral("操作工"), QStringLiteral("工序号及工序名称"), QStringLiteral("部件号及部件名称")});
    text_ = b.edit(QStringLiteral("查询内容："), 140, [this]() { Query(); });
    totals_ = b.check(QStringLiteral("合计"));
    // Ticking the box filters the loaded rows down to those whose sub_gxbh is '合计' without a new
    // query; unticking clears the filter.
    connect(totals_, &QCheckBox::toggled, this, [this](bool on) {
        rows_.setFilter(on ? std::string("sub_gxbh = '合计'") : std::string());
        grid()->refresh();
        updateStatus();
    });
    grid()->setColumns(IssueSummaryColumns());
    addAction(QStringLiteral("明细"), [this]() {
        const int r = grid()->currentRow();
        // The detail screen opens as a separate window with no parent, is deleted when closed, and
        // is filled with the current row's operator; with no valid current row it opens with an
        // empty operator.
        auto* d = new Tfrm_sclldmx(nullptr, r >= 0 && r < rows_.recordCount() ? data::CellText(rows_, r, "sub_czy") : QString());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
    }, QStringLiteral("document-open"));
    addPrintAndExport(QStringLiteral("生产领料汇总表"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    Query();
}

void Tfrm_sclld::Query() {
    showRows(rows_, IssueSummarySql(dateFrom(), dateTo(), field_->currentIndex(), text_->text()));
    // The totals filter is applied again after the rows are reopened, so a ticked box still holds
    // after a new query.
    if (totals_->isChecked()) {
        rows_.setFilter("sub_gxbh = '合计'");
        grid()->refresh();
    }
}

Tfrm_sclldmx::Tfrm_sclldmx(QWidget* parent, const QString& worker) : ListScreen(QStringLiteral("生产领料明细"), parent) {
    setObjectName(QStringLiteral("Tfrm_sclldmx"));
    enableDateRange([this]() { Query(); }, QStringLiteral("领料日期："), QStringLiteral("至"));
    Band b(this);
    worker_ = b.edit(QStringLiteral("操作工："), 120, [this]() { Query(); });
    // The operator passed in is set before the first query at the end of the constructor, so the
    // screen opens already filtered by it.
    worker_->setText(worker);
    like_ = b.check(QStringLiteral("模糊查询"));
    grid()->setColumns(IssueDetailColumns());
    addPrintAndExport(QStringLiteral("生产领料明细"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    Query();
}

void Tfrm_sclldmx::Query() { showRows(rows_, IssueDetailSql(dateFrom(), dateTo(), worker_->text(), like_->isChecked())); }

Tfrm_scrkdmx::Tfrm_scrkdmx(QWidget* parent, const QString& worker) : ListScreen(QStringLiteral("生产入库明细"), parent) {
    setObjectName(QStringLiteral("Tfrm_scrkdmx"));
    enableDateRange([this]() { Query(); }, QStringLiteral("入库日期："), QStringLiteral("至"));
    Band b(this);
    worker_ = b.edit(QStringLiteral("操作工："), 100, [this]() { Query(); });
    worker_->setText(worker);
    like_ = b.check(QStringLiteral("模糊"));
    process_ = b.edit(QStringLiteral("工序："), 100, [this]() { Query(); });
    item_ = b.edit(QStringLiteral("物品："), 120, [this]() { Query(); });
    grid()->setColumns(ReceiptDetailColumns());
    addPrintAndExport(QStringLiteral("生产入库明细"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    Query();
}

void Tfrm_scrkdmx::Query() {
    ReceiptDetailFilter f{dateFrom(), dateTo(), worker_->text(), process_->text(), item_->text(), like_->isChecked()};
    showRows(rows_, ReceiptDetailSql(f));
}

Tfrm_llpb::Tfrm_llpb(QWidget* parent) : ListScreen(QStringLiteral("领料报表"), parent) {
    setObjectName(QStringLiteral("Tfrm_llpb"));
    enableDateRange([this]() { Query(); }, QStringLiteral("下达日期："), QStringLiteral("至"));
    Band b(this);
    order_ = b.edit(QStringLiteral("任务单号："), 130, [this]() { Query(); });
    state_ = b.add(QStringLiteral("状态："), new QComboBox);
    // The state index goes to IssueReportSql as is: 0 all, 1 not issued, 2 issued.
    state_->addItems({QStringLiteral("全部"), QStringLiteral("未领"), QStringLiteral("已领")});
    grid()->setColumns(IssueReportColumns());
    addPrintAndExport(QStringLiteral("领料报表"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    Query();
}

void Tfrm_llpb::Query() { showRows(rows_, IssueReportSql(dateFrom(), dateTo(), order_->text(), state_->currentIndex())); }

void RegisterSheetQueryScreens() {
    // RegisterTransitProcedure is called here together with the screens.
    RegisterTransitProcedure();
    ui::RegisterScreen(QStringLiteral("Tfrm_gxcxwin"), [](QWidget* p) -> QWidget* { return new Tfrm_gxcxwin(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_gxcxinfo"), [](QWidget* p) -> QWidget* { return new Tfrm_gxcxinfo(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_scphcx"), [](QWidget* p) -> QWidget* { return new Tfrm_scphcx(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_sclld"), [](QWidget* p) -> QWidget* { return new Tfrm_sclld(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_sclldmx"), [](QWidget* p) -> QWidget* { return new Tfrm_sclldmx(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_scrkdmx"), [](QWidget* p) -> QWidget* { return new Tfrm_scrkdmx(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_llpb"), [](QWidget* p) -> QWidget* { return new Tfrm_llpb(p); });
    // The "batch search" link opens a batch screen with no parent for the key's text, deleted on
    // close, and returns true at once without waiting; because the batch is passed in, the screen
    // queries as it is built.
    core::RegisterLink(QStringLiteral("batch search"), QString(), QStringLiteral("批号查询"), [](const QVariant& key, int) -> QVariant {
        auto* s = new Tfrm_scphcx(nullptr, key.toString());
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->show();
        return true;
    });
}

} // namespace production
