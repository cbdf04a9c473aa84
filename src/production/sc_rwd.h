#pragma once
// Production task orders: the order (SC_RWD) and its process lines (SC_RWDSUB), one line per step of
// the item's route. The line is where production happens: issues (SC_LLD) and receipts (SC_RKD) are
// booked against it, processing cards (sc_rwdsub_fb) group them, its process ledger (SC_DZ) and its
// stock documents (types 201, 101, 1011, 1103; the cards' 20111, 11031, 10111, 101111) are rebuilt
// from them; the order sums its lines up.
//
// How a caller works with them (always inside one transaction on the main connection,
// core::TransactionScope, which joins a transaction the caller already holds):
//
//   A new order with its lines (what "生产任务单" does on "确定更改"):
//       TSC_RWD o(conn);  o.SetItem(item); o.SetPlannedQty(q); o.SetPlannedStart(d1); o.SetPlannedEnd(d2);
//       o.set("RWDH", NextDocumentNumber(3, "RWDH")); o.set("XDRQ", date); o.set("GYLXID", route); …
//       o.Save();                         // checks, write, duplicate check
//       if (o.LineCount() == 0) o.GenerateProcessLines();   // one line per route step, all or nothing
//
//   A line written after its issues and receipts changed (the component production sheet):
//       TSC_RWDSUB l(conn, lineId);  … set values …;  l.Save();
//     Save refuses a finished line or order, numbers repeated processes (sub_bjh), logs, refreshes the
//     order's last process (gxbh) and writes a typed per-piece wage back to the route step.
//     Totals are written with l.Write() (no checks) where the rules say "write the line".
//
//   Finishing: l.AuditLine() / l.UnauditLine(); o.CompleteOrder() / o.ReopenOrder();
//   o.ChangeOrderStatus(priority, state) for the priority dialog.
//
//   Deleting a line: l.Delete() — right 02.11.03, refused for a finished line; everything the line owns
//   goes with it through DeleteLineRecords() below. A caller that only rebuilds a line's documents
//   uses DeleteGeneratedDocuments() for the types it posts again.
//
// Refusals raise "错误:" + text; the caller's transaction rolls back and nothing remains.
#include "core/tbase.h"
#include <QDate>
#include <memory>
#include <vector>

namespace master { class TJC_WPINFO; }

namespace production {

class TSC_RWDSUB;

// Order states (ZT) and the finished flag (wgzt).
enum OrderState { Running = 0, Paused = 1, Done = 2 };
const char* OrderStateText(int zt);         // "执行中", "暂停", "完成"
const char* FinishedText(int wgzt);         // "未完成", "已完成"

// A production task order (table SC_RWD).
class TSC_RWD : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TSC_RWD(engine::Connection* c);
    TSC_RWD(engine::Connection* c, int id);
    ~TSC_RWD() override;

    // Setters that refuse a bad value at once.
    void SetItem(int item);                  // "物品编号不能为空"
    void SetPlannedQty(double qty);          // "计划数量录入不正确"
    void SetPlannedStart(const QDate& d);    // "计划开始日期"
    void SetPlannedEnd(const QDate& d);      // "计划结束日期"

    // The order's item, loaded on first use.
    master::TJC_WPINFO& Item();
    int LineCount();
    // Open orders (wgzt 0) of the order's item, this one included.
    int OpenOrdersOfItem();

    // One line per step of the order's route (GYLXID), numbered like the steps, the last step's line
    // marked as the final-part line; each line goes through its full Save. In one transaction
    // (joining the caller's): a failure leaves no line. Returns the number of lines made.
    int GenerateProcessLines();

    // Finishing the order (right 02.10.04): refused when finished or while a line is open; an item
    // without a route gets one made from the lines. Reopening: right 02.10.05.
    void CompleteOrder();
    void ReopenOrder();
    // The priority dialog: the priority and the run state; a change to or from "完成" finishes or
    // reopens the order. The header is written.
    void ChangeOrderStatus(int priority, int state);

