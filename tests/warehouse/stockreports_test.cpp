// The warehouse reports on a small account set whose figures are worked out by hand: the
// receipt/issue/balance report (opening across years, kinds split, tree levels, warehouse by
// header, the monthly chart), the stock status tree, the ledger's running balance, the summary
// lists, quotes in filter texts, the business-history delete rules; and every report's pass
// against its statement form.
#include "warehouse/reportfixture.h"
#include "core/helpers.h"
#include "data/session.h"
#include "data/tdm.h"
#include "warehouse/stockbalance.h"
#include "warehouse/stockledger.h"
#include "warehouse/stocksummaries.h"
#include <gtest/gtest.h>
#include <cmath>
#include <map>

using namespace warehouse;
using testsupport::ReportFixture;

namespace {

// Most tests use this one-month period.
const QDate kMarch1(2026, 3, 1), kMarch31(2026, 3, 31);

// The value of a field in the row whose key field has the key text; "null" for a missing value, "-" for no such row.
std::string at(engine::Dataset& d, const char* keyField, const std::string& key, const char* field) {
    int k = d.fieldIndex(keyField), f = d.fieldIndex(field);
    for (int r = 0; r < d.recordCount(); ++r)
        if (d.value(r, k).toString() == key) return d.value(r, f).isNull() ? std::string("null") : engine::formatNumber(d.value(r, f).toDouble());
    return "-";
}

} // namespace

TEST(StockBalance, TopLevelSplitsEveryKindAndStartsFromTheYearsOpening) {
    ReportFixture fx;
    StockBalanceReport r(fx.conn());
    // Builds from the root node "00000" with no warehouse list; the root's children are the two
    // top groups.
    r.Build("00000", kMarch1, kMarch31, {});
    engine::Dataset rows;
    r.Show(rows);
    ASSERT_EQ(rows.recordCount(), 2);
    auto g = [&](const char* f) { return at(rows, "wp_ccbm", "00001", f); };
    // 2025 does not count; the opening is the year's opening documents
    EXPECT_EQ(g("sqjys"), "90");
    EXPECT_EQ(g("sqjys1"), "210");
    EXPECT_EQ(g("sqfzs"), "8");
    // rework, purchase via other receipt, overflow and loss only in their own columns
    EXPECT_EQ(g("bqrks"), "50");
    EXPECT_EQ(g("bqrks1"), "110");
    EXPECT_EQ(g("bqrkfzs"), "5");
    EXPECT_EQ(g("bqcks"), "30");
    EXPECT_EQ(g("bqcks1"), "63");
    EXPECT_EQ(g("bqckfzs"), "3");
    EXPECT_EQ(g("bqfgrk"), "5");
    EXPECT_EQ(g("sub_wpsl2"), "4");
    EXPECT_EQ(g("bqcgrk"), "20");
    EXPECT_EQ(g("sub_wpsly"), "2");
    EXPECT_EQ(g("sub_wpsly1"), "1");
    EXPECT_EQ(g("sub_wpsls"), "1");
    // closing = opening + receipts + purchase + rework in + overflow - issues - rework out - loss
    EXPECT_EQ(g("qmsl"), "132");
    EXPECT_EQ(g("qmsl1"), "371");
    EXPECT_EQ(g("qmfzsl"), "11");
    EXPECT_EQ(g("qmfzsl1"), "11");
    // a group without opening stock shows empty sums; its secondary closing counts them as 0
    EXPECT_EQ(at(rows, "wp_ccbm", "00002", "sqjys"), "null");
    EXPECT_EQ(at(rows, "wp_ccbm", "00002", "bqrks"), "7");
    EXPECT_EQ(at(rows, "wp_ccbm", "00002", "qmfzsl1"), "0");
}

