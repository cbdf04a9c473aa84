/*
 * Defines the two stock document kinds, other receipt and other issue, as data and implements
 * StockDocument on top of them. A kind supplies captions, number key, kind-box entries with their
 * types, the partner rule, line columns and rule callbacks, and the model reads these in open,
 * initNew, type, check and write. So receipt and issue differ through sign, partnerRequired and
 * the callbacks rather than through branches. write saves the DBJL header first, then one DBJLSUB
 * per line with an item sharing that header, then calls RebuildPartnerStock and the kind's
 * afterLines hook.
 */
#include "warehouse/stockdocument.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "warehouse/dbjl.h"
#include "warehouse/doctypes.h"
#include "warehouse/otherdocs.h"

namespace warehouse {

using core::Column;
using core::Editable;
using core::ItemColumn;
using core::Picked;
using core::Summed;
using core::SummedPerUnit;

// ---------- the kinds ----------

const DocumentKind& OtherReceiptKind() {
    // Two entries give type 13 (其他入库 and 委外入库), and type() takes the first entry whose fjsm
    // matches. Only 采购入库 carries a djmc, which write() stores when the type is 2303. The warehouse
    // list leaves out warehouses whose ck_tyf is 1, and the management list also shows type 100,
    // the opening documents a receipt window can save.
    static const DocumentKind k{
        "other receipt", "其他入库单", "其他入库单", "02.01", "ck_qtrkd", 3, 1, "入库类型：",
        {{"其他入库", 13, ""}, {"返工入库", 2302, ""}, {"采购入库", 2303, "采购入库"}, {"委外入库", 13, ""}},
        false, "", "select * from jc_ckinfo where isnull(ck_tyf,0) <> 1 order by ck_no", "正在保存处理，请稍候!!!",
        "其他入库单管理", {13, 2302, 2303, 100},
        {ItemColumn("wp_no", "物品代号"), Picked(ItemColumn("wp_mc", "商品名称")), Picked(Column("sub_scph", "批号", 80)),
         Editable(ItemColumn("wp_xh")), Editable(ItemColumn("wp_gg")), ItemColumn("wp_jldw"),
         SummedPerUnit(Editable(Column("sub_wpsl", "入库数量", 80, "0.####"))), Editable(Column("sub_wpdj", "单价", 70, "0.00##")),
         Summed(Column("sub_wpje", "金额", 90, "0.00")), SummedPerUnit(Editable(Column("sub_fzsl", "辅助数量", 70, "0.####")), "wp_fzdw"),
         Editable(Column("sub_kgs", "公斤数", 70, "0.####")), Editable(Column("sub_zzl", "总重量", 70, "0.####")), ItemColumn("wp_fzdw"),
         Column("kcs", "库存数量", 80, "0.####"), Editable(Column("sub_bz", "备注", 120))},
        InstallOtherReceiptRules};
    return k;
}

const DocumentKind& OtherIssueKind() {
    // Sign -1 makes every line an issue, and partnerRequired makes check() refuse a save with DWID
    // 0 using the text that follows. Unlike the receipt, every warehouse is listed, 其他出库 and 委外出库
    // both give type 23, and the item number column is pickable.
    static const DocumentKind k{
        "other issue", "其他出库单", "其他出库单", "02.02", "ck_qtckd", 3, -1, "出库类型：",
        {{"其他出库", 23, ""}, {"返工出库", 2301, ""}, {"委外出库", 23, ""}},
        true, "单位名称为空，故不能保存!!!", "select * from jc_ckinfo order by ck_no", "正在处理,请稍候",
        "其他出库单管理", {23, 2301},
        {Picked(ItemColumn("wp_no", "物品代号")), Picked(ItemColumn("wp_mc", "商品名称")), Picked(Column("sub_scph", "批号", 80)),
         Editable(ItemColumn("wp_xh")), Editable(ItemColumn("wp_gg")), ItemColumn("wp_jldw"),
         SummedPerUnit(Editable(Column("sub_wpsl", "出库数量", 80, "0.####"))), Editable(Column("sub_wpdj", "成本价", 70, "0.00##")),
         Summed(Column("sub_wpje", "金额", 90, "0.00")), Editable(Column("sub_kgs", "公斤数", 70, "0.####")),
         Editable(Column("sub_zzl", "总重量", 70, "0.####")), SummedPerUnit(Editable(Column("sub_fzsl", "辅助数量", 70, "0.####")), "wp_fzdw"),
         Editable(Column("sub_a1", "颜色", 60)), Column("kcs", "库存数量", 80, "0.####"), Editable(Column("sub_bz", "备注", 120))},
        InstallOtherIssueRules};
    return k;
}

// Looks the id up among the two kinds in turn; an unknown id gives nullptr, so callers must test
// the result.
const DocumentKind* FindDocumentKind(const QString& id) {
    for (const DocumentKind* k : {&OtherReceiptKind(), &OtherIssueKind()})
        if (id == QLatin1String(k->id)) return k;
    return nullptr;
}

// Keeps every field starting with wp_ plus the batch, quantity, price and amount columns, compared
// in lower case. For the receipt that keeps wp_fzdw but drops 辅助数量, 公斤数, 总重量, 库存数量 and 备注; each
// kept copy becomes read-only and loses its picker.
core::GridColumns ListLineColumns(const DocumentKind& kind) {
    core::GridColumns out;
    for (const auto& c : kind.columns) {
        QString f = c.field.toLower();
        if (f.startsWith(QLatin1String("wp_")) || f == QLatin1String("sub_scph") || f == QLatin1String("sub_wpsl") || f == QLatin1String("sub_wpdj") ||
            f == QLatin1String("sub_wpje")) {
            core::GridColumn l = c;
            l.readOnly = true;
            l.pick = false;
            out.push_back(l);
        }
    }
    return out;
}

// ---------- the document ----------

StockDocument::StockDocument(engine::Connection* c, const DocumentKind& kind) : DocumentModel(c), kind_(kind) {
    itemBinding().columns.emplace_back(QStringLiteral("wp_kgs"), QStringLiteral("sub_kgs"));
    for (const auto& col : kind_.columns) setFieldTitle(col.field, col.title);
    // The kind's rules run last, after every field title is set from the columns.
    if (kind_.rules) kind_.rules(*this);
}

void StockDocument::open(int id) {
    // The partner's dw_no and dw_mc come through a left join, so a document without a partner
    // still opens.
    openHeader(QStringLiteral("select a.*,b.dw_no,b.dw_mc from dbjl a left join jc_dwinfo b on a.dwid=b.id where a.id=:id"), {{"id", engine::Value::integer(id)}});
    openLines(kind_.linesSql ? QString::fromUtf8(kind_.linesSql)
                             : QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw, 0.0 as kcs from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id "
                                              "where a.sub_id=:sub_id order by a.autoid"),
              {{"sub_id", engine::Value::integer(id)}});
    // The default lines query only returns kcs as 0.0; the stock is read here, and only for a
    // stored document (id > 0).
    if (id > 0) refreshStock();
}

