#pragma once
// The reports over the partner ledger T_WHZL (steel held by processors, rings owed) and over the
// process-outsourcing issues. Each function gives the statement of one report (or runs it into a
// dataset); the screens show them. Balances: opening = rows dated before the start, period = rows in
// the range, closing = rows up to the end; a partner's steel = sum(clsl*clfg), rings = sum(qsl*qfg).
#include "engine/dataset.h"
#include <QDate>
#include <QString>

namespace engine { class Connection; }

namespace purchasing {

// "委外单位报表": per partner (0: every partner) and steel item, the opening (sqcl, sqq), the period
// (bqcl, bqq: net) and the closing (qmcl, qmq) steel and rings; items marked stopped (WP_TYF) are left
// out. Filter: 0 "只显示库存数量" (closing not 0), 1 "只显示有库存数及发生数" (closing or period
// not 0), 2 "可以显示库存数为零" (all).
QString ProcessorBalanceSql(int partner, const QDate& from, const QDate& to, int filter);
// The partners that have ledger rows.
QString LedgerPartnersSql();

// "委外发收存报表": built in the connection's own work tables #tmp_whdz (adjustments) and #tmp_whcr
// (everything else), so that two clerks running it at once never see each other's rows.
// Per partner and steel item: sqcsl/sqqsl opening, bqcsl/bqqsl sent out, bqcsl1/bqqsl1 consumed and
// received back (documents), bqcslA/bqqslA adjustments up, bqcslA1/bqqslA1 adjustments down,
// qmcsl/qmqsl closing. Mode 0 "只显示有库存、发生数", 1 "只显示有库存数". Partner: name contains.
void RunMovementReport(engine::Connection* c, const QString& partnerText, const QDate& from, const QDate& to, int mode, engine::Dataset& out);

// A partner's ledger rows of a steel item in the range by xh, with the running balances jyclsl and
// jyqsl and the in/out split (rkcl, rkq for CLFG 1; ckcl, ckq for CLFG -1); the opening pair of the
// detail ("上期结余材料数量", "上期结余圈数量").
QString LedgerDetailSql(int partner, int steel, const QDate& from, const QDate& to);
std::pair<double, double> OpeningBalance(engine::Connection* c, int partner, int steel, const QDate& from);

// "采购加工总表": per steel item over all partners: opening, sent out and back (documents), adjusted
// up and down, closing. Filter 0 "只显示期末数", 1 "只显示有期末数及发生数".
QString SteelTotalsSql(const QDate& from, const QDate& to, int filter);
// "委外加工明细表": the rows of a steel item with partner and ring, running totals by autoid, for
// period 0 "上期" (before the start), 1 "本期" (the range), 2 "期未" (up to the end).
QString SteelDetailSql(int steel, const QDate& from, const QDate& to, int period);

// "委外加工结存": per steel and ring pair over all partners (filters: partner name, steel number,
// name and size text wp_gg, each "contains"); and the rows of one pair in the range with the partner.
QString PairTotalsSql(const QDate& from, const QDate& to, const QString& partner, const QString& steelNo, const QString& steelName, const QString& steelSpec);
QString PairDetailSql(int steel, int ring, const QDate& from, const QDate& to);

// "委外调整汇总表": adjustments (FID -1) in the range per partner (0: all), steel and ring: net, up, down.
QString AdjustmentTotalsSql(int partner, const QDate& from, const QDate& to);

// "委外汇总表": goods sent out under a batch and their return day (View_whcrhzb).
QString IssueSummarySql(const QDate& from, const QDate& to, const QString& partnerText);

// "交货提醒": rows of process-outsourcing issues not fully back whose due date is on or before `due`.
QString LateDeliveriesSql(const QDate& due);

// What "调阅单据" opens for a ledger row: a steel document (FID > 0; 301 when CLFG is 1, else 302),
// an adjustment document (FID -1 with glid), or nothing.
struct LedgerOrigin {
    enum Kind { None, SteelOrder, BlankReceipt, Adjustment } kind = None;
    int id = 0;
};
LedgerOrigin OriginOf(int fid, int glid, int clfg);

} // namespace purchasing
