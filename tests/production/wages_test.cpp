// Piecework wages: the wage of a receipt by method, rate and coefficient; the wage period's approval
// (receipts re-rated with the current rates and frozen, one transaction, a second approval refused)
// and its revocation; a failure or a cancel halfway leaving everything as it was; the coefficient
// approval of lines and a coefficient changed on a receipt; the wage reports and the material in hand.
#include "support/appfixture.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "production/jc_gyinfo.h"
#include "production/processsheet.h"
#include "production/sc_lld.h"
#include "production/sc_rwd.h"
#include "production/taskorder.h"
#include "production/wagequeries.h"
#include "production/wages.h"
#include <gtest/gtest.h>

using namespace production;
using testsupport::AppFixture;
using Rows = std::vector<std::string>;

namespace {

std::string s(int v) { return std::to_string(v); }
engine::Value txt(const char* t) { return engine::Value::text(t); }
engine::Value num(double v) { return engine::Value::real(v); }

constexpr int kRing = 29;             // a ring of the demonstration, given a one-step route below
constexpr int kSemi = 2, kScrap = 5;  // warehouses: semi-finished (negative stock allowed), scrap

// A route of one step, process 03 (车加工), at the given rate and deduction, for the ring.
int ringRoute(AppFixture& fx, double rate, double deduction = 0.3) {
    int route = 0;
    EXPECT_TRUE(core::SaveInTransaction([&]() {
        TJC_GYINFO r(&fx.conn());
        r.set("GY_GYMC", QStringLiteral("工资测试路线"));
        r.Save();
        TJC_GXGY g(&fx.conn());
        g.set("GY_fID", r.Id());
        g.set("gy_xh", 1);
        g.set("GY_GXBH", QStringLiteral("03"));
        g.set("gy_de", rate);
        g.set("gy_kkde", deduction);
        g.set("gy_ckwpid", kRing);
        g.set("gy_rkwpid", kRing);
        g.Save();
        AssignRoute(&fx.conn(), kRing, r.Id());
        route = r.Id();
    }, QString()));
    return route;
}

std::string error(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return data::MessageOf(e).toStdString();
    }
    return {};
}

// A process line of an order of the ring (route rate 0.8) whose sheet issued 100 to 王建国 in April
// and took back 60 from him and 30 from 李明 in April, 10 from 张伟 in May.
struct Line {
    int route = 0, order = 0, id = 0;
};

Line workedLine(AppFixture& fx) {
    Line l;
    l.route = ringRoute(fx, 0.8);
    TaskOrderDocument o(&fx.conn());
    o.load(0);
    o.setItem(kRing);
    o.setPlannedQty(100);
    l.order = o.save();
    l.id = std::stoi(fx.rows("select id from sc_rwdsub where sub_fid = " + s(l.order)).at(0));
    ProcessSheetDocument d(&fx.conn());
    d.load(l.id);
    for (const char* f : {"sub_llck", "sub_rkck", "sub_hypck", "sub_sqqck"}) d.setHeaderValue(f, engine::Value::integer(kSemi));
    d.setHeaderValue("sub_pfck", engine::Value::integer(kScrap));
    int r = d.appendLine(IssueRows);
    d.setLineValue(r, "SUB_CZY", txt("王建国"), IssueRows);
    d.setLineValue(r, "SUB_LLSL", num(100), IssueRows);
    d.setLineValue(r, "SUB_FLRQ", txt("2026-04-02"), IssueRows);
    struct { const char* worker; double good; const char* date; } receipts[] = {{"王建国", 60, "2026-04-03"}, {"李明", 30, "2026-04-20"}, {"张伟", 10, "2026-05-02"}};
    for (auto& x : receipts) {
        r = d.appendLine(ReceiptRows);
        d.setLineValue(r, "SUB_CZY", txt(x.worker), ReceiptRows);
        d.setLineValue(r, "SUB_ZPSL", num(x.good), ReceiptRows);
        d.setLineValue(r, "SUB_RKRQ", txt(x.date), ReceiptRows);
    }
    d.save();
    return l;
}

