/*
 * Saves transfers and exchanges as header and line records, then rebuilds the stock documents
 * (dbjl/dbjlsub) they drive, each linked back through glid. TransferDocument and ExchangeDocument
 * edit the data in grids. Their write() loads or creates the header, clears the old lines, saves
 * the grid lines, and calls PostTransfer or PostExchange; those delete and rebuild the generated
 * documents from the saved lines. write() then checks that items dropped by the re-save did not
 * leave forbidden negative stock. Whole deletes run in a TransactionScope through the records'
 * CheckDelete, which removes lines and generated documents, and the four kind functions supply
 * grid columns and line rules.
 */
#include "warehouse/transferdocs.h"
#include "core/changecache.h"
#include "core/helpers.h"
#include "core/oplog.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "warehouse/dbjl.h"

using core::Col;
using core::Column;
using core::Editable;
using core::ItemColumn;
using core::Picked;
using core::Summed;
using core::SummedPerUnit;

namespace warehouse {

namespace {

// Decimal text of an id or number, spliced into SQL strings throughout this file.
QString n(int v) { return QString::number(v); }
// Wraps a double as a real engine value so line cells can be written with putLineValue.
engine::Value V(double d) { return engine::Value::real(d); }
// Throws an AppError whose message is the fixed prefix followed by text; it never returns, so
// callers need no code path after it.
[[noreturn]] void refuse(const QString& text) { throw data::AppError(QStringLiteral("错误:") + text); }

// Collects column 0 of every row as an int, in the order the query returns them; an empty result
// gives an empty vector.
std::vector<int> ids(data::TKWRTOOL& tool, const QString& sql) {
    engine::Dataset q;
    tool.OpenSql(q, sql);
    std::vector<int> out;
    for (int r = 0; r < q.recordCount(); ++r) out.push_back(static_cast<int>(q.value(r, 0).toInt()));
    return out;
}

// The (warehouse, item) pairs of the documents a source record generated.
std::vector<std::pair<int, int>> generatedPairs(data::TKWRTOOL& tool, int source, const QString& types) {
    // types is spliced as a comma-separated list, e.g. "501,502"; every line of every matching
    // header yields one pair, so the same pair can appear more than once.
    engine::Dataset q;
    tool.OpenSql(q, QStringLiteral("select sub_ckid, sub_wpid from dbjlsub where sub_id in (select id from dbjl where glid = ") + n(source) +
                        QStringLiteral(" and djlx in (") + types + QStringLiteral("))"));
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < q.recordCount(); ++r) out.emplace_back(static_cast<int>(q.value(r, 0).toInt()), static_cast<int>(q.value(r, 1).toInt()));
    return out;
}

// Lines a re-save dropped must not leave stock negative where the warehouse forbids it.
void checkDropped(engine::Connection* c, const std::vector<std::pair<int, int>>& pairs) {
    // An empty message lets the save stand; any text is appended to the refusal, which throws.
    QString message = NegativeStockList(c, pairs);
    if (!message.isEmpty()) refuse(QStringLiteral("不允许出现负数，") + message);
}

// Every generated document of a source of these types, deleted through the store.
void deleteGenerated(data::TKWRTOOL& tool, engine::Connection* c, int source, const QString& types, bool interactive) {
    // Headers are loaded and deleted one by one as tdbjl records in id order, rather than removed
    // by SQL.
    for (int id : ids(tool, QStringLiteral(" SELECT id  FROM dbjl  WHERE glid = ") + n(source) + QStringLiteral("  AND djlx in (") + types + QStringLiteral(") order by id"))) {
        tdbjl d(c, id);
        // Only interactive deletes set DeleteMode; a repost during a save passes false and leaves
        // it unset.
        if (interactive) d.DeleteMode = QStringLiteral("删除");
        d.Delete();
    }
}

// Sets sub_wpje of the row in line set set to quantity × unit price through RoundMoney, e.g. 3 ×
// 2.5 gives 7.5.
void amount(StockDocument& d, int row, int set = 0) {
    d.putLineValue(row, QStringLiteral("sub_wpje"), V(core::RoundMoney(d.lineNumber(row, QStringLiteral("sub_wpsl"), set) * d.lineNumber(row, QStringLiteral("sub_wpdj"), set))), set);
}

// Transfers, overflow and loss: an item picked takes the moving-average cost of the document's
// warehouse as its price; quantity × price is the amount.
void installCostedRules(StockDocument& d) {
    // Changing either quantity or price recomputes that row's amount; the handlers capture d by
    // reference, so they hold only while the document lives.
    d.onLineChange({"sub_wpsl", "sub_wpdj"}, [&d](int row) { amount(d, row); });
    // Picking an item overwrites any typed price with the average cost of the header warehouse for
    // that item, then recomputes the amount and refreshes the stock column.
    d.onLineChange({"sub_wpid"}, [&d](int row) {
        d.putLineValue(row, QStringLiteral("sub_wpdj"), V(AverageCost(d.connection(), d.warehouse(), d.lineInt(row, QStringLiteral("sub_wpid")))));
        amount(d, row);
        d.refreshStock();
    });
}

// Grid shared by overflow and loss; quantity becomes the quantity column's title, the only
// difference between the two kinds' grids.
core::GridColumns overflowColumns(const char* quantity) {
    return {Editable(Column("sub_scph", "批号", 80)), Picked(ItemColumn("wp_no", "商品编号")), Picked(ItemColumn("wp_mc", "商品名称")), ItemColumn("wp_xh"),
            ItemColumn("wp_gg"), ItemColumn("wp_jldw"), SummedPerUnit(Editable(Column("sub_wpsl", quantity, 80, "0.####"))),
            Editable(Column("sub_wpdj", "单价", 70, "0.00##")), Summed(Column("sub_wpje", "金额", 90, "0.00")), Column("kcs", "库存数量", 80, "0.####"),
            SummedPerUnit(Editable(Column("sub_fzsl", "辅助数量", 70, "0.####")), "wp_fzdw"), ItemColumn("wp_fzdw"), Editable(Column("sub_a1", "颜色", 60)),
            Editable(Column("sub_bz", "备注", 120))};
}

// The exchange grid has no price or amount columns, as exchange lines store only quantities; the
// constructor copies its titles to the In set.
core::GridColumns exchangeColumns() {
    return {Picked(ItemColumn("wp_no")), Picked(ItemColumn("wp_mc")), ItemColumn("wp_xh"), ItemColumn("wp_gg"), ItemColumn("wp_jldw"),
            SummedPerUnit(Editable(Column("sub_wpsl", "数量", 80, "0.####"))), Editable(Column("sub_fzsl", "辅助数量", 70, "0.####")),
            Column("kcs", "库存数量", 80, "0.####"), Editable(Column("sub_bz", "备注", 120))};
}

// Warehouse lookup that leaves out rows whose ck_tyf is 1; the transfer kind lists all warehouses
// instead.
const char* const kActiveWarehouses = "select * from jc_ckinfo where isnull(ck_tyf,0) <> 1 order by ck_no";

} // namespace

