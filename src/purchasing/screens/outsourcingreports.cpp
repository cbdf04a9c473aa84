/*
 * Builds the outsourcing report screens and registers the stand-alone ones by name. Each
 * constructor follows the same order: it adds filter fields, a date range and actions, sets the
 * grid columns, connects the filters so they rerun Query, and then calls Query once. Query hands
 * the filters to an SQL builder and shows the rows through showRows. The two detail screens,
 * Tfrm_whmx and Tfrm_whjghzmx, are only opened modally from a summary row; setRange copies the
 * summary's dates into them first. OpenLedgerOrigin is shared by the screens with a "调阅单据" action
 * and opens the document that produced a ledger row.
 */
#include "purchasing/screens/outsourcingreports.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/tdm.h"
#include "data/tool.h"
#include "purchasing/outsourcingreports.h"
#include "purchasing/wh_dzd.h"
#include "ui/documentscreen.h"
#include "ui/screens.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using core::Column;
using core::Summed;
using data::TKWRTOOL;
using data::Tool;

namespace purchasing {

namespace {

// Number mask shared by every quantity column in these reports.
const char* const kQty = "0.####";

// Adds a labelled combo to the filter band. The order of the items matters, because the Query
// methods pass currentIndex() straight to the SQL builders.
QComboBox* choice(ui::ListScreen* s, const QString& label, const QStringList& items) {
    auto* c = s->addBandField(label, new QComboBox(s));
    c->addItems(items);
    return c;
}

// Adds a filter text field capped at 150 px whose Enter key runs the given callback. run is
// captured by value, so the lambda keeps its own copy after this returns.
QLineEdit* text(ui::ListScreen* s, const QString& label, std::function<void()> run) {
    auto* e = s->addBandField(label, new QLineEdit(s));
    e->setMaximumWidth(150);
    QObject::connect(e, &QLineEdit::returnPressed, s, [run]() { run(); });
    return e;
}

// the row's key of a grid, 0 when none
int keyOf(const ui::ListScreen* s, const ui::DataGrid* g, const engine::Dataset& d, const char* field) {
    (void)s;
    // currentRow() is -1 when nothing is selected.
    const int r = g->currentRow();
    // Returns 0 for no row, an unopened dataset or an empty one, so callers can test the key with
    // a plain if. A real key of 0 therefore reads as "none".
    return r < 0 || !d.isOpen() || d.isEmpty() ? 0 : data::CellInt(d, r, field);
}

// the range of the report that opened a detail: the band's two dates
void setRange(ui::ListScreen* s, const QDate& from, const QDate& to) {
    // Takes the first two QDateEdit children as the from and to dates. It must run after
    // enableDateRange has created them. With fewer than two found, the range is left unchanged.
    const auto dates = s->findChildren<QDateEdit*>();
    if (dates.size() >= 2) {
        dates.at(0)->setDate(from);
        dates.at(1)->setDate(to);
    }
}

// Close action shared by every report; it closes the screen rather than the application.
void closeAction(ui::ListScreen* s) { s->addAction(QStringLiteral("关闭"), [s]() { s->closeScreen(); }, QStringLiteral("window-close")); }

// the columns of a ledger detail with running balances
ui::GridColumns detailColumns(bool withPartner) {
    // The partner column is optional and comes first. Callers may append running-balance columns
    // after the four summed movement columns, as Tfrm_whmx does.
    ui::GridColumns c;
    if (withPartner) c.push_back(Column("dw_mc", "单位名称", 140));
    ui::GridColumns rest = {Column("DJRQ", "登记日期", 90, "yyyy-MM-dd"), Column("q_no", "圈编号", 100),
                            Summed(Column("rkcl", "本期入库|材料数量", 80, kQty)), Summed(Column("rkq", "本期入库|圈数量", 80, kQty)),
                            Summed(Column("ckcl", "本期出库|材料数量", 80, kQty)), Summed(Column("ckq", "本期出库|圈数量", 80, kQty))};
    // Appends the shared date, ring and movement columns after the optional partner column.
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

} // namespace

// A row of -1 (no selection), an unopened dataset or an out-of-range index does nothing, so the
// action is harmless with no current row.
void OpenLedgerOrigin(const engine::Dataset& rows, int row) {
    if (row < 0 || !rows.isOpen() || row >= rows.recordCount()) return;
    // OriginOf decides from the row's FID, glid and CLFG which kind of document produced it. The
    // switch then follows the named link with that document's id, and None opens nothing.
    LedgerOrigin o = OriginOf(data::CellInt(rows, row, "FID"), data::CellInt(rows, row, "glid"), data::CellInt(rows, row, "CLFG"));
    switch (o.kind) {
    case LedgerOrigin::SteelOrder: core::FollowLink(QStringLiteral("open purchase order"), o.id); break;
    case LedgerOrigin::BlankReceipt: core::FollowLink(QStringLiteral("open purchase receipt"), o.id); break;
    case LedgerOrigin::Adjustment: core::FollowLink(QStringLiteral("purchase adjustment"), o.id); break;
    case LedgerOrigin::None: break;
    }
}

// ---------- 委外单位报表 ----------

Tfrm_whzk::Tfrm_whzk(QWidget* parent) : ListScreen(QStringLiteral("委外单位报表"), parent) {
    setObjectName(QStringLiteral("Tfrm_whzk"));
    filter_ = choice(this, QStringLiteral("过滤方式："), {QStringLiteral("只显示库存数量"), QStringLiteral("只显示有库存数及发生数"), QStringLiteral("可以显示库存数为零")});
    // Index 1 is the default: rows with stock or movement.
    filter_->setCurrentIndex(1);
    // Any change of the date range reruns Query.
    enableDateRange([this]() { Query(); });
    addAction(QStringLiteral("明细"), [this]() { ShowDetail(); }, QStringLiteral("document-open"));
    addAction(QStringLiteral("更新顺序号"), [this]() { Renumber(); }, QStringLiteral("view-refresh"));
    addExport(true, QStringLiteral("导出EXCEL"));
    closeAction(this);
    // Partners go in the upper grid and their per-steel balances in the lower grid.
    grid()->setColumns({Column("dw_no", "单位编号", 70), Column("dw_mc", "单位名称", 160)});
    addLowerGrid()->setColumns({Column("wp_no", "钢材编号", 110), Column("wp_mc", "钢材名称", 120), Column("wp_xh", "型号", 80), Column("wp_gg", "规格", 80),
                                Column("wp_jldw", "计量单位", 60), Summed(Column("sqcl", "期初|钢材数量", 85, kQty)), Summed(Column("sqq", "期初|圈数量", 85, kQty)),
                                Summed(Column("bqcl", "本期|钢材数量", 85, kQty)), Summed(Column("bqq", "本期|圈数量", 85, kQty)),
                                Summed(Column("qmcl", "期末|钢材数量", 85, kQty)), Summed(Column("qmq", "期末|圈数量", 85, kQty))});
    // Grids sit side by side with widths in a 1:4 ratio.
    setSideBySide(true);
    setGridShares(1, 4);
    // Moving to another partner reloads the balances.
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { Query(); });
    connect(lowerGrid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { ShowDetail(); });
    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int) { Query(); });
    // The partner list is loaded once here; Query reloads only the balances.
    showRows(partners_, LedgerPartnersSql());
    Query();
}

