#include "purchasing/purchasedocs.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include "purchasing/jc_mhqzs.h"
#include "purchasing/t_whzl.h"
#include "warehouse/dbjl.h"
#include <algorithm>
#include <set>

using core::Column;
using core::Editable;
using core::Hidden;
using core::ItemColumn;
using core::Picked;
using core::Summed;
using warehouse::DocumentKind;
using warehouse::StockDocument;

namespace purchasing {

namespace {

engine::Value V(double d) { return engine::Value::real(d); }
QString n(int v) { return QString::number(v); }
[[noreturn]] void refuse(const QString& text) { throw data::AppError(QStringLiteral("错误:") + text); }

const QString kQty = QStringLiteral("sub_wpsl");
const QString kPrice = QStringLiteral("sub_wpdj");
const QString kAmount = QStringLiteral("sub_wpje");
const QString kItem = QStringLiteral("sub_wpid");
const QString kSecond = QStringLiteral("sub_fzwpid");
const QString kWork = QStringLiteral("sub_jgsl");      // 301: blanks to make; 302: tubes consumed
const QString kPerTube = QStringLiteral("sub_dgqs");   // blanks per tube

// the line a selection fills: the blank last line (a new document opens on one), or a new one
int freeLine(StockDocument& d) {
    int last = d.lineCount() - 1;
    return last >= 0 && d.isBlankLine(last) ? last : d.appendLine();
}

void amount(StockDocument& d, int row) { d.putLineValue(row, kAmount, V(d.lineNumber(row, kQty) * d.lineNumber(row, kPrice))); }

// ---------- the purchase receipt ----------

// main units per auxiliary unit; 0: both quantities are the same
double factor(const StockDocument& d, int row) { return d.lineNumber(row, QStringLiteral("wp_hsgx")); }

void auxFromQty(StockDocument& d, int row) {
    double f = factor(d, row), q = d.lineNumber(row, kQty);
    d.putLineValue(row, QStringLiteral("sub_fzsl"), V(f > 0 ? q / f : q));
}

void installReceiptRules(StockDocument& d) {
    d.itemBinding().columns.emplace_back(QStringLiteral("wp_hsgx"), QStringLiteral("wp_hsgx"));
    d.onLineChange({"sub_wpsl"}, [&d](int row) {
        auxFromQty(d, row);
        amount(d, row);
    });
    d.onLineChange({"sub_wpdj"}, [&d](int row) { amount(d, row); });
    d.onLineChange({"sub_fzsl"}, [&d](int row) {
        double f = factor(d, row), a = d.lineNumber(row, QStringLiteral("sub_fzsl"));
        d.putLineValue(row, kQty, V(f > 0 ? a * f : a));
        amount(d, row);
    });
    d.onLineChange({"sub_wpid"}, [&d](int row) {
        auxFromQty(d, row);
        d.refreshStock();
    });
}

// After the lines are written the order lines are recounted (by the store); none may have received
// more than was ordered.
void checkOrderLines(StockDocument& d, warehouse::tdbjl&) {
    std::set<int> orderLines;
    for (int r = 0; r < d.lineCount(); ++r)
        if (d.lineInt(r, kItem) != 0 && d.lineInt(r, QStringLiteral("sub_cgddsubid")) > 0) orderLines.insert(d.lineInt(r, QStringLiteral("sub_cgddsubid")));
    for (int line : orderLines) {
        engine::Dataset q;
        d.tool().OpenSql(q, QStringLiteral("select a.sub_ddsl, a.sub_rksl, b.djbh, c.wp_no, c.wp_mc from cg_ddsub a left join cg_dd b on a.sub_fid = b.id "
                                           "left join jc_wpinfo c on a.sub_wpid = c.id where a.autoid = ") + n(line));
        if (q.isEmpty()) continue;
        double ordered = data::CellNumber(q, 0, "sub_ddsl"), received = data::CellNumber(q, 0, "sub_rksl");
        if (received > ordered + 1e-9)
            refuse(QStringLiteral("采购订单 %1 的物品 %2 %3 入库数量 %4 超过订单数量 %5")
                       .arg(data::CellText(q, 0, "djbh"), data::CellText(q, 0, "wp_no"), data::CellText(q, 0, "wp_mc"))
                       .arg(received)
                       .arg(ordered));
    }
}

// ---------- steel processing ----------

void applyYield(StockDocument& d, int row, const Yield& y) {
    SetSecondItem(d, row, y.blank);
    d.putLineValue(row, kPerTube, V(y.perTube));
    d.putLineValue(row, kWork, V(y.perTube * d.lineNumber(row, kQty)));
}

// The one yield row, or the one the window chose among several (id 0: none).
Yield pickYield(StockDocument& d, const std::vector<Yield>& rows, const QString& question, int item) {
    if (rows.size() == 1) return rows.front();
    if (rows.size() > 1) {
        int chosen = d.choose(question, item);
        for (const Yield& y : rows)
            if (y.id == chosen) return y;
    }
    return {};
}

void installSteelOrderRules(StockDocument& d) {
    // a steel tube chosen: one tube, and its blank from the yield table
    d.onLineChange({"sub_wpid"}, [&d](int row) {
        d.putLineValue(row, kQty, V(1));
        int steel = d.lineInt(row, kItem);
        Yield y = pickYield(d, YieldsOfSteel(d.connection(), steel), kYieldOfSteel, steel);
        if (y.id) applyYield(d, row, y);
        amount(d, row);
    });
    d.onLineChange({"sub_wpsl"}, [&d](int row) {
        double per = d.lineNumber(row, kPerTube);
        if (per > 0) d.putLineValue(row, kWork, V(d.lineNumber(row, kQty) * per));
        amount(d, row);
    });
    d.onLineChange({"sub_jgsl"}, [&d](int row) {
        double per = d.lineNumber(row, kPerTube);
        if (per > 0) d.putLineValue(row, kQty, V(d.lineNumber(row, kWork) / per));
        amount(d, row);
    });
    d.onLineChange({"sub_wpdj"}, [&d](int row) { amount(d, row); });
}

void installBlankReceiptRules(StockDocument& d) {
    // a blank chosen: one tube consumed, the tube and the blanks it gives from the yield table
    d.onLineChange({"sub_wpid"}, [&d](int row) {
        d.putLineValue(row, kWork, V(1));
        int blank = d.lineInt(row, kItem);
        Yield y = pickYield(d, YieldsOfBlank(d.connection(), blank), kYieldOfBlank, blank);
        if (y.id) {
            SetSecondItem(d, row, y.steel);
            d.putLineValue(row, kQty, V(y.perTube));
            d.putLineValue(row, kPerTube, V(y.perTube));
        }
        amount(d, row);
        d.refreshStock();
    });
    d.onLineChange({"sub_wpsl"}, [&d](int row) {
        double per = d.lineNumber(row, kPerTube);
        if (per > 0) d.putLineValue(row, kWork, V(d.lineNumber(row, kQty) / per));
        amount(d, row);
    });
    d.onLineChange({"sub_jgsl"}, [&d](int row) {
        double per = d.lineNumber(row, kPerTube);
        if (per > 0) d.putLineValue(row, kQty, V(d.lineNumber(row, kWork) * per));
        amount(d, row);
    });
    d.onLineChange({"sub_wpdj"}, [&d](int row) { amount(d, row); });
}

void checkSteelOrderLine(const StockDocument& d, int row) {
    if (d.lineInt(row, kSecond) == 0) refuse(QStringLiteral("钢材对应的圈不能为空!!!"));
    if (d.lineNumber(row, kWork) == 0) refuse(QStringLiteral("固定圈数不能为零!!"));
    if (d.warehouse() == 0) refuse(QStringLiteral("仓库名称不能为空"));
}

// The partner-ledger row of a saved line: 301 steel out to the partner, blanks owed (both +1);
// 302 blanks back, steel consumed (both -1).
void postLedger(StockDocument& d, int, warehouse::tdbjlsub& line) {
    warehouse::tdbjl& h = line.Header();
    bool out = h.Type() == 301;
    LedgerMovement m;
    m.fid = h.Id();
    m.dwid = h.Int(QStringLiteral("DWID"));
    m.ckid = h.Int(QStringLiteral("ckid"));
    m.date = h.Date(QStringLiteral("DJRQ"));
    int item = line.Int(kItem), second = line.Int(kSecond);
    double qty = line.Float(kQty), work = line.Float(kWork);
    m.steel = out ? item : second;
    m.steelQty = out ? qty : work;
    m.ring = out ? second : item;
    m.ringQty = out ? work : qty;
    m.steelSign = m.ringSign = out ? 1 : -1;
    PostLedgerMovement(d.connection(), m);
}

QString steelLineInUse(const StockDocument& d, int row) {
    int line = d.lineInt(row, QStringLiteral("autoid"));
    if (line <= 0) return {};
    data::TKWRTOOL& tool = const_cast<StockDocument&>(d).tool();
    return tool.ScalarInt(QStringLiteral("select count(*) from dbjlsub where sub_ddsubid = ") + n(line) + QStringLiteral(" and sub_id in (select id from dbjl where djlx = 302)")) > 0
               ? QStringLiteral("此条记录在委外出库单中已经发生了")
               : QString();
}

const char* const kActiveWarehouses = "select * from jc_ckinfo where isnull(ck_tyf,0) <> 1 order by ck_no";

// lines with both items of a steel-processing line
const char* const kTwoItemLines =
    "select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw,c.wp_no as fz_no,c.wp_mc as fz_mc,c.wp_xh as fz_xh,c.wp_jldw as fz_jldw, 0.0 as kcs "
    "from dbjlsub a left join jc_wpinfo b on a.sub_wpid = b.id left join jc_wpinfo c on a.sub_fzwpid = c.id where a.sub_id = :sub_id order by a.autoid";

} // namespace

// ---------- the kinds ----------

const DocumentKind& PurchaseReceiptKind() {
    static const DocumentKind k = [] {
        DocumentKind k{
            "purchase receipt", "其他入库单", "采购入库单", "", "CGRKD", 3, 1, "入库类型：",
            {{"采购入库", 102, "采购入库单"}, {"其他入库", 102, "采购入库单"}, {"返工入库", 102, "采购入库单"}},
            false, "", kActiveWarehouses, "正在保存处理，请稍候!!!", "采购入库单", {102},
            {ItemColumn("wp_no", "物品代号"), Picked(ItemColumn("wp_mc")), ItemColumn("wp_xh"), ItemColumn("wp_gg"), ItemColumn("wp_jldw"),
             Summed(Editable(Column("sub_wpsl", "入库数量", 80, "0.####"))), Editable(Column("sub_wpdj", "单价", 70, "0.00##")),
             Summed(Column("sub_wpje", "金额", 90, "0.00")), Summed(Editable(Column("sub_fzsl", "辅助数量", 70, "0.####"))), ItemColumn("wp_fzdw"),
             Column("kcs", "库存数量", 80, "0.####"), Editable(Column("sub_bz", "备注", 120)), Column("sub_cgddh", "采购订单号", 120)},
            installReceiptRules};
        k.heading = "采购入库单";
        k.linesSql = "select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw,b.wp_hsgx, 0.0 as kcs from dbjlsub a left join jc_wpinfo b on a.sub_wpid = b.id "
                     "where a.sub_id = :sub_id order by a.autoid";
        k.afterLines = checkOrderLines;
        return k;
    }();
    return k;
}

const DocumentKind& SteelOrderKind() {
    static const DocumentKind k = [] {
        DocumentKind k{
            "steel order", "采购单", "委外加工单", "02.08", "WHJGD", 3, -1, "", {{"", 301, ""}},
            true, "单位名称为空，故不能保存!!!", kActiveWarehouses, "正在保存处理，请稍候!!!", "采购单", {301},
            {ItemColumn("wp_no", "物品代号"), Picked(ItemColumn("wp_mc")), ItemColumn("wp_xh"), Summed(Editable(Column("sub_wpsl", "数量", 70, "0.####"))),
             ItemColumn("wp_jldw"), Hidden(Editable(Column("sub_wpdj", "单价", 70, "0.00##"))), Hidden(Column("sub_wpje", "金额", 90, "0.00")),
             Column("fz_no", "圈编号", 100), Picked(Column("fz_mc", "圈子名称", 130)), Column("fz_xh", "圈子型号", 80),
             Summed(Editable(Column("sub_jgsl", "加工数量", 80, "0.####"))), Column("fz_jldw", "圈子计量单位", 80),
             Editable(Column("sub_dgqs", "单个图数", 70, "0.##")), Editable(Column("sub_bz", "备注", 120))},
            installSteelOrderRules};
        k.linesSql = kTwoItemLines;
        k.headerFields = {"cldwid"};
        k.checkLine = checkSteelOrderLine;
        k.afterLine = postLedger;
        k.lineRemoval = steelLineInUse;
        return k;
    }();
    return k;
}

const DocumentKind& BlankReceiptKind() {
    static const DocumentKind k = [] {
        DocumentKind k{
            "blank receipt", "采购入库单", "委外加工入库单", "02.09", "WHJGRKD", 3, 1, "", {{"", 302, ""}},
            true, "单位名称为空，故不能保存!!!", kActiveWarehouses, "正在保存处理，请稍候!!!", "采购入库单", {302},
            {ItemColumn("wp_no", "圈编号"), Picked(ItemColumn("wp_mc", "圈名称")), ItemColumn("wp_xh", "圈子型号"),
             Summed(Editable(Column("sub_wpsl", "数量", 70, "0.####"))), ItemColumn("wp_jldw"), Hidden(Editable(Column("sub_wpdj", "单价", 70, "0.00##"))),
             Hidden(Column("sub_wpje", "金额", 90, "0.00")), Column("fz_no", "钢管编号", 100), Picked(Column("fz_mc", "钢管名称", 130)),
             Column("fz_xh", "钢管型号", 80), Summed(Editable(Column("sub_jgsl", "消耗数量", 80, "0.####"))), Column("fz_jldw", "计量单位", 60),
             Column("sub_ddbh", "单据编号", 120), Editable(Column("sub_bz", "备注", 120)), Editable(Column("sub_dgqs", "固定圈数", 70, "0.##"))},
            installBlankReceiptRules};
        k.linesSql = kTwoItemLines;
        k.afterLine = postLedger;
        return k;
    }();
    return k;
}

// ---------- the purchase receipt's order lines ----------

double OpenOrderQty(const StockDocument& d, int orderLine) {
    data::TKWRTOOL& tool = const_cast<StockDocument&>(d).tool();
    engine::Dataset q;
    tool.OpenSql(q, QStringLiteral("select sub_ddsl - isnull(sub_rksl,0) as ys from cg_ddsub where autoid = ") + n(orderLine));
    if (q.isEmpty()) return 0;
    double open = q.value(0, 0).toDouble();
    // this document's saved lines are in the received quantity; its lines on screen take their part
    if (d.id() > 0)
        open += tool.Scalar(QStringLiteral("select isnull(sum(sub_wpsl),0) from dbjlsub where sub_id = ") + n(d.id()) + QStringLiteral(" and sub_cgddsubid = ") + n(orderLine))
                    .toDouble();
    for (int r = 0; r < d.lineCount(); ++r)
        if (d.lineInt(r, QStringLiteral("sub_cgddsubid")) == orderLine && d.lineInt(r, kItem) != 0) open -= d.lineNumber(r, kQty);
    return open;
}

int AppendOrderLines(StockDocument& d, const std::vector<int>& orderLines) {
    int added = 0;
    for (int line : orderLines) {
        double open = OpenOrderQty(d, line);
        if (open <= 1e-9) continue;   // taken meanwhile
        engine::Dataset q;
        d.tool().OpenSql(q, QStringLiteral("select a.sub_fid, a.sub_wpid, a.sub_ph, b.djbh from cg_ddsub a left join cg_dd b on a.sub_fid = b.id where a.autoid = ") + n(line));
        if (q.isEmpty()) continue;
        int row = freeLine(d);
        d.fillItem(row, data::CellInt(q, 0, "sub_wpid"), 0, false);
        d.putLineValue(row, QStringLiteral("sub_scph"), engine::Value::text(data::toStd(data::CellText(q, 0, "sub_ph"))));
        d.putLineValue(row, kQty, V(open));
        auxFromQty(d, row);
        amount(d, row);
        d.putLineValue(row, QStringLiteral("sub_cgddid"), engine::Value::integer(data::CellInt(q, 0, "sub_fid")));
        d.putLineValue(row, QStringLiteral("sub_cgddsubid"), engine::Value::integer(line));
        d.putLineValue(row, QStringLiteral("sub_cgddh"), engine::Value::text(data::toStd(data::CellText(q, 0, "djbh"))));
        ++added;
    }
    if (added) d.refreshStock();
    return added;
}

// ---------- steel processing ----------

void SetSecondItem(StockDocument& d, int row, int item) {
    engine::Dataset i;
    d.tool().OpenSql(i, QStringLiteral("select wp_no, wp_mc, wp_xh, wp_jldw from jc_wpinfo where id = ") + n(item));
    d.putLineValue(row, kSecond, engine::Value::integer(i.isEmpty() ? 0 : item));
    const char* to[] = {"fz_no", "fz_mc", "fz_xh", "fz_jldw"};
    for (int f = 0; f < 4; ++f) d.putLineValue(row, QString::fromUtf8(to[f]), i.isEmpty() ? engine::Value() : i.value(0, f));
}

std::vector<int> BlanksOfSteel(engine::Connection* c, int steel) {
    std::vector<int> out;
    for (const Yield& y : YieldsOfSteel(c, steel))
        if (std::find(out.begin(), out.end(), y.blank) == out.end()) out.push_back(y.blank);
    return out;
}

bool ChooseBlank(StockDocument& d, int row, int blank) {
    Yield y = YieldOf(d.connection(), d.lineInt(row, kItem), blank);
    if (!y.id) return false;
    SetSecondItem(d, row, blank);
    d.putLineValue(row, kWork, V(y.perTube * d.lineNumber(row, kQty)));
    d.putLineValue(row, kPerTube, V(y.perTube));
    return true;
}

QString OpenSteelOrderLinesSql(int partner) {
    return QStringLiteral("select a.autoid, a.sub_id, d.djbh, d.djrq, b.wp_no as wpno1, b.wp_mc as wpmc1, b.wp_xh as wpxh1, a.sub_jgsl, a.sub_wprks, "
                          "c.wp_no as wpno2, c.wp_mc as wpmc2, c.wp_xh as wpxh2, a.sub_wpsl, c.wp_jldw, a.sub_wpid, a.sub_fzwpid "
                          "from dbjlsub a left join dbjl d on a.sub_id = d.id left join jc_dwinfo e on d.dwid = e.id "
                          "left join jc_wpinfo b on a.sub_fzwpid = b.id left join jc_wpinfo c on a.sub_wpid = c.id "
                          "where d.djlx = 301   and sub_jgsl-sub_wprks > 0 and e.id = ") +
           n(partner) + QStringLiteral(" order by d.djrq, d.djbh, a.autoid");
}

int TakeSteelOrderLine(StockDocument& d, int orderLine, int yieldId) {
    engine::Dataset q;
    d.tool().OpenSql(q, QStringLiteral("select a.*, b.djbh from dbjlsub a left join dbjl b on a.sub_id = b.id where a.autoid = ") + n(orderLine) +
                            QStringLiteral(" and b.djlx = 301"));
    if (q.isEmpty()) return -1;
    int steel = data::CellInt(q, 0, "sub_wpid");
    int blank = data::CellInt(q, 0, "sub_fzwpid");
    if (yieldId) {
        Yield y = ReadYield(d.connection(), yieldId);
        if (y.id && y.steel == steel && y.blank) blank = y.blank;
    }
    int row = freeLine(d);
    d.fillItem(row, blank, 0, false);
    d.putLineValue(row, kQty, V(data::CellNumber(q, 0, "sub_jgsl")));
    d.putLineValue(row, QStringLiteral("sub_ddsubid"), engine::Value::integer(orderLine));
    d.putLineValue(row, QStringLiteral("sub_ddid"), engine::Value::integer(data::CellInt(q, 0, "sub_id")));
    d.putLineValue(row, QStringLiteral("sub_ddbh"), engine::Value::text(data::toStd(data::CellText(q, 0, "djbh"))));
    SetSecondItem(d, row, steel);
    d.putLineValue(row, kPerTube, V(data::CellNumber(q, 0, "sub_dgqs")));
    d.putLineValue(row, kWork, V(data::CellNumber(q, 0, "sub_wpsl")));
    amount(d, row);
    d.refreshStock();
    return row;
}

double PartnerSteelOfLine(const StockDocument& d, int row) {
    int steel = d.lineInt(row, kSecond);
    int partner = d.headerInt(QStringLiteral("DWID"));
    return steel && partner ? PartnerSteelHeld(d.connection(), partner, steel) : 0;
}

} // namespace purchasing
