// The component production sheet and its processing cards: the save chain of a line through three
// processes (rows, received ≤ issued spread over the issues, totals, ledger, stock documents of every
// type), refusals that leave nothing, cards posting their own documents, wages kept once approved,
// the line finishing itself, the row checks, the consistency check and the procedure 中转库.
#include "support/appfixture.h"
#include "admin/kh_yhyinfo.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "production/jc_gyinfo.h"
#include "production/processsheet.h"
#include "production/sc_lld.h"
#include "production/sc_rwd.h"
#include "production/sc_rwdsub_fb.h"
#include "production/taskorder.h"
#include "production/transitreport.h"
#include <gtest/gtest.h>

using namespace production;
using testsupport::AppFixture;
using Rows = std::vector<std::string>;

namespace {

std::string s(int v) { return std::to_string(v); }
engine::Value txt(const char* t) { return engine::Value::text(t); }
engine::Value num(double v) { return engine::Value::real(v); }

// Items of the demonstration: steel, a blank, a ring.
constexpr int kSteel = 4, kBlank = 22, kRing = 29;
// Warehouses: 2 semi-finished (negative stock allowed), 5 scrap.
constexpr int kSemi = 2, kScrap = 5;

// An order of the ring on a route of three own processes (下料, 锻造, 车加工), lines made by its save.
struct Order {
    // Id of the task order; it stays 0 until its save returns.
    int id = 0;
    // Ids of the sc_rwdsub lines that the order's save creates, indexed by process position (0 is
    // 下料, 2 is 车加工), looked up by sub_jgxh 1 to 3.
    int lines[3] = {0, 0, 0};
};

// Builds the route and assigns it in one transaction, then saves a task order for 100 rings. The
// order's save produces the three lines. The route's rates are 0.8 for every step and deductions
// of 0.3, 0.6 and 0.9, so the first line's ledger and wages show 0.8 and 0.3.
Order newOrder(AppFixture& fx) {
    Order o;
    // The route save is checked rather than assumed; a failed transaction would leave the ring
    // without a route and the lookups below empty.
    EXPECT_TRUE(core::SaveInTransaction([&]() {
        TJC_GYINFO r(&fx.conn());
        r.set("GY_GYMC", QStringLiteral("工序单测试路线"));
        r.Save();
        const char* steps[] = {"01", "02", "03"};
        for (int k = 0; k < 3; ++k) {
            TJC_GXGY g(&fx.conn());
            g.set("GY_fID", r.Id());
            g.set("gy_xh", k + 1);
            g.set("GY_GXBH", QString::fromUtf8(steps[k]));
            g.set("gy_de", 0.8);
            g.set("gy_kkde", 0.3 * (k + 1));
            // Only the first step issues steel; the later steps issue the blank that the previous
            // step receives, which lets FetchIssuesFromPreviousLine chain the lines.
            g.set("gy_ckwpid", k == 0 ? kSteel : kBlank);
            g.set("gy_rkwpid", k == 2 ? kRing : kBlank);
            g.Save();
        }
        AssignRoute(&fx.conn(), kRing, r.Id());
    }, QString()));
    TaskOrderDocument d(&fx.conn());
    d.load(0);
    d.setItem(kRing);
    d.setPlannedQty(100);
    o.id = d.save();
    for (int k = 0; k < 3; ++k)
        o.lines[k] = std::stoi(fx.rows("select id from sc_rwdsub where sub_fid = " + s(o.id) + " and sub_jgxh = " + s(k + 1)).at(0));
    return o;
}

// A sheet of a line with its warehouses chosen.
void openSheet(ProcessSheetDocument& d, int line, int ringStore = kSemi) {
    // Loading comes first because setting the warehouses before load would be overwritten by the
    // stored header.
    d.load(line);
    d.setHeaderValue("sub_llck", engine::Value::integer(kSemi));
    d.setHeaderValue("sub_rkck", engine::Value::integer(kSemi));
    d.setHeaderValue("sub_pfck", engine::Value::integer(kScrap));
    d.setHeaderValue("sub_hypck", engine::Value::integer(kSemi));
    // The graded-ring store defaults to the semi-finished warehouse, so the ring receipts in the
    // 锻造 step land there.
    d.setHeaderValue("sub_sqqck", engine::Value::integer(ringStore));
}

int addIssue(core::DocumentModel& d, const char* worker, double qty, const char* date = "2026-03-05") {
    // Returns the new row index so that callers (the refusal cases) can alter or clear fields of
    // exactly that row.
    int r = d.appendLine(IssueRows);
    d.setLineValue(r, "SUB_CZY", txt(worker), IssueRows);
    d.setLineValue(r, "SUB_LLSL", num(qty), IssueRows);
    d.setLineValue(r, "SUB_FLRQ", txt(date), IssueRows);
    return r;
}

// Positional order is good, reusable, scrap, loss, graded rings; a call such as (90, 0, 5, 5)
// means 90 good, 5 scrap and 5 loss.
int addReceipt(core::DocumentModel& d, const char* worker, double good, double reusable = 0, double scrap = 0, double loss = 0, double rings = 0) {
    int r = d.appendLine(ReceiptRows);
    d.setLineValue(r, "SUB_CZY", txt(worker), ReceiptRows);
    d.setLineValue(r, "SUB_RKRQ", txt("2026-03-06"), ReceiptRows);
    d.setLineValue(r, "SUB_ZPSL", num(good), ReceiptRows);
    d.setLineValue(r, "SUB_HYPSL", num(reusable), ReceiptRows);
    d.setLineValue(r, "SUB_PFSL", num(scrap), ReceiptRows);
    d.setLineValue(r, "sub_cztksl", num(loss), ReceiptRows);
    d.setLineValue(r, "sub_sqq", num(rings), ReceiptRows);
    return r;
}

// A document line as `documents` lists it.
std::string doc(int type, int item, const char* qty, const char* note, int store) {
    // Joins the fields with "|", the same form in which fx.rows returns a result row, so expected
    // lists compare directly.
    return s(type) + "|" + s(item) + "|" + qty + "|" + note + "|" + s(store);
}

// Signed quantities of a source's documents per type: type, item, quantity × sign, note, warehouse.
Rows documents(AppFixture& fx, int glid, const char* types) {
    // `types` is pasted into the SQL as a comma list. The rows are sorted by type, then by
    // insertion, which is why expected lists group type 101 before 201 regardless of save order.
    return fx.rows("select a.djlx, b.sub_wpid, b.sub_wpsl * b.sub_fg, isnull(b.sub_bz,''), a.ckid from dbjl a, dbjlsub b where b.sub_id = a.id and a.glid = " + s(glid) +
                   " and a.djlx in (" + types + ") order by a.djlx, b.autoid");
}

// Returns an empty string when the save succeeds, so a case expecting a refusal fails its prefix
// comparison instead of passing silently.
std::string saveError(core::DocumentModel& d) {
    try {
        d.save();
    } catch (const data::AppError& e) {
        return e.message().toStdString();
    }
    return {};
}

} // namespace

