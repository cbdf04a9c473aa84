/*
 * Handles outsourcing issue documents. Each is a WH_LL header whose lines are SC_LLD rows linked
 * by wh_fid; each line is tied to a task order (SUB_ZID) and to that order's SC_RWDSUB step for
 * the header's process. OutsourcingIssue loads and edits the document through DocumentModel. Its
 * write saves the header and deletes the old lines, then for each line creates the step if the
 * order lacks one for the process and inserts the line. Finally it recomputes every step whose
 * lines changed. Deleting a header removes its lines and recomputes their steps in the same way.
 * The free functions report whether an issue may be printed, whether every line has come back, and
 * which orders have an open outsourced step.
 */
#include "purchasing/wh_ll.h"
#include "admin/kh_yhyinfo.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "production/sc_lld.h"
#include "production/sc_rwd.h"

using core::Col;
using data::SqlText;
using data::TKWRTOOL;

namespace purchasing {

namespace {
QString n(int v) { return QString::number(v); }
engine::Value V(double d) { return engine::Value::real(d); }
engine::Value I(int v) { return engine::Value::integer(v); }
engine::Value T(const QString& s) { return engine::Value::text(data::toStd(s)); }
engine::Value D(const QDate& d) { return T(d.toString(QStringLiteral("yyyy-MM-dd"))); }
} // namespace

// ---------- WH_LL ----------

const core::TableDef& TWH_LL::Def() {
    // ToggleApproval flips djzt between 0 and 1.
    static const core::TableDef def(QStringLiteral("WH_LL"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"ID", Col::Int}, {"GXBH", Col::Text}, {"DWMC", Col::Text}, {"DJRQ", Col::Date}, {"jhrq", Col::Date}, {"THY", Col::Text},
                                     {"ZDY", Col::Text}, {"FHY", Col::Text}, {"BZ", Col::Text}, {"DJBH", Col::Text}, {"djzt", Col::Int}});
    return def;
}

