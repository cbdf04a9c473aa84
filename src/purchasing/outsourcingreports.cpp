#include "purchasing/outsourcingreports.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include "engine/connection.h"

using data::SqlLikeText;
using data::TKWRTOOL;

namespace purchasing {

namespace {
QString n(int v) { return QString::number(v); }
QString d(const QDate& x) { return TKWRTOOL::SqlDate(x); }
// sums of the ledger: signed steel and rings, with an optional condition
QString steel(const QString& cond) { return QStringLiteral("sum(case when ") + cond + QStringLiteral(" then a.clsl*a.clfg else 0 end)"); }
QString rings(const QString& cond) { return QStringLiteral("sum(case when ") + cond + QStringLiteral(" then a.qsl*a.qfg else 0 end)"); }
QString plain(const QString& cond, const char* col) { return QStringLiteral("sum(case when ") + cond + QStringLiteral(" then a.") + QString::fromUtf8(col) + QStringLiteral(" else 0 end)"); }
QString nonZero(const QString& sum) { return QStringLiteral("round(") + sum + QStringLiteral(",4) <> 0"); }
QString inRange(const QDate& from, const QDate& to) { return QStringLiteral("a.djrq >= ") + d(from) + QStringLiteral(" and a.djrq <= ") + d(to); }
QString before(const QDate& from) { return QStringLiteral("a.djrq < ") + d(from); }
const QString kUp = QStringLiteral(" and a.clfg=1 and a.qfg=1");
const QString kDown = QStringLiteral(" and a.clfg=-1 and a.qfg=-1");
} // namespace

QString LedgerPartnersSql() { return QStringLiteral("select * from jc_dwinfo where id in (select dwid from T_WHZL) order by dw_no"); }

QString ProcessorBalanceSql(int partner, const QDate& from, const QDate& to, int filter) {
    // the ledger summed per partner and steel first, the names joined to the sums
    const QString open = before(from), period = QStringLiteral("a.djrq >= ") + d(from);
    QString sums = QStringLiteral("select a.dwid, a.clwpid, ") + steel(open) + QStringLiteral(" as sqcl, ") + rings(open) + QStringLiteral(" as sqq, ") + steel(period) +
                   QStringLiteral(" as bqcl, ") + rings(period) + QStringLiteral(" as bqq, sum(a.clsl*a.clfg) as qmcl, sum(a.qsl*a.qfg) as qmq from T_WHZL a where a.djrq <= ") +
                   d(to);
    if (partner) sums += QStringLiteral(" and a.dwid = ") + n(partner);
    sums += QStringLiteral(" group by a.dwid, a.clwpid");
    const QString closing = nonZero(QStringLiteral("sum(a.clsl*a.clfg)")) + QStringLiteral(" or ") + nonZero(QStringLiteral("sum(a.qsl*a.qfg)"));
    if (filter == 0) sums += QStringLiteral(" having ") + closing;
    else if (filter == 1) sums += QStringLiteral(" having ") + closing + QStringLiteral(" or ") + nonZero(steel(period)) + QStringLiteral(" or ") + nonZero(rings(period));
    return QStringLiteral("select s.dwid, p.dw_no, p.dw_mc, s.clwpid, w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, w.wp_jldw, s.sqcl, s.sqq, s.bqcl, s.bqq, s.qmcl, s.qmq from (") +
           sums + QStringLiteral(") s left join jc_wpinfo w on s.clwpid = w.id left join jc_dwinfo p on s.dwid = p.id where isnull(w.wp_tyf,0) = 0 order by p.dw_no, w.wp_no");
}

void RunMovementReport(engine::Connection* c, const QString& partnerText, const QDate& from, const QDate& to, int mode, engine::Dataset& out) {
    TKWRTOOL tool(c);
    for (const char* t : {"#tmp_whdz", "#tmp_whcr"}) {
        try {
            tool.ExecSql(QStringLiteral("drop table ") + QString::fromUtf8(t));
        } catch (const std::exception&) {
            // not there yet on this connection
        }
    }
    const QString range = inRange(from, to), open = before(from), upTo = QStringLiteral("a.djrq <= ") + d(to);
    tool.ExecSql(QStringLiteral("select a.dwid, a.clwpid, ") + steel(upTo) + QStringLiteral(" as qmcslA, ") + rings(upTo) + QStringLiteral(" as qmqslA, ") + steel(open) +
                 QStringLiteral(" as sqcslA, ") + rings(open) + QStringLiteral(" as sqqslA, ") + plain(range + kUp + QStringLiteral(" and a.fid = -1"), "clsl") +
                 QStringLiteral(" as bqcslA, ") + plain(range + kUp + QStringLiteral(" and a.fid = -1"), "qsl") + QStringLiteral(" as bqqslA, ") +
                 plain(range + kDown + QStringLiteral(" and a.fid = -1"), "clsl") + QStringLiteral(" as bqcslA1, ") +
                 plain(range + kDown + QStringLiteral(" and a.fid = -1"), "qsl") +
                 QStringLiteral(" as bqqslA1 into #tmp_whdz from T_WHZL a where a.fid = -1 group by a.dwid, a.clwpid"));
    const QString docs = QStringLiteral(" and a.fid > 0");
    // summed per partner and steel first, the names joined to the sums
    tool.ExecSql(QStringLiteral("select s.*, p.dw_no, p.dw_mc, w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, w.wp_jldw, q.wp_no as q_no into #tmp_whcr from (select a.dwid, a.clwpid, "
                                "max(a.qwpid) as qwpid, ") +
                 steel(open) + QStringLiteral(" as sqcsl, ") + rings(open) + QStringLiteral(" as sqqsl, ") + plain(range + kUp + docs, "clsl") + QStringLiteral(" as bqcsl, ") +
                 plain(range + kUp + docs, "qsl") + QStringLiteral(" as bqqsl, ") + plain(range + kDown + docs, "clsl") + QStringLiteral(" as bqcsl1, ") +
                 plain(range + kDown + docs, "qsl") +
                 QStringLiteral(" as bqqsl1, sum(a.clsl*a.clfg) as qmcsl, sum(a.qsl*a.qfg) as qmqsl from T_WHZL a where a.djrq <= ") + d(to) +
                 QStringLiteral(" and a.dwid in (select id from jc_dwinfo where isnull(dw_mc,'') like ") + SqlLikeText(partnerText.trimmed()) +
                 QStringLiteral(") group by a.dwid, a.clwpid) s left join jc_dwinfo p on s.dwid = p.id left join jc_wpinfo w on s.clwpid = w.id "
                                "left join jc_wpinfo q on s.qwpid = q.id"));
    QString where;
    if (mode == 1) {
        where = QStringLiteral(" where round(a.qmcsl,4) <> 0 or round(a.qmqsl,4) <> 0");
    } else {
        QStringList any;
        for (const char* f : {"a.bqcsl", "a.bqqsl", "a.bqcsl1", "a.bqqsl1", "b.bqcslA", "b.bqqslA", "b.bqcslA1", "b.bqqslA1", "a.qmcsl", "a.qmqsl"})
            any << QStringLiteral("round(isnull(") + QString::fromUtf8(f) + QStringLiteral(",0),4) <> 0");
        where = QStringLiteral(" where ") + any.join(QStringLiteral(" or "));
    }
    tool.OpenSql(out, QStringLiteral("select a.*, isnull(b.bqcslA,0) as bqcslA, isnull(b.bqqslA,0) as bqqslA, isnull(b.bqcslA1,0) as bqcslA1, isnull(b.bqqslA1,0) as bqqslA1 "
                                     "from #tmp_whcr a left join #tmp_whdz b on a.dwid = b.dwid and a.clwpid = b.clwpid") +
                          where + QStringLiteral(" order by a.dw_mc, a.wp_no"));
}

QString LedgerDetailSql(int partner, int steelItem, const QDate& from, const QDate& to) {
    return QStringLiteral("select a.*, q.wp_no as q_no, q.wp_mc as q_mc, "
                          "case when a.clfg = 1 then a.clsl else 0 end as rkcl, case when a.clfg = 1 then a.qsl else 0 end as rkq, "
                          "case when a.clfg = -1 then a.clsl else 0 end as ckcl, case when a.clfg = -1 then a.qsl else 0 end as ckq, "
                          "(select sum(b.clsl*b.clfg) from T_WHZL b where b.dwid = a.dwid and b.clwpid = a.clwpid and b.xh <= a.xh) as jyclsl, "
                          "(select sum(b.qsl*b.qfg) from T_WHZL b where b.dwid = a.dwid and b.clwpid = a.clwpid and b.xh <= a.xh) as jyqsl "
                          "from T_WHZL a left join jc_wpinfo q on a.qwpid = q.id where a.dwid = ") +
           n(partner) + QStringLiteral(" and a.clwpid = ") + n(steelItem) + QStringLiteral(" and ") + inRange(from, to) + QStringLiteral(" order by a.xh, a.autoid");
}

std::pair<double, double> OpeningBalance(engine::Connection* c, int partner, int steelItem, const QDate& from) {
    TKWRTOOL tool(c);
    engine::Dataset q;
    tool.OpenSql(q, QStringLiteral("select  sum(clsl*clfg),sum(qsl*qfg) from  t_whzl where djrq < ") + d(from) + QStringLiteral(" and dwid =") + n(partner) +
                        QStringLiteral(" and clwpid =") + n(steelItem));
    if (q.isEmpty()) return {0, 0};
    return {q.value(0, 0).toDouble(), q.value(0, 1).toDouble()};
}

QString SteelTotalsSql(const QDate& from, const QDate& to, int filter) {
    const QString range = inRange(from, to), open = before(from);
    const QString out = plain(range + QStringLiteral(" and a.fid > 0 and a.clfg = 1"), "clsl"), back = plain(range + QStringLiteral(" and a.fid > 0 and a.clfg = -1"), "clsl");
    QString sql = QStringLiteral("select a.clwpid, w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, w.wp_jldw, ") + steel(open) + QStringLiteral(" as sqcl, ") + rings(open) +
                  QStringLiteral(" as sqq, ") + out + QStringLiteral(" as fccl, ") + plain(range + QStringLiteral(" and a.fid > 0 and a.clfg = 1"), "qsl") +
                  QStringLiteral(" as fcq, ") + back + QStringLiteral(" as shcl, ") + plain(range + QStringLiteral(" and a.fid > 0 and a.clfg = -1"), "qsl") +
                  QStringLiteral(" as shq, ") + plain(range + QStringLiteral(" and a.fid = -1 and a.clfg = 1"), "clsl") + QStringLiteral(" as tzzcl, ") +
                  plain(range + QStringLiteral(" and a.fid = -1 and a.clfg = -1"), "clsl") +
                  QStringLiteral(" as tzjcl, sum(a.clsl*a.clfg) as qmcl, sum(a.qsl*a.qfg) as qmq from T_WHZL a left join jc_wpinfo w on a.clwpid = w.id where a.djrq <= ") +
                  d(to) + QStringLiteral(" group by a.clwpid, w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, w.wp_jldw having ") + nonZero(QStringLiteral("sum(a.clsl*a.clfg)"));
    if (filter == 1) sql += QStringLiteral(" or ") + nonZero(out) + QStringLiteral(" or ") + nonZero(back);
    return sql + QStringLiteral(" order by w.wp_no");
}

QString SteelDetailSql(int steelItem, const QDate& from, const QDate& to, int period) {
    const QString when = period == 0 ? before(from) : period == 1 ? inRange(from, to) : QStringLiteral("a.djrq <= ") + d(to);
    return QStringLiteral("select a.*, p.dw_no, p.dw_mc, q.wp_no as q_no, q.wp_mc as q_mc, q.wp_xh as q_xh, "
                          "(select sum(b.clsl*b.clfg) from T_WHZL b where b.clwpid = a.clwpid and b.autoid <= a.autoid) as ljcl, "
                          "(select sum(b.qsl*b.qfg) from T_WHZL b where b.clwpid = a.clwpid and b.autoid <= a.autoid) as ljq "
                          "from T_WHZL a left join jc_dwinfo p on a.dwid = p.id left join jc_wpinfo q on a.qwpid = q.id where a.clwpid = ") +
           n(steelItem) + QStringLiteral(" and ") + when + QStringLiteral(" order by a.autoid");
}

QString PairTotalsSql(const QDate& from, const QDate& to, const QString& partner, const QString& steelNo, const QString& steelName, const QString& steelSpec) {
    const QString range = inRange(from, to), open = before(from);
    return QStringLiteral("select a.clwpid, a.qwpid, w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, w.wp_jldw, q.wp_no as q_no, q.wp_mc as q_mc, q.wp_xh as q_xh, ") + steel(open) +
           QStringLiteral(" as sqcl, ") + rings(open) + QStringLiteral(" as sqq, ") + steel(range) + QStringLiteral(" as bqcl, ") + rings(range) +
           QStringLiteral(" as bqq, sum(a.clsl*a.clfg) as qmcl, sum(a.qsl*a.qfg) as qmq "
                          "from T_WHZL a left join jc_wpinfo w on a.clwpid = w.id left join jc_wpinfo q on a.qwpid = q.id left join jc_dwinfo p on a.dwid = p.id "
                          "where a.djrq <= ") +
           d(to) + QStringLiteral(" and isnull(p.dw_mc,'') like ") + SqlLikeText(partner.trimmed()) + QStringLiteral(" and isnull(w.wp_no,'') like ") +
           SqlLikeText(steelNo.trimmed()) + QStringLiteral(" and isnull(w.wp_mc,'') like ") + SqlLikeText(steelName.trimmed()) +
           QStringLiteral(" and isnull(w.wp_gg,'') like ") + SqlLikeText(steelSpec.trimmed()) +
           QStringLiteral(" group by a.clwpid, a.qwpid, w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, w.wp_jldw, q.wp_no, q.wp_mc, q.wp_xh order by w.wp_no, q.wp_no");
}

QString PairDetailSql(int steelItem, int ring, const QDate& from, const QDate& to) {
    return QStringLiteral("select a.*, p.dw_no, p.dw_mc, case when a.clfg = 1 then a.clsl else 0 end as rkcl, case when a.clfg = 1 then a.qsl else 0 end as rkq, "
                          "case when a.clfg = -1 then a.clsl else 0 end as ckcl, case when a.clfg = -1 then a.qsl else 0 end as ckq "
                          "from T_WHZL a left join jc_dwinfo p on a.dwid = p.id where a.clwpid = ") +
           n(steelItem) + QStringLiteral(" and a.qwpid = ") + n(ring) + QStringLiteral(" and ") + inRange(from, to) + QStringLiteral(" order by a.xh, a.autoid");
}

QString AdjustmentTotalsSql(int partner, const QDate& from, const QDate& to) {
    QString sql = QStringLiteral("select a.dwid, p.dw_mc, a.clwpid, a.qwpid, w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, q.wp_no as q_no, q.wp_mc as q_mc, "
                                 "sum(a.clsl*a.clfg) as jcl, sum(a.qsl*a.qfg) as jq, ") +
                  plain(QStringLiteral("a.clfg= 1"), "clsl") + QStringLiteral(" as zcl, ") + plain(QStringLiteral("a.clfg= 1"), "qsl") + QStringLiteral(" as zq, ") +
                  plain(QStringLiteral("a.clfg= -1"), "clsl") + QStringLiteral(" as jscl, ") + plain(QStringLiteral("a.clfg= -1"), "qsl") +
                  QStringLiteral(" as jsq from T_WHZL a left join jc_dwinfo p on a.dwid = p.id left join jc_wpinfo w on a.clwpid = w.id "
                                 "left join jc_wpinfo q on a.qwpid = q.id where a.fid = -1 and ") +
                  inRange(from, to);
    if (partner) sql += QStringLiteral(" and a.dwid = ") + n(partner);
    return sql + QStringLiteral(" group by a.dwid, p.dw_mc, a.clwpid, a.qwpid, w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, q.wp_no, q.wp_mc order by p.dw_mc, w.wp_no, q.wp_no");
}

QString IssueSummarySql(const QDate& from, const QDate& to, const QString& partnerText) {
    return QStringLiteral("select * from View_whcrhzb where ckrq >= ") + d(from) + QStringLiteral(" and ckrq <= ") + d(to) + QStringLiteral(" and isnull(dw_mc,'') like ") +
           SqlLikeText(partnerText.trimmed()) + QStringLiteral(" order by ckrq, sub_scph");
}

QString LateDeliveriesSql(const QDate& due) {
    return QStringLiteral("select b.djbh, b.dwmc, a.sub_flrq, b.jhrq, c.wp_no, c.wp_mc, c.wp_xh, c.wp_gg, c.wp_jldw, a.sub_llsl, a.sub_rksl, "
                          "a.sub_llsl-isnull(a.sub_rksl,0) as qsl, a.sub_bz, a.sub_rwdh, a.wh_fid, a.sub_fid "
                          "from SC_LLD a join WH_LL b on a.wh_fid = b.id left join jc_wpinfo c on a.sub_wpid = c.id "
                          "where a.wh_fid > 0 and a.sub_llsl> isnull(a.sub_rksl,0) and b.jhrq <= ") +
           d(due) + QStringLiteral(" order by b.jhrq, b.djbh, a.id");
}

LedgerOrigin OriginOf(int fid, int glid, int clfg) {
    if (fid > 0 && glid == 0) return {clfg == -1 ? LedgerOrigin::BlankReceipt : LedgerOrigin::SteelOrder, fid};
    if (fid == -1 && glid >= 1) return {LedgerOrigin::Adjustment, glid};
    return {};
}

} // namespace purchasing
