/*
 * Builds three warehouse report screens (the receipts, issues and balance report, the stock status
 * list and one item's stock ledger) plus a warehouse picker and a helper that opens a stock
 * document by its ID. On the two report screens, the filter widgets feed build(), which runs the
 * report object's Build and Show inside a progress dialog to fill the rows_ dataset, then
 * refreshes the grid, status and chart. Later searches and tree clicks only set a filter on rows_
 * and do not rebuild. Drill-down keeps the node codes visited on stack_ so Back can rebuild the
 * previous view. The ledger screen is opened only through OpenStockLedger, which renumbers the
 * item's ledger first.
 */
#include "warehouse/screens/stockreports.h"
#include "warehouse/screens/reportparts.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/screens/lists.h"
#include "ui/charts.h"
#include "ui/datagrid.h"
#include "ui/gridexport.h"
#include "ui/progress.h"
#include "ui/report.h"
#include "ui/screens.h"
#include "ui/tabs.h"
#include "ui/trees.h"
#include "warehouse/stockledger.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;

namespace warehouse {

using namespace reportparts;

namespace {

// "仓库:" lists: every warehouse (the first item "全部仓库" when asked), the id as item data
void fillStores(QComboBox* box, bool all, const QString& where = QString()) {
    // Item data 0 stands for every warehouse. Tfrm_kczk relies on this: a 0 store becomes an empty
    // store list for the ledger and is passed as is to Build.
    if (all) box->addItem(QStringLiteral("全部仓库"), 0);
    engine::Dataset d;
    // The where text is pasted between the table and "order by" without any quoting, so a caller
    // must pass a complete clause. The default empty string lists every row.
    Tool->OpenSql(d, QStringLiteral("select id, ck_mc from jc_ckinfo ") + where + QStringLiteral(" order by ck_no"));
    for (int r = 0; r < d.recordCount(); ++r) box->addItem(data::CellText(d, r, "ck_mc"), data::CellInt(d, r, "id"));
}

QString storeName(int id) {
    // Runs one query per call. When no row matches, the number itself is shown, so a missing
    // warehouse 7 is labelled "7".
    engine::Value v = Tool->Scalar(QStringLiteral("select ck_mc from jc_ckinfo where id = ") + QString::number(id));
    return v.isNull() ? QString::number(id) : data::fromStd(v.toString());
}

// The rows of a report shown in its grid, the current row kept at the top.
void showIn(ui::DataGrid* grid, engine::Dataset& rows) {
    grid->setDataset(&rows);
    // Row 0 is selected only when there are rows. An empty dataset leaves no current row, so the
    // showChart methods fall back to their no-row case.
    if (!rows.isEmpty()) grid->setCurrentRow(0);
}

// The action is parented to the widget, so the widget owns it and deletes it. It appears in the
// right-click menu only when that widget's context-menu policy is Qt::ActionsContextMenu, as set
// on the grid views below.
QAction* contextAction(QWidget* on, const QString& text, std::function<void()> f) {
    auto* a = new QAction(text, on);
    QObject::connect(a, &QAction::triggered, on, [f]() { f(); });
    on->addAction(a);
    return a;
}

// The right of the window a stored document opens in, and the link that opens it by ID.
struct DocumentWindow {
    // An empty string means no right is checked before opening.
    const char* right;
    // A null link means no window is provided for that type, and OpenStockDocument says so to the
    // user.
    const char* link;
};
DocumentWindow windowOf(int type) {
    // Searched in order and the first match wins. Several types share one entry, so they open the
    // same window under the same right.
    static const std::pair<int, DocumentWindow> windows[] = {
        {13, {"02.01", "open other receipt"}},   {2302, {"02.01", "open other receipt"}},  {2303, {"02.01", "open other receipt"}},
        {100, {"02.01", "open other receipt"}},  {23, {"02.02", "open other issue"}},      {2301, {"02.02", "open other issue"}},
        {102, {"", "open purchasing document"}}, {301, {"", "open purchasing document"}},  {302, {"", "open purchasing document"}},
        {21, {"04.05", "open sales issue"}},     {22, {"04.05", "open sales issue"}},      {501, {"02.03", nullptr}},
        {502, {"02.03", nullptr}},               {401, {"02.04", nullptr}},                {402, {"02.04", nullptr}},
        {802, {"02.05", nullptr}},               {801, {"02.06", nullptr}},                {101, {"02.11", nullptr}},
        {201, {"02.11", nullptr}},               {1011, {"02.11", nullptr}},               {1103, {"02.11", nullptr}},
        {20111, {"02.11", nullptr}},             {11031, {"02.11", nullptr}},              {10111, {"02.11", nullptr}},
        {101111, {"02.11", nullptr}},
    };
    for (const auto& w : windows)
        if (w.first == type) return w.second;
    // Any type not listed gets no right and no link, so OpenStockDocument reports the document as
    // not yet provided.
    return {"", nullptr};
}

} // namespace

// ---------- shared ----------

void OpenStockDocument(int id) {
    engine::Dataset q;
    // The left join keeps the record even when its type has no row in xt_djlx. In that case
    // typename is null and only the record's own djmc can name it.
    Tool->OpenSql(q, QStringLiteral("select a.djlx, a.djmc, b.djmc as typename from dbjl a left join xt_djlx b on a.djlx = b.djlx where a.id = ") + QString::number(id));
    // An ID with no record shows a message and opens nothing.
    if (q.isEmpty()) {
        TKWRTOOL::Inform(QStringLiteral("查无此记录"));
        return;
    }
    int type = data::CellInt(q, 0, "djlx");
    QString name = data::CellText(q, 0, "djmc");
    // A record whose own name is blank is named by its type's name, so the messages below always
    // show some name when one exists.
    if (name.isEmpty()) name = data::CellText(q, 0, "typename");
    DocumentWindow w = windowOf(type);
    // The right is checked only when the entry names one. If the user lacks it, the method returns
    // without any further message from this code.
    if (*w.right && !core::RequireRight(QString::fromLatin1(w.right))) return;
    const core::LinkEntry* link = w.link ? core::FindLink(QString::fromLatin1(w.link)) : nullptr;
    // A missing link name, an unknown link or a link with no handler all end in the same "not yet
    // provided" message.
    if (!link || !link->handler) {
        TKWRTOOL::Inform(QStringLiteral("「") + name + QStringLiteral("」尚未提供"), QStringLiteral("提示"));
        return;
    }
    // The link receives both the record ID and its type, because several types share one link.
    core::FollowLink(QString::fromLatin1(w.link), id, type);
}

StorePicker::StorePicker(QWidget* parent) : QWidget(parent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* pick = new QPushButton(QIcon::fromTheme(QStringLiteral("system-file-manager")), QStringLiteral("选择仓库"), this);
    pick->setAutoDefault(true);
    names_ = new QLabel(QStringLiteral("全部仓库"), this);
    names_->setAccessibleName(QStringLiteral("已选仓库"));
    names_->setMinimumWidth(90);
    l->addWidget(pick);
    l->addWidget(names_);
    // Whatever list the dialog returns replaces the whole selection and relabels the picker.
    connect(pick, &QPushButton::clicked, this, [this]() { setStores(master::PickWarehouses(this)); });
}

void StorePicker::setStores(const std::vector<int>& stores) {
    // An empty list means no warehouse was picked, which the label shows as "全部仓库".
    stores_ = stores;
    QStringList n;
    // Each name costs one query through storeName.
    for (int s : stores) n << storeName(s);
    names_->setText(n.isEmpty() ? QStringLiteral("全部仓库") : n.join(QLatin1Char(',')));
}

// ---------- 库存收发存报表 ----------

Tfrm_kchzb::Tfrm_kchzb(QWidget* parent) : ListScreen(QStringLiteral("库存收发存报表"), parent), report_(data::DM->adoc) {
    setObjectName(QStringLiteral("Tfrm_kchzb"));
    QDate t = today();
    // The date range starts on the first day of the current month and ends today.
    from_ = addBandField(QStringLiteral("日期："), dateEdit(TKWRTOOL::FirstDayOfMonth(t)));
    to_ = addBandField(QStringLiteral("至"), dateEdit(t));
    stores_ = new StorePicker;
    filterBand()->addWidget(stores_);
    // the material category and the warehouse lists are offered but do not narrow the report
    auto* category = addBandField(QStringLiteral("物料类别："), new QComboBox);
    category->addItem(QString());
    ui::FillComboBox(category, QStringLiteral("select lbmc from jc_wllb order by lbbh"));
    auto* store = addBandField(QStringLiteral("仓库:"), new QComboBox);
    fillStores(store, true);
    bandButton(this, QStringLiteral("生成"), [this]() { Generate(); }, "system-run");
    filterBand()->addStretch(1);
    addBandRow();
    no_ = addBandField(QStringLiteral("物品编号："), new QLineEdit);
    name_ = addBandField(QStringLiteral("品    名："), new QLineEdit);
    spec_ = addBandField(QStringLiteral("规    格："), new QLineEdit);
    model_ = addBandField(QStringLiteral("型    号："), new QLineEdit);
    filter_ = addBandField(QStringLiteral("过滤条件："), new QComboBox);
    filter_->addItems({QStringLiteral("全部"), QStringLiteral("只显示本期发生数量"), QStringLiteral("只显示有库存数量"), QStringLiteral("只显示发生数、库存数量")});
    bandButton(this, QStringLiteral("查找"), [this]() { Find(); });
    filterBand()->addStretch(1);
    // Pressing Enter in any of the four item fields runs Find, just as the button does.
    for (QLineEdit* e : {no_, name_, spec_, model_}) {
        e->setMaximumWidth(130);
        connect(e, &QLineEdit::returnPressed, this, [this]() { Find(); });
    }

    addAction(QStringLiteral("生成"), [this]() { Generate(); }, QStringLiteral("system-run"));
    addAction(QStringLiteral("查找"), [this]() { Find(); }, QStringLiteral("edit-find"));
    addAction(QStringLiteral("全部列表"), [this]() { AllItems(); }, QStringLiteral("view-list-details"));
    addAction(QStringLiteral("返回"), [this]() { Back(); }, QStringLiteral("go-up"));
    addAction(QStringLiteral("查看明细"), [this]() { ShowLedger(); }, QStringLiteral("document-open"));
    addSeparator();
    addAction(QStringLiteral("打印"), [this]() { Print(); }, QStringLiteral("document-print"));
    addAction(QStringLiteral("打印设计"), [this]() { ui::ChooseColumns(*grid(), this); }, QStringLiteral("document-page-setup"));
    addExport(false, QStringLiteral("导出EXCEL"));
    addAction(QStringLiteral("导出图片"), [this]() { chart_->exportPng(this); }, QStringLiteral("image-x-generic"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));

    // the tree "类别": groups of the item tree, their children loaded on the first click
    tree_ = new QTreeWidget;
    tree_->setHeaderLabel(QStringLiteral("类别"));
    tree_->setAccessibleName(QStringLiteral("类别"));
    tree_->setMinimumWidth(160);
    engine::Dataset groups;
    // Loads only the top-level groups: rows whose parent code is '00000' and whose wp_sfxj is '*'.
    // Deeper levels are fetched on demand by the click handler below.
    Tool->OpenSql(groups, QStringLiteral("SELECT wp_ccbm,wp_mc FROM JC_WPINFO where wp_sjbm = '00000'  and wp_sfxj = '*'  order by wp_ccbm "));
    QTreeWidgetItem* root = ui::BuildCodeTree(tree_, groups, 5, QStringLiteral("所有物料"), QStringLiteral("00000"));
    // UserRole + 10 marks a node whose children are already loaded. The root's children come from
    // the groups query above, so the root is marked to keep a click on it from loading them twice.
    root->setData(0, Qt::UserRole + 10, true);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // The flag is set before the query, so each node is queried at most once, even if it turns
        // out to have no children.
        if (!item->data(0, Qt::UserRole + 10).toBool()) {
            item->setData(0, Qt::UserRole + 10, true);
            engine::Dataset kids;
            Tool->OpenSql(kids, QStringLiteral("SELECT wp_ccbm,wp_mc FROM JC_WPINFO where wp_sjbm = ") + SqlText(item->data(0, ui::CodeRole).toString()) +
                                    QStringLiteral("  and wp_sfxj = '*'  order by wp_ccbm "));
            ui::AddTreeChildren(item, kids);
            item->setExpanded(true);
        }
        // Every click, including the first one that loads children, narrows the rows already shown
        // to that node's direct children. It never rebuilds the report.
        FilterByNode(item->data(0, ui::CodeRole).toString());
    });
    addSidePanel(tree_, true);
    chart_ = new ui::ChartPanel;
    addLowerPanel(chart_);

    std::vector<ui::GridColumn> cols = {
        col("wp_sfxj", "下级否", 46),          col("wp_tj", "等级", 46),          col("wp_no", "物品编号", 110),           col("wp_mc", "品名", 110),
        col("wp_xh", "型号", 70),              col("wp_gg", "规格", 80),          col("wp_jldw", "计量单位", 56),          col("wp_fzdw", "辅助单位", 56),
        col("sqjys", "上期|数量", 80, kQty, true), col("sqfzs", "上期|辅助数量", 86, kQty, true), col("sqjys1", "上期|余额", 90, kMoney, true),
        col("bqrks", "本期入库|入库数量", 80, kQty, true), col("bqcgrk", "本期入库|采购入库", 86, kQty, true), col("bqfgrk", "本期入库|返工入库数量", 86, kQty, true),
        col("bqrkfzs", "本期入库|入库辅助数量", 86, kQty, true), col("sub_wpsly", "本期入库|盘盈数量", 86, kQty, true), col("sub_wpsly1", "本期入库|盘盈辅助数量", 86, kQty, true),
        col("bqrks1", "本期入库|入库金额", 90, kMoney, true), col("bqcks", "本期出库|出库数量", 80, kQty, true), col("bqckfzs", "本期出库|出库辅助数量", 86, kQty, true),
        col("sub_wpsl2", "本期出库|返工数量", 86, kQty, true), col("sub_wpsls", "本期出库|盘亏数量", 86, kQty, true), col("sub_wpsls1", "本期出库|盘亏辅助数量", 86, kQty, true),
        col("bqcks1", "本期出库|金额", 90, kMoney, true), col("qmsl", "期末|数量", 80, kQty, true), col("qmfzsl1", "期末|辅助数量", 86, kQty, true),
        col("qmsl1", "期末|金额", 90, kMoney, true),
    };
    grid()->setColumns(cols);
    // Without this policy, the actions added below would not appear as a right-click menu.
    grid()->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    contextAction(grid()->view(), QStringLiteral("查看明细"), [this]() { ShowLedger(); });
    contextAction(grid()->view(), QStringLiteral("全部列表"), [this]() { AllItems(); });
    contextAction(grid()->view(), QStringLiteral("返回"), [this]() { Back(); });
    contextAction(grid()->view(), QStringLiteral("打     印"), [this]() { Print(); });
    contextAction(grid()->view(), QStringLiteral("打印设计"), [this]() { ui::ChooseColumns(*grid(), this); });
    contextAction(grid()->view(), QStringLiteral("导出EXCEL"), [this]() { ui::ExportGridToExcel(*grid(), this); });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int row) {
        // Only rows marked '*' in wp_sfxj can be drilled. Double-clicks on other rows, or outside
        // the rows, do nothing.
        if (row < 0 || row >= rows_.recordCount() || data::CellText(rows_, row, "wp_sfxj") != QStringLiteral("*")) return;
        Drill(data::CellText(rows_, row, "wp_ccbm"));
    });
    // The chart follows the current row, so moving through the grid redraws it.
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showChart(); });
    // The column layout is restored under the screen's object name and saved under the same name
    // when the screen closes.
    ui::RestoreGridLayout(objectName(), *grid());
    onClose = [this]() { ui::SaveGridLayout(objectName(), *grid()); };
}

