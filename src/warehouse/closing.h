#pragma once
// Period closing: fiscal years (SYSCS), closed months (SJ_YJ), the carry of a year's stock into the
// next year, the reset of the account set to its balances (SYS_NJ) and the stock snapshot (KC_RECORD).
//
// Every run is one transaction on the given connection (or the caller's): a refusal or a failure at
// any statement raises "错误:" + text and leaves the database as it was. Long runs report their
// steps through a Progress callback (which may also raise to abandon the run).
#include "core/tbase.h"
#include <QDate>
#include <functional>

namespace warehouse {

// done of total steps, and what is being done
using Progress = std::function<void(int done, int total, const QString& step)>;

// A fiscal year: "开账标志" VALUE1 (1: books opened), "年结状态" jwf (1: carried into the next year).
class TSYSCS : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TSYSCS(engine::Connection* c);   // a new year, books not opened
    TSYSCS(engine::Connection* c, int id);
protected:
    void CheckSave() override;
    void CheckDelete() override;
};

// A closed month: documents dated start1..end1 carry its number yjxh in dbjl.yjbz.
class TSJ_YJ : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TSJ_YJ(engine::Connection* c);
    TSJ_YJ(engine::Connection* c, int autoid);
protected:
    void CheckSave() override;
    void AfterSave() override;
};

// A run of the reset to balances.
class TSYS_NJ : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TSYS_NJ(engine::Connection* c);
    TSYS_NJ(engine::Connection* c, int id);
};

// "月结": closes the documents dated from..to with the month number; returns the new SJ_YJ autoid.
int CloseMonth(engine::Connection* c, const QDate& from, const QDate& to, int number);
// "反月结": reopens a closed month; only the last one.
void ReopenMonth(engine::Connection* c, int autoid);

// "开账": opens the books of a year (documents may then be written into it).
void OpenFiscalYear(engine::Connection* c, int id);
// The data module's copy of the fiscal years read again (after a change of SYSCS).
void ReloadFiscalYears();

// "年结期初数据": carries the stock of year `from` into year `to` as opening documents dated `date`;
// returns the number of opening documents written.
int CarryForward(engine::Connection* c, int from, int to, const QDate& date, const Progress& progress = {});

// "年结处理" of the reset window: replaces every movement by opening documents of the stock of
// `year` dated `end`; the run is recorded in SYS_NJ (row `id`, 0 for a new one). Returns its ID.
int ResetToBalances(engine::Connection* c, int id, int year, const QDate& end, const QString& state, const Progress& progress = {});
// The password that enables the reset (the setting, or the program's default).
bool ResetPasswordMatches(const QString& typed);

// "修复": rebuilds KC_RECORD from the login year's lines; returns the rows written.
int RebuildStockRecord(engine::Connection* c);

} // namespace warehouse