void resaveSheet(AppFixture& fx, const Line& l) {
    ProcessSheetDocument d(&fx.conn());
    d.load(l.id);
    d.setModified(true);
    d.save();
}

int april(AppFixture& fx) {
    int id = 0;
    EXPECT_TRUE(core::SaveInTransaction([&]() {
        Tsys_yj p(&fx.conn());
        p.set("qsrq", QDate(2026, 4, 1));
        p.set("jsrq", QDate(2026, 4, 30));
        p.Save();
        id = p.Id();
    }, QString()));
    return id;
}

void setRouteRate(AppFixture& fx, const Line& l, double rate) {
    fx.conn().execute("update JC_GXGY set gy_de = " + std::to_string(rate) + " where gy_fid = " + s(l.route));
}

// Worker, rate, wage and approval of the line's receipts.
Rows wages(AppFixture& fx, const Line& l) {
    return fx.rows("select sub_czy, sub_jqdj, sub_jqgz, sub_gzsh from sc_rkd where sub_fid = " + s(l.id) + " order by sub_rkrq");
}

} // namespace

TEST(Wages, AReceiptEarnsItsGoodPartsOrHoursAtItsRateTimesTheCoefficient) {
    AppFixture fx;
    ringRoute(fx, 0.8, 0.3);
    fx.conn().execute("update JC_GXINFO set xsgz = 15 where gxbh = '03'");
    const int unrouted = std::stoi(fx.rows("select min(id) from jc_wpinfo where isnull(wp_gyid,0) = 0 and wp_sfxj <> '*'").at(0));
    struct Case {
        const char* what;
        int item, method;
        double typed, good, scrap, hours, coefficient;
        const char* expected;   // rate | wage | coefficient
    } cases[] = {
        {"piece work: good parts only, at the route rate", kRing, 0, 0, 100, 5, 0, 1.2, "0.8|96|1.2"},
        {"time work: hours at the hourly wage, whatever was received", kRing, 1, 0, 40, 0, 7.5, 1, "15|112.5|1"},
        {"a per-piece wage typed on the line comes before the route rate", kRing, 0, 0.5, 100, 0, 0, 1, "0.5|50|1"},
        {"an item without a route and no typed wage: no rate", unrouted, 0, 0, 100, 0, 0, 1, "0|0|1"},
        {"a coefficient of 0 counts as 1", kRing, 0, 0, 10, 0, 0, 0, "0.8|8|1"},
    };
    for (const Case& c : cases) {
        int id = 0;
        ASSERT_TRUE(core::SaveInTransaction([&]() {
            TSC_RKD r(&fx.conn());
            r.set("SUB_WPID", c.item);
            r.set("SUB_GXBH", QStringLiteral("03"));
            r.set("SUB_CZY", QStringLiteral("王建国"));
            r.set("SUB_RKRQ", QDate(2026, 4, 3));
            r.set("sub_jsfs", c.method);
            r.set("sub_lrgz", c.typed);
            r.set("SUB_ZPSL", c.good);
            r.set("SUB_PFSL", c.scrap);
            r.set("sub_ljsj", c.hours);
            r.set("sub_jqbl", c.coefficient);
            r.set("sub_yssl", 2.0);
            r.set("sub_pfkk", 2.5);
            r.Save();
            id = r.Id();
        }, QString())) << c.what << " " << fx.prompter.told.join("|").toStdString();
        EXPECT_EQ(fx.rows("select sub_jqdj, sub_jqgz, sub_jqbl from sc_rkd where id = " + s(id)).at(0), c.expected) << c.what;
    }
    // the deductions stand beside the wage: the typed scrap deduction, the step's deduction per lost part
    EXPECT_EQ(fx.rows("select sub_pfkk, sub_yskk from sc_rkd where sub_wpid = " + s(kRing) + " and sub_rkrq = '2026-04-03' group by sub_pfkk, sub_yskk"),
              (Rows{"2.5|0.3"}));
    EXPECT_EQ(error([&]() {
                  TSC_RKD r(&fx.conn());
                  r.set("SUB_RKRQ", QDate(2026, 4, 3));
                  r.set("sub_lrgz", -1.0);
                  r.Save();
              }),
              "错误:手动录入的工资必须大于零");
    // an assembly worker's share at a period approval keeps the line's coefficient (0 counts as 1)
    EXPECT_DOUBLE_EQ(AssemblyShareWage(10, 2, 1.5, 3), 10);
    EXPECT_DOUBLE_EQ(AssemblyShareWage(10, 2, 0, 4), 5);
}

