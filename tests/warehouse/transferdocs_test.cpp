// Transfers, exchanges, overflow and loss documents through their document models: the stock they
// move and nothing else, the generated documents and their numbers, re-saves and whole deletes,
// and the refusals that leave nothing behind.
#include "support/appfixture.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "warehouse/dbjl.h"
#include "warehouse/otherdocs.h"
#include "warehouse/transferdocs.h"
#include <gtest/gtest.h>

using namespace warehouse;
using testsupport::AppFixture;

namespace {

using Rows = std::vector<std::string>;
// Wraps a double as an engine real value, the form that setLineValue takes for quantities and
// prices.
engine::Value N(double d) { return engine::Value::real(d); }
// Demonstration items and warehouses: 38 "6204" (成品库 3, about 3000 at 6.8), 39 "6204-2RS", 45 砂轮 (工量具库 4,
// 16 at 85); 1, 3 and 4 forbid negative stock, 2 allows it.
constexpr int k6204 = 38, k6204rs = 39, kWheel = 45;

// Sums the signed quantity (sub_fg times sub_wpsl) of every document line per warehouse and item,
// giving rows "warehouse|item|net", so tests can compare whole snapshots and prove that only the
// intended cells changed.
Rows stock(AppFixture& fx) { return fx.rows("select sub_ckid, sub_wpid, sum(sub_fg*sub_wpsl) from dbjlsub group by sub_ckid, sub_wpid order by sub_ckid, sub_wpid"); }
std::string str(int v) { return std::to_string(v); }
// the demonstration stock of an item in a warehouse when a test starts (the data gains documents over time)
double stockOf(AppFixture& fx, int store, int item) { return StockQty(&fx.conn(), store, item); }

// Loads transfer id (0 starts a new one), sets source, target and date, then replaces any existing
// lines with the given item/quantity pairs, so a re-save carries exactly these lines. It returns
// the value of save, which the tests use as the transfer id.
int saveTransfer(AppFixture& fx, int id, int from, int to, std::vector<std::pair<int, double>> lines, QDate date = QDate(2026, 4, 2)) {
    TransferDocument d(&fx.conn());
    d.load(id);
    d.setWarehouse(from);
    d.setTarget(to);
    d.setDate(date);
    while (d.lineCount()) d.removeLine(0);
    for (auto [item, qty] : lines) {
        int r = d.appendLine();
        d.fillItem(r, item);
        d.setLineValue(r, "sub_wpsl", N(qty));
    }
    return d.save();
}

// Follows the same pattern with two line sides, side 0 for outgoing and side 1 for incoming goods,
// both in warehouse 3. The partner is a parameter so that 0 can provoke the missing-partner
// refusal.
int saveExchange(AppFixture& fx, int id, int partner, std::vector<std::pair<int, double>> out, std::vector<std::pair<int, double>> in) {
    ExchangeDocument d(&fx.conn());
    d.load(id);
    d.setPartner(partner);
    d.setSource(3);
    d.setTarget(3);
    d.setDate(QDate(2026, 4, 3));
    // Each side is cleared and refilled on its own, so an empty vector leaves that side with no
    // lines.
    for (int side : {0, 1}) {
        while (d.lineCount(side)) d.removeLine(0, side);
        for (auto [item, qty] : side == 0 ? out : in) {
            int r = d.appendLine(side);
            d.fillItem(r, item, side);
            d.setLineValue(r, "sub_wpsl", N(qty), side);
        }
    }
    return d.save();
}

// Saves a non-receipt other document taking qty of item out of store, numbered TOUT plus the item
// id so a test can later delete it by that number.
void issue(AppFixture& fx, int store, int item, double qty) {
    OtherDocument o;
    o.receipt = false;
    o.fjsm = QStringLiteral("其他出库");
    o.dwid = 2;
    o.ckid = store;
    o.djrq = QDate(2026, 4, 5);
    o.djbh = QStringLiteral("TOUT%1").arg(item);
    o.lines = {{item, qty, 1}};
    SaveOtherDocument(&fx.conn(), o);
}

// Runs f and returns the AppError message with its three-character "错误:" prefix cut off, so
// assertions compare only the reason; other exception types propagate, and a call that throws
// nothing yields "(no refusal)".
QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const data::AppError& e) {
        QString m = e.message();
        return m.startsWith(QStringLiteral("错误:")) ? m.mid(3) : m;
    }
    return QStringLiteral("(no refusal)");
}

} // namespace

