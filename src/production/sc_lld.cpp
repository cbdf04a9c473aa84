/*
 * Stores issue rows (SC_LLD) and receipt rows (SC_RKD) and can collect their inserts into one
 * batch. RowBatch reserves IDs in memory from max(id)+1 at construction. Take stamps a new row
 * with the next ID, records its insert statement and clears IsNew, and Run executes everything
 * collected at once. Each row type checks its values in CheckSave, and its WriteRow hands new rows
 * to the batch when one is set, otherwise it writes them directly. AccountingYearOf maps a date to
 * the year of the fiscal period that contains it.
 */
#include "production/sc_lld.h"
#include "core/helpers.h"
#include "data/sqlliteral.h"
#include "production/wages.h"

using core::Col;
using data::SqlText;
using data::TKWRTOOL;

namespace production {

namespace {
QString n(int v) { return QString::number(v); }
} // namespace

// ---------- batches ----------

RowBatch::RowBatch(engine::Connection* c, const QString& table) : conn_(c), next_(FirstFreeId(c, table)) {}

// isnull makes an empty table start at 1.
int RowBatch::FirstFreeId(engine::Connection* c, const QString& table) {
    data::TKWRTOOL tool(c);
    return tool.ScalarInt(QStringLiteral(" select isnull(max(id),0)+1 from ") + table);
}

// The ID is set before InsertStatement so the collected insert carries it. IsNew is cleared so the
// record is no longer treated as new.
bool RowBatch::Take(core::TRecord& row) {
    if (!row.IsNew) return false;
    row.set(QStringLiteral("ID"), NextId());
    Add(row.InsertStatement());
    row.IsNew = 0;
    return true;
}

// Add prepends, so the statements run in the reverse of the order the rows were taken. Clearing
// after the run keeps a second Run from repeating the inserts.
void RowBatch::Run() {
    if (statements_.isEmpty()) return;
    data::TKWRTOOL tool(conn_);
    tool.ExecSql(statements_.join(QStringLiteral(";\n\r")));
    statements_.clear();
}

int AccountingYearOf(engine::Connection* c, const QDate& d) {
    // A null date returns 0 without querying. Otherwise the year whose ksrq..jsrq range contains
    // the date, with both ends inclusive, is returned.
    if (TKWRTOOL::IsNullDate(d)) return 0;
    data::TKWRTOOL tool(c);
    const QString ds = TKWRTOOL::SqlDate(d);
    return tool.ScalarInt(QStringLiteral("  select nf from SYSCS where ksrq <= ") + ds + QStringLiteral(" and jsrq >=") + ds);
}

// ---------- issue rows ----------

const core::TableDef& TSC_LLD::Def() {
    static const core::TableDef def(QStringLiteral("SC_LLD"), QStringLiteral("ID"), core::Key::ProgramId, {
        {"SUB_RWDH", Col::Text}, {"SUB_GXBH", Col::Text}, {"SUB_WPID", Col::Int}, {"SUB_BZ", Col::Text}, {"SUB_LLSL", Col::Float},
        {"SUB_FLRQ", Col::Date}, {"SUB_CZY", Col::Text}, {"SUB_ZID", Col::Int}, {"SUB_FID", Col::Int}, {"ID", Col::Int}, {"sub_zl", Col::Float},
        {"wh_fid", Col::Int}, {"sub_rksl", Col::Float}, {"sub_flrq1", Col::Date}, {"sub_lywpid", Col::Int}, {"sub_ckid", Col::Int},
        {"sub_zh", Col::Int}, {"sub_nf", Col::Int}, {"sub_fbid", Col::Int}, {"sub_hyp", Col::Float}});
    return def;
}

TSC_LLD::TSC_LLD(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TSC_LLD::TSC_LLD(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void TSC_LLD::SetWorker(const QString& name) {
    // The name is trimmed before it is checked and stored.
    if (name.trimmed().isEmpty()) Fail(QStringLiteral("操作员不能为空!!!"));
    engine::Dataset p;
    tool_.OpenSql(p, QStringLiteral(" select rybh, isnull(iswxdwf,0) as iswxdwf from  jc_ryinfo where ryxm=") + SqlText(name.trimmed()));
    if (p.isEmpty()) Fail(QStringLiteral("录入的人员不存在,请重新录入"));
    const bool outsourcedLine = QueryInt(QStringLiteral("select isnull(SUB_WHF,0) from SC_RWDSUB where id = ") + n(Int(QStringLiteral("SUB_FID")))) != 0;
    // The person's iswxdwf flag must match the line's SUB_WHF. For example, a person with iswxdwf
    // 1 on a line with SUB_WHF 0 is refused with "选择单位不符".
    if ((data::CellInt(p, 0, "iswxdwf") != 0) != outsourcedLine) Fail(QStringLiteral("选择单位不符"));
    set(QStringLiteral("SUB_CZY"), name.trimmed());
}

void TSC_LLD::SetIssueDate(const QDate& d) {
    if (TKWRTOOL::IsNullDate(d)) Fail(QStringLiteral("发料日期不能为空!!!"));
    set(QStringLiteral("SUB_FLRQ"), d);
}

void TSC_LLD::SetIssuedItem(int item) {
    if (item == 0) Fail(QStringLiteral("领用物料代号，不能为空"));
    set(QStringLiteral("sub_lywpid"), item);
}

// The setters are run again on the stored values, so fields filled through plain set() are
// validated too. Issue rows take their year from core::FiscalYearOf, while receipt rows use
// AccountingYearOf.
void TSC_LLD::CheckSave() {
    SetWorker(Text(QStringLiteral("SUB_CZY")));
    SetIssueDate(Date(QStringLiteral("SUB_FLRQ")));
    SetIssuedItem(Int(QStringLiteral("sub_lywpid")));
    set(QStringLiteral("sub_nf"), core::FiscalYearOf(Date(QStringLiteral("SUB_FLRQ"))));
    if (Int(QStringLiteral("sub_nf")) == 0) Fail(QStringLiteral("输入的日期不对"));
}

void TSC_LLD::WriteRow() {
    // The year is checked again at write time, because a batched row skips nothing here but never
    // gets another check.
    if (Int(QStringLiteral("sub_nf")) == 0) Fail(QStringLiteral("年份为0不能保存"));
    // Take returns false for a row already stored, and such a row is written in place by the base
    // class.
    if (batch_ && batch_->Take(*this)) return;
    TRecord::WriteRow();
}

// The row's stock leaves with the line's issue document, which the line's next posting rebuilds.
void TSC_LLD::CheckDelete() {
    // Deletion is refused once the row's process line is audited (sub_zt = 1).
    FailIf(QueryInt(QStringLiteral("select isnull(sub_zt,0) from SC_RWDSUB where id = ") + n(Int(QStringLiteral("SUB_FID")))) == 1,
           QStringLiteral("已经审核了，故不能删除!!!"));
}

// ---------- receipt rows ----------

const core::TableDef& TSC_RKD::Def() {
    static const core::TableDef def(QStringLiteral("SC_RKD"), QStringLiteral("ID"), core::Key::ProgramId, {
        {"SUB_RWDH", Col::Text}, {"SUB_GXBH", Col::Text}, {"SUB_WPID", Col::Int}, {"SUB_BZ", Col::Text}, {"SUB_PFSL", Col::Float},
        {"SUB_HYPSL", Col::Float}, {"SUB_ZPSL", Col::Float}, {"SUB_RKRQ", Col::Date}, {"SUB_CZY", Col::Text}, {"SUB_ZID", Col::Int},
        {"SUB_FID", Col::Int}, {"ID", Col::Int}, {"sub_jqgz", Col::Float}, {"sub_ljsj", Col::Float}, {"sub_jsfs", Col::Int}, {"sub_zl", Col::Float},
        {"sub_jqdj", Col::Float}, {"sub_cztksl", Col::Float}, {"sub_gzsh", Col::Int}, {"sub_lrgz", Col::Float}, {"sub_pfkk", Col::Float},
        {"sub_jqbl", Col::Float}, {"sub_rkrq1", Col::Date}, {"sub_rkwpid", Col::Int}, {"sub_yssl", Col::Float}, {"sub_yskk", Col::Float},
        {"sub_zh", Col::Int}, {"sub_sqq", Col::Float}, {"sub_yjbz", Col::Int}, {"sub_nf", Col::Int}, {"sub_fbid", Col::Int}});
    return def;
}

TSC_RKD::TSC_RKD(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TSC_RKD::TSC_RKD(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void TSC_RKD::SettleWage(bool keepApprovedRate) {
    const int method = Int(QStringLiteral("sub_jsfs"));
    // The rate is recomputed unless it is to be kept and the wage is approved (sub_gzsh = 1). The
    // process/item piece rate is looked up only when no positive wage is typed; otherwise 0 is
    // passed in its place.
    if (!keepApprovedRate || Int(QStringLiteral("sub_gzsh")) != 1) {
        const double typed = Float(QStringLiteral("sub_lrgz"));
        set(QStringLiteral("sub_jqdj"), ReceiptRate(typed, typed > 0 ? 0 : core::PieceRate(method, Text(QStringLiteral("SUB_GXBH")), Int(QStringLiteral("SUB_WPID")))));
    }
    set(QStringLiteral("sub_jqgz"), PieceWage(method, Float(QStringLiteral("sub_jqdj")), Float(QStringLiteral("sub_ljsj")), Float(QStringLiteral("SUB_ZPSL")),
                                              Float(QStringLiteral("sub_jqbl"))));
}

// The cumulative deduction of the route step of the row's item and process.
void TSC_RKD::setLossDeduction() {
    // The step is found through the route bound to the row's item (wp_gyid) and the row's process.
    // When there is no such step, the deduction is 0.
    engine::Value v = tool_.Scalar(QStringLiteral("select gy_kkde from JC_GXGY where gy_fid = (select wp_gyid from jc_wpinfo where id = ") +
                                   n(Int(QStringLiteral("SUB_WPID"))) + QStringLiteral(") and gy_gxbh = ") + SqlText(Text(QStringLiteral("SUB_GXBH"))));
    set(QStringLiteral("sub_yskk"), v.isNull() ? 0.0 : v.toDouble());
}

void TSC_RKD::CheckSave() {
    const int year = AccountingYearOf(conn_, Date(QStringLiteral("SUB_RKRQ")));
    if (year == 0) Fail(QStringLiteral("输入的日期不对"));
    set(QStringLiteral("sub_nf"), year);
    // A negative typed wage is refused. A coefficient of 0 is replaced by 1 before SettleWage
    // runs, so the wage is not multiplied to zero.
    if (Float(QStringLiteral("sub_lrgz")) < 0) Fail(QStringLiteral("手动录入的工资必须大于零"));
    if (Float(QStringLiteral("sub_jqbl")) == 0) set(QStringLiteral("sub_jqbl"), 1.0);
    SettleWage();
    setLossDeduction();
}

void TSC_RKD::WriteRow() {
    // The same year guard and batch handling as for issue rows.
    if (Int(QStringLiteral("sub_nf")) == 0) Fail(QStringLiteral("年份为0不能保存"));
    if (batch_ && batch_->Take(*this)) return;
    TRecord::WriteRow();
}

} // namespace production
