/*
 * Builds the SQL text and grid column sets for the production reports: plan status of task orders,
 * batch lines and orders, per-worker issue and receipt summaries, issue and receipt details, and
 * the outstanding-issue report. Each query builder joins its source table to jc_wpinfo for item
 * fields and, where it has a process code, to jc_gxinfo for the process name. Text filters go in
 * through SqlLikeText or SqlText, and dates through TKWRTOOL::SqlDate. Each column set is a
 * function-local static built on first use and returned by reference, and columns wrapped in
 * Summed carry a total.
 */
#include "production/sheetqueries.h"
#include "data/sqlliteral.h"
#include "data/tool.h"

using core::Column;
using core::Summed;
using data::SqlLikeText;
using data::SqlText;
using data::TKWRTOOL;

namespace production {

// Both ends are inclusive. The result is the column compared with >= from and <= to, joined by
// "and", with no surrounding parentheses.
QString DateRangeCondition(const QString& column, const QDate& from, const QDate& to) {
    return column + QStringLiteral(">=") + TKWRTOOL::SqlDate(from) + QStringLiteral(" and ") + column + QStringLiteral("<=") + TKWRTOOL::SqlDate(to);
}

namespace {
QString range(const QString& column, const QDate& from, const QDate& to) { return DateRangeCondition(column, from, to); }
} // namespace

QString PlanStatusSql(const PlanStatusFilter& f) {
    static const char* dates[] = {"xdrq", "jlksrq", "jljsrq", "sjksrq", "sjwgrq"};
    // dateKind is clamped to 0–4 before indexing, so 7 picks sjwgrq and -1 picks xdrq instead of
    // reading outside the array.
    const QString column = QStringLiteral("a.") + QString::fromUtf8(dates[std::clamp(f.dateKind, 0, 4)]);
    // cl is the planned quantity less finished, reused and scrapped quantities, with null reused
    // or scrapped counted as 0. For example, 100 planned, 80 finished, null reused and 5 scrapped
    // give 15.
    QString sql = QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw, c.gxmc, "
                                 "a.jlsl-sjwgsl-isnull(hypsl,0)-isnull(pfsl,0) as cl, case when a.wgzt = 1 then '已完成' else '未完成' end as ztmc "
                                 "from SC_RWD a left join jc_wpinfo b on a.wpid = b.id left join jc_gxinfo c on a.gxbh = c.gxbh where ") +
                  range(column, f.from, f.to) + QStringLiteral(" and b.wp_mc like ") + SqlLikeText(f.part.trimmed());
    // Keeps only unfinished orders, counting a null wgzt as unfinished.
    if (!f.includeFinished) sql += QStringLiteral(" and isnull(wgzt,0)=0");
    return sql + QStringLiteral(" order by a.xdrq, a.rwdh");
}

const core::GridColumns& PlanStatusColumns() {
    static const core::GridColumns c = {
        Column("ztmc", "状态", 60),           Column("RWDH", "生产任务单号", 120),   Column("XDRQ", "下达日期", 90),
        Column("wp_no", "部件编号", 100),     Column("wp_mc", "部件名称", 110),      Column("wp_xh", "图号", 90),
        Column("wp_gg", "材料及规格", 120),   Column("wp_jldw", "计量单位", 60),     Summed(Column("JLSL", "计划数量", 75, "0.##")),
        Summed(Column("SJWGSL", "实际完工数量", 90, "0.##")), Summed(Column("hypsl", "回用品数量", 80, "0.##")),
        Summed(Column("pfsl", "报废数量", 70, "0.##")), Summed(Column("cztksl", "材质退库数量", 90, "0.##")), Summed(Column("cl", "差量", 70, "0.##")),
        Column("JLKSRQ", "计划开始日期", 95), Column("JLJSRQ", "计划结束日期", 95), Column("sjksrq", "实际开工日期", 95),
        Column("sjwgrq", "实际完工日期", 95), Column("gxmc", "工序名称", 90),      Column("BZ", "备注", 120)};
    return c;
}

QString BatchLinesSql(const QString& text) {
    // wpsl is the line quantity multiplied by sub_fg, and the batch filter matches sub_scph.
    return QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,sub_wpsl*sub_fg as wpsl   from view_crjl a left join jc_wpinfo b on a.sub_wpid=b.id where sub_scph like ") +
           SqlLikeText(text.trimmed()) + QStringLiteral(" order by a.djrq");
}

QString BatchOrdersSql(const QString& text) {
    // isnull turns a missing batch number into an empty string before the like comparison, so a
    // null batch is still compared.
    return QStringLiteral(" select b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg, a.*, case when a.wgzt = 1 then '已完成' else '未完成' end as wgztmc "
                          "from SC_RWD a left join jc_wpinfo b on a.wpid =b.id where isnull(a.scph,'') like ") +
           SqlLikeText(text.trimmed()) + QStringLiteral(" order by a.xdrq");
}