TEST(ProcessSheet, TheSaveChainCarriesQuantitiesThroughThreeProcesses) {
    AppFixture fx;
    Order o = newOrder(fx);
    {   // 下料: steel issued twice, blanks back with reusable parts, scrap and loss
        ProcessSheetDocument d(&fx.conn());
        openSheet(d, o.lines[0]);
        // The first process has no earlier line, so no issues are fetched and the count is 0.
        EXPECT_EQ(d.FetchIssuesFromPreviousLine(), 0);   // the first line has nothing before it
        addIssue(d, "王建国", 60);
        addIssue(d, "王建国", 50);
        // The issued item is filled in from the route step (steel for 下料) without being typed.
        EXPECT_EQ(d.lineInt(0, "sub_lywpid", IssueRows), kSteel);   // the route's issued item
        addReceipt(d, "王建国", 90, 0, 5, 5);
        addReceipt(d, "李明", 2, 3);
        EXPECT_EQ(d.lineInt(1, "sub_rkwpid", ReceiptRows), kBlank);
        d.save();
        // Received quantity is good + reusable + scrap + loss = 90+5+5 and 2+3, which is 105 in
        // all. It is spread over the issues in order: 60 fills the first issue and the remaining
        // 45 goes to the second (≤ 50).
        EXPECT_EQ(fx.rows("select sub_llsl, sub_rksl from sc_lld where sub_fid = " + s(o.lines[0]) + " order by id"), (Rows{"60|60", "50|45"}));
        // Issued 60+50 = 110 and good 90+2 = 92; reusable, scrap and loss are summed across
        // receipts (3, 5, 5).
        EXPECT_EQ(fx.rows("select sub_tlsl, sub_zpsl, sub_hypsl, sub_pfsl, sub_cztksl from sc_rwdsub where id = " + s(o.lines[0])), (Rows{"110|92|3|5|5"}));
        // The order's actual input quantity takes the first line's issued total of 110.
        EXPECT_EQ(fx.rows("select sjtlsl from sc_rwd where id = " + s(o.id)), (Rows{"110"}));
        // Reusable parts post as their own type-101 row noted 回用品, and scrap posts to the scrap
        // warehouse as type 1011. The 5 of loss appears in none of these types.
        EXPECT_EQ(documents(fx, o.lines[0], "201,101,1011,1103"),
                  (Rows{doc(101, kBlank, "90", "", kSemi), doc(101, kBlank, "2", "", kSemi), doc(101, kBlank, "3", "回用品", kSemi),
                        doc(201, kSteel, "-60", "", kSemi), doc(201, kSteel, "-50", "", kSemi), doc(1011, kBlank, "5", "", kScrap)}));
        // the ledger: one row per issue with the step's rate, one per receipt with its deduction
        EXPECT_EQ(fx.rows("select dz_lx, dz_llsl, dz_zpsl, dz_pfsl, dz_cztksl, dz_yskk, dz_czy from sc_dz where dz_fid = " + s(o.lines[0]) + " order by autoid"),
                  (Rows{"领料|60|0|0|0|0.8|王建国", "领料|50|0|0|0|0.8|王建国", "入库|0|90|5|5|0.3|王建国", "入库|0|2|0|0|0.3|李明"}));
        // piece wage: the route's rate × good parts × coefficient
        EXPECT_EQ(fx.rows("select sub_jqdj, sub_jqgz, sub_yskk from sc_rkd where sub_fid = " + s(o.lines[0]) + " order by id"), (Rows{"0.8|72|0.3", "0.8|1.6|0.3"}));
    }
    {   // 锻造: the previous line's receipts become the issues; graded rings go to their store
        ProcessSheetDocument d(&fx.conn());
        openSheet(d, o.lines[1]);
        // Both receipts of 下料 come back as issues here.
        EXPECT_EQ(d.FetchIssuesFromPreviousLine(), 2);
        // Only good parts carry forward: 90 + 2 = 92, without the 3 reusable parts.
        EXPECT_EQ(d.lineNumber(0, "SUB_LLSL", IssueRows) + d.lineNumber(1, "SUB_LLSL", IssueRows), 92);
        d.setLineValue(0, "SUB_CZY", txt("张伟"), IssueRows);
        d.setLineValue(1, "SUB_CZY", txt("张伟"), IssueRows);
        // One receipt row is created per issue row, two in this case, to be edited below.
        EXPECT_EQ(d.ReceiptsFromIssues(), 2);
        d.setLineValue(0, "SUB_ZPSL", num(85), ReceiptRows);
        d.setLineValue(0, "sub_sqq", num(4), ReceiptRows);
        d.setLineValue(1, "SUB_ZPSL", num(0), ReceiptRows);
        // The second receipt's good quantity is set to 0, so only the first receipt's 85 good and
        // 4 graded rings are received.
        d.save();
        // The 4 graded rings are posted as type 1103 to the ring store, which openSheet set to the
        // semi-finished warehouse.
        EXPECT_EQ(documents(fx, o.lines[1], "1103"), (Rows{doc(1103, kBlank, "4", "", kSemi)}));
    }
    {   // 车加工: the final-part line; its good parts are the order's finished quantity
        ProcessSheetDocument d(&fx.conn());
        openSheet(d, o.lines[2]);
        // The last route step is flagged as the end process on load.
        EXPECT_EQ(d.headerInt("sub_endgx"), 1);
        addIssue(d, "赵磊", 85);
        addReceipt(d, "赵磊", 80, 0, 5);
        d.save();
        // Finished quantity 80 comes from this final line's good parts. The input quantity stays
        // at the first line's 110 and does not rise with the 85 issued here.
        EXPECT_EQ(fx.rows("select sjwgsl, pfsl, sjtlsl from sc_rwd where id = " + s(o.id)), (Rows{"80|5|110"}));
    }
    // The argument-less call checks every line. The failure message lists each finding on its own
    // line.
    EXPECT_TRUE(CheckLineConsistency(&fx.conn()).isEmpty()) << CheckLineConsistency(&fx.conn()).join("\n").toStdString();
    // the sheet opens again with what was saved
    ProcessSheetDocument again(&fx.conn());
    again.load(o.lines[0]);
    EXPECT_EQ(again.lineCount(IssueRows), 2);
    EXPECT_EQ(again.lineCount(ReceiptRows), 2);
    // The issued item's number is joined onto the loaded issue row.
    EXPECT_EQ(again.lineText(0, "wp_no", IssueRows), "GCR15.YG32");
}

