#pragma once
// Process outsourcing: pieces of task orders sent to an outside unit for one process step (heat
// treatment, say). The issue "委外出库单" (header WH_LL) groups requisition rows SC_LLD, one per
// task order, with wh_fid = the issue; each row belongs to the order's step of that process, which is
// created as an outsourced open step when the order has none. The return is booked on the step's
// sheet (its receipts), which raises each row's returned quantity sub_rksl; what is still at the
// unit is sub_llsl - sub_rksl.
//
// Every save or delete of an issue recomputes each step it touched — the steps of the rows written
// and of the rows removed — (received within issued, spread over the issues, stock documents posted
// again), in the same transaction.
#include "core/documentmodel.h"
#include "core/tbase.h"
#include <QDate>
#include <set>
#include <vector>

namespace purchasing {

// An issue header (table WH_LL).
class TWH_LL : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TWH_LL(engine::Connection* c);
    TWH_LL(engine::Connection* c, int id);

    // Deletes the issue's rows through the requisition-row delete (a row whose step is approved
    // refuses: "已经审核了，故不能删除!!!"); returns the steps they belonged to.
    std::set<int> ClearLines();
    // "审核状态": djzt 0 ⇄ 1, saved.
    void ToggleApproval();
    bool Approved() const { return Int(QStringLiteral("djzt")) == 1; }

protected:
    void CheckSave() override;    // "工序名称不能为空!!!", "单位名称不能为空!!!", "交货日期不能为空!!!"
    void CheckDelete() override;  // the rows go first, their steps are recomputed
};

// Recomputes process lines after their issue rows changed (received within issued, receipts spread
// over the issues, the stock documents of the line posted again). In the caller's transaction.
void RecomputeSteps(engine::Connection* c, const std::set<int>& steps);
// Deletes an issue with its rows in one transaction (or the caller's).
void DeleteOutsourcingIssue(engine::Connection* c, int id);
// Whether an issue may be printed: with the parameter whdshyf = 1 (the default) only when approved.
bool IssuePrintable(engine::Connection* c, int id);
// Every row of the issue has come back (sub_rksl >= sub_llsl); an issue without rows counts as back.
bool FullyReturned(engine::Connection* c, int id);

// "选择": task orders with an open outsourced step of the process, issued in the date range.
QString TaskOrdersWithOpenStepSql(const QString& process, const QDate& from, const QDate& to);

// "委外出库单" being edited: the header WH_LL with the process name, the rows SC_LLD with the task
// order's item texts and batch (scph).
class OutsourcingIssue : public core::DocumentModel {
public:
    explicit OutsourcingIssue(engine::Connection* c);
    // One row per task order: the order's item, the good quantity of its highest step, today.
    // Returns the rows added (orders already in the issue are skipped).
    int appendTaskOrders(const std::vector<int>& orders);
    // The unit (DWMC) and the process (GXBH with its name).
    void setUnit(const QString& name);
    void setProcess(const QString& code);
    bool approved() const { return headerInt(QStringLiteral("djzt")) == 1; }

protected:
    void open(int id) override;
    void initNew() override;
    void initLine(int row, int set) override;
    void check() override;
    int write() override;
    bool countsForBlank(const QString& field, int set) const override;
};

} // namespace purchasing
