// Item manager on a 50,000-item account set: opening (top level), a search, and the pick mode's
// full leaf list. Offscreen widgets; the figures are wall-clock times of the screen's own work.
#include "admin/login.h"
#include "data/tdm.h"
#include "master/screens/items.h"
#include <QApplication>
#include <sqlite3.h>
#include <chrono>
#include "benchsupport.h"
#include <cstdio>
#include <filesystem>

using Clock = std::chrono::steady_clock;
// Converts a steady_clock duration to fractional milliseconds, so sub-millisecond times keep their
// decimals; 1,234,567 ns gives 1.234567.
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int main(int argc, char** argv) {
    // Set before QApplication is constructed, because the platform plugin is chosen then;
    // offscreen lets the screens show without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "pmain-items-bench").string();
    // Removing and recreating the folder gives every run an empty account set instead of the rows
    // of an earlier run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    data::TKWRTOOL::SetAppPath(QString::fromStdString(dir));
    {
        // The block ends the returned object's life before SQLite opens the database file directly
        // below.
        auto bench = RestoreBenchAccountSet(dir);
    }
    {
        sqlite3* h = nullptr;
        sqlite3_open((dir + "/data/bench.mdf").c_str(), &h);
        // One transaction around all 50,000 inserts; without BEGIN each step would commit on its
        // own.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // Prepared once and rebound for every row; the unit, WP_TYF and wp_wlsx columns are fixed
        // in the SQL.
        sqlite3_prepare_v2(h, "INSERT INTO JC_WPINFO(ID,WP_NO,WP_MC,WP_XH,WP_GG,WP_JLDW,WP_CCBM,WP_SJBM,WP_CS,WP_XJCS,WP_TYF,WP_SFXJ,wp_wlsx) "
                              "VALUES (?,?,?,?,?,'件',?,?,?,?,0,?,'01')", -1, &st, nullptr);
        const char* names[] = {"深沟球轴承", "圆锥滚子轴承", "内圈", "外圈", "钢球", "保持架", "密封圈", "轴承钢管"};
        int id = 1;
        // 50 top-level rows, each followed by 999 children: 50 × 1000 = 50,000 rows, so id ends at
        // 50,001 and the printed count is id - 1.
        for (int c = 1; c <= 50; ++c) {
            char code[16], no[32];
            // For c = 7: code "00007" and number "C07"; top-level rows take "00000" as WP_SJBM and
            // 1, 1000, "*" in the last three parameters.
            std::snprintf(code, sizeof code, "%05d", c);
            std::snprintf(no, sizeof no, "C%02d", c);
            sqlite3_bind_int(st, 1, id++);
            // Local buffers are bound with SQLITE_TRANSIENT because they are overwritten on the
            // next pass; string literals can stay SQLITE_STATIC.
            sqlite3_bind_text(st, 2, no, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, names[c % 8], -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 6, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 7, "00000", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 8, 1);
            sqlite3_bind_int(st, 9, 1000);
            sqlite3_bind_text(st, 10, "*", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
            for (int k = 1; k <= 999; ++k) {
                char child[24], cno[32], gg[32];
                // A child's code is its parent's code plus five digits, and its WP_SJBM is the
                // parent's code. For c = 7, k = 12 this gives "0000700012", "C07.0012" and a size
                // of 22x42x17.
                std::snprintf(child, sizeof child, "%s%05d", code, k);
                std::snprintf(cno, sizeof cno, "C%02d.%04d", c, k);
                std::snprintf(gg, sizeof gg, "%dx%dx%d", 10 + k % 90, 30 + k % 70, 5 + k % 20);
                sqlite3_bind_int(st, 1, id++);
                sqlite3_bind_text(st, 2, cno, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, names[k % 8], -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 4, cno, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 5, gg, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 6, child, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 7, code, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 8, 2);
                sqlite3_bind_int(st, 9, 0);
                sqlite3_bind_text(st, 10, "", -1, SQLITE_STATIC);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        // ANALYZE runs after the commit, so the planner's statistics cover the full table.
        sqlite3_exec(h, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        std::printf("items: %d\n", id - 1);
    }
    // Points the program at the same data folder and the database name bench that bench.mdf was
    // written under.
    data::TKWRTOOL::WriteServerSettings({QString::fromStdString(dir + "/data"), "sa", ""});
    data::TKWRTOOL::WriteDatabaseSetting("bench");
    data::TDM dm("pmain", "1.0");
    dm.Create();
    admin::Login(QStringLiteral("管理员"), QString(), 2026);
    // Each round builds new screens. processEvents runs the queued work that show and Search
    // leave, so that work falls inside the timings.
    for (int round = 0; round < 3; ++round) {
        auto t0 = Clock::now();
        master::Tfrm_wpfl manage(master::Tfrm_wpfl::Manage);
        manage.show();
        QApplication::processEvents();
        double open = ms(Clock::now() - t0);
        t0 = Clock::now();
        manage.Search("C1", "轴承", "", "");
        QApplication::processEvents();
        double search = ms(Clock::now() - t0);
        int found = manage.items().recordCount();
        // The pick screen is constructed before t0, so its construction is left out of the expand
        // time. The manage screen's construction is part of open.
        master::Tfrm_wpfl pick(master::Tfrm_wpfl::Pick);
        t0 = Clock::now();
        pick.ExpandAll();
        pick.show();
        QApplication::processEvents();
        double expand = ms(Clock::now() - t0);
        // The target is only printed; main returns 0 whatever the times are.
        std::printf("round %d: open %.1f ms, search %.1f ms (%d rows), pick mode full leaf list %.1f ms (%d rows)  (target < 500 ms)\n", round + 1, open, search,
                    found, expand, pick.items().recordCount());
    }
    return 0;
}