TEST(ProcessSheet, RefusalsLeaveNothingOfTheSave) {
    AppFixture fx;
    Order o = newOrder(fx);
    ProcessSheetDocument d(&fx.conn());
    openSheet(d, o.lines[0]);
    addIssue(d, "王建国", 50);
    addReceipt(d, "王建国", 50);
    d.save();
    // Row counts of the five tables the save writes, used as a baseline that every refused save
    // below must leave unchanged.
    const Rows before = fx.rows("select count(*) from sc_lld union all select count(*) from sc_rkd union all select count(*) from sc_dz union all "
                                "select count(*) from dbjl union all select count(*) from dbjlsub");

    struct Case { const char* what; std::function<void(ProcessSheetDocument&)> change; const char* message; };
    // Each case starts from the saved sheet with 50 issued and 50 received. For example, the extra
    // receipt of 1 makes 51 received against 50 issued.
    const Case cases[] = {
        {"received > issued", [](ProcessSheetDocument& x) { addReceipt(x, "李明", 1); }, "错误:入库数量不能大于领料数量"},
        {"no worker", [](ProcessSheetDocument& x) { addIssue(x, "", 5); }, "错误:操作员不能为空!!!"},
        {"unknown worker, a quote in the name", [](ProcessSheetDocument& x) { addIssue(x, "O'Neil", 5); }, "错误:录入的人员不存在,请重新录入"},
        {"outsourcing partner on an own line", [](ProcessSheetDocument& x) { addIssue(x, "宏达热处理厂", 5); }, "错误:选择单位不符"},
        {"no issue date", [](ProcessSheetDocument& x) { int r = addIssue(x, "李明", 5); x.setLineValue(r, "SUB_FLRQ", engine::Value(), IssueRows); }, "错误:发料日期不能为空!!!"},
        {"no issued item", [](ProcessSheetDocument& x) { int r = addIssue(x, "李明", 5); x.putLineValue(r, "sub_lywpid", engine::Value::integer(0), IssueRows); x.putLineValue(r, "wp_no", engine::Value(), IssueRows); x.putLineValue(r, "wp_mc", engine::Value(), IssueRows); }, "错误:第2行没有选择物品，不能保存"},
        {"a date outside every year", [](ProcessSheetDocument& x) { addIssue(x, "李明", 5, "2030-01-02"); }, "错误:输入的日期不对"},
        {"negative typed wage", [](ProcessSheetDocument& x) { x.setHeaderValue("sub_lrgz", num(-1)); }, "错误:手动录入的工资必须大于零"},
        {"graded rings without their store", [](ProcessSheetDocument& x) { x.setHeaderValue("sub_sqqck", engine::Value::integer(0)); x.setLineValue(0, "sub_sqq", num(1), ReceiptRows); x.setLineValue(0, "SUB_ZPSL", num(49), ReceiptRows); }, "错误:深浅圈仓库不能为空"},
    };
    for (const auto& c : cases) {
        ProcessSheetDocument x(&fx.conn());
        x.load(o.lines[0]);
        c.change(x);
        // Only the message prefix is compared, because some messages carry more text after it.
        EXPECT_EQ(saveError(x).substr(0, std::string(c.message).size()), c.message) << c.what;
        EXPECT_EQ(fx.rows("select count(*) from sc_lld union all select count(*) from sc_rkd union all select count(*) from sc_dz union all "
                          "select count(*) from dbjl union all select count(*) from dbjlsub"),
                  before) << c.what;
        // A refused save leaves the typed rows in the document so that the user can correct them.
        EXPECT_EQ(x.lineCount(IssueRows) + x.lineCount(ReceiptRows) >= 2, true) << c.what;   // the input stays
    }
    // a remark with a quote is stored as typed
    ProcessSheetDocument x(&fx.conn());
    x.load(o.lines[0]);
    x.setLineValue(0, "SUB_BZ", txt("O'Neil's"), ReceiptRows);
    x.save();
    // The apostrophe survives the round trip unchanged, so the remark is bound or escaped rather
    // than cut at the quote.
    EXPECT_EQ(fx.rows("select sub_bz from sc_rkd where sub_fid = " + s(o.lines[0])), (Rows{"O'Neil's"}));
}

