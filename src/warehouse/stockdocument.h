#pragma once
// A stock document (a DBJL header and its DBJLSUB lines) being edited, as a widget-free model:
// the document kinds as data (caption, template, number key, the kinds of its list box and the type
// each gives, whether it needs a partner, the types its management list shows, its line columns
// and its edit rules), and one save that follows the caller protocol of the store in one transaction.
#include "core/columns.h"
#include "core/documentmodel.h"
#include <QDate>
#include <functional>
#include <vector>

namespace warehouse {

class StockDocument;
class tdbjl;
class tdbjlsub;

struct DocumentKind {
    const char* id;              // "other receipt"
    const char* caption;         // window caption, e.g. "其他入库单"
    const char* report;          // printed template pri/<report>.rmf
    const char* right;           // right to open the window
    const char* numberKey;       // NextDocumentNumber key of a new document ("" : none drawn)
    int numberWidth;
    int sign;                    // +1 lines come in, -1 lines go out
    const char* kindLabel;       // the label of the kind box ("" : no kind box)
    struct Kind { const char* fjsm; int type; const char* djmc; };
    std::vector<Kind> kinds;     // the kind box's items and the type each gives (the first is the default)
    bool partnerRequired;
    const char* partnerMissing;  // the refusal when a partner is required and missing
    const char* warehouseSql;    // the warehouse list of the window
    const char* waitText;        // the wait window's text while saving
    const char* listCaption;     // the management list
    std::vector<int> listTypes;  // the types the management list shows
    core::GridColumns columns;   // the line grid
    std::function<void(StockDocument&)> rules;   // installs the edit rules

    // What a kind adds to every stock document (left empty by the kinds that need none):
    const char* heading = nullptr;      // the window's heading when it is not the caption
    const char* linesSql = nullptr;     // the lines with what the kind shows of them (parameter :sub_id)
    std::vector<const char*> headerFields;   // further header columns the kind writes (cldwid)
    // Each line with an item, before the transaction: the kind's refusals.
    std::function<void(const StockDocument&, int row)> checkLine;
    // Inside the save's transaction: after each line is saved (its ledger rows), after the last one.
    std::function<void(StockDocument&, int row, tdbjlsub& line)> afterLine;
    std::function<void(StockDocument&, tdbjl& header)> afterLines;
    // Why a line may not be removed from the window ("" : it may).
    std::function<QString(const StockDocument&, int row)> lineRemoval;
};

// The kinds of stock document there are windows for.
const DocumentKind& OtherReceiptKind();
const DocumentKind& OtherIssueKind();
const DocumentKind* FindDocumentKind(const QString& id);
// What a management list shows of a kind's lines: its item, batch, quantity, price and amount
// columns, read-only.
core::GridColumns ListLineColumns(const DocumentKind& kind);

class StockDocument : public core::DocumentModel {
public:
    StockDocument(engine::Connection* c, const DocumentKind& kind);
    const DocumentKind& kind() const { return kind_; }

    // A stock-initialisation document (type 100) opened in a receipt window.
    void setOpening(bool on) { opening_ = on; }
    bool opening() const { return opening_ || headerInt(QStringLiteral("DJLX")) == 100; }
    // The document's type from its kind box (and the opening flag).
    int type() const;

    void setWarehouse(int id);    // ckid; the stock column follows
    int warehouse() const { return headerInt(QStringLiteral("ckid")); }
    void setKind(const QString& fjsm) { setHeaderValue(QStringLiteral("fjsm"), engine::Value::text(data::toStd(fjsm))); }
    void setDate(const QDate& d);
    // The stock column "kcs" of every line in the document's warehouse (login year, all batches).
    void refreshStock() { refreshStockOf(0, warehouse()); }
    // The same for the lines of one set in a given warehouse (a document with a grid per warehouse).
    void refreshStockOf(int set, int store);
    QString lineRemovalRefusal(int row, int set = 0) const override;

protected:
    void open(int id) override;
    void initNew() override;
    void initLine(int row, int set) override;
    void check() override;
    int write() override;

private:
    const DocumentKind& kind_;
    bool opening_ = false;
};

} // namespace warehouse