int Tfrm_whzk::currentPartner() const { return keyOf(this, grid(), partners_, "ID"); }

void Tfrm_whzk::Query() {
    // When no partner row is current, -1 is passed instead of 0.
    showRows(rows_, ProcessorBalanceSql(currentPartner() ? currentPartner() : -1, dateFrom(), dateTo(), filter_->currentIndex()), {}, lowerGrid());
}

void Tfrm_whzk::ShowDetail() {
    // The detail needs a steel row in the lower grid; with none current the key is 0 and nothing
    // opens.
    const int steel = keyOf(this, lowerGrid(), rows_, "clwpid");
    if (!steel) return;
    // The detail gets the current partner, the steel of the lower row and this screen's date
    // range.
    Tfrm_whmx d(currentPartner(), steel, dateFrom(), dateTo());
    d.execModal(this, QSize(900, 520));
}

void Tfrm_whzk::Renumber() {
    // The wait box stays up while the ledger is renumbered on the main connection.
    TKWRTOOL::ShowWait(QStringLiteral("正在重新建号，请稍候!!!"));
    try {
        RenumberLedger(data::MainConnection());
    } catch (const std::exception& e) {
        // The wait box is hidden before the message so it doesn't sit over it. The grid is then
        // left unrefreshed.
        TKWRTOOL::HideWait();
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return;
    }
    // After a successful renumbering the balances are queried again, so the new sequence shows.
    TKWRTOOL::HideWait();
    Query();
}