void Tfrm_kchzb::build(const QString& node, bool leaves) {
    // The inputs are read before the progress run. The lambda captures them by reference and only
    // uses them while RunWithProgress is running.
    const QDate from = from_->date(), to = to_->date();
    const std::vector<int> stores = stores_->stores();
    bool ok = ui::RunWithProgress(this, QStringLiteral("正在生成，请稍候..."), [&](const data::ReportProgress& p) {
        report_.Build(node, from, to, stores, leaves, p);
        report_.Show(rows_);
    });
    // When the run reports failure, the grid, status and chart keep showing the previous result.
    if (!ok) return;
    showIn(grid(), rows_);
    updateStatus();
    showChart();
}

void Tfrm_kchzb::Generate() {
    // A fresh report drops the drill history, so Back has nothing to return to.
    stack_.clear();
    build(QStringLiteral("00000"), false);
}

void Tfrm_kchzb::Drill(const QString& code) {
    if (!report_.built()) return;
    // The pushed entry records the kind of view being left. For example, after Generate the stack
    // gets "00000", and Back rebuilds the grouped root. After AllItems the stack gets "*", and
    // Back rebuilds the full item list.
    stack_.push_back(report_.leaves() ? QStringLiteral("*") : report_.node());
    build(code, false);
}

void Tfrm_kchzb::Back() {
    // With an empty history, Back does nothing.
    if (stack_.empty()) return;
    QString node = stack_.back();
    stack_.pop_back();
    // "*" is the marker Drill and AllItems use for the full item list, so it is rebuilt with
    // leaves set rather than as a node named "*".
    if (node == QStringLiteral("*")) build(QStringLiteral("00000"), true);
    else build(node, false);
}

