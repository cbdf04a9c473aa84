/*
 * Keeps stocktake sheets in CK_PDDA. A snapshot stores book quantities per warehouse and item at a
 * date. Counted quantities are then typed in or imported, and the differences are kept in cl and
 * cl1. Posting turns those differences into loss and surplus documents and marks the rows with
 * kCountPosted. Open loads the sheet into rows_ and sets date_ and filter_; editing, clearing,
 * importing and posting all work on that loaded sheet. Each change is written to the database in a
 * transaction, after which the sheet is reloaded or the row is restored.
 */
#include "warehouse/stockcount.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "warehouse/stockdocument.h"
#include "warehouse/transferdocs.h"
#include <cmath>
#include <map>
#include <set>

using core::Col;
using data::TKWRTOOL;

namespace warehouse {

namespace {

QString n(int v) { return QString::number(v); }
[[noreturn]] void refuse(const QString& text) { throw data::AppError(QStringLiteral("错误:") + text); }
// Tolerance used for every "no difference" and "no stock" test on stored figures.
bool zero(double v) { return std::fabs(v) < 1e-9; }

// A count as typed or read: blank is no count, thousands separators are allowed.
bool parseCount(QString text, double& out) {
    text.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::isfinite(out);
}

// Statements over a list of keys, a few hundred keys each.
template <class F> void inChunks(const std::vector<int>& keys, F f) {
    // 1200 keys run as three statements of 500, 500 and 200 keys; an empty list runs none.
    for (size_t i = 0; i < keys.size(); i += 500) {
        QStringList part;
        for (size_t k = i; k < keys.size() && k < i + 500; ++k) part << n(keys[k]);
        f(part.join(QLatin1Char(',')));
    }
}

} // namespace

const core::TableDef& TCK_PDDA::Def() {
    // autoid is an identity key, so inserts get it from the database.
    static const core::TableDef def(QStringLiteral("CK_PDDA"), QStringLiteral("autoid"), core::Key::Identity,
                                    {{"autoid", Col::Int}, {"djrq", Col::Date}, {"cl", Col::Float}, {"pdsl", Col::Float}, {"kcsl", Col::Float},
                                     {"wpid", Col::Int}, {"ckid", Col::Int}, {"bz", Col::Text}, {"fzpdsl", Col::Float}, {"fzsl", Col::Float},
                                     {"cl1", Col::Float}});
    return def;
}

TCK_PDDA::TCK_PDDA(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }

StockCount::StockCount(engine::Connection* c) : conn_(c), tool_(c) {}

// ---------- count dates ----------

std::vector<QDate> StockCount::Dates() {
    engine::Dataset q;
    // Each stored count date once, in ascending order.
    tool_.OpenSql(q, QStringLiteral("select distinct djrq from ck_pdda order by djrq"));
    std::vector<QDate> out;
    for (int r = 0; r < q.recordCount(); ++r) out.push_back(data::DateOf(q.value(r, 0)));
    return out;
}

// Inside one transaction, each warehouse/item pair of the login year's lines up to the date gets
// one row. Both kcsl and pdsl receive the signed book quantity, so the count starts equal to the
// book and cl is 0. fzsl receives the signed secondary quantity, while fzpdsl and cl1 start at 0.
// Items with a nonzero WP_TYF are left out.
int StockCount::TakeSnapshot(const QDate& d) {
    core::TransactionScope scope(conn_);
    const QString ds = TKWRTOOL::SqlDate(d);
    if (tool_.ScalarInt(QStringLiteral("select count(*) from ck_pdda where djrq = ") + ds) > 0) refuse(QStringLiteral("已经生成盘点档"));
    // stock lies where the lines put it (their own warehouse), as the postings will correct it
    tool_.ExecSql(QStringLiteral("insert into ck_pdda(ckid,wpid,kcsl,pdsl,cl,djrq,fzsl,fzpdsl,cl1)  select sub_ckid,sub_wpid,sum(sub_fg*sub_wpsl),sum(sub_fg*sub_wpsl)  ,0,") +
                  ds + QStringLiteral(",sum(isnull(sub_fzsl,0)*sub_fg),0,0  from view_crjl where ") + data::CurrentSession().LoginYearCondition +
                  QStringLiteral(" djrq<=") + ds + QStringLiteral(" and sub_wpid in (select  id from  jc_wpinfo where isnull(WP_TYF,0) = 0) group by sub_ckid,sub_wpid"));
    // The result is the number of pairs inserted.
    int taken = static_cast<int>(conn_->rowsAffected());
    scope.commit();
    return taken;
}

void StockCount::DeleteDate(const QDate& d) {
    core::TransactionScope scope(conn_);
    // Removes every row of the date, including posted ones.
    tool_.ExecSql(QStringLiteral(" delete from CK_PDDA where djrq =") + TKWRTOOL::SqlDate(d));
    scope.commit();
}

// ---------- the sheet ----------

void StockCount::Open(const QDate& d) { Open(d, Filter()); }

void StockCount::Open(const QDate& d, const Filter& f) {
    date_ = d;
    filter_ = f;
    QString sql = QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw,b.wp_cbjg,c.ck_mc from CK_PDDA a left join jc_wpinfo b on a.wpid=b.id "
                                 " left join jc_ckinfo c on a.ckid=c.id where ");
    // Without a valid date, autoid = -1 matches nothing, giving an empty sheet that still has its
    // columns.
    sql += d.isValid() ? QStringLiteral("a.djrq = ") + TKWRTOOL::SqlDate(d) : QStringLiteral("a.autoid = -1");
    if (f.warehouse) sql += QStringLiteral(" and a.ckid=") + n(f.warehouse);
    if (!f.itemNumber.trimmed().isEmpty()) sql += QStringLiteral(" and b.wp_no like ") + data::SqlLikeText(f.itemNumber.trimmed());
    // Limits the sheet to the parent's direct children, and only those with a zero WP_TYF.
    if (!f.parentCode.isEmpty())
        sql += QStringLiteral(" and a.wpid in (select id from  jc_wpinfo where wp_sjbm = ") + data::SqlText(f.parentCode) + QStringLiteral(" ) and isnull(b.WP_TYF,0) = 0");
    sql += QStringLiteral(" order by a.ckid,a.wpid");
    tool_.OpenSql(rows_, sql);
    // Edits to rows_ are not written back by the dataset itself; saveRow and the update statements
    // do that.
    rows_.setClientOnly(true);
}

