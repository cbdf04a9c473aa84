// Process routes and piece rates: cumulative deductions, the card lock, rates that follow steps and
// items without duplicate (item, process) rows, route deletes and the route import's row rules.
#include "support/appfixture.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "master/jc_wpinfo.h"
#include "production/jc_gyinfo.h"
#include "production/routeimport.h"
#include <gtest/gtest.h>

using namespace production;
using testsupport::AppFixture;
using Rows = std::vector<std::string>;

namespace {

// Looks up an item's id by its number; at(0) throws std::out_of_range when no row matches, so a
// mistyped number ends the test instead of giving some other id.
int itemId(AppFixture& fx, const char* no) { return std::stoi(fx.rows(std::string("select id from jc_wpinfo where wp_no = '") + no + "'").at(0)); }

// One step for makeRoute: the process code goes to GY_GXBH and the rate to gy_de.
struct Step { const char* process; double rate; };

// Builds a route header and its steps in one transaction and returns the header id. The name fills
// both GY_GYMC and gy_gyth, and the base goes to gy_kkde. A refusal is only recorded by
// EXPECT_TRUE, so the caller still gets whatever id was set before it.
int makeRoute(AppFixture& fx, const QString& name, double base, std::initializer_list<Step> steps) {
    int id = 0;
    EXPECT_TRUE(core::SaveInTransaction([&]() {
        TJC_GYINFO r(&fx.conn());
        r.set("GY_GYMC", name);
        r.set("gy_gyth", name);
        r.set("gy_kkde", base);
        r.Save();
        id = r.Id();
        int xh = 0;
        for (const Step& s : steps) {
            TJC_GXGY g(&fx.conn());
            g.set("GY_fID", id);
            // Steps are numbered 1, 2, 3 in list order; the tests below pick steps by gy_xh = 1 or
            // 3 and rely on this.
            g.set("gy_xh", ++xh);
            g.set("GY_GXBH", QString::fromUtf8(s.process));
            g.set("gy_de", s.rate);
            g.Save();
        }
    }, QString()));
    return id;
}

// Each row comes back as "gxbh|djje", sorted by process then amount, so comparisons do not depend
// on write order; amounts are in the database's text form, e.g. "0.3".
Rows rates(AppFixture& fx, int item) { return fx.rows("select gxbh, djje from jc_gxdeinfo where wpid = " + std::to_string(item) + " order by gxbh, djje"); }

void saveRouteHeader(AppFixture& fx, int route) {
    // Reloads the route and saves it unchanged, which is the save that recomputes the steps'
    // gy_kkde. ASSERT_TRUE here returns only from this helper, so the calling test carries on
    // after a refusal.
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_GYINFO r(&fx.conn(), route); r.Save(); }, QString()));
}

} // namespace

// Each step's gy_kkde is the base plus the rates of the steps before it: base 10 with rates 2, 3,
// 5 gives 10, 10+2 = 12 and 10+2+3 = 15. A step's own rate is not added, so here the last rate, 5,
// is never used.
TEST(Routes, HeaderSaveGivesEachStepTheBasePlusTheRatesBeforeIt) {
    AppFixture fx;
    int route = makeRoute(fx, "KK", 10, {{"03", 2}, {"05", 3}, {"08", 5}});
    saveRouteHeader(fx, route);
    EXPECT_EQ(fx.rows("select gy_kkde from jc_gxgy where gy_fid = " + std::to_string(route) + " order by gy_xh"), (Rows{"10", "12", "15"}));
}

TEST(Routes, StepsMoveTheRatesOfEveryItemOnTheRoute) {
    AppFixture fx;
    int a = itemId(fx, "6204.NQ"), b = itemId(fx, "6205.NQ");
    int route = makeRoute(fx, "R1", 0, {{"03", 0.3}, {"05", 0.1}});
    // Both items are bound in one transaction, and each gets one rate row per step of the route.
    ASSERT_TRUE(core::SaveInTransaction([&]() { AssignRoute(&fx.conn(), a, route); AssignRoute(&fx.conn(), b, route); }, QString()));
    EXPECT_EQ(rates(fx, a), (Rows{"03|0.3", "05|0.1"}));
    // a step's process changes: the old process's rates go, the new one's come for both items
    int step = std::stoi(fx.rows("select id from jc_gxgy where gy_fid = " + std::to_string(route) + " and gy_gxbh = '05'").at(0));
    // Process and rate change in one step save, so the rows of process 05 must go and 07 must come
    // in at 0.16 for a and b alike.
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_GXGY g(&fx.conn(), step); g.set("GY_GXBH", QStringLiteral("07")); g.set("gy_de", 0.16); g.Save(); }, QString()));
    EXPECT_EQ(rates(fx, a), (Rows{"03|0.3", "07|0.16"}));
    EXPECT_EQ(rates(fx, b), (Rows{"03|0.3", "07|0.16"}));
    // saving an item discards its hand-made rates and brings back the route's
    fx.conn().execute("update jc_gxdeinfo set djje = 9 where wpid = " + std::to_string(a));
    ASSERT_TRUE(core::SaveInTransaction([&]() { master::TJC_WPINFO w(&fx.conn(), 0, a); w.Save(); }, QString()));
    EXPECT_EQ(rates(fx, a), (Rows{"03|0.3", "07|0.16"}));
    // a step deleted takes its rates along
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_GXGY g(&fx.conn(), step); g.Delete(); }, QString()));
    EXPECT_EQ(rates(fx, b), (Rows{"03|0.3"}));
}