TEST(ProcessSheet, IssuesAfterTheLastCoveredOneHoldNothing) {
    AppFixture fx;
    Order o = newOrder(fx);
    ProcessSheetDocument d(&fx.conn());
    openSheet(d, o.lines[0]);
    addIssue(d, "王建国", 60);
    addIssue(d, "王建国", 50);
    addReceipt(d, "王建国", 90, 0, 5, 5);
    d.save();
    // Received is 90+5+5 = 100, so the first issue is filled with 60 and the second with 40.
    EXPECT_EQ(fx.rows("select sub_rksl from sc_lld where sub_fid = " + s(o.lines[0]) + " order by id"), (Rows{"60", "40"}));
    // fewer receipts later (rows left as they were): the second issue is no longer covered
    fx.conn().execute("update sc_rkd set sub_zpsl = 50 where sub_fid = " + s(o.lines[0]));
    // RecomputeLine runs without a sheet, directly on the stored rows, inside a transaction.
    core::SaveInTransaction([&]() { TSC_RWDSUB(&fx.conn(), o.lines[0]).RecomputeLine(); }, QString());
    EXPECT_EQ(fx.rows("select sub_rksl from sc_lld where sub_fid = " + s(o.lines[0]) + " order by id"), (Rows{"60", "0"}));
}