TEST(StockBalance, LevelsWarehousesAndTheChart) {
    ReportFixture fx;
    StockBalanceReport r(fx.conn());
    engine::Dataset rows;
    // drilling down: the level below a group, then its items
    r.Build("00001", kMarch1, kMarch31, {});
    r.Show(rows);
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(at(rows, "wp_ccbm", "0000100001", "qmsl"), "132");
    r.Build("0000100001", kMarch1, kMarch31, {});
    r.Show(rows);
    // The two items add up to their group: 102 + 30 = 132.
    EXPECT_EQ(at(rows, "wp_no", "A", "qmsl"), "102");
    EXPECT_EQ(at(rows, "wp_no", "B", "qmsl"), "30");
    // the warehouse list selects by the document header: C (header warehouse 2, line warehouse 1) leaves warehouse 1
    r.Build("00000", kMarch1, kMarch31, {1});
    r.Show(rows);
    EXPECT_EQ(at(rows, "wp_ccbm", "00001", "qmsl"), "112");
    EXPECT_EQ(at(rows, "wp_ccbm", "00001", "bqcgrk"), "null");
    EXPECT_EQ(at(rows, "wp_ccbm", "00002", "qmsl"), "null");
    // every item at once
    r.Build("00000", kMarch1, kMarch31, {}, true);
    r.Show(rows);
    EXPECT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(at(rows, "wp_no", "C", "bqrks"), "7");
    // the months of the year up to the period's end: the opening is the starting balance, not a receipt
    r.Build("00000", kMarch1, kMarch31, {});
    // Monthly yields one entry per month up to the period's end. The first entry's receipts stay 0
    // because the opening is its balance. For the last month, 90 + 77 − 35 = 132, and 77 = 50 + 20
    // + 5 + 2 while 35 = 30 + 4 + 1, matching the split columns above.
    auto m = r.Monthly("00001");
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].receipts, 0);
    EXPECT_EQ(m[0].balance, 90);
    EXPECT_EQ(m[1].balance, 90);
    EXPECT_EQ(m[2].receipts, 77);
    EXPECT_EQ(m[2].issues, 35);
    EXPECT_EQ(m[2].balance, 132);
}

TEST(StockBalance, ACancelledRunKeepsWhatWasBuilt) {
    ReportFixture fx;
    StockBalanceReport r(fx.conn());
    r.Build("00000", kMarch1, kMarch31, {});
    long long seen = -1;
    // The progress callback gets done and total; returning false cancels, which must surface as
    // ReportCancelled.
    EXPECT_THROW(r.Build("00001", kMarch1, kMarch31, {}, false, [&](long long done, long long total) {
        seen = total;
        return false;
    }), data::ReportCancelled);
    // After the cancel, the node and the shown figures must still be those of the earlier root
    // build.
    EXPECT_EQ(seen, 11);   // the login year's lines
    EXPECT_EQ(r.node(), "00000");
    engine::Dataset rows;
    r.Show(rows);
    EXPECT_EQ(at(rows, "wp_ccbm", "00001", "qmsl"), "132");
}

TEST(StockBalance, FindFiltersTextsQuotedAndFigures) {
    ReportFixture fx;
    StockBalanceReport r(fx.conn());
    engine::Dataset rows;
    r.Build("0000100001", QDate(2026, 4, 1), QDate(2026, 4, 30), {});
    // Quotes in either text argument must leave an empty result instead of a broken query.
    r.Find(rows, QString(), QStringLiteral("O'Neil"), QString(), QString(), 0);
    EXPECT_EQ(rows.recordCount(), 0);
    r.Find(rows, QStringLiteral("'"), QString(), QString(), QString(), 0);
    EXPECT_EQ(rows.recordCount(), 0);
    // April: only B moved; both hold stock
    r.Find(rows, QString(), QString(), QString(), QString(), 1);
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(at(rows, "wp_no", "B", "bqcks"), "3");
    r.Find(rows, QString(), QString(), QString(), QString(), 2);
    EXPECT_EQ(rows.recordCount(), 2);
    r.Find(rows, QStringLiteral("A"), QString(), QString(), QString(), 3);
    EXPECT_EQ(rows.recordCount(), 1);
}