// ---------- 委外单位明细表 ----------

Tfrm_whmx::Tfrm_whmx(int partner, int steel, const QDate& from, const QDate& to, QWidget* parent)
    : ListScreen(QStringLiteral("委外单位明细表"), parent), partner_(partner), steel_(steel) {
    setObjectName(QStringLiteral("Tfrm_whmx"));
    engine::Dataset p;
    // A single query returns the partner name through a subselect plus the steel fields. If the
    // steel id doesn't exist, the result is empty and the header stays blank.
    Tool->OpenSql(p, QStringLiteral("select (select dw_mc from jc_dwinfo where id = :p) as dw_mc, wp_no, wp_mc, wp_xh, wp_gg from jc_wpinfo where id = :s"),
                  {{"p", engine::Value::integer(partner)}, {"s", engine::Value::integer(steel)}});
    auto* head = new QLabel(this);
    if (!p.isEmpty())
        head->setText(data::CellText(p, 0, "dw_mc") + QStringLiteral("    材料编号：") + data::CellText(p, 0, "wp_no") + QStringLiteral("  材料名称：") +
                      data::CellText(p, 0, "wp_mc") + QStringLiteral("  型号规格：") + data::CellText(p, 0, "wp_xh") + QLatin1Char(' ') + data::CellText(p, 0, "wp_gg"));
    filterBand()->addWidget(head);
    // The opening-balance label sits on its own band row and is rewritten by each Query.
    opening_ = new QLabel(this);
    addBandRow()->addWidget(opening_);
    enableDateRange([this]() { Query(); });
    addAction(QStringLiteral("调阅单据"), [this]() { OpenLedgerOrigin(rows_, grid()->currentRow()); }, QStringLiteral("document-open"));
    addExport(false, QStringLiteral("导出EXCEL"));
    closeAction(this);
    ui::GridColumns c = detailColumns(false);
    // Balance columns are not Summed, because a column total of running balances has no meaning.
    c.push_back(Column("jyclsl", "结余|材料数量", 85, kQty));
    c.push_back(Column("jyqsl", "结余|圈数量", 85, kQty));
    grid()->setColumns(c);
    // The caller's range is set before the first Query, so the detail opens on the summary's dates
    // instead of the default range.
    setRange(this, from, to);
    Query();
}

void Tfrm_whmx::Query() {
    // The balance up to dateFrom() gives the "上期结余" steel and ring quantities. It is recomputed on
    // each Query, so it follows the range.
    auto [steel, rings] = OpeningBalance(data::MainConnection(), partner_, steel_, dateFrom());
    opening_->setText(QStringLiteral("上期结余材料数量：%1    上期结余圈数量：%2").arg(steel).arg(rings));
    showRows(rows_, LedgerDetailSql(partner_, steel_, dateFrom(), dateTo()));
}

// ---------- 委外发收存报表 ----------