TEST(ProcessSheet, CardsPostTheirOwnDocumentsAndTheSheetKeepsTheirRowsOnce) {
    AppFixture fx;
    Order o = newOrder(fx);
    {
        ProcessSheetDocument d(&fx.conn());
        openSheet(d, o.lines[0]);
        addIssue(d, "王建国", 30);
        addReceipt(d, "王建国", 30);
        d.save();
    }
    int card = 0;
    {
        ProcessCardDocument c(&fx.conn());
        c.openNew(o.lines[0]);
        // A new card gets a document number and takes its issue warehouse from the line, which the
        // earlier sheet save set to semi-finished.
        EXPECT_FALSE(c.headerText("djbh").isEmpty());
        EXPECT_EQ(c.headerInt("llck"), kSemi);
        c.setHeaderValue("xdrq", txt("2026-03-10"));
        // The row's own date is overridden: both issue dates are stored as the card's date
        // (2026-03-10).
        addIssue(c, "李明", 20, "2026-03-01");   // a card's rows carry the card's date
        addReceipt(c, "李明", 18, 0, 2);
        card = c.save();
    }
    EXPECT_EQ(fx.rows("select sub_flrq, sub_flrq1 from sc_lld where sub_fbid = " + s(card)), (Rows{"2026-03-10|2026-03-10"}));
    // The card's documents are keyed by the card id and use their own types, so they stay apart
    // from the sheet's 201/101 documents.
    EXPECT_EQ(documents(fx, card, "20111,11031,10111,101111"),
              (Rows{doc(10111, kBlank, "2", "", kScrap), doc(20111, kSteel, "-20", "", kSemi), doc(101111, kBlank, "18", "", kSemi)}));
    EXPECT_EQ(fx.rows("select djrq from dbjl where glid = " + s(card) + " and djlx = 20111"), (Rows{"2026-03-10"}));
    // Line totals include the card: issued 30+20 = 50 and good 30+18 = 48.
    EXPECT_EQ(fx.rows("select sub_tlsl, sub_zpsl from sc_rwdsub where id = " + s(o.lines[0])), (Rows{"50|48"}));

    // the sheet shows the card's rows and writes them back once; its own documents leave them out
    for (int k = 0; k < 2; ++k) {
        ProcessSheetDocument d(&fx.conn());
        d.load(o.lines[0]);
        EXPECT_EQ(d.lineCount(ReceiptRows), 2);
        EXPECT_EQ(d.lineText(1, "djbh", ReceiptRows).isEmpty(), false);
        // Marks the document modified so that save runs the full chain even though nothing was
        // typed.
        d.setModified(true);
        d.save();
    }
    // Still two receipt rows with 30 + 18 = 48, so the card row was written back only once.
    EXPECT_EQ(fx.rows("select count(*), sum(sub_zpsl) from sc_rkd where sub_fid = " + s(o.lines[0])), (Rows{"2|48"}));
    EXPECT_EQ(documents(fx, o.lines[0], "201,101"), (Rows{doc(101, kBlank, "30", "", kSemi), doc(201, kSteel, "-30", "", kSemi)}));
    EXPECT_TRUE(CheckLineConsistency(&fx.conn(), o.lines[0]).isEmpty()) << CheckLineConsistency(&fx.conn(), o.lines[0]).join("\n").toStdString();

    // editing the card again replaces its rows and documents
    {
        ProcessCardDocument c(&fx.conn());
        c.load(card);
        // The card holds only its own single issue row, not the sheet's.
        EXPECT_EQ(c.lineCount(IssueRows), 1);
        c.setLineValue(0, "SUB_LLSL", num(25), IssueRows);
        c.save();
    }
    // The card's issue document is rebuilt with the new 25 rather than added to the old 20.
    EXPECT_EQ(documents(fx, card, "20111"), (Rows{doc(20111, kSteel, "-25", "", kSemi)}));
    // deleting the card takes its rows and documents, and the line follows
    core::SaveInTransaction([&]() { Tsc_rwdsub_fb(&fx.conn(), card).Delete(); }, QString());
    EXPECT_EQ(fx.rows("select count(*) from dbjl where glid = " + s(card) + " and djlx in (20111,11031,10111,101111)"), (Rows{"0"}));
    // Line totals return to the sheet's own 30 issued and 30 good.
    EXPECT_EQ(fx.rows("select sub_tlsl, sub_zpsl from sc_rwdsub where id = " + s(o.lines[0])), (Rows{"30|30"}));
}