TEST(Routes, ARouteHoldingAProcessTwiceGivesOneRateRowPerItemAndProcess) {
    AppFixture fx;
    int a = itemId(fx, "6204.WQ");
    // grinding the faces before and after heat treatment: the first step's rate is the item's rate
    int route = makeRoute(fx, "R2", 0, {{"05", 0.1}, {"04", 0.08}, {"05", 0.12}});
    ASSERT_TRUE(core::SaveInTransaction([&]() { AssignRoute(&fx.conn(), a, route); }, QString()));
    EXPECT_EQ(rates(fx, a), (Rows{"04|0.08", "05|0.1"}));
    // saving a step again, and the item again, never doubles a row
    int last = std::stoi(fx.rows("select id from jc_gxgy where gy_fid = " + std::to_string(route) + " and gy_xh = 3").at(0));
    // Step 3 moves to 0.13, but step 1 still holds 05, so the item keeps 0.1; neither this save
    // nor the item save may add a second 05 row.
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_GXGY g(&fx.conn(), last); g.set("gy_de", 0.13); g.Save(); }, QString()));
    ASSERT_TRUE(core::SaveInTransaction([&]() { master::TJC_WPINFO w(&fx.conn(), 0, a); w.Save(); }, QString()));
    EXPECT_EQ(rates(fx, a), (Rows{"04|0.08", "05|0.1"}));
    // deleting one of the two steps leaves the other one's rate
    int first = std::stoi(fx.rows("select id from jc_gxgy where gy_fid = " + std::to_string(route) + " and gy_xh = 1").at(0));
    // With step 1 gone, step 3 is the only 05 step left, so its 0.13 becomes the item's 05 rate.
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_GXGY g(&fx.conn(), first); g.Delete(); }, QString()));
    EXPECT_EQ(rates(fx, a), (Rows{"04|0.08", "05|0.13"}));
}

TEST(Routes, ARouteOnAProcessingCardRefusesStepChangesAndKeepsTheRates) {
    AppFixture fx;
    int a = itemId(fx, "6205.WQ");
    int route = makeRoute(fx, "R3", 0, {{"03", 0.35}});
    ASSERT_TRUE(core::SaveInTransaction([&]() { AssignRoute(&fx.conn(), a, route); }, QString()));
    // A gx_gxjg row whose gyid is this route marks it as used on a processing card; from here on,
    // step saves and deletes on the route are refused.
    fx.conn().execute("insert into gx_gxjg(id, gyid) values(1, " + std::to_string(route) + ")");
    int step = std::stoi(fx.rows("select id from jc_gxgy where gy_fid = " + std::to_string(route)).at(0));
    // A changed process is refused: SaveInTransaction returns false and the prompter holds the
    // message.
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_GXGY g(&fx.conn(), step); g.set("GY_GXBH", QStringLiteral("05")); g.Save(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:此工艺路线已经在部件加工卡中应用了，故不能删除"));
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_GXGY g(&fx.conn(), step); g.Delete(); }, QString()));
    // The item still has step 03's 0.35, so neither refused transaction left a change behind.
    EXPECT_EQ(rates(fx, a), (Rows{"03|0.35"}));
}

