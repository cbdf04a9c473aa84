#pragma once
// Process routes: the route header (JC_GYINFO), its steps (JC_GXGY, read in gy_xh order) and the
// piece rate of each process per item (JC_GXDEINFO). A route decides the process lines of a new task
// order, the default piece rate of each process and the items issued to and received from it.
//
// Every save and delete runs inside the caller's transaction (core::TransactionScope); refusals
// raise "错误:" + text.
#include "core/tbase.h"
#include <memory>
#include <vector>

namespace production {

class TJC_GXGY;

// A process route (table JC_GYINFO). A route named "无" is a placeholder that no list shows.
class TJC_GYINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_GYINFO(engine::Connection* c);
    TJC_GYINFO(engine::Connection* c, int id);

    // The steps in gy_xh order.
    std::vector<std::unique_ptr<TJC_GXGY>> Steps();
    // Each step's cumulative deduction: the route's base deduction plus the rates of the steps before it.
    void RecomputeDeductions();

protected:
    void AfterSave() override;      // the cumulative deductions follow the header
    void CheckDelete() override;    // every step through its own delete; the items lose the route
};

// A step of a route (table JC_GXGY).
class TJC_GXGY : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_GXGY(engine::Connection* c);
    TJC_GXGY(engine::Connection* c, int id);

    // Writes the step as it is (no rights, no lock, no rates).
    void Write() { WriteRow(); }

protected:
    void CheckSave() override;      // rights (01.03.01 existing, 01.03.02 new), the card lock
    void AfterSave() override;      // the rates of the route's items follow the step
    void CheckDelete() override;    // right 01.03.03, the card lock
    void AfterDelete() override;

private:
    int oldRoute_ = 0;
    QString oldProcess_;
};

// The piece rate of a process for an item (table JC_GXDEINFO).
class TJC_GXDEINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_GXDEINFO(engine::Connection* c);
    TJC_GXDEINFO(engine::Connection* c, int autoid);

protected:
    void CheckSave() override;
    void CheckDelete() override;    // its outsourcing-partner fees go first
};

// The route names the filter every route list uses: the placeholder "无" never shows.
inline const char* RouteListCondition() { return " gy_gymc<>'无' "; }

// The step of an item's route for a process (the first in gy_xh order), 0 when none.
int RouteStepOf(data::TKWRTOOL& tool, int item, const QString& process);
// The process of the last step of an item's route, empty when none.
QString LastRouteProcess(data::TKWRTOOL& tool, int item);

// Binds an item to a route and saves the item, which makes its piece rates again from the route.
void AssignRoute(engine::Connection* c, int item, int route);

// A new route for an item: name and part name = the item's name, drawing number = the item's number
// (or its model when `drawingFromModel`). Returns the route's id.
int NewRouteForItem(engine::Connection* c, int item, bool drawingFromModel = false);

// Steps copied from one route to be pasted into another ("复制" / "粘贴").
struct CopiedStep {
    QString process;
    int sequence = 0;
    double rate = 0;
    int issuedItem = 0, receivedItem = 0;
};
std::vector<CopiedStep> CopySteps(engine::Connection* c, int route);
// Appends every copied step to the route, each saved as a new step; returns the number pasted.
int PasteSteps(engine::Connection* c, int route, const std::vector<CopiedStep>& steps);

// An outsourcing partner's fee for an item rate (rows of JC_WHDEINFO owned by the rate).
struct PartnerFee {
    QDate date;
    QString partner;   // rybh of the outside workshop
    double fee = 0;
    bool byWeight = false;
};
// "定额管理登记": the rate (new when autoid is 0) with its partner fees, which replace the stored ones.
// One transaction (or the caller's); returns the rate's AUTOID.
int SaveItemRate(engine::Connection* c, int autoid, const QString& process, int item, double rate, const std::vector<PartnerFee>& fees);

} // namespace production