TEST(ProcessSheet, RemovedRowsRepostTheLineAndApprovedWagesStay) {
    AppFixture fx;
    Order o = newOrder(fx);
    ProcessSheetDocument d(&fx.conn());
    openSheet(d, o.lines[0]);
    // The issues fall in two accounting years, so each gets its own type-201 document dated to it.
    addIssue(d, "王建国", 60, "2025-12-30");   // two accounting years: two issue documents
    addIssue(d, "王建国", 40, "2026-01-04");
    addReceipt(d, "王建国", 50);
    addReceipt(d, "李明", 10);
    d.save();
    EXPECT_EQ(fx.rows("select djrq from dbjl where glid = " + s(o.lines[0]) + " and djlx = 201 order by djrq"), (Rows{"2025-12-30", "2026-01-04"}));
    // the second receipt's wage is approved at another rate
    fx.conn().execute("update sc_rkd set sub_gzsh = 1, sub_jqdj = 1.5 where sub_czy = '李明' and sub_fid = " + s(o.lines[0]));
    ProcessSheetDocument e(&fx.conn());
    e.load(o.lines[0]);
    // A typed wage of 0.5 applies to the remaining rows unless their wage is already approved.
    e.setHeaderValue("sub_lrgz", num(0.5));
    e.removeLine(0, IssueRows);
    e.removeLine(0, ReceiptRows);
    e.save();
    // Removing the first issue (60) and the first receipt (50) reposts the line: only −40 of steel
    // and 10 blanks remain.
    EXPECT_EQ(documents(fx, o.lines[0], "201,101"), (Rows{doc(101, kBlank, "10", "", kSemi), doc(201, kSteel, "-40", "", kSemi)}));
    // The approved row keeps its rate of 1.5, ignoring the typed 0.5, and its wage is 1.5 × 10 =
    // 15.
    EXPECT_EQ(fx.rows("select sub_gzsh, sub_jqdj, sub_jqgz from sc_rkd where sub_fid = " + s(o.lines[0])), (Rows{"1|1.5|15"}));
    EXPECT_TRUE(CheckLineConsistency(&fx.conn(), o.lines[0]).isEmpty());
}

