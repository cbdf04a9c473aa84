// Task orders: lines made from the route in the order's save (all or none), the one-open-order rule,
// a line's wage written back to the route, finishing and reopening lines and orders, and the line
// delete taking every record and document the line owns.
#include "support/appfixture.h"
#include "admin/kh_yhyinfo.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "production/jc_gyinfo.h"
#include "production/sc_rwd.h"
#include "production/taskorder.h"
#include "warehouse/dbjl.h"
#include <gtest/gtest.h>

using namespace production;
using testsupport::AppFixture;
using Rows = std::vector<std::string>;

namespace {

// The item's id by its number; at(0) throws std::out_of_range when no row matches.
int itemId(AppFixture& fx, const char* no) { return std::stoi(fx.rows(std::string("select id from jc_wpinfo where wp_no = '") + no + "'").at(0)); }
std::string s(int v) { return std::to_string(v); }

// A route of the given processes (rates 0.1, 0.2, …) bound to the item.
int routeFor(AppFixture& fx, int item, std::initializer_list<const char*> processes) {
    int id = 0;
    EXPECT_TRUE(core::SaveInTransaction([&]() {
        TJC_GYINFO r(&fx.conn());
        r.set("GY_GYMC", QStringLiteral("测试路线"));
        r.Save();
        id = r.Id();
        int xh = 0;
        for (const char* p : processes) {
            TJC_GXGY g(&fx.conn());
            g.set("GY_fID", id);
            // Steps are numbered 10, 20, 30 …, which the order lines take as sub_jgxh and lineOf
            // looks up. Because xh is incremented first, the rates are 0.1, 0.2, 0.3 ….
            g.set("gy_xh", ++xh * 10);
            g.set("GY_GXBH", QString::fromUtf8(p));
            g.set("gy_de", xh / 10.0);
            g.Save();
        }
        // The route is bound inside the same transaction, so a refused step save also leaves the
        // item unbound.
        AssignRoute(&fx.conn(), item, id);
    }, QString()));
    return id;
}

// A new order saved through the order window's model.
int newOrder(AppFixture& fx, int item, double qty = 100) {
    // load(0) starts an empty order. save() returns the order id or throws data::AppError, which
    // several tests catch directly instead of going through run().
    TaskOrderDocument d(&fx.conn());
    d.load(0);
    d.setItem(item);
    d.setPlannedQty(qty);
    // JLKSRQ and JLJSRQ are the planned start and end, the fields behind the date messages in
    // HeaderRefusals.
    d.setHeaderValue("JLKSRQ", engine::Value::text("2026-03-02"));
    d.setHeaderValue("JLJSRQ", engine::Value::text("2026-03-20"));
    return d.save();
}

Rows lines(AppFixture& fx, int order) {
    // One "jgxh|gxbh|endgx|whf|jqbl|jltlsl|zt" string per line, ordered by sub_jgxh, so the
    // expectations read in route order.
    return fx.rows("select sub_jgxh, sub_gxbh, sub_endgx, sub_whf, sub_jqbl, sub_jltlsl, sub_zt from sc_rwdsub where sub_fid = " + s(order) + " order by sub_jgxh");
}

int lineOf(AppFixture& fx, int order, int xh) {
    return std::stoi(fx.rows("select id from sc_rwdsub where sub_fid = " + s(order) + " and sub_jgxh = " + s(xh)).at(0));
}

// Issue and receipt rows of a test (ids above the demonstration's).
void receive(AppFixture& fx, int line, int id, const char* date) {
    // Ids are offset by 9000 to stay clear of the fixture's rows; each receipt books 10 good
    // pieces and zero of the other three quantities.
    fx.conn().execute("insert into sc_rkd(id, sub_fid, sub_rkrq, sub_zpsl, sub_hypsl, sub_pfsl, sub_cztksl) values(" + s(9000 + id) + "," + s(line) + ",'" + date + "',10,0,0,0)");
}
void issue(AppFixture& fx, int line, int id, const char* date) {
    // Each issue books 10 pieces on the line and sets only its first issue date.
    fx.conn().execute("insert into sc_lld(id, sub_fid, sub_flrq, sub_llsl) values(" + s(9000 + id) + "," + s(line) + ",'" + date + "',10)");
}

// Returns false on a refusal and leaves the message in fx.prompter.told.
bool run(const std::function<void()>& f) { return core::SaveInTransaction(f, QString()); }

} // namespace