void StockDocument::initNew() {
    const data::Session& s = data::CurrentSession();
    auto put = [this](const char* f, const engine::Value& v) { header_.setValue(f, v); };
    // The date is taken from the server, not the client clock, and the kind starts as the first
    // entry of the kind box.
    put("DJRQ", engine::Value::text(tool_.ServerDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString()));
    put("zdr", engine::Value::text(data::toStd(s.operatorName)));
    if (!kind_.kinds.empty()) put("fjsm", engine::Value::text(kind_.kinds.front().fjsm));
    // a receipt numbered from the operator's prefix gets its number when it is saved
    const DocumentType* t = FindDocumentType(kind_.kinds.empty() ? 0 : kind_.kinds.front().type);
    // later holds only for a receipt whose first type has autoNumber set and an operator with a
    // non-empty ReceiptPrefix; djbh then stays empty here. Otherwise a number is drawn when
    // numberKey is not empty.
    bool later = t && t->autoNumber && kind_.sign > 0 && !s.ReceiptPrefix.isEmpty();
    QString number;
    if (*kind_.numberKey && !later) number = core::NextDocumentNumber(kind_.numberWidth, QString::fromUtf8(kind_.numberKey));
    put("djbh", engine::Value::text(data::toStd(number)));
}

void StockDocument::initLine(int row, int set) {
    putLineValue(row, QStringLiteral("sub_wpsl"), engine::Value::real(0), set);
    setModified(true);
}

int StockDocument::type() const {
    // A receipt in opening mode (flag set or DJLX already 100) is type 100 whatever the kind box
    // says. Otherwise an unmatched fjsm falls back to the first kind's type, and a kind with no
    // entries gives 0.
    if (kind_.sign > 0 && opening()) return 100;
    QString fjsm = headerText(QStringLiteral("fjsm"));
    for (const auto& k : kind_.kinds)
        if (fjsm == QString::fromUtf8(k.fjsm)) return k.type;
    return kind_.kinds.empty() ? 0 : kind_.kinds.front().type;
}

void StockDocument::setWarehouse(int id) {
    setHeaderValue(QStringLiteral("ckid"), engine::Value::integer(id));
    refreshStock();
}

void StockDocument::setDate(const QDate& d) {
    setHeaderValue(QStringLiteral("DJRQ"), engine::Value::text(d.toString(QStringLiteral("yyyy-MM-dd")).toStdString()));
}

