/*
 * Backs the task order edit screen and the order list. TaskOrderDocument loads an SC_RWD header,
 * joined with its item and route, together with its SC_RWDSUB process lines. It fills defaults for
 * a new order and writes the header back through TSC_RWD. The item and route pickers copy
 * catalogue values into header fields, and refreshStock recomputes the raw material's stock
 * figures without marking the document modified. After a save, refreshFromStore reloads the lines
 * and the header figures the lines drive. The free functions build the line and list statements
 * and their grid columns.
 */
#include "production/taskorder.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "production/sc_rwd.h"

using core::Column;
using data::TKWRTOOL;

namespace production {

namespace {
// Wraps a QString as an engine text value through the std string conversion.
engine::Value text(const QString& s) { return engine::Value::text(data::toStd(s)); }
// A null date becomes a null value, not an empty text, so the stored date stays null. Any other
// date is written as year-month-day text with zero-padded fields.
engine::Value dateText(const QDate& d) { return TKWRTOOL::IsNullDate(d) ? engine::Value() : text(d.toString(QStringLiteral("yyyy-MM-dd"))); }
} // namespace

// Line field titles come from the same column list the grid uses, so a title changed there changes
// both.
TaskOrderDocument::TaskOrderDocument(engine::Connection* c) : DocumentModel(c) {
    for (const auto& col : TaskOrderLineColumns()) setFieldTitle(col.field, col.title);
    // the planned input follows the planned quantity and the material per piece
    onHeaderChange({"JLSL", "clyl"}, [this]() {
        // For example, JLSL 200 and clyl 0.5 give jltlsl 100.
        setHeaderValue(QStringLiteral("jltlsl"), engine::Value::real(headerNumber(QStringLiteral("JLSL")) * headerNumber(QStringLiteral("clyl"))));
    });
}

void TaskOrderDocument::open(int id) {
    // Besides the item fields and the route name, the query returns kcsl and kysl as zero
    // placeholders that refreshStock fills. wgztmc turns wgzt into a label: 1 is 已完成 and any other
    // value is 未完成.
    openHeader(QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_cplb, c.gy_gymc, 0.0 as kcsl, 0.0 as kysl, "
                              "case when a.wgzt = 1 then '已完成' else '未完成' end as wgztmc from SC_RWD a "
                              "left join jc_wpinfo b on a.wpid = b.id left join jc_gyinfo c on a.gylxid = c.id where a.id = :id"),
               {{"id", engine::Value::integer(id)}});
    openLines(TaskOrderLinesSql(), {{"id", engine::Value::integer(id)}});
    // Stock is looked up only for an id above zero. Otherwise kcsl and kysl keep whatever the
    // header query left.
    if (id > 0) refreshStock();
}

void TaskOrderDocument::initNew() {
    // A new order takes the server's date, not the workstation's, for the issue date and both
    // planned dates. It starts unfinished (wgzt 0), with ZT Running and the session operator.
    // wgztmc is set from FinishedText(0) so the label matches wgzt before any reload.
    const QDate today = tool_.ServerDate();
    header_.setValue("RWDH", text(core::NextDocumentNumber(3, QStringLiteral("RWDH"))));
    header_.setValue("XDRQ", dateText(today));
    header_.setValue("JLKSRQ", dateText(today));
    header_.setValue("JLJSRQ", dateText(today));
    header_.setValue("wgzt", engine::Value::integer(0));
    header_.setValue("ZT", engine::Value::integer(Running));
    header_.setValue("zdy", text(data::CurrentSession().operatorName));
    header_.setValue("scph", text(QString()));
    header_.setValue("BZ", text(QString()));
    header_.setValue("wgztmc", text(QString::fromUtf8(FinishedText(0))));
}