void Tfrm_kchzb::AllItems() {
    // The current node is pushed only when leaving a grouped view. Pressing AllItems twice leaves
    // one entry, and nothing is pushed before the first build.
    if (report_.built() && !report_.leaves()) stack_.push_back(report_.node());
    build(QStringLiteral("00000"), true);
}

// Searching needs a built report. The item fields and the figure filter index are handed to the
// report, which narrows rows_. Model is passed before spec.
void Tfrm_kchzb::Find() {
    if (!report_.built()) return;
    // Whether the run succeeded is not checked, so the grid is refreshed either way.
    ui::RunWithProgress(this, QStringLiteral("正在查找，请稍候..."), [&](const data::ReportProgress&) {
        report_.Find(rows_, no_->text(), name_->text(), model_->text(), spec_->text(), filter_->currentIndex());
    });
    showIn(grid(), rows_);
    updateStatus();
}

void Tfrm_kchzb::FilterByNode(const QString& code) {
    if (!report_.built()) return;
    // Combines the figure filter chosen in filter_ with the node's children. For example, index 0
    // with code "01" uses only the wp_sjbm condition when FigureFilter returns an empty string for
    // it. Any other text is joined to it with "and".
    QString f = StockBalanceReport::FigureFilter(filter_->currentIndex());
    QString node = QStringLiteral("wp_sjbm = ") + SqlText(code);
    // This filter replaces whatever filter Find left on rows_.
    rows_.setFilter(data::toStd(f.isEmpty() ? node : f + QStringLiteral(" and ") + node));
    showIn(grid(), rows_);
    updateStatus();
}

