// Outsourcing without windows: the partner ledger's two running quantities through sends, returns,
// corrections and adjustment documents; process-outsourcing issues whose returns come back through
// the process line's sheet; the movement report's work rows private to each connection; the fee
// lists' refusals.
#include "purchasing_support.h"
#include "core/helpers.h"
#include "production/processsheet.h"
#include "purchasing/fees.h"
#include "purchasing/outsourcingreports.h"
#include "purchasing/t_whzl.h"
#include "purchasing/wh_dzd.h"
#include "purchasing/wh_ll.h"
#include <gtest/gtest.h>

using namespace purchasing;
using namespace purchasingtest;
using testsupport::AppFixture;

namespace {

const int kBlankShop = 10;   // 新昌轴承套圈加工厂: holds Φ55 tubes for 6205 blanks in the demonstration
const QDate kFrom(2026, 12, 1), kTo(2026, 12, 31);

// steel and rings the shop holds of the Φ55 tube up to the end of December
std::pair<double, double> held(AppFixture& fx, int steel) {
    auto r = fx.rows(ProcessorBalanceSql(kBlankShop, QDate(2026, 1, 1), kTo, 2).toStdString());
    for (const std::string& row : r) {
        // dwid|dw_no|dw_mc|clwpid|...|qmcl|qmq
        auto parts = QString::fromStdString(row).split('|');
        if (parts.at(3).toInt() == steel) return {parts.at(parts.size() - 2).toDouble(), parts.last().toDouble()};
    }
    return {0, 0};
}

LedgerMovement movement(int steel, int ring, int sign, double tubes, double blanks, const QDate& d) {
    LedgerMovement m;
    m.fid = 90000;
    m.dwid = kBlankShop;
    m.ckid = 1;
    m.date = d;
    m.steel = steel;
    m.ring = ring;
    m.steelQty = tubes;
    m.ringQty = blanks;
    m.steelSign = m.ringSign = sign;
    return m;
}

} // namespace

TEST(PartnerLedger, SendsReturnsCorrectionsAndAdjustmentsMoveBothQuantities) {
    AppFixture fx;
    const int tube = itemId(fx, "GCR15.GG55"), blank = itemId(fx, "6205.WQ.MP");
    const auto [steel0, rings0] = held(fx, tube);
    PostLedgerMovement(&fx.conn(), movement(tube, blank, 1, 20, 260, QDate(2026, 12, 1)));    // sent out
    PostLedgerMovement(&fx.conn(), movement(tube, blank, -1, 10, 130, QDate(2026, 12, 2)));   // blanks back
    LedgerCorrection k{kBlankShop, 1, QDate(2026, 12, 2), tube, blank, 2, 26, 13, false};
    SaveCorrection(&fx.conn(), 0, k);                                                           // "委外单位减少数量"
    EXPECT_EQ(held(fx, tube), std::make_pair(steel0 + 8, rings0 + 104));
    // the second row of its date: xh1 2, xh the date and 00002
    EXPECT_EQ(fx.rows("select xh1, xh from t_whzl where fid = -1 and djrq = '2026-12-02'"), std::vector<std::string>{"2|2026120200002"});

    // an adjustment document: +3 tubes (rings from the yield: 39), -1 tube with 5 rings typed by hand
    AdjustmentDocument d(&fx.conn());
    d.load(0);
    EXPECT_EQ(d.headerText("DJBH").left(2), "WT");
    d.setPartner(kBlankShop);
    d.setHeaderValue("DJRQ", engine::Value::text("2026-12-03"));
    int r = d.appendLine();
    d.takeYield(r, 2);   // Φ55 tube → 13 blanks of 6205
    EXPECT_EQ(d.lineText(r, "ztmc"), "增加");
    d.setLineValue(r, "CLSL", N(3));
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "QSL"), 39);
    r = d.appendLine();
    d.takeYield(r, 2);
    d.setLineValue(r, "ztmc", engine::Value::text("减少"));
    d.setLineValue(r, "sdf", engine::Value::integer(1));
    d.setLineValue(r, "QSL", N(5));
    d.setLineValue(r, "CLSL", N(1));
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "QSL"), 5);   // 手动否: the rings stay as typed
    const int doc = d.save();
    EXPECT_EQ(held(fx, tube), std::make_pair(steel0 + 10, rings0 + 138));
    // saved again: its rows are written afresh, not added
    AdjustmentDocument again(&fx.conn());
    again.load(doc);
    ASSERT_EQ(again.lineCount(), 2);
    again.setModified(true);
    again.save();
    EXPECT_EQ(fx.rows("select count(*) from t_whzl where fid = -1 and glid = " + S(doc)), std::vector<std::string>{"2"});
    EXPECT_EQ(held(fx, tube), std::make_pair(steel0 + 10, rings0 + 138));
    {
        core::TransactionScope s(&fx.conn());
        TWH_DZD(&fx.conn(), doc).Delete();
        s.commit();
    }
    EXPECT_EQ(held(fx, tube), std::make_pair(steel0 + 8, rings0 + 104));

    // refusals
    TT_WHZL zero(&fx.conn());
    zero.set("DJRQ", QDate(2026, 12, 3));
    EXPECT_EQ(refusal([&]() { zero.Save(); }), "错误:增减状态不能为空");
    AdjustmentDocument none(&fx.conn());
    none.load(0);
    EXPECT_EQ(refusal([&]() { none.save(); }), "错误:单位名称不能为空");
}

