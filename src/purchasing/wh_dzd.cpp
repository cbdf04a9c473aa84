/*
 * Writes hand corrections to the partner ledger T_WHZL. A single correction is one row with FID -1
 * and no document. An adjustment document is a WH_DZD header that owns rows with FID -1 and glid
 * set to its ID. SaveCorrection and ReadCorrection move one row to and from a LedgerCorrection,
 * and RenumberLedger rewrites xh1 and xh for the whole table. AdjustmentDocument loads the header
 * and lines through DocumentModel and fills defaults and derived fields as lines are edited. Its
 * write deletes the document's old ledger rows, then inserts one row for each line that has a
 * steel item.
 */
#include "purchasing/wh_dzd.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "purchasing/jc_mhqzs.h"
#include "purchasing/t_whzl.h"
#include <cmath>

using core::Col;

namespace purchasing {

namespace {
QString n(int v) { return QString::number(v); }
engine::Value V(double d) { return engine::Value::real(d); }
engine::Value I(int v) { return engine::Value::integer(v); }
engine::Value T(const QString& s) { return engine::Value::text(data::toStd(s)); }
// Sign 1 gives "增加", -1 gives "减少", and any other value gives empty text.
QString stateText(int sign) { return sign == 1 ? QStringLiteral("增加") : sign == -1 ? QStringLiteral("减少") : QString(); }
} // namespace

// ---------- WH_DZD ----------

const core::TableDef& TWH_DZD::Def() {
    // Unlike AUTOID in T_WHZL, the key ID appears in this column list.
    static const core::TableDef def(QStringLiteral("WH_DZD"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"ID", Col::Int}, {"DJRQ", Col::Date}, {"DWID", Col::Int}, {"DJBH", Col::Text}, {"ZDY", Col::Text}, {"bz", Col::Text}});
    return def;
}