TEST(Transfers, MoveStockBetweenTwoWarehousesAtItsCostAndNothingElse) {
    AppFixture fx;
    Rows before = stock(fx);
    const double base = stockOf(fx, 3, k6204);
    TransferDocument d(&fx.conn());
    d.load(0);
    // The number exists right after load(0), before any save; only its DB-and-year prefix is
    // checked.
    const QString number = d.headerText("DJBH");
    EXPECT_TRUE(number.startsWith("DB2026"));
    d.setWarehouse(3);
    d.setTarget(4);
    d.setDate(QDate(2026, 4, 2));
    int r = d.appendLine();
    d.fillItem(r, k6204);
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpdj"), 6.8);   // the source warehouse's average cost
    // The kcs value filled in for the line is the source warehouse's current stock.
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "kcs"), base);
    d.setLineValue(r, "sub_wpsl", N(10));
    // 10 × 6.8 = 68: the amount follows quantity times price.
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpje"), 68);
    int id = d.save();

    // only the two cells of the item move
    Rows after = stock(fx), expected = before;
    // The source row is rebuilt from int(base), e.g. a base of 3000 turns "3|38|3000" into
    // "3|38|2990".
    for (auto& row : expected)
        if (row == "3|38|" + str(int(base))) row = "3|38|" + str(int(base) - 10);
    // Warehouse 4 held none of 6204 before, so a new cell with +10 appears.
    expected.push_back("4|38|10");
    // The appended row must go back into the order stock() returns; a plain string sort would put
    // "10|..." before "3|...", so the key compares warehouse and item as integers.
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        // stoi stops at the first '|', giving the warehouse, and the text after that bar gives the
        // item.
        auto key = [](const std::string& s) { return std::make_pair(std::stoi(s), std::stoi(s.substr(s.find('|') + 1))); };
        return key(a) < key(b);
    });
    EXPECT_EQ(after, expected);
    std::string n = number.toStdString(), sid = str(id);
    // The transfer yields exactly two linked documents (glid is the transfer id): 501 issues from
    // 3 with suffix C and xsh 1, 502 receives into 4 with suffix R and xsh 0, both with the bare
    // number in bz.
    EXPECT_EQ(fx.rows("select djlx, djbh, ckid, xsh, djmc, bz, isnull(zdr,'') from dbjl where glid = " + sid + " and djlx in (501,502) order by djlx"),
              (Rows{"501|" + n + "C|3|1|调拨单|" + n + "|", "502|" + n + "R|4|0|调拨单|" + n + "|"}));
    // The issue line carries sub_fg -1 and the receipt +1, both at 6.8, which is why the target's
    // average cost becomes 6.8.
    EXPECT_EQ(fx.rows("select b.djlx, a.sub_ckid, a.sub_fg, a.sub_wpsl, a.sub_wpdj, a.sub_cbj from dbjlsub a join dbjl b on a.sub_id = b.id where b.glid = " + sid +
                      " and b.djlx in (501,502) order by b.djlx"),
              (Rows{"501|3|-1|10|6.8|6.8", "502|4|1|10|6.8|6.8"}));
    EXPECT_DOUBLE_EQ(AverageCost(&fx.conn(), 4, k6204), 6.8);
    EXPECT_EQ(fx.rows("select sub_sl, sub_dj, sub_je from ck_tbdsub where sub_fid = " + sid), (Rows{"10|6.8|68"}));
    // Exactly one log entry is written for the new document with this number.
    EXPECT_EQ(fx.rows("select count(*) from xt_rzjl where mkxx = '调拨单' and bz = '新增 " + n + "'"), Rows{"1"});

    // saved again: the same numbers, the documents made again from the new lines
    EXPECT_EQ(saveTransfer(fx, id, 3, 4, {{k6204, 4}}), id);
    // The re-save keeps the id and the same C/R numbers instead of drawing new ones.
    EXPECT_EQ(fx.rows("select djbh from dbjl where glid = " + sid + " and djlx in (501,502) order by djlx"), (Rows{n + "C", n + "R"}));
    EXPECT_EQ(fx.rows("select b.djlx, a.sub_wpsl from dbjlsub a join dbjl b on a.sub_id = b.id where b.glid = " + sid + " and b.djlx in (501,502) order by b.djlx"),
              (Rows{"501|4", "502|4"}));
    // Only the latest lines count: 4 moved, not 10 plus 4.
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204), base - 4);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 4, k6204), 4);

    // the whole transfer goes, from one of its documents too
    int receipt = std::stoi(fx.rows("select id from dbjl where glid = " + sid + " and djlx = 502").at(0));
    // Deleting through the 502 document removes the transfer, both documents and every line, so
    // stock returns to the starting snapshot.
    DeleteDocumentFromList(&fx.conn(), receipt);
    EXPECT_EQ(stock(fx), before);
    // The three counts are summed so one row of "0" proves all are empty.
    EXPECT_EQ(fx.rows("select (select count(*) from ck_tbd) + (select count(*) from ck_tbdsub) + (select count(*) from dbjl where djlx in (501,502))"), Rows{"0"});
}