const core::GridColumns& BatchLineColumns() {
    static const core::GridColumns c = {
        Column("sub_scph", "批号", 100),   Column("djrq", "日期", 90),        Column("djbh", "单据编号", 120), Column("djmc", "单据名称", 110),
        Column("wp_no", "物品编号", 100),  Column("wp_mc", "物品名称", 110),  Column("wp_xh", "型号", 80),     Column("wp_gg", "规格", 100),
        Column("wp_jldw", "单位", 50),     Summed(Column("wpsl", "数量", 80, "0.##"))};
    return c;
}

QString WorkerSummarySql(const QString& table, const QString& dateColumn, const QString& sums, const QDate& from, const QDate& to, int field, const QString& text) {
    // The period condition is built here rather than through DateRangeCondition, but it is the
    // same inclusive range.
    const QString period = dateColumn + QStringLiteral(">=") + TKWRTOOL::SqlDate(from) + QStringLiteral("  and ") + dateColumn + QStringLiteral("<=") + TKWRTOOL::SqlDate(to);
    const QString t = SqlLikeText(text.trimmed());
    QString filter;
    // 1 filters on process code or name, 2 on item number or name, and any other value on the
    // worker.
    switch (field) {
    case 1: filter = QStringLiteral("(sub_gxbh like ") + t + QStringLiteral(" or gxmc like ") + t + QLatin1Char(')'); break;
    case 2: filter = QStringLiteral("(wp_no like ") + t + QStringLiteral(" or wp_mc like ") + t + QLatin1Char(')'); break;
    default: filter = QStringLiteral("(sub_czy like ") + t + QLatin1Char(')'); break;
    }
    // Unions per worker, item and process groups with one per-worker total row whose item is 0 and
    // whose process is "合计"; the wage screens match that marker in sub_gxbh. The period goes into
    // both halves, and the text filter applies to the unioned result. sums must be aggregate
    // expressions with aliases, since both halves select them next to grouped columns.
    return QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,c.gxmc from (select sub_czy,sub_wpid,sub_gxbh,") + sums + QStringLiteral("  from ") + table +
           QStringLiteral(" where ") + period + QStringLiteral(" group by sub_czy,sub_wpid,sub_gxbh union all   select sub_czy,0,'合计',") + sums + QStringLiteral(" from ") +
           table + QStringLiteral(" where ") + period + QStringLiteral(" group by sub_czy) a left join jc_wpinfo b on a.sub_wpid = b.id  left join jc_gxinfo c on a.sub_gxbh = c.gxbh where ") +
           filter + QStringLiteral("  order by a.sub_czy,a.sub_gxbh ");
}

QString IssueSummarySql(const QDate& from, const QDate& to, int field, const QString& text) {
    // Issue summary over SC_LLD by issue date, summing the issued quantity with nulls as 0.
    return WorkerSummarySql(QStringLiteral("SC_LLD"), QStringLiteral("sub_flrq"), QStringLiteral("sum(isnull(sub_llsl,0)) as sub_llsl"), from, to, field, text);
}

const core::GridColumns& IssueSummaryColumns() {
    static const core::GridColumns c = {Column("sub_czy", "操作工", 90),  Column("sub_gxbh", "工序号", 70),  Column("gxmc", "工序名称", 100),
                                        Column("wp_no", "部件编号", 100), Column("wp_mc", "部件名称", 110), Column("wp_xh", "图号", 90),
                                        Column("wp_gg", "材料及规格", 120), Column("sub_llsl", "领料数量", 90, "0.##")};
    return c;
}

QString IssueDetailSql(const QDate& from, const QDate& to, const QString& worker, bool like) {
    // The fourth join brings in the source item's number and name as ly_no and ly_mc, next to the
    // issued part's own fields.
    QString sql = QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc, d.wp_no as ly_no, d.wp_mc as ly_mc from SC_LLD a left join jc_wpinfo b on a.sub_wpid = b.id "
                                 "left join jc_gxinfo c on a.sub_gxbh = c.gxbh left join jc_wpinfo d on a.sub_lywpid = d.id where ") +
                  range(QStringLiteral("a.sub_flrq"), from, to);
    // A blank worker adds no filter. Otherwise like gives a pattern match and false gives an exact
    // match on the trimmed name.
    if (!worker.trimmed().isEmpty())
        sql += like ? QStringLiteral(" and sub_czy like  ") + SqlLikeText(worker.trimmed()) : QStringLiteral(" and sub_czy=") + SqlText(worker.trimmed());
    return sql + QStringLiteral(" order by sub_flrq ");
}

