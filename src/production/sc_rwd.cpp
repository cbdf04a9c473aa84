/*
 * Manages production orders (SC_RWD) and their process lines (SC_RWDSUB). It also provides helpers
 * that remove everything a line owns, count a line's activity, and measure raw-material stock. An
 * order builds its lines from its route, and it can be completed or reopened. Completing an order
 * with no route turns its lines into a new route. A line checks its order's state on save and
 * writes the order's current process back to it. A positive typed wage becomes the route's rate
 * for that process. Auditing the final line completes the order once no unaudited lines remain. A
 * line reaches its order through one lent with UseOrder, or else through a copy it loads itself by
 * SUB_FID.
 */
#include "production/sc_rwd.h"
#include "admin/kh_yhyinfo.h"
#include "core/helpers.h"
#include "core/oplog.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "master/jc_wpinfo.h"
#include "production/jc_gyinfo.h"
#include "warehouse/dbjl.h"

using core::Col;
using data::SqlText;
using data::TKWRTOOL;

namespace production {

namespace {
QString n(int v) { return QString::number(v); }
bool emptyDate(const QDate& d) { return TKWRTOOL::IsNullDate(d); }
QDate dateOf(data::TKWRTOOL& tool, const QString& sql) { return data::DateOf(tool.Scalar(sql)); }
} // namespace

const char* OrderStateText(int zt) {
    // Any value other than Paused or Done, including Running, reads as "执行中".
    switch (zt) {
    case Paused: return "暂停";
    case Done: return "完成";
    default: return "执行中";
    }
}

const char* FinishedText(int wgzt) { return wgzt == 1 ? "已完成" : "未完成"; }

// ---------- the order ----------

const core::TableDef& TSC_RWD::Def() {
    static const core::TableDef def(QStringLiteral("SC_RWD"), QStringLiteral("ID"), core::Key::ProgramId, {
        {"ZT", Col::Int}, {"SJWGSL", Col::Float}, {"JLJSRQ", Col::Date}, {"JLKSRQ", Col::Date}, {"JLSL", Col::Float}, {"BZ", Col::Text},
        {"GYLXID", Col::Int}, {"WPID", Col::Int}, {"XDRQ", Col::Date}, {"RWDH", Col::Text}, {"ID", Col::Int}, {"wgzt", Col::Int},
        {"jltlsl", Col::Float}, {"sjtlsl", Col::Float}, {"scxh", Col::Int}, {"cztksl", Col::Float}, {"hypsl", Col::Float}, {"pfsl", Col::Float},
        {"zdy", Col::Text}, {"shy", Col::Text}, {"sjksrq", Col::Date}, {"sjwgrq", Col::Date}, {"gxbh", Col::Text}, {"scph", Col::Text},
        {"scll", Col::Float}, {"scrk", Col::Float}, {"dywpid", Col::Int}, {"clyl", Col::Float}});
    return def;
}

// A new order starts unfinished (wgzt 0) and Running.
TSC_RWD::TSC_RWD(engine::Connection* c) : TRecord(c, Def()) {
    IsNew = 1;
    InitDefaults();
}
TSC_RWD::TSC_RWD(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }
TSC_RWD::~TSC_RWD() = default;

void TSC_RWD::InitDefaults() {
    set(QStringLiteral("wgzt"), 0);
    set(QStringLiteral("ZT"), static_cast<int>(Running));
}

void TSC_RWD::SetItem(int item) {
    if (item == 0) Fail(QStringLiteral("物品编号不能为空"));
    set(QStringLiteral("WPID"), item);
    // The cached item is dropped so Item() loads the new one.
    item_.reset();
}

void TSC_RWD::SetPlannedQty(double qty) {
    // Written as !(qty > 0), so zero, negative numbers and NaN are all refused.
    if (!(qty > 0)) Fail(QStringLiteral("计划数量录入不正确"));
    set(QStringLiteral("JLSL"), qty);
}

void TSC_RWD::SetPlannedStart(const QDate& d) {
    if (emptyDate(d)) Fail(QStringLiteral("计划开始日期"));
    set(QStringLiteral("JLKSRQ"), d);
}

void TSC_RWD::SetPlannedEnd(const QDate& d) {
    if (emptyDate(d)) Fail(QStringLiteral("计划结束日期"));
    set(QStringLiteral("JLJSRQ"), d);
}

master::TJC_WPINFO& TSC_RWD::Item() {
    // The item is loaded lazily and reloaded whenever WPID no longer matches the cached record.
    if (!item_ || item_->Id() != Int(QStringLiteral("WPID"))) item_ = std::make_unique<master::TJC_WPINFO>(conn_, 0, Int(QStringLiteral("WPID")));
    return *item_;
}

int TSC_RWD::LineCount() { return QueryInt(QStringLiteral("  select count(ID) from SC_RWDSUB where sub_fid=") + n(Id())); }

int TSC_RWD::OpenOrdersOfItem() {
    // Counts unfinished orders for the same item, including this one.
    return QueryInt(QStringLiteral("SELECT COUNT(*) AS Expr1  FROM SC_RWD WHERE (WPID = ") + n(Int(QStringLiteral("WPID"))) + QStringLiteral(") AND (wgzt = 0)"));
}

void TSC_RWD::CheckSave() {
    // The stored wgzt is checked, so a finished order stays locked even if wgzt was cleared in
    // memory.
    FailIf(!IsNew && loaded(QStringLiteral("wgzt")).toInt() == 1, QStringLiteral("此任务单已经完成了，故不能再次修改!!!"));
    SetItem(Int(QStringLiteral("WPID")));
    SetPlannedQty(Float(QStringLiteral("JLSL")));
    SetPlannedStart(Date(QStringLiteral("JLKSRQ")));
    SetPlannedEnd(Date(QStringLiteral("JLJSRQ")));
}

void TSC_RWD::AfterSave() {
    // This check runs only for an operator whose scrwdzff is 1. It runs after the row is written
    // and excludes the order's own ID, so it finds other unfinished orders of the same item.
    if (!admin::CurrentOperator || admin::CurrentOperator->scrwdzff != 1) return;
    FailIf(QueryInt(QStringLiteral("SELECT COUNT(*) AS Expr1  FROM SC_RWD WHERE (WPID = ") + n(Int(QStringLiteral("WPID"))) + QStringLiteral(") AND (wgzt = 0) and ID <> ") +
                    n(Id())) > 0,
           QStringLiteral("有重复了，故不能新增或更改!!!"));
}

void TSC_RWD::CheckDelete() {
    FailIf(LineCount() > 0, QStringLiteral("已经有发生过的记录，故不能删除!!!"));
}

// Runs in its own transaction scope. Each route step, taken in sequence order, becomes a line that
// copies the order's planned dates, quantity, notes, number, item and issue date.
int TSC_RWD::GenerateProcessLines() {
    core::TransactionScope scope(conn_);
    const int route = Int(QStringLiteral("GYLXID"));
    // The highest sequence marks the end process. Every step that shares that sequence gets
    // sub_endgx.
    const int last = QueryInt(QStringLiteral("select max(gy_xh) from JC_GXGY WHERE (GY_fID = ") + n(route) + QStringLiteral(") "));
    engine::Dataset steps;
    tool_.OpenSql(steps, QStringLiteral("SELECT a.GY_GXBH, a.gy_xh, isnull(b.whf,0) as whf FROM JC_GXGY a left join jc_gxinfo b on a.gy_gxbh = b.gxbh "
                                        "WHERE (a.GY_fID = ") + n(route) + QStringLiteral(") ORDER BY a.gy_xh"));
    for (int r = 0; r < steps.recordCount(); ++r) {
        const int sequence = data::CellInt(steps, r, "gy_xh");
        TSC_RWDSUB l(conn_);
        // The lines borrow this order object, so they do not load their own copy of it.
        l.UseOrder(this);
        l.set(QStringLiteral("SUB_FID"), Id());
        l.set(QStringLiteral("SUB_GXBH"), data::CellText(steps, r, "GY_GXBH"));
        l.set(QStringLiteral("SUB_JLKSRQ"), Date(QStringLiteral("JLKSRQ")));
        l.set(QStringLiteral("SUB_JLWGRQ"), Date(QStringLiteral("JLJSRQ")));
        l.set(QStringLiteral("SUB_JLSL"), Float(QStringLiteral("JLSL")));
        l.set(QStringLiteral("SUB_BZ"), Text(QStringLiteral("BZ")));
        l.set(QStringLiteral("SUB_ZT"), 0);
        l.set(QStringLiteral("SUB_JSFS"), 0);
        l.set(QStringLiteral("sub_rwdh"), Text(QStringLiteral("RWDH")));
        l.set(QStringLiteral("sub_wpid"), Int(QStringLiteral("WPID")));
        l.set(QStringLiteral("sub_xdrq"), Date(QStringLiteral("XDRQ")));
        l.set(QStringLiteral("sub_jgxh"), sequence);
        l.set(QStringLiteral("sub_jqbl"), 1.0);
        l.set(QStringLiteral("sub_endgx"), sequence == last);
        // The outsourcing flag comes from the process (whf). A step whose process is not in
        // jc_gxinfo gets 0 through the left join.
        l.set(QStringLiteral("SUB_WHF"), data::CellInt(steps, r, "whf") != 0);
        l.Save();
    }
    scope.commit();
    return steps.recordCount();
}

void TSC_RWD::CompleteOrder() {
    // Completion needs right 02.10.04, an unfinished order, and no line still unaudited (sub_zt =
    // 0).
    CheckRight(QStringLiteral("02.10.04"));
    FailIf(Int(QStringLiteral("wgzt")) == 1, QStringLiteral("生产任务单：") + Text(QStringLiteral("RWDH")) + QStringLiteral(" 已完成!!!"));
    FailIf(QueryInt(QStringLiteral(" SELECT count(*)  FROM SC_RWDSUB where sub_zt=0  and sub_fid =") + n(Id())) > 0, QStringLiteral("包括没有审核的单据!!!"));
    set(QStringLiteral("shy"), data::CurrentSession().operatorName);
    set(QStringLiteral("wgzt"), 1);
    set(QStringLiteral("ZT"), static_cast<int>(Done));
    WriteRow();
    // an item made without a route gets the route its lines followed
    if (Item().IsLoaded() && Item().Int(QStringLiteral("wp_gyid")) == 0) {
        // Each line becomes a step with the line's sequence, and its typed wage becomes the step
        // rate. The route is then assigned to the item, and the item cache is reset so the new
        // wp_gyid is read.
        const int route = NewRouteForItem(conn_, Int(QStringLiteral("WPID")), true);
        engine::Dataset lines;
        tool_.OpenSql(lines, QStringLiteral("SELECT SUB_GXBH, sub_jgxh, sub_lrgz FROM SC_RWDSUB WHERE (SUB_FID = ") + n(Id()) + QStringLiteral(") order by sub_jgxh"));
        for (int r = 0; r < lines.recordCount(); ++r) {
            TJC_GXGY step(conn_);
            step.set(QStringLiteral("GY_fID"), route);
            step.set(QStringLiteral("GY_GXBH"), data::CellText(lines, r, "SUB_GXBH"));
            step.set(QStringLiteral("gy_xh"), data::CellInt(lines, r, "sub_jgxh"));
            step.set(QStringLiteral("gy_de"), data::CellNumber(lines, r, "sub_lrgz"));
            step.Write();
        }
        AssignRoute(conn_, Int(QStringLiteral("WPID")), route);
        item_.reset();
    }
}

void TSC_RWD::ReopenOrder() {
    // Reopening needs right 02.10.05 and clears the auditor.
    CheckRight(QStringLiteral("02.10.05"));
    FailIf(Int(QStringLiteral("wgzt")) == 0, QStringLiteral("生产任务单: ") + Text(QStringLiteral("RWDH")) + QStringLiteral(" 已取消完成!!!"));
    set(QStringLiteral("shy"), QString());
    set(QStringLiteral("wgzt"), 0);
    set(QStringLiteral("ZT"), static_cast<int>(Running));
    WriteRow();
}

void TSC_RWD::ChangeOrderStatus(int priority, int state) {
    // Complete and reopen run only when the state crosses Done. The chosen state is then written
    // over the one they set: Done → Paused reopens (setting Running) and then stores Paused.
    const int before = Int(QStringLiteral("ZT"));
    if (state == Done && before != Done) CompleteOrder();
    else if (before == Done && state != Done) ReopenOrder();
    set(QStringLiteral("scxh"), priority);
    set(QStringLiteral("ZT"), state);   // the state chosen ("暂停" stays "暂停" after a reopen)
    WriteRow();
}

// ---------- the process line ----------

const core::TableDef& TSC_RWDSUB::Def() {
    static const core::TableDef def(QStringLiteral("SC_RWDSUB"), QStringLiteral("ID"), core::Key::ProgramId, {
        {"SUB_LJSJ", Col::Float}, {"SUB_JSJSRQ", Col::Date}, {"SUB_JSKSRQ", Col::Date}, {"SUB_JSFS", Col::Int}, {"SUB_WHF", Col::Bool},
        {"SUB_ZT", Col::Int}, {"SUB_BZ", Col::Text}, {"SUB_PFSL", Col::Float}, {"SUB_HYPSL", Col::Float}, {"SUB_ZPSL", Col::Float},
        {"SUB_TLSL", Col::Float}, {"SUB_JLSL", Col::Float}, {"SUB_JLWGRQ", Col::Date}, {"SUB_JLKSRQ", Col::Date}, {"SUB_GXBH", Col::Text},
        {"SUB_FID", Col::Int}, {"ID", Col::Int}, {"sub_rwdh", Col::Text}, {"sub_wpid", Col::Int}, {"sub_xdrq", Col::Date},
        {"sub_endgx", Col::Bool}, {"sub_jltlsl", Col::Float}, {"sub_jgxh", Col::Int}, {"sub_czy", Col::Text}, {"sub_cztksl", Col::Float},
        {"sub_lrgz", Col::Float}, {"sub_jqbl", Col::Float}, {"sub_xssh", Col::Int}, {"sub_bjh", Col::Int}, {"sub_llck", Col::Int},
        {"sub_rkck", Col::Int}, {"sub_pfck", Col::Int}, {"sub_hypck", Col::Int}, {"sub_yssl", Col::Float}, {"sub_sqqck", Col::Int}});
    return def;
}

TSC_RWDSUB::TSC_RWDSUB(engine::Connection* c) : TRecord(c, Def()) {
    IsNew = 1;
    InitDefaults();
}
TSC_RWDSUB::TSC_RWDSUB(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }
TSC_RWDSUB::~TSC_RWDSUB() = default;

// New lines default to a coefficient of 1.
void TSC_RWDSUB::InitDefaults() { set(QStringLiteral("sub_jqbl"), 1.0); }

void TSC_RWDSUB::SetProcess(const QString& code) {
    if (code.trimmed().isEmpty()) Fail(QStringLiteral("工序不能为空!!!"));
    set(QStringLiteral("SUB_GXBH"), code.trimmed());
}

void TSC_RWDSUB::SetIssueDate(const QDate& d) {
    if (emptyDate(d)) Fail(QStringLiteral("下单日期不能为空"));
    set(QStringLiteral("sub_xdrq"), d);
}

TSC_RWD& TSC_RWDSUB::Order() {
    // A borrowed order takes precedence over the line's own. The own copy is reloaded when SUB_FID
    // changes.
    if (borrowed_) return *borrowed_;
    if (!order_ || order_->Id() != Int(QStringLiteral("SUB_FID"))) order_ = std::make_unique<TSC_RWD>(conn_, Int(QStringLiteral("SUB_FID")));
    return *order_;
}

void TSC_RWDSUB::PrepareManualLine(TSC_RWD& order, bool fromList) {
    const QString o = n(order.Id());
    // The new sequence is the highest sequence plus 1, so the first line of an order gets 1.
    const int last = QueryInt(QStringLiteral("SELECT isnull(max( sub_jgxh),0) FROM SC_RWDSUB where sub_fid=") + o);
    set(QStringLiteral("sub_jgxh"), last + 1);
    set(QStringLiteral("sub_jqbl"), 1.0);
    // The process is the route step with that sequence; when several steps match, the lowest id
    // wins. The process is empty when the route has no such step.
    engine::Value next = tool_.Scalar(QStringLiteral("select top 1 gy_gxbh from JC_GXGY where gy_fid = ") + n(order.Int(QStringLiteral("GYLXID"))) +
                                      QStringLiteral(" and gy_xh = ") + n(last + 1) + QStringLiteral(" order by id"));
    set(QStringLiteral("SUB_GXBH"), next.isNull() ? QString() : data::fromStd(next.toString()));
    set(QStringLiteral("SUB_FID"), order.Id());
    set(QStringLiteral("sub_rwdh"), order.Text(QStringLiteral("RWDH")));
    set(QStringLiteral("sub_wpid"), order.Int(QStringLiteral("WPID")));
    set(QStringLiteral("sub_xdrq"), order.Date(QStringLiteral("XDRQ")));
    set(QStringLiteral("SUB_JLSL"), order.Float(QStringLiteral("JLSL")));
    set(QStringLiteral("SUB_JLKSRQ"), order.Date(QStringLiteral("JLKSRQ")));
    set(QStringLiteral("SUB_JLWGRQ"), order.Date(QStringLiteral("JLJSRQ")));
    set(QStringLiteral("SUB_JSFS"), 0);
    set(QStringLiteral("SUB_ZT"), 0);
    set(QStringLiteral("sub_endgx"), false);
    set(QStringLiteral("SUB_WHF"), false);
    set(QStringLiteral("sub_jltlsl"), order.Float(fromList ? QStringLiteral("sjtlsl") : QStringLiteral("jltlsl")));
    // Dropping both order links makes later Order() calls load the order by SUB_FID instead of
    // keeping the one passed in.
    UseOrder(nullptr);
    order_.reset();
}

void TSC_RWDSUB::CheckSave() {
    if (Float(QStringLiteral("sub_jqbl")) == 0) set(QStringLiteral("sub_jqbl"), 1.0);
    SetIssueDate(Date(QStringLiteral("sub_xdrq")));
    SetProcess(Text(QStringLiteral("SUB_GXBH")));
    engine::Dataset item;
    tool_.OpenSql(item, QStringLiteral("select wp_no, wp_mc from jc_wpinfo where id = ") + n(Int(QStringLiteral("sub_wpid"))));
    core::WriteLog(conn_, QStringLiteral("工序"), Text(QStringLiteral("SUB_GXBH")) + QLatin1Char(',') + data::CellText(item, 0, "wp_no") + QLatin1Char(',') +
                                                    data::CellText(item, 0, "wp_mc"));
    // The save is refused when the line is audited, either in memory or as stored, or when its
    // order is finished.
    FailIf(Int(QStringLiteral("SUB_ZT")) == 1 || (!IsNew && loaded(QStringLiteral("SUB_ZT")).toInt() == 1), QStringLiteral("此单已经审核过，故不能保存"));
    FailIf(Order().Int(QStringLiteral("wgzt")) == 1, QStringLiteral("此单据已经是完成，故不能保存"));
    const QString same = QStringLiteral(" FROM SC_RWDSUB WHERE sub_rwdh=") + SqlText(Text(QStringLiteral("sub_rwdh"))) + QStringLiteral(" AND sub_gxbh=") +
                         SqlText(Text(QStringLiteral("SUB_GXBH")));
    // The count includes stored rows only. When more than one row shares the order number and
    // process, this row gets the next sheet number: with two rows holding sub_bjh 0 and 1, it gets
    // 2.
    if (QueryInt(QStringLiteral(" SELECT count(*)") + same) > 1) set(QStringLiteral("sub_bjh"), QueryInt(QStringLiteral(" SELECT max(isnull(sub_bjh,0))+1") + same));
}

void TSC_RWDSUB::refreshOrderProcess() {
    // The order's current process becomes that of its line with the highest sequence. It is empty
    // when no lines remain.
    engine::Value last = tool_.Scalar(QStringLiteral(" SELECT top 1 sub_gxbh FROM SC_RWDSUB WHERE (SUB_FID =") + n(Int(QStringLiteral("SUB_FID"))) +
                                      QStringLiteral(")  ORDER BY sub_jgxh DESC "));
    Order().set(QStringLiteral("gxbh"), last.isNull() ? QString() : data::fromStd(last.toString()));
}

void TSC_RWDSUB::AfterSave() {
    refreshOrderProcess();
    // The order is saved through Save, so its own checks run on every line save.
    Order().Save();
    // a typed per-piece wage becomes the route's rate of the process
    const double wage = Float(QStringLiteral("sub_lrgz"));
    if (wage > 0) {
        // The first step of the order's route with this process takes the typed wage as its rate.
        // Nothing changes when the route has no such step.
        int step = QueryInt(QStringLiteral("select id from JC_GXGY  where gy_fid=") + n(Order().Int(QStringLiteral("GYLXID"))) + QStringLiteral("  and gy_gxbh=") +
                            SqlText(Text(QStringLiteral("SUB_GXBH"))));
        if (step > 0) {
            TJC_GXGY s(conn_, step);
            s.set(QStringLiteral("gy_de"), wage);
            s.Save();
        }
    }
}

void TSC_RWDSUB::CheckDelete() {
    // Deletion needs right 02.11.03 and a stored line that is not audited. The line's cards, rows
    // and documents are removed before the line itself.
    CheckRight(QStringLiteral("02.11.03"));
    engine::Dataset item;
    tool_.OpenSql(item, QStringLiteral("select wp_no, wp_mc from jc_wpinfo where id = ") + n(Int(QStringLiteral("sub_wpid"))));
    core::WriteLog(conn_, QStringLiteral("工序"), QStringLiteral(" 删除 ") + Text(QStringLiteral("SUB_GXBH")) + QLatin1Char(',') + data::CellText(item, 0, "wp_no") +
                                                    QLatin1Char(',') + data::CellText(item, 0, "wp_mc"));
    FailIf(loaded(QStringLiteral("SUB_ZT")).toInt() == 1, QStringLiteral("此单已经审核过，故不能删除!!!"));
    DeleteLineRecords(conn_, Id());
}

void TSC_RWDSUB::AfterDelete() {
    refreshOrderProcess();
    Order().Write();
}

void TSC_RWDSUB::AuditLine() {
    FailIf(Int(QStringLiteral("SUB_ZT")) == 1, QStringLiteral("此单已经审核,故不能审核!!!"));
    const QString line = n(Id());
    // Auditing needs at least one receipt row.
    FailIf(QueryInt(QStringLiteral("select count(*) from SC_RKD where sub_fid=") + line) == 0, QStringLiteral("没有发生入库，故不能审核"));
    // Dates after 1905 are preferred, which skips 1899 placeholders. The start is the earliest
    // issue date, and the end is the earliest sub_rkrq1 or, failing that, the latest SUB_RKRQ.
    QDate start = dateOf(tool_, QStringLiteral("select min(sub_flrq1) from SC_LLD where sub_fid=") + line + QStringLiteral(" and year(sub_flrq1) > 1905"));
    if (emptyDate(start)) start = dateOf(tool_, QStringLiteral("select min(SUB_FLRQ) from SC_LLD where sub_fid=") + line);
    QDate end = dateOf(tool_, QStringLiteral("select min(sub_rkrq1) from SC_RKD where sub_fid=") + line + QStringLiteral(" and year(sub_rkrq1) > 1905"));
    if (emptyDate(end)) end = dateOf(tool_, QStringLiteral("select max(SUB_RKRQ) from SC_RKD where sub_fid=") + line);
    set(QStringLiteral("SUB_JSKSRQ"), start);
    set(QStringLiteral("SUB_JSJSRQ"), end);
    set(QStringLiteral("SUB_ZT"), 1);
    WriteRow();
    // The line is written first, so the count of unaudited lines already excludes it. The order
    // completes only on an end process.
    if (Bool(QStringLiteral("sub_endgx")) &&
        QueryInt(QStringLiteral("  SELECT count(id) FROM sc_rwdsub where sub_fid= ") + n(Int(QStringLiteral("SUB_FID"))) + QStringLiteral(" and sub_zt=0  ")) == 0)
        Order().CompleteOrder();
}

void TSC_RWDSUB::UnauditLine() {
    FailIf(Int(QStringLiteral("SUB_ZT")) == 0, QStringLiteral("此单已经取消审核，故不能再次取消审核"));
    // Unaudit is refused on a finished order, and the actual dates are reset to 1899-01-01.
    FailIf(Order().Int(QStringLiteral("wgzt")) == 1, QStringLiteral("已经完成，不能反审 "));
    set(QStringLiteral("SUB_JSKSRQ"), QDate(1899, 1, 1));
    set(QStringLiteral("SUB_JSJSRQ"), QDate(1899, 1, 1));
    set(QStringLiteral("SUB_ZT"), 0);
    WriteRow();
}

void TSC_RWDSUB::ApproveCoefficient() {
    // The coefficient approval flag can only be toggled to the opposite state; setting it again to
    // its current value is refused.
    FailIf(Int(QStringLiteral("sub_xssh")) == 1, QStringLiteral("已经审核!!!"));
    set(QStringLiteral("sub_xssh"), 1);
    WriteRow();
}

void TSC_RWDSUB::RevokeCoefficient() {
    FailIf(Int(QStringLiteral("sub_xssh")) == 0, QStringLiteral("已经取消审核!!!"));
    set(QStringLiteral("sub_xssh"), 0);
    WriteRow();
}

// ---------- what a line owns ----------

void DeleteGeneratedDocuments(engine::Connection* c, int glid, std::initializer_list<int> types) {
    // Documents in dbjl linked by glid with one of the given types are deleted one at a time, in
    // id order, through tdbjl::Delete.
    QStringList t;
    for (int type : types) t << n(type);
    data::TKWRTOOL tool(c);
    engine::Dataset docs;
    tool.OpenSql(docs, QStringLiteral(" SELECT id FROM dbjl WHERE glid=") + n(glid) + QStringLiteral(" and djlx in (") + t.join(QLatin1Char(',')) +
                           QStringLiteral(") order by id"));
    for (int r = 0; r < docs.recordCount(); ++r) {
        warehouse::tdbjl d(c, static_cast<int>(docs.value(r, 0).toInt()));
        d.Delete();
    }
}

void DeleteLineRecords(engine::Connection* c, int line) {
    data::TKWRTOOL tool(c);
    const QString l = n(line);
    // The order of steps is: sc_dz rows, then each card (its documents of types
    // 20111/11031/10111/101111, its rows by sub_fbid, the card itself), then the line's remaining
    // rows, then the line's documents of types 201/101/1011/1103.
    tool.ExecSql(QStringLiteral(" delete from sc_dz where dz_fid = ") + l);
    // the line's processing cards: their documents, their rows, the cards
    engine::Dataset cards;
    tool.OpenSql(cards, QStringLiteral("select id from sc_rwdsub_fb where glid = ") + l + QStringLiteral(" order by id"));
    for (int r = 0; r < cards.recordCount(); ++r) {
        const int card = static_cast<int>(cards.value(r, 0).toInt());
        DeleteGeneratedDocuments(c, card, {20111, 11031, 10111, 101111});
        tool.ExecSql(QStringLiteral("delete from sc_lld where sub_fbid = ") + n(card));
        tool.ExecSql(QStringLiteral("delete from sc_rkd where sub_fbid = ") + n(card));
        tool.ExecSql(QStringLiteral("delete from sc_rwdsub_fb where id = ") + n(card));
    }
    // the rows entered on the line itself
    tool.ExecSql(QStringLiteral("delete from SC_RKD where sub_fid = ") + l);
    tool.ExecSql(QStringLiteral("delete from sc_lld where sub_fid = ") + l);
    DeleteGeneratedDocuments(c, line, {201, 101, 1011, 1103});
}

int LineActivityCount(engine::Connection* c, int line) {
    data::TKWRTOOL tool(c);
    const QString l = n(line);
    // Activity is the sum of receipt, issue and SC_FZLLD rows of the line.
    return tool.ScalarInt(QStringLiteral("select count(*) from SC_RKD where sub_fid=") + l) + tool.ScalarInt(QStringLiteral("select count(*) from sc_lld where sub_fid=") + l) +
           tool.ScalarInt(QStringLiteral("select count(*) from SC_FZLLD where sub_fid=") + l);
}

double RawMaterialStock(engine::Connection* c, int item) {
    data::TKWRTOOL tool(c);
    // Stock is the sum of quantity × sign (sub_fg) over every dbjlsub row of the item.
    return tool.Scalar(QStringLiteral(" SELECT sum(sub_wpsl*sub_fg) as kcs   FROM dbjlsub where sub_wpid = ") + n(item)).toDouble();
}

double AvailableRawMaterial(engine::Connection* c, int item) {
    data::TKWRTOOL tool(c);
    const double stock = RawMaterialStock(c, item);
    // Issued quantity comes from rows with sub_fg = -1. Planned quantity is the planned input of
    // orders that use the item as their material (dywpid).
    const double issued = tool.Scalar(QStringLiteral("select sum(sub_wpsl) from dbjlsub where sub_fg=-1 and sub_wpid = ") + n(item)).toDouble();
    const double planned = tool.Scalar(QStringLiteral("select sum(jltlsl) from SC_RWD where dywpid = ") + n(item)).toDouble();
    // Once issues exceed the plan the full stock is available. Otherwise the unissued remainder of
    // the plan is held back: stock 100, planned 80 and issued 30 give 100 − 50 = 50.
    return issued > planned ? stock : stock - (planned - issued);
}

} // namespace production