void Tfrm_kchzb::ShowLedger() {
    int row = grid()->currentRow();
    if (row < 0 || row >= rows_.recordCount()) return;
    // Opens the ledger of the row's sub_wpid with no batch, limited to the warehouses picked in
    // the band.
    OpenStockLedger(data::CellInt(rows_, row, "sub_wpid"), QString(), stores_->stores());
}

void Tfrm_kchzb::showChart() {
    if (!report_.built()) return;
    int row = grid()->currentRow();
    // With no current row, the chart shows the node the report was built for, under the name
    // "所有物料".
    QString code = row >= 0 && row < rows_.recordCount() ? data::CellText(rows_, row, "wp_ccbm") : report_.node();
    QString name = row >= 0 && row < rows_.recordCount() ? data::CellText(rows_, row, "wp_mc") : QStringLiteral("所有物料");
    QStringList months;
    ui::ChartSeries in{QStringLiteral("入库"), {}}, out{QStringLiteral("出库"), {}}, balance{QStringLiteral("结存"), {}};
    for (const auto& m : report_.Monthly(code)) {
        months << QStringLiteral("%1月").arg(m.month);
        in.values.push_back(m.receipts);
        out.values.push_back(m.issues);
        balance.values.push_back(m.balance);
    }
    // Receipts and issues are passed as the bar series and the balance as a separate series. The
    // title carries the session's login year.
    chart_->showBars(name + QStringLiteral(" %1年各月收发存").arg(data::CurrentSession().LoginYear), months, {in, out}, balance);
}