TEST(StockStatus, LevelsWarehouseBatchesAndTheChart) {
    ReportFixture fx;
    StockStatusReport r(fx.conn());
    engine::Dataset rows;
    r.Build("00000", 0, false);
    r.Show(rows);
    // The group total is the sum of its warehouses: 112 + 17 = 129. Building for warehouse 2 alone
    // gives the same 17 as ByWarehouse.
    EXPECT_EQ(at(rows, "WP_CCBM", "00001", "zsl"), "129");
    EXPECT_EQ(at(rows, "WP_CCBM", "00001", "zje"), "356");
    EXPECT_EQ(at(rows, "WP_CCBM", "00001", "zsl1"), "11");
    EXPECT_EQ(at(rows, "WP_CCBM", "00002", "zsl"), "7");
    auto by = r.ByWarehouse("00001");
    ASSERT_EQ(by.size(), 2u);
    EXPECT_EQ(by[0], std::make_pair(1, 112.0));
    EXPECT_EQ(by[1], std::make_pair(2, 17.0));
    EXPECT_TRUE(StockStatusReport::HasChildren(fx.conn(), "00001"));
    // HasChildren is static and needs only the connection. It is checked at a group and at an
    // item-level code.
    EXPECT_FALSE(StockStatusReport::HasChildren(fx.conn(), "000010000100001"));
    r.Build("00000", 2, false);
    r.Show(rows);
    EXPECT_EQ(at(rows, "WP_CCBM", "00001", "zsl"), "17");
    // one row per item and batch, each with the item's whole stock
    r.Build("0000100001", 0, true);
    r.Show(rows);
    ASSERT_EQ(rows.recordCount(), 3);
    std::map<std::string, std::string> a;
    for (int i = 0; i < rows.recordCount(); ++i)
        if (rows.value(i, rows.fieldIndex("wp_no")).toString() == "A")
            a[rows.value(i, rows.fieldIndex("sub_scph")).toString()] = engine::formatNumber(rows.value(i, rows.fieldIndex("zsl")).toDouble()) + "/" +
                                                                      engine::formatNumber(rows.value(i, rows.fieldIndex("zslc")).toDouble());
    EXPECT_EQ(a[""], "52/102");
    EXPECT_EQ(a["P1"], "50/102");
}