void StockDocument::refreshStockOf(int set, int store) {
    engine::Dataset& d = lines(set);
    // Without a kcs or sub_wpid column there is nothing to fill.
    int fk = d.fieldIndex("kcs"), fi = d.fieldIndex("sub_wpid");
    if (fk < 0 || fi < 0) return;
    bool was = isModified();
    // The cursor position is restored after the loop so the grid stays on the same row.
    int pos = d.position();
    for (int r = 0; r < d.recordCount(); ++r) {
        int item = static_cast<int>(d.value(r, fi).toInt());
        d.moveTo(r);
        // A line gets null stock when the store or the item is 0, otherwise what StockQty reads
        // for that warehouse and item.
        d.setValue(fk, store && item ? engine::Value::real(StockQty(conn_, store, item)) : engine::Value());
        d.post();
    }
    d.moveTo(pos);
    setModified(was);   // the stock column is not an edit
}

void StockDocument::check() {
    // Refusals raise AppError, so the first failing rule stops the save; blank lines (sub_wpid 0)
    // never reach checkLine.
    if (kind_.partnerRequired && headerInt(QStringLiteral("DWID")) == 0) throw data::AppError(QString::fromUtf8(kind_.partnerMissing));
    if (kind_.checkLine)
        for (int r = 0; r < lineCount(); ++r)
            if (lineInt(r, QStringLiteral("sub_wpid")) != 0) kind_.checkLine(*this, r);
}

QString StockDocument::lineRemovalRefusal(int row, int set) const {
    // Only existing lines of set 0 are asked about; other sets, rows out of range or a kind
    // without lineRemoval give an empty text, which allows the removal.
    return set == 0 && kind_.lineRemoval && row >= 0 && row < lineCount() ? kind_.lineRemoval(*this, row) : QString();
}

int StockDocument::write() {
    // the caller protocol of the store (warehouse/dbjl.h)
    std::unique_ptr<tdbjl> h(id_ ? new tdbjl(conn_, id_) : new tdbjl(conn_));
    if (id_) h->DeleteLines();
    int t = type();
    QDate date = data::DateOf(headerValue(QStringLiteral("DJRQ")));
    h->set(QStringLiteral("ckid"), warehouse());
    h->set(QStringLiteral("DJLX"), t);
    h->set(QStringLiteral("fjsm"), headerText(QStringLiteral("fjsm")));
    for (const auto& k : kind_.kinds)
        if (k.type == t && *k.djmc) h->set(QStringLiteral("djmc"), QString::fromUtf8(k.djmc));
    h->set(QStringLiteral("DWID"), headerInt(QStringLiteral("DWID")));
    h->set(QStringLiteral("DJRQ"), date);
    h->set(QStringLiteral("djbh"), headerText(QStringLiteral("djbh")).trimmed());
    h->set(QStringLiteral("zdr"), headerText(QStringLiteral("zdr")));
    h->set(QStringLiteral("sh"), 1);
    h->set(QStringLiteral("bz"), headerText(QStringLiteral("bz")));
    for (const char* f : kind_.headerFields) h->set(QString::fromUtf8(f), headerText(QString::fromUtf8(f)));
    // An opening document (type 100) without a year gets the fiscal year of its date; a stored
    // year is kept.
    if (t == 100 && h->Int(QStringLiteral("nf")) == 0) h->set(QStringLiteral("nf"), core::FiscalYearOf(date));
    // The header is saved before any line so that h->Id() is known for each line's sub_id.
    h->Save();
    engine::Dataset& d = lines();
    // assignFrom skips these fields, so values in the grid row never reach them; sub_id is set
    // just below from the header.
    static const QStringList computed = {QStringLiteral("sub_id"), QStringLiteral("sub_nf"), QStringLiteral("sub_order"), QStringLiteral("sub_wpje"),
                                         QStringLiteral("sub_wprks"), QStringLiteral("sub_jgrks"), QStringLiteral("sub_yjbz")};
    for (int r = 0; r < d.recordCount(); ++r) {
        if (lineInt(r, QStringLiteral("sub_wpid")) == 0) continue;   // blank lines (typed ones were resolved or refused)
        tdbjlsub s(conn_);
        s.ShareHeader(h.get());
        s.assignFrom(d, r, computed);
        s.set(QStringLiteral("sub_id"), h->Id());
        s.set(QStringLiteral("sub_ckid"), warehouse());
        s.SetItem(lineInt(r, QStringLiteral("sub_wpid")));
        s.set(QStringLiteral("sub_djrq"), date);
        s.set(QStringLiteral("sub_fg"), kind_.sign);
        // issues carry their cost too, so that the moving average stays right
        s.set(QStringLiteral("sub_cbj"), lineNumber(r, QStringLiteral("sub_wpdj")));
        s.PreviousAutoid = lineInt(r, QStringLiteral("autoid"));
        // lines that add stock need no check of their own: the replaced lines are checked below
        s.SkipStockCheck = kind_.sign * lineNumber(r, QStringLiteral("sub_wpsl")) >= 0;
        s.Save();
        if (kind_.afterLine) kind_.afterLine(*this, r, s);
    }
    // Runs after every line is saved; the id returned is the header's, whether new or existing.
    h->RebuildPartnerStock();
    if (kind_.afterLines) kind_.afterLines(*this, *h);
    return h->Id();
}

} // namespace warehouse