    // Writes the header as it is (no checks, no follow-up).
    void Write() { WriteRow(); }

protected:
    void InitDefaults() override;
    void CheckSave() override;       // finished orders refuse; item, quantity and dates
    void AfterSave() override;       // one open order per item when the parameter says so
    void CheckDelete() override;     // an order with lines stays

private:
    std::unique_ptr<master::TJC_WPINFO> item_;
};

// A process line of a task order (table SC_RWDSUB).
class TSC_RWDSUB : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TSC_RWDSUB(engine::Connection* c);
    TSC_RWDSUB(engine::Connection* c, int id);
    ~TSC_RWDSUB() override;

    void SetProcess(const QString& code);    // "工序不能为空!!!"
    void SetIssueDate(const QDate& d);       // "下单日期不能为空"

    // The line's order, loaded on first use; a caller that holds the order already may lend it.
    TSC_RWD& Order();
    void UseOrder(TSC_RWD* order) { borrowed_ = order; }

    // A line typed by hand ("新增" of the order form or of the order list): the defaults of the next
    // line of the order. `fromList`: the planned input is the order's actual input, else its planned one.
    void PrepareManualLine(TSC_RWD& order, bool fromList);

    // "设定完成": the actual dates from the issues and receipts, the line finished; the order finishes
    // when this is the final-part line and no line is open. "取消完成": back to open.
    void AuditLine();
    void UnauditLine();

    // Writes the line as it is (no checks, no follow-up).
    void Write() { WriteRow(); }

    // The coefficient approval ("计件系数审核"): while sub_xssh is 1 the sheet keeps the stored
    // coefficient. Refused when already so ("已经审核!!!", "已经取消审核!!!"); the line is written.
    void ApproveCoefficient();
    void RevokeCoefficient();

    // After the line's rows changed: the process ledger (SC_DZ) rebuilt, the received quantity
    // (good + reusable + scrap + loss) checked against the issued one ("入库数量不能大于领料数量")
    // and spread over the issues in their order, each issue's covered part in sub_rksl (0 after the
    // last one reached); with the parameter gxzdshf the line finishes itself once everything
    // issued has come back.
    void RecomputeLine();
    // The line's totals (input, good, reusable, scrap, loss), the order's (actual input from the
    // first line, finished quantities from the final-part lines) and the line's stock documents:
    // 201 issues, 1103 graded rings, 1011 scrap, 101 receipts, one per accounting year of the rows,
    // rebuilt from the rows entered on the sheet (rows of a processing card post with their card).
    void PostLineDocuments();
    // Line and order totals only (a card's posting refreshes them from all rows of the line).
    void RefreshTotals();

protected:
    void InitDefaults() override;
    void CheckSave() override;
    void AfterSave() override;
    void CheckDelete() override;
    void AfterDelete() override;

private:
    void refreshOrderProcess();   // the order's gxbh: the process of its highest line
    std::unique_ptr<TSC_RWD> order_;
    TSC_RWD* borrowed_ = nullptr;
};

// Deletes everything a process line owns, in the caller's transaction: its process ledger (SC_DZ),
// its processing cards with their issue and receipt rows and their stock documents (20111, 11031,
// 10111, 101111), its other issue and receipt rows, and its stock documents of types 201, 101, 1011
// and 1103. The line row itself stays (TSC_RWDSUB::Delete removes it).
void DeleteLineRecords(engine::Connection* c, int line);
// Deletes the stock documents of the given types generated for a source (glid) through the store.
void DeleteGeneratedDocuments(engine::Connection* c, int glid, std::initializer_list<int> types);

// How many issues, receipts and auxiliary issues a line has (the delete asks twice when any).
int LineActivityCount(engine::Connection* c, int line);

// Stock of the raw material S over every document line, and what is left for new orders: S when
// more was issued than all orders of the material plan, else S − (planned − issued).
double RawMaterialStock(engine::Connection* c, int item);
double AvailableRawMaterial(engine::Connection* c, int item);

} // namespace production
