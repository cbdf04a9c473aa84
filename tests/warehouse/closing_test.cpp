// Period closing on the demonstration account set: closed months and their reopening, fiscal years,
// the carry into the next year, the reset to balances and the stock snapshot. Every run is all or nothing.
#include "support/appfixture.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "warehouse/closing.h"
#include "warehouse/dbjl.h"
#include <gtest/gtest.h>
#include <cmath>
#include <tuple>

using namespace warehouse;
using testsupport::AppFixture;

namespace {

// Runs the callable and returns the message of any std::exception it throws, or an empty string
// when it returns normally; other exception types are not caught.
QString failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& e) {
        return data::MessageOf(e);
    }
    return QString();
}

// Balances per warehouse and item of the documents of one year: "ckid|wpid|qty|amount" rows.
std::vector<std::string> balances(AppFixture& fx, int year, const char* extra = "") {
    // Quantities are summed as sub_wpsl times the sign sub_fg, and missing amounts count as 0, so
    // lines of +4.5 and -7 give -2.5; pairs whose quantity nets to 0 are dropped, and any extra
    // text lands after the year filter, so it must start with "and".
    return fx.rows(std::string("select sub_ckid, sub_wpid, round(sum(sub_wpsl*sub_fg),4), round(sum(isnull(sub_wpje*sub_fg,0)),2) from dbjlsub "
                               "where sub_id in (select id from dbjl where nf = ") + std::to_string(year) + ") " + extra +
                   " group by sub_ckid, sub_wpid having round(sum(sub_wpsl*sub_fg),4) <> 0 order by sub_ckid, sub_wpid");
}