bool StockCount::IsPosted(int row) const { return data::CellText(rows_, row, "bz") == kCountPosted; }

// Puts the stored editable fields and bz back into the sheet row after a refused edit. If the row
// is gone from the table, the sheet is left as it is.
void StockCount::restoreRow(int row) {
    engine::Dataset q;
    tool_.OpenSql(q, QStringLiteral("select pdsl, cl, fzpdsl, cl1, bz from CK_PDDA where autoid = ") + n(data::CellInt(rows_, row, "autoid")));
    if (q.isEmpty()) return;
    rows_.moveTo(row);
    for (const char* f : {"pdsl", "cl", "fzpdsl", "cl1", "bz"}) rows_.setValue(f, q.value(0, q.fieldIndex(f)));
    rows_.post();
}

void StockCount::saveRow(int row) {
    core::TransactionScope scope(conn_);
    // The stored row is re-read so that a posting made by another client since Open is seen and
    // refused.
    TCK_PDDA r(conn_, data::CellInt(rows_, row, "autoid"));
    if (!r.IsLoaded()) refuse(QStringLiteral("查无此记录"));
    if (r.Text(QStringLiteral("bz")) == kCountPosted) refuse(QStringLiteral("该行已生成报损、报溢单，不能修改"));   // posted meanwhile elsewhere
    // the remark keeps what is stored
    r.assignFrom(rows_, row, {QStringLiteral("bz")});
    r.Save();
    scope.commit();
}