TEST(Routes, StepRightsAreAskedForNewChangedAndDeletedSteps) {
    AppFixture fx;
    int route = makeRoute(fx, "R4", 0, {{"03", 1}});
    int step = std::stoi(fx.rows("select id from jc_gxgy where gy_fid = " + std::to_string(route)).at(0));
    std::string op = std::to_string(data::CurrentSession().operatorKey);
    // Rights are sys_czyqxb rows keyed by frmmc and the operator's ryid: 01.03.02 guards adding a
    // step, 01.03.01 saving one and 01.03.03 deleting one. The delete case must stay last, because
    // it removes the step that the second case loads.
    struct Case { const char* right; std::function<void()> run; } cases[] = {
        {"01.03.02", [&]() { TJC_GXGY g(&fx.conn()); g.set("GY_fID", route); g.set("GY_GXBH", QStringLiteral("05")); g.Save(); }},
        {"01.03.01", [&]() { TJC_GXGY g(&fx.conn(), step); g.Save(); }},
        {"01.03.03", [&]() { TJC_GXGY g(&fx.conn(), step); g.Delete(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.right);
        // qxzt = 0 withdraws the right, so the action must fail with the no-rights message; qxzt =
        // 1 restores it, and the same action must then pass.
        fx.conn().execute(std::string("update sys_czyqxb set qxzt = 0 where frmmc = '") + c.right + "' and ryid = " + op);
        EXPECT_FALSE(core::SaveInTransaction(c.run, QString()));
        EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:无此权限"));
        fx.conn().execute(std::string("update sys_czyqxb set qxzt = 1 where frmmc = '") + c.right + "' and ryid = " + op);
        EXPECT_TRUE(core::SaveInTransaction(c.run, QString()));
    }
}

TEST(Routes, DeletingARouteClearsTheRouteOfEveryItemOnIt) {
    AppFixture fx;
    int a = itemId(fx, "30205.NQ"), b = itemId(fx, "30205.WQ");
    int route = makeRoute(fx, "R5", 0, {{"03", 0.4}, {"05", 0.12}});
    ASSERT_TRUE(core::SaveInTransaction([&]() { AssignRoute(&fx.conn(), a, route); AssignRoute(&fx.conn(), b, route); }, QString()));
    // Deleting the header resets wp_gyid to 0 on both items and removes the route's steps and the
    // items' rate rows.
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_GYINFO r(&fx.conn(), route); r.Delete(); }, QString()));
    EXPECT_EQ(fx.rows("select wp_gyid from jc_wpinfo where id in (" + std::to_string(a) + "," + std::to_string(b) + ")"), (Rows{"0", "0"}));
    EXPECT_EQ(fx.rows("select count(*) from jc_gxgy where gy_fid = " + std::to_string(route)), Rows{"0"});
    EXPECT_EQ(fx.rows("select count(*) from jc_gxdeinfo where wpid in (" + std::to_string(a) + "," + std::to_string(b) + ")"), Rows{"0"});
}

TEST(Routes, ImportRowsBindProductsAndAddOnlyCompleteNewSteps) {
    AppFixture fx;
    // an item whose number and name carry quotes, with no route yet
    fx.conn().execute("insert into jc_wpinfo(id, wp_no, wp_mc, wp_ccbm, wp_sjbm, wp_cs, wp_sfxj, wp_gyid) values(900, 'O''RING-1\"', '密封''圈', "
                      "'000020000200009', '0000200002', 3, '', 0)");
    // The product number holds both a single and a double quote, matching row 900's wp_no, where
    // the single quote is doubled for SQL.
    const QString product = QStringLiteral("O'RING-1\"");
    // The header is row 1, so sheet[4], the row whose process does not exist, is the 第5行 of
    // problems[0]. Because it comes first, the repeated step in sheet[3] is not reported. Quotes
    // in numbers and names exercise every lookup.
    data::Sheet sheet = {
        {"序号", "工序", "", "领料编号", "", "入库编号", "", "", "产品编号"},
        {"1", "车工 -- 车加工", "", "6204.NQ.MP", "", "O'RING-1\"", "", "", product},
        {"2", "热处理工 -- 热处理", "", "O'RING-1\"", "", "O'RING-1\"", "", "", product},
        {"2", "热处理工 -- 热处理", "", "O'RING-1\"", "", "O'RING-1\"", "", "", product},       // the same step again
        {"3", "磨工 -- 磨'沟道", "", "O'RING-1\"", "", "O'RING-1\"", "", "", product},        // no such process
        {"4", "超精工 -- 超精", "", "NO'SUCH", "", "O'RING-1\"", "", "", product},            // no such issued item
        {"5", "清洗工 -- 清洗", "", "O'RING-1\"", "", "O'RING-1\"", "", "", "UNKNOWN'"},      // no such product
        {"", "", "", "", "", "", "", "", ""},                                                   // an empty row
        {"x", "清洗工 -- 清洗", "", "O'RING-1\"", "", "O'RING-1\"", "", "", product},         // a sequence that is no number
    };
    RouteImportResult r = ImportRoutes(&fx.conn(), sheet);
    EXPECT_FALSE(r.stopped);
    // Two steps come from sheet[1] and sheet[2], and the repeated sheet[3] adds none; rowsSkipped
    // and problems both count four.
    EXPECT_EQ(r.routesMade, 1);
    EXPECT_EQ(r.stepsAdded, 2);
    EXPECT_EQ(r.rowsSkipped, 4);
    ASSERT_EQ(r.problems.size(), 4);
    EXPECT_TRUE(r.problems[0].startsWith(QStringLiteral("第5行："))) << r.problems[0].toStdString();
    EXPECT_TRUE(r.problems[2].contains(QStringLiteral("UNKNOWN'")));
    // Problems on single rows do not stop the run, so the summary still opens with 导入成功.
    EXPECT_TRUE(r.summary().startsWith(QStringLiteral("导入成功")));
    // the route carries the product's number and name; the product is bound to it
    Rows route = fx.rows("select id, gy_gymc, gy_ljmc from jc_gyinfo where gy_gyth = 'O''RING-1\"'");
    ASSERT_EQ(route.size(), 1u);
    std::string id = route[0].substr(0, route[0].find('|'));
    EXPECT_EQ(route[0].substr(route[0].find('|') + 1), "密封'圈|密封'圈");
    EXPECT_EQ(fx.rows("select wp_gyid from jc_wpinfo where id = 900"), Rows{id});
    // The accepted rows become steps 1 and 2, with processes 03 and 04 at rate 0, and item 900 is
    // bound to the route through wp_gyid with a zero rate row for each process.
    EXPECT_EQ(fx.rows("select gy_xh, gy_gxbh, gy_de from jc_gxgy where gy_fid = " + id + " order by gy_xh"), (Rows{"1|03|0", "2|04|0"}));
    EXPECT_EQ(rates(fx, 900), (Rows{"03|0", "04|0"}));
    // a second run adds nothing
    RouteImportResult again = ImportRoutes(&fx.conn(), sheet);
    EXPECT_EQ(again.routesMade + again.stepsAdded, 0);
}