// Everything a closing run may touch, to prove that a failed run left nothing.
std::vector<std::string> fingerprint(AppFixture& fx) {
    // The rows of ten queries are concatenated: documents, lines, fiscal years, month and reset
    // records, partner rows, tasks, a counter and the snapshot field, so equal fingerprints before
    // and after a run show that nothing was left behind.
    std::vector<std::string> all;
    for (const char* sql : {"select count(*), sum(id), sum(isnull(nf,0)), sum(isnull(yjbz,0)), sum(djlx) from dbjl",
                            "select count(*), sum(autoid), sum(sub_wpsl*sub_fg), sum(isnull(sub_qcsjf,0)) from dbjlsub", "select id, value1, jwf from syscs order by id",
                            "select count(*) from sj_yj", "select count(*) from sys_nj", "select count(*), sum(isnull(qcsjf,0)) from t_whzl",
                            "select count(*) from sc_rwd", "select count(*) from sc_rwdsub", "select js_hm from xt_js where js_tb = 'kccs'",
                            "select kcxx from sys_bdzlk"}) {
        auto r = fx.rows(sql);
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

// The year row uses the year itself as ID, runs from 1 January to 31 December and starts with jwf
// 0; the fiscal-year list is reloaded so the closing code sees the new row.
void addYear(AppFixture& fx, int year, int opened = 0) {
    fx.conn().execute("insert into SYSCS(ID,CSMC,VALUE1,ksrq,jsrq,nf,jwf) values (" + std::to_string(year) + ",'开账标志'," + std::to_string(opened) + ",'" +
                      std::to_string(year) + "-01-01','" + std::to_string(year) + "-12-31'," + std::to_string(year) + ",0)");
    ReloadFiscalYears();
}

// A document of the login year written straight into the store: one line per (store, item, signed qty, price).
int rawDocument(AppFixture& fx, const char* date, std::initializer_list<std::tuple<int, int, double, double>> lines) {
    // The next id is max plus one, or 1 on an empty table; the document is written as type 13 for
    // 2026, audited and not month-closed.
    int id = std::stoi(fx.rows("select isnull(max(id),0)+1 from dbjl").at(0));
    fx.conn().execute("insert into dbjl(ID,DJLX,DWID,DJRQ,sh,djbh,ckid,djmc,nf,yjbz) values (" + std::to_string(id) + ",13,1,'" + date + "',1,'T" +
                      std::to_string(id) + "',1,'其他入库单',2026,0)");
    // Each line stores the absolute quantity and puts the sign in sub_fg: (1, item, -7, 3) becomes
    // quantity 7, sign -1, amount 21 and cost 3.
    for (auto [store, item, qty, price] : lines)
        fx.conn().execute("insert into dbjlsub(sub_id,sub_ckid,sub_wpid,sub_wpsl,sub_fg,sub_wpdj,sub_wpje,sub_cbj,sub_djrq,sub_nf) values (" + std::to_string(id) + "," +
                          std::to_string(store) + "," + std::to_string(item) + "," + std::to_string(std::abs(qty)) + "," + (qty < 0 ? "-1" : "1") + "," +
                          std::to_string(price) + "," + std::to_string(std::abs(qty) * price) + "," + std::to_string(price) + ",'" + date + "',2026)");
    return id;
}

// Runs with a table missing, so that the statement of the run that uses it fails; the table is put back.
void withoutTable(AppFixture& fx, const std::string& table, const std::function<void()>& run) {
    // The table is copied to a _kept twin and dropped so the run fails on it, then rebuilt from
    // the copy and the copy dropped.
    fx.conn().execute("select * into " + table + "_kept from " + table);
    fx.conn().execute("drop table " + table);
    run();
    fx.conn().execute("select * into " + table + " from " + table + "_kept");
    fx.conn().execute("drop table " + table + "_kept");
}

// Returns the id of the nth item by id; at throws when there are fewer rows.
int anyItem(AppFixture& fx, int nth = 0) { return std::stoi(fx.rows("select id from jc_wpinfo order by id").at(nth)); }

} // namespace

TEST(MonthEnd, RefusalsLeaveNothing) {
    AppFixture fx;
    addYear(fx, 2027);
    // January is closed as number 1 and year 2027 added first, so every case below meets that
    // closed month and that second year.
    ASSERT_EQ(CloseMonth(&fx.conn(), QDate(2026, 1, 1), QDate(2026, 1, 31), 1) > 0, true);
    auto before = fingerprint(fx);
    struct Case { QDate from, to; int number; const char* message; };
    // Each case meets its refusal against the same stored state: a zero number, a range spanning
    // two years, a year with no period, a date outside the login year, a repeated number, a range
    // overlapping the closed January, and a range that does not follow it.
    const Case cases[] = {
        {QDate(2026, 2, 1), QDate(2026, 2, 28), 0, "月结序号不能为空"},
        {QDate(2026, 12, 1), QDate(2027, 1, 31), 2, "年度期间设置不对"},
        {QDate(2024, 12, 1), QDate(2024, 12, 31), 2, "年度期间内没有设置!!!"},
        {QDate(2027, 1, 1), QDate(2027, 1, 31), 2, "当前月结日期不在年份区间内"},
        {QDate(2026, 2, 1), QDate(2026, 2, 28), 1, "月结号有重复，不能保存"},
        {QDate(2026, 1, 15), QDate(2026, 2, 28), 2, "已经有月结的单子，不能再次月结"},
        {QDate(2026, 1, 15), QDate(2026, 1, 31), 2, "月结的时间不对"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        // The message must equal the error prefix plus the case's text exactly, and the
        // fingerprint must be unchanged after each refusal.
        EXPECT_EQ(failure([&]() { CloseMonth(&fx.conn(), k.from, k.to, k.number); }), QStringLiteral("错误:") + QString::fromUtf8(k.message));
        EXPECT_EQ(fingerprint(fx), before);
    }
}

TEST(MonthEnd, ClosedMonthRefusesSaveAndDeleteUntilReopened) {
    AppFixture fx;
    int doc = rawDocument(fx, "2026-02-10", {{1, anyItem(fx), 5, 2}});
    int late = rawDocument(fx, "2026-02-28", {{1, anyItem(fx), 1, 2}});
    // The later document is stamped 16:30 on the last day, so a closing that ends on 28 February
    // must take in that whole day.
    fx.conn().execute("update dbjl set djrq = '2026-02-28 16:30:00' where id = " + std::to_string(late));
    int feb = CloseMonth(&fx.conn(), QDate(2026, 2, 1), QDate(2026, 2, 28), 2);
    int mar = CloseMonth(&fx.conn(), QDate(2026, 3, 1), QDate(2026, 3, 31), 3);
    // Both February documents carry the closing number 2 as their mark.
    EXPECT_EQ(fx.rows("select yjbz from dbjl where id in (" + std::to_string(doc) + "," + std::to_string(late) + ")"), (std::vector<std::string>{"2", "2"}));

    auto deleting = [&]() {
        tdbjl h(&fx.conn(), doc);
        h.DeleteMode = "删除";
        h.Delete();
    };
    auto resaving = [&]() {
        tdbjl h(&fx.conn(), doc);
        h.set("bz", QStringLiteral("改"));
        h.Save();
    };
    auto newDocument = [&]() {
        tdbjl h(&fx.conn());
        h.set("DJLX", 13);
        h.set("DWID", 1);
        h.set("DJRQ", QDate(2026, 2, 15));
        h.set("ckid", 1);
        h.set("djbh", QStringLiteral("NEW1"));
        h.Save();
    };
    // The work runs inside a TransactionScope that is committed only when f returns, and the
    // thrown message is returned.
    auto inTransaction = [&](const std::function<void()>& f) {
        return failure([&]() {
            core::TransactionScope t(&fx.conn());
            f();
            t.commit();
        });
    };
    EXPECT_EQ(inTransaction(deleting), QStringLiteral("错误:当前单据已经月结处理了，不能更改"));
    EXPECT_EQ(inTransaction(resaving), QStringLiteral("错误:当前单据已经月结处理了，不能更改"));
    // A new document dated inside a closed month is refused, with a message distinct from the one
    // for changing a closed document.
    EXPECT_EQ(inTransaction(newDocument), QStringLiteral("错误:当前单据的登记日期处于月结范围内"));

    // Only the last closing may be reopened, so February is refused while March exists, and
    // reopening March first then February empties the month table.
    EXPECT_EQ(failure([&]() { ReopenMonth(&fx.conn(), feb); }), QStringLiteral("错误:取消的月结不是最后一条!!!"));
    ReopenMonth(&fx.conn(), mar);
    ReopenMonth(&fx.conn(), feb);
    EXPECT_EQ(fx.rows("select count(*) from sj_yj"), std::vector<std::string>{"0"});
    // Reopening clears the mark back to 0, after which saving and deleting in February succeed.
    EXPECT_EQ(fx.rows("select yjbz from dbjl where id = " + std::to_string(late)), std::vector<std::string>{"0"});
    EXPECT_EQ(inTransaction(newDocument), QString());
    EXPECT_EQ(inTransaction(deleting), QString());
}

TEST(FiscalYears, SetUpOpenAndDelete) {
    AppFixture fx;
    auto saving = [&](int year, const QDate& a, const QDate& b, int id = 0) {
        return failure([&]() {
            core::TransactionScope t(&fx.conn());
            // An id of 0 builds a new year record; any other id loads that row.
            TSYSCS y = id ? TSYSCS(&fx.conn(), id) : TSYSCS(&fx.conn());
            y.set("nf", year);
            y.set("ksrq", a);
            y.set("jsrq", b);
            y.Save();
            t.commit();
        });
    };
    EXPECT_EQ(saving(2027, QDate(2027, 12, 31), QDate(2027, 1, 1)), QStringLiteral("错误:开始日期不能大于结束日期"));
    // Each save is checked against the rules in turn: start after end, a year already set, and a
    // range overlapping 2026.
    EXPECT_EQ(saving(2026, QDate(2027, 1, 1), QDate(2027, 12, 31)), QStringLiteral("错误:年份已经设置过了"));
    EXPECT_EQ(saving(2027, QDate(2026, 12, 1), QDate(2027, 12, 31)), QStringLiteral("错误:年度期间与已设置的年度重叠"));
    EXPECT_EQ(saving(2027, QDate(2027, 1, 1), QDate(2027, 12, 31)), QString());
    int id = std::stoi(fx.rows("select id from syscs where nf = 2027").at(0));
    // A newly saved year row gets its parameter name and starts unopened, with jwf 0.
    EXPECT_EQ(fx.rows("select csmc, value1, jwf from syscs where nf = 2027"), std::vector<std::string>{"开账标志|0|0"});
    // The 2027 row may change its year to 2028 while no document carries 2027; row 2 belongs to a
    // year with documents, so changing its year is refused.
    EXPECT_EQ(saving(2028, QDate(2027, 1, 1), QDate(2027, 12, 31), id), QString());   // no document carries 2027 yet
    EXPECT_EQ(saving(2030, QDate(2026, 1, 1), QDate(2026, 12, 31), 2), QStringLiteral("错误:该年度已经有单据，不能修改年份"));
    // Once the row is opened, deleting it is refused.
    OpenFiscalYear(&fx.conn(), id);
    EXPECT_EQ(failure([&]() {
                  core::TransactionScope t(&fx.conn());
                  TSYSCS(&fx.conn(), id).Delete();
              }),
              QStringLiteral("错误:已经开账的不能删除!!!"));
}

TEST(YearEnd, OpeningsOfTheNewYearEqualTheClosingBalancesOfTheOld) {
    AppFixture fx;
    addYear(fx, 2027);
    int item = anyItem(fx, 3);
    // Store 1 nets -7 and store 2 nets +4.5 for the item, and the negative figure is carried as it
    // stands.
    rawDocument(fx, "2026-06-01", {{1, item, -7, 3}, {2, item, 4.5, 2.2}});   // a negative balance in store 1 goes across as it is
    auto old = balances(fx, 2026);
    ASSERT_FALSE(old.empty());
    std::vector<int> seen;
    // The progress callback receives the count done so far and is called at least three times.
    int docs = CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1), [&](int done, int, const QString&) { seen.push_back(done); });
    EXPECT_GT(docs, 0);
    EXPECT_GE(seen.size(), 3u);
    EXPECT_EQ(balances(fx, 2027), old);
    // Every 2027 document is type 100 with the carried-over remark and is dated 1 January 2027.
    EXPECT_EQ(fx.rows("select count(*) from dbjl where nf = 2027 and (djlx <> 100 or bz <> '上年结转' or not (djrq >= '2027-01-01' and djrq < '2027-01-02'))"), std::vector<std::string>{"0"});
    // lines: sign 1 and the signed balance, the average cost, the year and the date for the stock cache and the cost
    EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_nf = 2027 and (sub_fg <> 1 or sub_order is null or not (sub_djrq >= '2027-01-01' and sub_djrq < '2027-01-02'))"),
              std::vector<std::string>{"0"});
    // Store 1 has exactly one opening line for the item.
    EXPECT_EQ(fx.rows("select sub_wpsl from dbjlsub where sub_nf = 2027 and sub_ckid = 1 and sub_wpid = " + std::to_string(item)).size(), 1u);
    // The old year's jwf becomes 1, and its own balances stay as they were.
    EXPECT_EQ(fx.rows("select jwf from syscs where nf = 2026"), std::vector<std::string>{"1"});
    // the old year keeps its own figures: an opening counts in its year only
    EXPECT_EQ(balances(fx, 2026), old);

    auto after = fingerprint(fx);
    // A second carry finds the openings, is refused, and leaves the fingerprint unchanged.
    EXPECT_EQ(failure([&]() { CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1)); }), QStringLiteral("错误:已经发生初始单据了"));
    EXPECT_EQ(fingerprint(fx), after);
}