void StockCount::Edited(int row, const QString& field) {
    // Out-of-range rows are ignored silently.
    if (row < 0 || row >= rows_.recordCount()) return;
    const QString f = field.toLower();
    const bool primary = f == QLatin1String("pdsl"), secondary = f == QLatin1String("fzpdsl");
    try {
        if (IsPosted(row)) refuse(QStringLiteral("该行已生成报损、报溢单，不能修改"));
        if (primary || secondary) {
            // A null cell counts as 0. Text with thousands separators is accepted through
            // parseCount; other text, including blank text that is not null, is refused.
            engine::Value v = rows_.value(row, rows_.fieldIndex(data::toStd(f)));
            double qty = 0;
            if (!v.isNull() && !parseCount(data::fromStd(v.toString()), qty))
                refuse(QStringLiteral("第%1行「%2」请输入数字").arg(row + 1).arg(primary ? QStringLiteral("盘点数量") : QStringLiteral("辅助盘点数量")));
            if (qty < 0) refuse(QStringLiteral("第%1行「%2」不能小于零").arg(row + 1).arg(primary ? QStringLiteral("盘点数量") : QStringLiteral("辅助盘点数量")));
            qty = core::RoundTo(qty, 4);
            // The difference is taken against the matching book figure. For example, kcsl 12 with
            // a typed 15.5 gives cl 3.5, and a typed 0 gives cl -12.
            double book = data::CellNumber(rows_, row, primary ? "kcsl" : "fzsl");
            rows_.moveTo(row);
            rows_.setValue(data::toStd(f), engine::Value::real(qty));
            rows_.setValue(primary ? "cl" : "cl1", engine::Value::real(core::RoundTo(qty - book, 4)));
            rows_.post();
        }
        // Edits to other fields are saved too, but the stored remark is kept.
        saveRow(row);
    } catch (...) {
        // Any refusal or database error puts the stored values back in the sheet before the error
        // goes on to the caller.
        restoreRow(row);
        throw;
    }
}

// Goes through Edited, so the value is validated, rounded, differenced and saved, or undone on
// failure.
void StockCount::SetCounted(int row, double qty) {
    rows_.moveTo(row);
    rows_.setValue("pdsl", engine::Value::real(qty));
    rows_.post();
    Edited(row, QStringLiteral("pdsl"));
}

void StockCount::SetCountedSecondary(int row, double qty) {
    rows_.moveTo(row);
    rows_.setValue("fzpdsl", engine::Value::real(qty));
    rows_.post();
    Edited(row, QStringLiteral("fzpdsl"));
}

int StockCount::ClearCounts() {
    std::vector<int> keys;
    // Rows that are posted, or whose book and secondary book are both zero, are not touched.
    for (int r = 0; r < rows_.recordCount(); ++r)
        if (!IsPosted(r) && (!zero(data::CellNumber(rows_, r, "kcsl")) || !zero(data::CellNumber(rows_, r, "fzsl")))) keys.push_back(data::CellInt(rows_, r, "autoid"));
    core::TransactionScope scope(conn_);
    inChunks(keys, [&](const QString& list) {
        // The bz test is repeated in the statement, so rows posted meanwhile by another client
        // keep their figures.
        tool_.ExecSql(QStringLiteral("update CK_PDDA set pdsl = 0, cl = -kcsl, fzpdsl = 0, cl1 = -fzsl where isnull(bz,'') <> ") + data::SqlText(kCountPosted) +
                      QStringLiteral(" and autoid in (") + list + QLatin1Char(')'));
    });
    scope.commit();
    Reload();
    // The result counts the rows selected from the sheet, not the rows the statements changed.
    return static_cast<int>(keys.size());
}

// ---------- import ----------

QString StockCount::ImportResult::summary() const {
    // The summary is the counts line followed by one line per rejected sheet row.
    QString s = QStringLiteral("导入完成：更新 %1 行，拒绝 %2 行").arg(updated).arg(problems.size());
    if (!problems.isEmpty()) s += QLatin1Char('\n') + problems.join(QLatin1Char('\n'));
    return s;
}