TEST(TaskOrders, TheFirstSaveMakesOneLinePerRouteStepAndLaterSavesAddNone) {
    AppFixture fx;
    int item = itemId(fx, "6204.NQ");
    // heat treatment (04) is an outsourced process
    routeFor(fx, item, {"03", "04", "05", "07"});
    int order = newOrder(fx, item, 120);
    // Only the last line, 07, has sub_endgx 1 and only the 04 line has sub_whf 1. Every line has
    // sub_jqbl 1, and the issued quantity and state start at 0.
    EXPECT_EQ(lines(fx, order), (Rows{"10|03|0|0|1|0|0", "20|04|0|1|1|0|0", "30|05|0|0|1|0|0", "40|07|1|0|1|0|0"}));
    // the lines carry the order's number, item, dates and quantity; the order its last process
    EXPECT_EQ(fx.rows("select count(*) from sc_rwdsub a, sc_rwd b where a.sub_fid = b.id and b.id = " + s(order) +
                      " and a.sub_rwdh = b.rwdh and a.sub_wpid = b.wpid and a.sub_jlsl = 120 and a.sub_xdrq = b.xdrq and a.sub_jlksrq = b.jlksrq"),
              Rows{"4"});
    // The order keeps its last process, 07, in gxbh, wgzt and zt are 0, and the like test yields 1
    // because the number starts with RW.
    EXPECT_EQ(fx.rows("select gxbh, wgzt, zt, rwdh like 'RW%' from sc_rwd where id = " + s(order)), Rows{"07|0|0|1"});
    // each line wrote its log entry
    EXPECT_EQ(fx.rows("select count(*) from xt_rzjl where mkxx = '工序' and bz like '%,6204.NQ,6204内圈'"), Rows{"4"});

    TaskOrderDocument d(&fx.conn());
    d.load(order);
    d.setHeaderValue("BZ", engine::Value::text("加急"));
    // A later save returns the same id and updates the header without adding lines: the count
    // stays 4.
    EXPECT_EQ(d.save(), order);
    EXPECT_EQ(fx.rows("select count(*) from sc_rwdsub where sub_fid = " + s(order)), Rows{"4"});
    EXPECT_EQ(fx.rows("select bz from sc_rwd where id = " + s(order)), Rows{"加急"});
}

TEST(TaskOrders, AFailureWhileMakingTheLinesLeavesNoOrderAndNoLine) {
    AppFixture fx;
    int item = itemId(fx, "6205.NQ");
    int route = routeFor(fx, item, {"03", "04", "05"});
    // the third step lost its process: its line is refused after two lines were written
    fx.conn().execute("update jc_gxgy set gy_gxbh = ' ' where gy_fid = " + s(route) + " and gy_xh = 30");
    int orders = std::stoi(fx.rows("select count(*) from sc_rwd").at(0)), all = std::stoi(fx.rows("select count(*) from sc_rwdsub").at(0));
    // The refusal comes out of save() itself as data::AppError, not as a false from
    // SaveInTransaction.
    try {
        newOrder(fx, item);
        FAIL() << "the order was saved";
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("错误:工序不能为空!!!"));
    }
    // The unchanged counts show that the order header, its two written lines and their log entries
    // were all undone.
    EXPECT_EQ(fx.rows("select count(*) from sc_rwd"), Rows{s(orders)});
    EXPECT_EQ(fx.rows("select count(*) from sc_rwdsub"), Rows{s(all)});
    EXPECT_EQ(fx.rows("select count(*) from xt_rzjl where mkxx = '工序' and bz like '%6205.NQ%'"), Rows{"0"});
}

