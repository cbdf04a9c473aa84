#pragma once
// Documents that move stock without a purchase, sale or production step:
// - the transfer "调拨单" (CK_TBD / CK_TBDSUB): goods leave one warehouse ("出库仓") and enter another
//   ("入库仓"); every save regenerates its two stock documents, the issue (type 501, number + "C",
//   twin flag 1) and the receipt (type 502, number + "R");
// - the exchange "调换单" (CK_THD / CK_THDSUB1 out, CK_THDSUB2 in): some goods leave one warehouse and
//   other goods enter another, for a partner; every save regenerates two type-701 documents numbered
//   from the key "DHD";
// - the overflow "生产报溢单" (801) and loss "生产报损单" (802) documents, plain stock documents.
// The generated documents carry glid = the transfer's or exchange's ID; a transfer or exchange is
// saved and deleted with its documents in one transaction.
#include "core/tbase.h"
#include "warehouse/stockdocument.h"

namespace warehouse {

// ---------- the transfer ----------

class TCK_TBD : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TCK_TBD(engine::Connection* c);
    TCK_TBD(engine::Connection* c, int id);
    // Deletes the lines before the transfer is written again.
    void DeleteLines();
    // Regenerates the issue (501) and the receipt (502) from the saved lines.
    void PostTransfer();

protected:
    void CheckSave() override;     // rights 02.03.01 / 02.03.02, operation log
    void CheckDelete() override;   // right 02.03.03; lines and documents go (a negative stock refuses)
};

class TCK_TBDSUB : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TCK_TBDSUB(engine::Connection* c);
    TCK_TBDSUB(engine::Connection* c, int autoid);
};

// ---------- the exchange ----------

class TCK_THD : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TCK_THD(engine::Connection* c);
    TCK_THD(engine::Connection* c, int id);
    // Before an exchange is written again: its lines and its two documents go.
    void ResetLines();
    // Regenerates the outgoing and the incoming documents from the saved lines.
    void PostExchange();

protected:
    void CheckSave() override;     // a partner is required
    void CheckDelete() override;   // lines and documents go (a negative stock refuses)
};

// The outgoing (1) and incoming (2) goods of an exchange.
class TCK_THDSUB : public core::TRecord {
public:
    TCK_THDSUB(engine::Connection* c, int side);
    TCK_THDSUB(engine::Connection* c, int side, int id);
    static const core::TableDef& Def(int side);

protected:
    void CheckSave() override;   // an item is required
};

// ---------- the document kinds and models ----------

const DocumentKind& TransferKind();
const DocumentKind& ExchangeKind();
const DocumentKind& OverflowKind();
const DocumentKind& LossKind();

// A transfer being edited. The header holds CK_TBD with the source warehouse also as ckid (the
// stock column follows it), the lines hold CK_TBDSUB under the names of the stock lines they
// become (sub_wpsl, sub_wpdj, sub_wpje).
class TransferDocument : public StockDocument {
public:
    explicit TransferDocument(engine::Connection* c);
    int target() const { return headerInt(QStringLiteral("RKC")); }
    void setTarget(int id);

protected:
    void open(int id) override;
    int write() override;
};

// An exchange being edited: line set 0 the goods going out of CKCID (ckid), set 1 the goods coming
// into RKCID; each set shows the stock of its own warehouse.
class ExchangeDocument : public StockDocument {
public:
    enum { Out = 0, In = 1 };
    explicit ExchangeDocument(engine::Connection* c);
    int target() const { return headerInt(QStringLiteral("RKCID")); }
    void setSource(int id);
    void setTarget(int id);
    void refreshBothStocks();

protected:
    void open(int id) override;
    int write() override;
};

// ---------- deleting a whole transfer or exchange ----------

// The whole transfer or exchange in one transaction (or the caller's): lines, both documents (an
// interactive delete: refused when it leaves stock negative where that is forbidden), the header.
void DeleteTransfer(engine::Connection* c, int transferId);
void DeleteExchange(engine::Connection* c, int exchangeId);
// The same, found from one of the generated documents (types 501/502, 701): the business history
// deletes a transfer or an exchange through these.
void DeleteTransferOfDocument(engine::Connection& c, int document);
void DeleteExchangeOfDocument(engine::Connection& c, int document);
// The transfer or exchange behind a generated document (0 when the document has none).
int SourceOfDocument(engine::Connection* c, int document);

// "数据修复": the type-701 documents of every exchange dated from 2019-05-01 on are made again from
// its lines, in one transaction; returns the number of exchanges.
int RepairExchanges(engine::Connection* c);

} // namespace warehouse