StockCount::ImportResult StockCount::Import(const data::Sheet& sheet, int warehouse) {
    if (!date_.isValid()) refuse(QStringLiteral("请选择盘点日期"));
    if (warehouse == 0) refuse(QStringLiteral("请指定仓库名称"));
    // Returns the first header-row column whose trimmed title matches any of the given names. It
    // returns -1 when no column matches or the sheet is empty.
    auto column = [&](std::initializer_list<const char*> titles) {
        if (sheet.empty()) return -1;
        for (int c = 0; c < sheet[0].size(); ++c)
            for (const char* t : titles)
                if (sheet[0][c].trimmed() == QString::fromUtf8(t)) return c;
        return -1;
    };
    // The secondary column is optional; cell(-1) returns empty text, so it then reads as blank.
    const int colNo = column({"商品编号", "物品编号"}), colQty = column({"盘点数量"}), colAux = column({"辅助盘点数量"});
    if (colNo < 0 || colQty < 0) refuse(QStringLiteral("表格第1行应有「商品编号」和「盘点数量」两列（导出Excel的格式）"));

    struct Row { int autoid; bool posted; };
    std::map<QString, Row> rows;
    engine::Dataset q;
    tool_.OpenSql(q, QStringLiteral("select a.autoid, a.bz, b.wp_no from CK_PDDA a left join jc_wpinfo b on a.wpid = b.id where a.djrq = ") + TKWRTOOL::SqlDate(date_) +
                         QStringLiteral(" and a.ckid = ") + n(warehouse));
    // If two stored rows share an item number, the later one is the one kept.
    for (int r = 0; r < q.recordCount(); ++r)
        rows[data::CellText(q, r, "wp_no").trimmed()] = {data::CellInt(q, r, "autoid"), data::CellText(q, r, "bz") == kCountPosted};

    struct Update { int autoid; double qty; bool hasAux; double aux; };
    std::vector<Update> updates;
    std::map<QString, int> seen;   // item number → the sheet row that gave it
    ImportResult res;
    for (size_t r = 1; r < sheet.size(); ++r) {
        // line is the spreadsheet row number: the header is row 1 and the first data row is row 2.
        const int line = static_cast<int>(r) + 1;
        auto cell = [&](int c) { return c >= 0 && c < sheet[r].size() ? sheet[r][c].trimmed() : QString(); };
        QString no = cell(colNo), qtyText = cell(colQty), auxText = cell(colAux);
        if (qtyText.isEmpty() && auxText.isEmpty()) continue;   // not counted
        if (no.isEmpty()) { res.problems << QStringLiteral("第%1行：商品编号为空").arg(line); continue; }
        Update u{0, 0, !auxText.isEmpty(), 0};
        if (!qtyText.isEmpty() && !parseCount(qtyText, u.qty)) { res.problems << QStringLiteral("第%1行：盘点数量「%2」不是数字").arg(line).arg(qtyText); continue; }
        if (u.hasAux && !parseCount(auxText, u.aux)) { res.problems << QStringLiteral("第%1行：辅助盘点数量「%2」不是数字").arg(line).arg(auxText); continue; }
        if (u.qty < 0 || u.aux < 0) { res.problems << QStringLiteral("第%1行：盘点数量不能小于零").arg(line); continue; }
        auto it = rows.find(no);
        if (it == rows.end()) { res.problems << QStringLiteral("第%1行：商品编号 %2 不在该仓库的盘点单中").arg(line).arg(no); continue; }
        if (it->second.posted) { res.problems << QStringLiteral("第%1行：商品编号 %2 已生成报损、报溢单，不能修改").arg(line).arg(no); continue; }
        // Only accepted rows enter seen, so a first occurrence that was rejected does not block a
        // later one.
        if (seen.count(no)) { res.problems << QStringLiteral("第%1行：商品编号 %2 与第%3行重复").arg(line).arg(no).arg(seen[no]); continue; }
        // A row with only a secondary count is rejected.
        if (qtyText.isEmpty()) { res.problems << QStringLiteral("第%1行：盘点数量为空").arg(line); continue; }
        seen[no] = line;
        u.autoid = it->second.autoid;
        updates.push_back(u);
    }
    core::TransactionScope scope(conn_);
    for (const Update& u : updates) {
        // The difference is computed in the database from the stored kcsl, rounded to four places,
        // like typed counts.
        QString sql = QStringLiteral("update CK_PDDA set pdsl = :q, cl = :q - kcsl");
        // With no secondary count, fzpdsl and cl1 are left as stored.
        if (u.hasAux) sql += QStringLiteral(", fzpdsl = :a, cl1 = :a - fzsl");
        conn_->execute(data::toStd(sql + QStringLiteral(" where autoid = :id")),
                       {{"q", engine::Value::real(core::RoundTo(u.qty, 4))}, {"a", engine::Value::real(core::RoundTo(u.aux, 4))}, {"id", engine::Value::integer(u.autoid)}});
    }
    scope.commit();
    res.updated = static_cast<int>(updates.size());
    Reload();
    return res;
}

// ---------- posting the differences ----------

bool StockCount::HasUnposted(int warehouse) {
    // Only the loaded rows are checked, so rows hidden by the filter are not counted.
    for (int r = 0; r < rows_.recordCount(); ++r)
        if (data::CellInt(rows_, r, "ckid") == warehouse && !IsPosted(r)) return true;
    return false;
}