TEST(TaskOrders, HeaderRefusals) {
    AppFixture fx;
    int item = itemId(fx, "6204.WQ");
    const Rows before = fx.rows("select count(*) from sc_rwd");
    // Each case starts from a valid item and quantity 10 and overrides one header field;
    // engine::Value() is an empty value. The JLJSRQ case reaches the end-date message without
    // JLKSRQ being set here, so load(0) or the setters must supply a start date that passes.
    struct Case { const char* field; engine::Value value; const char* message; } cases[] = {
        {"WPID", engine::Value::integer(0), "错误:物品编号不能为空"},
        {"JLSL", engine::Value::real(0), "错误:计划数量录入不正确"},
        {"JLKSRQ", engine::Value(), "错误:计划开始日期"},
        {"JLJSRQ", engine::Value(), "错误:计划结束日期"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TaskOrderDocument d(&fx.conn());
        d.load(0);
        d.setItem(item);
        d.setPlannedQty(10);
        d.setHeaderValue(c.field, c.value);
        try {
            d.save();
            ADD_FAILURE() << "saved";
        } catch (const data::AppError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(fx.rows("select count(*) from sc_rwd"), before);
}

TEST(TaskOrders, WithTheParameterAnItemHasOneOpenOrderOnly) {
    AppFixture fx;
    // the demonstration's orders of this ring are all finished
    int item = itemId(fx, "30205.WQ");
    routeFor(fx, item, {"03"});
    // scrwdzff = 1 on the shared current operator turns the rule on. After the first order, a
    // second new order of the same item throws and leaves the count unchanged.
    admin::CurrentOperator->scrwdzff = 1;
    int first = newOrder(fx, item);
    EXPECT_GT(first, 0);
    int orders = std::stoi(fx.rows("select count(*) from sc_rwd").at(0));
    EXPECT_THROW(newOrder(fx, item), data::AppError);
    EXPECT_EQ(fx.rows("select count(*) from sc_rwd"), Rows{s(orders)});
    // the only open order saves again
    TaskOrderDocument d(&fx.conn());
    // Re-saving the one open order itself is allowed under the rule.
    d.load(first);
    EXPECT_EQ(d.save(), first);
    // With the rule off again, a second open order is accepted, and openOrdersOfItem, loaded from
    // the first order, counts both.
    admin::CurrentOperator->scrwdzff = 0;
    newOrder(fx, item);
    TaskOrderDocument again(&fx.conn());
    again.load(first);
    EXPECT_EQ(again.openOrdersOfItem(), 2);
}

TEST(TaskOrders, ALineWageBecomesTheRouteRateOfEveryItemOnTheRoute) {
    AppFixture fx;
    int a = itemId(fx, "30205.NQ"), b = itemId(fx, "30205.WQ");
    int route = routeFor(fx, a, {"03", "05"});
    ASSERT_TRUE(run([&]() { AssignRoute(&fx.conn(), b, route); }));
    int order = newOrder(fx, a);
    int line = lineOf(fx, order, 20);
    ASSERT_TRUE(run([&]() { TSC_RWDSUB l(&fx.conn(), line); l.set("sub_lrgz", 2.5); l.Save(); }));
    EXPECT_EQ(fx.rows("select gy_de from jc_gxgy where gy_fid = " + s(route) + " and gy_gxbh = '05'"), Rows{"2.5"});
    EXPECT_EQ(fx.rows("select djje from jc_gxdeinfo where gxbh = '05' and wpid in (" + s(a) + "," + s(b) + ")"), (Rows{"2.5", "2.5"}));
}

TEST(TaskOrders, LinesFinishAndTheFinalLineFinishesTheOrderWhenNoneIsOpen) {
    AppFixture fx;
    int item = itemId(fx, "6204.NQ");
    routeFor(fx, item, {"03", "05", "07"});
    int order = newOrder(fx, item);
    int l1 = lineOf(fx, order, 10), l2 = lineOf(fx, order, 20), l3 = lineOf(fx, order, 30);
    // Runs AuditLine in its own transaction and returns whether it was accepted.
    auto audit = [&](int line) { return run([&]() { TSC_RWDSUB l(&fx.conn(), line); l.AuditLine(); }); };
    // A line with no receipt cannot be audited.
    EXPECT_FALSE(audit(l1));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:没有发生入库，故不能审核"));
    // l1 gets two issues: row 9001 with a later second issue date, and row 9002, whose first date
    // is earlier than both of 9001's dates but which has no second date.
    issue(fx, l1, 1, "2026-03-03");
    fx.conn().execute("update sc_lld set sub_flrq1 = '2026-03-04' where id = 9001");
    issue(fx, l1, 2, "2026-03-02");
    // l1 gets two receipts and l2 and l3 one each, so every line can now be audited.
    receive(fx, l1, 1, "2026-03-06");
    receive(fx, l1, 2, "2026-03-09");
    receive(fx, l2, 3, "2026-03-10");
    receive(fx, l3, 4, "2026-03-12");
    // the final line while another is open: the order stays open
    EXPECT_TRUE(audit(l3));
    EXPECT_EQ(fx.rows("select wgzt from sc_rwd where id = " + s(order)), Rows{"0"});
    EXPECT_TRUE(audit(l1));
    // start: the earliest second issue date; end: without second receipt dates the latest receipt
    EXPECT_EQ(fx.rows("select sub_zt, sub_jsksrq, sub_jsjsrq from sc_rwdsub where id = " + s(l1)), Rows{"1|2026-03-04|2026-03-09"});
    // A line that is already audited refuses a second audit.
    EXPECT_FALSE(audit(l1));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:此单已经审核,故不能审核!!!"));
    // the last open line is not the final one: no automatic finish
    EXPECT_TRUE(audit(l2));
    EXPECT_EQ(fx.rows("select wgzt from sc_rwd where id = " + s(order)), Rows{"0"});
    // reopening the final line and finishing it again, now with nothing open, finishes the order
    EXPECT_TRUE(run([&]() { TSC_RWDSUB l(&fx.conn(), l3); l.UnauditLine(); }));
    // Reopening resets the state to 0 and both dates to NULL.
    EXPECT_EQ(fx.rows("select sub_zt, sub_jsksrq, sub_jsjsrq from sc_rwdsub where id = " + s(l3)), Rows{"0|NULL|NULL"});
    EXPECT_TRUE(audit(l3));
    // With l1 and l2 audited, the final line's audit finishes the order: wgzt 1, zt 2, and shy set
    // to the session's operator name.
    EXPECT_EQ(fx.rows("select wgzt, zt, shy from sc_rwd where id = " + s(order)), Rows{"1|2|" + data::CurrentSession().operatorName.toStdString()});
    // a finished order refuses line saves, line reopening, header saves and a second finish
    EXPECT_FALSE(run([&]() { TSC_RWDSUB l(&fx.conn(), l2); l.UnauditLine(); }));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:已经完成，不能反审 "));
    EXPECT_FALSE(run([&]() { TSC_RWDSUB l(&fx.conn(), l2); l.set("SUB_ZT", 0); l.Save(); }));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:此单已经审核过，故不能保存"));
    TaskOrderDocument d(&fx.conn());
    d.load(order);
    EXPECT_THROW(d.save(), data::AppError);
    // The refusal names the order's rwdh, which is read back here to build the expected text.
    EXPECT_FALSE(run([&]() { TSC_RWD o(&fx.conn(), order); o.CompleteOrder(); }));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:生产任务单：") + QString::fromStdString(fx.rows("select rwdh from sc_rwd where id = " + s(order))[0]) +
                                           QStringLiteral(" 已完成!!!"));
    // reopening: the operator's name goes, the state is running again; twice is refused
    EXPECT_TRUE(run([&]() { TSC_RWD o(&fx.conn(), order); o.ReopenOrder(); }));
    // shy is emptied, so the row ends with an empty last column.
    EXPECT_EQ(fx.rows("select wgzt, zt, shy from sc_rwd where id = " + s(order)), Rows{"0|0|"});
    EXPECT_FALSE(run([&]() { TSC_RWD o(&fx.conn(), order); o.ReopenOrder(); }));
}

TEST(TaskOrders, CompletingRefusesOpenLinesAndMissingRights) {
    AppFixture fx;
    int item = itemId(fx, "6205.NQ");
    routeFor(fx, item, {"03"});
    int order = newOrder(fx, item);
    EXPECT_FALSE(run([&]() { TSC_RWD o(&fx.conn(), order); o.CompleteOrder(); }));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:包括没有审核的单据!!!"));
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where frmmc = '02.10.04' and ryid = " + s(data::CurrentSession().operatorKey));
    // The no-rights message comes although the line is still open, so the 02.10.04 right is
    // checked before the open lines.
    EXPECT_FALSE(run([&]() { TSC_RWD o(&fx.conn(), order); o.CompleteOrder(); }));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:无此权限"));
    // the priority dialog: a pause stays a pause
    EXPECT_TRUE(run([&]() { TSC_RWD o(&fx.conn(), order); o.ChangeOrderStatus(3, Paused); }));
    EXPECT_EQ(fx.rows("select scxh, zt, wgzt from sc_rwd where id = " + s(order)), Rows{"3|1|0"});
}

TEST(TaskOrders, FinishingAnOrderOfAnItemWithoutARouteMakesTheRouteFromItsLines) {
    AppFixture fx;
    int item = itemId(fx, "6205.WQ");
    // Without a route the order's lines must be typed, and completing must build a route from
    // them.
    fx.conn().execute("update jc_wpinfo set wp_gyid = 0 where id = " + s(item));
    // an order typed by hand: two lines, the second with a wage of its own
    int order = 0;
    ASSERT_TRUE(run([&]() {
        TSC_RWD o(&fx.conn());
        o.SetItem(item);
        o.SetPlannedQty(50);
        o.SetPlannedStart(QDate(2026, 4, 1));
        o.SetPlannedEnd(QDate(2026, 4, 9));
        o.set("RWDH", QStringLiteral("RW-HAND"));
        o.set("XDRQ", QDate(2026, 4, 1));
        o.Save();
        order = o.Id();
        // With no route bound, GenerateProcessLines makes no lines and returns 0.
        EXPECT_EQ(o.GenerateProcessLines(), 0);
        for (auto [xh, process, wage] : {std::tuple{1, "03", 0.0}, std::tuple{2, "06", 0.4}}) {
            TSC_RWDSUB l(&fx.conn());
            // The manual lines are numbered 1 and then 2, not in the route's tens.
            l.PrepareManualLine(o, false);
            EXPECT_EQ(l.Int("sub_jgxh"), xh);
            l.SetProcess(QString::fromUtf8(process));
            l.set("sub_lrgz", wage);
            l.set("SUB_ZT", 0);
            l.Save();
        }
    }));
    // Raw SQL marks both lines audited, so open lines cannot stop CompleteOrder.
    fx.conn().execute("update sc_rwdsub set sub_zt = 1 where sub_fid = " + s(order));
    ASSERT_TRUE(run([&]() { TSC_RWD o(&fx.conn(), order); o.CompleteOrder(); }));
    Rows route = fx.rows("select b.id, b.gy_gymc, b.gy_gyth from jc_wpinfo a, jc_gyinfo b where a.wp_gyid = b.id and a.id = " + s(item));
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0].substr(route[0].find('|') + 1), "6205外圈|6205-02");
    std::string id = route[0].substr(0, route[0].find('|'));
    // The steps copy the lines' numbers, processes and wages, 0 and 0.4, and the item gets
    // matching rates.
    EXPECT_EQ(fx.rows("select gy_xh, gy_gxbh, gy_de from jc_gxgy where gy_fid = " + id + " order by gy_xh"), (Rows{"1|03|0", "2|06|0.4"}));
    EXPECT_EQ(fx.rows("select gxbh, djje from jc_gxdeinfo where wpid = " + s(item) + " order by gxbh"), (Rows{"03|0", "06|0.4"}));
}

