// Purchase orders without windows: the state changes and their refusals, order entry, and the
// purchase receipt (type 102) taking the open quantity of order lines, which every receipt line
// recounts: a line cannot be received twice, and deleting a receipt gives its quantity back.
#include "purchasing_support.h"
#include "purchasing/cg_dd.h"
#include "purchasing/purchasedocs.h"
#include "purchasing/purchaseorder.h"
#include "warehouse/dbjl.h"
#include <gtest/gtest.h>

using namespace purchasing;
using namespace purchasingtest;
using testsupport::AppFixture;
using warehouse::StockDocument;

namespace {

int orderId(AppFixture& fx, const char* number) { return std::stoi(fx.rows(std::string("select id from cg_dd where djbh = '") + number + "'").at(0)); }
// the line of a demonstration order for an item
int orderLine(AppFixture& fx, const char* number, const char* item) {
    return std::stoi(fx.rows("select autoid from cg_ddsub where sub_fid = " + S(orderId(fx, number)) + " and sub_wpid = " + S(itemId(fx, item))).at(0));
}
std::string received(AppFixture& fx, int line) { return fx.rows("select sub_rksl from cg_ddsub where autoid = " + S(line)).at(0); }


// A new purchase receipt in the raw-material store with the given order lines taken over.
struct Receipt {
    StockDocument doc;
    Receipt(AppFixture& fx, const std::vector<int>& lines) : doc(&fx.conn(), PurchaseReceiptKind()) {
        doc.load(0);
        doc.setWarehouse(1);
        added = AppendOrderLines(doc, lines);
    }
    int added = 0;
};

TEST(PurchaseOrderStates, ChangesAndTheirRefusals) {
    AppFixture fx;
    const int pending = orderId(fx, "CG20261201001"), open = orderId(fx, "CG20261124001"), done = orderId(fx, "CG20260105001");
    struct Case { int order; OrderAction action; const char* expected; } cases[] = {
        {pending, OrderAction::Unapprove, "错误:当前单据已经取消审核了"},
        {pending, OrderAction::ForceComplete, "错误:单据编号：CG20261201001 没有审核"},
        {pending, OrderAction::Approve, "(accepted)"},
        {pending, OrderAction::Approve, "错误:当前单据已经审核了"},
        {open, OrderAction::CancelForceComplete, "错误:已经取消强制完成了"},
        {open, OrderAction::ForceComplete, "(accepted)"},
        {open, OrderAction::ForceComplete, "错误:单据编号:CG20261124001 已经完成了"},
        {done, OrderAction::Unapprove, "错误:当前订单已经完成了，故不能取消审核"},
        {done, OrderAction::CancelForceComplete, "(accepted)"},
        {done, OrderAction::Unapprove, "(accepted)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(refusal([&]() { RunOrderAction(&fx.conn(), c.order, c.action); }), c.expected);
    }
    auto state = [&](int id) { return fx.rows("select shzt, isnull(shy,''), isnull(convert(varchar(10),shrq,120),'无'), djzt, isnull(wcbz,'') from cg_dd where id = " + S(id)).at(0); };
    std::string approvedOn = data::TKWRTOOL(&fx.conn()).ServerDate().toString("yyyy-MM-dd").toStdString();
    EXPECT_EQ(state(pending), "已审|管理员|" + approvedOn + "|0|");
    EXPECT_EQ(state(open), "已审|管理员|2026-11-25|1|强制完成");
    EXPECT_EQ(state(done), "未审||无|0|");   // the approval date is the empty date again
}

TEST(PurchaseOrderStates, DeleteOnlyWithoutReceipts) {
    AppFixture fx;
    int received = orderId(fx, "CG20261116001"), untouched = orderId(fx, "CG20261201001");
    EXPECT_EQ(refusal([&]() { RunOrderAction(&fx.conn(), received, OrderAction::Delete); }), "错误:在采购入库单中发生了，故不能删除");
    EXPECT_EQ(fx.rows("select count(*) from cg_ddsub where sub_fid = " + S(received)), std::vector<std::string>{"1"});
    RunOrderAction(&fx.conn(), untouched, OrderAction::Delete);
    EXPECT_EQ(fx.rows("select (select count(*) from cg_dd where id = " + S(untouched) + "), (select count(*) from cg_ddsub where sub_fid = " + S(untouched) + ")"),
              std::vector<std::string>{"0|0"});
}

TEST(PurchaseReceipt, ConsumesTheOpenQuantityOnce) {
    AppFixture fx;
    int cages = orderLine(fx, "CG20261124001", "6204.BCJ"), balls = orderLine(fx, "CG20261116001", "GQ.7938");
    double stock = warehouse::StockQty(&fx.conn(), 1, itemId(fx, "6204.BCJ"));
    // the same line twice in one selection is taken once; the balls have 40000 of 100000 open
    Receipt r(fx, {cages, cages, balls});
    ASSERT_EQ(r.added, 2);
    EXPECT_DOUBLE_EQ(r.doc.lineNumber(0, "sub_wpsl"), 20000);
    EXPECT_EQ(r.doc.lineText(0, "sub_cgddh"), "CG20261124001");
    EXPECT_DOUBLE_EQ(r.doc.lineNumber(1, "sub_wpsl"), 40000);
    EXPECT_EQ(r.doc.lineText(1, "sub_scph"), "GQ2611");                        // the order line's batch
    EXPECT_DOUBLE_EQ(r.doc.lineNumber(1, "sub_fzsl"), 81.6327);               // 40000 / 490 at the column's four places
    r.doc.setLineValue(0, "sub_wpdj", N(0.18));
    int id = r.doc.save();
    EXPECT_EQ(fx.rows("select djlx, djmc, fjsm from dbjl where id = " + S(id)), std::vector<std::string>{"102|采购入库单|采购入库"});
    EXPECT_EQ(received(fx, cages), "20000");
    EXPECT_EQ(received(fx, balls), "100000");
    EXPECT_DOUBLE_EQ(warehouse::StockQty(&fx.conn(), 1, itemId(fx, "6204.BCJ")), stock + 20000);

    // nothing is left to take: a second selection adds no line
    Receipt second(fx, {cages, balls});
    EXPECT_EQ(second.added, 0);
    // a line linked by hand beyond what is open is refused, and nothing of it stays
    int row = second.doc.appendLine();
    second.doc.fillItem(row, itemId(fx, "6204.BCJ"));
    second.doc.setLineValue(row, "sub_wpsl", N(5));
    second.doc.putLineValue(row, "sub_cgddid", engine::Value::integer(orderId(fx, "CG20261124001")));
    second.doc.putLineValue(row, "sub_cgddsubid", engine::Value::integer(cages));
    EXPECT_EQ(refusal([&]() { second.doc.save(); }), "错误:采购订单 CG20261124001 的物品 6204.BCJ 6204保持架 入库数量 20005 超过订单数量 20000");
    EXPECT_EQ(received(fx, cages), "20000");
    EXPECT_EQ(fx.rows("select count(*) from dbjl where djlx = 102"), std::vector<std::string>{"4"});
}

TEST(PurchaseReceipt, EditingOrDeletingGivesTheQuantityBack) {
    AppFixture fx;
    int cages = orderLine(fx, "CG20261124001", "6204.BCJ");
    Receipt r(fx, {cages});
    r.doc.setLineValue(0, "sub_wpsl", N(12000));   // a part delivery
    int id = r.doc.save();
    EXPECT_EQ(received(fx, cages), "12000");
    // reopened, the line still has the rest open for this document: its own 12000 and 8000 more
    StockDocument again(&fx.conn(), PurchaseReceiptKind());
    again.load(id);
    EXPECT_DOUBLE_EQ(OpenOrderQty(again, cages), 8000);
    again.setLineValue(0, "sub_wpsl", N(15000));
    again.save();
    EXPECT_EQ(received(fx, cages), "15000");
    warehouse::DeleteDocumentFromList(&fx.conn(), id);
    EXPECT_EQ(received(fx, cages), "0");
    Receipt after(fx, {cages});
    EXPECT_DOUBLE_EQ(after.doc.lineNumber(0, "sub_wpsl"), 20000);
}

TEST(PurchaseReceipt, AuxiliaryQuantityFollowsTheFactor) {
    AppFixture fx;
    StockDocument d(&fx.conn(), PurchaseReceiptKind());
    d.load(0);
    int r = d.appendLine();
    d.fillItem(r, itemId(fx, "GCR15.YG32"));   // 37.9 kg per bar
    d.setLineValue(r, "sub_wpdj", N(6));
    struct Step { const char* field; double value, qty, aux, amount; } steps[] = {
        {"sub_wpsl", 379, 379, 10, 2274},
        {"sub_fzsl", 2, 75.8, 2, 454.8},
        {"sub_wpdj", 5, 75.8, 2, 379},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.field);
        d.setLineValue(r, s.field, N(s.value));
        EXPECT_NEAR(d.lineNumber(r, "sub_wpsl"), s.qty, 1e-9);
        EXPECT_NEAR(d.lineNumber(r, "sub_fzsl"), s.aux, 1e-9);
        EXPECT_NEAR(d.lineNumber(r, "sub_wpje"), s.amount, 1e-9);
    }
    // an item without factor: both quantities are the same
    int other = d.appendLine();
    d.fillItem(other, itemId(fx, "6204.BCJ"));
    d.setLineValue(other, "sub_wpsl", N(30));
    EXPECT_DOUBLE_EQ(d.lineNumber(other, "sub_fzsl"), 30);
}

TEST(PurchaseOrderEntry, SavedLinesKeepTheirKeysAndTheirReceipts) {
    AppFixture fx;
    PurchaseOrder o(&fx.conn());
    o.load(0);
    EXPECT_EQ(o.headerText("SHZT"), "未审");
    EXPECT_TRUE(o.headerText("DJBH").startsWith("CG"));
    EXPECT_EQ(refusal([&]() { o.save(); }), "错误:单位名称为空，故不能保存!!!");
    o.setPartner(6);
    int r = o.appendLine();
    o.fillItem(r, itemId(fx, "6205.BCJ"));
    o.setLineValue(r, "SUB_WPDJ", N(0.2));
    EXPECT_EQ(refusal([&]() { o.save(); }), "错误:第1行订单数量必须大于零");
    o.setLineValue(r, "SUB_DDSL", N(5000));
    EXPECT_DOUBLE_EQ(o.lineNumber(r, "SUB_DDJE"), 1000);
    o.appendLine();   // an empty line past the last one is left out
    int id = o.save();
    EXPECT_EQ(fx.rows("select count(*), sum(sub_ddje) from cg_ddsub where sub_fid = " + S(id)), std::vector<std::string>{"1|1000"});
    int line = std::stoi(fx.rows("select autoid from cg_ddsub where sub_fid = " + S(id)).at(0));

    // approved and partly received, then taken back to not approved
    RunOrderAction(&fx.conn(), id, OrderAction::Approve);
    Receipt rc(fx, {line});
    rc.doc.setLineValue(0, "sub_wpsl", N(3000));
    rc.doc.save();
    PurchaseOrder approved(&fx.conn());
    approved.load(id);
    EXPECT_EQ(refusal([&]() { approved.save(); }), "错误:当前单据已经审核了，不能修改");
    RunOrderAction(&fx.conn(), id, OrderAction::Unapprove);

    PurchaseOrder edit(&fx.conn());
    edit.load(id);
    EXPECT_EQ(edit.lineRemovalRefusal(0), "在采购入库单中发生了，故不能删除");
    edit.setLineValue(0, "SUB_DDSL", N(2000));
    EXPECT_EQ(refusal([&]() { edit.save(); }), "错误:第1行订单数量不能小于已入库数量3000");
    edit.setLineValue(0, "SUB_DDSL", N(6000));
    int added = edit.appendLine();
    edit.fillItem(added, itemId(fx, "30205.BCJ"));
    edit.setLineValue(added, "SUB_DDSL", N(100));
    edit.save();
    EXPECT_EQ(fx.rows("select autoid, sub_ddsl, sub_rksl from cg_ddsub where sub_fid = " + S(id) + " order by autoid").at(0), S(line) + "|6000|3000");
    EXPECT_EQ(fx.rows("select count(*) from cg_ddsub where sub_fid = " + S(id)), std::vector<std::string>{"2"});
}

} // namespace