// The chart image goes into the printout only when the chart has something drawn.
void Tfrm_kchzb::Print() { ui::PrintGrid(*grid(), QStringLiteral("库存收发存报表"), this, chart_->isEmpty() ? QImage() : chart_->image()); }

// ---------- 库存状况 ----------

Tfrm_kczk::Tfrm_kczk(QWidget* parent) : ListScreen(QStringLiteral("库存状况"), parent), report_(data::DM->adoc) {
    setObjectName(QStringLiteral("Tfrm_kczk"));
    // Filled before the signals below are connected, so adding its items does not start a build.
    store_ = addBandField(QStringLiteral("仓库："), new QComboBox);
    fillStores(store_, true);
    batch_ = new QCheckBox(QStringLiteral("批次库存"));
    nonZero_ = new QCheckBox(QStringLiteral("不显库存为零"));
    filterBand()->addWidget(batch_);
    filterBand()->addWidget(nonZero_);
    find_ = addBandField(QStringLiteral("查找："), new QLineEdit);
    find_->setMaximumWidth(160);
    filterBand()->addStretch(1);
    connect(find_, &QLineEdit::returnPressed, this, [this]() { applyFilter(); });
    // Hiding zero stock and searching only filter the rows already loaded.
    connect(nonZero_, &QCheckBox::toggled, this, [this](bool) { applyFilter(); });
    // Changing batch mode or the warehouse rebuilds the node currently shown, keeping the drill
    // history.
    connect(batch_, &QCheckBox::toggled, this, [this](bool) { build(report_.node()); });
    connect(store_, &QComboBox::currentIndexChanged, this, [this](int) { build(report_.node()); });

    addAction(QStringLiteral("生成"), [this]() { Generate(); }, QStringLiteral("system-run"));
    addAction(QStringLiteral("返回"), [this]() { Back(); }, QStringLiteral("go-up"));
    addAction(QStringLiteral("明细账"), [this]() { ShowLedger(); }, QStringLiteral("document-open"));
    addSeparator();
    addAction(QStringLiteral("打印"), [this]() { Print(); }, QStringLiteral("document-print"));
    addAction(QStringLiteral("打印设计"), [this]() {
        // The same dataset is passed for both dataset arguments of the report data.
        ui::ReportData d = ui::MakeReportData(rows_, rows_, grid()->columns());
        ui::DesignReport(QStringLiteral("库存状况表"), d, this);
    }, QStringLiteral("document-page-setup"));
    addAction(QStringLiteral("字段设置"), [this]() { ui::ChooseColumns(*grid(), this); }, QStringLiteral("preferences-system"));
    addExport(false, QStringLiteral("导出EXCEL"));
    addAction(QStringLiteral("导出图片"), [this]() { chart_->exportPng(this); }, QStringLiteral("image-x-generic"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    chart_ = new ui::ChartPanel;
    addLowerPanel(chart_);
    grid()->setColumns({col("WP_SFXJ", "标志", 40), col("sub_scph", "批号", 80), col("WP_XH", "型号", 80), col("WP_NO", "物品编号", 120), col("WP_MC", "物品名称", 120),
                        col("WP_GG", "规格", 90), col("WP_JLDW", "计量单位", 60), col("WP_ISCPF", "产品否", 50), col("zsl", "库存数量", 90, kQty, true),
                        col("zsl1", "辅助数量", 80, kQty, true), col("WP_BZ", "备注", 100), col("zje", "总成本", 100, kMoney, true), col("zslc", "总数量", 90, kQty)});
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int row) { Descend(row); });
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showChart(); });
    ui::RestoreGridLayout(objectName(), *grid());
    onClose = [this]() { ui::SaveGridLayout(objectName(), *grid()); };
    // The screen builds its root view as soon as it is created.
    Generate();
}