TEST(Wages, AnApprovedPeriodFreezesItsReceiptsAndTheRevocationFreesThem) {
    AppFixture fx;
    Line l = workedLine(fx);
    EXPECT_EQ(wages(fx, l), (Rows{"王建国|0.8|48|0", "李明|0.8|24|0", "张伟|0.8|8|0"}));
    const int period = april(fx);
    // the approval takes the current rates
    setRouteRate(fx, l, 1.0);
    Tsys_yj p(&fx.conn(), period);
    EXPECT_EQ(p.Approve(), 2);
    EXPECT_EQ(wages(fx, l), (Rows{"王建国|1|60|1", "李明|1|30|1", "张伟|0.8|8|0"}));
    EXPECT_EQ(fx.rows("select qsrq, jsrq, djzt from sys_yj where autoid = " + s(period)), (Rows{"2026-04-01|2026-04-30|1"}));
    // approved once is enough; an approved period keeps its dates
    EXPECT_EQ(error([&]() { Tsys_yj(&fx.conn(), period).Approve(); }), "错误:此单已经审核了,故不能再次审核");
    EXPECT_EQ(error([&]() {
                  Tsys_yj q(&fx.conn(), period);
                  q.set("jsrq", QDate(2026, 5, 31));
                  q.Save();
              }),
              "错误:此期间已经审核了,不能保存");
    EXPECT_EQ(wages(fx, l), (Rows{"王建国|1|60|1", "李明|1|30|1", "张伟|0.8|8|0"}));
    // a new rate reaches only the receipts outside the approved period
    setRouteRate(fx, l, 1.5);
    resaveSheet(fx, l);
    EXPECT_EQ(wages(fx, l), (Rows{"王建国|1|60|1", "李明|1|30|1", "张伟|1.5|15|0"}));
    // revoked, the next save rates them all anew
    Tsys_yj(&fx.conn(), period).Revoke();
    EXPECT_EQ(fx.rows("select djzt from sys_yj where autoid = " + s(period)), (Rows{"0"}));
    EXPECT_EQ(wages(fx, l), (Rows{"王建国|1|60|0", "李明|1|30|0", "张伟|1.5|15|0"}));
    EXPECT_EQ(error([&]() { Tsys_yj(&fx.conn(), period).Revoke(); }), "错误:此单已经取消审核了,故不能再次取消审核");
    resaveSheet(fx, l);
    EXPECT_EQ(wages(fx, l), (Rows{"王建国|1.5|90|0", "李明|1.5|45|0", "张伟|1.5|15|0"}));
}