Tfrm_whsfcpb::Tfrm_whsfcpb(QWidget* parent) : ListScreen(QStringLiteral("委外发收存报表"), parent) {
    setObjectName(QStringLiteral("Tfrm_whsfcpb"));
    partner_ = text(this, QStringLiteral("单位名称："), [this]() { Query(); });
    auto* pick = new QToolButton(this);
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("选择单位"));
    filterBand()->addWidget(pick);
    connect(pick, &QToolButton::clicked, this, [this]() {
        // The picker starts from the current text. A zero id means the pick was cancelled, and the
        // field is left alone.
        if (int id = ui::PickPartner(this, partner_->text())) {
            engine::Dataset p;
            Tool->OpenSql(p, QStringLiteral("select dw_mc from jc_dwinfo where id = :id"), {{"id", engine::Value::integer(id)}});
            // An id without a name empties the field. setText doesn't emit returnPressed, so the
            // report reruns only on Enter or a date change.
            partner_->setText(p.isEmpty() ? QString() : data::CellText(p, 0, "dw_mc"));
        }
    });
    // Index 0 shows rows with stock or movement, index 1 only rows with stock.
    mode_ = choice(this, QStringLiteral("显示方式："), {QStringLiteral("只显示有库存、发生数"), QStringLiteral("只显示有库存数")});
    enableDateRange([this]() { Query(); }, QStringLiteral("日期："), QStringLiteral("至"));
    addExport(false, QStringLiteral("导出EXCEL"));
    closeAction(this);
    grid()->setColumns({Column("dw_mc", "单位名称", 140), Column("wp_no", "钢材编号", 100), Column("wp_mc", "钢材名称", 110), Column("wp_xh", "型号", 80),
                        Column("wp_jldw", "计量单位", 55), Column("q_no", "圈编号", 100), Summed(Column("sqcsl", "上期|钢材重量", 80, kQty)),
                        Summed(Column("sqqsl", "上期|圈数量", 80, kQty)), Summed(Column("bqcsl", "本期|钢材入库重量", 90, kQty)),
                        Summed(Column("bqcslA", "本期|调整增加材料", 90, kQty)), Summed(Column("bqqsl", "本期|入库圈数量", 85, kQty)),
                        Summed(Column("bqqslA", "本期|调正增加圈数", 90, kQty)), Summed(Column("bqcsl1", "本期|钢材出库重量", 90, kQty)),
                        Summed(Column("bqcslA1", "本期|调正减少材料", 90, kQty)), Summed(Column("bqqsl1", "本期|出库圈数量", 85, kQty)),
                        Summed(Column("bqqslA1", "本期|调正减少圈数", 90, kQty)), Summed(Column("qmcsl", "期末|钢材重量", 80, kQty)),
                        Summed(Column("qmqsl", "期末|圈数量", 80, kQty))});
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int r) {
        // This report spans partners, so the detail takes the partner (dwid) and steel (clwpid)
        // from the double-clicked row itself.
        if (r < 0 || rows_.isEmpty()) return;
        Tfrm_whmx d(data::CellInt(rows_, r, "dwid"), data::CellInt(rows_, r, "clwpid"), dateFrom(), dateTo());
        d.setWindowTitle(QStringLiteral("明细表"));
        d.execModal(this, QSize(900, 520));
    });
    Query();
}

void Tfrm_whsfcpb::Query() {
    try {
        // The movement report fills rows_ directly, filtered by the typed partner name. It is not
        // run through showRows.
        RunMovementReport(data::MainConnection(), partner_->text(), dateFrom(), dateTo(), mode_->currentIndex(), rows_);
    } catch (const std::exception& e) {
        // On failure the message is shown and the method returns before the grid is rebound.
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return;
    }
    // Rebinding and refreshing the status are needed here because showRows, which would do both,
    // isn't used.
    grid()->setDataset(&rows_);
    updateStatus();
}

// ---------- 采购加工总表 ----------