TEST(ProcessSheet, ALineFinishesItselfWhenEverythingCameBack) {
    AppFixture fx;
    Order o = newOrder(fx);
    // Setting this flag on the shared current operator makes lines finish on save. It is reset at
    // the end so that later tests see 0.
    admin::CurrentOperator->gxzdshf = 1;
    // the first two lines finished by hand, then the final one by itself: the order finishes too
    for (int k = 0; k < 3; ++k) {
        ProcessSheetDocument d(&fx.conn());
        openSheet(d, o.lines[k]);
        addIssue(d, "王建国", 10);
        addReceipt(d, "王建国", k == 0 ? 9 : 10);
        d.save();
        if (k == 0) {
            EXPECT_EQ(fx.rows("select sub_zt from sc_rwdsub where id = " + s(o.lines[0])), (Rows{"0"}));
            core::SaveInTransaction([&]() { TSC_RWDSUB(&fx.conn(), o.lines[0]).AuditLine(); }, QString());
        }
    }
    EXPECT_EQ(fx.rows("select sub_zt from sc_rwdsub where sub_fid = " + s(o.id) + " order by sub_jgxh"), (Rows{"1", "1", "1"}));
    // With every line finished the order finishes too; its finished quantity is the final line's
    // 10.
    EXPECT_EQ(fx.rows("select wgzt, sjwgsl from sc_rwd where id = " + s(o.id)), (Rows{"1|10"}));
    admin::CurrentOperator->gxzdshf = 0;
}

