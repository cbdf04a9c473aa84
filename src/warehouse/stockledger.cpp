/*
 * Builds the stock ledger of one item and the business history of documents, mostly as SQL text
 * over view_crjl, dbjl and dbjlsub filtered by year, warehouses and batch. RenumberLedger gives an
 * item's lines of the login year the sequence sub_xh 1..n, which OpenLedger and
 * LedgerStatementForm use as the order of the running balance. PriorFigures reads the columns
 * OpenLedger computes. Deleting from the history goes through a registry of handlers per type for
 * documents that are one half of a record kept by another window, otherwise through
 * DeleteDocumentFromList.
 */
#include "warehouse/stockledger.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/reportrows.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include "warehouse/dbjl.h"
#include "warehouse/stockscan.h"
#include <map>

using data::SqlLikeText;
using data::SqlText;
using data::TKWRTOOL;
using engine::Value;

namespace warehouse {

namespace {
QString num(int v) { return QString::number(v); }
// The prefix ends in "and", so every caller must append a further condition after it.
QString yearCondition() { return QStringLiteral(" (nf = ") + num(data::CurrentSession().LoginYear) + QStringLiteral(") and "); }
// With no warehouse chosen, ckid like '%' matches every row whose ckid is not null.
QString storeCondition(const std::vector<int>& stores) { return stores.empty() ? QStringLiteral(" ckid like '%'") : WarehouseListCondition(stores); }
// A blank or all-space batch adds no condition; otherwise the batch must match exactly.
QString batchCondition(const QString& batch) { return batch.trimmed().isEmpty() ? QString() : QStringLiteral(" and sub_scph=") + SqlText(batch); }
}

// ---------- stock ledger ----------

void RenumberLedger(engine::Connection& c, int item) {
    // A null sub_xh is held as -1, which never equals a position, so a null number is always
    // rewritten.
    std::vector<std::pair<long long, long long>> lines;   // autoid, sub_xh (-1 when null)
    // The position follows date, then sub_order, then autoid, so autoid breaks ties between lines
    // of equal date and order.
    data::ForEachRow(c, QStringLiteral("select autoid, sub_xh from dbjlsub where sub_wpid = ") + num(item) +
                            QStringLiteral(" and sub_id in (select id from dbjl where nf = ") + num(data::CurrentSession().LoginYear) +
                            QStringLiteral(")  order by sub_djrq asc, sub_order asc, autoid asc"),
                     [&](const data::RowCursor& r) { lines.emplace_back(r.integer(0), r.isNull(1) ? -1 : r.integer(1)); });
    bool changed = false;
    // Stops at the first line whose sub_xh is not its 1-based position; when there is none,
    // nothing is written and no transaction is opened.
    for (size_t i = 0; i < lines.size() && !changed; ++i) changed = lines[i].second != static_cast<long long>(i + 1);
    if (!changed) return;
    core::TransactionScope scope(&c);
    // Only lines whose number differs are updated, all in one transaction. Example: numbers 1, 2,
    // 2, null become 1, 2, 3, 4 by updating the third and fourth lines.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].second != static_cast<long long>(i + 1))
            c.execute("update dbjlsub  set sub_xh = " + std::to_string(i + 1) + " where autoid = " + std::to_string(lines[i].first));
    scope.commit();
}

QString LedgerTitle(engine::Connection& c, int item) {
    engine::Dataset q;
    q.open(c, "select wp_no, wp_mc, wp_xh, wp_gg, wp_jldw from jc_wpinfo where id = " + std::to_string(item));
    // An unknown item gives an empty title.
    if (q.isEmpty()) return QString();
    return QStringLiteral("库存状况明细表 物品编号：") + data::CellText(q, 0, "wp_no") + QStringLiteral(";物品名称：") + data::CellText(q, 0, "wp_mc") + QStringLiteral(";物品型号：") +
           data::CellText(q, 0, "wp_xh") + QStringLiteral(";\n物品规格:") + data::CellText(q, 0, "wp_gg") + QStringLiteral(";计量单位:") + data::CellText(q, 0, "wp_jldw");
}

void OpenLedger(engine::Connection& c, engine::Dataset& rows, int item, const QString& batch, const std::vector<int>& stores) {
    // the columns named (a * would leave the figures' types unknown to the grid)
    QString sql = QStringLiteral(" select autoid, sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_cbj, sub_xh, sub_scph, sub_bz, sub_ckid, sub_djrq, djbh, djmc, DJRQ, DJLX, "
                                 "ckid, DWID, nf, wp_no, wp_mc, cast(null as decimal(18,4)) as rksl, cast(null as decimal(18,4)) as cksl, cast(null as decimal(38,4)) as ysl, "
                                 "cast(null as decimal(38,8)) as yye from view_crjl  a where ") +
                  yearCondition() + QStringLiteral("sub_wpid=") + num(item) + batchCondition(batch) + QStringLiteral(" and (") + storeCondition(stores) +
                  QStringLiteral(") order by sub_xh ");
    rows.close();
    rows.open(c, data::toStd(sql));
    rows.setClientOnly(true);
    const int fQty = rows.fieldIndex("sub_wpsl"), fFg = rows.fieldIndex("sub_fg"), fCost = rows.fieldIndex("sub_cbj"), fXh = rows.fieldIndex("sub_xh");
    const int fIn = rows.fieldIndex("rksl"), fOut = rows.fieldIndex("cksl"), fBal = rows.fieldIndex("ysl"), fVal = rows.fieldIndex("yye");
    // the running balance over sub_xh: a row counts every row numbered up to its own number
    double balance = 0, value = 0;
    const int n = rows.recordCount();
    int r = 0;
    // Rows sharing a sub_xh are consecutive because of the order by, and all of a group's
    // quantities are added before any of its rows is written, so every row of the group shows the
    // same balance and value.
    while (r < n) {
        engine::CellRef xh = rows.cell(r, fXh);
        int end = r + 1;
        // A row with a null sub_xh is a group of its own, adds nothing and gets a null balance and
        // value.
        if (!xh.isNull())
            while (end < n && !rows.cell(end, fXh).isNull() && rows.cell(end, fXh).number() == xh.number()) ++end;
        for (int k = r; k < end && !xh.isNull(); ++k) {
            engine::CellRef q = rows.cell(k, fQty), fg = rows.cell(k, fFg), cost = rows.cell(k, fCost);
            if (!q.isNull() && !fg.isNull()) {
                // Example: xh 1 receives 10 at cost 2, then two xh 2 rows issue 3 at cost 2 and
                // receive 5 at cost 3; the first row shows ysl 10 and yye 20, both xh 2 rows ysl
                // 12 and yye 29. A row without cost moves the balance but not the value.
                balance += q.number() * fg.number();
                if (!cost.isNull()) value += q.number() * fg.number() * cost.number();
            }
        }
        for (int k = r; k < end; ++k) {
            engine::CellRef q = rows.cell(k, fQty), fg = rows.cell(k, fFg);
            Value in, out;
            // rksl is set only for sub_fg 1 and cksl only for -1, with a null quantity shown as 0;
            // any other sub_fg leaves both null.
            if (!fg.isNull() && fg.number() == 1) in = Value::real(q.isNull() ? 0 : q.number());
            if (!fg.isNull() && fg.number() == -1) out = Value::real(q.isNull() ? 0 : q.number());
            rows.moveTo(k);
            rows.setValue(fIn, in);
            rows.setValue(fOut, out);
            rows.setValue(fBal, xh.isNull() ? Value() : Value::real(RoundScale(balance, 4)));
            rows.setValue(fVal, xh.isNull() ? Value() : Value::real(RoundScale(value, 8)));
            rows.post();
        }
        r = end;
    }
    if (n) rows.first();
}

// The same figures as OpenLedger, computed by the server in correlated subqueries for a given year
// instead of the login year; ysl and yye sum every row with sub_xh up to the row's own, so equal
// numbers share a balance there too.
QString LedgerStatementForm(int item, const QString& batch, const std::vector<int>& stores, int year) {
    const QString y = QStringLiteral(" (nf = ") + num(year) + QStringLiteral(") and ");
    const QString w = storeCondition(stores), b = batchCondition(batch);
    return QStringLiteral(" select *,rksl=(select isnull(sub_wpsl,0) from view_crjl  where ") + y + QStringLiteral("autoid=a.autoid and sub_fg=1), cksl=(select isnull(sub_wpsl,0) from view_crjl  where ") +
           y + QStringLiteral("autoid=a.autoid and sub_fg=-1),ysl=(select sum(isnull(sub_wpsl*sub_fg,0)) from view_crjl where ") + y +
           QStringLiteral(" sub_xh <=a.sub_xh  and sub_wpid=") + num(item) + b + QStringLiteral(" and (") + w +
           QStringLiteral(")),yye=(select sum(isnull(sub_wpsl*sub_fg*sub_cbj,0)) from view_crjl where ") + y + QStringLiteral(" sub_xh <= a.sub_xh and sub_wpid=") + num(item) + b +
           QStringLiteral(" and (") + w + QStringLiteral(")) from view_crjl  a where ") + y + QStringLiteral(" sub_wpid=") + num(item) + b + QStringLiteral(" and (") + w +
           QStringLiteral(") order by sub_xh ");
}

// Needs rows whose columns OpenLedger has filled. Rows dated on or after start are skipped;
// balance is the ysl of the last earlier row in the dataset's sub_xh order, not a sum.
LedgerPrior PriorFigures(const engine::Dataset& rows, const QDate& start) {
    LedgerPrior p;
    const long long s = DateKey(start);
    const int fDate = rows.fieldIndex("DJRQ"), fIn = rows.fieldIndex("rksl"), fOut = rows.fieldIndex("cksl"), fBal = rows.fieldIndex("ysl");
    for (int r = 0; r < rows.recordCount(); ++r) {
        if (DateKey(rows.cell(r, fDate).text()) >= s) continue;
        p.receipts += rows.cell(r, fIn).number();
        p.issues += rows.cell(r, fOut).number();
        p.balance = rows.cell(r, fBal).number();
    }
    // The sums are rounded to 4 places like the ledger's columns; balance comes from ysl, which is
    // already rounded.
    p.receipts = RoundScale(p.receipts, 4);
    p.issues = RoundScale(p.issues, 4);
    return p;
}

QString LedgerFilter(const QDate& from, const QDate& to, const QString& type) {
    // Both ends of the date range are inclusive.
    QString f = QStringLiteral("djrq >= ") + TKWRTOOL::SqlDate(from) + QStringLiteral(" and djrq<=") + TKWRTOOL::SqlDate(to);
    // An empty type or 全部单据, the first entry of LedgerTypes, keeps every kind of document.
    if (!type.isEmpty() && type != QStringLiteral("全部单据")) f += QStringLiteral(" and djmc = ") + SqlText(type);
    return f;
}

const QStringList& LedgerTypes() {
    static const QStringList t{QStringLiteral("全部单据"),     QStringLiteral("调拨单"),         QStringLiteral("调换单"),         QStringLiteral("返工出库"),
                               QStringLiteral("返工入库"),     QStringLiteral("其他出库单"),     QStringLiteral("其他入库单"),     QStringLiteral("生产报损单"),
                               QStringLiteral("生产报溢单"),   QStringLiteral("生产工序报废料入库"), QStringLiteral("生产工序领料"), QStringLiteral("生产工序入库"),
                               QStringLiteral("生产组装单"),   QStringLiteral("委外加工单出库单"), QStringLiteral("委外加工单入库单"), QStringLiteral("销售出库单"),
                               QStringLiteral("销售退货单"),   QStringLiteral("采购入库")};
    return t;
}

// ---------- business history ----------

const QStringList& HistoryTypes() {
    // The empty first entry means every type, for which HistoryStatement adds no type condition.
    static const QStringList t{QString(),
                               QStringLiteral("其他入库单"),     QStringLiteral("其他出库单"),     QStringLiteral("采购单"),         QStringLiteral("采购入库单"),
                               QStringLiteral("生产工序报废料入库"), QStringLiteral("生产工序领料"), QStringLiteral("生产工序回用品入库"), QStringLiteral("生产工序入库"),
                               QStringLiteral("调拨单"),         QStringLiteral("生产组装单"),     QStringLiteral("生产报溢单"),     QStringLiteral("生产报损单"),
                               QStringLiteral("调换单"),         QStringLiteral("返工入库"),       QStringLiteral("返工出库"),       QStringLiteral("采购入库"),
                               QStringLiteral("销售出库单"),     QStringLiteral("销售退货单")};
    return t;
}

QString HistoryStatement(const QDate& from, const QDate& to, const QString& type, const QString& partner, const QString& number, const QString& remark) {
    // The shown names 采购单 and 采购入库单 are turned into the stored djmc, and the select turns them
    // back as djmc_c. Example: choosing 采购单 matches rows whose djmc or fjsm is 委外加工单出库单.
    QString t = type == QStringLiteral("采购单") ? QStringLiteral("委外加工单出库单") : type == QStringLiteral("采购入库单") ? QStringLiteral("委外加工单入库单") : type;
    QString sql = QStringLiteral(" select a.*,b.dw_no,b.dw_mc, case a.djmc when '委外加工单出库单' then '采购单' when '委外加工单入库单' then '采购入库单' else a.djmc end as djmc_c, "
                                 "case when isnull(a.yjbz,0) > 0 then '已结' else '' end as yjzt_c from dbjl a left join jc_dwinfo b on a.dwid = b.id   where ") +
                  yearCondition() + QStringLiteral("djrq >=") + TKWRTOOL::SqlDate(from) + QStringLiteral("  and djrq<=") + TKWRTOOL::SqlDate(to);
    if (!t.isEmpty()) sql += QStringLiteral(" and (djmc = ") + SqlText(t) + QStringLiteral(" or fjsm = ") + SqlText(t) + QStringLiteral(")");
    // Documents with a non-zero xsh are left out; a document without a partner is matched as an
    // empty partner name.
    sql += QStringLiteral(" and isnull(dw_mc,'') like ") + SqlLikeText(partner) + QStringLiteral(" and a.djbh like ") + SqlLikeText(number) +
           QStringLiteral(" and isnull(xsh,0) = 0 and bz like ") + SqlLikeText(remark) + QStringLiteral(" order by a.djrq, a.djbh");
    return sql;
}

QString HistoryLinesStatement(int document) {
    return QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_jldw from dbjlsub a left join jc_wpinfo b on a.sub_wpid = b.id where a.sub_id = ") + num(document) +
           QStringLiteral(" order by a.autoid");
}

namespace {
std::map<int, WholeDelete>& wholeDeletes() {
    static std::map<int, WholeDelete> m;
    return m;
}
// documents that are one half of a record another window keeps
const char* wholeOf(int type) {
    // These types are deleted only through a handler registered with RegisterWholeDelete; the name
    // returned appears in the refusal when none is registered.
    switch (type) {
    case 501: case 502: return "调拨单";
    case 701: return "调换单";
    case 401: case 402: return "生产组装单";
    default: return nullptr;
    }
}
}

// A later registration for the same type replaces the earlier one.
void RegisterWholeDelete(int djlx, WholeDelete f) { wholeDeletes()[djlx] = std::move(f); }

void DeleteFromBusinessHistory(engine::Connection& c, int document) {
    // The lookup, the right checks and the deletion all run inside this scope, which is committed
    // only when nothing threw.
    core::TransactionScope scope(&c);
    Value type = c.scalar("select djlx from dbjl where id = " + std::to_string(document));
    if (type.isNull()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    const int djlx = static_cast<int>(type.toInt());
    const int op = data::CurrentSession().operatorKey;
    // sales issues and returns are deleted under the right of the sales list
    if ((djlx == 21 || djlx == 22) && !core::HasRight(op, QStringLiteral("04.05.03"))) throw data::AppError(QStringLiteral("错误:无此权限"));
    if (const char* whole = wholeOf(djlx)) {
        auto it = wholeDeletes().find(djlx);
        // The handler is looked up before the 01.10 right is checked, so a missing handler is
        // reported even to an operator without the right.
        if (it == wholeDeletes().end()) throw data::AppError(QStringLiteral("错误:「") + QString::fromUtf8(whole) + QStringLiteral("」尚未提供"));
        if (!core::HasRight(op, QStringLiteral("01.10"))) throw data::AppError(QStringLiteral("错误:无权限（01.10 经营历程）"));
        // The handler gets the same connection and runs inside this transaction.
        it->second(c, document);
    } else {
        // Any other type, including 21 and 22 once the right is held, is removed through
        // DeleteDocumentFromList.
        DeleteDocumentFromList(&c, document);
    }
    scope.commit();
}

} // namespace warehouse
