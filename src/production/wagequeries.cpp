/*
 * Builds the SQL text and the grid column lists for the wage screens. Each screen pairs a *Sql
 * function with a *Columns function. The *Sql function splices a date condition from
 * DateRangeCondition and optional filters into a fixed statement. The *Columns function returns a
 * function-local static list that is built on the first call and then shared by reference. Every
 * column name must match a field or alias the paired statement selects; ztmc, jsfsmc, xz, xsshmc,
 * rybh, kkje, jsde, yl and ylje exist only as SQL aliases. Caller text enters through SqlText or
 * SqlLikeText, and numbers through QString::number.
 */
#include "production/wagequeries.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include "production/sheetqueries.h"

using core::Column;
using core::Editable;
using core::Summed;
using data::SqlLikeText;
using data::SqlText;

namespace production {

namespace {
// Each result is appended right after "where" or "and", so it is used as one whole condition.
QString range(const QString& column, const QDate& from, const QDate& to) { return DateRangeCondition(column, from, to); }
// Format pattern for quantity columns; kMoney serves amounts, and rates use literal patterns such
// as 0.0000.
const char* kQty = "0.##";
const char* kMoney = "0.00";
} // namespace

// ---------- periods ----------

QString WagePeriodsSql() {
    // ztmc maps djzt 1 to 已审核; any other value, null included, maps to 未审核. Periods are listed by
    // start date.
    return QStringLiteral("select *, case when djzt = 1 then '已审核' else '未审核' end as ztmc from sys_yj  order by qsrq");
}

const core::GridColumns& WagePeriodColumns() {
    // Built once on first call; the returned reference stays valid for the rest of the run.
    static const core::GridColumns c = {Column("qsrq", "开始日期", 90), Column("jsrq", "结束日期", 90), Column("ztmc", "状态", 60)};
    return c;
}

QString PeriodReceiptsSql(const QDate& from, const QDate& to, bool zeroRate) {
    // jsfsmc shows 计件 for sub_jsfs 0 or null and 计时 for anything else, the same split PieceWage
    // makes between parts and hours.
    QString sql = QStringLiteral(" SELECT a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,c.gxmc, case when isnull(a.sub_jsfs,0) = 0 then '计件' else '计时' end as jsfsmc "
                                 "FROM SC_RKD a   left join jc_wpinfo b on a.sub_wpid=b.id left join jc_gxinfo c on a.sub_gxbh=c.gxbh  where ") +
                  range(QStringLiteral("a.sub_rkrq"), from, to);
    // zeroRate narrows the list to receipts whose sub_jqdj is null or 0; without it no rate filter
    // is added.
    if (zeroRate) sql += QStringLiteral(" and isnull(a.sub_jqdj,0) = 0");
    // Same-day receipts keep insertion order through the id tiebreak.
    return sql + QStringLiteral(" order by sub_rkrq, a.id ");
}

const core::GridColumns& PeriodReceiptColumns() {
    // Edits to the editable sub_jqbl column go through ChangeReceiptCoefficient, which settles
    // sub_jqgz again, so the wage column changes with it.
    static const core::GridColumns c = {
        Column("SUB_RWDH", "生产任务单号", 120), Column("SUB_CZY", "操作工", 80),        Column("SUB_RKRQ", "入库日期", 90),
        Column("gxmc", "工序", 80),              Editable(Column("sub_jqbl", "计件系数", 70, "0.####")), Column("wp_no", "部件编号", 100),
        Column("wp_mc", "部件名称", 100),        Column("wp_xh", "图号", 80),           Column("wp_gg", "材料及规格", 110),
        Summed(Column("SUB_ZPSL", "正品数量", 75, kQty)), Summed(Column("SUB_HYPSL", "回用品数量", 80, kQty)), Summed(Column("sub_zl", "重量", 70, kQty)),
        Summed(Column("SUB_PFSL", "报废数量", 70, kQty)), Summed(Column("sub_cztksl", "材质退库数量", 90, kQty)), Summed(Column("sub_ljsj", "累计时间", 70, kQty)),
        Column("sub_jqdj", "单件工资", 75, "0.0000"), Summed(Column("sub_jqgz", "工资", 85, kMoney)), Column("jsfsmc", "结算方式", 60),
        Column("SUB_BZ", "备注", 120)};
    return c;
}

// ---------- coefficient approval ----------

QString CoefficientLinesSql(const QDate& from, const QDate& to, bool includeOpen) {
    // The range filters on the issue date sub_xdrq. xsshmc shows 已审核 only when sub_xssh is 1; null
    // counts as unapproved.
    QString sql = QStringLiteral("  SELECT a.*,b.gxmc,c.wp_mc,c.wp_xh,c.wp_gg,c.wp_jldw,c.wp_no, a.SUB_WHF as xz, "
                                 "case when isnull(a.sub_xssh,0) = 1 then '已审核' else '未审核' end as xsshmc   FROM SC_RWDSUB a left join jc_gxinfo b on a.sub_gxbh = b.gxbh   "
                                 "left join jc_wpinfo c on a.sub_wpid = c.id where ") +
                  range(QStringLiteral("sub_xdrq"), from, to);
    if (!includeOpen) sql += QStringLiteral(" and sub_xssh=1");
    // Lines of one task order stay together, in sub_jgxh order.
    return sql + QStringLiteral(" order by a.sub_rwdh, a.sub_jgxh");
}

const core::GridColumns& CoefficientLineColumns() {
    static const core::GridColumns c = {
        Editable(Column("xz", "选择", 45)),       Column("xsshmc", "系数审核", 70),       Column("sub_jqbl", "计件系数", 70, "0.####"),
        Column("sub_rwdh", "生产任务单", 120),    Column("gxmc", "工序名称", 80),         Column("wp_mc", "品名", 100),
        Column("wp_xh", "图号", 80),              Column("wp_gg", "材料及规格", 110),     Column("sub_xdrq", "下达时间", 90),
        Column("SUB_JLKSRQ", "计划开始日期", 95), Column("SUB_JLWGRQ", "计划完成日期", 95), Summed(Column("SUB_JLSL", "计划数量", 75, kQty)),
        Summed(Column("SUB_TLSL", "投料数量", 75, kQty)), Summed(Column("SUB_ZPSL", "正品数量", 75, kQty)), Column("SUB_JSKSRQ", "实际开始日期", 95),
        Column("SUB_JSJSRQ", "实际结束日期", 95), Summed(Column("SUB_LJSJ", "累计小时", 75, kQty))};
    return c;
}

// ---------- receipts per worker ----------

QString ReceiptSummarySql(const QDate& from, const QDate& to, int field, const QString& text) {
    // Passes the table, its date column and the aggregate list to WorkerSummarySql. Each value is
    // wrapped in isnull inside sum, so a group whose values are all null sums to 0 rather than
    // null.
    return WorkerSummarySql(QStringLiteral("SC_RKD"), QStringLiteral("sub_rkrq"),
                            QStringLiteral("sum(isnull(sub_zpsl,0)) as sub_zpsl,sum(isnull(sub_hypsl,0)) as sub_hypsl,sum(isnull(sub_pfsl,0)) as sub_pfsl,"
                                           "sum(isnull(sub_cztksl,0)) as sub_cztksl,sum(isnull(sub_jqgz,0)) as sub_jqgz,sum(isnull(sub_ljsj,0)) as sub_ljsj,"
                                           "sum(isnull(sub_pfkk,0)) as sub_pfkk"),
                            from, to, field, text);
}

const core::GridColumns& ReceiptSummaryColumns() {
    // No column here is Summed, unlike the detail lists; amounts use kMoney and the rest use kQty.
    static const core::GridColumns c = {
        Column("sub_czy", "操作员", 80),     Column("sub_gxbh", "工种编号", 70),   Column("gxmc", "工序名称", 90),       Column("wp_no", "部件编号", 100),
        Column("wp_mc", "部件名称", 100),    Column("wp_xh", "图号", 80),          Column("wp_gg", "材料及规格", 110),   Column("sub_jqgz", "工资", 85, kMoney),
        Column("sub_pfkk", "扣工资", 75, kMoney), Column("sub_zpsl", "正品数量", 75, kQty), Column("sub_hypsl", "回用品数量", 80, kQty),
        Column("sub_pfsl", "报废数量", 70, kQty), Column("sub_cztksl", "材质退库数量", 90, kQty), Column("sub_ljsj", "时间", 70, kQty)};
    return c;
}

// ---------- wages per worker ----------

QString WageSummarySql(const QDate& from, const QDate& to, int kind) {
    // kind 1 keeps receipts whose line has sub_whf 0 or null, and kind 2 keeps those with 1. A
    // receipt with no matching SC_RWDSUB row has l.sub_whf null, so it counts under kind 1. Any
    // other kind adds no filter.
    QString lines;
    if (kind == 1) lines = QStringLiteral(" and isnull(l.sub_whf,0)=0");
    if (kind == 2) lines = QStringLiteral(" and isnull(l.sub_whf,0)=1");
    // The inner query sums receipts per sub_czy. rybh takes the max number among jc_ryinfo rows of
    // that name, so duplicate names still give one value. kkje sums bhgpsl × djde from SC_JNINFO
    // for the worker in the same range, with isnull turning no records into 0. For example,
    // records 3 × 1.5 and 2 × 4 give 12.5.
    return QStringLiteral("select a.*, (select max(rybh) from jc_ryinfo where ryxm = a.sub_czy) as rybh, "
                          "isnull((select sum(isnull(bhgpsl,0)*isnull(djde,0)) from SC_JNINFO where jny = a.sub_czy and ") +
           range(QStringLiteral("jnrq"), from, to) +
           QStringLiteral("),0) as kkje from (select r.sub_czy, sum(isnull(r.sub_zpsl,0)) as sub_zpsl, sum(isnull(r.sub_zl,0)) as sub_zl, "
                          "sum(isnull(r.sub_hypsl,0)) as sub_hypsl, sum(isnull(r.sub_pfsl,0)) as sub_pfsl, sum(isnull(r.sub_jqgz,0)) as sub_jqgz, "
                          "sum(isnull(r.sub_pfkk,0)) as sub_pfkk from SC_RKD r left join SC_RWDSUB l on r.sub_fid = l.id where ") +
           range(QStringLiteral("r.sub_rkrq"), from, to) + lines + QStringLiteral(" group by r.sub_czy) a order by rybh, a.sub_czy");
}

// kkje is Summed like the receipt totals, so the grid can total the inspection deductions too.
const core::GridColumns& WageSummaryColumns() {
    static const core::GridColumns c = {
        Column("rybh", "员工编号", 70),  Column("sub_czy", "操作工", 90),  Summed(Column("sub_zpsl", "正品数量", 85, kQty)), Summed(Column("sub_zl", "重量", 80, kQty)),
        Summed(Column("sub_hypsl", "回用品数量", 85, kQty)), Summed(Column("sub_pfsl", "报废数量", 80, kQty)),
        Summed(Column("sub_jqgz", "工资或加工费", 100, kMoney)), Summed(Column("sub_pfkk", "报废扣款", 85, kMoney)),
        Summed(Column("kkje", "检验不合格扣款", 110, kMoney))};
    return c;
}

QString WageDetailSql(const QDate& from, const QDate& to, const QString& worker) {
    // jsde is sub_jqdj × sub_jqbl only when both good parts and the coefficient are above 0;
    // otherwise it is the plain rate. For example, rate 2.5 with coefficient 1.2 and 10 good parts
    // gives 3.0, while coefficient 0 leaves 2.5. Items join on sub_rkwpid, and the worker name
    // must match exactly.
    return QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc, case when isnull(a.sub_zpsl,0) > 0 and isnull(a.sub_jqbl,0) > 0 "
                          "then a.sub_jqdj * a.sub_jqbl else a.sub_jqdj end as jsde from SC_RKD a left join jc_wpinfo b on a.sub_rkwpid = b.id "
                          "left join jc_gxinfo c on a.sub_gxbh = c.gxbh  where a.sub_czy=") +
           SqlText(worker) + QStringLiteral(" and ") + range(QStringLiteral("a.sub_rkrq"), from, to) + QStringLiteral(" order by a.sub_rkrq, a.id");
}

