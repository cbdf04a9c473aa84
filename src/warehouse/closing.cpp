/*
 * Warehouse period processing on one database connection. It covers fiscal years (SYSCS), closed
 * months (SJ_YJ), carrying a year's stock into opening documents of the next year, resetting all
 * data to opening balances, and rebuilding the kc_record stock snapshot. Documents live in dbjl
 * with their lines in dbjlsub. Closing a month stamps every document of a date range with the
 * month number (yjbz) and year (nf). Year work first collects per-warehouse, per-item balances
 * into the temporary table #yjcarry, then writes one type-100 opening document per warehouse from
 * it. Each operation works inside a core::TransactionScope that is committed as its last step, and
 * refusals throw data::AppError.
 */
#include "warehouse/closing.h"
#include "core/changecache.h"
#include "core/helpers.h"
#include "core/oplog.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "warehouse/dbjl.h"

using core::Col;
using data::SqlText;
using data::TKWRTOOL;

namespace warehouse {

namespace {
QString n(int v) { return QString::number(v); }
QString sqlDate(const QDate& d) { return TKWRTOOL::SqlDate(d); }
// Marked noreturn, so callers need no return or else branch after a refusal.
[[noreturn]] void refuse(const QString& text) { throw data::AppError(QStringLiteral("错误:") + text); }

// A line's ordering key at the start of a day: movements of that day sort after it.
QString dayOrderKey(const QDate& d) { return TKWRTOOL::DateKey(d) + QStringLiteral("0000000"); }

// The fiscal year holding a date, read from the table (0 when none).
int yearHolding(TKWRTOOL& tool, const QDate& d) {
    // The same date literal bounds both columns, so a year matches when ksrq <= d <= jsrq,
    // inclusive at both ends.
    QString s = sqlDate(d);
    return tool.ScalarInt(QStringLiteral(" select nf from SYSCS where  ksrq <= ") + s + QStringLiteral(" and jsrq >= ") + s);
}

void dropTemp(engine::Connection* c, const char* name) {
    try {
        // Errors are swallowed, so dropping a temp table that does not exist is harmless. Callers
        // drop first because a later select … into fails if the table is still there.
        c->execute(std::string("drop table ") + name);
    } catch (const std::exception&) {
    }
}

void step(const Progress& p, int done, int total, const QString& text) {
    // The progress callback is optional, and an empty Progress is skipped.
    if (p) p(done, total, text);
}

// The opening document of a warehouse: type 100 "上年结转" of the year, dated d; returns its ID.
int writeOpeningHeader(engine::Connection* c, int warehouse, int year, const QDate& d) {
    tdbjl h(c);
    // Type 100 with yjbz 0 means the opening document belongs to no closed month, whatever month
    // its date falls in.
    h.set(QStringLiteral("DJLX"), 100);
    h.set(QStringLiteral("DWID"), 1);
    h.set(QStringLiteral("DJRQ"), d);
    h.set(QStringLiteral("nf"), year);
    h.set(QStringLiteral("djbh"), core::NextDocumentNumber(4, QStringLiteral("kccs")));
    h.set(QStringLiteral("ckid"), warehouse);
    h.set(QStringLiteral("zdr"), data::CurrentSession().operatorName);
    h.set(QStringLiteral("yjbz"), 0);
    h.set(QStringLiteral("bz"), QStringLiteral("上年结转"));
    h.Save();
    return h.Id();
}

// Balances of one year per warehouse and item into the temporary table #yjcarry (quantity, signed
// amount, secondary quantity, average cost). A balance that rounds to nothing at the column's four
// places is no balance.
void collectBalances(engine::Connection* c, int year) {
    // sub_fg is the sign of a line. cbj is the average of the line costs weighted by signed
    // quantity. Example: +10 at 5 and -4 at 5 give (50-20)/(10-4) = 5. Lines count toward the year
    // through their document's nf, not their own sub_nf.
    c->execute(("select sub_ckid as ckid, sub_wpid as wpid, sum(sub_wpsl*sub_fg) as wpsl, sum(isnull(sub_wpje*sub_fg,0)) as wpje, "
                "sum(isnull(sub_fzsl*sub_fg,0)) as fzsl, sum(sub_wpsl*sub_fg*sub_cbj)/sum(sub_fg*sub_wpsl) as cbj into #yjcarry "
                "from dbjlsub where sub_id in (select id from dbjl where nf = " + std::to_string(year) + ") "
                "group by sub_ckid, sub_wpid having round(sum(sub_wpsl*sub_fg),4) <> 0").c_str());
}

// Lines of the opening document `id` from the collected balances of its warehouse.
void writeOpeningLines(engine::Connection* c, int id, int warehouse, int year, const QDate& d, bool openingFlag) {
    TKWRTOOL tool(c);
    // Each line gets sub_fg 1 with the signed balance, so a negative balance stays negative in
    // quantity. With openingFlag the lines also carry sub_qcsjf 1, which ResetToBalances uses to
    // tell openings from business lines.
    tool.ExecSql(QStringLiteral("INSERT INTO dbjlsub(sub_id,sub_wpid,sub_wpsl,sub_wpje,sub_fg,sub_fzsl,sub_yjbz,sub_ckid,sub_djrq,sub_cbj,sub_nf,sub_order") +
                 (openingFlag ? QStringLiteral(",sub_qcsjf") : QString()) + QStringLiteral(") SELECT ") + n(id) +
                 QStringLiteral(",wpid,wpsl,wpje,1,fzsl,0,ckid,") + sqlDate(d) + QStringLiteral(",cbj,") + n(year) + QLatin1Char(',') + dayOrderKey(d) +
                 (openingFlag ? QStringLiteral(",1") : QString()) + QStringLiteral(" FROM #yjcarry WHERE ckid = ") + n(warehouse));
}
// Documents put into a year take their lines along: the stock cache reads the lines' year.
void stampYear(TKWRTOOL& tool, int year, const QString& documents) {
    // documents must be a " where …" clause for dbjl. Lines whose year already matches are left
    // untouched, and a null year counts as 0.
    tool.ExecSql(QStringLiteral("update dbjlsub set sub_nf = ") + n(year) + QStringLiteral(" where sub_id in (select id from dbjl") + documents +
                 QStringLiteral(") and isnull(sub_nf,0) <> ") + n(year));
}

} // namespace

// ---------- fiscal years ----------

const core::TableDef& TSYSCS::Def() {
    // VALUE1 1 marks an opened year: OpenFiscalYear sets it, and deleting is refused once it is
    // set. CarryForward sets jwf to 1 on the year it carries from.
    static const core::TableDef def(QStringLiteral("SYSCS"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"ID", Col::Int}, {"CSMC", Col::Text}, {"VALUE1", Col::Int}, {"ksrq", Col::Date}, {"jsrq", Col::Date}, {"nf", Col::Int}, {"jwf", Col::Int}});
    return def;
}

