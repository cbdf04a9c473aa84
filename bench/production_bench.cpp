// Task orders at factory volume: 2,000 parts on 200 routes of 8 steps, and 20,000 orders of 2026 with
// 8 process lines each (160,000 lines), written straight into a scratch account set. Measured:
// (a) a new order of a part whose route has 15 steps, with its 15 lines, through the order model and
//     the business objects (number drawn, item filled, one save in one transaction);
// (b) "生产任务单管理" opening the year: the 20,000 orders with the lines of the current one shown,
//     and stepping from order to order.
// Offscreen widgets; wall-clock times of the program's own work.
#include "admin/login.h"
#include "core/helpers.h"
#include "data/tdm.h"
#include "production/jc_gyinfo.h"
#include "production/sc_rwd.h"
#include "production/screens/taskorders.h"
#include "production/taskorder.h"
#include <QApplication>
#include <QDateEdit>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include "benchsupport.h"
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;
// Converts a steady_clock duration to fractional milliseconds, the unit of every figure this
// benchmark prints.
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

namespace {

// Prepares the SQL once in the constructor and finalizes it in the destructor. The binders return
// the statement so that calls can be chained, and run() steps once and then resets it so that the
// next row can rebind. Resetting keeps the bindings, so a parameter that is not bound again keeps
// its last value.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* h, const char* sql) { sqlite3_prepare_v2(h, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt& i(int k, long long v) { sqlite3_bind_int64(s, k, v); return *this; }
    Stmt& d(int k, double v) { sqlite3_bind_double(s, k, v); return *this; }
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as "工序" + code can be bound
    // safely.
    Stmt& t(int k, const std::string& v) { sqlite3_bind_text(s, k, v.c_str(), -1, SQLITE_TRANSIENT); return *this; }
    void run() { sqlite3_step(s); sqlite3_reset(s); }
};