void Tfrm_kczk::build(const QString& node) {
    // 0 means every warehouse, from the "全部仓库" item that fillStores adds.
    const int store = store_->currentData().toInt();
    const bool batches = batch_->isChecked();
    bool ok = ui::RunWithProgress(this, QStringLiteral("正在生成，请稍候..."), [&](const data::ReportProgress& p) {
        report_.Build(node, store, batches, p);
        report_.Show(rows_);
    });
    if (!ok) return;
    // the item's whole stock is a column of the batch view only
    ui::GridColumns cols = grid()->columns();
    for (auto& c : cols)
        if (c.field == QStringLiteral("zslc")) c.visible = batches;
    grid()->setColumns(cols);
    // Reapplies the nonzero and search filters, so they still hold after a rebuild.
    applyFilter();
}

void Tfrm_kczk::Generate() {
    stack_.clear();
    build(QStringLiteral("00000"));
}

void Tfrm_kczk::Descend(int row) {
    if (row < 0 || row >= rows_.recordCount()) return;
    QString code = data::CellText(rows_, row, "WP_CCBM");
    // Only nodes with children can be opened. Double-clicks on leaf items, or outside the rows, do
    // nothing.
    if (!StockStatusReport::HasChildren(data::DM->adoc, code)) return;
    stack_.push_back(report_.node());
    build(code);
}