// A document dated in the old year but stamped with no year is taken into that year, lines included:
// the stock cache reads the lines' year.
TEST(YearEnd, DocumentsTakenIntoTheOldYearBringTheirLines) {
    AppFixture fx;
    addYear(fx, 2027);
    int doc = rawDocument(fx, "2026-06-01", {{1, anyItem(fx, 3), 5, 3}});
    // Both the document and its lines are given year 0, so the carry must set the lines' year
    // together with the document's.
    fx.conn().execute("update dbjl set nf = 0 where id = " + std::to_string(doc));
    fx.conn().execute("update dbjlsub set sub_nf = 0 where sub_id = " + std::to_string(doc));
    CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1));
    EXPECT_EQ(fx.rows("select nf from dbjl where id = " + std::to_string(doc)), std::vector<std::string>{"2026"});
    // No line may differ in year from its document anywhere in the store.
    EXPECT_EQ(fx.rows("select count(*) from dbjlsub a join dbjl b on a.sub_id = b.id where isnull(a.sub_nf,0) <> isnull(b.nf,0)"), std::vector<std::string>{"0"});
}

TEST(YearEnd, RefusalsInOrder) {
    AppFixture fx;
    auto before = fingerprint(fx);
    // Each refusal comes from the state at that point: no 2024 period, then no 2027 period, then
    // 2027 already opened, then 2026 marked not opened.
    EXPECT_EQ(failure([&]() { CarryForward(&fx.conn(), 2024, 2025, QDate(2025, 1, 1)); }), QStringLiteral("错误:上一年度的区间还没设置好!!!"));
    EXPECT_EQ(failure([&]() { CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1)); }), QStringLiteral("错误:下一年度的区间还没设置好!!!"));
    addYear(fx, 2027, 1);
    before = fingerprint(fx);
    EXPECT_EQ(failure([&]() { CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1)); }), QStringLiteral("错误:已经开账了,不能结转到下一年度!!!"));
    fx.conn().execute("update syscs set value1 = 0 where nf = 2026");
    before = fingerprint(fx);
    EXPECT_EQ(failure([&]() { CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1)); }), QStringLiteral("错误:还没开账,不能直接做年结"));
    EXPECT_EQ(fingerprint(fx), before);
}