TWH_DZD::TWH_DZD(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TWH_DZD::TWH_DZD(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void TWH_DZD::CheckSave() {
    if (Int(QStringLiteral("DWID")) == 0) Fail(QStringLiteral("单位名称不能为空"));
    if (data::TKWRTOOL::IsNullDate(Date(QStringLiteral("DJRQ")))) Fail(QStringLiteral("登记日期不能为空"));
}

void TWH_DZD::ClearRows() {
    engine::Dataset rows;
    // Only rows with fid -1 are matched, so a row with another FID is kept even if its glid equals
    // this ID.
    tool_.OpenSql(rows, QStringLiteral("select autoid from t_whzl where glid = ") + n(Id()) + QStringLiteral(" and fid = -1"));
    for (int r = 0; r < rows.recordCount(); ++r) TT_WHZL(conn_, data::CellInt(rows, r, "autoid")).Delete();
}

// The document's ledger rows are deleted as part of deleting the header, so no correction row is
// left pointing at a removed glid.
void TWH_DZD::CheckDelete() { ClearRows(); }

// ---------- single corrections ----------

double RingsFromSteel(double steel, double perSteel) { return steel * perSteel; }
// 30 rings at dgsl 6 give 5 steel. If dgsl is 0 or negative there is no division, and the steel
// entered before is returned unchanged.
double SteelFromRings(double rings, double perSteel, double steelBefore) { return perSteel > 0 ? rings / perSteel : steelBefore; }

int SaveCorrection(engine::Connection* c, int autoid, const LedgerCorrection& k) {
    // commit() is reached only after the save; an exception from Load, Save or the not-found check
    // leaves the work uncommitted.
    core::TransactionScope scope(c);
    TT_WHZL r(c);
    if (autoid) {
        r.Load(autoid);
        // A nonzero autoid that loads nothing is an error rather than a new insert.
        if (!r.IsLoaded()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    }
    // A correction moves in one direction only, so the steel and the rings get the same sign.
    const int sign = k.increase ? 1 : -1;
    // FID -1 marks a correction. glid, zt and sdf keep LedgerMovement's defaults of 0 and false,
    // so the row belongs to no document.
    SetMovement(r, LedgerMovement{-1, k.dwid, k.ckid, k.date, k.steel, k.steelQty, sign, k.ring, k.ringQty, sign, k.perSteel});
    r.Save();
    scope.commit();
    return r.Id();
}

LedgerCorrection ReadCorrection(engine::Connection* c, int autoid) {
    TT_WHZL r(c, autoid);
    LedgerCorrection k;
    k.dwid = r.Int(QStringLiteral("DWID"));
    k.ckid = r.Int(QStringLiteral("CKID"));
    k.date = r.Date(QStringLiteral("DJRQ"));
    k.steel = r.Int(QStringLiteral("CLWPID"));
    k.ring = r.Int(QStringLiteral("QWPID"));
    k.steelQty = r.Float(QStringLiteral("CLSL"));
    k.ringQty = r.Float(QStringLiteral("QSL"));
    k.perSteel = r.Float(QStringLiteral("dgsl"));
    // Only CLFG -1 reads as a decrease; 0 and 1 both read as an increase.
    k.increase = r.Int(QStringLiteral("CLFG")) != -1;
    return k;
}

int RenumberLedger(engine::Connection* c) {
    core::TransactionScope scope(c);
    data::TKWRTOOL tool(c);
    engine::Dataset rows;
    // Rows are ordered by date, then old number, then key, so the order within a day is kept and
    // ties go by AUTOID.
    tool.OpenSql(rows, QStringLiteral("select autoid, djrq from T_WHZL order by djrq, xh, autoid"));
    QDate day;
    int next = 0;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QDate d = data::DateOf(rows.value(r, 1));
        // Rows dated A, A, B get 1, 2, 1. day starts as a null QDate, so the first row gets 1
        // unless its own date is also null.
        next = d == day ? next + 1 : 1;
        day = d;
        // This is the same format CheckSave uses: the date key followed by the number padded to
        // five digits.
        const QString xh = data::TKWRTOOL::DateKey(d) + data::TKWRTOOL::ZeroPad(n(next), 5);
        // The update is plain SQL, so TT_WHZL::CheckSave does not run and cannot replace the
        // number just set.
        tool.ExecSql(QStringLiteral("update T_WHZL set xh1 = ") + n(next) + QStringLiteral(", xh = ") + data::SqlText(xh) + QStringLiteral(" where autoid = ") +
                     n(data::CellInt(rows, r, "autoid")));
    }
    scope.commit();
    return rows.recordCount();
}

// ---------- the adjustment document ----------

AdjustmentDocument::AdjustmentDocument(engine::Connection* c) : DocumentModel(c) {
    // Lines bind their steel item through CLWPID, and the item's wp_ columns map onto the cl_
    // fields.
    ItemBinding& b = itemBinding();
    b.keyField = QStringLiteral("CLWPID");
    b.columns = {{QStringLiteral("wp_no"), QStringLiteral("cl_no")}, {QStringLiteral("wp_mc"), QStringLiteral("cl_mc")},
                 {QStringLiteral("wp_gg"), QStringLiteral("cl_gg")}, {QStringLiteral("wp_xh"), QStringLiteral("cl_xh")}};
    b.typedFields = {QStringLiteral("cl_no")};
    // Editing the steel quantity recomputes the rings unless the line is marked manual (sdf): CLSL
    // 5 at dgsl 6 puts 30 into QSL.
    onLineChange({"CLSL"}, [this](int row) {
        if (lineInt(row, QStringLiteral("sdf")) == 0) putLineValue(row, QStringLiteral("QSL"), V(RingsFromSteel(lineNumber(row, QStringLiteral("CLSL")), lineNumber(row, QStringLiteral("dgsl")))));
    });
    onLineChange({"ztmc"}, [this](int row) {
        const QString t = lineText(row, QStringLiteral("ztmc")).trimmed();
        // Typed text or numbers are accepted: text starting with 减, or "-1", gives -1; text
        // starting with 增, or "1", gives 1; anything else gives 0. The sign goes into CLFG, and
        // ztmc is rewritten to the standard text for that sign.
        const int sign = t.startsWith(QStringLiteral("减")) || t == QStringLiteral("-1") ? -1 : t.startsWith(QStringLiteral("增")) || t == QStringLiteral("1") ? 1 : 0;
        putLineValue(row, QStringLiteral("CLFG"), I(sign));
        putLineValue(row, QStringLiteral("ztmc"), T(stateText(sign)));
    });
}

// ztmc is derived from clfg the same way stateText does it. jc_wpinfo is joined twice, once for
// the steel (cl_) texts and once for the ring (q_) texts.
static const char* const kRowsSql =
    "select a.*, case a.clfg when 1 then '增加' when -1 then '减少' else '' end as ztmc, d.ck_mc, "
    "b.wp_no as cl_no, b.wp_mc as cl_mc, b.wp_gg as cl_gg, b.wp_xh as cl_xh, c.wp_no as q_no, c.wp_mc as q_mc, c.wp_xh as q_xh, c.wp_gg as q_gg "
    "from T_WHZL a left join jc_wpinfo b on a.clwpid = b.id left join jc_wpinfo c on a.qwpid = c.id left join jc_ckinfo d on a.ckid = d.id ";

void AdjustmentDocument::open(int id) {
    openHeader(QStringLiteral("select a.*, b.dw_no, b.dw_mc from WH_DZD a left join jc_dwinfo b on a.dwid = b.id where a.id = :id"), {{"id", I(id)}});
    // The lines are only this document's correction rows (fid -1, glid = id), in ledger number
    // order.
    openLines(QString::fromUtf8(kRowsSql) + QStringLiteral("where a.fid = -1 and a.glid = :id order by a.xh, a.autoid"), {{"id", I(id)}});
}

void AdjustmentDocument::initNew() {
    header_.setValue("DJRQ", T(tool_.ServerDate().toString(QStringLiteral("yyyy-MM-dd"))));
    header_.setValue("DJBH", T(core::NextDocumentNumber(3, QStringLiteral("WHDZD"))));
    header_.setValue("ZDY", T(data::CurrentSession().operatorName));
}

void AdjustmentDocument::initLine(int row, int set) {
    // Defaults are filled only for set 0.
    if (set != 0) return;
    // Signs, store, ring item and flags start at 0, so a new line holds numbers rather than nulls.
    for (const char* f : {"CLFG", "QFG", "zt", "sdf", "CKID", "QWPID"}) putLineValue(row, QString::fromUtf8(f), I(0));
    for (const char* f : {"CLSL", "QSL", "dgsl"}) putLineValue(row, QString::fromUtf8(f), V(0));
}

bool AdjustmentDocument::countsForBlank(const QString& field, int set) const {
    // initLine fills these fields or they are derived, so a line holding only them still counts as
    // blank.
    static const QStringList computed = {"CLFG", "QFG", "zt", "sdf", "CKID", "QWPID", "CLSL", "QSL", "dgsl", "ztmc"};
    return !computed.contains(field, Qt::CaseInsensitive) && DocumentModel::countsForBlank(field, set);
}

void AdjustmentDocument::showItems(int row) {
    engine::Dataset i;
    // One query fetches both items. If CLWPID equals QWPID, it returns a single row, and that row
    // fills both prefixes.
    tool_.OpenSql(i, QStringLiteral("select id, wp_no, wp_mc, wp_gg, wp_xh from jc_wpinfo where id in (:a, :b)"),
                  {{"a", I(lineInt(row, QStringLiteral("CLWPID")))}, {"b", I(lineInt(row, QStringLiteral("QWPID")))}});
    for (int r = 0; r < i.recordCount(); ++r) {
        const int id = data::CellInt(i, r, "id");
        for (auto [prefix, key] : {std::pair{"cl_", "CLWPID"}, std::pair{"q_", "QWPID"}}) {
            // Rows are matched by id, because the result's order and count do not follow the
            // parameters.
            if (lineInt(row, QString::fromUtf8(key)) != id) continue;
            for (const char* f : {"no", "mc", "gg", "xh"})
                putLineValue(row, QString::fromUtf8(prefix) + QString::fromUtf8(f), i.value(r, i.fieldIndex(std::string("wp_") + f)));
        }
    }
}

void AdjustmentDocument::takeYield(int row, int yieldId) {
    Yield y = ReadYield(conn_, yieldId);
    // If the yield does not load (id 0), the line stays unchanged.
    if (!y.id) return;
    // The sign is set only when it is missing, so a line already marked "减少" keeps it.
    if (lineInt(row, QStringLiteral("CLFG")) == 0) {
        putLineValue(row, QStringLiteral("CLFG"), I(1));
        putLineValue(row, QStringLiteral("ztmc"), T(stateText(1)));
    }
    putLineValue(row, QStringLiteral("CLWPID"), I(y.steel));
    putLineValue(row, QStringLiteral("QWPID"), I(y.blank));
    putLineValue(row, QStringLiteral("dgsl"), V(y.perTube));
    // One steel unit gives perTube rings, so QSL equals dgsl while CLSL is 1.
    putLineValue(row, QStringLiteral("QSL"), V(y.perTube));
    putLineValue(row, QStringLiteral("CLSL"), V(1));
    showItems(row);
    setModified(true);
}

void AdjustmentDocument::check() {
    if (headerInt(QStringLiteral("DWID")) == 0) fail(QStringLiteral("单位名称不能为空"));
    if (data::TKWRTOOL::IsNullDate(data::DateOf(headerValue(QStringLiteral("DJRQ"))))) fail(QStringLiteral("登记日期不能为空"));
}

int AdjustmentDocument::write() {
    TWH_DZD h(conn_);
    // For an existing document, the old rows are deleted and every line is inserted again; no row
    // is updated in place.
    if (id_) {
        h.Load(id_);
        if (!h.IsLoaded()) fail(QStringLiteral("查无此记录"));
        h.ClearRows();
    }
    const QDate date = data::DateOf(headerValue(QStringLiteral("DJRQ")));
    const int partner = headerInt(QStringLiteral("DWID"));
    h.set(QStringLiteral("DJRQ"), date);
    h.set(QStringLiteral("DWID"), partner);
    h.set(QStringLiteral("DJBH"), headerText(QStringLiteral("DJBH")));
    h.set(QStringLiteral("ZDY"), headerText(QStringLiteral("ZDY")));
    h.set(QStringLiteral("bz"), headerText(QStringLiteral("bz")));
    // The header is saved before the lines so that h.Id() is available for each row's glid.
    h.Save();
    for (int r = 0; r < lineCount(); ++r) {
        // Lines without a steel item are skipped, whatever else they hold.
        if (lineInt(r, QStringLiteral("CLWPID")) == 0) continue;
        const int sign = lineInt(r, QStringLiteral("CLFG"));
        // Steel and rings both take the line's CLFG. A line whose state is still 0 is rejected by
        // TT_WHZL::CheckSave.
        LedgerMovement m{-1, partner, lineInt(r, QStringLiteral("CKID")), date, lineInt(r, QStringLiteral("CLWPID")), lineNumber(r, QStringLiteral("CLSL")), sign,
                         lineInt(r, QStringLiteral("QWPID")), lineNumber(r, QStringLiteral("QSL")), sign, lineNumber(r, QStringLiteral("dgsl"))};
        m.glid = h.Id();
        m.zt = lineInt(r, QStringLiteral("zt"));
        m.manual = lineInt(r, QStringLiteral("sdf")) != 0;
        TT_WHZL row(conn_);
        SetMovement(row, m);
        try {
            // Each save gives the row the next number of the document date, so the rows are
            // numbered in line order.
            row.Save();
        } catch (const data::AppError& e) {
            // The 1-based line number is appended to the message, e.g. "增减状态不能为空（第3行）".
            throw data::AppError(e.message() + QStringLiteral("（第%1行）").arg(r + 1));
        }
    }
    return h.Id();
}

} // namespace purchasing
