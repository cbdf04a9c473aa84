#pragma once
// Corrections of the partner ledger T_WHZL made by hand: single rows ("委外加工调整单", FID -1 and
// no document) and adjustment documents ("采购调整单", header WH_DZD, rows FID -1 with glid = the
// document). Both raise or lower the steel a partner holds and the rings it owes.
#include "core/documentmodel.h"
#include "core/tbase.h"
#include <QDate>

namespace purchasing {

// An adjustment document header (table WH_DZD). Its rows are the ledger rows with FID -1 and
// glid = ID; deleting the document deletes them.
class TWH_DZD : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TWH_DZD(engine::Connection* c);
    TWH_DZD(engine::Connection* c, int id);
    // Deletes every ledger row of the document (before its rows are written again).
    void ClearRows();

protected:
    void CheckSave() override;    // "单位名称不能为空", "登记日期不能为空"
    void CheckDelete() override;  // the rows go first
};

// One correction at a partner: the steel and the rings, raised ("委外单位增加数量") or lowered.
struct LedgerCorrection {
    int dwid = 0, ckid = 0;
    QDate date;
    int steel = 0, ring = 0;
    double steelQty = 0, ringQty = 0, perSteel = 0;   // perSteel: rings per steel unit (dgsl)
    bool increase = true;
};
// "保存" of the correction editor: a new row (autoid 0) or the row `autoid` written again, numbered
// afresh. One transaction (or the caller's); returns the row's AUTOID.
int SaveCorrection(engine::Connection* c, int autoid, const LedgerCorrection& k);
LedgerCorrection ReadCorrection(engine::Connection* c, int autoid);
// The correction editor's arithmetic: rings from steel, steel from rings (unchanged when dgsl is 0).
double RingsFromSteel(double steel, double perSteel);
double SteelFromRings(double rings, double perSteel, double steelBefore);

// "更新顺序号": every ledger row numbered again 1..n within its date (in the order of its old number,
// then its key), in one transaction. Returns the rows numbered.
int RenumberLedger(engine::Connection* c);

// "采购调整单" being edited: the header WH_DZD with the partner's number and name, the rows as
// T_WHZL rows with the steel and ring texts (cl_no…, q_no…) and the state text ztmc ("增加"/"减少").
class AdjustmentDocument : public core::DocumentModel {
public:
    explicit AdjustmentDocument(engine::Connection* c);
    // The blank-yield row picked on a line's steel number: steel, ring, rings per steel, one steel
    // unit; the state becomes "增加" when it was not set.
    void takeYield(int row, int yieldId);

protected:
    void open(int id) override;
    void initNew() override;
    void initLine(int row, int set) override;
    void check() override;
    int write() override;
    bool countsForBlank(const QString& field, int set) const override;

private:
    void showItems(int row);
};

} // namespace purchasing