// Turns a zero-based day of non-leap 2026 into "2026-MM-DD" by subtracting whole months. For 59:
// subtract 31 to get 28, then subtract 28 to get 0 with m = 2, giving 2026-03-01. Callers keep the
// argument within 0..364 and clamp it with std::min.
std::string date(int dayOfYear) {
    int md[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int m = 0;
    while (dayOfYear >= md[m]) dayOfYear -= md[m++];
    char b[32];
    std::snprintf(b, sizeof b, "2026-%02d-%02d", m + 1, dayOfYear + 1);
    return b;
}

// Writes all rows inside one BEGIN/COMMIT in dependency order: processes, then routes with their
// steps, then parts that point at a route, then orders that point at a part and a route, then each
// order's lines.
void generate(const std::string& file) {
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    // Writes 20 processes coded "01".."20". Only process 04 gets whf = 1.
    Stmt process(h, "INSERT INTO JC_GXINFO(GXMC, GXBH, xsgz, gzmc, ljmc, whf) VALUES (?,?,20,?,'套圈',?)");
    for (int p = 1; p <= 20; ++p) {
        char code[8];
        std::snprintf(code, sizeof code, "%02d", p);
        process.t(1, "工序" + std::string(code)).t(2, code).t(3, "工种" + std::to_string(p % 5)).i(4, p == 4 ? 1 : 0).run();
    }
    Stmt item(h, "INSERT INTO JC_WPINFO(ID,WP_NO,WP_MC,WP_XH,WP_GG,WP_JLDW,WP_CCBM,WP_SJBM,WP_CS,WP_XJCS,WP_TYF,WP_SFXJ,wp_gyid,wp_yl,wp_dywpid) "
                 "VALUES (?,?,?,?,?,'件',?,'00001',2,0,0,'',?,1,0)");
    Stmt route(h, "INSERT INTO JC_GYINFO(ID, GY_GYMC, gy_gyth, gy_ljmc, gy_kkde) VALUES (?,?,?,?,0)");
    Stmt step(h, "INSERT INTO JC_GXGY(ID, GY_fID, gy_xh, GY_GXBH, gy_de, gy_ckwpid, gy_rkwpid, gy_kkde) VALUES (?,?,?,?,0.1,0,0,0)");
    sqlite3_exec(h, "INSERT INTO JC_WPINFO(ID,WP_NO,WP_MC,WP_CCBM,WP_SJBM,WP_CS,WP_XJCS,WP_TYF,WP_SFXJ) VALUES (3000,'BCP','半成品','00001','00000',1,2000,0,'*')", nullptr,
                 nullptr, nullptr);
    // Step ids run on across routes, so the 200 routes of 8 steps get ids 1..1600.
    int stepId = 0;
    for (int r = 1; r <= 200; ++r) {
        route.i(1, r).t(2, "路线" + std::to_string(r)).t(3, "R" + std::to_string(r)).t(4, "套圈").run();
        for (int x = 1; x <= 8; ++x) {
            char code[8];
            // The process code is (r + x) % 20 + 1, so route 1 uses steps 03..10.
            std::snprintf(code, sizeof code, "%02d", (r + x) % 20 + 1);
            step.i(1, ++stepId).i(2, r).i(3, x).t(4, code).run();
        }
    }
    // Parts get ids k + 1, which is 2..2001, and numbers P00001..P02000. Each points at route (k %
    // 200) + 1, so P00001 uses route 2.
    for (int k = 1; k <= 2000; ++k) {
        char code[16], no[16];
        std::snprintf(code, sizeof code, "00001%05d", k);
        std::snprintf(no, sizeof no, "P%05d", k);
        item.i(1, k + 1).t(2, no).t(3, k % 2 ? "内圈" : "外圈").t(4, "T" + std::to_string(k)).t(5, "Φ" + std::to_string(20 + k % 60)).t(6, code).i(7, (k % 200) + 1).run();
    }
    Stmt order(h, "INSERT INTO SC_RWD(ID, RWDH, XDRQ, WPID, GYLXID, BZ, JLSL, JLKSRQ, JLJSRQ, SJWGSL, hypsl, pfsl, cztksl, ZT, wgzt, scxh, jltlsl, sjtlsl, clyl, dywpid, "
                  "zdy, shy, sjksrq, sjwgrq, gxbh, scph, scll, scrk) VALUES (?,?,?,?,?,'',?,?,?,?,0,0,0,?,?,0,?,?,1,0,'计划员','',NULL,NULL,?,?,0,0)");
    Stmt line(h, "INSERT INTO SC_RWDSUB(ID, SUB_FID, sub_rwdh, sub_wpid, sub_xdrq, SUB_GXBH, sub_jgxh, SUB_JLKSRQ, SUB_JLWGRQ, SUB_JLSL, sub_jltlsl, SUB_TLSL, SUB_ZPSL, "
                 "SUB_HYPSL, SUB_PFSL, sub_cztksl, SUB_BZ, SUB_ZT, SUB_WHF, SUB_JSFS, SUB_JSKSRQ, SUB_JSJSRQ, SUB_LJSJ, sub_endgx, sub_czy, sub_lrgz, sub_jqbl, sub_xssh, "
                 "sub_bjh, sub_llck, sub_rkck, sub_pfck, sub_hypck, sub_sqqck, sub_yssl) VALUES (?,?,?,?,?,?,?,?,?,?,0,?,?,0,0,0,'',?,0,0,NULL,NULL,0,?,'',0,1,0,0,2,2,5,2,0,0)");
    int lineId = 0;
    for (int o = 1; o <= 20000; ++o) {
        // Spreads the orders evenly over the year; order 20000 falls on day 19999*365/20000 = 364.
        // Part id it + 1 is the part written for k = it, and that part's route is (it % 200) + 1,
        // which equals r, so every order uses its part's own route.
        int day = (o - 1) * 365 / 20000, it = (o * 7) % 2000 + 1, r = (it % 200) + 1;
        // Orders dated before day 300 are written as finished, with completed and issued
        // quantities and status values set. Later orders have zeros.
        bool done = day < 300;
        char no[24];
        // Builds the number as RW, then yyyymmdd, then o % 1000. Order 1 on day 0 gives
        // RW20260101001.
        std::snprintf(no, sizeof no, "RW%s%03d", date(day).substr(0, 4).append(date(day).substr(5, 2)).append(date(day).substr(8, 2)).c_str(), o % 1000);
        // Planned start is the next day and planned end is 20 days later. Both are clamped to day
        // 364 so that date() stays within December.
        std::string x = date(day), a = date(std::min(364, day + 1)), b = date(std::min(364, day + 20));
        char code[8];
        std::snprintf(code, sizeof code, "%02d", (r + 8) % 20 + 1);
        order.i(1, o).t(2, no).t(3, x).i(4, it + 1).i(5, r).d(6, 1000).t(7, a).t(8, b).d(9, done ? 980 : 0).i(10, done ? 2 : 0).i(11, done ? 1 : 0).d(12, 1000)
            .d(13, done ? 1000 : 0).t(14, code).t(15, "B" + std::to_string(o)).run();
        for (int s = 1; s <= 8; ++s) {
            std::snprintf(code, sizeof code, "%02d", (r + s) % 20 + 1);
            // Each line repeats the header's number, part and dates. Finished orders get issued
            // 1000, passed 995 and a done status.
            line.i(1, ++lineId).i(2, o).t(3, no).i(4, it + 1).t(5, x).t(6, code).i(7, s).t(8, a).t(9, b).d(10, 1000).d(11, done ? 1000 : 0).d(12, done ? 995 : 0)
                .i(13, done ? 1 : 0).i(14, s == 8 ? 1 : 0).run();
        }
    }
    // ANALYZE runs after the data is committed, so the query planner has statistics on the full
    // volume before anything is timed.
    sqlite3_exec(h, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    std::printf("generated: 2,000 parts, 200 routes, 20,000 orders, %d lines\n", lineId);
}

// Takes a copy and sorts it. With an even count it returns the upper middle value: for 40 samples,
// index 20. Callers always pass 40 or 50 samples.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed so that widgets run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "pmain-production-bench").string();
    // Clears the scratch folder so that each run starts from a freshly restored account set, not
    // from the previous run's data.
    fs::remove_all(dir);
    fs::create_directories(dir);
    data::TKWRTOOL::SetAppPath(QString::fromStdString(dir));
    { auto bench = RestoreBenchAccountSet(dir); }
    generate(dir + "/data/bench.mdf");
    // Points the program's settings at the scratch data folder and the "bench" database, then
    // creates the data module and logs in for the year 2026.
    data::TKWRTOOL::WriteServerSettings({QString::fromStdString(dir + "/data"), "sa", ""});
    data::TKWRTOOL::WriteDatabaseSetting("bench");
    data::TDM dm("pmain", "1.0");
    dm.Create();
    admin::Login(QStringLiteral("管理员"), QString(), 2026);
    engine::Connection* c = &dm.adoc;

    // a part whose route has 15 steps
    int part = 0;
    // Untimed setup in one transaction: a new route of 15 steps with codes 01..15 and norms
    // 0.1..1.5, assigned to part P00001.
    core::SaveInTransaction([&]() {
        production::TJC_GYINFO r(c);
        r.set("GY_GYMC", QStringLiteral("十五道工序"));
        r.Save();
        for (int x = 1; x <= 15; ++x) {
            production::TJC_GXGY s(c);
            s.set("GY_fID", r.Id());
            s.set("gy_xh", x);
            // Pads the step number to two digits with zeros, so 3 becomes "03".
            s.set("GY_GXBH", QStringLiteral("%1").arg(x, 2, 10, QLatin1Char('0')));
            s.set("gy_de", 0.1 * x);
            s.Save();
        }
        part = data::Tool->ScalarInt("select id from jc_wpinfo where wp_no = 'P00001'");
        production::AssignRoute(c, part, r.Id());
    }, QString());

    std::vector<double> model, objects;
    // Each of the 40 rounds creates two orders for the same part: one through TaskOrderDocument
    // and one through TSC_RWD. The two are timed separately.
    for (int round = 0; round < 40; ++round) {
        auto t0 = Clock::now();
        production::TaskOrderDocument d(c);
        d.load(0);
        d.setItem(part);
        d.setPlannedQty(500);
        d.setHeaderValue("JLJSRQ", engine::Value::text("2026-12-30"));
        int id = d.save();
        model.push_back(ms(Clock::now() - t0));
        // Runs after the model's time is recorded, so the check that the 15 lines were written
        // costs nothing in the figure.
        if (data::Tool->ScalarInt("select count(*) from sc_rwdsub where sub_fid = " + QString::number(id)) != 15) std::printf("wrong line count\n");
        t0 = Clock::now();
        // The object path runs in this scope's transaction. The header save, the line generation
        // and the commit are all inside the measured span.
        core::TransactionScope scope(c);
        production::TSC_RWD o(c);
        o.set("RWDH", QStringLiteral("RWB%1").arg(round));
        o.set("XDRQ", QDate(2026, 12, 14));
        o.SetItem(part);
        // Reads the route id from the part row, so the order uses whatever route the setup
        // assigned.
        o.set("GYLXID", data::Tool->ScalarInt("select wp_gyid from jc_wpinfo where id = " + QString::number(part)));
        o.SetPlannedQty(500);
        o.SetPlannedStart(QDate(2026, 12, 14));
        o.SetPlannedEnd(QDate(2026, 12, 30));
        o.Save();
        o.GenerateProcessLines();
        scope.commit();
        objects.push_back(ms(Clock::now() - t0));
    }
    std::printf("(a) new order with 15 lines: through the order model (number, item, save) median %.1f ms, max %.1f ms; "
                "through TSC_RWD + GenerateProcessLines median %.1f ms, max %.1f ms  (target <= 30 ms)\n",
                median(model), *std::max_element(model.begin(), model.end()), median(objects), *std::max_element(objects.begin(), objects.end()));

    // Three rounds show how the figures change from cold to warm. The year's SQL is first timed on
    // its own, then the window is timed from construction through the query to the first processed
    // events.
    for (int round = 0; round < 3; ++round) {
        production::TaskOrderFilter f;
        f.from = QDate(2026, 1, 1);
        f.to = QDate(2026, 12, 31);
        engine::Dataset rows;
        auto tq = Clock::now();
        data::Tool->OpenSql(rows, production::TaskOrderListSql(f));
        std::printf("    the year's statement alone: %.1f ms (%d rows)\n", ms(Clock::now() - tq), rows.recordCount());
        auto t0 = Clock::now();
        production::Tfrm_scrwd list;
        std::printf("    the window with the current month: %.1f ms\n", ms(Clock::now() - t0));
        // The first two date editors get the year range before Query() reloads the list.
        auto dates = list.findChildren<QDateEdit*>();
        dates[0]->setDate(QDate(2026, 1, 1));
        dates[1]->setDate(QDate(2026, 12, 31));
        list.Query();
        list.show();
        QApplication::processEvents();
        double open = ms(Clock::now() - t0);
        int orders = list.orders().recordCount(), lines = list.lines().recordCount();
        std::vector<double> step;
        for (int k = 1; k <= 50; ++k) {
            auto t1 = Clock::now();
            // Jumps 397 rows per step modulo the order count, so k = 1 and k = 2 select rows 397
            // and 794 and the selection never stays near one place. This needs a non-empty list.
            list.grid()->setCurrentRow(k * 397 % orders);
            QApplication::processEvents();
            step.push_back(ms(Clock::now() - t1));
        }
        std::printf("(b) round %d: 生产任务单管理 opening the year %.1f ms (%d orders, %d lines of the current one; target <= 300 ms); "
                    "moving to another order median %.1f ms, max %.1f ms\n",
                    round + 1, open, orders, lines, median(step), *std::max_element(step.begin(), step.end()));
    }
    return 0;
}