std::vector<int> StockCount::PostQuantities(int warehouse) { return post(warehouse, false); }
std::vector<int> StockCount::PostSecondary(int warehouse) { return post(warehouse, true); }

std::vector<int> StockCount::post(int warehouse, bool secondary) {
    if (warehouse == 0) refuse(QStringLiteral("请指定仓库名称"));
    // Only rows shown in the sheet, as filtered, take part in posting.
    std::set<int> shown;
    for (int r = 0; r < rows_.recordCount(); ++r)
        if (data::CellInt(rows_, r, "ckid") == warehouse) shown.insert(data::CellInt(rows_, r, "autoid"));

    core::TransactionScope scope(conn_);
    // the rows as stored now: another client may have posted some of them meanwhile
    engine::Dataset q;
    tool_.OpenSql(q, QStringLiteral("select a.autoid, a.wpid, a.cl, a.cl1, b.wp_cbjg from CK_PDDA a left join jc_wpinfo b on a.wpid = b.id where a.djrq = ") +
                         TKWRTOOL::SqlDate(date_) + QStringLiteral(" and a.ckid = ") + n(warehouse) + QStringLiteral(" and isnull(a.bz,'') <> ") +
                         data::SqlText(kCountPosted) + QStringLiteral(" order by a.wpid"));
    struct Line { int item; double qty, aux, cost; };
    std::vector<Line> losses, surpluses;
    std::vector<int> covered;
    int open = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        int key = data::CellInt(q, r, "autoid");
        if (!shown.count(key)) continue;
        ++open;
        double cl = data::CellNumber(q, r, "cl"), cl1 = data::CellNumber(q, r, "cl1");
        if (zero(cl) != secondary) continue;   // the first pass takes the quantity differences, the second the rest
        // Every taken row is marked as posted afterwards. In the secondary pass this includes rows
        // with no difference at all, which then get no document line.
        covered.push_back(key);
        double d = secondary ? cl1 : cl;
        if (zero(d)) continue;
        // a shortfall books -difference out, a surplus +difference in; the secondary quantity goes along
        double s = d < 0 ? -1 : 1;
        Line l{data::CellInt(q, r, "wpid"), s * cl, s * cl1, data::CellNumber(q, r, "wp_cbjg")};
        (d < 0 ? losses : surpluses).push_back(l);
    }
    // nothing of this warehouse left to post: the count was posted already
    if (open == 0 && !secondary) refuse(QStringLiteral("已经生成报损、报溢单"));
    std::vector<int> made;
    // Documents are dated with the server's date, not with the count date.
    const QDate today = tool_.ServerDate();
    for (bool loss : {true, false}) {
        const auto& lines = loss ? losses : surpluses;
        if (lines.empty()) continue;
        // The loss document is built first, then the surplus document; a side with no lines gets
        // no document.
        StockDocument doc(conn_, loss ? LossKind() : OverflowKind());
        doc.load(0);
        doc.setHeaderValue(QStringLiteral("ckid"), engine::Value::integer(warehouse));
        // The document is given no counterparty; DWID is set to -1.
        doc.setHeaderValue(QStringLiteral("DWID"), engine::Value::integer(-1));
        doc.setDate(today);
        for (const Line& l : lines) {
            int row = doc.appendLine();
            doc.putLineValue(row, QStringLiteral("sub_wpid"), engine::Value::integer(l.item));
            doc.putLineValue(row, QStringLiteral("sub_wpsl"), engine::Value::real(l.qty));
            doc.putLineValue(row, QStringLiteral("sub_fzsl"), engine::Value::real(l.aux));
            doc.putLineValue(row, QStringLiteral("sub_wpdj"), engine::Value::real(l.cost));
        }
        // The result collects what each doc.save() returns, in the order loss, then surplus.
        made.push_back(doc.save());
    }
    // Marking happens in the same transaction as the documents, so a failure leaves neither the
    // documents nor the marks.
    inChunks(covered, [&](const QString& list) {
        tool_.ExecSql(QStringLiteral("update CK_PDDA set  bz=") + data::SqlText(kCountPosted) + QStringLiteral(" where autoid in (") + list + QLatin1Char(')'));
    });
    scope.commit();
    // The sheet is reloaded so that the posted marks show.
    Reload();
    return made;
}

} // namespace warehouse