TEST(YearEnd, AFailureHalfwayLeavesNothing) {
    AppFixture fx;
    addYear(fx, 2027);
    auto before = fingerprint(fx);
    // abandoned after the first warehouse's opening document
    EXPECT_FALSE(failure([&]() {
                     CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1), [](int done, int, const QString&) {
                         if (done == 3) throw data::AppError(QStringLiteral("错误:中断"));
                     });
                 }).isEmpty());
    EXPECT_EQ(fingerprint(fx), before);
    // the last statement of the run fails
    withoutTable(fx, "sys_bdzlk", [&]() { EXPECT_FALSE(failure([&]() { CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1)); }).isEmpty()); });
    EXPECT_EQ(fingerprint(fx), before);
    // and the run goes through afterwards
    EXPECT_GT(CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1)), 0);
}

TEST(YearEndReset, KeepsTheBalancesOfTheYearAcrossRepeatedRuns) {
    AppFixture fx;
    int item = anyItem(fx, 2);
    rawDocument(fx, "2026-05-05", {{2, item, 9, 4}});
    // A partner row with fid 77 and no opening mark is added so the reset has partner data to
    // fold.
    fx.conn().execute("insert into t_whzl(FID,DWID,CKID,DJRQ,CLWPID,CLSL,CLFG,QWPID,QSL,QFG,qcsjf) values (77,5,1,'2026-04-01'," + std::to_string(item) +
                      ",12,1,0,0,1,0)");
    const char* partnerSums = "select dwid, clwpid, qwpid, sum(clsl*clfg), sum(qsl*qfg) from t_whzl group by dwid, clwpid, qwpid order by dwid, clwpid, qwpid";
    auto stock = balances(fx, 2026);
    auto partners = fx.rows(partnerSums);
    ASSERT_FALSE(partners.empty());
    // Running the reset twice must give the same stock and partner sums each time.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // The reset returns the id of its record, which ends dated 31 December with status closed.
        int id = ResetToBalances(&fx.conn(), 0, 2026, QDate(2026, 12, 31), QStringLiteral("未结"));
        EXPECT_EQ(fx.rows("select yf, djzt from sys_nj where jsrq >= '2026-12-31' and jsrq < '2027-01-01' and id = " + std::to_string(id)),
                  std::vector<std::string>{"2026|已结"});
        EXPECT_EQ(balances(fx, 2026), stock);
        EXPECT_EQ(fx.rows(partnerSums), partners);
        // Only type-100 documents of 2026 remain; their lines are marked as openings, dated 31
        // December, and partner rows become openings with fid -3.
        EXPECT_EQ(fx.rows("select count(*) from dbjl where djlx <> 100 or nf <> 2026"), std::vector<std::string>{"0"});
        EXPECT_EQ(fx.rows("select count(*) from dbjlsub where isnull(sub_qcsjf,0) <> 1 or sub_nf <> 2026 or not (sub_djrq >= '2026-12-31' and sub_djrq < '2027-01-01')"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(fx.rows("select count(*) from t_whzl where isnull(qcsjf,0) <> 1 or fid <> -3"), std::vector<std::string>{"0"});
        EXPECT_EQ(fx.rows("select count(*) from sc_rwd"), std::vector<std::string>{"0"});
        // the opening carries the average cost of the year
        EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_ckid = 2 and sub_wpid = " + std::to_string(item) + " and sub_cbj > 0"), std::vector<std::string>{"1"});
    }
    // the carry into the next year then starts from these openings
    addYear(fx, 2027);
    // Carrying after the reset yields 2027 balances equal to the stock before it.
    CarryForward(&fx.conn(), 2026, 2027, QDate(2027, 1, 1));
    EXPECT_EQ(balances(fx, 2027), stock);
}

TEST(YearEndReset, AFailedStatementNearTheEndLeavesNothing) {
    AppFixture fx;
    auto before = fingerprint(fx);
    // Dropping ck_thd makes a statement near the end of the reset fail, and the fingerprint must
    // match the state before the run.
    withoutTable(fx, "ck_thd", [&]() { EXPECT_FALSE(failure([&]() { ResetToBalances(&fx.conn(), 0, 2026, QDate(2026, 12, 31), QString()); }).isEmpty()); });
    EXPECT_EQ(fingerprint(fx), before);
}

TEST(YearEndReset, PasswordFromTheSettings) {
    AppFixture fx;
    // The default password matches and an empty one does not; once the system/njmm setting is
    // written, only its value matches.
    EXPECT_TRUE(ResetPasswordMatches(QStringLiteral("qw90876mz")));
    EXPECT_FALSE(ResetPasswordMatches(QString()));
    data::TKWRTOOL::WriteSetting(QStringLiteral("system"), QStringLiteral("njmm"), QStringLiteral("other"));
    EXPECT_FALSE(ResetPasswordMatches(QStringLiteral("qw90876mz")));
    EXPECT_TRUE(ResetPasswordMatches(QStringLiteral("other")));
}

TEST(StockRecord, RepairRestoresACorruptedSnapshot) {
    AppFixture fx;
    const char* truth = "select sub_ckid, sub_wpid, round(sum(sub_fg*sub_wpsl),4) from dbjlsub a left join dbjl b on a.sub_id = b.id where b.nf = 2026 "
                        "group by sub_ckid, sub_wpid order by sub_ckid, sub_wpid";
    // The snapshot in kc_record must equal the signed line sums per store and item for 2026.
    const char* snapshot = "select ckid, wpid, round(kcsl,4) from kc_record where nf = 2026 order by ckid, wpid";
    RebuildStockRecord(&fx.conn());
    ASSERT_EQ(fx.rows(snapshot), fx.rows(truth));
    // One row is raised by 99 and a row for an item id that is not in the line sums is added; the
    // rebuild must restore exact equality.
    fx.conn().execute("update kc_record set kcsl = kcsl + 99 where autoid in (select min(autoid) from kc_record)");
    fx.conn().execute("insert into kc_record(nf,kcsl,wpid,ckid) values (2026, 5, 999999, 1)");
    EXPECT_NE(fx.rows(snapshot), fx.rows(truth));
    RebuildStockRecord(&fx.conn());
    EXPECT_EQ(fx.rows(snapshot), fx.rows(truth));
}