TWH_LL::TWH_LL(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TWH_LL::TWH_LL(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void TWH_LL::CheckSave() {
    if (Text(QStringLiteral("GXBH")).trimmed().isEmpty()) Fail(QStringLiteral("工序名称不能为空!!!"));
    if (Text(QStringLiteral("DWMC")).trimmed().isEmpty()) Fail(QStringLiteral("单位名称不能为空!!!"));
    // Only the due date jhrq is checked; DJRQ may be null.
    if (TKWRTOOL::IsNullDate(Date(QStringLiteral("jhrq")))) Fail(QStringLiteral("交货日期不能为空!!!"));
}

// Lines are deleted one at a time through TSC_LLD. The set collects each line's step (sub_fid),
// with repeats merged, so the caller can recompute those steps afterwards.
std::set<int> TWH_LL::ClearLines() {
    std::set<int> steps;
    engine::Dataset rows;
    tool_.OpenSql(rows, QStringLiteral("select id, sub_fid from SC_LLD where wh_fid = ") + n(Id()) + QStringLiteral(" order by id"));
    for (int r = 0; r < rows.recordCount(); ++r) {
        production::TSC_LLD l(conn_, data::CellInt(rows, r, "id"));
        l.Delete();
        steps.insert(data::CellInt(rows, r, "sub_fid"));
    }
    return steps;
}

void TWH_LL::ToggleApproval() {
    set(QStringLiteral("djzt"), 1 - Int(QStringLiteral("djzt")));
    Save();
}

// The lines are deleted and the steps they fed are recomputed without them.
void TWH_LL::CheckDelete() { RecomputeSteps(conn_, ClearLines()); }

void RecomputeSteps(engine::Connection* c, const std::set<int>& steps) {
    for (int step : steps) {
        production::TSC_RWDSUB l(c, step);
        // A step that no longer loads is skipped rather than treated as an error.
        if (!l.IsLoaded()) continue;
        // The step's line is recomputed before its documents are posted again, so the posting uses
        // the new figures.
        l.RecomputeLine();
        l.PostLineDocuments();
    }
}

void DeleteOutsourcingIssue(engine::Connection* c, int id) {
    // Deleting the header, deleting its lines and recomputing the steps commit together.
    core::TransactionScope scope(c);
    TWH_LL h(c, id);
    if (!h.IsLoaded()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    h.Delete();
    scope.commit();
}

bool IssuePrintable(engine::Connection* c, int id) {
    // Without a current operator the rule counts as 1. Under rule 1 only an approved issue prints;
    // under any other rule every issue prints.
    const int rule = admin::CurrentOperator ? admin::CurrentOperator->whdshyf : 1;
    return rule != 1 || TWH_LL(c, id).Approved();
}

bool FullyReturned(engine::Connection* c, int id) {
    TKWRTOOL tool(c);
    const int lines = tool.ScalarInt(QStringLiteral("select count(*) from SC_LLD where wh_fid=") + n(id));
    // If 2 of 3 lines are fully returned, 2 ≠ 3 gives false; an issue with no lines gives 0 = 0,
    // true. A null sub_rksl fails the SQL comparison, so that line does not count as returned.
    return tool.ScalarInt(QStringLiteral(" select count(*) from SC_LLD where wh_fid=") + n(id) + QStringLiteral(" and sub_rksl>=sub_llsl  ")) == lines;
}

QString TaskOrdersWithOpenStepSql(const QString& process, const QDate& from, const QDate& to) {
    // Lists orders with an open (sub_zt 0) outsourced (sub_whf 1) step for the process, whose xdrq
    // falls between the two dates inclusive, ordered by rwdh.
    return QStringLiteral(" select b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg, a.* from SC_RWD a left join jc_wpinfo b on a.wpid =b.id  where a.rwdh in "
                          "(select sub_rwdh from sc_rwdsub where sub_zt=0 and sub_gxbh=") +
           SqlText(process) + QStringLiteral("  and sub_whf=1) and a.xdrq >= ") + TKWRTOOL::SqlDate(from) + QStringLiteral(" and a.xdrq <= ") +
           TKWRTOOL::SqlDate(to) + QStringLiteral(" order by a.rwdh");
}

// ---------- the issue being edited ----------

OutsourcingIssue::OutsourcingIssue(engine::Connection* c) : DocumentModel(c) {
    // Lines bind their item through SUB_WPID, and no field is listed in typedFields.
    itemBinding().keyField = QStringLiteral("SUB_WPID");
    itemBinding().typedFields = {};
}

// wfsl is the quantity still out: issued minus received, with a null received counted as 0. 100
// issued and 40 back gives 60.
static const char* const kLinesSql =
    "select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw, c.scph, a.sub_llsl - isnull(a.sub_rksl,0) as wfsl "
    "from SC_LLD a left join jc_wpinfo b on a.sub_wpid = b.id left join SC_RWD c on a.sub_zid = c.id ";

void OutsourcingIssue::open(int id) {
    openHeader(QStringLiteral("select a.*, b.gxmc from WH_LL a left join jc_gxinfo b on a.gxbh = b.gxbh where a.id = :id"), {{"id", I(id)}});
    openLines(QString::fromUtf8(kLinesSql) + QStringLiteral("where a.wh_fid = :id order by a.id"), {{"id", I(id)}});
}

void OutsourcingIssue::initNew() {
    header_.setValue("DJRQ", D(tool_.ServerDate()));
    header_.setValue("jhrq", D(tool_.ServerDate()));   // due back: today until the clerk says otherwise
    header_.setValue("DJBH", T(core::NextDocumentNumber(3, QStringLiteral("wh_ckd"))));
    header_.setValue("ZDY", T(data::CurrentSession().operatorName));
    // A new issue starts unapproved.
    header_.setValue("djzt", I(0));
}

void OutsourcingIssue::initLine(int row, int set) {
    // Only set 0 gets the issue date.
    if (set != 0) return;
    putLineValue(row, QStringLiteral("SUB_FLRQ"), D(tool_.ServerDate()));
}

bool OutsourcingIssue::countsForBlank(const QString& field, int set) const {
    // initLine fills SUB_FLRQ, so a line holding only that date still counts as blank.
    return field.compare(QStringLiteral("SUB_FLRQ"), Qt::CaseInsensitive) != 0 && DocumentModel::countsForBlank(field, set);
}

void OutsourcingIssue::setUnit(const QString& name) { setHeaderValue(QStringLiteral("DWMC"), T(name.trimmed())); }

void OutsourcingIssue::setProcess(const QString& code) {
    setHeaderValue(QStringLiteral("GXBH"), T(code.trimmed()));
    // gxmc is fetched for display only; write does not store it.
    setHeaderValue(QStringLiteral("gxmc"), tool_.Scalar(QStringLiteral("select gxmc from jc_gxinfo where gxbh = ") + SqlText(code.trimmed())));
}

int OutsourcingIssue::appendTaskOrders(const std::vector<int>& orders) {
    int added = 0;
    const QDate today = tool_.ServerDate();
    for (int order : orders) {
        bool present = false;
        // An order already on a line is skipped, so picking the same order twice adds it once.
        for (int r = 0; r < lineCount() && !present; ++r) present = lineInt(r, QStringLiteral("SUB_ZID")) == order;
        if (present) continue;
        engine::Dataset o;
        tool_.OpenSql(o, QStringLiteral("select a.id, a.rwdh, a.wpid, a.scph, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from SC_RWD a "
                                        "left join jc_wpinfo b on a.wpid = b.id where a.id = :id"),
                      {{"id", I(order)}});
        // An order id that matches nothing is skipped and not counted.
        if (o.isEmpty()) continue;
        // A trailing blank line is reused before a new one is appended.
        int row = lineCount() > 0 && isBlankLine(lineCount() - 1) ? lineCount() - 1 : appendLine();
        const QString rwdh = data::CellText(o, 0, "rwdh");
        putLineValue(row, QStringLiteral("SUB_RWDH"), T(rwdh));
        putLineValue(row, QStringLiteral("SUB_ZID"), I(order));
        putLineValue(row, QStringLiteral("SUB_WPID"), I(data::CellInt(o, 0, "wpid")));
        for (const char* f : {"scph", "wp_no", "wp_mc", "wp_xh", "wp_gg", "wp_jldw"}) putLineValue(row, QString::fromUtf8(f), o.value(0, o.fieldIndex(f)));
        // The descending order puts the step with the highest sub_jgxh first, so its good quantity
        // becomes the issue quantity.
        engine::Value good = tool_.Scalar(QStringLiteral(" SELECT SUB_ZPSL FROM SC_RWDSUB WHERE (SUB_RWDH = ") + SqlText(rwdh) + QStringLiteral(") ORDER BY sub_jgxh DESC"));
        // If the order has no step, the quantity is left empty rather than set to 0.
        putLineValue(row, QStringLiteral("SUB_LLSL"), good.isNull() ? engine::Value() : V(good.toDouble()));
        putLineValue(row, QStringLiteral("SUB_FLRQ"), D(today));
        ++added;
    }
    // The document is marked changed only when at least one order was added.
    if (added) setModified(true);
    return added;
}

void OutsourcingIssue::check() {
    if (headerText(QStringLiteral("GXBH")).trimmed().isEmpty()) fail(QStringLiteral("工序名称不能为空!!!"));
    if (headerText(QStringLiteral("DWMC")).trimmed().isEmpty()) fail(QStringLiteral("单位名称不能为空!!!"));
    if (TKWRTOOL::IsNullDate(data::DateOf(headerValue(QStringLiteral("jhrq"))))) fail(QStringLiteral("交货日期不能为空!!!"));
}

int OutsourcingIssue::write() {
    TWH_LL h(conn_);
    std::set<int> touched;
    if (id_) {
        h.Load(id_);
        // The old lines are deleted, and their steps go into touched so that a step losing all its
        // lines is recomputed too.
        if (!h.IsLoaded()) fail(QStringLiteral("查无此记录"));
        touched = h.ClearLines();
    }
    const QString process = headerText(QStringLiteral("GXBH")).trimmed(), unit = headerText(QStringLiteral("DWMC")).trimmed();
    h.set(QStringLiteral("GXBH"), process);
    h.set(QStringLiteral("DWMC"), unit);
    h.set(QStringLiteral("DJRQ"), data::DateOf(headerValue(QStringLiteral("DJRQ"))));
    h.set(QStringLiteral("jhrq"), data::DateOf(headerValue(QStringLiteral("jhrq"))));
    for (const char* f : {"THY", "ZDY", "FHY", "BZ", "DJBH"}) h.set(QString::fromUtf8(f), headerText(QString::fromUtf8(f)));
    h.set(QStringLiteral("djzt"), headerInt(QStringLiteral("djzt")));
    // The header is saved first so that h.Id() can fill each line's wh_fid.
    h.Save();

    for (int r = 0; r < lineCount(); ++r) {
        const int order = lineInt(r, QStringLiteral("SUB_ZID"));
        // Lines without an order are skipped.
        if (order == 0) continue;
        const QString where = QStringLiteral("（第%1行）").arg(r + 1);
        try {
            // Looks up the order's step for this process; the result is 0 when there is none.
            int step = tool_.ScalarInt(QStringLiteral("  SELECT id FROM SC_RWDSUB WHERE sub_fid =") + n(order) + QStringLiteral(" and sub_gxbh =") + SqlText(process));
            if (step == 0) {
                // the order has no step for the process: an outsourced open step after its last one
                engine::Dataset o;
                tool_.OpenSql(o, QStringLiteral("SELECT jlksrq,jljsrq,jlsl,jltlsl,rwdh,wpid FROM SC_RWD where id= ") + n(order));
                if (o.isEmpty()) fail(QStringLiteral("查无此记录"));
                production::TSC_RWDSUB s(conn_);
                // The new step copies the order's planned start, end and quantities, and is marked
                // outsourced and open.
                s.set(QStringLiteral("SUB_JLKSRQ"), data::DateOf(o.value(0, 0)));
                s.set(QStringLiteral("SUB_JLWGRQ"), data::DateOf(o.value(0, 1)));
                s.set(QStringLiteral("SUB_JLSL"), data::CellNumber(o, 0, "jlsl"));
                s.set(QStringLiteral("sub_jltlsl"), data::CellNumber(o, 0, "jltlsl"));
                s.set(QStringLiteral("SUB_WHF"), true);
                s.set(QStringLiteral("SUB_ZT"), 0);
                s.set(QStringLiteral("sub_wpid"), data::CellInt(o, 0, "wpid"));
                s.set(QStringLiteral("sub_rwdh"), data::CellText(o, 0, "rwdh"));
                // If the order's steps are numbered 1 to 3, the new step gets 4; if it has none,
                // it gets 1.
                s.set(QStringLiteral("sub_jgxh"), tool_.ScalarInt(QStringLiteral(" SELECT isnull(MAX(sub_jgxh),0)+1 AS Expr1  FROM SC_RWDSUB WHERE (SUB_FID = ") + n(order) +
                                                                  QStringLiteral(") ")));
                s.set(QStringLiteral("sub_xdrq"), data::DateOf(headerValue(QStringLiteral("DJRQ"))));
                // the stores of the order's last step
                engine::Dataset last;
                tool_.OpenSql(last, QStringLiteral("select top 1 sub_llck, sub_rkck, sub_pfck, sub_hypck, sub_sqqck from SC_RWDSUB where sub_fid = ") + n(order) +
                                        QStringLiteral(" order by sub_jgxh desc"));
                // The stores come from the order's last step; if the order has no step at all,
                // they are 0.
                for (const char* f : {"sub_llck", "sub_rkck", "sub_pfck", "sub_hypck", "sub_sqqck"})
                    s.set(QString::fromUtf8(f), last.isEmpty() ? 0 : data::CellInt(last, 0, f));
                s.set(QStringLiteral("SUB_FID"), order);
                s.SetProcess(process);
                s.Save();
                step = s.Id();
            }
            // the item the step issues: the route's for this process, else the order's item
            const int item = lineInt(r, QStringLiteral("SUB_WPID"));
            // The result is 0 when the item's route has no row for the process, and the line then
            // issues the order's own item.
            int issued = tool_.ScalarInt(QStringLiteral("select gy_ckwpid from JC_GXGY where gy_fid = (select wp_gyid from jc_wpinfo where id = ") + n(item) +
                                         QStringLiteral(") and gy_gxbh = ") + SqlText(process));
            production::TSC_LLD l(conn_);
            l.set(QStringLiteral("SUB_FID"), step);
            l.set(QStringLiteral("SUB_ZID"), order);
            l.set(QStringLiteral("SUB_CZY"), unit);
            l.set(QStringLiteral("SUB_FLRQ"), data::DateOf(lineValue(r, QStringLiteral("SUB_FLRQ"))));
            l.set(QStringLiteral("SUB_LLSL"), lineNumber(r, QStringLiteral("SUB_LLSL")));
            l.set(QStringLiteral("SUB_BZ"), lineText(r, QStringLiteral("SUB_BZ")));
            l.set(QStringLiteral("SUB_WPID"), item);
            l.set(QStringLiteral("SUB_GXBH"), process);
            l.set(QStringLiteral("SUB_RWDH"), lineText(r, QStringLiteral("SUB_RWDH")));
            l.set(QStringLiteral("sub_zl"), lineNumber(r, QStringLiteral("sub_zl")));
            l.set(QStringLiteral("wh_fid"), h.Id());
            l.set(QStringLiteral("sub_lywpid"), issued > 0 ? issued : item);
            l.set(QStringLiteral("sub_rksl"), 0.0);
            // The line's store is the step's issue store sub_llck.
            l.set(QStringLiteral("sub_ckid"), tool_.ScalarInt(QStringLiteral("select sub_llck from SC_RWDSUB where id = ") + n(step)));
            // sub_zh is the line's 1-based position.
            l.set(QStringLiteral("sub_zh"), r + 1);
            l.Save();
            touched.insert(step);
        } catch (const data::AppError& e) {
            // The 1-based line number is appended to any error from this line.
            throw data::AppError(e.message() + where);
        }
    }
    // every step that gained or lost rows: its returns spread again, its documents posted again
    RecomputeSteps(conn_, touched);
    return h.Id();
}

} // namespace purchasing
