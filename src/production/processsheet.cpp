/*
 * Loads, edits and saves the material issue rows (SC_LLD) and receipt rows (SC_RKD) of one process
 * line of an order (SC_RWDSUB). Rows are edited either on the line's own sheet or on a card
 * (sc_rwdsub_fb) that belongs to the line. ProcessRowsDocument holds what both share: grid titles,
 * item bindings, defaults taken from the item's route (JC_GXGY), stock display and writeRows,
 * which queues both row sets into batches and carries approved wages over when rows are rewritten.
 * The sheet writes the line, deletes and rewrites its rows, recomputes the line and posts the
 * documents of the line and of every card. The card saves itself first and then rewrites only its
 * own rows under its id and date. CheckLineConsistency reports where line totals, row sums and
 * posted document quantities disagree.
 */
#include "production/processsheet.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "production/sc_lld.h"
#include "production/sc_rwd.h"
#include "production/sc_rwdsub_fb.h"
#include "warehouse/dbjl.h"
#include "data/tdm.h"
#include <array>
#include <cmath>
#include <map>

using core::Column;
using core::Editable;
using core::Hidden;
using core::Picked;
using core::Summed;
using data::SqlText;
using data::TKWRTOOL;

namespace production {

namespace {
QString n(int v) { return QString::number(v); }
engine::Value text(const QString& s) { return engine::Value::text(data::toStd(s)); }
// A null date becomes an empty value rather than a text date, so the header and grid show nothing
// instead of a placeholder date.
engine::Value dateValue(const QDate& d) { return TKWRTOOL::IsNullDate(d) ? engine::Value() : text(d.toString(QStringLiteral("yyyy-MM-dd"))); }
engine::Value integer(int v) { return engine::Value::integer(v); }
engine::Value real(double v) { return engine::Value::real(v); }

// The header columns of a line (sheet and card alike): the line, its order's number, item and process.
const char* kLineColumns =
    "b.ID as line_id, b.SUB_FID, b.SUB_GXBH, b.SUB_WHF, b.SUB_ZT, b.SUB_JSFS, b.sub_rwdh, b.sub_wpid, b.sub_jgxh, b.sub_lrgz, b.sub_jqbl, "
    "b.sub_endgx, b.SUB_JSKSRQ, b.SUB_JSJSRQ, b.SUB_JLKSRQ, b.SUB_JLWGRQ, b.sub_llck, b.sub_rkck, b.sub_pfck, b.sub_hypck, b.sub_sqqck, "
    "c.wp_no, c.wp_mc, c.wp_xh, c.wp_gg, c.wp_gyid, d.gxmc, e.WPID as order_wpid, e.GYLXID, e.wgzt ";

// kcsl starts at 0.0 in both row queries and is filled only by refreshStock; the sc_rwdsub_fb join
// gives each row the number of the card it belongs to.
const QString kIssueRows = QStringLiteral(
    "select b.wp_no,b.wp_mc,a.*,c.djbh, 0.0 as kcsl from SC_LLD a left join jc_wpinfo b on a.sub_lywpid = b.id left join sc_rwdsub_fb c on c.id = a.sub_fbid ");
const QString kReceiptRows = QStringLiteral(
    "select a.*,b.wp_no,b.wp_mc,c.djbh, 0.0 as kcsl from SC_RKD a left join jc_wpinfo b on a.sub_rkwpid = b.id left join sc_rwdsub_fb c on c.id = a.sub_fbid ");
} // namespace

// The issue grid layout is built once and shared; the document constructor copies its titles onto
// the IssueRows fields.
const core::GridColumns& IssueColumns() {
    static const core::GridColumns c = {
        Hidden(Editable(Column("sub_zh", "组号", 45))), Editable(Column("SUB_FLRQ", "发料时间", 95)), Picked(Column("SUB_CZY", "操作员", 80)),
        Summed(Editable(Column("SUB_LLSL", "实发数", 75, "0.##"))), Summed(Editable(Column("sub_zl", "重量", 70, "0.##"))),
        Column("kcsl", "库存数量", 75, "0.##"), Picked(Column("wp_no", "物品编号", 100)), Column("wp_mc", "物品名称", 110),
        Column("djbh", "单据编号", 120), Summed(Editable(Column("sub_hyp", "利用品", 65, "0.##")))};
    return c;
}

const core::GridColumns& ReceiptColumns() {
    static const core::GridColumns c = {
        Hidden(Editable(Column("sub_zh", "组号", 45))), Picked(Column("SUB_CZY", "操作员", 80)), Editable(Column("SUB_RKRQ", "入库日期", 95)),
        Summed(Editable(Column("SUB_ZPSL", "正品数量", 75, "0.##"))), Summed(Editable(Column("sub_zl", "重量", 65, "0.##"))),
        Summed(Editable(Column("SUB_HYPSL", "利用品", 65, "0.##"))), Summed(Editable(Column("SUB_PFSL", "报废数量", 70, "0.##"))),
        Summed(Editable(Column("sub_cztksl", "生产损耗", 70, "0.##"))), Hidden(Editable(Column("sub_yssl", "遗失数量", 70, "0.##"))),
        Summed(Editable(Column("sub_sqq", "深浅圈", 65, "0.##"))), Editable(Column("sub_jqbl", "计件系数", 70, "0.####")),
        Editable(Column("sub_ljsj", "小时", 60, "0.##")), Column("kcsl", "库存数量", 75, "0.##"), Editable(Column("sub_pfkk", "报废扣款", 70, "0.00")),
        Hidden(Column("sub_jqdj", "单件工资", 70, "0.####")), Hidden(Summed(Column("sub_jqgz", "计件工资", 75, "0.00"))),
        Editable(Column("SUB_BZ", "备注", 120)), Picked(Column("wp_no", "物品编号", 100)), Column("wp_mc", "物品名称", 110), Column("djbh", "单据编号", 120)};
    return c;
}

// ---------- shared ----------

ProcessRowsDocument::ProcessRowsDocument(engine::Connection* c) : DocumentModel(c) {
    // Two row sets are used, issues and receipts; both look up items by their own key field but
    // copy the same wp_no and wp_mc columns into the row.
    addLineSet();
    itemBinding(IssueRows).keyField = QStringLiteral("sub_lywpid");
    itemBinding(IssueRows).columns = {{QStringLiteral("wp_no"), QStringLiteral("wp_no")}, {QStringLiteral("wp_mc"), QStringLiteral("wp_mc")}};
    itemBinding(ReceiptRows).keyField = QStringLiteral("sub_rkwpid");
    itemBinding(ReceiptRows).columns = itemBinding(IssueRows).columns;
    // The field titles come from the same column tables the grids use, so a title shown in an
    // error matches the column header.
    for (const auto& col : IssueColumns()) setFieldTitle(col.field, col.title, IssueRows);
    for (const auto& col : ReceiptColumns()) setFieldTitle(col.field, col.title, ReceiptRows);
    // a typed worker is taken as typed; the save checks that the person exists
    for (int set : {IssueRows, ReceiptRows})
        onLineChange({"SUB_CZY"}, [this, set](int row) { putLineValue(row, QStringLiteral("SUB_CZY"), text(lineText(row, QStringLiteral("SUB_CZY"), set).trimmed()), set); }, set);
}

// Sets the item a new issue row and a new receipt row default to, from the route step whose
// process matches the line's process. Both are reset to 0 first, so a failed lookup leaves no
// default and initLine fills no item.
void ProcessRowsDocument::readRouteDefaults() {
    issueItem_ = receiptItem_ = 0;
    const int route = headerInt(QStringLiteral("wp_gyid"));
    const QString process = headerText(QStringLiteral("SUB_GXBH"));
    engine::Dataset step;
    tool_.OpenSql(step, QStringLiteral("select gy_ckwpid, gy_rkwpid from JC_GXGY where gy_fid = ") + n(route) + QStringLiteral(" and gy_gxbh = ") + SqlText(process) +
                            QStringLiteral(" order by gy_xh"));
    // Only the first step in gy_xh order is read when the route names the process more than once.
    issueItem_ = data::CellInt(step, 0, "gy_ckwpid");
    receiptItem_ = data::CellInt(step, 0, "gy_rkwpid");
    // after a gap in the numbering the issue is what the closest earlier line's step received
    const int sequence = headerInt(QStringLiteral("sub_jgxh"));
    if (sequence >= 2) {
        const int before = tool_.ScalarInt(QStringLiteral(" select max(sub_jgxh) from sc_rwdsub where sub_fid = ") + n(orderId()) + QStringLiteral(" and sub_jgxh <  ") +
                                           n(sequence));
        // before is 0 when no earlier line exists, and the route default is kept.
        if (before > 0 && before != sequence - 1) {
            engine::Value v = tool_.Scalar(QStringLiteral("select top 1 gy_rkwpid from JC_GXGY where gy_fid = ") + n(route) +
                                           QStringLiteral(" and gy_gxbh = (select top 1 sub_gxbh from sc_rwdsub where sub_fid = ") + n(orderId()) +
                                           QStringLiteral(" and sub_jgxh = ") + n(before) + QStringLiteral(")"));
            issueItem_ = static_cast<int>(v.toInt());
        }
    }
}

// Fills a new row with today's server date, card 0 (the row belongs to the line itself) and the
// route default item when there is one. Receipt rows also start with a piece factor of 1.
void ProcessRowsDocument::initLine(int row, int set) {
    const QDate today = tool_.ServerDate();
    if (set == IssueRows) {
        putLineValue(row, QStringLiteral("SUB_FLRQ"), dateValue(today), set);
        putLineValue(row, QStringLiteral("sub_fbid"), integer(0), set);
        if (issueItem_ > 0) fillItem(row, issueItem_, set, false);
    } else {
        putLineValue(row, QStringLiteral("SUB_RKRQ"), dateValue(today), set);
        putLineValue(row, QStringLiteral("sub_jqbl"), real(1), set);
        putLineValue(row, QStringLiteral("sub_fbid"), integer(0), set);
        if (receiptItem_ > 0) fillItem(row, receiptItem_, set, false);
    }
}

// Fields in this list never make a row count as non-blank, because they are filled by initLine,
// fillItem or refreshStock rather than typed. The comparison ignores case because the field is
// lowered first. Other fields are left to the base class.
bool ProcessRowsDocument::countsForBlank(const QString& field, int set) const {
    const QString f = field.toLower();
    static const QStringList computed = {QStringLiteral("kcsl"), QStringLiteral("sub_flrq"), QStringLiteral("sub_rkrq"), QStringLiteral("sub_jqbl"),
                                         QStringLiteral("sub_fbid"), QStringLiteral("wp_no"), QStringLiteral("wp_mc"), QStringLiteral("sub_lywpid"),
                                         QStringLiteral("sub_rkwpid"), QStringLiteral("id")};
    return !computed.contains(f) && DocumentModel::countsForBlank(field, set);
}

void ProcessRowsDocument::setWorker(int row, const QString& name, int set) { setLineValue(row, QStringLiteral("SUB_CZY"), text(name), set); }

// Lists people whose iswxdwf flag matches outsourced() and whose tyf is 0 or null. The typed text,
// trimmed, is matched against both name and number.
QString ProcessRowsDocument::workerPickSql(const QString& t) const {
    return QStringLiteral("select rybh, ryxm from jc_ryinfo where isnull(tyf,0) = 0 and isnull(iswxdwf,0) = ") + (outsourced() ? QStringLiteral("1") : QStringLiteral("0")) +
           QStringLiteral(" and (ryxm like ") + data::SqlLikeText(t.trimmed()) + QStringLiteral(" or rybh like ") + data::SqlLikeText(t.trimmed()) +
           QStringLiteral(") order by rybh");
}

// Shows the stock of each row's item in the line's store: issue rows use the issue store sub_llck
// and receipt rows the receipt store sub_rkck.
void ProcessRowsDocument::refreshStock() {
    // Stock is display only, so the modified flag is saved here and put back at the end; opening a
    // sheet and refreshing stock does not ask to save.
    const bool was = isModified();
    struct Use { int set; const char* item; const char* store; };
    for (Use u : {Use{IssueRows, "sub_lywpid", "sub_llck"}, Use{ReceiptRows, "sub_rkwpid", "sub_rkck"}}) {
        const int store = headerInt(QString::fromUtf8(u.store));
        for (int r = 0; r < lineCount(u.set); ++r) {
            const int item = lineInt(r, QString::fromUtf8(u.item), u.set);
            // A row with no item gets an empty stock value instead of a query with item 0.
            putLineValue(r, QStringLiteral("kcsl"), item ? real(warehouse::StockQty(conn_, store, item)) : engine::Value(), u.set);
        }
    }
    setModified(was);
}

// Collects, by receipt row id, the wage and unit rate of the rows selected by where whose sub_gzsh
// is 1. Callers read this before deleting the rows, so writeRows can give the rewritten rows their
// approved values back.
std::map<int, ProcessRowsDocument::KeptWage> ProcessRowsDocument::approvedWages(data::TKWRTOOL& tool, const QString& where) {
    std::map<int, KeptWage> kept;
    engine::Dataset q;
    tool.OpenSql(q, QStringLiteral("select id,sub_gzsh,sub_lrgz,sub_jqdj from SC_RKD where ") + where);
    for (int r = 0; r < q.recordCount(); ++r)
        if (data::CellInt(q, r, "sub_gzsh") == 1) kept[data::CellInt(q, r, "id")] = {data::CellNumber(q, r, "sub_lrgz"), data::CellNumber(q, r, "sub_jqdj")};
    return kept;
}

// Inserts every non-blank row of both sets for the current line. With card > 0, every row gets
// that card and cardDate; with card 0 and an invalid date, each row keeps its own card and dates.
// Issues are queued and run before receipts. A save error is rethrown with the set's name and the
// 1-based grid row.
void ProcessRowsDocument::writeRows(int card, const QDate& cardDate, const std::map<int, KeptWage>& kept) {
    const int line = lineId();
    // The line's own item wins; when sub_wpid is 0 or less, the order's item is used.
    const int item = headerInt(QStringLiteral("sub_wpid")) > 0 ? headerInt(QStringLiteral("sub_wpid")) : headerInt(QStringLiteral("order_wpid"));
    const QString process = headerText(QStringLiteral("SUB_GXBH")), number = headerText(QStringLiteral("sub_rwdh"));
    const int order = orderId();
    auto date = [&](int r, const char* field, int set) { return cardDate.isValid() ? cardDate : data::DateOf(lineValue(r, QString::fromUtf8(field), set)); };
    // A row with group 0 takes its 1-based position; for example the third row gets group 3.
    auto group = [&](int r, int set) { return lineInt(r, QStringLiteral("sub_zh"), set) ? lineInt(r, QStringLiteral("sub_zh"), set) : r + 1; };
    auto rowCard = [&](int r, int set) { return card > 0 ? card : lineInt(r, QStringLiteral("sub_fbid"), set); };
    // Blank rows are skipped here, so an untouched default row added by initLine is not stored.
    auto skip = [&](int r, int set) { return isBlankLine(r, set); };

    RowBatch issues(conn_, QStringLiteral("SC_LLD"));
    for (int r = 0; r < lineCount(IssueRows); ++r) {
        if (skip(r, IssueRows)) continue;
        TSC_LLD row(conn_);
        row.UseBatch(&issues);
        row.set(QStringLiteral("SUB_FID"), line);
        row.set(QStringLiteral("SUB_ZID"), order);
        row.set(QStringLiteral("SUB_CZY"), lineText(r, QStringLiteral("SUB_CZY"), IssueRows));
        row.set(QStringLiteral("SUB_FLRQ"), date(r, "SUB_FLRQ", IssueRows));
        row.set(QStringLiteral("SUB_LLSL"), lineNumber(r, QStringLiteral("SUB_LLSL"), IssueRows));
        row.set(QStringLiteral("SUB_BZ"), lineText(r, QStringLiteral("SUB_BZ"), IssueRows));
        row.set(QStringLiteral("sub_zh"), group(r, IssueRows));
        row.set(QStringLiteral("sub_ckid"), lineInt(r, QStringLiteral("sub_ckid"), IssueRows));
        row.set(QStringLiteral("sub_fbid"), rowCard(r, IssueRows));
        row.set(QStringLiteral("SUB_WPID"), item);
        row.set(QStringLiteral("SUB_GXBH"), process);
        row.set(QStringLiteral("SUB_RWDH"), number);
        row.set(QStringLiteral("sub_zl"), lineNumber(r, QStringLiteral("sub_zl"), IssueRows));
        row.set(QStringLiteral("wh_fid"), lineInt(r, QStringLiteral("WH_FID"), IssueRows));
        row.set(QStringLiteral("sub_lywpid"), lineInt(r, QStringLiteral("sub_lywpid"), IssueRows));
        // The second issue date follows the same rule as the first: the card date when given, else
        // the row's own value.
        row.set(QStringLiteral("sub_flrq1"), cardDate.isValid() ? cardDate : data::DateOf(lineValue(r, QStringLiteral("sub_flrq1"), IssueRows)));
        row.set(QStringLiteral("sub_hyp"), lineNumber(r, QStringLiteral("sub_hyp"), IssueRows));
        // Issue rows are written with 0 in sub_rksl.
        row.set(QStringLiteral("sub_rksl"), 0.0);
        try {
            row.Save();
        } catch (const data::AppError& e) {
            throw data::AppError(e.message() + QStringLiteral("（领用记录第%1行）").arg(r + 1));
        }
    }
    // Rows were only queued by UseBatch, so this Run is what writes the issue rows.
    issues.Run();

    // Receipt rows without an approved wage take the line's wage from the header.
    const double lineWage = headerNumber(QStringLiteral("sub_lrgz"));
    RowBatch receipts(conn_, QStringLiteral("SC_RKD"));
    for (int r = 0; r < lineCount(ReceiptRows); ++r) {
        if (skip(r, ReceiptRows)) continue;
        TSC_RKD row(conn_);
        row.UseBatch(&receipts);
        row.set(QStringLiteral("SUB_FID"), line);
        row.set(QStringLiteral("SUB_ZID"), order);
        row.set(QStringLiteral("SUB_CZY"), lineText(r, QStringLiteral("SUB_CZY"), ReceiptRows));
        row.set(QStringLiteral("SUB_RKRQ"), date(r, "SUB_RKRQ", ReceiptRows));
        for (const char* f : {"SUB_ZPSL", "SUB_HYPSL", "SUB_PFSL", "sub_sqq", "sub_jqbl", "sub_ljsj", "sub_zl", "sub_cztksl", "sub_pfkk", "sub_yssl"})
            row.set(QString::fromUtf8(f), lineNumber(r, QString::fromUtf8(f), ReceiptRows));
        row.set(QStringLiteral("SUB_BZ"), lineText(r, QStringLiteral("SUB_BZ"), ReceiptRows));
        row.set(QStringLiteral("sub_zh"), group(r, ReceiptRows));
        row.set(QStringLiteral("sub_fbid"), rowCard(r, ReceiptRows));
        row.set(QStringLiteral("SUB_WPID"), item);
        row.set(QStringLiteral("SUB_GXBH"), process);
        row.set(QStringLiteral("SUB_RWDH"), number);
        row.set(QStringLiteral("sub_rkrq1"), cardDate.isValid() ? cardDate : data::DateOf(lineValue(r, QStringLiteral("sub_rkrq1"), ReceiptRows)));
        row.set(QStringLiteral("sub_rkwpid"), lineInt(r, QStringLiteral("sub_rkwpid"), ReceiptRows));
        row.set(QStringLiteral("sub_jsfs"), headerInt(QStringLiteral("SUB_JSFS")));
        // The grid still holds the ids the rows had before they were deleted, which are the keys
        // of kept. Rows added since have no kept entry and start unapproved.
        auto k = kept.find(lineInt(r, QStringLiteral("ID"), ReceiptRows));
        if (k != kept.end()) {
            row.set(QStringLiteral("sub_lrgz"), k->second.lrgz);
            row.set(QStringLiteral("sub_jqdj"), k->second.jqdj);
            row.set(QStringLiteral("sub_gzsh"), 1);
        } else {
            row.set(QStringLiteral("sub_lrgz"), lineWage);
            row.set(QStringLiteral("sub_jqdj"), lineNumber(r, QStringLiteral("sub_jqdj"), ReceiptRows));
            row.set(QStringLiteral("sub_gzsh"), 0);
        }
        try {
            row.Save();
        } catch (const data::AppError& e) {
            throw data::AppError(e.message() + QStringLiteral("（入库记录第%1行）").arg(r + 1));
        }
    }
    // Receipts are written only after all issue rows have run.
    receipts.Run();
}

// Gives the card a row belongs to; 0 means the row is on the line itself, which is how rowCard and
// the queries here treat it.
int CardOfRow(const core::DocumentModel& d, int row, int set) { return d.lineInt(row, QStringLiteral("sub_fbid"), set); }

// ---------- the sheet ----------

ProcessSheetDocument::ProcessSheetDocument(engine::Connection* c) : ProcessRowsDocument(c) {
    // Any edit to these header fields marks the line itself as changed, separately from edits to
    // the rows.
    onHeaderChange({"SUB_GXBH", "SUB_JLSL", "SUB_JLKSRQ", "SUB_JLWGRQ", "SUB_JSFS", "SUB_JSKSRQ", "SUB_JSJSRQ", "sub_jltlsl", "sub_jgxh", "sub_czy",
                    "sub_lrgz", "sub_jqbl", "sub_llck", "sub_rkck", "sub_pfck", "sub_hypck", "sub_sqqck", "SUB_WHF", "sub_endgx", "SUB_BZ", "sub_xdrq"},
                   [this]() { lineChanged_ = true; });
    // A new process refreshes its name and the route default items, so rows added afterwards take
    // the new process's items.
    onHeaderChange({"SUB_GXBH"}, [this]() {
        setHeaderValue(QStringLiteral("gxmc"), tool_.Scalar(QStringLiteral("select gxmc from jc_gxinfo where gxbh = ") + SqlText(headerText(QStringLiteral("SUB_GXBH")))));
        readRouteDefaults();
    });
}

// initNew reads newOrder_ and newFromList_, so they are stored before load(0).
void ProcessSheetDocument::openNew(int order, bool fromList) {
    newOrder_ = order;
    newFromList_ = fromList;
    load(0);
}

void ProcessSheetDocument::open(int id) {
    // SC_RWDSUB is joined to itself on the same id so that the b-prefixed kLineColumns, shared
    // with the card, resolve against this line.
    openHeader(QStringLiteral("select a.*, ") + QString::fromUtf8(kLineColumns) +
                   QStringLiteral("from SC_RWDSUB a left join SC_RWDSUB b on b.id = a.id left join jc_wpinfo c on a.sub_wpid = c.id "
                                  "left join jc_gxinfo d on a.sub_gxbh = d.gxbh left join SC_RWD e on a.sub_fid = e.id where a.id = :id"),
               {{"id", integer(id)}});
    // The rows are chosen by sub_fid only, so rows that belong to the line's cards are loaded too.
    // writeRows with card 0 keeps them on their cards.
    openLines(kIssueRows + QStringLiteral("where sub_fid=:id order by a.id"), {{"id", integer(id)}}, IssueRows);
    openLines(kReceiptRows + QStringLiteral("where  sub_fid=:id order by a.id"), {{"id", integer(id)}}, ReceiptRows);
    // A new sheet gets its route defaults from initNew instead.
    if (id > 0 && !header_.isEmpty()) readRouteDefaults();
    lineChanged_ = false;
}

void ProcessSheetDocument::initNew() {
    // Fails when the order to add a line to cannot be loaded.
    TSC_RWD order(conn_, newOrder_);
    if (!order.IsLoaded()) fail(QStringLiteral("查无此记录"));
    TSC_RWDSUB l(conn_);
    l.PrepareManualLine(order, newFromList_);
    // Every SC_RWDSUB column except ID is copied into the header, converted by its declared type;
    // any other type is stored as an integer.
    for (const auto& c : TSC_RWDSUB::Def().columns) {
        if (c.name == QLatin1String("ID")) continue;
        const QVariant v = l.value(c.name);
        switch (c.type) {
        case core::Col::Date: header_.setValue(data::toStd(c.name), dateValue(v.toDate())); break;
        case core::Col::Text: header_.setValue(data::toStd(c.name), text(v.toString())); break;
        case core::Col::Float: header_.setValue(data::toStd(c.name), real(v.toDouble())); break;
        default: header_.setValue(data::toStd(c.name), integer(v.toInt())); break;
        }
    }
    // line_id 0 marks the header as not yet saved; the order's item, route and state are copied
    // for the fields a new line has no join for.
    header_.setValue("line_id", integer(0));
    header_.setValue("order_wpid", integer(order.Int(QStringLiteral("WPID"))));
    header_.setValue("GYLXID", integer(order.Int(QStringLiteral("GYLXID"))));
    header_.setValue("wgzt", integer(order.Int(QStringLiteral("wgzt"))));
    engine::Dataset item;
    tool_.OpenSql(item, QStringLiteral("select wp_no, wp_mc, wp_xh, wp_gg, wp_gyid from jc_wpinfo where id = ") + n(order.Int(QStringLiteral("WPID"))));
    // When the order's item is not found, each item field is set to an empty value.
    for (const char* f : {"wp_no", "wp_mc", "wp_xh", "wp_gg", "wp_gyid"}) header_.setValue(f, item.isEmpty() ? engine::Value() : item.value(0, item.fieldIndex(f)));
    header_.setValue("gxmc", tool_.Scalar(QStringLiteral("select gxmc from jc_gxinfo where gxbh = ") + SqlText(l.Text(QStringLiteral("SUB_GXBH")))));
    header_.post();
    // Route defaults need wp_gyid and SUB_GXBH, so they are read only after the header is posted.
    readRouteDefaults();
    // A new line counts as changed even though the user has typed nothing.
    lineChanged_ = true;
}

// Sets the final-process flag when the line's process is the last step of the item's route. The
// flag is only ever set here, never cleared; a line already flagged is left alone.
void ProcessSheetDocument::markFinalPart() {
    if (headerInt(QStringLiteral("sub_endgx")) != 0) return;
    engine::Value last = tool_.Scalar(QStringLiteral("select top 1 gy_gxbh from JC_GXGY where gy_fid = ") + n(headerInt(QStringLiteral("wp_gyid"))) +
                                      QStringLiteral("  order by gy_xh desc "));
    // An empty result, meaning the route has no steps, leaves the flag at 0.
    if (!last.isNull() && data::fromStd(last.toString()) == headerText(QStringLiteral("SUB_GXBH"))) setHeaderValue(QStringLiteral("sub_endgx"), integer(1));
}

// Rejects a blank process, then marks the final part so the flag is saved together with the line.
void ProcessSheetDocument::check() {
    if (headerText(QStringLiteral("SUB_GXBH")).trimmed().isEmpty()) fail(QStringLiteral("工序不能为空!!!"));
    markFinalPart();
}

// Writes the header into a new or loaded SC_RWDSUB record and returns its id. The rows are not
// touched. A saved line that cannot be reloaded fails.
int ProcessSheetDocument::writeLine() {
    TSC_RWDSUB l(conn_);
    if (id_) {
        l.Load(id_);
        if (!l.IsLoaded()) fail(QStringLiteral("查无此记录"));
    }
    l.set(QStringLiteral("SUB_FID"), orderId());
    for (const char* f : {"sub_llck", "sub_rkck", "sub_pfck", "sub_hypck", "sub_sqqck", "sub_jgxh", "SUB_JSFS"}) l.set(QString::fromUtf8(f), headerInt(QString::fromUtf8(f)));
    for (const char* f : {"SUB_JLSL", "SUB_TLSL", "SUB_ZPSL", "SUB_HYPSL", "SUB_PFSL", "sub_jltlsl", "sub_lrgz"}) l.set(QString::fromUtf8(f), headerNumber(QString::fromUtf8(f)));
    for (const char* f : {"SUB_JLKSRQ", "SUB_JLWGRQ", "SUB_JSKSRQ", "SUB_JSJSRQ", "sub_xdrq"}) l.set(QString::fromUtf8(f), data::DateOf(headerValue(QString::fromUtf8(f))));
    l.SetProcess(headerText(QStringLiteral("SUB_GXBH")));
    l.set(QStringLiteral("SUB_BZ"), headerText(QStringLiteral("SUB_BZ")));
    l.set(QStringLiteral("SUB_ZT"), headerInt(QStringLiteral("SUB_ZT")));
    l.set(QStringLiteral("SUB_WHF"), headerInt(QStringLiteral("SUB_WHF")) != 0);
    l.set(QStringLiteral("sub_endgx"), headerInt(QStringLiteral("sub_endgx")) != 0);
    l.set(QStringLiteral("sub_rwdh"), headerText(QStringLiteral("sub_rwdh")));
    l.set(QStringLiteral("sub_wpid"), headerInt(QStringLiteral("sub_wpid")) > 0 ? headerInt(QStringLiteral("sub_wpid")) : headerInt(QStringLiteral("order_wpid")));
    // The piece factor is overwritten only while sub_xssh is not 1.
    if (l.Int(QStringLiteral("sub_xssh")) != 1) l.set(QStringLiteral("sub_jqbl"), headerNumber(QStringLiteral("sub_jqbl")));
    const QDate a = l.Date(QStringLiteral("SUB_JSKSRQ")), b = l.Date(QStringLiteral("SUB_JSJSRQ"));
    // Whole days between the two dates times 1440 minutes; for example 2 days give 2880. If either
    // date is null the value is 0, and an end date before the start gives a negative value.
    const double minutes = TKWRTOOL::IsNullDate(a) || TKWRTOOL::IsNullDate(b) ? 0 : a.daysTo(b) * 1440.0;
    // Formatting to two decimals and parsing back rounds the stored value to two places.
    l.set(QStringLiteral("SUB_LJSJ"), QString::number(minutes, 'f', 2).toDouble());
    l.Save();
    return l.Id();
}

// Saves the line's header alone, in its own transaction, and leaves the row grids unchanged.
int ProcessSheetDocument::SaveLineOnly() {
    // Pending header edits are posted before check reads them.
    if (header_.state() != engine::Dataset::Browse) header_.post();
    check();
    core::TransactionScope scope(conn_);
    const int line = writeLine();
    scope.commit();
    // The id and line_id change only after the commit, so a failed save leaves the document
    // unchanged.
    id_ = line;
    header_.first();
    header_.setValue("line_id", integer(line));
    header_.post();
    lineChanged_ = false;
    return line;
}

// Rewrites the line and all its rows, then recomputes the line and posts the documents of the line
// and of each of its cards, in id order.
int ProcessSheetDocument::write() {
    std::map<int, KeptWage> kept;
    if (id_) {
        // every receipt of the line is written again from the grid, card rows with their card
        kept = approvedWages(tool_, QStringLiteral("sub_fid=") + n(id_));
        // Approved wages are captured before this delete; the receipts are then written again from
        // the grid.
        tool_.ExecSql(QStringLiteral("delete from SC_RKD where sub_fid = ") + n(id_));
    }
    header_.first();
    header_.setValue("sub_czy", text(QString()));
    header_.post();
    const int line = writeLine();
    // line_id is updated before the rows are written, so a new line's rows are stored under the id
    // just saved.
    header_.first();
    header_.setValue("line_id", integer(line));
    header_.post();
    // Issues are deleted by the id just saved, which also covers an existing line.
    tool_.ExecSql(QStringLiteral(" delete from sc_lld where sub_fid=") + n(line));
    // Card 0 and an invalid date keep each row on its own card with its own dates.
    writeRows(0, QDate(), kept);

    TSC_RWDSUB l(conn_, line);
    l.RecomputeLine();
    l.PostLineDocuments();
    engine::Dataset cards;
    // Each card of the line posts its documents after the line has been recomputed.
    tool_.OpenSql(cards, QStringLiteral("select id from sc_rwdsub_fb where glid = ") + n(line) + QStringLiteral(" order by id"));
    for (int r = 0; r < cards.recordCount(); ++r) {
        Tsc_rwdsub_fb card(conn_, data::CellInt(cards, r, "id"));
        card.PostDocuments();
    }
    lineChanged_ = false;
    return line;
}

// Adds an issue row for each receipt of the order's line with the highest sequence below this one.
// Returns how many rows were added, or 0 when there is no earlier line.
int ProcessSheetDocument::FetchIssuesFromPreviousLine() {
    const int previous = tool_.ScalarInt(QStringLiteral("select id from sc_rwdsub where sub_fid = ") + n(orderId()) +
                                         QStringLiteral(" and sub_jgxh = (select max(sub_jgxh) from sc_rwdsub where sub_fid = ") + n(orderId()) +
                                         QStringLiteral(" and sub_jgxh < ") + n(headerInt(QStringLiteral("sub_jgxh"))) + QStringLiteral(")"));
    if (previous == 0) return 0;
    engine::Dataset q;
    // Only receipts on the line itself (no card) are copied, in id order.
    tool_.OpenSql(q, QStringLiteral("select sub_zpsl, sub_rkwpid from SC_RKD where sub_fid = ") + n(previous) + QStringLiteral(" and isnull(sub_fbid,0) = 0 order by id"));
    const QDate today = tool_.ServerDate();
    for (int r = 0; r < q.recordCount(); ++r) {
        const int row = appendLine(IssueRows);
        putLineValue(row, QStringLiteral("SUB_FLRQ"), dateValue(today), IssueRows);
        putLineValue(row, QStringLiteral("SUB_LLSL"), real(data::CellNumber(q, r, "sub_zpsl")), IssueRows);
        // The issued quantity is the earlier good quantity, and the item is what that line
        // received; rows without an item keep only date and quantity.
        if (data::CellInt(q, r, "sub_rkwpid") > 0) fillItem(row, data::CellInt(q, r, "sub_rkwpid"), IssueRows, false);
    }
    // The document is marked modified only when rows were added.
    if (q.recordCount()) setModified(true);
    return q.recordCount();
}

// Adds a receipt row for each non-blank issue row, copying the issued quantity as the good
// quantity and the issue's worker. Returns the number added.
int ProcessSheetDocument::ReceiptsFromIssues() {
    const QDate today = tool_.ServerDate();
    // The issue count is taken once; appending goes to the other set, so the loop bounds stay
    // fixed.
    const int issues = lineCount(IssueRows);
    int added = 0;
    for (int r = 0; r < issues; ++r) {
        if (isBlankLine(r, IssueRows)) continue;
        const int row = appendLine(ReceiptRows);
        putLineValue(row, QStringLiteral("SUB_RKRQ"), dateValue(today), ReceiptRows);
        putLineValue(row, QStringLiteral("SUB_ZPSL"), real(lineNumber(r, QStringLiteral("SUB_LLSL"), IssueRows)), ReceiptRows);
        putLineValue(row, QStringLiteral("SUB_CZY"), text(lineText(r, QStringLiteral("SUB_CZY"), IssueRows)), ReceiptRows);
        ++added;
    }
    if (added) setModified(true);
    return added;
}

// Runs the line's unaudit inside a transaction, and only when SUB_ZT is 1; any other state just
// commits an empty transaction.
void ProcessSheetDocument::Unaudit() {
    core::TransactionScope scope(conn_);
    TSC_RWDSUB l(conn_, id_);
    if (l.Int(QStringLiteral("SUB_ZT")) == 1) l.UnauditLine();
    scope.commit();
}

// Reads the rate for the line's sub_wpid and process from JC_GXDEINFO.
double ProcessSheetDocument::ItemRate() {
    return tool_.Scalar(QStringLiteral(" SELECT djje FROM JC_GXDEINFO where wpid =") + n(headerInt(QStringLiteral("sub_wpid"))) + QStringLiteral(" and  gxbh=   ") +
                        SqlText(headerText(QStringLiteral("SUB_GXBH"))))
        .toDouble();
}

// ---------- the card ----------

ProcessCardDocument::ProcessCardDocument(engine::Connection* c) : ProcessRowsDocument(c) {}

// newLine_ is read by open(0) when load(0) opens an unsaved card.
void ProcessCardDocument::openNew(int line) {
    newLine_ = line;
    load(0);
}

// Loads a card's header joined to its line, or for card 0 builds the header from the line alone
// under the card's column names.
void ProcessCardDocument::openFor(int card, int line) {
    const QString joins = QStringLiteral("left join jc_wpinfo c on b.sub_wpid = c.id left join jc_gxinfo d on b.sub_gxbh = d.gxbh left join SC_RWD e on b.sub_fid = e.id ");
    if (card > 0)
        openHeader(QStringLiteral("select a.*, ") + QString::fromUtf8(kLineColumns) + QStringLiteral("from sc_rwdsub_fb a left join SC_RWDSUB b on b.id = a.glid ") + joins +
                       QStringLiteral("where a.id = :id"),
                   {{"id", integer(card)}});
    else   // a new card: the card's columns typed as the line's, filled by initNew
        openHeader(QStringLiteral("select 0 as ID, b.ID as glid, b.sub_rwdh as djbh, b.sub_xdrq as xdrq, b.sub_llck as llck, b.sub_rkck as rkck, b.sub_pfck as pfck, "
                                  "b.sub_hypck as hypck, b.sub_sqqck as sqqck, b.sub_czy as zdy, b.sub_czy as shy, b.SUB_JSKSRQ as shrq, ") +
                       QString::fromUtf8(kLineColumns) + QStringLiteral("from SC_RWDSUB b ") + joins + QStringLiteral("where b.id = :id"),
                   {{"id", integer(line)}});
    // A new card asks for rows of card -1 rather than 0; 0 marks rows on the line itself, so this
    // keeps the line's own rows out of a new card.
    openLines(kIssueRows + QStringLiteral("where sub_fbid=:id order by a.id"), {{"id", integer(card > 0 ? card : -1)}}, IssueRows);
    openLines(kReceiptRows + QStringLiteral("where sub_fbid=:id order by a.id"), {{"id", integer(card > 0 ? card : -1)}}, ReceiptRows);
    // Route defaults are read whenever a header was found, for a new card too.
    if (!header_.isEmpty()) readRouteDefaults();
}

// A saved card finds its line through glid; an unsaved one uses the line given to openNew.
void ProcessCardDocument::open(int id) {
    if (id > 0) {
        const int line = tool_.ScalarInt(QStringLiteral("select glid from sc_rwdsub_fb where id = ") + n(id));
        openFor(id, line);
    } else {
        openFor(0, newLine_);
    }
}

void ProcessCardDocument::initNew() {
    // line_id is 0 when the line given to openNew was not found.
    if (headerInt(QStringLiteral("line_id")) == 0) fail(QStringLiteral("查无此记录"));
    header_.setValue("djbh", text(core::NextDocumentNumber(3, QStringLiteral("JGD"))));
    // The order date is the start date on data::DM when set and valid, else the server date.
    header_.setValue("xdrq", dateValue(data::DM && data::DM->StartDate.isValid() ? data::DM->StartDate : tool_.ServerDate()));
    header_.setValue("zdy", text(data::CurrentSession().operatorName));
    // The auditor fields that openFor copied from the line are cleared, so a new card starts
    // unaudited.
    header_.setValue("shy", text(QString()));
    header_.setValue("shrq", engine::Value());
    const std::pair<const char*, const char*> stores[] = {{"llck", "sub_llck"}, {"rkck", "sub_rkck"}, {"pfck", "sub_pfck"}, {"hypck", "sub_hypck"}, {"sqqck", "sub_sqqck"}};
    // Each card store is copied from the matching store column of the line.
    for (const auto& [to, from] : stores) header_.setValue(to, integer(headerInt(QString::fromUtf8(from))));
    header_.post();
}

// The order date is required; write passes it to writeRows as the date of every row.
void ProcessCardDocument::check() {
    if (TKWRTOOL::IsNullDate(data::DateOf(headerValue(QStringLiteral("xdrq"))))) fail(QStringLiteral("下单时间不能为空"));
}

// Saves the card header, then replaces all its issue and receipt rows, recomputes the line and
// posts the card's documents. Returns the card id.
int ProcessCardDocument::write() {
    Tsc_rwdsub_fb card(conn_);
    std::map<int, KeptWage> kept;
    if (id_) {
        card.Load(id_);
        if (!card.IsLoaded()) fail(QStringLiteral("查无此记录"));
        kept = approvedWages(tool_, QStringLiteral("sub_fbid=") + n(id_));
        // Both row tables are cleared for this card in one statement, after approved wages are
        // read.
        tool_.ExecSql(QStringLiteral("delete from sc_lld where sub_fbid = ") + n(id_) + QStringLiteral("; delete from sc_rkd where sub_fbid = ") + n(id_));
    }
    card.set(QStringLiteral("glid"), lineId());
    card.set(QStringLiteral("djbh"), headerText(QStringLiteral("djbh")));
    card.set(QStringLiteral("xdrq"), data::DateOf(headerValue(QStringLiteral("xdrq"))));
    for (const char* f : {"llck", "rkck", "pfck", "hypck", "sqqck"}) card.set(QString::fromUtf8(f), headerInt(QString::fromUtf8(f)));
    card.set(QStringLiteral("zdy"), headerText(QStringLiteral("zdy")));
    card.set(QStringLiteral("shy"), headerText(QStringLiteral("shy")));
    card.set(QStringLiteral("shrq"), data::DateOf(headerValue(QStringLiteral("shrq"))));
    // The card is saved before the rows so that a new card has an id to give them.
    card.Save();
    // Every row is written under this card and dated with the card's order date.
    writeRows(card.Id(), card.Date(QStringLiteral("xdrq")), kept);
    TSC_RWDSUB l(conn_, lineId());
    // The line is recomputed before the card posts its documents.
    l.RecomputeLine();
    card.PostDocuments();
    return card.Id();
}

// ---------- consistency ----------

QStringList CheckLineConsistency(engine::Connection* c, int line) {
    QStringList out;
    data::TKWRTOOL tool(c);
    // line > 0 checks one line; 0 or less checks every line.
    const QString only = line > 0 ? QStringLiteral(" where a.id = ") + n(line) : QString();
    engine::Dataset lines;
    // Each line row carries its stored totals (nulls as 0) and the sums of its issue and receipt
    // rows, so the comparisons below need no further query per line.
    tool.OpenSql(lines, QStringLiteral("select a.id, a.sub_rwdh, a.sub_gxbh, isnull(a.SUB_TLSL,0) as tl, isnull(a.SUB_ZPSL,0) as zp, isnull(a.SUB_HYPSL,0) as hyp, "
                                       "isnull(a.SUB_PFSL,0) as pf, isnull(a.sub_cztksl,0) as cztk, "
                                       "(select isnull(sum(sub_llsl),0) from SC_LLD where sub_fid = a.id) as r_tl, "
                                       "(select isnull(sum(sub_rksl),0) from SC_LLD where sub_fid = a.id) as r_cover, "
                                       "(select isnull(sum(sub_zpsl),0) from SC_RKD where sub_fid = a.id) as r_zp, "
                                       "(select isnull(sum(sub_hypsl),0) from SC_RKD where sub_fid = a.id) as r_hyp, "
                                       "(select isnull(sum(sub_pfsl),0) from SC_RKD where sub_fid = a.id) as r_pf, "
                                       "(select isnull(sum(sub_cztksl),0) from SC_RKD where sub_fid = a.id) as r_cztk "
                                       "from SC_RWDSUB a") + only + QStringLiteral(" order by a.id"));
    // Quantities are compared with a tolerance of 1e-6, so rounding noise is not reported.
    auto differs = [](double a, double b) { return std::fabs(a - b) > 1e-6; };
    // the quantity a source's documents of one type hold, and what its rows say they should
    auto posted = [&](int glid, int type) {
        // Sums the item quantities of the documents of one type whose glid is the given source, a
        // line id or a card id; no documents give 0.
        return tool.Scalar(QStringLiteral("select isnull(sum(b.sub_wpsl),0) from dbjl a, dbjlsub b where b.sub_id = a.id and a.glid = ") + n(glid) +
                           QStringLiteral(" and a.djlx = ") + n(type))
            .toDouble();
    };
    // Returns, in the order of names and types: issued quantity, sqq, pf, and zp plus positive
    // hyp. Only rows that have an item are counted.
    auto rows = [&](const QString& where) {
        engine::Dataset q;
        tool.OpenSql(q, QStringLiteral("select (select isnull(sum(sub_llsl),0) from SC_LLD where ") + where + QStringLiteral(" and isnull(sub_lywpid,0) > 0) as ll, "
                            "(select isnull(sum(sub_sqq),0) from SC_RKD where ") + where + QStringLiteral(" and isnull(sub_rkwpid,0) > 0) as sqq, "
                            "(select isnull(sum(sub_pfsl),0) from SC_RKD where ") + where + QStringLiteral(" and isnull(sub_rkwpid,0) > 0) as pf, "
                            "(select isnull(sum(sub_zpsl),0) from SC_RKD where ") + where + QStringLiteral(" and isnull(sub_rkwpid,0) > 0) as zp, "
                            "(select isnull(sum(sub_hypsl),0) from SC_RKD where ") + where + QStringLiteral(" and isnull(sub_rkwpid,0) > 0 and sub_hypsl > 0) as hyp"));
        return std::array<double, 4>{data::CellNumber(q, 0, "ll"), data::CellNumber(q, 0, "sqq"), data::CellNumber(q, 0, "pf"),
                                     data::CellNumber(q, 0, "zp") + data::CellNumber(q, 0, "hyp")};
    };
    // Reports each of the four document types whose posted quantity differs from what the rows
    // selected by where say it should be.
    auto documents = [&](const QString& who, int glid, const QString& where, const int (&types)[4]) {
        static const char* names[] = {"领料", "深浅圈入库", "报废入库", "工序入库"};
        const auto want = rows(where);
        for (int k = 0; k < 4; ++k) {
            const double have = posted(glid, types[k]);
            if (differs(have, want[k]))
                out << who + QStringLiteral("：%1单据数量 %2，记录应为 %3").arg(QString::fromUtf8(names[k])).arg(have).arg(want[k]);
        }
    };
    for (int r = 0; r < lines.recordCount(); ++r) {
        const int id = data::CellInt(lines, r, "id");
        const QString who = QStringLiteral("任务单 %1 工序 %2（工序行 %3）").arg(data::CellText(lines, r, "sub_rwdh"), data::CellText(lines, r, "sub_gxbh")).arg(id);
        // Each stored line total is paired with the matching row sum; the titles follow the same
        // order.
        const std::pair<const char*, const char*> totals[] = {{"tl", "r_tl"}, {"zp", "r_zp"}, {"hyp", "r_hyp"}, {"pf", "r_pf"}, {"cztk", "r_cztk"}};
        static const char* titles[] = {"投入数量", "正品", "回用品", "报废", "生产损耗"};
        for (int k = 0; k < 5; ++k)
            if (differs(data::CellNumber(lines, r, totals[k].first), data::CellNumber(lines, r, totals[k].second)))
                out << who + QStringLiteral("：%1 %2，记录合计 %3").arg(QString::fromUtf8(titles[k])).arg(data::CellNumber(lines, r, totals[k].first)).arg(data::CellNumber(lines, r, totals[k].second));
        // Received is good plus reuse plus scrap plus loss. For example, issued 100 with
        // 80+5+10+10 gives 105, which is reported as more than issued.
        const double received = data::CellNumber(lines, r, "r_zp") + data::CellNumber(lines, r, "r_hyp") + data::CellNumber(lines, r, "r_pf") + data::CellNumber(lines, r, "r_cztk");
        if (received > data::CellNumber(lines, r, "r_tl") + 1e-6) out << who + QStringLiteral("：入库数量大于领料数量");
        // The issues' received-quantity sum must equal the smaller of received and issued; in the
        // example above that is 100.
        if (differs(data::CellNumber(lines, r, "r_cover"), std::min(received, data::CellNumber(lines, r, "r_tl"))))
            out << who + QStringLiteral("：领料的已入库数量合计 %1，应为 %2").arg(data::CellNumber(lines, r, "r_cover")).arg(received);
        // The line's own rows, those with no card, are checked against the document types in this
        // array, paired in order with names.
        static const int lineTypes[4] = {201, 1103, 1011, 101};
        documents(who, id, QStringLiteral("sub_fid = ") + n(id) + QStringLiteral(" and isnull(sub_fbid,0) = 0"), lineTypes);
        engine::Dataset cards;
        tool.OpenSql(cards, QStringLiteral("select id, djbh from sc_rwdsub_fb where glid = ") + n(id) + QStringLiteral(" order by id"));
        // Each card of the line is checked with its own card types and its own id as glid.
        static const int cardTypes[4] = {20111, 11031, 10111, 101111};
        for (int k = 0; k < cards.recordCount(); ++k)
            documents(who + QStringLiteral(" 加工卡 ") + data::CellText(cards, k, "djbh"), data::CellInt(cards, k, "id"),
                      QStringLiteral("sub_fbid = ") + n(data::CellInt(cards, k, "id")), cardTypes);
    }
    // An empty list means nothing differs.
    return out;
}

} // namespace production