const core::GridColumns& WageDetailColumns() {
    static const core::GridColumns c = {
        Column("SUB_RKRQ", "入库日期", 90),     Column("SUB_RWDH", "生产任务单号", 120), Column("gxmc", "工序名称", 80),
        Column("wp_no", "部件编号", 100),       Column("wp_mc", "部件名称", 100),        Column("wp_xh", "图号", 80),
        Column("wp_gg", "材料及规格", 110),     Summed(Column("SUB_ZPSL", "正品数量", 75, kQty)), Summed(Column("SUB_HYPSL", "回用品数量", 80, kQty)),
        Summed(Column("SUB_PFSL", "报废数量", 70, kQty)), Summed(Column("sub_ljsj", "小时", 60, kQty)), Column("jsde", "结算定额", 80, "0.0000"),
        Column("sub_jqdj", "标准定额", 80, "0.0000"), Column("sub_jqbl", "系数", 60, "0.####"), Summed(Column("sub_jqgz", "计件工资", 85, kMoney)),
        Summed(Column("sub_pfkk", "报废扣款", 75, kMoney)), Column("SUB_BZ", "备注", 120)};
    return c;
}

QString WageDetailByItemSql(const QDate& from, const QDate& to, const QString& worker) {
    // Grouping by received item and process happens before the name joins, so each pair gives one
    // row. Ordering uses the joined wp_no, then the process code.
    return QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc from (select sub_rkwpid, sub_gxbh, sum(isnull(sub_zpsl,0)) as sub_zpsl, "
                          "sum(isnull(sub_hypsl,0)) as sub_hypsl, sum(isnull(sub_pfsl,0)) as sub_pfsl, sum(isnull(sub_ljsj,0)) as sub_ljsj, "
                          "sum(isnull(sub_jqgz,0)) as sub_jqgz, sum(isnull(sub_pfkk,0)) as sub_pfkk from SC_RKD where sub_czy=") +
           SqlText(worker) + QStringLiteral(" and ") + range(QStringLiteral("sub_rkrq"), from, to) +
           QStringLiteral(" group by sub_rkwpid, sub_gxbh) a left join jc_wpinfo b on a.sub_rkwpid = b.id left join jc_gxinfo c on a.sub_gxbh = c.gxbh "
                          "order by b.wp_no, a.sub_gxbh");
}