TEST(StockLedger, RunningBalanceAndTheEarlierMovements) {
    ReportFixture fx;
    RenumberLedger(fx.conn(), 12);
    // RenumberLedger writes sub_xh in date order for the item's lines of the year, giving 1 to 7.
    EXPECT_EQ(fx.rows("select sub_xh from dbjlsub where sub_wpid = 12 and sub_nf = 2026 order by sub_djrq"),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    engine::Dataset rows;
    OpenLedger(fx.conn(), rows, 12, QString(), {});
    ASSERT_EQ(rows.recordCount(), 7);
    std::vector<std::string> balance, value, in;
    for (int r = 0; r < rows.recordCount(); ++r) {
        balance.push_back(engine::formatNumber(rows.value(r, rows.fieldIndex("ysl")).toDouble()));
        value.push_back(engine::formatNumber(rows.value(r, rows.fieldIndex("yye")).toDouble()));
        in.push_back(rows.value(r, rows.fieldIndex("rksl")).isNull() ? "-" : engine::formatNumber(rows.value(r, rows.fieldIndex("rksl")).toDouble()));
    }
    // The running balance steps +80, +50, −30, +5, −4, +2, −1. The value column moves in step:
    // 160, +110, −63, +10, −8, +4, −2.
    EXPECT_EQ(balance, (std::vector<std::string>{"80", "130", "100", "105", "101", "103", "102"}));
    EXPECT_EQ(value, (std::vector<std::string>{"160", "270", "207", "217", "209", "213", "211"}));
    EXPECT_EQ(in, (std::vector<std::string>{"80", "50", "-", "5", "-", "2", "-"}));
    // before 15 March: the totals of both earlier movements, and the balance after the last
    LedgerPrior p = PriorFigures(rows, QDate(2026, 3, 15));
    EXPECT_EQ(p.receipts, 130);
    EXPECT_EQ(p.issues, 0);
    EXPECT_EQ(p.balance, 130);
    // LedgerFilter yields a filter text applied to the already opened rows. A document-kind text
    // keeps one row, and a quoted text matches none.
    rows.setFilter(data::toStd(LedgerFilter(kMarch1, kMarch31, QStringLiteral("其他出库单"))));
    EXPECT_EQ(rows.recordCount(), 1);
    rows.setFilter(data::toStd(LedgerFilter(kMarch1, kMarch31, QStringLiteral("O'Neil"))));
    EXPECT_EQ(rows.recordCount(), 0);
    // one batch; one warehouse by the header
    OpenLedger(fx.conn(), rows, 12, QStringLiteral("P1"), {});
    EXPECT_EQ(rows.recordCount(), 1);
    OpenLedger(fx.conn(), rows, 21, QString(), {1});
    EXPECT_EQ(rows.recordCount(), 0);
    // a second renumbering writes nothing new
    RenumberLedger(fx.conn(), 12);
    EXPECT_EQ(fx.rows("select max(sub_xh) from dbjlsub where sub_wpid = 12"), std::vector<std::string>{"7"});
}

TEST(SummaryLists, FiguresWorkedOutByHand) {
    ReportFixture fx;
    auto& c = fx.conn();
    engine::Dataset rows;
    // every year, per batch; the carried opening counts beside the old year's lines (batch lists keep every year)
    ListItemStock(c, rows, QString(), QString(), QString());
    EXPECT_EQ(rows.recordCount(), 4);
    ListItemStock(c, rows, QStringLiteral("A"), QString(), QString());
    // Batch P1's kysl of 202 equals the item's unbatched 152 plus P1's 50.
    EXPECT_EQ(at(rows, "sub_scph", "", "zsl"), "152");
    EXPECT_EQ(at(rows, "sub_scph", "P1", "zsl"), "50");
    EXPECT_EQ(at(rows, "sub_scph", "P1", "kysl"), "202");
    ListItemStock(c, rows, QStringLiteral("O'Neil"), QString(), QString());
    EXPECT_EQ(rows.recordCount(), 0);
    // per line warehouse, up to a date or of that date only
    ListStockSpread(c, rows, {1, 2}, QString(), kMarch31, false, false);
    EXPECT_EQ(at(rows, "wp_no", "A", "a1"), "102");
    EXPECT_EQ(at(rows, "wp_no", "B", "a2"), "20");
    EXPECT_EQ(at(rows, "wp_no", "B", "合计"), "30");
    EXPECT_EQ(at(rows, "wp_no", "C", "a1"), "7");
    // Only that day's movement counts here, so A's only row total is the −30 issue.
    ListStockSpread(c, rows, {1, 2}, QString(), QDate(2026, 3, 20), true, false);
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(at(rows, "wp_no", "A", "合计"), "-30");
    EXPECT_THROW(ListStockSpread(c, rows, {}, QString(), kMarch31, false, false), data::AppError);
    ListSingleStock(c, rows, QStringLiteral("钢"), QString());
    EXPECT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(at(rows, "wp_no", "B", "zsl"), "27");
    // below the lower limit in warehouse 1 (by header): A and C, not B, never the group
    ListStockAlarm(c, rows, 1);
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(at(rows, "wp_no", "A", "dzsl"), "98");
    EXPECT_EQ(at(rows, "wp_no", "C", "dzsl"), "1");
    ListSpecSummary(c, rows, kMarch1, kMarch31, {});
    // The Φ32 closing traced: 80 + 57 + 5 + 2 − 30 − 4 − 1 = 109.
    EXPECT_EQ(at(rows, "wp_gg", "Φ32", "qcsl"), "80");
    EXPECT_EQ(at(rows, "wp_gg", "Φ32", "rkqt"), "57");
    EXPECT_EQ(at(rows, "wp_gg", "Φ32", "rkfg"), "5");
    EXPECT_EQ(at(rows, "wp_gg", "Φ32", "rkby"), "2");
    EXPECT_EQ(at(rows, "wp_gg", "Φ32", "rkjp"), "null");
    EXPECT_EQ(at(rows, "wp_gg", "Φ32", "ckqt"), "30");
    EXPECT_EQ(at(rows, "wp_gg", "Φ32", "ckfg"), "4");
    EXPECT_EQ(at(rows, "wp_gg", "Φ32", "ckbs"), "1");
    EXPECT_EQ(at(rows, "wp_gg", "Φ32", "qml"), "109");
    EXPECT_EQ(at(rows, "wp_gg", "Φ50", "rkjp"), "20");
    EXPECT_EQ(at(rows, "wp_gg", "Φ50", "qml"), "30");
    rows.setFilter(data::toStd(SpecSummaryFilter(QStringLiteral("Φ'50"))));
    EXPECT_EQ(rows.recordCount(), 0);
    ListSpecItems(c, rows, QStringLiteral("Φ32"), kMarch1, kMarch31);
    // The item's receipts and issues equal the group's 77 and 35 minus the 20 purchase, which this
    // list leaves out: 57 = 77 − 20.
    EXPECT_EQ(at(rows, "wp_no", "A", "bqrk"), "57");
    EXPECT_EQ(at(rows, "wp_no", "A", "bqck"), "35");
    EXPECT_EQ(at(rows, "wp_no", "C", "qcsl"), "null");
    rows.setFilter(data::toStd(SpecItemsFilter(QString(), 1)));
    EXPECT_EQ(rows.recordCount(), 2);
    ListClassSummary(c, rows, 1, kMarch1, kMarch31, {});
    // The class summary's opening, receipts and issues repeat group 00001's 90, 77 and 35.
    EXPECT_EQ(at(rows, "lb", "YCL", "qcsl"), "90");
    EXPECT_EQ(at(rows, "lb", "YCL", "bqrk"), "77");
    EXPECT_EQ(at(rows, "lb", "YCL", "bqck"), "35");
    EXPECT_EQ(at(rows, "lb", "CP", "qmsl"), "7");
    ListIssueSummary(c, rows, 0, kMarch1, kMarch31);
    EXPECT_EQ(at(rows, "wp_no", "A", "sl"), "35");
    EXPECT_EQ(at(rows, "wp_no", "A", "je"), "73");
    ListPartnerMoves(c, rows, 0, 4, -1, QDate(2026, 1, 1), QDate(2026, 12, 31));
    EXPECT_EQ(rows.recordCount(), 2);
    ListPartnerItems(c, rows, 0, 0, -1, kMarch1, kMarch31, false);
    EXPECT_EQ(rows.recordCount(), 4);   // partner 4: A and its total; partner 2 (rework and loss): A and its total
    EXPECT_EQ(at(rows, "dwid", "2", "sl"), "5");
    // The true flag drops the per-item rows and keeps the totals, halving four rows to two.
    ListPartnerItems(c, rows, 0, 0, -1, kMarch1, kMarch31, true);
    EXPECT_EQ(rows.recordCount(), 2);
    rows.close();
    // The partner ledger is opened straight from its statement text, with no List function in
    // between.
    rows.open(c, data::toStd(OtherPartnerLedgerStatement(4, QDate(2026, 1, 1), QDate(2026, 12, 31), QString())));
    EXPECT_EQ(at(rows, "wp_no", "A", "cksl"), "30");
    EXPECT_EQ(at(rows, "wp_no", "B", "zsl"), "-3");
    ListOtherPartners(c, rows, kMarch1, kMarch31, QString());
    EXPECT_EQ(at(rows, "dwid", "3", "rksl"), "50");
    EXPECT_EQ(at(rows, "dwid", "4", "zsl"), "-30");
    ListOtherPartners(c, rows, kMarch1, kMarch31, QStringLiteral("乙'"));
    EXPECT_EQ(rows.recordCount(), 0);
}

// Every pass gives the figures of its statement form.
TEST(StockReports, EachPassEqualsItsStatementForm) {
    // Each case compares a result built in code against the rows its statement form returns from
    // the database.
    ReportFixture fx;
    auto& c = fx.conn();
    const int Y = 2026;
    struct Case {
        const char* name;
        std::function<void(engine::Dataset&)> ours;
        std::function<QString()> form;
        std::vector<const char*> key, figures;
    };
    const QDate f = kMarch1, t = kMarch31;
    auto balance = [&](QString node, std::vector<int> stores, bool leaves) {
        return Case{"收发存",
                    [=, &c](engine::Dataset& d) {
                        StockBalanceReport r(c);
                        r.Build(node, f, t, stores, leaves);
                        r.Show(d);
                    },
                    [=, &c]() {
                        // The balance form fills #kc_sfc. Any earlier copy is dropped first, and
                        // the drop's failure is ignored when no such table exists yet.
                        try { c.execute("drop table #kc_sfc"); } catch (...) {}
                        c.execute(data::toStd(StockBalanceReport::StatementForm(node, f, t, stores, Y, leaves)));
                        // The form is run for its side effect, and the query returned afterwards
                        // reads the filled table.
                        return StockBalanceReport::ShowStatementForm(node, leaves);
                    },
                    {"wp_ccbm"},
                    {"sqjys", "sqjys1", "sqfzs", "bqrks", "bqrks1", "bqrkfzs", "bqcks", "bqcks1", "bqckfzs", "sub_wpsly", "sub_wpsly1", "sub_wpsls", "sub_wpsls1",
                     "sub_wpsl2", "bqfgrk", "bqcgrk", "qmsl", "qmsl1", "qmfzsl", "qmfzsl1"}};
    };
    // Every case uses the same fixture data. The renumbering in the ledger case leaves the same
    // numbers on a rerun, so case order does not change the figures.
    std::vector<Case> cases = {
        // two warehouses: their condition is bracketed, or the 2025 line of warehouse 1 would join in
        balance("00000", {}, false), balance("0000100001", {}, false), balance("00000", {1}, false), balance("00000", {1, 2}, false), balance("00000", {}, true),
        {"库存状况", [&](engine::Dataset& d) { StockStatusReport r(c); r.Build("00000", 0, false); r.Show(d); }, [&] { return StockStatusReport::StatementForm("00000", 0, Y); },
         {"WP_CCBM"}, {"zsl", "zsl1", "zje"}},
        {"库存状况 one warehouse", [&](engine::Dataset& d) { StockStatusReport r(c); r.Build("0000100001", 2, false); r.Show(d); },
         [&] { return StockStatusReport::StatementForm("0000100001", 2, Y); }, {"WP_CCBM"}, {"zsl", "zsl1", "zje"}},
        {"明细账", [&](engine::Dataset& d) { RenumberLedger(c, 12); OpenLedger(c, d, 12, QString(), {1}); }, [&] { return LedgerStatementForm(12, QString(), {1}, Y); },
         {"autoid"}, {"rksl", "cksl", "ysl", "yye"}},
        {"物品库存", [&](engine::Dataset& d) { ListItemStock(c, d, QString(), QString(), QString()); }, [&] { return ItemStockForm(QString(), QString(), QString()); },
         {"sub_wpid", "sub_scph"}, {"zsl", "zsl1", "zje"}},
        {"库存分布状况", [&](engine::Dataset& d) { ListStockSpread(c, d, {1, 2}, QString(), t, false, false); },
         [&] { return StockSpreadForm({1, 2}, QString(), t, false, false, Y); }, {"wpid"}, {"a1", "a2", "合计"}},
        {"库存分布状况 by model", [&](engine::Dataset& d) { ListStockSpread(c, d, {1, 2}, QString(), t, false, true); },
         [&] { return StockSpreadForm({1, 2}, QString(), t, false, true, Y); }, {"wp_xh"}, {"a1", "a2", "合计"}},
        {"单个库存查询", [&](engine::Dataset& d) { ListSingleStock(c, d, QString(), QString()); }, [&] { return SingleStockForm(QString(), QString(), Y); },
         {"sub_wpid"}, {"zsl", "zsl1", "zje"}},
        {"库存上下限报警", [&](engine::Dataset& d) { ListStockAlarm(c, d, 1); }, [&] { return StockAlarmForm(1, Y); }, {"sub_wpid"}, {"zsl", "zsl1", "zje", "dzsl"}},
        {"物料型号汇总表", [&](engine::Dataset& d) { ListSpecSummary(c, d, f, t, {}); }, [&] { return SpecSummaryForm(f, t, {}, Y); }, {"wp_gg"},
         {"qcsl", "rkqt", "rkfg", "rkby", "rkjp", "ckqt", "ckfg", "ckbs", "ckjp", "qml"}},
        {"物料分类汇总表", [&](engine::Dataset& d) { ListSpecItems(c, d, QStringLiteral("Φ32"), f, t); }, [&] { return SpecItemsForm(QStringLiteral("Φ32"), f, t, Y); },
         {"sub_wpid"}, {"qcsl", "bqrk", "bqck", "qmsl"}},
        {"物料分类汇总表 class", [&](engine::Dataset& d) { ListClassSummary(c, d, 1, f, t, {1}); }, [&] { return ClassSummaryForm(1, f, t, {1}, Y); }, {"lb"},
         {"qcsl", "bqrk", "bqck", "qmsl"}},
        {"领料汇总表", [&](engine::Dataset& d) { ListIssueSummary(c, d, 1, f, t); }, [&] { return IssueSummaryForm(1, f, t); }, {"sub_wpid"}, {"sl", "je"}},
        {"仓库单位资料汇总表", [&](engine::Dataset& d) { ListPartnerItems(c, d, 0, 0, -1, f, t, false); }, [&] { return PartnerItemsForm(0, 0, -1, f, t); },
         {"dwid", "xh", "sub_wpid"}, {"sl", "je"}},
        {"出入汇总表", [&](engine::Dataset& d) { ListOtherPartners(c, d, f, t, QString()); }, [&] { return OtherPartnersForm(f, t, QString()); }, {"dwid"},
         {"zsl", "zje", "rksl", "cksl"}},
    };
    for (Case& k : cases) {
        engine::Dataset ours, form;
        k.ours(ours);
        form.open(c, data::toStd(k.form()));
        // Row counts must agree first; after that each form row needs a partner among our rows.
        ASSERT_EQ(ours.recordCount(), form.recordCount()) << k.name;
        for (int r = 0; r < form.recordCount(); ++r) {
            std::string key;
            // The key joins the key fields with "|", for example "12|P1|" for an item and batch.
            // Our rows are searched linearly for the same text.
            for (const char* f : k.key) key += form.value(r, form.fieldIndex(f)).toString() + "|";
            int mine = -1;
            for (int o = 0; o < ours.recordCount() && mine < 0; ++o) {
                std::string other;
                for (const char* f : k.key) other += ours.value(o, ours.fieldIndex(f)).toString() + "|";
                if (other == key) mine = o;
            }
            ASSERT_GE(mine, 0) << k.name << " " << key;
            for (const char* fig : k.figures) {
                engine::Value x = ours.value(mine, ours.fieldIndex(fig)), y = form.value(r, form.fieldIndex(fig));
                // Nullness is compared on its own because an empty sum must stay empty on both
                // sides. Values are then compared only when both are present, within 1e-9.
                EXPECT_EQ(x.isNull(), y.isNull()) << k.name << " " << key << fig;
                if (!x.isNull() && !y.isNull()) EXPECT_NEAR(x.toDouble(), y.toDouble(), 1e-9) << k.name << " " << key << fig;
            }
        }
    }
}

TEST(BusinessHistory, ListsQuotedAndDeletesUnderItsRules) {
    ReportFixture fx;
    auto& c = fx.conn();
    engine::Dataset d;
    d.open(c, data::toStd(HistoryStatement(kMarch1, kMarch31, QString(), QString(), QString(), QString())));
    // Without filters the history lists eight documents in the period; a single kind narrows this
    // to one.
    EXPECT_EQ(d.recordCount(), 8);
    d.open(c, data::toStd(HistoryStatement(kMarch1, kMarch31, QStringLiteral("其他入库单"), QString(), QString(), QString())));
    EXPECT_EQ(d.recordCount(), 1);
    d.open(c, data::toStd(HistoryStatement(kMarch1, kMarch31, QString(), QStringLiteral("甲'"), QStringLiteral("D'"), QStringLiteral("'"))));
    EXPECT_EQ(d.recordCount(), 0);
    // Setting yjbz on document 4 must show as the settled text. It is reset straight after, so the
    // delete checks below see the document as open.
    c.execute("update dbjl set yjbz = 1 where id = 4");
    d.open(c, data::toStd(HistoryStatement(kMarch1, kMarch31, QStringLiteral("其他出库单"), QString(), QString(), QString())));
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(data::CellText(d, 0, "yjzt_c"), "已结");
    c.execute("update dbjl set yjbz = 0 where id = 4");

    auto refusal = [&](int id) {
        try {
            DeleteFromBusinessHistory(c, id);
        } catch (const data::AppError& e) {
            return e.message();
        }
        return QString();
    };
    // production documents stay with their process line: receipts, graded rings and the card variants too
    EXPECT_EQ(refusal(10), "错误:与生产工序关联的不能删除");
    int id = 30;
    // Each extra production-linked type gets a fresh document id from 30 up. Each must be refused
    // with its line still in place.
    for (int type : {201, 1011, 1103, 20111, 11031, 10111, 101111}) {
        fx.doc(id, type, 2, "2026-03-27", 1, 2026, "生产工序入库", {{12, 1, 1, 1, 2.0, 0, ""}});
        EXPECT_EQ(refusal(id), "错误:与生产工序关联的不能删除") << type;
        EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_id = " + std::to_string(id)), std::vector<std::string>{"1"});
        ++id;
    }
    // another year's document
    EXPECT_FALSE(refusal(1).isEmpty());
    // half of a transfer goes only with the whole transfer
    fx.doc(20, 501, 2, "2026-03-28", 1, 2026, "调拨单", {{12, 1, 1, -1, 2.0, 0, ""}});
    EXPECT_EQ(refusal(20), "错误:「调拨单」尚未提供");
    std::vector<int> whole;
    RegisterWholeDelete(501, [&](engine::Connection&, int id) { whole.push_back(id); });
    EXPECT_EQ(refusal(20), QString());
    EXPECT_EQ(whole, std::vector<int>{20});
    // a sales issue needs the sales list's right to delete
    fx.doc(21, 21, 3, "2026-03-28", 1, 2026, "销售出库单", {{12, 1, 1, -1, 2.0, 0, ""}});
    // With the list's right revoked, the delete is refused and the line stays. Restoring the right
    // lets the same call succeed.
    c.execute("update sys_czyqxb set qxzt = 0 where ryid = 1 and frmmc = '04.05.03'");
    EXPECT_EQ(refusal(21), "错误:无此权限");
    EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_id = 21"), std::vector<std::string>{"1"});
    c.execute("update sys_czyqxb set qxzt = 1 where ryid = 1 and frmmc = '04.05.03'");
    EXPECT_EQ(refusal(21), QString());
    // an ordinary document is deleted with its lines
    EXPECT_EQ(refusal(11), QString());
    EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_id = 11"), std::vector<std::string>{"0"});
}