// ---------- the transfer ----------

const core::TableDef& TCK_TBD::Def() {
    // Header table CK_TBD keyed by ID with key kind ProgramId, unlike the identity-keyed line
    // table.
    static const core::TableDef def(QStringLiteral("CK_TBD"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"SHR1", Col::Text}, {"ZDR", Col::Text}, {"RKC", Col::Int}, {"CKC", Col::Int}, {"DJZT", Col::Int}, {"DJRQ", Col::Date},
                                     {"DWID", Col::Int}, {"DJBH", Col::Text}, {"ID", Col::Int}});
    return def;
}

// New record: IsNew is set, which makes CheckSave ask for the create right and log the action as
// new.
TCK_TBD::TCK_TBD(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
// Loads by id; callers test IsLoaded afterwards, because an id with no row leaves the record
// unloaded.
TCK_TBD::TCK_TBD(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void TCK_TBD::CheckSave() {
    // The right checked depends on IsNew: one code for a new transfer, another for editing a
    // stored one.
    CheckRight(IsNew ? QStringLiteral("02.03.01") : QStringLiteral("02.03.02"));
    // its documents are numbered from it
    if (Text(QStringLiteral("DJBH")).trimmed().isEmpty()) Fail(QStringLiteral("单据编号为空的不能保存"));
    // The log entry is the action followed by the document number.
    core::WriteLog(conn_, QStringLiteral("调拨单"), (IsNew ? QStringLiteral("新增 ") : QStringLiteral("编辑 ")) + Text(QStringLiteral("DJBH")));
}

void TCK_TBD::DeleteLines() {
    // Each line is loaded and deleted as a record, in autoid order; Id() must already be the
    // stored header's.
    for (int id : ids(tool_, QStringLiteral("select autoid from CK_TBDSUB where sub_fid=") + n(Id()) + QStringLiteral(" order by autoid"))) TCK_TBDSUB(conn_, id).Delete();
}

void TCK_TBD::PostTransfer() {
    // Deleting the earlier issue and receipt first makes a repost replace them instead of adding a
    // second pair.
    deleteGenerated(tool_, conn_, Id(), QStringLiteral("501,502"), false);
    const QString number = Text(QStringLiteral("DJBH"));
    const QDate date = Date(QStringLiteral("DJRQ"));
    // CKC is the source warehouse for the issue and RKC the target for the receipt.
    const int from = Int(QStringLiteral("CKC")), to = Int(QStringLiteral("RKC"));
    engine::Dataset lines;
    // The lines are read once and reused for both sides.
    tool_.OpenSql(lines, QStringLiteral(" select * from CK_TBDSUB where SUB_FID = ") + n(Id()) + QStringLiteral(" order by AUTOID"));
    // a target that converts transfers receives the item each source item is merged into
    const bool convert = tool_.ScalarInt(QStringLiteral("select count(*) from jc_ckinfo where id = ") + n(to) + QStringLiteral(" and isnull(ck_zhf,0) <> 0")) > 0;
    // side -1 builds the issue (501) out of CKC, then +1 the receipt (502) into RKC; side is also
    // stored on each line as sub_fg.
    for (int side : {-1, 1}) {
        tdbjl h(conn_);
        h.set(QStringLiteral("DJLX"), side < 0 ? 501 : 502);
        h.set(QStringLiteral("DWID"), Int(QStringLiteral("DWID")));
        h.set(QStringLiteral("DJRQ"), date);
        h.set(QStringLiteral("sh"), 1);
        // Numbers derive from the transfer's, e.g. TB5 gives TB5C for the issue and TB5R for the
        // receipt.
        h.set(QStringLiteral("djbh"), number + (side < 0 ? QStringLiteral("C") : QStringLiteral("R")));
        h.set(QStringLiteral("ckid"), side < 0 ? from : to);
        h.set(QStringLiteral("djmc"), QStringLiteral("调拨单"));
        h.set(QStringLiteral("glid"), Id());
        h.set(QStringLiteral("bz"), number);
        h.set(QStringLiteral("xsh"), side < 0 ? 1 : 0);
        // The header is saved before its lines so that h.Id() exists for each line's sub_id.
        h.Save();
        for (int r = 0; r < lines.recordCount(); ++r) {
            int item = data::CellInt(lines, r, "SUB_WPID");
            // Only receipt lines with an item are converted; a merge target that is null or 0
            // keeps the original item.
            if (side > 0 && convert && item) {
                engine::Value merged = tool_.Scalar(QStringLiteral("   select zwpid from JC_HPWPINFO where swpid = ") + n(item));
                if (!merged.isNull() && merged.toInt() != 0) item = static_cast<int>(merged.toInt());
            }
            // Both sides take the unit price from the saved transfer line, so the issue and the
            // receipt carry the same price and cost (sub_cbj).
            double qty = data::CellNumber(lines, r, "SUB_SL"), price = data::CellNumber(lines, r, "sub_dj");
            tdbjlsub s(conn_);
            s.set(QStringLiteral("sub_id"), h.Id());
            s.SetItem(item);
            s.set(QStringLiteral("sub_wpsl"), qty);
            s.set(QStringLiteral("sub_fg"), side);
            s.set(QStringLiteral("sub_ckid"), side < 0 ? from : to);
            s.set(QStringLiteral("sub_fzsl"), data::CellNumber(lines, r, "sub_fzsl"));
            s.set(QStringLiteral("sub_wpdj"), price);
            s.set(QStringLiteral("sub_wpje"), price * qty);
            s.set(QStringLiteral("sub_cbj"), price);
            s.set(QStringLiteral("sub_djrq"), date);
            s.Save();
        }
        // Called once per side, after all that side's lines are saved.
        h.RebuildPartnerStock();
    }
}

void TCK_TBD::CheckDelete() {
    // Lines go first, then the issues and the receipts in separate passes, each deleted with
    // DeleteMode set; the log entry comes last.
    CheckRight(QStringLiteral("02.03.03"));
    DeleteLines();
    deleteGenerated(tool_, conn_, Id(), QStringLiteral("501"), true);
    deleteGenerated(tool_, conn_, Id(), QStringLiteral("502"), true);
    core::WriteLog(conn_, QStringLiteral("调拨单"), QStringLiteral("删除 ") + Text(QStringLiteral("DJBH")));
}

const core::TableDef& TCK_TBDSUB::Def() {
    // AUTOID is an identity key, so the database assigns it when a line is saved.
    static const core::TableDef def(QStringLiteral("CK_TBDSUB"), QStringLiteral("AUTOID"), core::Key::Identity,
                                    {{"AUTOID", Col::Int}, {"SUB_BZ", Col::Text}, {"SUB_SL", Col::Float}, {"SUB_WPID", Col::Int}, {"SUB_FID", Col::Int},
                                     {"sub_fzsl", Col::Float}, {"sub_dj", Col::Float}, {"sub_je", Col::Float}, {"sub_chk", Col::Bool}});
    return def;
}

TCK_TBDSUB::TCK_TBDSUB(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TCK_TBDSUB::TCK_TBDSUB(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }

// ---------- the exchange ----------

const core::TableDef& TCK_THD::Def() {
    static const core::TableDef def(QStringLiteral("CK_THD"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"RKCID", Col::Int}, {"CKCID", Col::Int}, {"ZDR", Col::Text}, {"DJRQ", Col::Date}, {"DJBH", Col::Text}, {"ID", Col::Int},
                                     {"dwid", Col::Int}});
    return def;
}

TCK_THD::TCK_THD(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TCK_THD::TCK_THD(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void TCK_THD::CheckSave() {
    // A partner (dwid) of 0 is the only thing this record refuses before saving.
    if (Int(QStringLiteral("dwid")) == 0) Fail(QStringLiteral("单位编号不能为空!!!"));
}

void TCK_THD::ResetLines() {
    // Generated lines are deleted before their headers because the subquery finds them through
    // dbjl; the other order would leave the dbjlsub rows unreachable.
    const QString id = n(Id());
    tool_.ExecSql(QStringLiteral("delete from dbjlsub where sub_id in (select id from dbjl where glid = ") + id + QStringLiteral(" and djlx = 701)"));
    tool_.ExecSql(QStringLiteral(" delete from dbjl where glid = ") + id + QStringLiteral(" and djlx = 701"));
    // Both line tables are cleared; write() then inserts them again from the grid.
    tool_.ExecSql(QStringLiteral(" delete from  ck_thdsub1 where SUB_FID = ") + id);
    tool_.ExecSql(QStringLiteral(" delete from  CK_THDSUB2 where sub_fid = ") + id);
    core::RaiseStockCounter(conn_);   // other clients' cached stock follows the lines removed here
}

void TCK_THD::PostExchange() {
    // Removes any 701 documents still linked, so each post leaves exactly the two it creates.
    deleteGenerated(tool_, conn_, Id(), QStringLiteral("701"), false);
    const QDate date = Date(QStringLiteral("DJRQ"));
    // side 1 posts CK_THDSUB1 out of CKCID and side 2 posts CK_THDSUB2 into RKCID; side picks both
    // the warehouse and the table suffix.
    for (int side : {1, 2}) {
        const int store = Int(side == 1 ? QStringLiteral("CKCID") : QStringLiteral("RKCID"));
        tdbjl h(conn_);
        h.set(QStringLiteral("DJLX"), 701);
        h.set(QStringLiteral("DWID"), Int(QStringLiteral("dwid")));
        h.set(QStringLiteral("DJRQ"), date);
        h.set(QStringLiteral("sh"), 1);
        // Each of the two documents draws its own number from the DHD key; the exchange's own
        // number goes into bz.
        h.set(QStringLiteral("djbh"), core::NextDocumentNumber(3, QStringLiteral("DHD")));
        h.set(QStringLiteral("ckid"), store);
        h.set(QStringLiteral("djmc"), QStringLiteral("调换单"));
        h.set(QStringLiteral("glid"), Id());
        h.set(QStringLiteral("bz"), Text(QStringLiteral("DJBH")));
        h.set(QStringLiteral("xsh"), side == 1 ? 0 : 1);
        h.Save();
        engine::Dataset lines;
        // The table name is built from side: CK_THDSUB1 or CK_THDSUB2.
        tool_.OpenSql(lines, QStringLiteral(" select * from CK_THDSUB") + n(side) + QStringLiteral("  where sub_fid = ") + n(Id()) + QStringLiteral(" order by id"));
        for (int r = 0; r < lines.recordCount(); ++r) {
            int item = data::CellInt(lines, r, "sub_wpid");
            tdbjlsub s(conn_);
            s.set(QStringLiteral("sub_id"), h.Id());
            s.SetItem(item);
            s.set(QStringLiteral("sub_djrq"), date);
            s.set(QStringLiteral("sub_wpsl"), data::CellNumber(lines, r, "sub_sl"));
            // sub_fg is -1 for goods going out and 1 for goods coming in.
            s.set(QStringLiteral("sub_fg"), side == 1 ? -1 : 1);
            s.set(QStringLiteral("sub_ckid"), store);
            // goods going out carry their cost, so that the moving average stays right
            if (side == 1) s.set(QStringLiteral("sub_cbj"), AverageCost(conn_, store, item));
            s.Save();
        }
        h.RebuildPartnerStock();
    }
}

void TCK_THD::CheckDelete() {
    // Every line of both sides is loaded with its own side's definition and deleted before the
    // generated documents.
    for (int side : {1, 2})
        for (int id : ids(tool_, QStringLiteral("select id from CK_THDSUB") + n(side) + QStringLiteral(" where sub_fid = ") + n(Id()) + QStringLiteral(" order by id")))
            TCK_THDSUB(conn_, side, id).Delete();
    deleteGenerated(tool_, conn_, Id(), QStringLiteral("701"), true);
}

// The two line tables share columns and differ in name and in the case of the parent-key name;
// side 1 gives CK_THDSUB1 and any other value gives CK_THDSUB2.
const core::TableDef& TCK_THDSUB::Def(int side) {
    static const core::TableDef out(QStringLiteral("CK_THDSUB1"), QStringLiteral("id"), core::Key::ProgramId,
                                    {{"sub_bz", Col::Text}, {"sub_fzsl", Col::Float}, {"sub_sl", Col::Float}, {"sub_wpid", Col::Int}, {"SUB_FID", Col::Int},
                                     {"id", Col::Int}});
    static const core::TableDef in(QStringLiteral("CK_THDSUB2"), QStringLiteral("id"), core::Key::ProgramId,
                                   {{"sub_bz", Col::Text}, {"sub_fzsl", Col::Float}, {"sub_sl", Col::Float}, {"sub_wpid", Col::Int}, {"sub_fid", Col::Int},
                                    {"id", Col::Int}});
    return side == 1 ? out : in;
}

TCK_THDSUB::TCK_THDSUB(engine::Connection* c, int side) : TRecord(c, Def(side)) { IsNew = 1; }
TCK_THDSUB::TCK_THDSUB(engine::Connection* c, int side, int id) : TRecord(c, Def(side)) { Load(id); }

void TCK_THDSUB::CheckSave() {
    // write() skips rows whose item is 0, so a save from there never reaches this failure.
    if (Int(QStringLiteral("sub_wpid")) == 0) Fail(QStringLiteral("物品编号不能为空"));
}

// ---------- the kinds ----------

const DocumentKind& TransferKind() {
    // Aggregate initialisation matches DocumentKind's members by position, so adding or reordering
    // a member there shifts every value here; the transfer generates type 502 and prices lines by
    // average cost.
    static const DocumentKind k{
        "transfer", "调拨单", "调拨单", "02.03", "TBD", 3, -1, "", {}, false, "", "select * from JC_CKINFO order by ck_no", "正在保存，请稍候!!!",
        "调拨单管理", {502},
        {Picked(ItemColumn("wp_no")), ItemColumn("wp_mc"), ItemColumn("wp_xh"), ItemColumn("wp_gg"), SummedPerUnit(Editable(Column("sub_wpsl", "数量", 80, "0.####"))),
         Editable(Column("sub_wpdj", "单价", 70, "0.00##")), Summed(Column("sub_wpje", "金额", 90, "0.00")), ItemColumn("wp_jldw"),
         SummedPerUnit(Editable(Column("sub_fzsl", "辅助数量", 70, "0.####")), "wp_fzdw"), ItemColumn("wp_fzdw"), Editable(Column("sub_bz", "备注", 120)),
         Column("kcs", "库存数量", 80, "0.####")},
        installCostedRules};
    return k;
}

const DocumentKind& ExchangeKind() {
    // The exchange has no rights code and no line rules (nullptr); its message text is the same as
    // TCK_THD::CheckSave's failure.
    static const DocumentKind k{
        "exchange", "调换单", "调换单", "", "DHD", 3, -1, "", {}, true, "单位编号不能为空!!!", kActiveWarehouses, "正在保存，请稍候!!!", "调换单管理", {701},
        exchangeColumns(), nullptr};
    return k;
}

const DocumentKind& OverflowKind() {
    // Overflow and loss differ in rights code, number key, document type, quantity title and one
    // value (1 here, -1 for loss); both price lines by average cost.
    static const DocumentKind k{
        "overflow", "生产报溢单", "生产报溢单", "02.06", "BYD", 3, 1, "", {{"", 801, ""}}, true, "单位名称为空，故不能保存!!!", kActiveWarehouses,
        "正在保存处理，请稍候!!!", "生产报溢单管理", {801}, overflowColumns("报溢数量"), installCostedRules};
    return k;
}

const DocumentKind& LossKind() {
    static const DocumentKind k{
        "loss", "生产报损单", "生产报损单", "02.05", "BSD", 3, -1, "", {{"", 802, ""}}, true, "单位名称为空，故不能保存!!!", kActiveWarehouses,
        "正在保存处理，请稍候!!!", "生产报损单管理", {802}, overflowColumns("报损数量"), installCostedRules};
    return k;
}

// ---------- the transfer being edited ----------

TransferDocument::TransferDocument(engine::Connection* c) : StockDocument(c, TransferKind()) {}

void TransferDocument::open(int id) {
    // CKC is also exposed as ckid, which the stock column follows, and the partner's code and name
    // are joined from jc_dwinfo.
    openHeader(QStringLiteral("select a.*, a.CKC as ckid, b.dw_no, b.dw_mc from CK_TBD a left join jc_dwinfo b on a.DWID = b.ID where a.ID = :id"),
               {{"id", engine::Value::integer(id)}});
    // Columns are renamed to the stock-line names (sub_wpsl, sub_wpdj, sub_wpje) so the costed
    // rules and grid columns apply; kcs starts at 0 until refreshStock fills it.
    openLines(QStringLiteral("select a.AUTOID, a.SUB_WPID, a.SUB_SL as sub_wpsl, a.sub_dj as sub_wpdj, a.sub_je as sub_wpje, a.sub_fzsl, a.SUB_BZ, a.sub_chk, "
                             "b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw, b.wp_fzdw, 0.0 as kcs from CK_TBDSUB a left join jc_wpinfo b on a.SUB_WPID = b.ID "
                             "where a.SUB_FID = :id order by a.AUTOID"),
              {{"id", engine::Value::integer(id)}});
    // Stock is fetched only for a stored transfer, i.e. when id > 0.
    if (id > 0) refreshStock();
}

// Only the header value changes; no stock refresh follows, since the transfer's stock column
// tracks the source warehouse.
void TransferDocument::setTarget(int id) { setHeaderValue(QStringLiteral("RKC"), engine::Value::integer(id)); }

int TransferDocument::write() {
    // id_ 0 means a new transfer; otherwise the stored one is loaded and must exist.
    std::unique_ptr<TCK_TBD> h(id_ ? new TCK_TBD(conn_, id_) : new TCK_TBD(conn_));
    if (id_ && !h->IsLoaded()) refuse(QStringLiteral("查无此记录"));
    // Pairs are taken before any line is deleted, so items removed from the grid can still be
    // checked for negative stock after the repost.
    auto before = id_ ? generatedPairs(tool_, id_, QStringLiteral("501,502")) : std::vector<std::pair<int, int>>();
    // The old lines are deleted and the new ones inserted afresh, so their autoids change on every
    // save.
    if (id_) h->DeleteLines();
    h->set(QStringLiteral("DJBH"), headerText(QStringLiteral("DJBH")).trimmed());
    h->set(QStringLiteral("DWID"), headerInt(QStringLiteral("DWID")));
    h->set(QStringLiteral("DJRQ"), data::DateOf(headerValue(QStringLiteral("DJRQ"))));
    h->set(QStringLiteral("DJZT"), headerInt(QStringLiteral("DJZT")));
    h->set(QStringLiteral("CKC"), warehouse());
    h->set(QStringLiteral("RKC"), target());
    h->set(QStringLiteral("ZDR"), headerText(QStringLiteral("ZDR")));
    h->set(QStringLiteral("SHR1"), headerText(QStringLiteral("SHR1")));
    h->Save();
    for (int r = 0; r < lineCount(); ++r) {
        if (lineInt(r, QStringLiteral("SUB_WPID")) == 0) continue;   // blank lines (typed ones were resolved or refused)
        TCK_TBDSUB l(conn_);
        double qty = lineNumber(r, QStringLiteral("sub_wpsl")), price = lineNumber(r, QStringLiteral("sub_wpdj"));
        l.set(QStringLiteral("SUB_FID"), h->Id());
        l.set(QStringLiteral("SUB_WPID"), lineInt(r, QStringLiteral("SUB_WPID")));
        l.set(QStringLiteral("SUB_SL"), qty);
        l.set(QStringLiteral("SUB_BZ"), lineText(r, QStringLiteral("SUB_BZ")));
        l.set(QStringLiteral("sub_fzsl"), lineNumber(r, QStringLiteral("sub_fzsl")));
        l.set(QStringLiteral("sub_dj"), price);
        l.set(QStringLiteral("sub_je"), core::RoundMoney(qty * price));
        l.set(QStringLiteral("sub_chk"), false);
        l.Save();
    }
    // Posting comes after all lines are saved because PostTransfer reads them back from CK_TBDSUB.
    h->PostTransfer();
    // Checked after the repost so the new documents count; a refusal throws after everything is
    // written, so only the surrounding transaction undoes those writes.
    checkDropped(conn_, before);
    return h->Id();
}

// ---------- the exchange being edited ----------

ExchangeDocument::ExchangeDocument(engine::Connection* c) : StockDocument(c, ExchangeKind()) {
    // Adds the second line set (In); set 0 is Out.
    addLineSet();
    // Both sets resolve typed items with the same binding.
    itemBinding(In) = itemBinding(Out);
    // The In set takes the same column titles as Out.
    for (const auto& col : kind().columns) setFieldTitle(col.field, col.title, In);
    // Picking an item on a side refreshes that side's stock against its own warehouse: the source
    // for Out, the target for In.
    onLineChange({"sub_wpid"}, [this](int) { refreshStockOf(Out, warehouse()); }, Out);
    onLineChange({"sub_wpid"}, [this](int) { refreshStockOf(In, target()); }, In);
}

void ExchangeDocument::open(int id) {
    // CKCID is exposed as ckid, the source warehouse of the Out set.
    openHeader(QStringLiteral("select a.*, a.CKCID as ckid, b.dw_no, b.dw_mc from CK_THD a left join jc_dwinfo b on a.dwid = b.ID where a.ID = :id"),
               {{"id", engine::Value::integer(id)}});
    // side + 1 maps Out (0) to CK_THDSUB1 and In (1) to CK_THDSUB2; id is renamed autoid so both
    // sets load like other stock lines.
    for (int side : {Out, In})
        openLines(QStringLiteral("select a.id as autoid, a.sub_wpid, a.sub_sl as sub_wpsl, a.sub_fzsl, a.sub_bz, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw, "
                                 "b.wp_fzdw, 0.0 as kcs from CK_THDSUB%1 a left join jc_wpinfo b on a.sub_wpid = b.ID where a.sub_fid = :id order by a.id")
                      .arg(side + 1),
                  {{"id", engine::Value::integer(id)}}, side);
    if (id > 0) refreshBothStocks();
}

// The source is the document's own warehouse.
void ExchangeDocument::setSource(int id) { setWarehouse(id); }

void ExchangeDocument::setTarget(int id) {
    setHeaderValue(QStringLiteral("RKCID"), engine::Value::integer(id));
    // Unlike the transfer, the exchange refreshes the In set's stock as soon as the target
    // changes.
    refreshStockOf(In, id);
}

void ExchangeDocument::refreshBothStocks() {
    refreshStockOf(Out, warehouse());
    refreshStockOf(In, target());
}

int ExchangeDocument::write() {
    std::unique_ptr<TCK_THD> h(id_ ? new TCK_THD(conn_, id_) : new TCK_THD(conn_));
    if (id_ && !h->IsLoaded()) refuse(QStringLiteral("查无此记录"));
    // Taken before ResetLines deletes the old 701 documents, which are where the pairs come from.
    auto before = id_ ? generatedPairs(tool_, id_, QStringLiteral("701")) : std::vector<std::pair<int, int>>();
    // ResetLines removes the old documents by SQL, so PostExchange's own delete finds nothing for
    // a stored exchange.
    if (id_) h->ResetLines();
    h->set(QStringLiteral("DJBH"), headerText(QStringLiteral("DJBH")).trimmed());
    h->set(QStringLiteral("DJRQ"), data::DateOf(headerValue(QStringLiteral("DJRQ"))));
    h->set(QStringLiteral("ZDR"), headerText(QStringLiteral("ZDR")));
    h->set(QStringLiteral("CKCID"), warehouse());
    h->set(QStringLiteral("RKCID"), target());
    h->set(QStringLiteral("dwid"), headerInt(QStringLiteral("dwid")));
    h->Save();
    for (int side : {Out, In})
        for (int r = 0; r < lineCount(side); ++r) {
            if (lineInt(r, QStringLiteral("sub_wpid"), side) == 0) continue;
            // The line record for a side is built from side + 1, the same mapping open() uses.
            TCK_THDSUB l(conn_, side + 1);
            l.set(QStringLiteral("SUB_FID"), h->Id());
            l.set(QStringLiteral("sub_wpid"), lineInt(r, QStringLiteral("sub_wpid"), side));
            l.set(QStringLiteral("sub_sl"), lineNumber(r, QStringLiteral("sub_wpsl"), side));
            l.set(QStringLiteral("sub_fzsl"), lineNumber(r, QStringLiteral("sub_fzsl"), side));
            l.set(QStringLiteral("sub_bz"), lineText(r, QStringLiteral("sub_bz"), side));
            l.Save();
        }
    h->PostExchange();
    checkDropped(conn_, before);
    return h->Id();
}

// ---------- whole deletes ----------

void DeleteTransfer(engine::Connection* c, int transferId) {
    // Everything the delete does, generated documents included, is committed only at
    // scope.commit(); a throw before it leaves the scope uncommitted.
    core::TransactionScope scope(c);
    TCK_TBD h(c, transferId);
    // A missing record is refused before anything is deleted.
    if (!h.IsLoaded()) refuse(QStringLiteral("查无此记录"));
    h.Delete();
    scope.commit();
}

void DeleteExchange(engine::Connection* c, int exchangeId) {
    core::TransactionScope scope(c);
    TCK_THD h(c, exchangeId);
    if (!h.IsLoaded()) refuse(QStringLiteral("查无此记录"));
    h.Delete();
    scope.commit();
}

int SourceOfDocument(engine::Connection* c, int document) {
    data::TKWRTOOL tool(c);
    // Only documents of the three types generated by transfers and exchanges are matched.
    return tool.ScalarInt(QStringLiteral("select glid from dbjl where id = ") + n(document) + QStringLiteral(" and djlx in (501,502,701)"));
}

// Looks up the source, then deletes it inside DeleteTransfer's own transaction.
void DeleteTransferOfDocument(engine::Connection& c, int document) { DeleteTransfer(&c, SourceOfDocument(&c, document)); }
void DeleteExchangeOfDocument(engine::Connection& c, int document) { DeleteExchange(&c, SourceOfDocument(&c, document)); }

int RepairExchanges(engine::Connection* c) {
    // One transaction covers every exchange, so a failure in any repost commits none of them.
    core::TransactionScope scope(c);
    data::TKWRTOOL tool(c);
    int done = 0;
    for (int id : ids(tool, QStringLiteral(" select id from CK_THD where djrq >= '2019-05-01' order by id"))) {
        TCK_THD h(c, id);
        // Lines are deleted before headers, as in ResetLines; PostExchange's own delete then finds
        // nothing.
        tool.ExecSql(QStringLiteral("delete from dbjlsub where sub_id in (select id from dbjl where glid = ") + n(id) + QStringLiteral(" and djlx = 701)"));
        tool.ExecSql(QStringLiteral("delete from dbjl where glid = ") + n(id) + QStringLiteral(" and djlx = 701"));
        h.PostExchange();
        // Counts exchanges reposted, not documents; each repost creates two.
        ++done;
    }
    scope.commit();
    return done;
}

} // namespace warehouse
