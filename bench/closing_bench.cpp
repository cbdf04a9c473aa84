// Period closing at factory volume: 50,000 items, 2,000,000 stock lines over five fiscal years
// (2022–2026, four warehouses), November 2026 holding 40,000 documents.
// Times the month-end of November and its reopening, the carry of 2026 into 2027 and, with --reset,
// the reset of the account set to the 2026 balances (which empties the generated history).
// The generator is deterministic; pass --keep to reuse the account set of an earlier run (the
// carry and the reset change it, so --keep is for the month-end alone).
#include "admin/login.h"
#include "core/helpers.h"
#include "data/tdm.h"
#include "warehouse/closing.h"
#include <sqlite3.h>
#include <chrono>
#include "benchsupport.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

using Clock = std::chrono::steady_clock;
static double secs(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// 5 years of kDocsPerYear documents make 500,000 documents, and kLinesPerDoc lines each make
// 2,000,000 lines; kNovember counts how many of 2026's 100,000 documents are dated November.
static const int kItems = 50000, kStores = 4, kDocsPerYear = 100000, kLinesPerDoc = 4, kNovember = 40000;

// Writes directly into the account set's file through its own SQLite handle, in one transaction
// with synchronous writes off; document ids run 1..500,000 in year order.
static void generate(const std::string& file) {
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    sqlite3_exec(h, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    InsertBenchItems(h, kItems);
    // The fixed seed makes the item picks, quantities and prices the same on every run.
    std::mt19937 rng(4646);
    sqlite3_stmt* dh = nullptr;
    sqlite3_stmt* ln = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO DBJL(ID,DJLX,DWID,DJRQ,sh,djbh,ckid,djmc,nf,yjbz,glid,xsh,fbid) VALUES (?,?,5,?,1,?,?,?,?,0,0,0,0)", -1, &dh, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO DBJLSUB(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_wpdj,sub_wpje,sub_cbj,sub_ckid,sub_djrq,sub_order,sub_nf) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &ln, nullptr);
    int id = 0;
    for (int year = 2022; year <= 2026; ++year) {
        for (int k = 0; k < kDocsPerYear; ++k) {
            ++id;
            int month, day;
            // The first kNovember documents of 2026 are dated in November, with the day cycling
            // through 1..30.
            if (year == 2026 && k < kNovember) {
                month = 11;
                day = 1 + k % 30;
            } else {
                // The rest are spread over 11 months of 28 days each, so dayOfYear runs from 0 to
                // 307. For example, 2026 with k = 99999 gives spread 59999 and span 60000, so
                // dayOfYear = 307, month 11 and day 28. The bump then moves it to December, which
                // leaves November to the block above; other years top out at November 28.
                int spread = year == 2026 ? k - kNovember : k;
                int span = year == 2026 ? kDocsPerYear - kNovember : kDocsPerYear;
                int dayOfYear = static_cast<int>(static_cast<long long>(spread) * 11 * 28 / span);
                month = 1 + dayOfYear / 28;
                if (year == 2026 && month >= 11) ++month;
                day = 1 + dayOfYear % 28;
            }
            char date[16], bh[24];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
            std::snprintf(bh, sizeof bh, "G%07d", id);
            // Every third document (k % 3 == 0) is type 23 and is written with fg -1; the others
            // are type 13 with fg 1. The store cycles through 1..4, matching the warehouses that
            // main inserts.
            int type = (k % 3 == 0) ? 23 : 13, fg = type == 23 ? -1 : 1, store = 1 + k % kStores;
            sqlite3_bind_int(dh, 1, id);
            sqlite3_bind_int(dh, 2, type);
            sqlite3_bind_text(dh, 3, date, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(dh, 4, bh, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(dh, 5, store);
            sqlite3_bind_text(dh, 6, type == 23 ? "其他出库单" : "其他入库单", -1, SQLITE_STATIC);
            sqlite3_bind_int(dh, 7, year);
            sqlite3_step(dh);
            sqlite3_reset(dh);
            for (int j = 0; j < kLinesPerDoc; ++j) {
                // Item ids fall in 1..kItems, the ids that InsertBenchItems wrote.
                int wp = 1 + static_cast<int>(rng() % kItems);
                double qty = 1 + rng() % 50, price = (rng() % 10000) / 100.0;
                // The order key is the date as yyyymmdd times 10^7 plus the id, so lines sort by
                // date and then by id. For example, 2026-11-01 with id 400001 gives
                // 202611010400001, which a double still holds exactly.
                double order = (year * 10000.0 + month * 100 + day) * 10000000.0 + id % 10000000;
                sqlite3_bind_int(ln, 1, id);
                sqlite3_bind_int(ln, 2, wp);
                sqlite3_bind_double(ln, 3, qty);
                sqlite3_bind_int(ln, 4, fg);
                sqlite3_bind_double(ln, 5, price);
                sqlite3_bind_double(ln, 6, qty * price);
                sqlite3_bind_double(ln, 7, price);
                sqlite3_bind_int(ln, 8, store);
                sqlite3_bind_text(ln, 9, date, -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(ln, 10, order);
                sqlite3_bind_int(ln, 11, year);
                sqlite3_step(ln);
                sqlite3_reset(ln);
            }
        }
    }
    sqlite3_finalize(dh);
    sqlite3_finalize(ln);
    // Marks every warehouse with ck_yxfs = 1 and commits all the generated rows at once. ANALYZE
    // then records statistics for the query planner.
    sqlite3_exec(h, "UPDATE JC_CKINFO SET ck_yxfs = 1; COMMIT; ANALYZE;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // A fixed folder, so that --keep can find the previous run's account set there.
    std::string dir = (fs::temp_directory_path() / "pmain-closing-bench").string();
    bool keep = false, reset = false;
    for (int i = 1; i < argc; ++i) {
        // Flags may appear in any position, and unrecognised arguments are ignored.
        keep = keep || std::strcmp(argv[i], "--keep") == 0;
        reset = reset || std::strcmp(argv[i], "--reset") == 0;
    }
    data::TKWRTOOL::SetAppPath(QString::fromStdString(dir));
    // The folder is wiped and rebuilt unless --keep is given and the bench file already exists.
    if (!keep || !fs::exists(dir + "/data/bench.mdf")) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto bench = RestoreBenchAccountSet(dir);
        engine::Connection& b = *bench;
        // Grants operator 1 every entry listed in sys_qxb, with state 1.
        b.execute("insert into sys_czyqxb(ryid,frmmc,qxzt) select 1, frmmc, 1 from sys_qxb");
        // One SYSCS row per year from 2022 to 2027, with ids 1..6 and each year's first and last
        // day. VALUE1 is 1 for every year except 2027, which gets 0 for the carry to fill.
        for (int y = 2022; y <= 2027; ++y)
            b.execute("insert into SYSCS(ID,CSMC,VALUE1,ksrq,jsrq,nf,jwf) values (" + std::to_string(y - 2021) + ",'开账标志'," + (y < 2027 ? "1" : "0") + ",'" +
                      std::to_string(y) + "-01-01','" + std::to_string(y) + "-12-31'," + std::to_string(y) + ",0)");
        for (int s = 1; s <= kStores; ++s)
            b.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC) values (" + std::to_string(s) + ",'0" + std::to_string(s) + "','仓库" + std::to_string(s) + "')");
        // The partner with id 5, which generate writes into every header's DWID.
        b.execute("insert into JC_DWINFO(ID,dw_no,dw_mc,dw_lx,dw_bcbm,dw_sjbm,dw_sfxj) values (5,'K1','客户','K','00001','00000','')");
        auto t0 = Clock::now();
        generate(dir + "/data/bench.mdf");
        std::printf("generated %d items, %d documents, %d lines over 2022-2026 in %.1f s\n", kItems, kDocsPerYear * 5, kDocsPerYear * 5 * kLinesPerDoc,
                    secs(Clock::now() - t0));
    }
    // The settings must point at this folder and database before TDM is created and the login year
    // is set.
    data::TKWRTOOL::WriteServerSettings({QString::fromStdString(dir + "/data"), "sa", ""});
    data::TKWRTOOL::WriteDatabaseSetting("bench");
    data::TDM dm("pmain", "1.0");
    dm.Create();
    admin::Login(QStringLiteral("管理员"), QString(), 2026);
    std::printf("lines: %s, documents of November 2026: %s\n", dm.adoc.scalar("select count(*) from dbjlsub").toString().c_str(),
                dm.adoc.scalar("select count(*) from dbjl where djrq >= '2026-11-01' and djrq < '2026-12-01'").toString().c_str());

    auto t0 = Clock::now();
    // CloseMonth's result is what ReopenMonth takes, so the reopening undoes the closing just
    // timed.
    int month = warehouse::CloseMonth(&dm.adoc, QDate(2026, 11, 1), QDate(2026, 11, 30), 1);
    std::printf("month-end of November 2026:   %.2f s  (target <= 2 s)\n", secs(Clock::now() - t0));
    t0 = Clock::now();
    warehouse::ReopenMonth(&dm.adoc, month);
    std::printf("reopening it:                 %.2f s\n", secs(Clock::now() - t0));
    // With --keep the run stops here, leaving the account set as it was generated for the next
    // run.
    if (keep) return 0;

    t0 = Clock::now();
    int steps = 0;
    // The callback only counts its calls; the return value is printed as the number of opening
    // documents.
    int docs = warehouse::CarryForward(&dm.adoc, 2026, 2027, QDate(2027, 1, 1), [&](int, int, const QString&) { ++steps; });
    std::printf("year-end carry 2026 -> 2027:  %.2f s  (target <= 10 s; %d opening documents, %s lines, %d progress steps)\n", secs(Clock::now() - t0), docs,
                dm.adoc.scalar("select count(*) from dbjlsub where sub_nf = 2027").toString().c_str(), steps);
    if (reset) {
        t0 = Clock::now();
        // The reset runs only with --reset, and after the carry.
        warehouse::ResetToBalances(&dm.adoc, 0, 2026, QDate(2026, 12, 31), QStringLiteral("未结"));
        std::printf("reset to the 2026 balances:   %.2f s  (%s lines left)\n", secs(Clock::now() - t0), dm.adoc.scalar("select count(*) from dbjlsub").toString().c_str());
    }
    return 0;
}