TEST(Routes, AFailingImportRowStopsTheImportAndKeepsTheRowsBefore) {
    AppFixture fx;
    fx.conn().execute("insert into jc_wpinfo(id, wp_no, wp_mc, wp_ccbm, wp_sjbm, wp_cs, wp_sfxj, wp_gyid) values(901, 'P-901', '试制内圈', "
                      "'000020000200010', '0000200002', 3, '', 0)");
    data::Sheet sheet = {
        {"序号", "工序", "", "领料", "", "入库", "", "", "产品"},
        {"1", "车工 -- 车加工", "", "6204.NQ.MP", "", "P-901", "", "", "P-901"},
        {"2", "热处理工 -- 热处理", "", "P-901", "", "P-901", "", "", "P-901"},
        {"3", "磨工 -- 磨端面", "", "P-901", "", "P-901", "", "", "P-901"},
    };
    // the operator may change steps but not add them: the first new step stops the run
    std::string op = std::to_string(data::CurrentSession().operatorKey);
    // first holds the header and sheet[1]; that run adds step 1 while the right to add steps is
    // still granted.
    data::Sheet first(sheet.begin(), sheet.begin() + 2);
    EXPECT_EQ(ImportRoutes(&fx.conn(), first).stepsAdded, 1);
    // Without 01.03.02, the right to add a step, the next run passes sheet[1], whose step exists,
    // and fails at sheet[2], which needs a new step.
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where frmmc = '01.03.02' and ryid = " + op);
    RouteImportResult r = ImportRoutes(&fx.conn(), sheet);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.summary().startsWith(QStringLiteral("导入中止")));
    ASSERT_EQ(r.problems.size(), 1);
    // The failing row is reported as 第3行 followed by the no-rights message; sheet[3] is never
    // reached, so there is only one problem.
    EXPECT_EQ(r.problems[0], QStringLiteral("第3行：错误:无此权限"));
    // P-901's route still has only the step from the first run.
    EXPECT_EQ(fx.rows("select count(*) from jc_gxgy a, jc_gyinfo b where a.gy_fid = b.id and b.gy_gyth = 'P-901'"), Rows{"1"});
}

