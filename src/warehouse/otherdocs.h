#pragma once
// Other receipts (types 13, 2302, 2303; 100 opened in the receipt window) and other issues (23, 2301).
#include "data/spreadsheet.h"
#include "engine/connection.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace warehouse {

struct OtherLine {
    int item = 0;
    double qty = 0, price = 0, amount = 0, fzsl = 0, kgs = 0, zzl = 0;
    QString batch, colour, remark;
    int previousAutoid = 0;
};

struct OtherDocument {
    bool receipt = true;
    int id = 0;            // 0: a new document
    bool opening = false;  // a stock-initialisation document opened in the receipt window (type 100)
    QString fjsm;          // 其他入库 / 返工入库 / 采购入库 / 委外入库 ; 其他出库 / 返工出库 / 委外出库
    int dwid = 0, ckid = 0;
    QDate djrq;
    QString djbh, bz, zdr;
    std::vector<OtherLine> lines;
};

class StockDocument;

// The document's type from its window and kind.
int OtherDocumentType(const OtherDocument& d);
// The edit rules of the two windows: amounts from quantity and price, pieces from weights, the
// batch of a return, the cost of an issued item, the stock column.
void InstallOtherReceiptRules(StockDocument& d);
void InstallOtherIssueRules(StockDocument& d);
// Saves the document in one transaction (the caller protocol of the store, through StockDocument);
// lines without an item are left out; returns its ID.
// Refusals raise AppError with the store's "错误:" text; nothing stays then.
int SaveOtherDocument(engine::Connection* c, const OtherDocument& d);

// A receipt quantity from kilograms per piece and total weight: truncated, computed so that
// 2.01 × 100 gives 201 and not 200.
double TruncatedQuantity(double a, double b);

// Lines read from a spreadsheet for a receipt: from the second row, column C the item number,
// column U the quantity and column V the secondary quantity. Rows whose item is unknown are skipped
// and reported with their row numbers; a quantity that is not a number stops the import there (the
// rows before it stay) and is reported with its row number.
struct ImportedLine { int item; QString number, name, model, spec, unit, auxUnit; double qty, fzsl; };
std::vector<ImportedLine> ReadReceiptLines(engine::Connection* c, const data::Sheet& sheet, QStringList* problems);
// "批量导入": item numbers and quantities one per line; both boxes must hold as many lines.
std::vector<ImportedLine> ReadPastedLines(engine::Connection* c, const QStringList& numbers, const QStringList& quantities, QString* failure);

} // namespace warehouse