Tfrm_whkcb::Tfrm_whkcb(QWidget* parent) : ListScreen(QStringLiteral("采购加工总表"), parent) {
    setObjectName(QStringLiteral("Tfrm_whkcb"));
    filter_ = choice(this, QStringLiteral("显示："), {QStringLiteral("只显示期末数"), QStringLiteral("只显示有期末数及发生数")});
    // Index 1 is the default: rows with closing stock or movement.
    filter_->setCurrentIndex(1);
    enableDateRange([this]() { Query(); });
    addAction(QStringLiteral("明细"), [this]() {
        // The detail covers one steel across every partner.
        if (int steel = keyOf(this, grid(), rows_, "clwpid")) {
            Tfrm_whjghzmx d(steel, dateFrom(), dateTo());
            d.execModal(this, QSize(960, 520));
        }
    }, QStringLiteral("document-open"));
    addExport(false, QStringLiteral("导出EXCEL"));
    closeAction(this);
    grid()->setColumns({Column("wp_no", "钢材编号", 110), Column("wp_mc", "钢材名称", 120), Column("wp_xh", "型号", 80), Column("wp_gg", "规格", 80),
                        Column("wp_jldw", "计量单位", 55), Summed(Column("sqcl", "期初|钢材数量", 85, kQty)), Summed(Column("sqq", "期初|圈数量", 85, kQty)),
                        Summed(Column("fccl", "本期发出|钢材数量", 90, kQty)), Summed(Column("fcq", "本期发出|圈数量", 90, kQty)),
                        Summed(Column("shcl", "本期收回|钢材数量", 90, kQty)), Summed(Column("shq", "本期收回|圈数量", 90, kQty)),
                        Summed(Column("tzzcl", "本期调整|增加钢材", 90, kQty)), Summed(Column("tzjcl", "本期调整|减少钢材", 90, kQty)),
                        Summed(Column("qmcl", "期末|钢材数量", 85, kQty)), Summed(Column("qmq", "期末|圈数量", 85, kQty))});
    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int) { Query(); });
    Query();
}

void Tfrm_whkcb::Query() { showRows(rows_, SteelTotalsSql(dateFrom(), dateTo(), filter_->currentIndex())); }

Tfrm_whjghzmx::Tfrm_whjghzmx(int steel, const QDate& from, const QDate& to, QWidget* parent)
    : ListScreen(QStringLiteral("委外加工明细表"), parent), steel_(steel) {
    setObjectName(QStringLiteral("Tfrm_whjghzmx"));
    // The index (0 previous period, 1 this period, 2 closing) goes to SteelDetailSql; this period
    // is the default.
    period_ = choice(this, QStringLiteral("期间："), {QStringLiteral("上期"), QStringLiteral("本期"), QStringLiteral("期未")});
    period_->setCurrentIndex(1);
    enableDateRange([this]() { Query(); });
    addAction(QStringLiteral("调阅单据"), [this]() { OpenLedgerOrigin(rows_, grid()->currentRow()); }, QStringLiteral("document-open"));
    addExport(false, QStringLiteral("导出EXCEL"));
    closeAction(this);
    // CLFG shows the direction of each row. The cumulative ljcl and ljq columns are running values
    // and are not Summed.
    grid()->setColumns({Column("DJRQ", "登记日期", 90, "yyyy-MM-dd"), Column("dw_mc", "单位名称", 140), Column("q_no", "圈编号", 100), Column("q_mc", "圈名称", 110),
                        Summed(Column("CLSL", "钢材数量", 80, kQty)), Column("CLFG", "增减", 45), Summed(Column("QSL", "圈数量", 80, kQty)),
                        Column("ljcl", "累计|钢材数量", 85, kQty), Column("ljq", "累计|圈数量", 85, kQty)});
    connect(period_, &QComboBox::currentIndexChanged, this, [this](int) { Query(); });
    // Opens on the range of the summary that called it.
    setRange(this, from, to);
    Query();
}

void Tfrm_whjghzmx::Query() { showRows(rows_, SteelDetailSql(steel_, dateFrom(), dateTo(), period_->currentIndex())); }

// ---------- 委外加工结存 ----------

