#pragma once
// The stock ledger "库存明细账" (an item's movements of the login year with the running balance
// and value) and the business history "经营历程" (documents of a period: list, open, delete).
#include "engine/connection.h"
#include "engine/dataset.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace warehouse {

// ---------- stock ledger ----------

// Numbers the item's lines of the login year 1, 2, … in sub_xh by date, then ordering key, then
// line, in one transaction; lines that already carry their number are not written again.
void RenumberLedger(engine::Connection& c, int item);
// "库存状况明细表 物品编号：…;物品名称：…;物品型号：…;" + line break + "物品规格:…;计量单位:…".
QString LedgerTitle(engine::Connection& c, int item);
// The item's movements of the login year (one batch, or every batch when blank) in the header
// warehouses (empty: all), in sub_xh order, with rksl/cksl (receipt or issue quantity) and
// ysl/yye (the balance and its value after each movement). The rows stay in memory.
void OpenLedger(engine::Connection& c, engine::Dataset& rows, int item, const QString& batch, const std::vector<int>& stores);
// The same rows as one statement with correlated sums over sub_xh.
QString LedgerStatementForm(int item, const QString& batch, const std::vector<int>& stores, int year);

// The movements before the start: receipts and issues of all of them, and the balance after the last.
struct LedgerPrior {
    double receipts = 0, issues = 0, balance = 0;
};
LedgerPrior PriorFigures(const engine::Dataset& rows, const QDate& start);
// The grid filter of "查找": the period and, unless "全部单据", the document type.
QString LedgerFilter(const QDate& from, const QDate& to, const QString& type);
// The items of "单据类型：".
const QStringList& LedgerTypes();

// ---------- business history ----------

// The items of "单据类型：" (the first, empty, for every type).
const QStringList& HistoryTypes();
// The documents of the login year in the period, of a type, partner name, number and remark
// (texts as contained, quoted); with djmc_c (the shown type) and yjzt_c ("已结").
QString HistoryStatement(const QDate& from, const QDate& to, const QString& type, const QString& partner, const QString& number, const QString& remark);
QString HistoryLinesStatement(int document);

// Deletes a whole document from the business history in one transaction: the rules of every
// list delete (right, login year, production documents, closed months, negative stock), the
// sales list's right for sales issues and returns, and documents that belong to a transfer, an
// exchange or an assembly sheet go with the whole of it (through the deleter its window
// registers). Refusals raise "错误:" + text and leave everything as it was.
void DeleteFromBusinessHistory(engine::Connection& c, int document);
// The window of a transfer, exchange or assembly registers how its whole record is deleted,
// found from one of its documents (inside the caller's transaction).
using WholeDelete = std::function<void(engine::Connection& c, int document)>;
void RegisterWholeDelete(int djlx, WholeDelete f);

} // namespace warehouse