const core::GridColumns& WageDetailByItemColumns() {
    static const core::GridColumns c = {
        Column("wp_no", "部件编号", 100), Column("wp_mc", "部件名称", 100), Column("wp_xh", "图号", 80), Column("wp_gg", "材料及规格", 110),
        Column("gxmc", "工序名称", 80),   Summed(Column("sub_zpsl", "正品数量", 75, kQty)), Summed(Column("sub_hypsl", "回用品数量", 80, kQty)),
        Summed(Column("sub_pfsl", "报废数量", 70, kQty)), Summed(Column("sub_ljsj", "小时", 60, kQty)), Summed(Column("sub_jqgz", "计件工资", 85, kMoney)),
        Summed(Column("sub_pfkk", "报废扣款", 75, kMoney))};
    return c;
}

// ---------- material in hand ----------

namespace {
// The balance of ledger rows: issued − good − reusable − scrap − loss.
const char* kBalance = "(isnull(dz_llsl,0)-isnull(dz_zpsl,0)-isnull(dz_hypsl,0)-isnull(dz_pfsl,0)-isnull(dz_cztksl,0))";
} // namespace

QString WorkerLedgerSql(const WorkerLedgerFilter& f) {
    // The balance expression is used twice: summed once as yl, and multiplied by each row's own
    // dz_yskk before summing as ylje. For example, rows with balance 4 at 0.5 and balance 2 at 1.0
    // give yl 6 and ylje 4.0.
    const QString balance = QString::fromUtf8(kBalance);
    QString sql = QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc from (select dz_czy, dz_wpid, dz_gxbh, sum(isnull(dz_llsl,0)) as dz_llsl, "
                                 "sum(isnull(dz_zpsl,0)) as dz_zpsl, sum(isnull(dz_hypsl,0)) as dz_hypsl, sum(isnull(dz_pfsl,0)) as dz_pfsl, "
                                 "sum(isnull(dz_cztksl,0)) as dz_cztksl, sum(isnull(dz_sqq,0)) as dz_sqq, sum(isnull(dz_yssl,0)) as dz_yssl, sum(") +
                  balance + QStringLiteral(") as yl, sum(") + balance + QStringLiteral("*isnull(dz_yskk,0)) as ylje from SC_DZ where ") +
                  range(QStringLiteral("dz_rq"), f.from, f.to) +
                  QStringLiteral(" group by dz_czy, dz_wpid, dz_gxbh) a left join jc_wpinfo b on a.dz_wpid = b.id left join jc_gxinfo c on a.dz_gxbh = c.gxbh where 1=1");
    // The statement ends in "where 1=1", so each filter can start with " and" whatever came
    // before. Blank or whitespace-only filters add nothing. These filters test the joined names
    // after grouping.
    if (!f.process.trimmed().isEmpty()) sql += QStringLiteral(" and c.gxmc like ") + SqlLikeText(f.process.trimmed());
    if (!f.worker.trimmed().isEmpty()) sql += QStringLiteral(" and a.dz_czy like ") + SqlLikeText(f.worker.trimmed());
    if (!f.size.trimmed().isEmpty()) sql += QStringLiteral(" and b.wp_gg like ") + SqlLikeText(f.size.trimmed());
    // Workers are matched by name against jc_ryinfo rows with iswxdwf = 1, not by id.
    if (f.outsourcedOnly) sql += QStringLiteral(" and a.dz_czy in (select ryxm from jc_ryinfo where iswxdwf = 1)");
    return sql + QStringLiteral(" order by a.dz_czy, a.dz_gxbh, b.wp_no");
}

