#pragma once
// The helper routines every screen and business object shares.
#include "data/session.h"
#include "data/tool.h"
#include "engine/dataset.h"
#include <QDate>
#include <QString>
#include <functional>

namespace core {

// Rights: true only when the operator has a granted row for the code (the administrator too).
bool HasRight(int operatorKey, const QString& code);
// "无权限" and false without the right (the caller abandons its action).
bool RequireRight(const QString& code);
// "无权限" with the right that is missing on a second line: its code and its name in the catalogue
// ("00": the administrator's; "whgl"/"whck": the named outsourcing rights).
QString NoRightText(const QString& code);

// Raises "错误:" + the reasons when the date is in a closed month or outside an open fiscal year.
void CheckDateOpen(const QDate& date);
// From the data module's fiscal-year table: the year of a date (0 when none), a year's books-opened flag.
int FiscalYearOf(const QDate& date);
int YearOpened(int year);

// The next document number of a number key: prefix + server date + a daily serial of `digits` digits.
QString NextDocumentNumber(int digits, const QString& key);
// The next value of a counter of sys_js (a row is made for a table that has none).
int NextSequenceId(const QString& table, const QString& column);

// Codes of a tree by the five-digit scheme: the lowest code base + nnnnn (00001…99999) that the
// statement's first column does not hold; empty when all are taken.
QString LowestFreeChildCode(data::TKWRTOOL& tool, const QString& usedCodesSql, const QString& base);

// The quick item search "物品供选": " and (…)" matching items whose number, name, specification or
// model contains the text, or whose category's name does (the text quoted).
QString ItemSearchCondition(const QString& text);

double PendingDeliveryQty(int item);
int WarehouseIdByName(const QString& name);
// mode 1: the process's hourly rate; mode 0: the rate of the item's route for the process.
double PieceRate(int mode, const QString& process, int item);
// Half away from zero at the given decimals, as the books round (money: 2).
double RoundTo(double v, int decimals);
inline double RoundMoney(double v) { return RoundTo(v, 2); }

// Posts both datasets when they are being edited, then drops the lines' filter.
void PostPending(engine::Dataset& header, engine::Dataset& lines);

// The saving pattern of every editing screen: one transaction on the main connection around the body;
// commit and "保存成功", or roll back, show the "错误:" text and return false (the screen keeps its input).
bool SaveInTransaction(const std::function<void()>& body, const QString& success = QStringLiteral("保存成功"));

// A transaction that rolls back unless committed. On a connection already inside a transaction it
// joins it: commit and rollback are then the owner's.
class TransactionScope {
public:
    TransactionScope();                                  // the main connection
    explicit TransactionScope(engine::Connection* c);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
    void commit();
    bool owns() const { return own_; }
private:
    engine::Connection* c_;
    bool own_ = false;
    bool done_ = false;
};

} // namespace core