Tfrm_whjshz::Tfrm_whjshz(QWidget* parent) : ListScreen(QStringLiteral("委外加工结存"), parent) {
    setObjectName(QStringLiteral("Tfrm_whjshz"));
    // All four text filters and the date range share the same rerun callback.
    auto run = [this]() { Query(); };
    partner_ = text(this, QStringLiteral("单位名称："), run);
    steelNo_ = text(this, QStringLiteral("钢材编号："), run);
    steelName_ = text(this, QStringLiteral("钢材名称："), run);
    steelSpec_ = text(this, QStringLiteral("钢材规格："), run);
    enableDateRange(run);
    // Looks up the origin from the lower detail grid, not the totals above.
    addAction(QStringLiteral("调阅单据"), [this]() { OpenLedgerOrigin(detail_, lowerGrid()->currentRow()); }, QStringLiteral("document-open"));
    addExport(false, QStringLiteral("导出EXCEL"));
    closeAction(this);
    grid()->setColumns({Column("wp_no", "钢材编号", 100), Column("wp_mc", "钢材名称", 110), Column("wp_gg", "规格", 80), Column("q_no", "圈编号", 100),
                        Column("q_mc", "圈名称", 110), Summed(Column("sqcl", "期初|钢材数量", 85, kQty)), Summed(Column("sqq", "期初|圈数量", 85, kQty)),
                        Summed(Column("bqcl", "本期|钢材数量", 85, kQty)), Summed(Column("bqq", "本期|圈数量", 85, kQty)),
                        Summed(Column("qmcl", "期末|钢材数量", 85, kQty)), Summed(Column("qmq", "期末|圈数量", 85, kQty))});
    addLowerGrid()->setColumns(detailColumns(true));
    // Each move in the totals grid reloads the detail of that steel and ring pair.
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showDetail(); });
    Query();
}

void Tfrm_whjshz::Query() {
    // The wait box covers only the totals query.
    TKWRTOOL::ShowWait(QStringLiteral("正在查询，请稍候!!!"));
    showRows(rows_, PairTotalsSql(dateFrom(), dateTo(), partner_->text(), steelNo_->text(), steelName_->text(), steelSpec_->text()));
    TKWRTOOL::HideWait();
    // The detail is reloaded after the totals, so the lower grid matches the row now current in
    // the new result.
    showDetail();
}

void Tfrm_whjshz::showDetail() {
    // The pair key is the row's steel (clwpid) and ring (qwpid). Both are 0 when no totals row is
    // current.
    showRows(detail_, PairDetailSql(keyOf(this, grid(), rows_, "clwpid"), keyOf(this, grid(), rows_, "qwpid"), dateFrom(), dateTo()), {}, lowerGrid());
}

// ---------- 委外调整汇总表 ----------

Tfrm_whdzpb::Tfrm_whdzpb(QWidget* parent) : ListScreen(QStringLiteral("委外调整汇总表"), parent) {
    setObjectName(QStringLiteral("Tfrm_whdzpb"));
    enableDateRange([this]() { Query(); });
    addExport(true, QStringLiteral("导出EXCEL"));
    closeAction(this);
    grid()->setColumns({Column("dw_mc", "单位名称", 160)});
    addLowerGrid()->setColumns({Column("dw_mc", "单位名称", 140), Column("wp_no", "钢材编号", 100), Column("wp_mc", "钢材名称", 110), Column("q_no", "圈编号", 100),
                                Column("q_mc", "圈名称", 110), Summed(Column("jcl", "净调整|钢材数量", 85, kQty)), Summed(Column("jq", "净调整|圈数量", 85, kQty)),
                                Summed(Column("zcl", "增加|钢材数量", 85, kQty)), Summed(Column("zq", "增加|圈数量", 85, kQty)),
                                Summed(Column("jscl", "减少|钢材数量", 85, kQty)), Summed(Column("jsq", "减少|圈数量", 85, kQty))});
    // Same layout as the partner report: partners on the left, totals at a 1:4 width.
    setSideBySide(true);
    setGridShares(1, 4);
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { Query(); });
    // Only partners that have rows in T_WHZL are listed, ordered by dw_no, and the list is loaded
    // once.
    showRows(partners_, QStringLiteral("select * from jc_dwinfo where id in (select dwid from T_WHZL) order by dw_no"));
    Query();
}

// The partner key is 0 when no partner row is current.
void Tfrm_whdzpb::Query() { showRows(rows_, AdjustmentTotalsSql(keyOf(this, grid(), partners_, "ID"), dateFrom(), dateTo()), {}, lowerGrid()); }

