// Steel sent to outside processors without windows: the order "采购单" (301) and its receipt
// "采购入库单" (302) post their partner-ledger rows and stock, fill their lines from the blank-yield
// table, keep receipts linked when the order is saved again, and count only receipts (302) against
// an order line.
#include "purchasing_support.h"
#include "purchasing/jc_mhqzs.h"
#include "purchasing/purchasedocs.h"
#include "purchasing/t_whzl.h"
#include "warehouse/dbjl.h"
#include <gtest/gtest.h>

using namespace purchasing;
using namespace purchasingtest;
using testsupport::AppFixture;
using warehouse::StockDocument;

namespace {

const int kRingShop = 9;   // 常州环锻套圈厂

// A new steel order to the ring shop from the raw-material store: one line of Φ50 tubes.
int sendTubes(AppFixture& fx, double tubes) {
    StockDocument d(&fx.conn(), SteelOrderKind());
    d.load(0);
    d.setPartner(kRingShop);
    d.setWarehouse(1);
    d.setHeaderValue("cldwid", engine::Value::integer(4));
    int r = d.appendLine();
    d.fillItem(r, itemId(fx, "GCR15.GG50"));   // one yield row: 14 blanks of 6204.WQ.MP per tube
    EXPECT_EQ(d.lineText(r, "fz_no"), "6204.WQ.MP");
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_dgqs"), 14);
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_jgsl"), 14);   // one tube
    d.setLineValue(r, "sub_wpsl", N(tubes));
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_jgsl"), tubes * 14);
    return d.save();
}

int lineOf(AppFixture& fx, int doc) { return std::stoi(fx.rows("select autoid from dbjlsub where sub_id = " + S(doc)).at(0)); }
std::vector<std::string> ledger(AppFixture& fx, int doc) {
    return fx.rows("select dwid, ckid, clwpid, clsl, clfg, qwpid, qsl, qfg from t_whzl where fid = " + S(doc) + " order by autoid");
}

// A receipt of blanks against a 301 line, with the quantity received.
int receiveBlanks(AppFixture& fx, int orderLine, double blanks) {
    StockDocument d(&fx.conn(), BlankReceiptKind());
    d.load(0);
    d.setPartner(kRingShop);
    d.setWarehouse(2);
    int r = TakeSteelOrderLine(d, orderLine, 0);
    EXPECT_EQ(d.lineText(r, "wp_no"), "6204.WQ.MP");
    EXPECT_EQ(d.lineText(r, "fz_no"), "GCR15.GG50");
    d.setLineValue(r, "sub_wpsl", N(blanks));
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_jgsl"), blanks / 14);   // tubes consumed
    return d.save();
}

TEST(SteelProcessing, OrderAndReceiptPostLedgerRowsAndStock) {
    AppFixture fx;
    int tube = itemId(fx, "GCR15.GG50"), blank = itemId(fx, "6204.WQ.MP");
    double tubes = warehouse::StockQty(&fx.conn(), 1, tube), blanks = warehouse::StockQty(&fx.conn(), 2, blank);
    double held = PartnerSteelHeld(&fx.conn(), kRingShop, tube);
    int order = sendTubes(fx, 10);
    EXPECT_EQ(fx.rows("select djlx, djmc, cldwid from dbjl where id = " + S(order)), std::vector<std::string>{"301|委外加工单出库单|4"});
    EXPECT_EQ(ledger(fx, order), std::vector<std::string>{"9|1|" + S(tube) + "|10|1|" + S(blank) + "|140|1"});
    EXPECT_DOUBLE_EQ(warehouse::StockQty(&fx.conn(), 1, tube), tubes - 10);
    EXPECT_DOUBLE_EQ(PartnerSteelHeld(&fx.conn(), kRingShop, tube), held + 10);

    int line = lineOf(fx, order);
    int receipt = receiveBlanks(fx, line, 70);
    EXPECT_EQ(ledger(fx, receipt), std::vector<std::string>{"9|2|" + S(tube) + "|5|-1|" + S(blank) + "|70|-1"});
    EXPECT_EQ(fx.rows("select sub_wprks, sub_jgrks from dbjlsub where autoid = " + S(line)), std::vector<std::string>{"70|5"});
    EXPECT_EQ(fx.rows("select sub_ddid, sub_ddbh from dbjlsub where sub_id = " + S(receipt)),
              std::vector<std::string>{S(order) + "|" + fx.rows("select djbh from dbjl where id = " + S(order)).at(0)});
    EXPECT_DOUBLE_EQ(warehouse::StockQty(&fx.conn(), 2, blank), blanks + 70);
    EXPECT_DOUBLE_EQ(PartnerSteelHeld(&fx.conn(), kRingShop, tube), held + 5);

    // the line is open until its blanks are in; then it leaves the pick list
    auto open = [&]() {
        int n = 0;
        for (const std::string& r : fx.rows(OpenSteelOrderLinesSql(kRingShop).toStdString())) n += r.substr(0, r.find('|')) == S(line);
        return S(n);
    };
    EXPECT_EQ(open(), "1");
    receiveBlanks(fx, line, 70);
    EXPECT_EQ(open(), "0");

    // deleting the receipt takes its ledger row and its part of the totals away
    warehouse::DeleteDocumentFromList(&fx.conn(), receipt);
    EXPECT_TRUE(ledger(fx, receipt).empty());
    EXPECT_EQ(fx.rows("select sub_wprks, sub_jgrks from dbjlsub where autoid = " + S(line)), std::vector<std::string>{"70|5"});
    EXPECT_EQ(open(), "1");
    // the order with its remaining receipt cannot be deleted
    EXPECT_EQ(refusal([&]() { warehouse::DeleteDocumentFromList(&fx.conn(), order); }), "错误:在委外出库单已经发生了，故不能删除");
}

TEST(SteelProcessing, SavedAgainTheOrderKeepsItsReceiptsAndOneLedgerRowPerLine) {
    AppFixture fx;
    int order = sendTubes(fx, 10);
    int receipt = receiveBlanks(fx, lineOf(fx, order), 56);
    for (int pass = 0; pass < 2; ++pass) {
        int before = lineOf(fx, order);
        StockDocument d(&fx.conn(), SteelOrderKind());
        d.load(order);
        d.save();
        int line = lineOf(fx, order);
        EXPECT_NE(line, before);   // the lines are written again
        EXPECT_EQ(fx.rows("select sub_ddsubid from dbjlsub where sub_id = " + S(receipt)), std::vector<std::string>{S(line)});
        EXPECT_EQ(fx.rows("select sub_wprks, sub_jgrks from dbjlsub where autoid = " + S(line)), std::vector<std::string>{"56|4"});
        StockDocument r(&fx.conn(), BlankReceiptKind());
        r.load(receipt);
        r.save();
    }
    EXPECT_EQ(ledger(fx, order).size(), 1u);
    EXPECT_EQ(ledger(fx, receipt).size(), 1u);
}

TEST(SteelProcessing, OnlyReceiptsCountAgainstAnOrderLine) {
    AppFixture fx;
    int order = sendTubes(fx, 10);
    int line = lineOf(fx, order);
    // a sales issue line whose sales-order line key happens to be the same number
    fx.conn().execute("insert into dbjl(ID, DJLX, DWID, DJRQ, sh, djbh, ckid, zdr, djmc, nf) values (9001, 21, 12, '2026-12-01', 1, 'XS1', 3, '管理员', '销售出库单', 2026)");
    fx.conn().execute("insert into dbjlsub(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_ckid, sub_ddid, sub_ddsubid, sub_nf) values (9001, " + S(itemId(fx, "6204")) +
                      ", 3, -1, 3, " + S(order) + ", " + S(line) + ", 2026)");
    StockDocument d(&fx.conn(), SteelOrderKind());
    d.load(order);
    EXPECT_EQ(d.lineRemovalRefusal(0), "");
    receiveBlanks(fx, line, 14);
    StockDocument again(&fx.conn(), SteelOrderKind());
    again.load(order);
    EXPECT_EQ(again.lineRemovalRefusal(0), "此条记录在委外出库单中已经发生了");
    EXPECT_DOUBLE_EQ(again.lineNumber(0, "sub_wprks"), 14);
}

TEST(SteelProcessing, RefusalsBeforeAnythingIsWritten) {
    AppFixture fx;
    StockDocument d(&fx.conn(), SteelOrderKind());
    d.load(0);
    d.setWarehouse(1);
    int r = d.appendLine();
    d.fillItem(r, itemId(fx, "GCR15.YG32"));   // bar steel: no yield row, no blank
    EXPECT_EQ(d.lineText(r, "fz_no"), "");
    EXPECT_EQ(refusal([&]() { d.save(); }), "单位名称为空，故不能保存!!!");
    d.setPartner(kRingShop);
    EXPECT_EQ(refusal([&]() { d.save(); }), "错误:钢材对应的圈不能为空!!!");
    SetSecondItem(d, r, itemId(fx, "6204.WQ.MP"));
    d.setLineValue(r, "sub_jgsl", N(0));
    EXPECT_EQ(refusal([&]() { d.save(); }), "错误:固定圈数不能为零!!");
    EXPECT_EQ(fx.rows("select count(*) from dbjl where djlx = 301"), std::vector<std::string>{"2"});
}

TEST(SteelProcessing, TheYieldTableFillsTheLines) {
    AppFixture fx;
    int tube55 = itemId(fx, "GCR15.GG55"), blank6205 = itemId(fx, "6205.WQ.MP"), blank30205 = itemId(fx, "30205.WQ.MP");
    int yield30205 = YieldOf(&fx.conn(), tube55, blank30205).id;
    ASSERT_GT(yield30205, 0);
    StockDocument order(&fx.conn(), SteelOrderKind());
    order.load(0);
    // the Φ55 tube has two yield rows: the window is asked; no answer leaves the blank empty
    int asked = 0, answer = 0;
    order.setChooser([&](const QString& what, int key) {
        ++asked;
        EXPECT_EQ(what, kYieldOfSteel);
        EXPECT_EQ(key, tube55);
        return answer;
    });
    int r = order.appendLine();
    order.fillItem(r, tube55);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(order.lineInt(r, "sub_fzwpid"), 0);
    answer = yield30205;
    order.fillItem(r, tube55);
    EXPECT_EQ(order.lineInt(r, "sub_fzwpid"), blank30205);
    EXPECT_DOUBLE_EQ(order.lineNumber(r, "sub_jgsl"), 12);
    // "选择": the blanks of the tube, taken with their yield for the tubes on the line
    EXPECT_EQ(BlanksOfSteel(&fx.conn(), tube55), (std::vector<int>{blank6205, blank30205}));
    order.setLineValue(r, "sub_wpsl", N(3));
    EXPECT_TRUE(ChooseBlank(order, r, blank6205));
    EXPECT_EQ(order.lineText(r, "fz_no"), "6205.WQ.MP");
    EXPECT_DOUBLE_EQ(order.lineNumber(r, "sub_jgsl"), 39);
    EXPECT_DOUBLE_EQ(order.lineNumber(r, "sub_dgqs"), 13);
    EXPECT_FALSE(ChooseBlank(order, r, itemId(fx, "6204.WQ.MP")));   // not cut from this tube
    EXPECT_EQ(order.lineText(r, "fz_no"), "6205.WQ.MP");
    // without blanks per tube, typed blanks leave the tubes as they are (and the other way round)
    SetSecondItem(order, r, itemId(fx, "6204.WQ.MP"));
    order.putLineValue(r, "sub_dgqs", N(0));
    order.setLineValue(r, "sub_jgsl", N(50));
    EXPECT_DOUBLE_EQ(order.lineNumber(r, "sub_wpsl"), 3);
    order.setLineValue(r, "sub_wpsl", N(4));
    EXPECT_DOUBLE_EQ(order.lineNumber(r, "sub_jgsl"), 50);

    // the receipt's blank with one yield row: the tube, one of it consumed, its blanks received
    StockDocument receipt(&fx.conn(), BlankReceiptKind());
    receipt.load(0);
    int b = receipt.appendLine();
    receipt.fillItem(b, blank6205);
    EXPECT_EQ(receipt.lineInt(b, "sub_fzwpid"), tube55);
    EXPECT_DOUBLE_EQ(receipt.lineNumber(b, "sub_jgsl"), 1);
    EXPECT_DOUBLE_EQ(receipt.lineNumber(b, "sub_wpsl"), 13);
    receipt.setLineValue(b, "sub_wpsl", N(65));
    EXPECT_DOUBLE_EQ(receipt.lineNumber(b, "sub_jgsl"), 5);
    receipt.setLineValue(b, "sub_jgsl", N(2));
    EXPECT_DOUBLE_EQ(receipt.lineNumber(b, "sub_wpsl"), 26);
}

TEST(PartnerLedger, RowsAreNumberedWithinTheirDate) {
    AppFixture fx;
    LedgerMovement m;
    m.dwid = kRingShop;
    m.date = QDate(2026, 7, 1);
    m.steel = itemId(fx, "GCR15.GG50");
    m.steelQty = 1;
    m.steelSign = 1;
    m.ringSign = 1;
    PostLedgerMovement(&fx.conn(), m);
    PostLedgerMovement(&fx.conn(), m);
    EXPECT_EQ(fx.rows("select xh1, xh from t_whzl where djrq = '2026-07-01' order by autoid"),
              (std::vector<std::string>{"1|2026070100001", "2|2026070100002"}));
    m.steelSign = 0;
    EXPECT_EQ(refusal([&]() { PostLedgerMovement(&fx.conn(), m); }), "错误:增减状态不能为空");
}

} // namespace