const core::GridColumns& IssueDetailColumns() {
    static const core::GridColumns c = {
        Column("SUB_RWDH", "生产任务单号", 120), Column("SUB_FLRQ", "发料时间", 90),  Column("SUB_CZY", "操作工", 80),   Column("gxmc", "工序名称", 90),
        Column("wp_no", "部件编号", 100),        Column("wp_mc", "部件名称", 110),    Column("ly_no", "物品编号", 100), Column("ly_mc", "物品名称", 110),
        Summed(Column("SUB_LLSL", "实发数", 80, "0.##")), Summed(Column("sub_rksl", "已入库数", 80, "0.##")), Column("SUB_BZ", "备注", 120)};
    return c;
}

QString ReceiptDetailSql(const ReceiptDetailFilter& f) {
    QString sql = QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc from SC_RKD a left join jc_wpinfo b on a.sub_rkwpid = b.id "
                                 "left join jc_gxinfo c on a.sub_gxbh = c.gxbh where ") +
                  range(QStringLiteral("a.sub_rkrq"), f.from, f.to);
    // Each filter is added only when its trimmed text is not empty. The process text matches the
    // code or the name, and the item text matches number, name, model or size.
    if (!f.worker.trimmed().isEmpty())
        sql += f.workerLike ? QStringLiteral(" and sub_czy like ") + SqlLikeText(f.worker.trimmed()) : QStringLiteral(" and sub_czy=") + SqlText(f.worker.trimmed());
    if (!f.process.trimmed().isEmpty())
        sql += QStringLiteral(" and (a.sub_gxbh like ") + SqlLikeText(f.process.trimmed()) + QStringLiteral(" or c.gxmc like ") + SqlLikeText(f.process.trimmed()) + QLatin1Char(')');
    if (!f.item.trimmed().isEmpty()) {
        const QString t = SqlLikeText(f.item.trimmed());
        sql += QStringLiteral(" and (b.wp_no like ") + t + QStringLiteral(" or b.wp_mc like ") + t + QStringLiteral(" or b.wp_xh like ") + t + QStringLiteral(" or b.wp_gg like ") + t + QLatin1Char(')');
    }
    return sql + QStringLiteral(" order by sub_rkrq ");
}

const core::GridColumns& ReceiptDetailColumns() {
    static const core::GridColumns c = {
        Column("SUB_RWDH", "生产任务单号", 120),        Column("SUB_RKRQ", "入库日期", 90),           Column("SUB_CZY", "操作工", 80),
        Column("gxmc", "工序名称", 90),                 Column("wp_no", "物品编号", 100),             Column("wp_mc", "物品名称", 110),
        Column("wp_xh", "图号", 80),                    Summed(Column("SUB_ZPSL", "正品数量", 75, "0.##")), Summed(Column("SUB_HYPSL", "回用品数量", 80, "0.##")),
        Summed(Column("SUB_PFSL", "报废数量", 70, "0.##")), Summed(Column("sub_cztksl", "生产损耗", 70, "0.##")), Summed(Column("sub_sqq", "深浅圈", 65, "0.##")),
        Column("sub_jqdj", "单件工资", 70, "0.####"),  Summed(Column("sub_jqgz", "计件工资", 80, "0.00")), Column("SUB_BZ", "备注", 120)};
    return c;
}

QString IssueReportSql(const QDate& from, const QDate& to, const QString& order, int state) {
    // wlsl is the planned issue less what has already been taken, with nulls as 0; 50 planned and
    // 30 taken give 20.
    QString sql = QStringLiteral("select a.*, isnull(sub_jltlsl,0)-isnull(sub_tlsl,0) as wlsl, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, c.gxmc from SC_RWDSUB a "
                                 "left join jc_wpinfo b on a.sub_wpid = b.id left join jc_gxinfo c on a.sub_gxbh = c.gxbh where ") +
                  range(QStringLiteral("a.sub_xdrq"), from, to) + QStringLiteral(" and a.sub_rwdh like ") + SqlLikeText(order.trimmed());
    // State 1 keeps lines still to be issued (20 in the example), state 2 keeps lines fully issued
    // or over-issued, and any other state keeps all lines.
    if (state == 1) sql += QStringLiteral(" and isnull(sub_jltlsl,0)-isnull(sub_tlsl,0) > 0");
    if (state == 2) sql += QStringLiteral(" and isnull(sub_jltlsl,0)-isnull(sub_tlsl,0) <= 0");
    return sql + QStringLiteral(" order by sub_rwdh,sub_jgxh,sub_xdrq ");
}

const core::GridColumns& IssueReportColumns() {
    static const core::GridColumns c = {
        Column("sub_rwdh", "生产任务单号", 120), Column("sub_jgxh", "序号", 45),      Column("gxmc", "工序名称", 90),   Column("wp_no", "部件编号", 100),
        Column("wp_mc", "部件名称", 110),        Column("wp_xh", "图号", 80),         Column("sub_xdrq", "下达日期", 90),
        Summed(Column("sub_jltlsl", "计划投料量", 85, "0.##")), Summed(Column("SUB_TLSL", "已领数量", 80, "0.##")), Summed(Column("wlsl", "未领数量", 80, "0.##"))};
    return c;
}

} // namespace production