TEST(Wages, AFailureOrACancelHalfwayLeavesThePeriodOpenAndEveryRowAsBefore) {
    AppFixture fx;
    Line l = workedLine(fx);
    const int period = april(fx);
    setRouteRate(fx, l, 1.0);
    const std::string everything = "select id, sub_jqdj, sub_jqgz, sub_gzsh from sc_rkd order by id";
    const Rows before = fx.rows(everything);
    // a later step of the approval (the assembly sheets, say) fails after the receipts were re-rated
    QDate seenFrom, seenTo;
    RegisterPeriodWageStep({QStringLiteral("测试步骤"), [&](engine::Connection* c, const QDate& from, const QDate& to) {
                                seenFrom = from;
                                seenTo = to;
                                EXPECT_EQ(testsupport::rows(*c, "select count(*) from sc_rkd where sub_gzsh = 1 and sub_fid = " + s(l.id)), (Rows{"2"}));
                                throw data::AppError(QStringLiteral("错误:组装单无法计算"));
                            }});
    EXPECT_EQ(error([&]() { Tsys_yj(&fx.conn(), period).Approve(); }), "错误:组装单无法计算");
    RemovePeriodWageStep(QStringLiteral("测试步骤"));
    EXPECT_EQ(seenFrom, QDate(2026, 4, 1));
    EXPECT_EQ(seenTo, QDate(2026, 4, 30));
    EXPECT_EQ(fx.rows("select djzt from sys_yj where autoid = " + s(period)), (Rows{"0"}));
    EXPECT_EQ(fx.rows(everything), before);
    // the clerk cancels the progress window
    EXPECT_FALSE(error([&]() { Tsys_yj(&fx.conn(), period).Approve([](long long, long long) { return false; }); }).empty());
    EXPECT_EQ(fx.rows("select djzt from sys_yj where autoid = " + s(period)), (Rows{"0"}));
    EXPECT_EQ(fx.rows(everything), before);
    // the period can be approved afterwards
    EXPECT_EQ(Tsys_yj(&fx.conn(), period).Approve(), 2);
    EXPECT_EQ(wages(fx, l), (Rows{"王建国|1|60|1", "李明|1|30|1", "张伟|0.8|8|0"}));
}

TEST(Wages, LineCoefficientsAreApprovedAndAReceiptsCoefficientReratesIt) {
    AppFixture fx;
    Line l = workedLine(fx);
    const int second = std::stoi(fx.rows("select min(id) from sc_rwdsub where id <> " + s(l.id) + " and isnull(sub_xssh,0) = 0").at(0));
    EXPECT_TRUE(ApproveLineCoefficients(&fx.conn(), {l.id}, true).isEmpty());
    // an approved line is refused, the other ticked line goes on
    QStringList failures = ApproveLineCoefficients(&fx.conn(), {l.id, second}, true);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].endsWith(QStringLiteral("已经审核!!!"))) << failures[0].toStdString();
    EXPECT_EQ(fx.rows("select sub_xssh from sc_rwdsub where id in (" + s(l.id) + "," + s(second) + ") order by id"), (Rows{"1", "1"}));
    // the sheet keeps an approved coefficient
    ProcessSheetDocument d(&fx.conn());
    d.load(l.id);
    d.setHeaderValue("sub_jqbl", num(2));
    d.save();
    EXPECT_EQ(fx.rows("select sub_jqbl from sc_rwdsub where id = " + s(l.id)), (Rows{"1"}));
    EXPECT_TRUE(ApproveLineCoefficients(&fx.conn(), {l.id}, false).isEmpty());
    failures = ApproveLineCoefficients(&fx.conn(), {l.id}, false);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].endsWith(QStringLiteral("已经取消审核!!!")));

    // a coefficient typed on an approved receipt rates it again from the route
    const std::string first = fx.rows("select id from sc_rkd where sub_czy = '王建国' and sub_fid = " + s(l.id)).at(0);
    fx.conn().execute("update sc_rkd set sub_gzsh = 1, sub_jqdj = 1.5 where id = " + first);
    ChangeReceiptCoefficient(&fx.conn(), std::stoi(first), 2);
    EXPECT_EQ(fx.rows("select sub_jqbl, sub_jqdj, sub_jqgz, sub_gzsh from sc_rkd where id = " + first), (Rows{"2|0.8|96|1"}));
    EXPECT_EQ(error([&]() { ChangeReceiptCoefficient(&fx.conn(), std::stoi(first), -1); }), "错误:计件系数不能小于零");
    EXPECT_EQ(fx.rows("select sub_jqbl, sub_jqgz from sc_rkd where id = " + first), (Rows{"2|96"}));
}

