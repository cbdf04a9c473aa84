#pragma once
// Purchase orders CG_DD and their lines CG_DDSUB: approved orders feed the purchase receipt (stock
// document type 102); each receipt line recounts the received quantity of its order line.
#include "core/tbase.h"
#include <memory>
#include <vector>

namespace master { class TJC_WPINFO; }

namespace purchasing {

class TCG_DDSUB;

// A purchase order (table CG_DD). Approval is held as text: "已审", anything else is not approved.
class TCG_DD : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TCG_DD(engine::Connection* c);
    TCG_DD(engine::Connection* c, int id);

    bool Approved() const { return Text(QStringLiteral("SHZT")) == QStringLiteral("已审"); }
    // The state changes; each ends with a save of the order. Refusals raise "错误:" + text.
    void Approve();
    void Unapprove();
    void ForceComplete();
    void CancelForceComplete();
    std::vector<std::unique_ptr<TCG_DDSUB>> Lines();

protected:
    void CheckSave() override;
    void CheckDelete() override;   // refused once a purchase receipt took from it; deletes the lines
};

// A purchase order line (table CG_DDSUB); remaining quantity = SUB_DDSL - SUB_RKSL.
class TCG_DDSUB : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TCG_DDSUB(engine::Connection* c);
    TCG_DDSUB(engine::Connection* c, int autoid);
    ~TCG_DDSUB() override;
    TCG_DD& Order();                 // loaded by SUB_FID on first use
    master::TJC_WPINFO& Item();      // loaded by SUB_WPID on first use
    // Purchase receipt lines taken from this line.
    int ReceiptLineCount();

protected:
    void CheckDelete() override;

private:
    std::unique_ptr<TCG_DD> order_;
    std::unique_ptr<master::TJC_WPINFO> item_;
};

// What "采购订单管理" does to the selected order, each in one transaction (or the caller's).
enum class OrderAction { Approve, Unapprove, ForceComplete, CancelForceComplete, Delete };
void RunOrderAction(engine::Connection* c, int orderId, OrderAction action);

} // namespace purchasing