TEST(Transfers, ReceiveMergeTargetsInAConvertingWarehouseAndLeaveOneWarehouseAsItWas) {
    AppFixture fx;
    // 48 "204-G" is merged into 38; 39 has no merge target
    fx.conn().execute("update jc_ckinfo set ck_zhf = 1 where id = 3");
    // Warehouse 2 allows negative stock, so issuing from it succeeds whatever it holds.
    int id = saveTransfer(fx, 0, 2, 3, {{48, 5}, {k6204rs, 2}});
    EXPECT_EQ(fx.rows("select a.sub_wpid, a.sub_wpsl from dbjlsub a join dbjl b on a.sub_id = b.id where b.glid = " + str(id) + " and b.djlx = 502 order by a.autoid"),
              (Rows{"38|5", "39|2"}));
    EXPECT_EQ(fx.rows("select a.sub_wpid from dbjlsub a join dbjl b on a.sub_id = b.id where b.glid = " + str(id) + " and b.djlx = 501 order by a.autoid"),
              (Rows{"48", "39"}));

    Rows before = stock(fx);
    // With the same warehouse as source and target, the stock snapshot does not change; whether
    // documents are written is not checked.
    saveTransfer(fx, 0, 1, 1, {{4, 100}});
    EXPECT_EQ(stock(fx), before);
}

TEST(Transfers, RefusalsLeaveEverythingAsItWas) {
    AppFixture fx;
    // Counts rows in the four tables a transfer writes, so a refusal can be shown to leave nothing
    // behind.
    auto all = [&]() { return fx.rows("select (select count(*) from ck_tbd), (select count(*) from ck_tbdsub), (select count(*) from dbjl), (select count(*) from dbjlsub)"); };
    Rows empty = all();
    // more than the source holds, where that is forbidden
    EXPECT_EQ(refusal([&]() { saveTransfer(fx, 0, 4, 3, {{kWheel, 17}}); }), "物品编号 ： GJ.SL01, 砂轮  负数不能保存 ");
    // a transfer without a number would number its documents "C" and "R"
    EXPECT_EQ(refusal([&]() {
                  TransferDocument d(&fx.conn());
                  d.load(0);
                  // Clearing DJBH replaces the number generated by load(0) with empty text.
                  d.setHeaderValue("DJBH", engine::Value::text(""));
                  d.setWarehouse(4);
                  d.save();
              }),
              "单据编号为空的不能保存");
    EXPECT_EQ(all(), empty);

    // received goods issued again: neither a re-save that drops the line nor a delete may undo the receipt
    int id = saveTransfer(fx, 0, 4, 3, {{kWheel, 10}, {46, 1}});
    // Issuing all 10 received wheels leaves 0 in warehouse 3, so undoing the receipt would take it
    // to -10.
    issue(fx, 3, kWheel, 10);
    Rows saved = all();
    // Dropping the wheel line would reverse its receipt of 10, hence -10 in the message.
    EXPECT_EQ(refusal([&]() { saveTransfer(fx, id, 4, 3, {{46, 1}}); }), "不允许出现负数，(成品库,GJ.SL01,砂轮, 实际库存数量:-10)");
    EXPECT_EQ(refusal([&]() { DeleteTransfer(&fx.conn(), id); }), "不允许出现负数，(成品库,GJ.SL01,砂轮, 实际库存数量:-10)");
    EXPECT_EQ(all(), saved);
    // Stock is still 0, so neither refused call undid anything.
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, kWheel), 0);

    // without the right to delete transfers
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where frmmc = '02.03.03' and ryid = " + str(data::CurrentSession().operatorKey));
    EXPECT_EQ(refusal([&]() { DeleteTransfer(&fx.conn(), id); }), "无此权限");
    EXPECT_EQ(all(), saved);
}