TSYSCS::TSYSCS(engine::Connection* c) : TRecord(c, Def()) {
    IsNew = 1;
    set(QStringLiteral("CSMC"), QStringLiteral("开账标志"));
}
TSYSCS::TSYSCS(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

// Both dates must be set and ordered, and the year must be positive. No other row may have the
// same year, and no other period may overlap, a shared boundary day included. When editing, the
// row itself is left out of these counts.
void TSYSCS::CheckSave() {
    QDate a = Date(QStringLiteral("ksrq")), b = Date(QStringLiteral("jsrq"));
    int year = Int(QStringLiteral("nf"));
    if (TKWRTOOL::IsNullDate(a) || TKWRTOOL::IsNullDate(b)) Fail(QStringLiteral("开始日期和结束日期不能为空"));
    if (a > b) Fail(QStringLiteral("开始日期不能大于结束日期"));
    if (year <= 0) Fail(QStringLiteral("年份不能为空"));
    QString other = IsNew ? QString() : QStringLiteral(" and ID <> ") + n(Id());
    FailIfCount(QStringLiteral("select count(*) from SYSCS where nf = ") + n(year) + other, QStringLiteral("年份已经设置过了"));
    FailIfCount(QStringLiteral("select count(*) from SYSCS where ksrq <= ") + sqlDate(b) + QStringLiteral(" and jsrq >= ") + sqlDate(a) + other,
                QStringLiteral("年度期间与已设置的年度重叠"));
    // a year whose documents carry its number keeps that number
    if (!IsNew && loaded(QStringLiteral("nf")).toInt() != year &&
        QueryInt(QStringLiteral("select count(*) from dbjl where nf = ") + n(loaded(QStringLiteral("nf")).toInt())) > 0)
        Fail(QStringLiteral("该年度已经有单据，不能修改年份"));
}

void TSYSCS::CheckDelete() {
    if (Int(QStringLiteral("VALUE1")) == 1) Fail(QStringLiteral("已经开账的不能删除!!!"));
}

void OpenFiscalYear(engine::Connection* c, int id) {
    // Refuses a missing or already opened year, then sets VALUE1 to 1 and logs the opening. The
    // checks run inside the scope, so a refusal leaves before commit().
    core::TransactionScope scope(c);
    TSYSCS y(c, id);
    if (!y.IsLoaded()) refuse(QStringLiteral("查无此记录"));
    if (y.Int(QStringLiteral("VALUE1")) == 1) refuse(QStringLiteral("该年度已经开账了"));
    y.set(QStringLiteral("VALUE1"), 1);
    y.Save();
    core::WriteLog(c, QStringLiteral("年结处理"), QStringLiteral("开账 ") + n(y.Int(QStringLiteral("nf"))));
    scope.commit();
}

void ReloadFiscalYears() {
    // Refreshes the shared q_syscs dataset, but only when both DM and Tool exist. CarryForward
    // calls it after its commit.
    if (data::DM && data::Tool) data::Tool->OpenSql(data::DM->q_syscs, QStringLiteral("select nf,ksrq,jsrq,value1 from SYSCS"));
}

// ---------- closed months ----------

const core::TableDef& TSJ_YJ::Def() {
    static const core::TableDef def(QStringLiteral("SJ_YJ"), QStringLiteral("autoid"), core::Key::Identity,
                                    {{"autoid", Col::Int}, {"start1", Col::Date}, {"end1", Col::Date}, {"zryf", Col::Bool}, {"nf", Col::Int}, {"yjxh", Col::Int},
                                     {"yjzt", Col::Text}});
    return def;
}

TSJ_YJ::TSJ_YJ(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TSJ_YJ::TSJ_YJ(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }

// On top of the date checks, a new month is refused when another month ends on the same date. Both
// ends must lie in one fiscal year, and that year's nf is written into the record before it is
// saved.
void TSJ_YJ::CheckSave() {
    QDate a = Date(QStringLiteral("start1")), b = Date(QStringLiteral("end1"));
    if (Int(QStringLiteral("yjxh")) == 0) Fail(QStringLiteral("月结序号不能为空"));
    if (TKWRTOOL::IsNullDate(a) || TKWRTOOL::IsNullDate(b)) Fail(QStringLiteral("月结开始日期和终止日期不能为空"));
    if (a > b) Fail(QStringLiteral("月结开始日期不能大于终止日期"));
    if (IsNew) FailIfCount(QStringLiteral("select count(*) from  sj_yj where end1=") + sqlDate(b), QStringLiteral("月结的时间不对"));
    int ya = yearHolding(tool_, a), yb = yearHolding(tool_, b);
    if (ya == 0 || yb == 0) Fail(QStringLiteral("年度期间内没有设置!!!"));
    if (ya != yb) Fail(QStringLiteral("年度期间设置不对"));
    set(QStringLiteral("nf"), ya);
}

void TSJ_YJ::AfterSave() {
    // This runs after the row is written, so the count includes the row itself; more than one
    // means the number was already in use.
    if (QueryInt(QStringLiteral(" SELECT count(*) FROM SJ_YJ where yjxh = ") + n(Int(QStringLiteral("yjxh")))) > 1) Fail(QStringLiteral("月结号有重复，不能保存"));
}

int CloseMonth(engine::Connection* c, const QDate& from, const QDate& to, int number) {
    core::TransactionScope scope(c);
    TKWRTOOL tool(c);
    TSJ_YJ m(c);
    m.set(QStringLiteral("start1"), from);
    m.set(QStringLiteral("end1"), to);
    m.set(QStringLiteral("yjxh"), number);
    m.set(QStringLiteral("zryf"), false);
    // Save runs CheckSave, which fills nf. The login-year check below follows the save inside the
    // same scope, so a refusal still leaves before commit().
    m.Save();
    int login = data::CurrentSession().LoginYear;
    if (yearHolding(tool, from) != login || yearHolding(tool, to) != login) refuse(QStringLiteral("当前月结日期不在年份区间内"));
    // a document stamped with a time of day on the last day belongs to the range too
    QString range = QStringLiteral(" where djrq >= ") + sqlDate(from) + QStringLiteral(" and djrq < ") + sqlDate(to.addDays(1));
    // A range in which any document already carries a month number cannot be closed again.
    if (tool.ScalarInt(QStringLiteral("select count(*) from dbjl") + range + QStringLiteral(" and yjbz > 0 ")) > 0)
        refuse(QStringLiteral("已经有月结的单子，不能再次月结"));
    stampYear(tool, m.Int(QStringLiteral("nf")), range);
    // Lines are stamped with the month's year first, then the documents get the month number and
    // the year.
    tool.ExecSql(QStringLiteral(" update dbjl set  yjbz= ") + n(number) + QStringLiteral(",nf=") + n(m.Int(QStringLiteral("nf"))) + range);
    core::WriteLog(c, QStringLiteral("月结处理"), QStringLiteral("月结 ") + from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
                                                   to.toString(QStringLiteral("yyyy-MM-dd")));
    scope.commit();
    return m.Id();
}

void ReopenMonth(engine::Connection* c, int autoid) {
    core::TransactionScope scope(c);
    TKWRTOOL tool(c);
    TSJ_YJ m(c, autoid);
    if (!m.IsLoaded()) refuse(QStringLiteral("查无此记录"));
    // Only the SJ_YJ row with the greatest autoid can be reopened, so months are undone newest
    // first.
    if (tool.ScalarInt(QStringLiteral("select max(autoid) from sj_yj  ")) != autoid) refuse(QStringLiteral("取消的月结不是最后一条!!!"));
    QDate from = m.Date(QStringLiteral("start1")), to = m.Date(QStringLiteral("end1"));
    const QString range = QStringLiteral(" where djrq >= ") + sqlDate(from) + QStringLiteral(" and djrq < ") + sqlDate(to.addDays(1));
    stampYear(tool, m.Int(QStringLiteral("nf")), range);
    // The documents keep the month's year and lose their month number (yjbz 0). The SJ_YJ row is
    // deleted afterwards.
    tool.ExecSql(QStringLiteral(" update dbjl set  yjbz= 0,nf=") + n(m.Int(QStringLiteral("nf"))) + range);
    m.Delete();
    core::WriteLog(c, QStringLiteral("月结处理"), QStringLiteral("反月结 ") + from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
                                                   to.toString(QStringLiteral("yyyy-MM-dd")));
    scope.commit();
}

// ---------- carry into the next year ----------

int CarryForward(engine::Connection* c, int from, int to, const QDate& date, const Progress& progress) {
    TKWRTOOL tool(c);
    // Also checked here, before the scope, so an already-carried year is refused without taking
    // the write lock.
    QString openings = QStringLiteral("select count(*) from dbjl where djlx = 100 and nf = ") + n(to);
    if (tool.ScalarInt(openings) > 0) refuse(QStringLiteral("已经发生初始单据了"));
    int written = 0;
    // Done outside the scope so a #yjcarry left over from an earlier run in this session cannot
    // make collectBalances fail.
    dropTemp(c, "#yjcarry");
    {
        core::TransactionScope scope(c);
        // another client may have carried meanwhile: the write lock is ours from here
        if (tool.ScalarInt(openings) > 0) refuse(QStringLiteral("已经发生初始单据了"));
        engine::Dataset p;
        tool.OpenSql(p, QStringLiteral("  select id,csmc,value1,ksrq,jsrq,nf from SYSCS where nf=") + n(from));
        if (p.isEmpty()) refuse(QStringLiteral("上一年度的区间还没设置好!!!"));
        tool.ExecSql(QStringLiteral("update SYSCS set jwf = 1 where nf =  ") + n(from));
        // The source year must have been opened (VALUE1 1).
        if (data::CellInt(p, 0, "value1") == 0) refuse(QStringLiteral("还没开账,不能直接做年结"));
        QDate ksrq = data::DateOf(p.value(0, p.fieldIndex("ksrq"))), jsrq = data::DateOf(p.value(0, p.fieldIndex("jsrq")));
        step(progress, 0, 4, QStringLiteral("整理上年度单据"));
        const QString yearRange = QStringLiteral(" where djrq >= ") + sqlDate(ksrq) + QStringLiteral(" and djrq < ") + sqlDate(jsrq.addDays(1));
        stampYear(tool, from, yearRange);
        // Every document dated inside the source year's period, together with its lines, is given
        // that year. The balances collected below therefore match the period.
        tool.ExecSql(QStringLiteral("update dbjl set nf = ") + n(from) + yearRange + QStringLiteral(" and isnull(nf,0) <> ") + n(from));
        engine::Dataset q;
        tool.OpenSql(q, QStringLiteral(" select id,csmc,value1,ksrq,jsrq,nf from SYSCS where nf= ") + n(to) + QStringLiteral(" and ksrq<=") + sqlDate(date) +
                            QStringLiteral(" and jsrq>=") + sqlDate(date));
        // The target year must have a period that contains the opening date and must not be opened
        // yet.
        if (q.isEmpty()) refuse(QStringLiteral("下一年度的区间还没设置好!!!"));
        if (data::CellInt(q, 0, "value1") == 1) refuse(QStringLiteral("已经开账了,不能结转到下一年度!!!"));
        step(progress, 1, 4, QStringLiteral("计算各仓库结存"));
        collectBalances(c, from);
        engine::Dataset stores;
        // Only warehouses listed in jc_ckinfo get an opening document. Balances of any other ckid
        // in #yjcarry are written nowhere.
        tool.OpenSql(stores, QStringLiteral("select id from jc_ckinfo where id in (select ckid from #yjcarry) order by id"));
        // Example: 5 warehouses give total 8. Progress reports 0/4 and 1/4, then 2 to 6 of 8 for
        // the warehouses, then 7 of 8 for "提交".
        int total = stores.recordCount() + 3;
        for (int r = 0; r < stores.recordCount(); ++r) {
            int store = static_cast<int>(stores.value(r, 0).toInt());
            step(progress, 2 + r, total, QStringLiteral("生成期初单据（仓库 %1/%2）").arg(r + 1).arg(stores.recordCount()));
            int id = writeOpeningHeader(c, store, to, date);
            writeOpeningLines(c, id, store, to, date, false);
            ++written;
        }
        // Dropped before the commit, in the same session that created it.
        c->execute("drop table #yjcarry");
        core::RaiseStockCounter(c);
        core::WriteLog(c, QStringLiteral("年结处理"), QStringLiteral("年结 ") + n(from) + QStringLiteral(" → ") + n(to));
        step(progress, total - 1, total, QStringLiteral("提交"));
        scope.commit();
    }
    // Reloaded after the scope ends, so the shared year list reflects the committed change.
    ReloadFiscalYears();
    // The count of opening documents written, one per warehouse. It is 0 when the year left no
    // balance.
    return written;
}

// ---------- reset to the balances ----------

const core::TableDef& TSYS_NJ::Def() {
    static const core::TableDef def(QStringLiteral("SYS_NJ"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"ID", Col::Int}, {"yf", Col::Int}, {"ksrq", Col::Date}, {"jsrq", Col::Date}, {"djzt", Col::Text}});
    return def;
}
TSYS_NJ::TSYS_NJ(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TSYS_NJ::TSYS_NJ(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

bool ResetPasswordMatches(const QString& typed) {
    // An empty setting falls back to a built-in value. An empty typed string never matches.
    QString stored = TKWRTOOL::ReadSetting(QStringLiteral("system"), QStringLiteral("njmm"));
    if (stored.isEmpty()) stored = QStringLiteral("qw90876mz");
    return !typed.isEmpty() && typed == stored;
}

// The year and end date are required. The run is recorded in SYS_NJ, the year's stock and all
// partner (T_WHZL) balances are collected, and the earlier openings and the sc_ production tables
// are deleted. New openings dated end are then written with their opening flags. Next, every
// non-opening business row is deleted. Finally the run is marked "已结". Returns the SYS_NJ id.
int ResetToBalances(engine::Connection* c, int id, int year, const QDate& end, const QString& state, const Progress& progress) {
    if (year <= 0) refuse(QStringLiteral("年份不能为空"));
    if (TKWRTOOL::IsNullDate(end)) refuse(QStringLiteral("结束日期不能为空"));
    TKWRTOOL tool(c);
    dropTemp(c, "#yjcarry");
    dropTemp(c, "#yjwhzl");
    core::TransactionScope scope(c);
    TSYS_NJ run(c);
    if (id > 0) {
        run.Load(id);
        // An id that does not load falls back to writing a new row.
        if (!run.IsLoaded()) run.IsNew = 1;
    }
    run.set(QStringLiteral("yf"), year);
    // Both dates of the run record are the end date.
    run.set(QStringLiteral("ksrq"), end);
    run.set(QStringLiteral("jsrq"), end);
    run.set(QStringLiteral("djzt"), state);
    run.Save();
    const int fixed = 6;
    step(progress, 0, fixed, QStringLiteral("计算结存"));
    // the balances are taken before anything is deleted: the stock of the year, and every partner
    // balance including the openings of an earlier reset
    collectBalances(c, year);
    // The pairs are summed with their clfg/qfg signs folded in, so they can be written back below
    // with sign 1.
    c->execute("select dwid,clwpid,qwpid,sum(clsl*clfg) as clsl,sum(qsl*qfg) as qsl into #yjwhzl from T_WHZL group by dwid,clwpid,qwpid");
    step(progress, 1, fixed, QStringLiteral("删除原期初数据"));
    // The first pass removes the old openings: flagged T_WHZL rows, flagged lines, every type-100
    // document, and the sc_ production tables. The balances are already captured, so the old
    // openings live on in the new ones.
    for (const char* s : {" delete from T_WHZL where  isnull(qcsjf,0) = 1 ", "delete from dbjlsub where  isnull(sub_qcsjf,0)=1", "delete from dbjl where djlx = 100",
                          " delete from sc_rkd  ", " delete from sc_lld  ", " delete from sc_rwdsub  ", " delete from sc_rwd "})
        c->execute(s);
    engine::Dataset stores;
    tool.OpenSql(stores, QStringLiteral("select distinct ckid from #yjcarry order by ckid"));
    // Example: 3 warehouses give total 9. Progress reports 0/6 and 1/6, the warehouses at 2 to 4
    // of 9, then 5, 6 and 8 of 9.
    int total = fixed + stores.recordCount();
    for (int r = 0; r < stores.recordCount(); ++r) {
        int store = static_cast<int>(stores.value(r, 0).toInt());
        step(progress, 2 + r, total, QStringLiteral("生成期初单据（仓库 %1/%2）").arg(r + 1).arg(stores.recordCount()));
        int doc = writeOpeningHeader(c, store, year, end);
        // The flag gives each line sub_qcsjf 1, so these lines survive the second deletion pass.
        writeOpeningLines(c, doc, store, year, end, true);
    }
    step(progress, total - 4, total, QStringLiteral("结转委外单位结存"));
    c->execute("delete from wh_dzd ");
    // The partner openings get FID -3, date end, signs 1 and qcsjf 1, so they also survive the
    // second pass.
    tool.ExecSql(QStringLiteral("insert into T_WHZL(FID,DWID,DJRQ,CLWPID,CLSL,CLFG,QWPID,QSL,QFG,qcsjf) select -3,dwid,") + sqlDate(end) +
                 QStringLiteral(",clwpid,clsl,1,qwpid,qsl,1,1 from #yjwhzl"));
    step(progress, total - 3, total, QStringLiteral("删除以前的业务数据"));
    // The second pass deletes every unflagged T_WHZL row and line and every document other than
    // type 100. It also empties the stocktaking, return and other business tables listed.
    for (const char* s : {" delete from T_WHZL where  isnull(qcsjf,0) = 0 ", "delete from dbjlsub where   isnull(sub_qcsjf,0)=0", "delete from dbjl where DJLX <> 100",
                          "delete from CK_TBDSUB", "delete from CK_TBD", "delete from sc_zpdsub1", "delete from sc_zpd", "delete from sc_zpry", "delete from sc_zp",
                          "delete from CK_PDDA", "delete from sc_jninfo", "delete from SC_JND", "delete from ck_thdsub1", "delete from ck_thdsub2", "delete from ck_thd"})
        c->execute(s);
    c->execute("drop table #yjcarry");
    c->execute("drop table #yjwhzl");
    // Saved again inside the same transaction, so the final state "已结" is committed together with
    // the data changes.
    run.set(QStringLiteral("djzt"), QStringLiteral("已结"));
    run.Save();
    core::RaiseStockCounter(c);
    core::WriteLog(c, QStringLiteral("年结存处理"), QStringLiteral("年结存 ") + n(year) + QStringLiteral(" 截至 ") + end.toString(QStringLiteral("yyyy-MM-dd")));
    step(progress, total - 1, total, QStringLiteral("提交"));
    scope.commit();
    return run.Id();
}

// ---------- the stock snapshot ----------

int RebuildStockRecord(engine::Connection* c) {
    core::TransactionScope scope(c);
    // kc_record is emptied and refilled with each warehouse and item's net quantity
    // sum(sub_fg*sub_wpsl) for the login year. Lines count by their document's nf. Items that net
    // to zero still get a row.
    c->execute("delete from kc_record");
    int year = data::CurrentSession().LoginYear;
    c->execute(("insert into kc_record(nf,kcsl,wpid,ckid) select " + std::to_string(year) +
                ", sum(sub_fg*sub_wpsl), sub_wpid, sub_ckid from (select sub_ckid,sub_wpid,sub_fg,sub_wpsl,nf from dbjlsub a left join dbjl b on a.sub_id = b.id "
                "where b.nf = " + std::to_string(year) + ") t group by sub_ckid, sub_wpid").c_str());
    // rowsAffected of the insert is the number of snapshot rows written, and that is what the
    // function returns.
    int rows = static_cast<int>(c->rowsAffected());
    scope.commit();
    return rows;
}

} // namespace warehouse