TEST(TaskOrders, AnOrderWithLinesStays) {
    AppFixture fx;
    int item = itemId(fx, "6204.WQ");
    routeFor(fx, item, {"03"});
    int order = newOrder(fx, item);
    // An order that still has a line is refused deletion.
    EXPECT_FALSE(run([&]() { TSC_RWD o(&fx.conn(), order); o.Delete(); }));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:已经有发生过的记录，故不能删除!!!"));
    // After its only line is deleted, the order's gxbh is empty because no line is left to give a
    // last process, and the order can then be deleted.
    ASSERT_TRUE(run([&]() { TSC_RWDSUB l(&fx.conn(), lineOf(fx, order, 10)); l.Delete(); }));
    EXPECT_EQ(fx.rows("select gxbh from sc_rwd where id = " + s(order)), Rows{""});
    EXPECT_TRUE(run([&]() { TSC_RWD o(&fx.conn(), order); o.Delete(); }));
    EXPECT_EQ(fx.rows("select count(*) from sc_rwd where id = " + s(order)), Rows{"0"});
}

TEST(TaskOrders, DeletingALineTakesEveryRecordAndDocumentItOwns) {
    AppFixture fx;
    int item = itemId(fx, "6204.NQ"), blank = itemId(fx, "6204.NQ.MP");
    routeFor(fx, item, {"03", "05"});
    int order = newOrder(fx, item);
    int line = lineOf(fx, order, 10), other = lineOf(fx, order, 20);
    // Makes a warehouse document of the given type, tied by glid to a line or card, with one row
    // of 10 pieces in warehouse 2. A negative sign books the blank 6204.NQ.MP and any other sign
    // the ring; sub_fg carries the sign.
    auto doc = [&](int type, int glid, int sign) {
        int id = 0;
        EXPECT_TRUE(run([&]() {
            warehouse::tdbjl h(&fx.conn());
            h.set("DJLX", type);
            h.set("DJRQ", QDate(2026, 3, 10));
            h.set("glid", glid);
            h.set("ckid", 2);
            h.set("djbh", QStringLiteral("T%1-%2").arg(type).arg(glid));
            h.Save();
            warehouse::tdbjlsub l(&fx.conn());
            l.set("sub_id", h.Id());
            l.set("sub_ckid", 2);
            l.SetItem(sign < 0 ? blank : item);
            l.set("sub_wpsl", 10.0);
            l.set("sub_fg", sign);
            l.set("sub_djrq", QDate(2026, 3, 10));
            l.Save();
            id = h.Id();
        }));
        return id;
    };
    // what the line owns: rows, ledger, its documents of every type, a card with its rows and documents
    issue(fx, line, 11, "2026-03-10");
    receive(fx, line, 11, "2026-03-11");
    fx.conn().execute("insert into sc_dz(dz_fid, dz_lx) values(" + s(line) + ", '领料')");
    // These are the four document types tied to the line itself; only 201 books with sign -1.
    for (int t : {201, 101, 1011, 1103}) doc(t, line, t == 201 ? -1 : 1);
    const int card = 700;
    // Card 700 belongs to the line through glid and has its own issue and receipt rows through
    // sub_fbid.
    fx.conn().execute("insert into sc_rwdsub_fb(id, glid, djbh) values(" + s(card) + "," + s(line) + ", 'JGK1')");
    fx.conn().execute("insert into sc_lld(id, sub_fid, sub_fbid, sub_flrq, sub_llsl) values(9012," + s(line) + "," + s(card) + ",'2026-03-10',5)");
    fx.conn().execute("insert into sc_rkd(id, sub_fid, sub_fbid, sub_rkrq, sub_zpsl) values(9012," + s(line) + "," + s(card) + ",'2026-03-11',5)");
    // The card's four types are tied by the card id in glid.
    for (int t : {20111, 11031, 10111, 101111}) doc(t, card, t == 20111 ? -1 : 1);
    // what it does not own: the other line's rows and documents, and a card document whose card has the line's number
    issue(fx, other, 13, "2026-03-12");
    int otherDoc = doc(201, other, -1);
    // lookAlike has a card type, 20111, with glid equal to the line id. Card documents belong by
    // the card's id, so the delete must keep this one.
    int lookAlike = doc(20111, line, -1);
    int before = std::stoi(fx.rows("select count(*) from dbjl").at(0));
    // The line's three positive types and the card's three add 3 × 10 + 3 × 10 = 60 pieces of the
    // ring; after the delete the stock must be exactly 60 lower.
    const double stock = warehouse::StockQty(&fx.conn(), 2, item) - 60;   // without the line's and the card's receipts

    ASSERT_TRUE(run([&]() { TSC_RWDSUB l(&fx.conn(), line); l.Delete(); }));
    EXPECT_EQ(fx.rows("select count(*) from sc_rwdsub where id = " + s(line)), Rows{"0"});
    EXPECT_EQ(fx.rows("select count(*) from sc_lld where sub_fid = " + s(line)), Rows{"0"});
    EXPECT_EQ(fx.rows("select count(*) from sc_rkd where sub_fid = " + s(line)), Rows{"0"});
    EXPECT_EQ(fx.rows("select count(*) from sc_dz where dz_fid = " + s(line)), Rows{"0"});
    EXPECT_EQ(fx.rows("select count(*) from sc_rwdsub_fb where id = " + s(card)), Rows{"0"});
    EXPECT_EQ(fx.rows("select count(*) from dbjl where (glid = " + s(line) + " and djlx in (201,101,1011,1103)) or (glid = " + s(card) +
                      " and djlx in (20111,11031,10111,101111))"),
              Rows{"0"});
    // Eight documents go, four of the line's types and four of the card's; otherDoc and lookAlike
    // stay.
    EXPECT_EQ(fx.rows("select count(*) from dbjl"), Rows{s(before - 8)});
    // No document row is left without its header.
    EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_id not in (select id from dbjl)"), Rows{"0"});
    EXPECT_EQ(fx.rows("select count(*) from dbjl where id in (" + s(otherDoc) + "," + s(lookAlike) + ")"), Rows{"2"});
    EXPECT_EQ(fx.rows("select count(*) from sc_lld where sub_fid = " + s(other)), Rows{"1"});
    EXPECT_DOUBLE_EQ(warehouse::StockQty(&fx.conn(), 2, item), stock);
    // the order's last process follows
    EXPECT_EQ(fx.rows("select gxbh from sc_rwd where id = " + s(order)), Rows{"05"});
    // One log entry records the deletion; its bz starts with the deleted line's process and item.
    EXPECT_EQ(fx.rows("select count(*) from xt_rzjl where mkxx = '工序' and bz like ' 删除 03,6204.NQ,%'"), Rows{"1"});
}