void TaskOrderDocument::setItem(int item) {
    // An unknown item id throws before any header field changes. The material per piece comes from
    // wp_yl, the raw material from wp_dywpid and the route from wp_gyid with its name.
    // refreshStock runs last because dywpid may have changed.
    engine::Dataset i;
    tool_.OpenSql(i, QStringLiteral("select a.*, b.gy_gymc from JC_WPINFO a left join jc_gyinfo b on a.wp_gyid = b.id where a.ID = :id"),
                  {{"id", engine::Value::integer(item)}});
    if (i.isEmpty()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    auto v = [&](const char* f) { return i.value(0, i.fieldIndex(f)); };
    setHeaderValue(QStringLiteral("WPID"), engine::Value::integer(item));
    for (const char* f : {"wp_no", "wp_mc", "wp_xh", "wp_gg", "wp_cplb"}) setHeaderValue(QString::fromUtf8(f), v(f));
    setHeaderValue(QStringLiteral("clyl"), engine::Value::real(v("wp_yl").toDouble()));
    setHeaderValue(QStringLiteral("dywpid"), engine::Value::integer(v("wp_dywpid").toInt()));
    setHeaderValue(QStringLiteral("GYLXID"), engine::Value::integer(v("wp_gyid").toInt()));
    setHeaderValue(QStringLiteral("gy_gymc"), v("gy_gymc"));
    refreshStock();
}

void TaskOrderDocument::setRoute(int route) {
    // Only the route id and its name change. The lines are not rebuilt here; write makes lines
    // only for an order that has none.
    setHeaderValue(QStringLiteral("GYLXID"), engine::Value::integer(route));
    setHeaderValue(QStringLiteral("gy_gymc"), tool_.Scalar(QStringLiteral("select gy_gymc from jc_gyinfo where id = ") + QString::number(route)));
}

void TaskOrderDocument::setPlannedQty(double qty) { setHeaderValue(QStringLiteral("JLSL"), engine::Value::real(qty)); }

void TaskOrderDocument::refreshFromStore() {
    // The modified flag is saved first and restored at the end, so the reload does not count as a
    // user edit. Only the listed figures are copied from the store, and other typed header values
    // stay. If the stored row is gone, the header is left as it was.
    const bool was = isModified();
    openLines(TaskOrderLinesSql(), {{"id", engine::Value::integer(id_)}});
    if (id_ > 0) {
        engine::Dataset o;
        tool_.OpenSql(o, QStringLiteral("select *, case when wgzt = 1 then '已完成' else '未完成' end as wgztmc from SC_RWD where id = :id"),
                      {{"id", engine::Value::integer(id_)}});
        if (!o.isEmpty()) {
            // The copied values are written into the header's current row, positioned with first()
            // and then posted.
            header_.first();
            for (const char* f : {"wgzt", "wgztmc", "ZT", "shy", "SJWGSL", "hypsl", "pfsl", "cztksl", "sjtlsl", "gxbh"}) header_.setValue(f, o.value(0, o.fieldIndex(f)));
            header_.post();
        }
    }
    refreshStock();
    setModified(was);
}

int TaskOrderDocument::openOrdersOfItem() {
    // Counts the unfinished orders (wgzt 0) of the header's item. Run after a save, the current
    // order counts itself while unfinished.
    return tool_.ScalarInt(QStringLiteral("SELECT COUNT(*) AS Expr1  FROM SC_RWD WHERE (WPID = ") + QString::number(headerInt(QStringLiteral("WPID"))) +
                           QStringLiteral(") AND (wgzt = 0)"));
}

void TaskOrderDocument::refreshStock() {
    // With no raw material (dywpid 0) both stock fields become null rather than 0.
    const int material = headerInt(QStringLiteral("dywpid"));
    const bool was = isModified();
    header_.first();
    header_.setValue("kcsl", material ? engine::Value::real(RawMaterialStock(conn_, material)) : engine::Value());
    header_.setValue("kysl", material ? engine::Value::real(AvailableRawMaterial(conn_, material)) : engine::Value());
    header_.post();
    setModified(was);   // computed, not typed
}

int TaskOrderDocument::write() {
    // For an existing id, the stored order is loaded first so fields not set here keep their
    // stored values; a row that has vanished throws. zdy is overwritten with the current operator
    // on every save. The returned Id is the new id for a new order.
    TSC_RWD o(conn_);
    if (id_) {
        o.Load(id_);
        if (!o.IsLoaded()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    }
    o.set(QStringLiteral("RWDH"), headerText(QStringLiteral("RWDH")).trimmed());
    o.set(QStringLiteral("XDRQ"), data::DateOf(headerValue(QStringLiteral("XDRQ"))));
    o.SetItem(headerInt(QStringLiteral("WPID")));
    o.set(QStringLiteral("GYLXID"), headerInt(QStringLiteral("GYLXID")));
    o.set(QStringLiteral("BZ"), headerText(QStringLiteral("BZ")));
    o.SetPlannedQty(headerNumber(QStringLiteral("JLSL")));
    o.SetPlannedStart(data::DateOf(headerValue(QStringLiteral("JLKSRQ"))));
    o.SetPlannedEnd(data::DateOf(headerValue(QStringLiteral("JLJSRQ"))));
    o.set(QStringLiteral("jltlsl"), headerNumber(QStringLiteral("jltlsl")));
    o.set(QStringLiteral("zdy"), data::CurrentSession().operatorName);
    o.set(QStringLiteral("sjksrq"), data::DateOf(headerValue(QStringLiteral("sjksrq"))));
    o.set(QStringLiteral("sjwgrq"), data::DateOf(headerValue(QStringLiteral("sjwgrq"))));
    o.set(QStringLiteral("scph"), headerText(QStringLiteral("scph")).trimmed());
    o.set(QStringLiteral("dywpid"), headerInt(QStringLiteral("dywpid")));
    o.set(QStringLiteral("clyl"), headerNumber(QStringLiteral("clyl")));
    o.Save();
    // the lines come with the order's first save, in its transaction: all of them or none
    if (o.LineCount() == 0) o.GenerateProcessLines();
    return o.Id();
}

// ---------- statements and columns ----------

QString TaskOrderLinesSql() {
    // Lines come in sub_jgxh order. ztmc and jsfsmc turn the sub_zt and sub_jsfs flags into
    // labels: 1 gives 已完成 / 计时, and any other value gives the alternative.
    return QStringLiteral("select a.*, b.gxmc, b.gzmc, case when a.sub_zt = 1 then '已完成' else '未完成' end as ztmc, "
                          "case when a.sub_jsfs = 1 then '计时' else '计件' end as jsfsmc from SC_RWDSUB a left join jc_gxinfo b on a.sub_gxbh = b.gxbh "
                          "where a.sub_fid = :id order by a.sub_jgxh");
}

const core::GridColumns& TaskOrderLineColumns() {
    // Built once, on the first call; the quantity columns use the "0.##" display format.
    static const core::GridColumns c = {
        Column("sub_jgxh", "序号", 45),          Column("SUB_GXBH", "工序编号", 70),      Column("gxmc", "工序名称", 100),
        Column("SUB_JLSL", "计划数量", 80, "0.##"), Column("SUB_TLSL", "投入数量", 80, "0.##"), Column("SUB_ZPSL", "正品", 70, "0.##"),
        Column("SUB_HYPSL", "回用品数量", 80, "0.##"), Column("SUB_PFSL", "报废数量", 70, "0.##"), Column("ztmc", "状态", 60),
        Column("SUB_WHF", "委外否", 55),         Column("jsfsmc", "结算方式", 65),        Column("SUB_JSKSRQ", "实际开始日期", 95),
        Column("SUB_JSJSRQ", "实际完工日期", 95), Column("sub_czy", "领料人", 80),           Column("SUB_BZ", "备注", 140)};
    return c;
}

QString TaskOrderListSql(const TaskOrderFilter& f) {
    // Dates go through SqlDate and texts through SqlLikeText. The one search text is matched
    // against either the item name wp_mc or the drawing number wp_xh. State 0 adds no wgzt
    // condition.
    QString sql = QStringLiteral(" select b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg, a.*, case when a.wgzt = 1 then '已完成' else '未完成' end as wgztmc "
                                 "from SC_RWD a left join jc_wpinfo b on a.wpid =b.id  where xdrq>=") +
                  TKWRTOOL::SqlDate(f.from) + QStringLiteral(" and xdrq<=") + TKWRTOOL::SqlDate(f.to) + QStringLiteral(" and rwdh like ") +
                  data::SqlLikeText(f.number.trimmed()) + QStringLiteral(" and (b.wp_mc like ") + data::SqlLikeText(f.text.trimmed()) +
                  QStringLiteral(" or  b.wp_xh like ") + data::SqlLikeText(f.text.trimmed()) + QLatin1Char(')');
    if (f.state == 1) sql += QStringLiteral(" and wgzt=0");
    if (f.state == 2) sql += QStringLiteral(" and wgzt=1");
    // an order saved without a batch number still shows when no batch is asked for
    sql += QStringLiteral(" and isnull(a.scph,'') like ") + data::SqlLikeText(f.batch.trimmed());
    // Rows are sorted by the planned end date jljsrq.
    return sql + QStringLiteral(" order by  jljsrq ");
}

const core::GridColumns& TaskOrderListColumns() {
    // Built once, on the first call, like the line columns.
    static const core::GridColumns c = {
        Column("scph", "批次号", 90),          Column("wgztmc", "状态", 60),          Column("XDRQ", "下单日期", 90),
        Column("RWDH", "任务单号", 120),        Column("wp_no", "产品编号", 100),      Column("wp_mc", "部件名称", 110),
        Column("wp_xh", "图号", 90),           Column("wp_gg", "材料及规格", 130),    Column("BZ", "备注", 120),
        Column("JLSL", "计划数量", 80, "0.##"), Column("JLKSRQ", "计划开始日期", 95), Column("JLJSRQ", "计划完工日期", 95),
        Column("SJWGSL", "完工数量", 80, "0.##")};
    return c;
}

} // namespace production