TEST(Wages, TheReportsSumWagesPerWorkerAndShowTheMaterialInHand) {
    AppFixture fx;
    Line l = workedLine(fx);
    fx.conn().execute("update sc_rkd set sub_pfkk = 3 where sub_czy = '李明' and sub_fid = " + s(l.id));
    fx.conn().execute("insert into SC_JNINFO(ID, fid, JNRQ, JNY, wpid, jnlx, JNSL, ZPSL, BHGPSL, DJDE) values (9001, 0, '2026-04-10', '王建国', " + s(kRing) +
                      ", 'a1', 10, 6, 4, 0.5)");
    const QDate from(2026, 4, 1), to(2026, 4, 30);
    auto open = [&](const QString& sql, const std::string& columns) {
        engine::Dataset d;
        data::Tool->OpenSql(d, sql);
        Rows out;
        std::vector<std::string> names;
        for (size_t a = 0, b; a <= columns.size(); a = b + 1) {
            b = columns.find(',', a);
            if (b == std::string::npos) b = columns.size();
            names.push_back(columns.substr(a, b - a));
        }
        for (int r = 0; r < d.recordCount(); ++r) {
            std::string line;
            for (const auto& n : names) line += (line.empty() ? "" : "|") + data::CellText(d, r, n.c_str()).toStdString();
            out.push_back(line);
        }
        return out;
    };
    // "生产入库汇总表": per worker and process, then the worker's total
    EXPECT_EQ(open(ReceiptSummarySql(from, to, 0, QString()), "sub_czy,sub_gxbh,sub_zpsl,sub_jqgz,sub_pfkk"),
              (Rows{"李明|03|30|24|3", "李明|合计|30|24|3", "王建国|03|60|48|0", "王建国|合计|60|48|0"}));
    EXPECT_EQ(open(ReceiptSummarySql(from, to, 0, QStringLiteral("王")), "sub_czy,sub_gxbh").size(), 2u);
    // "计件工资汇总表": employee number, wage and the inspection deduction; the line is made here
    EXPECT_EQ(open(WageSummarySql(from, to, 0), "rybh,sub_czy,sub_zpsl,sub_jqgz,kkje"), (Rows{"001|王建国|60|48|2", "002|李明|30|24|0"}));
    EXPECT_EQ(open(WageSummarySql(from, to, 1), "sub_czy").size(), 2u);
    EXPECT_TRUE(open(WageSummarySql(from, to, 2), "sub_czy").empty());
    EXPECT_EQ(open(WageDetailSql(from, to, QStringLiteral("王建国")), "SUB_ZPSL,jsde,sub_jqgz"), (Rows{"60|0.8|48"}));
    // "操作工台账汇总表": 王建国 holds 40 of the 100 issued (issues valued at the step rate, receipts at
    // its deduction); 李明 handed back 30 he was not issued
    EXPECT_EQ(open(WorkerLedgerSql({from, to, QString(), QString(), QString(), false}), "dz_czy,dz_llsl,dz_zpsl,yl,ylje"),
              (Rows{"李明|0|30|-30|-9", "王建国|100|60|40|62"}));
    EXPECT_TRUE(open(WorkerLedgerSql({from, to, QString(), QString(), QString(), true}), "dz_czy").empty());
    EXPECT_EQ(open(WorkerLedgerDetailSql(from, to, kRing, QStringLiteral("03"), QStringLiteral("王建国"), 0), "dz_lx,yl"), (Rows{"领料|100", "入库|40"}));
    EXPECT_EQ(open(WorkerLedgerDetailSql(from, to, kRing, QStringLiteral("03"), QStringLiteral("王建国"), 1), "dz_lx,yl"), (Rows{"入库|40"}));
}