TEST(Exchanges, TheOutgoingGoodsLeaveAtTheirCostAndTheIncomingComeIn) {
    AppFixture fx;
    // Reads the DHD counter, to count how many numbers each step draws.
    auto serial = [&]() { return std::stoll(fx.rows("select js_hm from xt_js where js_tb = 'DHD'").at(0)); };
    const double base = stockOf(fx, 3, k6204), baseRs = stockOf(fx, 3, k6204rs);
    EXPECT_EQ(refusal([&]() { saveExchange(fx, 0, 0, {{k6204, 5}}, {{k6204rs, 5}}); }), "单位编号不能为空!!!");
    long long first = serial();
    ExchangeDocument d(&fx.conn());
    d.load(0);   // the exchange's own number
    long long own = serial();
    // Loading a new exchange draws one number.
    EXPECT_EQ(own, first + 1);
    int id = saveExchange(fx, 0, 12, {{k6204, 5}}, {{k6204rs, 4}});
    EXPECT_EQ(serial(), own + 3);   // its own and one for each document
    std::string sid = str(id);
    // Both documents are type 701 under the exchange: xsh 0 goes out with sub_fg -1 at cost 6.8,
    // xsh 1 comes in with +1 at cost 0.
    EXPECT_EQ(fx.rows("select b.xsh, b.ckid, b.dwid, b.djmc, a.sub_wpid, a.sub_fg, a.sub_wpsl, a.sub_cbj, a.sub_ckid from dbjlsub a join dbjl b on a.sub_id = b.id "
                      "where b.glid = " + sid + " and b.djlx = 701 order by b.xsh"),
              (Rows{"0|3|12|调换单|38|-1|5|6.8|3", "1|3|12|调换单|39|1|4|0|3"}));
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204), base - 5);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204rs), baseRs + 4);

    // saved again: new documents with two new numbers; saved without lines the counter still moves
    long long saved = serial();
    // Two new numbers, one per document, are drawn even though the incoming side is empty, and two
    // documents still exist.
    saveExchange(fx, id, 12, {{k6204, 2}}, {});
    EXPECT_EQ(serial(), saved + 2);
    EXPECT_EQ(fx.rows("select count(*) from dbjl where glid = " + sid + " and djlx = 701"), Rows{"2"});
    // The 4 incoming 6204-2RS are gone because that side is now empty.
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204rs), baseRs);
    // kcxx in sys_bdzlk still increases on a save with no lines at all.
    int counter = std::stoi(fx.rows("select kcxx from sys_bdzlk").at(0));
    saveExchange(fx, id, 12, {}, {});
    EXPECT_GT(std::stoi(fx.rows("select kcxx from sys_bdzlk").at(0)), counter);

    // the incoming goods issued again: dropping them is refused; then the whole exchange goes
    saveExchange(fx, id, 12, {}, {{kWheel, 3}});
    issue(fx, 3, kWheel, 3);
    // -3 is the stock after undoing the 3 received wheels that were already issued.
    EXPECT_EQ(refusal([&]() { saveExchange(fx, id, 12, {}, {}); }), "不允许出现负数，(成品库,GJ.SL01,砂轮, 实际库存数量:-3)");
    EXPECT_EQ(refusal([&]() { DeleteExchange(&fx.conn(), id); }), "不允许出现负数，(成品库,GJ.SL01,砂轮, 实际库存数量:-3)");
    // Removing the TOUT45 issue and its orphaned lines lets the receipt be undone.
    fx.conn().execute("delete from dbjl where djbh = 'TOUT45'");
    fx.conn().execute("delete from dbjlsub where sub_id not in (select id from dbjl)");
    // Deleting from the outgoing (xsh 0) document removes the whole exchange, both line tables and
    // its documents.
    int out = std::stoi(fx.rows("select id from dbjl where glid = " + sid + " and djlx = 701 and xsh = 0").at(0));
    DeleteDocumentFromList(&fx.conn(), out);
    EXPECT_EQ(fx.rows("select (select count(*) from ck_thd) + (select count(*) from ck_thdsub1) + (select count(*) from ck_thdsub2) + (select count(*) from dbjl where djlx = 701)"),
              Rows{"0"});
}

