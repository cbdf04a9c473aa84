#pragma once
// The stock document store: every movement of goods is a document, one DBJL header and its DBJLSUB
// lines. Stock is never stored; it is the sum of the signed line quantities of a fiscal year.
//
// How a caller writes a document (always inside one transaction on the main connection):
//   1. core::TransactionScope t;
//   2. new document: tdbjl h(conn);  existing: tdbjl h(conn, id); h.DeleteLines();
//   3. fill the header: DJLX, DWID, DJRQ, ckid, djbh (from NextDocumentNumber with the type's key, or
//      empty for the automatic number of types 13, 21, 100, 2302, 2303), zdr, bz, fjsm where the screen
//      has one, djmc for types without a forced name, glid/fbid/xsh for generated documents,
//      sfje/zkid/yhje when money changes hands, cldwid for outsourcing orders, nf only for type 100.
//   4. h.Save();  — the header now has its ID
//   5. per line with an item: tdbjlsub l(conn); l.ShareHeader(&h); sub_id = h.Id(), sub_ckid, sub_wpid, sub_wpsl (positive),
//      sub_fg (the type's sign), sub_wpdj, sub_cbj (price for receipts, cost for issues), sub_fzsl,
//      sub_djrq = header date, sub_bz, sub_scph, sub_a1, sub_kgs, sub_zzl, order/notice links, and
//      l.PreviousAutoid = the autoid the row was loaded with (0 for a new row); l.Save();
//   6. h.RebuildPartnerStock();
//   (follow-ups of the lines: a purchase receipt line (102) recounts its purchase order line's received
//   quantity, an outsourcing receipt line (302) its order line's received totals; a re-created
//   outsourcing order line (301) takes over the receipts of the line it replaces)
//   7. t.commit();
// Refusals raise "错误:" + text; the caller rolls back and nothing of the document remains.
#include "core/tbase.h"
#include "warehouse/doctypes.h"
#include <QDate>
#include <memory>
#include <vector>

namespace warehouse {

class tdbjlsub;

class tdbjl : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit tdbjl(engine::Connection* c);
    tdbjl(engine::Connection* c, int id);

    // "删除": an interactive delete of a whole document, refused when it leaves stock negative.
    QString DeleteMode;

    // Deletes the lines before the document is written again (their checks and follow-ups run).
    void DeleteLines();
    // Types 21 and 22: the goods at the customer (T_DWKC) follow the document's lines.
    void RebuildPartnerStock();
    // The lines in the order of the store.
    std::vector<std::unique_ptr<tdbjlsub>> Lines();

    int Type() const { return Int(QStringLiteral("DJLX")); }
    const DocumentType* TypeInfo() const { return FindDocumentType(Type()); }

protected:
    void CheckSave() override;
    void WriteRow() override;
    void AfterSave() override;
    void CheckDelete() override;
    void AfterDelete() override;

private:
    void autoNumber();
    std::vector<std::unique_ptr<tdbjlsub>> deleted_;
};

class tdbjlsub : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit tdbjlsub(engine::Connection* c);
    tdbjlsub(engine::Connection* c, int autoid);

    int PreviousAutoid = 0;
    void SetItem(int item);   // 0 fails at once with "1物品编号不能为空!!!"
    tdbjl& Header();          // loaded by sub_id on first use
    void ResetHeader() { header_.reset(); shared_ = nullptr; }
    // The line's rules read this header (saved just before, alive while the line is saved) instead of
    // loading it again: a document's lines share their header.
    void ShareHeader(tdbjl* header) { shared_ = header; }
    // A line that only adds stock cannot make it negative: its caller may skip the stock check when
    // the lines it replaced are checked afterwards (tdbjl::RebuildPartnerStock does that).
    bool SkipStockCheck = false;

protected:
    void CheckSave() override;
    void AfterSave() override;
    void CheckDelete() override;
    void AfterDelete() override;

private:
    void refreshOrderLine(int orderLine);
    void recountPurchaseLine(int orderLine);
    std::unique_ptr<tdbjl> header_;
    tdbjl* shared_ = nullptr;
};

// A whole document deleted by an operator from a list (the business history, the management lists):
// the right "01.10", documents of the login year only, never a document that a production line or a
// processing card generates; one document of a transfer (501/502) or an exchange (701) deletes the
// whole transfer or exchange; then the store's interactive delete (closed months, negative stock).
// One transaction (or the caller's); refusals raise "错误:" + text and leave the document.
void DeleteDocumentFromList(engine::Connection* c, int id);
// How a confirmation names a document: "单据编号（单据类型）".
QString DocumentLabel(engine::Connection* c, int id);

// The (warehouse, item) pairs whose stock is below zero in a warehouse that forbids it, as the
// refusal lists them: "(仓库,物品编号,物品名称, 实际库存数量:n)" each; empty when none is.
QString NegativeStockList(engine::Connection* c, const std::vector<std::pair<int, int>>& storeItems);

// Stock of an item in a warehouse over the documents of the login year (one batch, or all when blank).
double StockQty(engine::Connection* c, int warehouse, int item, const QString& batch = QString());
// Moving-average unit cost of an item in a warehouse before an ordering key (0: over every line).
double AverageCost(engine::Connection* c, int warehouse, int item, double orderKey = 0);
// The ordering key of a line dated d and saved now: yyyymmdd then seven digits of the wall clock.
double OrderKey(const QDate& d);

} // namespace warehouse