// ---------- 委外汇总表 ----------

Tfrm_whhzb::Tfrm_whhzb(QWidget* parent) : ListScreen(QStringLiteral("委外汇总表"), parent) {
    setObjectName(QStringLiteral("Tfrm_whhzb"));
    // Filters the issue summary by the typed partner name; Enter reruns it.
    partner_ = text(this, QStringLiteral("单位名称："), [this]() { Query(); });
    enableDateRange([this]() { Query(); });
    addExport(false, QStringLiteral("导出EXCEL"));
    closeAction(this);
    grid()->setColumns({Column("sub_scph", "批号", 90), Column("WP_MC", "物品名称", 120), Column("WP_XH", "型号", 80), Column("WP_GG", "规格", 80),
                        Summed(Column("sub_zzl", "重量", 80, kQty)), Summed(Column("sub_kgs", "公斤数", 80, kQty)), Summed(Column("sub_wpsl", "数量", 80, kQty)),
                        Column("dw_mc", "委外单位", 140), Column("ckrq", "出库日期", 90, "yyyy-MM-dd"), Column("rkrq", "入库日期", 90, "yyyy-MM-dd")});
    Query();
}

void Tfrm_whhzb::Query() { showRows(rows_, IssueSummarySql(dateFrom(), dateTo(), partner_->text())); }

// ---------- 交货提醒 ----------

Tfrm_whtxb::Tfrm_whtxb(QWidget* parent) : ListScreen(QStringLiteral("交货提醒"), parent) {
    setObjectName(QStringLiteral("Tfrm_whtxb"));
    // The due date defaults to the server's date rather than the local clock.
    due_ = addBandField(QStringLiteral("交货日期："), new QDateEdit(this));
    due_->setCalendarPopup(true);
    due_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    due_->setDate(Tool->ServerDate());
    // "查找" and any change of the date both rerun the query.
    addAction(QStringLiteral("查找"), [this]() { Query(); }, QStringLiteral("edit-find"));
    addExport(false, QStringLiteral("导出EXCEL"));
    closeAction(this);
    grid()->setColumns({Column("djbh", "委外单号", 120), Column("dwmc", "单位名称", 130), Column("sub_flrq", "发料日期", 90, "yyyy-MM-dd"),
                        Column("jhrq", "交货日期", 90, "yyyy-MM-dd"), Column("wp_no", "物品编号", 100), Column("wp_mc", "物品名称", 110), Column("wp_xh", "型号", 80),
                        Column("wp_gg", "规格", 80), Summed(Column("sub_llsl", "领料数量", 80, kQty)), Summed(Column("sub_rksl", "入库数量", 80, kQty)),
                        Summed(Column("qsl", "缺量", 80, kQty)), Column("sub_bz", "备注", 120), Column("sub_rwdh", "生产任务单号", 120)});
    connect(due_, &QDateEdit::dateChanged, this, [this](const QDate&) { Query(); });
    Query();
}

// Lists deliveries late as of the chosen due date.
void Tfrm_whtxb::Query() { showRows(rows_, LateDeliveriesSql(due_->date())); }

// ---------- registration ----------

void RegisterOutsourcingReportScreens() {
    // Registers seven screens, each under its objectName. The two detail screens are left out,
    // since they are only opened modally from these reports.
    ui::RegisterScreen(QStringLiteral("Tfrm_whzk"), [](QWidget* p) -> QWidget* { return new Tfrm_whzk(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whsfcpb"), [](QWidget* p) -> QWidget* { return new Tfrm_whsfcpb(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whkcb"), [](QWidget* p) -> QWidget* { return new Tfrm_whkcb(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whjshz"), [](QWidget* p) -> QWidget* { return new Tfrm_whjshz(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whdzpb"), [](QWidget* p) -> QWidget* { return new Tfrm_whdzpb(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whhzb"), [](QWidget* p) -> QWidget* { return new Tfrm_whhzb(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whtxb"), [](QWidget* p) -> QWidget* { return new Tfrm_whtxb(p); });
}

} // namespace purchasing