TEST(PartnerLedger, ASavedAgainCorrectionIsNumberedAgainAndRenumberingClosesTheGaps) {
    AppFixture fx;
    const int tube = itemId(fx, "GCR15.GG55"), blank = itemId(fx, "6205.WQ.MP");
    PostLedgerMovement(&fx.conn(), movement(tube, blank, -1, 10, 130, QDate(2026, 12, 2)));
    LedgerCorrection k{kBlankShop, 1, QDate(2026, 12, 2), tube, blank, 2, 26, 13, false};
    const int corr = SaveCorrection(&fx.conn(), 0, k);
    EXPECT_EQ(fx.rows("select xh1, xh from t_whzl where autoid = " + S(corr)), std::vector<std::string>{"2|2026120200002"});
    SaveCorrection(&fx.conn(), corr, k);   // saved again: the next number of its date
    EXPECT_EQ(fx.rows("select xh1, xh from t_whzl where autoid = " + S(corr)), std::vector<std::string>{"3|2026120200003"});
    // "更新顺序号": 1..n within each date again
    RenumberLedger(&fx.conn());
    EXPECT_EQ(fx.rows("select xh1 from t_whzl where djrq = '2026-12-02' order by xh1"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(fx.rows("select xh from t_whzl where autoid = " + S(corr)), std::vector<std::string>{"2026120200002"});
}

TEST(OutsourcingIssue, StillAtTheUnitIsIssuedLessReturnedAndDroppedLinesRecomputeTheirSteps) {
    AppFixture fx;
    auto issued = [&](int step) { return fx.rows("select isnull(sum(sub_wpsl),0) from dbjlsub where sub_id in (select id from dbjl where djlx = 201 and glid = " + S(step) + ")").at(0); };
    OutsourcingIssue d(&fx.conn());
    d.load(0);
    d.setUnit("宏达热处理厂");
    d.setProcess("04");
    EXPECT_EQ(d.headerText("gxmc"), "热处理");
    d.setHeaderValue("jhrq", engine::Value());
    EXPECT_EQ(refusal([&]() { d.save(); }), "错误:交货日期不能为空!!!");
    d.setHeaderValue("jhrq", engine::Value::text("2026-12-12"));
    ASSERT_EQ(d.appendTaskOrders({15, 16, 14}), 3);
    EXPECT_EQ(d.appendTaskOrders({15}), 0);   // an order is sent once per issue
    for (int r = 0; r < 3; ++r) d.setLineValue(r, "SUB_LLSL", N(100 * (r + 1)));
    const int id = d.save();
    // orders 15 and 16 use their heat-treatment steps; order 14 had none: an outsourced open step after its last
    EXPECT_EQ(fx.rows("select sub_zid, sub_fid, sub_czy, sub_llsl from sc_lld where wh_fid = " + S(id) + " order by sub_zid"),
              (std::vector<std::string>{"14|" + fx.rows("select id from sc_rwdsub where sub_fid = 14 and sub_gxbh = '04'").at(0) + "|宏达热处理厂|300", "15|87|宏达热处理厂|100",
                                        "16|94|宏达热处理厂|200"}));
    EXPECT_EQ(fx.rows("select sub_jgxh, sub_whf, sub_zt from sc_rwdsub where sub_fid = 14 and sub_gxbh = '04'"), std::vector<std::string>{"5|1|0"});
    EXPECT_EQ(issued(87), "100");
    EXPECT_EQ(issued(94), "200");

    // 60 come back, booked on the step's sheet
    production::ProcessSheetDocument sheet(&fx.conn());
    sheet.load(87);
    ASSERT_EQ(sheet.ReceiptsFromIssues(), 1);
    sheet.setLineValue(0, "SUB_ZPSL", N(60), production::ReceiptRows);
    sheet.save();
    EXPECT_EQ(fx.rows("select sub_llsl - sub_rksl from sc_lld where wh_fid = " + S(id) + " and sub_zid = 15"), std::vector<std::string>{"40"});
    EXPECT_FALSE(FullyReturned(&fx.conn(), id));
    // overdue on the due day, not the day before
    auto late = [&](const QDate& due) {
        int n = 0;
        for (const std::string& row : fx.rows(LateDeliveriesSql(due).toStdString())) n += row.rfind(d.headerText("DJBH").toStdString() + "|", 0) == 0;
        return n;
    };
    EXPECT_EQ(late(QDate(2026, 12, 12)), 3);
    EXPECT_EQ(late(QDate(2026, 12, 11)), 0);

    // saved again without order 16: its step loses the issue and its document; order 15 keeps its return
    OutsourcingIssue e(&fx.conn());
    e.load(id);
    for (int r = e.lineCount() - 1; r >= 0; --r)
        if (e.lineInt(r, "SUB_ZID") == 16) e.removeLine(r);
    e.save();
    EXPECT_EQ(issued(94), "0");
    EXPECT_EQ(fx.rows("select sub_tlsl from sc_rwdsub where id = 94"), std::vector<std::string>{"0"});
    EXPECT_EQ(fx.rows("select sub_llsl, sub_rksl from sc_lld where wh_fid = " + S(id) + " and sub_zid = 15"), std::vector<std::string>{"100|60"});

    // a finished step keeps its rows: the delete refuses and nothing changes
    fx.conn().execute("update sc_rwdsub set sub_zt = 1 where id = 87");
    EXPECT_EQ(refusal([&]() { DeleteOutsourcingIssue(&fx.conn(), id); }), "错误:已经审核了，故不能删除!!!");
    EXPECT_EQ(fx.rows("select count(*) from sc_lld where wh_fid = " + S(id)), std::vector<std::string>{"2"});
    // open again, the delete recomputes the step: 60 came back of an issue that would no longer exist
    fx.conn().execute("update sc_rwdsub set sub_zt = 0 where id = 87");
    EXPECT_EQ(refusal([&]() { DeleteOutsourcingIssue(&fx.conn(), id); }), "错误:入库数量不能大于领料数量");
    EXPECT_EQ(issued(87), "100");
}

TEST(OutsourcingReports, MovementReportAddsUpAndItsWorkRowsBelongToOneConnection) {
    AppFixture fx;
    const int tube = itemId(fx, "GCR15.GG55"), blank = itemId(fx, "6205.WQ.MP");
    SaveCorrection(&fx.conn(), 0, LedgerCorrection{kBlankShop, 1, QDate(2026, 12, 5), tube, blank, 5, 65, 13, true});
    engine::Connection other;
    other.open(testsupport::connectionString(fx.dir.path() + "/data", "acct"));
    engine::Dataset mine, theirs;
    RunMovementReport(&fx.conn(), "新昌", kFrom, kTo, 0, mine);
    RunMovementReport(&other, "常州", QDate(2026, 1, 1), kTo, 0, theirs);
    ASSERT_GT(mine.recordCount(), 0);
    ASSERT_GT(theirs.recordCount(), 0);
    // each connection still reads its own work rows after the other ran
    for (const std::string& name : fx.rows("select dw_mc from #tmp_whcr")) EXPECT_NE(name.find("新昌"), std::string::npos);
    for (const std::string& name : testsupport::rows(other, "select dw_mc from #tmp_whcr")) EXPECT_NE(name.find("常州"), std::string::npos);
    for (int r = 0; r < mine.recordCount(); ++r) {
        auto v = [&](const char* f) { return data::CellNumber(mine, r, f); };
        EXPECT_NEAR(v("sqcsl") + v("bqcsl") - v("bqcsl1") + v("bqcslA") - v("bqcslA1"), v("qmcsl"), 1e-6);
        EXPECT_NEAR(v("sqqsl") + v("bqqsl") - v("bqqsl1") + v("bqqslA") - v("bqqslA1"), v("qmqsl"), 1e-6);
        if (data::CellInt(mine, r, "clwpid") == tube) {
            EXPECT_DOUBLE_EQ(v("bqcslA"), 5);   // the adjustment, not a document's steel
            EXPECT_DOUBLE_EQ(v("bqcsl"), 0);
        }
    }
}

TEST(ProcessingFees, RateFeesRefuseBadValues) {
    AppFixture fx;
    struct Case { double fee; const char* code; const char* expected; } cases[] = {
        {0, "W01", "错误:加工费不能小于等于零"},
        {-1, "W01", "错误:加工费不能小于等于零"},
        {0.5, " ", "错误:单位编号不能为空"},
        {0.5, "001", "错误:录入的单位编号不存在，请重新录入"},   // an own worker, not an outside unit
        {0.5, "W01", "(accepted)"},
    };
    for (const Case& c : cases) {
        TJC_WHDEINFO f(&fx.conn());
        f.set("sub_fid", 2);
        EXPECT_EQ(refusal([&]() {
                      f.SetFee(c.fee);
                      f.SetProcessor(QString::fromUtf8(c.code));
                      f.Save();
                  }),
                  c.expected)
            << c.fee << " " << c.code;
    }
    // a fee list row written, then changed in place
    SaveProcessingFee(&fx.conn(), 0, "W02", itemId(fx, "6205.WQ.MP"), 0.12, QDate(2026, 12, 14));
    const int fee = std::stoi(fx.rows("select autoid from jc_wpjgb where ygbh = 'W02'").at(0));
    SaveProcessingFee(&fx.conn(), fee, "W02", itemId(fx, "6205.WQ.MP"), 0.15, QDate(2026, 12, 14));
    EXPECT_EQ(fx.rows("select ygbh, jgje from jc_wpjgb where ygbh = 'W02'"), std::vector<std::string>{"W02|0.15"});
}
