/*
 * Computes the stock receipt/issue/balance report and the stock status report in memory. It scans
 * the login year's stock moves once and totals them into buckets keyed by the item's storage code
 * cut to a level length. `Build` must run before `Find`, `Monthly`, `Show` or `ByWarehouse`,
 * because those only read the buckets and `byCode_` map it leaves behind. The grid rows come from
 * the item table with null figure columns, and each row is filled from the bucket whose key equals
 * its `wp_ccbm`. The static `StatementForm` and `ShowStatementForm` methods build SQL that
 * computes the same columns on the server, through the temporary table `#kc_sfc`.
 */
#include "warehouse/stockbalance.h"
#include "data/reportrows.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include <unordered_map>

using data::SqlLikeText;
using data::SqlText;
using data::TKWRTOOL;

namespace warehouse {

// The length of the codes one level below `node`, in steps of five characters. "00000" (the top)
// gives 5. A 5-character node gives 5/5*5+5 = 10, and a 7-character node also gives 10, because
// the integer division drops the remainder.
int LevelLength(const QString& node) { return node == QStringLiteral("00000") ? 5 : static_cast<int>(node.size()) / 5 * 5 + 5; }

namespace {

// Document types that `Build` and `StatementForm` keep out of the plain receipt and issue columns.
// Each of them is counted in its own column instead.
bool excludedFromPlain(int type) { return type == 801 || type == 802 || type == 2301 || type == 2302 || type == 2303; }

// The work table's columns: each sum with the scale the statement form gives it.
struct ColumnDef {
    // The SQL column name, used both in `Statement` and in the list returned by `Columns`.
    const char* name;
    // The decimal scale of the column. `Find` rounds the matching figure to this scale.
    int scale;
};
// The order of this table is a rule of the code. `Fig` indexes it, `Find` writes figure `i` into
// field `ccbm + 1 + i`, and `Statement` emits the columns in this order, so all three must change
// together.
const ColumnDef kBalanceColumns[] = {
    {"qmsl", 4},      {"qmsl1", 8},      {"qmfzsl", 4},     {"bqrks", 4},      {"bqrks1", 8},     {"bqrkfzs", 4},    {"bqcks", 4},
    {"bqcks1", 8},    {"bqckfzs", 4},    {"sqjys", 4},      {"sqjys1", 8},     {"sqfzs", 4},      {"sub_wpsly", 4},  {"sub_wpsly1", 4},
    {"sub_wpsls", 4}, {"sub_wpsls1", 4}, {"sub_wpsl2", 4},  {"bqfgrk", 4},     {"bqcgrk", 4},
};
constexpr int kFigures = sizeof kBalanceColumns / sizeof kBalanceColumns[0];
// Must list its names in exactly the order of `kBalanceColumns`, since each value is used as an
// index into that table and into the figure sums.
enum Fig { QMSL, QMSL1, QMFZSL, BQRKS, BQRKS1, BQRKFZS, BQCKS, BQCKS1, BQCKFZS, SQJYS, SQJYS1, SQFZS, WPSLY, WPSLY1, WPSLS, WPSLS1, WPSL2, BQFGRK, BQCGRK };


// Products of a line as SQL makes them: null when an operand is null.
struct Products {
    // Each product is added to its sum only when `has` passes for the null flags of every operand
    // it uses. This mirrors SQL, where a sum over nothing stays null rather than zero.
    Sum q, qf, qfc, qc, a, af;
    explicit Products(const StockMove& m) {
        if (m.has(StockMove::QtyNull)) q.add(m.qty);
        // `qf` and `af` carry the sign from `fg`, so they add up to net stock. `q`, `qc` and `a`
        // stay unsigned for the receipt and issue columns.
        if (m.has(StockMove::QtyNull | StockMove::FgNull)) qf.add(m.qty * m.fg);
        if (m.has(StockMove::QtyNull | StockMove::FgNull | StockMove::CostNull)) qfc.add(m.qty * m.fg * m.cost);
        if (m.has(StockMove::QtyNull | StockMove::CostNull)) qc.add(m.qty * m.cost);
        if (m.has(StockMove::AuxNull)) a.add(m.aux);
        if (m.has(StockMove::AuxNull | StockMove::FgNull)) af.add(m.aux * m.fg);
    }
};

// A sum that never received a value becomes a null cell rather than 0. This keeps items with no
// moves blank, as the SQL form of the report leaves them.
engine::Value figure(const Sum& s, int scale) { return s.any ? engine::Value::real(RoundScale(s.v, scale)) : engine::Value(); }

// Every item of the subtree of n goes to the figures of its code cut to the level's length L (its
// whole code when L is 0); figures are made as their codes first come. Returns item id → figures.
template <class T>
std::vector<int> assignToCodes(const ItemIndex& items, const std::string& n, size_t L, std::vector<T>& figures, std::unordered_map<std::string, size_t>& byCode) {
    // "00000" means the whole tree, so no prefix is required. Otherwise only codes starting with
    // `n` are taken. With `n` = "01" and `L` = 5, code "0100203" goes to bucket "01002".
    const bool top = n == "00000";
    std::vector<int> of(items.size(), -1);
    for (size_t id = 0; id < items.size(); ++id) {
        const ItemInfo& x = items[static_cast<int>(id)];
        // Items unknown to the index, or without a code, get no bucket (-1), and `Build` skips
        // their moves.
        if (!x.known || x.code.empty()) continue;
        if (!top && x.code.compare(0, n.size(), n) != 0) continue;
        // A code shorter than `L` is kept whole by `substr`. Such an item therefore gets its own
        // bucket.
        std::string key = L ? x.code.substr(0, L) : x.code;
        auto it = byCode.find(key);
        if (it == byCode.end()) {
            it = byCode.emplace(key, figures.size()).first;
            figures.emplace_back();
            figures.back().code = key;
        }
        of[id] = static_cast<int>(it->second);
    }
    return of;
}

} // namespace

// ---------- receipt/issue/balance ----------

StockBalanceReport::StockBalanceReport(engine::Connection& c) : c_(c) {}

// Built once: "ccbm" followed by the figure names in table order, matching the columns `Statement`
// produces after `ccbm`.
const QStringList& StockBalanceReport::Columns() {
    static const QStringList cols = [] {
        QStringList l{QStringLiteral("ccbm")};
        for (const auto& c : kBalanceColumns) l << QLatin1String(c.name);
        return l;
    }();
    return cols;
}

void StockBalanceReport::Build(const QString& node, const QDate& from, const QDate& to, const std::vector<int>& stores, bool leaves, const ReportProgress& p) {
    const int year = data::CurrentSession().LoginYear;
    // In leaf mode the node passed in is ignored. The whole tree is taken, and each item keeps its
    // full code (`L` 0 below).
    const std::string n = data::toStd(leaves ? QStringLiteral("00000") : node);
    const size_t L = static_cast<size_t>(LevelLength(QString::fromStdString(n)));
    ItemIndex items;
    items.Load(c_);
    // every item of the subtree goes to the figures of its code cut to the level (its own code for the leaves)
    // made aside: a failed or cancelled run leaves the figures shown before
    std::vector<Figures> figures;
    std::unordered_map<std::string, size_t> byCode;
    // Leaf mode may create one bucket per item, so space for all of them is reserved up front.
    figures.reserve(leaves ? items.size() : 256);
    const std::vector<int> bucketOf = assignToCodes(items, n, leaves ? 0 : L, figures, byCode);
    const long long start = DateKey(from), end = DateKey(to);
    MoveScope scope;
    scope.year = year;
    scope.stores = stores;
    ScanStockMoves(c_, scope, [&](const StockMove& m) {
        // Moves whose item id falls outside the index, or belongs to an item with no bucket, are
        // dropped without error.
        if (m.item <= 0 || static_cast<size_t>(m.item) >= bucketOf.size()) return;
        int b = bucketOf[static_cast<size_t>(m.item)];
        if (b < 0) return;
        Figures& k = figures[static_cast<size_t>(b)];
        Products x(m);
        // `upToEnd` includes moves before the period, so the closing figures are opening balance
        // plus the period's net movement.
        const bool upToEnd = m.when <= end, before = m.when < start, inPeriod = m.when >= start && m.when <= end;
        if (upToEnd) {
            // Marks that at least one move reached the end date. `Find` fills figures only for
            // buckets with this set, so buckets whose moves all fall after the end date show as
            // blank.
            k.closing = true;
            k.f.add(QMSL, x.qf);
            k.f.add(QMSL1, x.qfc);
            k.f.add(QMFZSL, x.af);
        }
        if (before) {
            k.f.add(SQJYS, x.qf);
            k.f.add(SQJYS1, x.qfc);
            k.f.add(SQFZS, x.af);
        }
        // A move counts as receipt or issue only when its direction is present and exactly 1 or
        // -1. Any other `fg` value contributes only to the signed figures above.
        const bool in = !(m.nulls & StockMove::FgNull) && m.fg == 1, out = !(m.nulls & StockMove::FgNull) && m.fg == -1;
        if (inPeriod) {
            if (in && !excludedFromPlain(m.type)) {
                k.f.add(BQRKS, x.q);
                k.f.add(BQRKS1, x.qc);
                k.f.add(BQRKFZS, x.a);
            }
            if (out && !excludedFromPlain(m.type)) {
                k.f.add(BQCKS, x.q);
                k.f.add(BQCKS1, x.qc);
                k.f.add(BQCKFZS, x.a);
            }
            // Types 2301, 2302, 801 and 2303 have their own period columns, each tied to one
            // direction. Type 802 is counted whatever its direction.
            if (out && m.type == 2301) k.f.add(WPSL2, x.q);
            if (in && m.type == 2302) k.f.add(BQFGRK, x.q);
            if (in && m.type == 801) {
                k.f.add(WPSLY, x.q);
                k.f.add(WPSLY1, x.a);
            }
            if (in && m.type == 2303) k.f.add(BQCGRK, x.q);
            if (m.type == 802) {
                k.f.add(WPSLS, x.q);
                k.f.add(WPSLS1, x.a);
            }
        }
        // the chart: receipts and issues as the report's columns count them (the year's opening
        // documents are the starting balance, not a receipt), and the net movement
        int mo = MonthOf(m.when);
        if (mo >= 1 && mo <= 12) {
            double q = x.q.any ? x.q.v : 0;
            // Type 100 is left out of receipts because it is the year's opening balance, not an
            // inflow. Type 2301 is also left out, and 802 is counted only on the issue side.
            if (in && m.type != 802 && m.type != 2301 && m.type != 100) k.month[mo - 1][0] += static_cast<float>(q);
            if (m.type == 802 || (out && m.type != 801 && m.type != 2302 && m.type != 2303)) k.month[mo - 1][1] += static_cast<float>(q);
            // The third value is the signed net movement. `Monthly` accumulates it into a running
            // balance.
            if (x.qf.any) k.month[mo - 1][2] += static_cast<float>(x.qf.v);
        }
    }, p);
    // The new results replace the old ones only here, after the scan has finished. An exception or
    // cancellation inside `ScanStockMoves` leaves the previous figures in place.
    figures_ = std::move(figures);
    byCode_ = std::move(byCode);
    // The chart stops at the end month when the end date lies in the login year, and otherwise
    // shows all 12 months. For example, an end date in June of the login year gives months 1 to 6.
    lastMonth_ = to.year() == year ? to.month() : 12;
    node_ = QString::fromStdString(n);
    leaves_ = leaves;
    built_ = true;
}

QString StockBalanceReport::Statement() const {
    // Every figure column starts as a typed null with its table scale. Only `Find` fills them in,
    // so this query alone returns item rows with empty figures.
    QString s = QStringLiteral(" select a.id as sub_wpid,a.wp_sfxj,a.wp_ccbm, a.wp_sjbm,a.wp_no,a.wp_mc,a.wp_xh,a.wp_gg,a.wp_tj,a.wp_jldw,a.wp_fzdw, cast(null as varchar(25)) as ccbm");
    for (const auto& c : kBalanceColumns)
        s += QStringLiteral(", cast(null as decimal(38,") + QString::number(c.scale) + QStringLiteral(")) as ") + QLatin1String(c.name);
    s += QStringLiteral(", cast(null as decimal(38,4)) as qmfzsl1 from  jc_wpinfo a  where  ");
    // In leaf mode the query lists every item whose `WP_SFXJ` is not '*'. Otherwise it lists the
    // direct children of the built node.
    return s + (leaves_ ? QStringLiteral("WP_SFXJ<>'*'") : QStringLiteral("wp_sjbm =") + SqlText(node_));
}

// 1 shows rows with any period movement, 2 rows with closing stock, and 3 either. Any other value
// gives an empty filter, meaning no restriction.
QString StockBalanceReport::FigureFilter(int filter) {
    const QString moved = QStringLiteral("(bqcks<>0 or bqrks <> 0 or bqfgrk<>0 or bqrks1 <>0 or bqcks1<>0 or sub_wpsl2<>0 or sub_wpsls<>0 or sub_wpsly<>0)");
    const QString held = QStringLiteral("(qmsl<>0)");
    if (filter == 1) return moved;
    if (filter == 2) return held;
    if (filter == 3) return QStringLiteral("(") + moved + QStringLiteral(" or ") + held + QStringLiteral(")");
    return QString();
}

void StockBalanceReport::Find(engine::Dataset& rows, const QString& no, const QString& name, const QString& model, const QString& spec, int filter) const {
    QString sql = Statement();
    // All four text conditions are added together once any one is given or a figure filter is set.
    // The filter alone is then applied afterwards with `setFilter`.
    if (!(no.isEmpty() && name.isEmpty() && model.isEmpty() && spec.isEmpty()) || filter != 0)
        sql += QStringLiteral(" and ((wp_no like ") + SqlLikeText(no) + QStringLiteral(") and  (wp_mc like ") + SqlLikeText(name) + QStringLiteral(") and (wp_xh like ") +
               SqlLikeText(model) + QStringLiteral(") and (wp_gg like ") + SqlLikeText(spec) + QStringLiteral("))");
    data::OpenReportRows(c_, rows, sql + QStringLiteral(" order by a.wp_ccbm"));
    const int fCode = rows.fieldIndex("wp_ccbm"), fFirst = rows.fieldIndex("ccbm"), fAux = rows.fieldIndex("qmfzsl1");
    for (int r = 0; r < rows.recordCount(); ++r) {
        // Rows are matched to buckets by their full `wp_ccbm`. A group row whose code equals a
        // bucket key gets its whole subtree's totals, and rows with no match keep null figures.
        auto it = byCode_.find(std::string(rows.cell(r, fCode).s));
        const Figures* k = it == byCode_.end() || !figures_[it->second].closing ? nullptr : &figures_[it->second];
        rows.moveTo(r);
        if (k) {
            rows.setValue(fFirst, engine::Value::text(k->code));
            // Relies on `kBalanceColumns` following `ccbm` directly in the statement's column
            // order.
            for (int i = 0; i < kFigures; ++i) rows.setValue(fFirst + 1 + i, figure(k->f[i], kBalanceColumns[i].scale));
        }
        // the closing secondary quantity counts missing figures as 0
        double aux = 0;
        // Each term is rounded to 4 places before adding. For example, opening 10 + received 5 −
        // issued 3 + overflow 1 − loss 2 gives 11. Rows with no figures get 0 here, not null.
        if (k) aux = RoundScale(k->f[SQFZS].v, 4) + RoundScale(k->f[BQRKFZS].v, 4) - RoundScale(k->f[BQCKFZS].v, 4) + RoundScale(k->f[WPSLY1].v, 4) - RoundScale(k->f[WPSLS1].v, 4);
        rows.setValue(fAux, engine::Value::real(RoundScale(aux, 4)));
        rows.post();
    }
    // Applied after all figures are posted, because the filter tests figure columns that were null
    // until now.
    rows.setFilter(data::toStd(FigureFilter(filter)));
    if (rows.recordCount()) rows.first();
}

// Receipts and issues are per month, while the balance is cumulative. Net +10 in January and −4 in
// February give balances 10 and 6. An unknown code yields zero for every month up to `lastMonth_`.
std::vector<StockBalanceReport::Month> StockBalanceReport::Monthly(const QString& code) const {
    std::vector<Month> out;
    auto it = byCode_.find(data::toStd(code));
    const Figures* k = it == byCode_.end() ? nullptr : &figures_[it->second];
    double balance = 0;
    for (int m = 1; m <= lastMonth_; ++m) {
        double r = 0, i = 0;
        if (k) {
            r = k->month[m - 1][0];
            i = k->month[m - 1][1];
            balance += k->month[m - 1][2];
        }
        out.push_back({m, RoundScale(r, 4), RoundScale(i, 4), RoundScale(balance, 4)});
    }
    return out;
}

QString StockBalanceReport::StatementForm(const QString& node, const QDate& from, const QDate& to, const std::vector<int>& stores, int year, bool leaves) {
    const QString n = leaves ? QStringLiteral("00000") : node;
    const QString L = QString::number(LevelLength(n));
    // In leaf mode items are grouped by their whole code, as `Build` does. Otherwise they are
    // grouped by the code cut to the next level's length.
    const QString code = leaves ? QStringLiteral("wp_ccbm") : QStringLiteral("left(wp_ccbm,") + L + QLatin1Char(')');
    QString where = QStringLiteral(" (nf = ") + QString::number(year) + QStringLiteral(") and ");
    // The prefix condition is skipped for the top node, matching the `top` case of
    // `assignToCodes`.
    if (n != QStringLiteral("00000")) where += QStringLiteral(" left(wp_ccbm,") + QString::number(n.size()) + QStringLiteral(") = ") + SqlText(n) + QStringLiteral(" and ");
    if (!stores.empty()) where += QStringLiteral("(") + WarehouseListCondition(stores) + QStringLiteral(") and ");
    const QString s = TKWRTOOL::SqlDate(from), e = TKWRTOOL::SqlDate(to);
    const QString period = QStringLiteral("djrq >= ") + s + QStringLiteral(" and djrq <= ") + e;
    // The same document types that `excludedFromPlain` keeps out of the in-memory receipts and
    // issues.
    const QString plain = QStringLiteral(" and djlx not in (801,802,2301,2302,2303)");
    auto derived = [&](const QString& sums, const QString& cond) {
        return QStringLiteral("(select ") + code + QStringLiteral(" as ccbm, ") + sums + QStringLiteral(" from view_crjl where ") + where + cond + QStringLiteral(" group by ") +
               code + QLatin1Char(')');
    };
    const QString signedSums = QStringLiteral("sum(sub_wpsl*sub_fg) as sub_wpsl, sum(sub_wpsl*sub_fg*sub_cbj) as %1, sum(sub_fzsl*sub_fg) as %2");
    const QString plainSums = QStringLiteral("sum(sub_wpsl) as sub_wpsl, sum(sub_wpsl*sub_cbj) as %1, sum(sub_fzsl) as %2");
    QString sql = QStringLiteral(" select  a.ccbm, a.sub_wpsl as qmsl,a.qmsl1,a.qmfzsl, b.sub_wpsl as bqrks,b.bqrks1,b.sub_fzsl as bqrkfzs, c.sub_wpsl as bqcks,c.bqcks1,"
                                 "c.sub_fzsl as bqckfzs, d.sub_wpsl as sqjys,d.sqjys1,d.sub_fzsl as sqfzs,cc.sub_wpsl as sub_wpsly,cc.bqfzsl as sub_wpsly1,"
                                 "bb.sub_wpsl as sub_wpsls,bb.bqfzsl as sub_wpsls1, c2.sub_wpsl as sub_wpsl2,c3.sub_wpsl as bqfgrk,c4.sub_wpsl as bqcgrk into #kc_sfc from ");
    // The closing derived table `a` drives the statement. Every other sum is left-joined to it on
    // `ccbm`, so codes with no move up to the end date are absent from `#kc_sfc`.
    sql += derived(signedSums.arg(QStringLiteral("qmsl1"), QStringLiteral("qmfzsl")), QStringLiteral("djrq <= ") + e) + QStringLiteral(" a");
    auto join = [&](const QString& alias, const QString& sums, const QString& cond) {
        sql += QStringLiteral(" left join ") + derived(sums, cond) + QLatin1Char(' ') + alias + QStringLiteral(" on a.ccbm = ") + alias + QStringLiteral(".ccbm");
    };
    join(QStringLiteral("b"), plainSums.arg(QStringLiteral("bqrks1"), QStringLiteral("sub_fzsl")), period + QStringLiteral(" and sub_fg=1") + plain);
    join(QStringLiteral("c"), plainSums.arg(QStringLiteral("bqcks1"), QStringLiteral("sub_fzsl")), period + QStringLiteral(" and sub_fg=-1") + plain);
    // Opening balance: the signed sums of all moves dated before the period start.
    join(QStringLiteral("d"), signedSums.arg(QStringLiteral("sqjys1"), QStringLiteral("sub_fzsl")), QStringLiteral("djrq < ") + s);
    join(QStringLiteral("c2"), QStringLiteral("sum(sub_wpsl) as sub_wpsl"), period + QStringLiteral(" and sub_fg=-1 and djlx = 2301"));
    join(QStringLiteral("c3"), QStringLiteral("sum(sub_wpsl) as sub_wpsl"), period + QStringLiteral(" and sub_fg=1 and djlx = 2302"));
    join(QStringLiteral("cc"), plainSums.arg(QStringLiteral("bqcks1"), QStringLiteral("bqfzsl")), period + QStringLiteral(" and sub_fg=1 and djlx = 801"));
    join(QStringLiteral("c4"), plainSums.arg(QStringLiteral("bqcgrk2"), QStringLiteral("bqfzcgrk")), period + QStringLiteral(" and sub_fg=1 and djlx = 2303"));
    // Type 802 is filtered without a direction, as `Build` also counts it.
    join(QStringLiteral("bb"), plainSums.arg(QStringLiteral("bqcks1"), QStringLiteral("bqfzsl")), period + QStringLiteral(" and djlx = 802"));
    return sql;
}

QString StockBalanceReport::ShowStatementForm(const QString& node, bool leaves) {
    // Must run after the statement from `StatementForm` has created `#kc_sfc`. `qmfzsl1` treats
    // missing figures as 0, matching the formula in `Find`.
    return QStringLiteral(" select a.id as sub_wpid,a.wp_sfxj,a.wp_ccbm, a.wp_sjbm,a.wp_no,a.wp_mc,a.wp_xh,a.wp_gg,a.wp_tj,a.wp_jldw,a.wp_fzdw,b.*,"
                          "isnull(b.sqfzs,0)+isnull(b.bqrkfzs,0)-isnull(b.bqckfzs,0)+isnull(b.sub_wpsly1,0)-isnull(b.sub_wpsls1,0) as qmfzsl1 from  jc_wpinfo a   "
                          "left join   (select * from #kc_sfc) b on a.wp_ccbm = b.ccbm  where  ") +
           (leaves ? QStringLiteral("WP_SFXJ<>'*'") : QStringLiteral("wp_sjbm =") + SqlText(node));
}

// ---------- stock status ----------

StockStatusReport::StockStatusReport(engine::Connection& c) : c_(c) {}

void StockStatusReport::Build(const QString& node, int store, bool batches, const ReportProgress& p) {
    const int year = data::CurrentSession().LoginYear;
    const std::string n = data::toStd(node);
    const size_t L = static_cast<size_t>(LevelLength(node));
    ItemIndex items;
    items.Load(c_);
    // made aside: a failed or cancelled run leaves the figures shown before
    std::vector<Level> levels;
    std::unordered_map<std::string, size_t> byCode;
    std::unordered_map<int, std::vector<Batch>> perItem;
    // Buckets are keyed by codes cut to the next level. `shown` marks only the items whose parent
    // is exactly the node, and only those collect batch rows.
    const std::vector<int> bucketOf = assignToCodes(items, n, L, levels, byCode);
    std::vector<char> shown(items.size(), 0);
    for (size_t id = 0; id < items.size(); ++id) shown[id] = bucketOf[id] >= 0 && items[static_cast<int>(id)].parent == n;
    std::unordered_map<std::string, std::pair<int, size_t>> batchIndex;
    MoveScope scope;
    scope.year = year;
    // A store value of 0 leaves the store list untouched and adds no warehouse restriction here.
    if (store) scope.stores = {store};
    scope.batch = batches;
    ScanStockMoves(c_, scope, [&](const StockMove& m) {
        if (m.item <= 0 || static_cast<size_t>(m.item) >= bucketOf.size()) return;
        int b = bucketOf[static_cast<size_t>(m.item)];
        if (b < 0) return;
        Products x(m);
        Level& k = levels[static_cast<size_t>(b)];
        k.zsl.add(x.qf);
        k.zje.add(x.qfc);
        k.zsl1.add(x.af);
        // Per-warehouse net quantity of the bucket, used by `ByWarehouse` for the chart.
        if (x.qf.any) k.stores[m.store] += x.qf.v;
        if (batches && shown[static_cast<size_t>(m.item)]) {
            // batches group as the column compares: without regard to case
            bool null = (m.nulls & StockMove::BatchNull) != 0;
            // The key joins the item id, a marker byte separating a null batch from a text batch,
            // and the batch text lowercased in ASCII. So "ab" and "AB" fall together, and the
            // first spelling seen is the one kept.
            std::string key = std::to_string(m.item) + (null ? std::string("\x01") : std::string("\x02"));
            for (char ch : m.batch) key += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
            auto it = batchIndex.find(key);
            if (it == batchIndex.end()) {
                auto& list = perItem[m.item];
                // The index stores the item and a position rather than a pointer, because
                // `push_back` can reallocate that item's batch vector.
                it = batchIndex.emplace(key, std::make_pair(m.item, list.size())).first;
                list.push_back({std::string(m.batch), null, {}, {}, {}});
            }
            Batch& s = perItem[it->second.first][it->second.second];
            s.zsl.add(x.qf);
            s.zje.add(x.qfc);
            s.zsl1.add(x.af);
        }
    }, p);
    // As in the balance report, results are swapped in only after a complete scan.
    levels_ = std::move(levels);
    byCode_ = std::move(byCode);
    batches_ = std::move(perItem);
    node_ = node;
    store_ = store;
    batchMode_ = batches;
}

QString StockStatusReport::Statement() const {
    // the columns named (a * would leave the figures' types unknown to the grid)
    QString s = QStringLiteral("select a.ID, a.WP_SFXJ, a.WP_XH, a.WP_NO, a.WP_MC, a.WP_GG, a.WP_JLDW, a.WP_ISCPF, a.WP_BZ, a.WP_CCBM, a.WP_SJBM, a.WP_TYF, a.wp_fzdw, "
                               "cast(null as decimal(38,4)) as zsl, cast(null as decimal(38,4)) as zsl1, cast(null as decimal(38,8)) as zje, ") +
                (batchMode_ ? QStringLiteral("cast(null as varchar(20)) as sub_scph, cast(null as decimal(38,4)) as zslc") : QStringLiteral("'' as sub_scph")) +
                QStringLiteral(" from jc_wpinfo a where wp_sjbm like ") + SqlText(node_);
    // With a single warehouse chosen, items whose `WP_TYF` is neither null nor 0 are left out.
    if (store_) s += QStringLiteral(" and isnull(WP_TYF,0) = 0");
    return s;
}

void StockStatusReport::Show(engine::Dataset& rows) const {
    data::OpenReportRows(c_, rows, Statement() + QStringLiteral(" order by a.wp_ccbm"));
    const int fCode = rows.fieldIndex("wp_ccbm"), fId = rows.fieldIndex("ID"), fZsl = rows.fieldIndex("zsl"), fZsl1 = rows.fieldIndex("zsl1"),
              fZje = rows.fieldIndex("zje"), fBatch = rows.fieldIndex("sub_scph"), fAll = rows.fieldIndex("zslc");
    const int n = rows.recordCount();
    for (int r = 0; r < n; ++r) {
        auto it = byCode_.find(std::string(rows.cell(r, fCode).s));
        const Level* k = it == byCode_.end() ? nullptr : &levels_[it->second];
        rows.moveTo(r);
        // Without batches, each row gets its bucket's totals. Rows whose code has no bucket keep
        // null figures.
        if (!batchMode_) {
            if (k) {
                rows.setValue(fZsl, figure(k->zsl, 4));
                rows.setValue(fZsl1, figure(k->zsl1, 4));
                rows.setValue(fZje, figure(k->zje, 8));
            }
            rows.post();
            continue;
        }
        // one row per batch of the item; the item's whole stock on each
        if (k) rows.setValue(fAll, figure(k->zsl, 4));
        rows.post();
        auto b = batches_.find(static_cast<int>(rows.cell(r, fId).number()));
        if (b == batches_.end()) continue;
        std::vector<engine::Value> copy;
        // The row is copied before any batch is written, so appended rows repeat the item's data
        // and not the first batch's figures.
        for (int f = 0; f < rows.fieldCount(); ++f) copy.push_back(rows.value(r, f));
        for (size_t i = 0; i < b->second.size(); ++i) {
            const Batch& s = b->second[i];
            // The first batch is written over the item's own row. Each further batch becomes an
            // appended copy, so an item with 3 batches ends with 3 rows.
            if (i == 0) rows.moveTo(r);
            else {
                rows.append();
                for (int f = 0; f < rows.fieldCount(); ++f) rows.setValue(f, copy[static_cast<size_t>(f)]);
            }
            rows.setValue(fBatch, s.null ? engine::Value() : engine::Value::text(s.batch));
            rows.setValue(fZsl, figure(s.zsl, 4));
            rows.setValue(fZsl1, figure(s.zsl1, 4));
            rows.setValue(fZje, figure(s.zje, 8));
            rows.post();
        }
    }
    // Appended rows sit at the end of the data. Sorting by code, then batch, moves them next to
    // their item.
    if (batchMode_) rows.setSort("wp_ccbm ASC, sub_scph ASC");
    if (rows.recordCount()) rows.first();
}

std::vector<std::pair<int, double>> StockStatusReport::ByWarehouse(const QString& code) const {
    std::vector<std::pair<int, double>> out;
    auto it = byCode_.find(data::toStd(code));
    if (it == byCode_.end()) return out;
    for (const auto& [w, q] : levels_[it->second].stores)
        if (RoundScale(q, 4) != 0) out.emplace_back(w, RoundScale(q, 4));
    return out;
}

bool StockStatusReport::HasChildren(engine::Connection& c, const QString& code) {
    // Counts the direct children. A null result is treated as none.
    engine::Value v = c.scalar(data::toStd(QStringLiteral("select count(*) from jc_wpinfo where wp_sjbm = ") + SqlText(code)));
    return !v.isNull() && v.toInt() > 0;
}

QString StockStatusReport::StatementForm(const QString& node, int store, int year) {
    QString L = QString::number(LevelLength(node));
    // The SQL form of `Build`'s totals: signed sums grouped by the code cut to the next level and
    // joined on the item's full code. The `'' as sub_scph` column means this form has no batch
    // rows.
    QString s = QStringLiteral("select a.*,b.zsl,b.zsl1, b.zje, '' as sub_scph from jc_wpinfo a  left join (select left(wp_ccbm,") + L +
                QStringLiteral(") as wp_ccbm,sum(sub_wpsl*sub_fg) as zsl, sum(sub_wpsl*sub_fg*sub_cbj) as zje,sum(sub_fzsl*sub_fg) as zsl1 from view_crjl  where nf = ") +
                QString::number(year) + (store ? QStringLiteral(" and (ckid=") + QString::number(store) + QStringLiteral(")") : QString()) +
                QStringLiteral(" group by left(wp_ccbm,") + L + QStringLiteral(")) b on a.wp_ccbm=b.wp_ccbm where wp_sjbm like ") + SqlText(node);
    if (store) s += QStringLiteral(" and isnull(WP_TYF,0) = 0");
    return s;
}

} // namespace warehouse