TEST(TaskOrders, AFinishedLineAndAMissingRightKeepTheLine) {
    AppFixture fx;
    int item = itemId(fx, "6205.NQ");
    routeFor(fx, item, {"03"});
    int line = lineOf(fx, newOrder(fx, item), 10);
    // Marking the line audited by SQL makes the delete refuse it.
    fx.conn().execute("update sc_rwdsub set sub_zt = 1 where id = " + s(line));
    EXPECT_FALSE(run([&]() { TSC_RWDSUB l(&fx.conn(), line); l.Delete(); }));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:此单已经审核过，故不能删除!!!"));
    fx.conn().execute("update sc_rwdsub set sub_zt = 0 where id = " + s(line));
    // The line is open again but lacks right 02.11.03, so the refusal is now for rights.
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where frmmc = '02.11.03' and ryid = " + s(data::CurrentSession().operatorKey));
    EXPECT_FALSE(run([&]() { TSC_RWDSUB l(&fx.conn(), line); l.Delete(); }));
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("错误:无此权限"));
    EXPECT_EQ(fx.rows("select count(*) from sc_rwdsub where id = " + s(line)), Rows{"1"});
    // Neither refusal wrote a deletion log entry.
    EXPECT_EQ(fx.rows("select count(*) from xt_rzjl where bz like ' 删除 %'"), Rows{"0"});
}

