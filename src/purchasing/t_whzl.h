#pragma once
// The partner ledger T_WHZL: steel held by outside processors and the rings they owe. One row per
// movement; a partner's balance of an item is the signed sum of its rows.
#include "core/tbase.h"
#include <QDate>

namespace purchasing {

// One movement at a partner (table T_WHZL). Every save numbers the row again: xh1 the next number
// of its date, xh the date as yyyymmdd followed by xh1 in five digits.
class TT_WHZL : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TT_WHZL(engine::Connection* c);
    TT_WHZL(engine::Connection* c, int autoid);

protected:
    void CheckSave() override;
};

// A movement at a partner: its origin (FID: the stock document, -1 a correction; glid: the adjustment
// document), the steel side and the ring side with their signs (+1: the partner holds or owes more,
// -1: less). Inside the caller's transaction.
struct LedgerMovement {
    int fid = 0, dwid = 0, ckid = 0;
    QDate date;
    int steel = 0;
    double steelQty = 0;
    int steelSign = 0;
    int ring = 0;
    double ringQty = 0;
    int ringSign = 0;
    double perSteel = 0;   // dgsl
    int glid = 0, zt = 0;
    bool manual = false;   // sdf
};
// Puts a movement into a ledger row (new or loaded); the row's save numbers it.
void SetMovement(TT_WHZL& r, const LedgerMovement& m);
void PostLedgerMovement(engine::Connection* c, const LedgerMovement& m);

// The steel of an item a partner holds, over all its rows.
double PartnerSteelHeld(engine::Connection* c, int partner, int steelItem);

} // namespace purchasing