TEST(Exchanges, RepairMakesTheDocumentsAgain) {
    AppFixture fx;
    const double base = stockOf(fx, 3, k6204);
    int id = saveExchange(fx, 0, 12, {{k6204, 5}}, {{k6204rs, 4}});
    // Removing the generated documents by hand also removes their stock effect, as the next check
    // shows.
    fx.conn().execute("delete from dbjlsub where sub_id in (select id from dbjl where glid = " + str(id) + " and djlx = 701)");
    fx.conn().execute("delete from dbjl where glid = " + str(id) + " and djlx = 701");
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204), base);
    // Returns 1, the one exchange rebuilt here, and the -5 is back.
    EXPECT_EQ(RepairExchanges(&fx.conn()), 1);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204), base - 5);
    EXPECT_EQ(fx.rows("select count(*) from dbjl where glid = " + str(id) + " and djlx = 701"), Rows{"2"});
}

TEST(OverflowAndLoss, BookASurplusInAndALossOut) {
    AppFixture fx;
    const double base = stockOf(fx, 3, k6204);
    // Each kind with its document type, name and the sign its lines carry: overflow adds stock,
    // loss removes it.
    struct K { const DocumentKind& kind; int type; const char* name; int sign; } kinds[] = {{OverflowKind(), 801, "生产报溢单", 1}, {LossKind(), 802, "生产报损单", -1}};
    for (const K& k : kinds) {
        SCOPED_TRACE(k.name);
        StockDocument d(&fx.conn(), k.kind);
        d.load(0);
        d.setWarehouse(3);
        d.setDate(QDate(2026, 4, 8));
        int r = d.appendLine();
        d.fillItem(r, k6204);
        // Filling proposes the average cost 6.8, but the price is then overwritten with 2.5, and
        // that is what gets saved as sub_cbj.
        EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpdj"), 6.8);
        d.setLineValue(r, "sub_wpsl", N(3));
        d.setLineValue(r, "sub_wpdj", N(2.5));
        // 3 × 2.5 = 7.5.
        EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpje"), 7.5);
        d.appendLine();   // a line without an item is left out
        // Without a partner the save is refused.
        EXPECT_EQ(refusal([&]() { d.save(); }), "单位名称为空，故不能保存!!!");
        d.setPartner(2);
        int id = d.save();
        EXPECT_EQ(fx.rows("select djlx, djmc from dbjl where id = " + str(id)), Rows{str(k.type) + "|" + k.name});
        // Only one line is stored, since the empty line was dropped.
        EXPECT_EQ(fx.rows("select sub_fg, sub_wpsl, sub_cbj from dbjlsub where sub_id = " + str(id)), Rows{str(k.sign) + "|3|2.5"});
        // For the loss this is base - 3, for the overflow base + 3.
        EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204), base + 3 * k.sign);
        DeleteDocumentFromList(&fx.conn(), id);
        // The delete restores base so the next kind starts from the same stock.
        EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204), base);
    }
}