TEST(TaskOrders, RepeatedProcessesOfAnOrderAreNumbered) {
    AppFixture fx;
    int item = itemId(fx, "6204.WQ");
    routeFor(fx, item, {"05", "04", "05", "05"});
    int order = newOrder(fx, item);
    // counted before each insert: the third line of a process is the first to find more than one
    EXPECT_EQ(fx.rows("select sub_jgxh, isnull(sub_bjh,0) from sc_rwdsub where sub_fid = " + s(order) + " order by sub_jgxh"),
              (Rows{"10|0", "20|0", "30|0", "40|1"}));
}

TEST(TaskOrders, AvailableRawMaterialLeavesWhatOrdersStillNeed) {
    AppFixture fx;
    // Item 900 is added here, so only this test's bookings touch its stock.
    const int steel = 900;
    fx.conn().execute("insert into jc_wpinfo(id, wp_no, wp_mc, wp_ccbm, wp_sjbm, wp_cs, wp_sfxj) values(900, 'ST-1', '试验钢', '000010000100009', '0000100001', 3, '')");
    // Books a type 101 receipt for a positive sign and a type 201 issue otherwise. ASSERT_TRUE
    // returns only from this lambda and, on failure, streams the prompter's messages.
    auto book = [&](double qty, int sign) {
        ASSERT_TRUE(run([&]() {
            warehouse::tdbjl h(&fx.conn());
            h.set("DJLX", sign > 0 ? 101 : 201);
            h.set("DJRQ", QDate(2026, 2, 1));
            h.set("ckid", 2);
            h.set("djbh", QStringLiteral("ST%1").arg(qty));
            h.Save();
            warehouse::tdbjlsub l(&fx.conn());
            l.set("sub_id", h.Id());
            l.set("sub_ckid", 2);
            l.SetItem(steel);
            l.set("sub_wpsl", qty);
            l.set("sub_fg", sign);
            l.set("sub_djrq", QDate(2026, 2, 1));
            l.Save();
        })) << fx.prompter.told.join("|").toStdString();
    };
    book(1000, 1);
    book(100, -1);
    // Open order 9001 (wgzt 0) needs 300 of the material through jltlsl.
    fx.conn().execute("insert into sc_rwd(id, dywpid, jltlsl, wgzt) values(9001, 900, 300, 0)");
    // The stock is 1000 received less 100 issued, which is 900.
    EXPECT_DOUBLE_EQ(RawMaterialStock(&fx.conn(), steel), 900);
    // Open orders still need their quantity less what was issued: 300 - 100 = 200, so 900 - 200 =
    // 700 is available.
    EXPECT_DOUBLE_EQ(AvailableRawMaterial(&fx.conn(), steel), 900 - (300 - 100));
    book(250, -1);
    // After 250 more is issued, the stock is 650 and the issues, 350, exceed the 300 ordered.
    // Available equals the stock, so the need held back does not go below zero.
    EXPECT_DOUBLE_EQ(AvailableRawMaterial(&fx.conn(), steel), 650);
}
