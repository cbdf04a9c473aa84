#pragma once
// The purchasing kinds of stock document, each a kind row with its rules on warehouse::StockDocument:
// - the purchase receipt (type 102): window "其他入库单" headed "采购入库单", fed from the open lines of
//   approved purchase orders; every receipt line recounts its order line's received quantity, and a
//   save that would receive more than was ordered is refused;
// - the steel-processing order "采购单" (type 301, printed "委外加工单"): steel tubes leave a warehouse
//   for a processor, who owes the blanks cut from them;
// - its receipt "采购入库单" (type 302, printed "委外加工入库单"): blanks come back, steel is consumed.
// 301 and 302 lines post their movements to the partner ledger T_WHZL in the save's transaction;
// their lines are filled from the blank-yield table JC_MHQZS.
#include "warehouse/stockdocument.h"
#include <vector>

namespace purchasing {

const warehouse::DocumentKind& PurchaseReceiptKind();
const warehouse::DocumentKind& SteelOrderKind();
const warehouse::DocumentKind& BlankReceiptKind();

// The questions the rules ask the window (core::DocumentModel::choose) when a steel tube or a blank
// has several yield rows: the key is the item, the answer a JC_MHQZS ID (0: none chosen).
inline const QString kYieldOfSteel = QStringLiteral("yield of steel");
inline const QString kYieldOfBlank = QStringLiteral("yield of blank");

// ---- purchase receipt ----
// What an order line still has open for this document: ordered, less what other documents received
// and what this document's lines already take from it.
double OpenOrderQty(const warehouse::StockDocument& d, int orderLine);
// "选择": one line per order line that is still open, with the open quantity; returns the lines added.
int AppendOrderLines(warehouse::StockDocument& d, const std::vector<int>& orderLines);

// ---- steel processing ----
// The second item of a line (301: the blank, 302: the steel tube): sub_fzwpid and its texts.
void SetSecondItem(warehouse::StockDocument& d, int row, int item);
// 301 "选择": the blanks cut from a steel tube, and taking one of them with its yield (false and
// nothing changed when the table has no such row).
std::vector<int> BlanksOfSteel(engine::Connection* c, int steel);
bool ChooseBlank(warehouse::StockDocument& d, int row, int blank);
// 302 "选择": the open 301 lines of a partner (statement of the "加工物料供选" list), and a receipt
// line taken from one of them: blank from the chosen yield row (0: the order line's own blank).
QString OpenSteelOrderLinesSql(int partner);
int TakeSteelOrderLine(warehouse::StockDocument& d, int orderLine, int yieldId);
// The steel of a line's tube that the document's partner still holds (302: " 库存数量：").
double PartnerSteelOfLine(const warehouse::StockDocument& d, int row);

} // namespace purchasing
