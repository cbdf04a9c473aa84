// Piecework wages at factory volume: the factory account set (50,000 items, 2,000,000 stock lines)
// with a month of production on top — 40 processes, 300 workers, 600 routes of 6 steps, 2,000 task
// orders with 12,000 process lines and 60,000 receipt rows in March 2026 (plus February and April
// around it). Measured, as the payroll clerk meets them:
// (a) approving March ("审核" of "计件工资处理") after the route rates changed, so that every receipt
//     gets a new rate and wage — the whole run in one transaction, the progress window fed;
// (b) the same approval again after a revocation, the rates unchanged (only the marks are written);
// (c) the revocation;
// (d) the monthly wage report per worker ("计件工资汇总表") over March, in the window;
// (e) "生产入库汇总表" over March (per worker, item and process with the workers' totals).
// --keep <folder> reuses the generated factory; the production rows are written again on every run.
#include "admin/login.h"
#include "core/helpers.h"
#include "data/tdm.h"
#include "production/screens/wages.h"
#include "production/wagequeries.h"
#include "production/wages.h"
#include "factorydata.h"
#include <QApplication>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using Clock = std::chrono::steady_clock;
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

namespace {

constexpr int kWorkers = 300, kProcesses = 40, kRoutes = 600, kSteps = 6, kOrders = 2000, kReceipts = 60000;

// The month's production, written straight into the account set's file.
void generateProduction(const std::string& file) {
    using factory::detail::Stmt;
    using factory::detail::exec;
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    exec(h, "PRAGMA synchronous=OFF; BEGIN");
    for (const char* t : {"SC_RKD", "SC_LLD", "SC_DZ", "SC_RWDSUB", "SC_RWD", "JC_GXGY", "JC_GYINFO", "JC_RYINFO", "JC_GXINFO", "sys_yj", "SC_JNINFO"})
        exec(h, std::string("DELETE FROM ") + t);
    exec(h, "UPDATE JC_WPINFO SET wp_gyid = 0");
    Stmt process(h, "INSERT INTO JC_GXINFO(GXBH, GXMC, xsgz, gzmc, ljmc, whf) VALUES (?,?,?,'工种','套圈',0)");
    for (int p = 1; p <= kProcesses; ++p) process.t(factory::detail::fmt("%02lld", p)).t(factory::detail::fmt("工序%lld", p)).i(15 + p % 10).run();
    Stmt person(h, "INSERT INTO JC_RYINFO(rybh, ryxm, iswxdwf, tyf) VALUES (?,?,0,0)");
    for (int w = 1; w <= kWorkers; ++w) person.t(factory::detail::fmt("%04lld", w)).t(factory::detail::fmt("工人%03lld", w)).run();
    // routes on the ring items (top group 2), six steps each
    std::vector<int> items;
    {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(h, "SELECT ID FROM JC_WPINFO WHERE WP_SFXJ <> '*' AND WP_CCBM LIKE '00003%' ORDER BY ID LIMIT 600", -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW) items.push_back(sqlite3_column_int(q, 0));
        sqlite3_finalize(q);
    }
    Stmt route(h, "INSERT INTO JC_GYINFO(ID, GY_GYMC, gy_gyth, gy_ljmc, gy_kkde) VALUES (?,?,?,'套圈',0)");
    Stmt step(h, "INSERT INTO JC_GXGY(ID, GY_fID, gy_xh, GY_GXBH, gy_de, gy_ckwpid, gy_rkwpid, gy_kkde) VALUES (?,?,?,?,?,?,?,0.05)");
    Stmt assign(h, "UPDATE JC_WPINFO SET wp_gyid = ? WHERE ID = ?");
    int stepId = 0;
    for (int r = 1; r <= kRoutes; ++r) {
        route.i(r).t(factory::detail::fmt("路线%lld", r)).t(factory::detail::fmt("R%lld", r)).run();
        for (int x = 1; x <= kSteps; ++x)
            step.i(++stepId).i(r).i(x).t(factory::detail::fmt("%02lld", (r + x * 7) % kProcesses + 1)).d(0.05 * (1 + (r + x) % 20)).i(items[r - 1]).i(items[r - 1]).run();
        assign.i(r).i(items[r - 1]).run();
    }
    Stmt order(h, "INSERT INTO SC_RWD(ID, RWDH, XDRQ, WPID, GYLXID, BZ, JLSL, JLKSRQ, JLJSRQ, SJWGSL, hypsl, pfsl, cztksl, ZT, wgzt, scxh, jltlsl, sjtlsl, clyl, "
                  "dywpid, zdy, shy, gxbh, scph, scll, scrk) VALUES (?,?,'2026-02-25',?,?,'',1000,'2026-03-01','2026-03-31',0,0,0,0,0,0,0,1000,0,1,0,'计划员','','01','',0,0)");
    Stmt line(h, "INSERT INTO SC_RWDSUB(ID, SUB_FID, sub_rwdh, sub_wpid, sub_xdrq, SUB_GXBH, sub_jgxh, SUB_JLSL, SUB_ZT, SUB_WHF, SUB_JSFS, sub_endgx, sub_czy, "
                 "sub_lrgz, sub_jqbl, sub_xssh) VALUES (?,?,?,?,'2026-02-25',?,?,1000,0,0,?,?,'',?,1,0)");
    Stmt receipt(h, "INSERT INTO SC_RKD(ID, SUB_FID, SUB_ZID, SUB_RWDH, SUB_GXBH, SUB_WPID, sub_rkwpid, SUB_CZY, SUB_RKRQ, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, "
                    "sub_cztksl, sub_yssl, sub_sqq, sub_zl, sub_jsfs, sub_ljsj, sub_jqbl, sub_lrgz, sub_jqdj, sub_jqgz, sub_gzsh, sub_pfkk, sub_yskk, sub_zh, sub_nf, "
                    "sub_fbid, SUB_BZ, sub_yjbz) VALUES (?,?,?,?,?,?,?,?,?,?,0,?,0,0,0,0,?,?,?,?,?,?,0,?,0.05,1,2026,0,'',0)");
    factory::detail::Rng rng(20260301);
    int lineId = 0, receiptId = 0;
    const int perLine = kReceipts / (kOrders * kSteps);   // 5 in March
    for (int o = 1; o <= kOrders; ++o) {
        const int r = (o - 1) % kRoutes + 1, item = items[r - 1];
        const std::string no = factory::detail::fmt("RW%06lld", o);
        order.i(o).t(no).i(item).i(r).run();
        for (int x = 1; x <= kSteps; ++x) {
            const std::string process = factory::detail::fmt("%02lld", (r + x * 7) % kProcesses + 1);
            const double rate = 0.05 * (1 + (r + x) % 20);
            const int method = (o + x) % 25 == 0 ? 1 : 0;              // a few time-work lines
            const double typed = (o + x) % 17 == 0 ? 0.66 : 0;          // and a few with a typed wage
            line.i(++lineId).i(o).t(no).i(item).t(process).i(x).i(method).i(x == kSteps ? 1 : 0).d(typed).run();
            // the month's receipts, and one on each side of it
            for (int k = 0; k < perLine + 2; ++k) {
                const std::string date = k == perLine ? "2026-02-27" : k == perLine + 1 ? "2026-04-02" : factory::detail::fmt("2026-03-%02lld", 1 + rng.below(31));
                const double good = 20 + rng.below(200), scrap = rng.below(4), hours = method ? 2 + rng.below(8) : 0;
                const double coefficient = rng.chance(0.1) ? 1.2 : 1;
                const double used = typed > 0 ? typed : method ? 15 + std::stoi(process) % 10 : rate;
                const double wage = factory::detail::round2((method ? hours : good) * used * coefficient);
                receipt.i(++receiptId).i(lineId).i(o).t(no).t(process).i(item).i(item).t(factory::detail::fmt("工人%03lld", 1 + rng.below(kWorkers)))
                    .t(date).d(good).d(scrap).i(method).d(hours).d(coefficient).d(typed).d(used).d(wage).d(scrap > 2 ? 1.5 : 0).run();
            }
        }
    }
    exec(h, "COMMIT; ANALYZE");
    sqlite3_close(h);
    std::printf("production: %d workers, %d processes, %d routes, %d orders, %d lines, %d receipts (%d in March)\n", kWorkers, kProcesses, kRoutes, kOrders, lineId,
                receiptId, kOrders * kSteps * perLine);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    factory::Options o = factory::ParseOptions(argc, argv, "pmain-wages-bench");
    factory::Summary s = factory::Prepare(o);
    std::printf("%s: %d item rows, %d stock lines%s %.1f s\n", o.folder.c_str(), s.items, s.lines, s.generated ? ", generated in" : ", reused", s.seconds);
    generateProduction(o.folder + "/data/bench.mdf");
    data::TKWRTOOL::SetAppPath(QString::fromStdString(o.folder + "/"));
    data::TKWRTOOL::WriteServerSettings({QString::fromStdString(o.folder + "/data"), "sa", ""});
    data::TKWRTOOL::WriteDatabaseSetting("bench");
    int status = 0;
    {
        data::TDM dm("pmain", "1.0");
        dm.Create();
        QString failure = admin::Login(QStringLiteral("管理员"), QString(), factory::kLoginYear);
        if (!failure.isEmpty()) {
            std::printf("login failed: %s\n", failure.toUtf8().constData());
            return 1;
        }
        engine::Connection* c = &dm.adoc;
        int period = 0;
        core::SaveInTransaction([&]() {
            production::Tsys_yj p(c);
            p.set("qsrq", QDate(2026, 3, 1));
            p.set("jsrq", QDate(2026, 3, 31));
            p.Save();
            period = p.Id();
        }, QString());
        // (a) the route rates changed since the sheets were saved: every receipt of March is re-rated
        c->execute("update JC_GXGY set gy_de = gy_de + 0.01");
        c->execute("update JC_GXINFO set xsgz = xsgz + 1");
        long long calls = 0, lastDone = 0, lastTotal = 0;
        auto progress = [&](long long done, long long total) {
            ++calls;
            lastDone = done;
            lastTotal = total;
            return true;
        };
        auto t0 = Clock::now();
        int receipts = production::Tsys_yj(c, period).Approve(progress);
        const double approveAll = ms(Clock::now() - t0);
        const std::string march = "from SC_RKD where sub_rkrq >= '2026-03-01' and sub_rkrq <= '2026-03-31'";
        const long long approved = c->scalar("select count(*) " + march + " and sub_gzsh = 1").toInt();
        const double total = c->scalar("select sum(sub_jqgz) " + march).toDouble();
        std::printf("(a) approve March, every rate new:   %8.0f ms  (%d receipts, %lld approved, progress %lld calls, last %lld/%lld, wages %.2f)\n", approveAll,
                    receipts, approved, calls, lastDone, lastTotal, total);
        // (c) revoke, (b) approve again with the same rates
        t0 = Clock::now();
        production::Tsys_yj(c, period).Revoke();
        const double revoke = ms(Clock::now() - t0);
        t0 = Clock::now();
        production::Tsys_yj(c, period).Approve(progress);
        const double approveSame = ms(Clock::now() - t0);
        std::printf("(b) approve March again, rates kept: %8.0f ms\n", approveSame);
        std::printf("(c) revoke March:                    %8.0f ms\n", revoke);
        // (d) the monthly wage report per worker, in its window (best of 5)
        production::Tfrm_jqgzpb w;
        w.setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
        const double report = BestOfMs(5, [&]() { w.Query(); });
        std::printf("(d) 计件工资汇总表, March, window:    %8.0f ms  (%d workers)\n", report, w.rows().recordCount());
        production::Tfrm_jqgzgl g;
        g.setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
        const double summary = BestOfMs(3, [&]() { g.Query(); });
        std::printf("(e) 生产入库汇总表, March, window:    %8.0f ms  (%d rows)\n", summary, g.rows().recordCount());
        std::printf("targets: approval <= 3000 ms: %s; wage report <= 500 ms: %s\n", approveAll <= 3000 ? "met" : "MISSED", report <= 500 ? "met" : "MISSED");
        if (approveAll > 3000 || report > 500 || approved != receipts) status = 2;
        admin::Logout();
    }
    factory::Finish(o);
    return status;
}