TEST(ProcessSheet, DeletingAnIssueRowLeavesOtherLinesDocuments) {
    AppFixture fx;
    Order o = newOrder(fx);
    ProcessSheetDocument d(&fx.conn());
    openSheet(d, o.lines[0]);
    addIssue(d, "王建国", 10);
    d.save();
    // an issue row whose ID equals the line's ID: its delete must not take the line's issue document
    fx.conn().execute("update sc_lld set id = " + s(o.lines[0]) + " where sub_fid = " + s(o.lines[0]));
    core::SaveInTransaction([&]() { TSC_LLD(&fx.conn(), o.lines[0]).Delete(); }, QString());
    // The line's type-201 document survives the row delete.
    EXPECT_EQ(fx.rows("select count(*) from dbjl where djlx = 201 and glid = " + s(o.lines[0])), (Rows{"1"}));
    // a finished line's issues stay
    ProcessSheetDocument e(&fx.conn());
    openSheet(e, o.lines[1]);
    addIssue(e, "王建国", 10);
    addReceipt(e, "王建国", 10);
    e.save();
    // Auditing finishes the second line, after which its issue rows are refused deletion.
    core::SaveInTransaction([&]() { TSC_RWDSUB(&fx.conn(), o.lines[1]).AuditLine(); }, QString());
    const int row = std::stoi(fx.rows("select id from sc_lld where sub_fid = " + s(o.lines[1])).at(0));
    // SaveInTransaction returns false on refusal, and the message goes to the prompter instead of
    // being thrown.
    EXPECT_FALSE(core::SaveInTransaction([&]() { TSC_LLD(&fx.conn(), row).Delete(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last().toStdString(), "错误:已经审核了，故不能删除!!!");
}

TEST(ProcessSheet, TheConsistencyCheckFindsADocumentThatDiffersFromItsRows) {
    AppFixture fx;
    Order o = newOrder(fx);
    ProcessSheetDocument d(&fx.conn());
    openSheet(d, o.lines[0]);
    addIssue(d, "王建国", 10);
    addReceipt(d, "王建国", 8);
    d.save();
    EXPECT_TRUE(CheckLineConsistency(&fx.conn(), o.lines[0]).isEmpty());
    // The receipt document now holds 7 against the stored 8.
    fx.conn().execute("update dbjlsub set sub_wpsl = 7 where sub_id in (select id from dbjl where djlx = 101 and glid = " + s(o.lines[0]) + ")");
    // The line's issued total becomes 11 against an issue row of 10.
    fx.conn().execute("update sc_rwdsub set sub_tlsl = 11 where id = " + s(o.lines[0]));
    const QStringList found = CheckLineConsistency(&fx.conn(), o.lines[0]);
    // Each tampering gives one finding: the input mismatch is reported first, then the receipt
    // mismatch.
    ASSERT_EQ(found.size(), 2) << found.join("\n").toStdString();
    EXPECT_TRUE(found[0].contains("投入数量"));
    EXPECT_TRUE(found[1].contains("工序入库"));
}

TEST(ProcessSheet, TheTransitProcedureListsEachOrderWithItsProcessSlots) {
    AppFixture fx;
    Order o = newOrder(fx);
    ProcessSheetDocument d(&fx.conn());
    openSheet(d, o.lines[0]);
    addIssue(d, "王建国", 10, "2026-03-05");
    addReceipt(d, "王建国", 8);
    d.save();
    // Uses the order's own date so that the procedure's date range covers it.
    const QDate day = data::DateOf(fx.conn().scalar("select xdrq from sc_rwd where id = " + s(o.id)));
    engine::Dataset r;
    // The statement counter is sampled just before the call, so only the procedure's own
    // statements are counted.
    const uint64_t before = fx.conn().statementCount();
    OpenTransitRows(&fx.conn(), r, day, day);
    // the PostgreSQL server runs it as its own function: the EXEC is the only statement
    if (fx.conn().onServer()) EXPECT_EQ(fx.conn().statementCount() - before, 1u);
    ASSERT_TRUE(r.locate({"fid"}, {engine::Value::integer(o.id)}));
    // cpsl carries the order's planned 100.
    EXPECT_EQ(r.value("cpsl").toDouble(), 100);
    EXPECT_EQ(r.value("gy01").toString(), "下料");
    EXPECT_EQ(r.value("cks01").toDouble(), 10);
    EXPECT_EQ(r.value("rks01").toDouble(), 8);
    // yq01 is the issued 10 minus the received 8.
    EXPECT_EQ(r.value("yq01").toDouble(), 2);
    EXPECT_EQ(r.value("ckrq01").toString().substr(0, 10), "2026-03-05");
    EXPECT_EQ(r.value("gy02").toString(), "锻造");
    // The route has three steps, so the fourth slot is null.
    EXPECT_TRUE(r.value("gy04").isNull());
    // Fixes the column count of the returned rows, so an added or dropped slot column fails here.
    EXPECT_EQ(r.fieldCount(), 4 + 70 + 1);
}