void Tfrm_kczk::Back() {
    if (stack_.empty()) return;
    QString node = stack_.back();
    stack_.pop_back();
    build(node);
}

void Tfrm_kczk::applyFilter() {
    QStringList f;
    // Conditions are joined with "and". For example, with the box checked and search text "AB",
    // both the nonzero test and the number-or-name match must hold. With neither set, the filter
    // is empty and all rows show.
    if (nonZero_->isChecked()) f << QStringLiteral("(zsl <> 0)");
    if (!find_->text().isEmpty())
        f << QStringLiteral("(wp_no like ") + data::SqlLikeText(find_->text()) + QStringLiteral(" or wp_mc like ") + data::SqlLikeText(find_->text()) + QStringLiteral(")");
    rows_.setFilter(data::toStd(f.join(QStringLiteral(" and "))));
    showIn(grid(), rows_);
    updateStatus();
    showChart();
}

void Tfrm_kczk::ShowLedger() {
    int row = grid()->currentRow();
    if (row < 0 || row >= rows_.recordCount()) return;
    int store = store_->currentData().toInt();
    // The row's batch is passed along. "全部仓库" (0) becomes an empty list, the same form StorePicker
    // holds when nothing is picked.
    OpenStockLedger(data::CellInt(rows_, row, "ID"), data::CellText(rows_, row, "sub_scph"), store ? std::vector<int>{store} : std::vector<int>{});
}

void Tfrm_kczk::showChart() {
    int row = grid()->currentRow();
    if (row < 0 || row >= rows_.recordCount()) {
        chart_->clear();
        return;
    }
    QStringList stores;
    ui::ChartSeries qty{QStringLiteral("库存数量"), {}};
    // One bar is drawn per warehouse that the report returns for the row's item, labelled by
    // warehouse name.
    for (const auto& [w, q] : report_.ByWarehouse(data::CellText(rows_, row, "WP_CCBM"))) {
        stores << storeName(w);
        qty.values.push_back(q);
    }
    chart_->showBars(data::CellText(rows_, row, "WP_MC") + QStringLiteral(" 各仓库库存"), stores, {qty});
}

void Tfrm_kczk::Print() {
    if (rows_.isEmpty()) {
        TKWRTOOL::Inform(QStringLiteral("没有要打印的记录"));
        return;
    }
    // Column widths are read from the view first, so the printed layout matches what is on screen.
    grid()->readColumnGeometry();
    ui::ReportData d = ui::MakeReportData(rows_, rows_, grid()->columns());
    d.header[QStringLiteral("title")] = QStringLiteral("库存状况表");
    d.header[QStringLiteral("warehouse")] = store_->currentText();
    d.header[QStringLiteral("year")] = QString::number(data::CurrentSession().LoginYear);
    // The chart is rendered at 900×320 and embedded at width 600, or left blank when there is no
    // chart.
    d.header[QStringLiteral("chart")] = chart_->isEmpty() ? QString() : ui::ImageHtml(chart_->image(QSize(900, 320)), 600);
    ui::PreviewReport(QStringLiteral("库存状况表"), d, this);
}

// ---------- 库存明细账 ----------