const core::GridColumns& WorkerLedgerColumns() {
    static const core::GridColumns c = {
        Column("dz_czy", "操作工", 90),     Column("gxmc", "工序名称", 80),        Column("wp_no", "部件编号", 100),    Column("wp_mc", "部件名称", 100),
        Column("wp_xh", "图号", 80),        Column("wp_gg", "材料及规格", 110),    Summed(Column("dz_llsl", "领料数量", 80, kQty)),
        Summed(Column("dz_zpsl", "正品数量", 75, kQty)), Summed(Column("dz_hypsl", "回用品数量", 80, kQty)), Summed(Column("dz_pfsl", "报废数量", 70, kQty)),
        Summed(Column("dz_cztksl", "材质退库", 70, kQty)), Summed(Column("dz_sqq", "深浅圈", 65, kQty)), Summed(Column("dz_yssl", "遗失数量", 70, kQty)),
        Summed(Column("yl", "余缺", 75, kQty)), Summed(Column("ylje", "余额", 85, kMoney))};
    return c;
}

QString WorkerLedgerDetailSql(const QDate& from, const QDate& to, int item, const QString& process, const QString& worker, int kind) {
    // These conditions pick one item, process and worker: item is spliced as a number, while
    // process and worker are quoted. The same text serves both the outer filter and the correlated
    // sub-select.
    const QString same = QStringLiteral("dz_wpid = ") + QString::number(item) + QStringLiteral(" and dz_gxbh = ") + SqlText(process) + QStringLiteral(" and dz_czy = ") +
                         SqlText(worker);
    // yl sums the balance over every row of the same key with autoid up to this row's, with no
    // date limit. The first row shown therefore already carries earlier rows. For example, an
    // earlier row with 10 issued and 6 good leaves 4; a row in range with 5 issued and 3 good then
    // shows yl 6.
    QString sql = QStringLiteral("select a.*, (select sum(") + QString::fromUtf8(kBalance) + QStringLiteral(") from SC_DZ where ") + same +
                  QStringLiteral(" and autoid <= a.autoid) as yl from SC_DZ a where ") + same + QStringLiteral(" and ") + range(QStringLiteral("a.dz_rq"), from, to);
    // kind 1 keeps 入库 rows, kind 2 keeps 领料 rows, and other values keep all. The yl sub-select
    // ignores kind, so filtering never changes a row's balance.
    if (kind == 1) sql += QStringLiteral(" and a.dz_lx = '入库'");
    if (kind == 2) sql += QStringLiteral(" and a.dz_lx = '领料'");
    // Ordering by autoid follows the same order the running balance accumulates in.
    return sql + QStringLiteral(" order by a.autoid");
}

const core::GridColumns& WorkerLedgerDetailColumns() {
    // yl is not Summed, because adding running balances would count earlier rows again.
    static const core::GridColumns c = {
        Column("dz_rq", "日期", 90),    Column("dz_lx", "类型", 50),   Column("dz_rwdh", "生产任务单号", 120), Summed(Column("dz_llsl", "领料数量", 80, kQty)),
        Summed(Column("dz_zpsl", "正品数量", 75, kQty)), Summed(Column("dz_hypsl", "回用品数量", 80, kQty)), Summed(Column("dz_pfsl", "报废数量", 70, kQty)),
        Summed(Column("dz_cztksl", "材质退库", 70, kQty)), Summed(Column("dz_sqq", "深浅圈", 65, kQty)), Summed(Column("dz_yssl", "遗失数量", 70, kQty)),
        Column("yl", "余缺", 75, kQty)};
    return c;
}

} // namespace production