TEST(Routes, CopiedStepsArePastedIntoAnotherRoute) {
    AppFixture fx;
    int from = makeRoute(fx, "R6", 0, {{"03", 0.3}, {"04", 0.08}});
    int to = makeRoute(fx, "R7", 0, {});
    auto steps = CopySteps(&fx.conn(), from);
    ASSERT_EQ(steps.size(), 2u);
    // PasteSteps writes the copies as steps 1 and 2 of the empty route, with the same processes
    // and rates.
    ASSERT_TRUE(core::SaveInTransaction([&]() { PasteSteps(&fx.conn(), to, steps); }, QString()));
    EXPECT_EQ(fx.rows("select gy_xh, gy_gxbh, gy_de from jc_gxgy where gy_fid = " + std::to_string(to) + " order by gy_xh"), (Rows{"1|03|0.3", "2|04|0.08"}));
    // A route id with no steps, here one never made, gives an empty copy.
    EXPECT_TRUE(CopySteps(&fx.conn(), 9999).empty());
}

TEST(Routes, AnItemRateWithItsPartnerFeesReplacesTheStoredFees) {
    AppFixture fx;
    int a = itemId(fx, "6204.WQ");
    int id = 0;
    ASSERT_TRUE(core::SaveInTransaction([&]() {
        // Id 0 creates a rate, and SaveItemRate returns its jc_gxdeinfo autoid. Of the two fees
        // only W01 is stored; the one with an empty partner and zero fee leaves no row.
        id = SaveItemRate(&fx.conn(), 0, "03", a, 0.5, {{QDate(2026, 1, 5), "W01", 0.2, false}, {QDate(2026, 1, 5), "", 0, false}});
    }, QString()));
    EXPECT_EQ(fx.rows("select sub_rybh, sub_jqgz from jc_whdeinfo where sub_fid = " + std::to_string(id)), Rows{"W01|0.2"});
    // Saving under the existing id replaces the fee list: W01 goes, W02 is stored with its flag
    // true read back as 1, and djje becomes 0.6.
    ASSERT_TRUE(core::SaveInTransaction([&]() { SaveItemRate(&fx.conn(), id, "03", a, 0.6, {{QDate(2026, 2, 1), "W02", 0.3, true}}); }, QString()));
    EXPECT_EQ(fx.rows("select sub_rybh, sub_jqgz, sub_zlf from jc_whdeinfo where sub_fid = " + std::to_string(id)), Rows{"W02|0.3|1"});
    EXPECT_EQ(fx.rows("select djje from jc_gxdeinfo where autoid = " + std::to_string(id)), Rows{"0.6"});
    // a partner fee is checked as the fee list checks it, and a refused one leaves everything as it was
    const Rows before = fx.rows("select count(*) from jc_gxdeinfo");
    // Each refused case is a new rate for process 04 with one bad fee: zero, negative, or a
    // partner number that does not exist.
    struct Refused { const char* partner; double fee; const char* told; } refused[] = {
        {"W01", 0, "错误:加工费不能小于等于零"},
        {"W01", -0.2, "错误:加工费不能小于等于零"},
        {"NOSUCH", 0.2, "错误:录入的单位编号不存在，请重新录入"},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(core::SaveInTransaction([&]() { SaveItemRate(&fx.conn(), 0, "04", a, 0.7, {{QDate(2026, 3, 1), r.partner, r.fee, false}}); }, QString()))
            << r.partner << " " << r.fee;
        EXPECT_EQ(fx.prompter.told.last(), QString::fromUtf8(r.told));
    }
    // The same zero fee is refused on the existing rate as well. The checks below show that no
    // refused save added a rate row and that the W02 fee and the 0.6 rate are untouched.
    EXPECT_FALSE(core::SaveInTransaction([&]() { SaveItemRate(&fx.conn(), id, "03", a, 0.9, {{QDate(2026, 3, 1), "W01", 0, false}}); }, QString()));
    EXPECT_EQ(fx.rows("select count(*) from jc_gxdeinfo"), before);
    EXPECT_EQ(fx.rows("select sub_rybh, sub_jqgz, sub_zlf from jc_whdeinfo where sub_fid = " + std::to_string(id)), Rows{"W02|0.3|1"});
    EXPECT_EQ(fx.rows("select djje from jc_gxdeinfo where autoid = " + std::to_string(id)), Rows{"0.6"});
    // A process of one space is refused as empty, and item 0 is refused as missing.
    EXPECT_FALSE(core::SaveInTransaction([&]() { SaveItemRate(&fx.conn(), 0, " ", a, 1, {}); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:工序名称不能为空!!!"));
    EXPECT_FALSE(core::SaveInTransaction([&]() { SaveItemRate(&fx.conn(), 0, "03", 0, 1, {}); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:物品编号不能为空"));
    // deleting the rate takes its fees along
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_GXDEINFO r(&fx.conn(), id); r.Delete(); }, QString()));
    EXPECT_EQ(fx.rows("select count(*) from jc_whdeinfo where sub_fid = " + std::to_string(id)), Rows{"0"});
}