Tfrm_kcmxz::Tfrm_kcmxz(int item, const QString& batch, const std::vector<int>& stores, QWidget* parent)
    : ListScreen(QStringLiteral("库存明细账"), parent), item_(item) {
    setObjectName(QStringLiteral("Tfrm_kcmxz"));
    // The label names the item for which the ledger was opened.
    auto* title = new QLabel(LedgerTitle(data::DM->adoc, item));
    title->setAccessibleName(QStringLiteral("物品"));
    filterBand()->addWidget(title);
    filterBand()->addStretch(1);
    addBandRow();
    QDate t = today();
    auto* from = addBandField(QStringLiteral("开始日期："), dateEdit(TKWRTOOL::FirstDayOfMonth(t)));
    auto* to = addBandField(QStringLiteral("结束日期："), dateEdit(t));
    type_ = addBandField(QStringLiteral("单据类型："), new QComboBox);
    type_->addItems(LedgerTypes());
    bandButton(this, QStringLiteral("查找"), [this]() { Find(); });
    priorIn_ = addBandField(QStringLiteral("上期入库数量："), new QLabel);
    priorOut_ = addBandField(QStringLiteral("上期出库数量："), new QLabel);
    priorBalance_ = addBandField(QStringLiteral("上期结存数量："), new QLabel);
    filterBand()->addStretch(1);
    // The date edits are not kept as members. Find finds them again by these names, so the names
    // must be set before the Find call at the end of the constructor.
    from->setObjectName(QStringLiteral("from"));
    to->setObjectName(QStringLiteral("to"));
    addAction(QStringLiteral("查找"), [this]() { Find(); }, QStringLiteral("edit-find"));
    addAction(QStringLiteral("调阅单据"), [this]() {
        int row = grid()->currentRow();
        // Opens the document behind the current row, if there is one.
        if (row >= 0 && row < rows_.recordCount()) OpenStockDocument(data::CellInt(rows_, row, "sub_id"));
    }, QStringLiteral("document-open"));
    addPrintAndExport(QStringLiteral("库存明细账"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({col("djbh", "单据编号", 130), col("djmc", "单据类型", 110), col("DJRQ", "登记日期", 90), col("rksl", "入库数量", 90, kQty, true),
                        col("cksl", "出库数量", 90, kQty, true), col("sub_cbj", "成本价", 80, kMoney), col("ysl", "结存数量", 90, kQty), col("yye", "结存金额", 100, kMoney),
                        col("sub_bz", "备注", 120)});
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < rows_.recordCount()) OpenStockDocument(data::CellInt(rows_, row, "sub_id"));
    });
    // The ledger rows are loaded once, for this item, batch and set of warehouses. Later searches
    // only filter them.
    OpenLedger(data::DM->adoc, rows_, item, batch, stores);
    Find();
}

void Tfrm_kcmxz::Find() {
    auto* from = findChild<QDateEdit*>(QStringLiteral("from"));
    auto* to = findChild<QDateEdit*>(QStringLiteral("to"));
    // The filter is cleared first so that PriorFigures sees every row and not only those left by
    // the previous search. Setting the date and type filter before this would change the opening
    // figures.
    rows_.setFilter(std::string());
    LedgerPrior p = PriorFigures(rows_, from->date());
    // Formats each figure with engine::formatNumber for the labels.
    auto text = [](double v) { return QString::fromStdString(engine::formatNumber(v)); };
    priorIn_->setText(text(p.receipts));
    priorOut_->setText(text(p.issues));
    priorBalance_->setText(text(p.balance));
    // Only after the opening figures are taken are the rows narrowed to the chosen dates and
    // document type.
    rows_.setFilter(data::toStd(LedgerFilter(from->date(), to->date(), type_->currentText())));
    showIn(grid(), rows_);
    updateStatus();
}

// Joins the three opening figures with '|' in the order receipts, issues, balance.
QString Tfrm_kcmxz::priorText() const { return priorIn_->text() + QLatin1Char('|') + priorOut_->text() + QLatin1Char('|') + priorBalance_->text(); }

void OpenStockLedger(int item, const QString& batch, const std::vector<int>& stores) {
    // An item ID of zero or below opens nothing.
    if (item <= 0) return;
    try {
        // The ledger is renumbered before the screen loads it. An exception from either step is
        // shown as a message, and no screen is docked.
        RenumberLedger(data::DM->adoc, item);
        ui::DockScreen(new Tfrm_kcmxz(item, batch, stores), QStringLiteral("库存明细账"));
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e));
    }
}

} // namespace warehouse
