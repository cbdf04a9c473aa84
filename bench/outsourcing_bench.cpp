// The partner-ledger reports at factory volume: 50,000 items, 400 partners of which 40 process
// steel, and a year of 200,000 T_WHZL rows (sends, returns, corrections, adjustment documents).
// Timed: the processor balance "委外单位报表" over every partner and for one partner, the movement
// report "委外发收存报表" with its two work tables, and a partner's ledger detail with running
// balances. Target: the processor balance within 1 s.
#include "purchasing/outsourcingreports.h"
#include "benchsupport.h"
#include "engine/dataset.h"
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

using Clock = std::chrono::steady_clock;
// Converts a steady_clock duration to fractional milliseconds.
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

namespace {

// Only partner ids 1..kProcessors get the processor name, and movement rows are only given those
// DWIDs.
constexpr int kItems = 50000, kPartners = 400, kProcessors = 40, kRows = 200000;
// Item ids 1..300 are steels, and each has two rings after them. Steel s uses rings 300 + (s-1)·2
// + 1 and + 2, so steel 1 uses 301 and 302, and steel 300 uses 899 and 900.
constexpr int kSteels = 300, kRingsPerSteel = 2;

// Prints a failing statement with SQLite's message (or "?" when there is none) and carries on.
// sqlite3_exec runs every statement in a semicolon-separated string.
void exec(sqlite3* h, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::printf("%s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
    }
}

void generate(const std::string& folder) {
    sqlite3* h = nullptr;
    sqlite3_open((folder + "/data/bench.mdf").c_str(), &h);
    // Turning off synchronous writes and using one open transaction keep the generation of 250,000
    // rows fast.
    exec(h, "PRAGMA synchronous=OFF; BEGIN");
    InsertBenchItems(h, kItems);
    sqlite3_stmt* p = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO JC_DWINFO(ID, dw_no, dw_mc, dw_sfxj, dw_tyf) VALUES (?, ?, ?, '', 0)", -1, &p, nullptr);
    for (int i = 1; i <= kPartners; ++i) {
        char no[16], name[64];
        std::snprintf(no, sizeof no, "D%04d", i);
        std::snprintf(name, sizeof name, "%s%04d", i <= kProcessors ? "套圈加工厂" : "往来单位", i);
        sqlite3_bind_int(p, 1, i);
        sqlite3_bind_text(p, 2, no, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 3, name, -1, SQLITE_TRANSIENT);
        sqlite3_step(p);
        sqlite3_reset(p);
    }
    sqlite3_finalize(p);
    // a year of movements, in date order, numbered within their date as the ledger numbers them
    sqlite3_stmt* r = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO T_WHZL(FID, DWID, CKID, DJRQ, CLWPID, CLSL, CLFG, QWPID, QSL, QFG, dgsl, xh, xh1, zt, glid, sdf, qcsjf) "
                       "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0)",
                       -1, &r, nullptr);
    // A fixed seed makes every run produce the same rows. next advances a linear congruential
    // generator and returns bits 8..31 of the new seed.
    unsigned seed = 12345;
    auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    // perDay = 200,000 / 365 + 1 = 548. Since 364 × 548 = 199,472, the last day only gets 528 rows
    // before the written < kRows guard stops at exactly 200,000.
    const int perDay = kRows / 365 + 1;
    int written = 0;
    for (int day = 0; day < 365 && written < kRows; ++day) {
        const QDate d = QDate(2026, 1, 1).addDays(day);
        // Day 0 gives DJRQ "2026-01-01" and, with k = 1, xh "2026010100001".
        const std::string date = d.toString("yyyy-MM-dd").toStdString(), key = d.toString("yyyyMMdd").toStdString();
        for (int k = 1; k <= perDay && written < kRows; ++k, ++written) {
            // The draws happen in a fixed order, so reordering them changes all the generated
            // data.
            const int steel = 1 + static_cast<int>(next() % kSteels);
            const int ring = kSteels + (steel - 1) * kRingsPerSteel + 1 + static_cast<int>(next() % kRingsPerSteel);
            const int kind = static_cast<int>(next() % 20);   // 0..9 sends, 10..17 returns, 18 correction, 19 adjustment row
            // Kinds 18 and 19 draw an extra value for a random sign. Short-circuiting means only
            // those kinds consume it.
            const int sign = kind < 10 || (kind >= 18 && next() % 2) ? 1 : -1;
            // tubes is 1..40 and per is 12..15; QSL is their product, so 10 tubes at 13 give 130.
            const double tubes = 1 + next() % 40, per = 12 + next() % 4;
            char xh[16];
            std::snprintf(xh, sizeof xh, "%s%05d", key.c_str(), k);
            // Consecutive rows share an FID (written 0 and 1 give 1, 2 and 3 give 2); corrections
            // and adjustment rows get -1.
            sqlite3_bind_int(r, 1, kind < 18 ? 1 + written / 2 : -1);
            sqlite3_bind_int(r, 2, 1 + static_cast<int>(next() % kProcessors));
            sqlite3_bind_text(r, 3, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(r, 4, steel);
            sqlite3_bind_double(r, 5, tubes);
            sqlite3_bind_int(r, 6, sign);
            sqlite3_bind_int(r, 7, ring);
            sqlite3_bind_double(r, 8, tubes * per);
            sqlite3_bind_int(r, 9, sign);
            sqlite3_bind_double(r, 10, per);
            sqlite3_bind_text(r, 11, xh, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(r, 12, k);
            // Only adjustment rows get a glid: 1 + written / 50, so written = 120 gives 3.
            sqlite3_bind_int(r, 13, kind == 19 ? 1 + written / 50 : 0);
            sqlite3_step(r);
            sqlite3_reset(r);
        }
    }
    sqlite3_finalize(r);
    exec(h, "COMMIT; ANALYZE");
    sqlite3_close(h);
}


} // namespace

int main() {
    namespace fs = std::filesystem;
    const std::string folder = (fs::temp_directory_path() / "pmain-outsourcing-bench").string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto t0 = Clock::now();
    // reset releases the restored object at once, before generate opens the file.
    RestoreBenchAccountSet(folder).reset();
    generate(folder);
    std::printf("generated %d items, %d partners, %d ledger rows in %.0f ms\n", kItems, kPartners, kRows, ms(Clock::now() - t0));
    engine::Connection c;
    c.open("Initial Catalog=bench;Data Source=" + folder + "/data");
    // The reports cover December 2026, the last month of the generated year. The ledger detail
    // below starts on 1 January.
    const QDate from(2026, 12, 1), to(2026, 12, 31);
    long rows = 0;
    // Each timed body must set rows, because report prints that shared count.
    auto open = [&](const QString& sql) {
        engine::Dataset d;
        d.open(c, sql.toStdString());
        rows = d.recordCount();
    };
    bool ok = true;
    // A limit of 0 means the result is only printed; only positive limits can clear ok and make
    // main return 1.
    auto report = [&](const char* what, double t, double limit) {
        std::printf("%-52s %8.1f ms  %6ld rows%s\n", what, t, rows, limit > 0 ? (t <= limit ? "  (<= 1 s: ok)" : "  (over 1 s!)") : "");
        if (limit > 0 && t > limit) ok = false;
    };
    report("processor balance, every partner (委外单位报表)", BestOfMs(5, [&]() { open(purchasing::ProcessorBalanceSql(0, from, to, 1)); }), 1000);
    report("processor balance, every partner, all rows", BestOfMs(5, [&]() { open(purchasing::ProcessorBalanceSql(0, from, to, 2)); }), 1000);
    report("processor balance, one partner", BestOfMs(5, [&]() { open(purchasing::ProcessorBalanceSql(7, from, to, 1)); }), 1000);
    // The movement report fills a dataset passed by reference, so the body sets rows itself rather
    // than calling open.
    report("movement report (委外发收存报表, #work tables)", BestOfMs(3, [&]() {
               engine::Dataset d;
               purchasing::RunMovementReport(&c, QString(), from, to, 0, d);
               rows = d.recordCount();
           }), 0);
    report("ledger detail of a partner and steel, running totals", BestOfMs(3, [&]() { open(purchasing::LedgerDetailSql(7, 11, QDate(2026, 1, 1), to)); }), 0);
    report("steel totals (采购加工总表)", BestOfMs(3, [&]() { open(purchasing::SteelTotalsSql(from, to, 1)); }), 0);
    fs::remove_all(folder);
    return ok ? 0 : 1;
}
