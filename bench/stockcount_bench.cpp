// The stock count on a factory's volumes: 20,000 items, 1,000,000 stock lines in four warehouses,
// of which one holds 5,000 items. Measures taking the count (the book stock of every warehouse and
// item), opening the 5,000-item sheet of that warehouse with its book stock (the sheet alone and
// the window showing it), and posting its differences (a third short, a third over) as one loss
// and one overflow document. Targets: the sheet opens in ≤ 1 s, the posting takes ≤ 2 s.
// The generator is deterministic; pass --keep to reuse the account set of an earlier run.
#include "admin/login.h"
#include "core/helpers.h"
#include "data/tdm.h"
#include "warehouse/dbjl.h"
#include "warehouse/screens/stockcount.h"
#include "warehouse/stockcount.h"
#include <sqlite3.h>
#include <QApplication>
#include <chrono>
#include "benchsupport.h"
#include <cstdio>
#include <filesystem>
#include <random>

using Clock = std::chrono::steady_clock;
// Converts a steady_clock duration to fractional milliseconds, so short timings such as a single
// typed count keep their fraction instead of rounding down to whole milliseconds.
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Warehouse 1 lines draw their item from 1..kCounted only, so its book stock covers at most 5,000
// items. kDocs documents of four lines each make the 1,000,000 stock lines.
constexpr int kItems = 20000, kCounted = 5000, kDocs = 250000;

// Writes straight into the account-set file through a bare SQLite handle, so the tables must
// already exist from the restore in main. Every insert runs inside one transaction with
// synchronous off. The closing statement commits it, so nothing is durable until generate returns.
static void generate(const std::string& file) {
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    sqlite3_exec(h, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* it = nullptr;
    // One prepared statement serves every item: bind, step, reset. Without the reset, the next
    // step would not run the insert again.
    sqlite3_prepare_v2(h, "INSERT INTO JC_WPINFO(ID,WP_NO,WP_MC,WP_CCBM,WP_SJBM,WP_CS,WP_TYF,WP_SFXJ,WP_CBJG,WP_JLDW) VALUES (?,?,'测试件',?,'00000',1,0,'',?,'套')", -1,
                       &it, nullptr);
    for (int i = 1; i <= kItems; ++i) {
        char no[16], code[16];
        // Item i gets number B plus five digits and a code of five digits. For example, i = 42
        // gives B00042 and 00042. All items share '00000' in WP_SJBM.
        std::snprintf(no, sizeof no, "B%05d", i);
        std::snprintf(code, sizeof code, "%05d", i);
        sqlite3_bind_int(it, 1, i);
        sqlite3_bind_text(it, 2, no, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(it, 3, code, -1, SQLITE_TRANSIENT);
        // The cost figure cycles through 1..97. For example, i = 96 gives 97 and i = 97 gives 1.
        sqlite3_bind_double(it, 4, 1 + i % 97);
        sqlite3_step(it);
        sqlite3_reset(it);
    }
    sqlite3_finalize(it);
    // The fixed seed 4242 makes every run draw the same items, quantities and prices. That is what
    // makes a file kept with --keep match a freshly generated one.
    std::mt19937 rng(4242);
    sqlite3_stmt* dh = nullptr;
    sqlite3_stmt* ln = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO DBJL(ID,DJLX,DWID,DJRQ,sh,djbh,ckid,djmc,nf,yjbz,glid,xsh,fbid) VALUES (?,?,5,?,1,?,?,?,2026,0,0,0,0)", -1, &dh, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO DBJLSUB(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_wpdj,sub_wpje,sub_cbj,sub_ckid,sub_djrq,sub_order,sub_nf,sub_fzsl) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,2026,0)", -1, &ln, nullptr);
    for (int d = 1; d <= kDocs; ++d) {
        // dayOfYear runs from 0 to 330. The month and day derived from it always give a valid
        // date, because the day is 1..28. For example, d = 125000 gives 165, so month 1 + 5 = 6
        // and day 1 + 25 = 26, which is 2026-06-26. d = 250000 gives 330, which wraps to month 1,
        // day 23.
        int dayOfYear = d * 330 / kDocs;
        char date[16], bh[24];
        int month = 1 + dayOfYear / 28 % 11, day = 1 + dayOfYear % 28;
        std::snprintf(date, sizeof date, "2026-%02d-%02d", month, day);
        std::snprintf(bh, sizeof bh, "G%07d", d);
        // the counted warehouse 1 only receives (its stock stays positive); the others come and go
        int store = 1 + d % 4, type = store != 1 && d % 3 == 0 ? 23 : 13, fg = type == 23 ? -1 : 1;
        sqlite3_bind_int(dh, 1, d);
        sqlite3_bind_int(dh, 2, type);
        sqlite3_bind_text(dh, 3, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(dh, 4, bh, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(dh, 5, store);
        sqlite3_bind_text(dh, 6, type == 23 ? "其他出库单" : "其他入库单", -1, SQLITE_STATIC);
        sqlite3_step(dh);
        sqlite3_reset(dh);
        for (int k = 0; k < 4; ++k) {
            // Quantities are 1..50 and prices 0.00..99.99 in hundredths. Line amount is qty*price
            // and the cost figure repeats the price.
            int wp = store == 1 ? 1 + static_cast<int>(rng() % kCounted) : 1 + static_cast<int>(rng() % kItems);
            double qty = 1 + rng() % 50, price = (rng() % 10000) / 100.0;
            double order = (2026 * 10000.0 + month * 100 + day) * 10000000.0 + d % 10000000;
            sqlite3_bind_int(ln, 1, d);
            sqlite3_bind_int(ln, 2, wp);
            sqlite3_bind_double(ln, 3, qty);
            sqlite3_bind_int(ln, 4, fg);
            sqlite3_bind_double(ln, 5, price);
            sqlite3_bind_double(ln, 6, qty * price);
            sqlite3_bind_double(ln, 7, price);
            sqlite3_bind_int(ln, 8, store);
            sqlite3_bind_text(ln, 9, date, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ln, 10, order);
            sqlite3_step(ln);
            sqlite3_reset(ln);
        }
    }
    sqlite3_finalize(dh);
    sqlite3_finalize(ln);
    // warehouse 1 forbids negative stock, so every loss line is checked as in a real count
    sqlite3_exec(h, "UPDATE JC_CKINFO SET ck_yxfs = 1 WHERE ID <> 1; COMMIT; ANALYZE;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // The platform variable must be set before QApplication is constructed, so the window can be
    // shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string dir = (fs::temp_directory_path() / "pmain-stockcount-bench").string();
    // --keep is recognised only as the first argument.
    bool keep = argc > 1 && std::string(argv[1]) == "--keep";
    data::TKWRTOOL::SetAppPath(QString::fromStdString(dir));
    // The set is rebuilt when --keep is absent or the data file is missing. remove_all clears
    // whatever an earlier run left in the folder.
    if (!keep || !fs::exists(dir + "/data/bench.mdf")) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto bench = RestoreBenchAccountSet(dir);
        engine::Connection& b = *bench;
        // The seed rows go in through the engine before generate writes to the same file. Partner
        // 5 matches DWID = 5 in generate's document insert, and warehouses 1..4 match store = 1 +
        // d % 4.
        b.execute("insert into sys_czyqxb(ryid,frmmc,qxzt) select 1, frmmc, 1 from sys_qxb");
        b.execute("insert into SYSCS(ID,CSMC,VALUE1,ksrq,jsrq,nf,jwf) values (1,'开账标志',1,'2026-01-01','2026-12-31',2026,0)");
        b.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC) values (1,'01','成品库')");
        b.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC) values (2,'02','二库')");
        b.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC) values (3,'03','三库')");
        b.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC) values (4,'04','四库')");
        b.execute("insert into JC_DWINFO(ID,dw_no,dw_mc,dw_lx,dw_bcbm,dw_sjbm,dw_sfxj) values (5,'K1','客户','K','00001','00000','')");
        auto t0 = Clock::now();
        generate(dir + "/data/bench.mdf");
        std::printf("generated %d items, %d documents, %d lines in %.1f s\n", kItems, kDocs, kDocs * 4, ms(Clock::now() - t0) / 1000);
    }
    // The server and database settings must be written before TDM::Create and the login that
    // follow.
    data::TKWRTOOL::WriteServerSettings({QString::fromStdString(dir + "/data"), "sa", ""});
    data::TKWRTOOL::WriteDatabaseSetting("bench");
    data::TDM dm("pmain", "1.0");
    dm.Create();
    admin::Login(QStringLiteral("管理员"), QString(), 2026);
    std::printf("stock lines: %s\n", dm.adoc.scalar("select count(*) from dbjlsub").toString().c_str());
    // Clearing the count sheet and the 801/802 documents returns a kept file to the state generate
    // left. Each run then snapshots and posts from the same data. The lines go first because their
    // delete looks up the headers it selects on.
    dm.adoc.execute("delete from ck_pdda");
    dm.adoc.execute("delete from dbjlsub where sub_id in (select id from dbjl where djlx in (801, 802))");
    dm.adoc.execute("delete from dbjl where djlx in (801, 802)");

    const QDate day(2026, 12, 1);
    warehouse::StockCount count(&dm.adoc);
    auto t0 = Clock::now();
    int taken = count.TakeSnapshot(day);
    std::printf("生成盘点单 (book stock of every warehouse and item, %d rows): %.0f ms\n", taken, ms(Clock::now() - t0));

    t0 = Clock::now();
    // The sheet opened is the one for warehouse 1, the only warehouse whose items are limited to
    // kCounted.
    count.Open(day, {1, {}, {}});
    double open = ms(Clock::now() - t0);
    std::printf("open the sheet of one warehouse (%d items with book stock): %.0f ms  (target ≤ 1000 ms)\n", count.rows().recordCount(), open);

    {
        // The window lives in its own block, so it is destroyed before the differences are posted.
        warehouse::Tfrm_pd w;
        w.resize(1200, 800);
        w.show();
        t0 = Clock::now();
        w.ChooseWarehouse(1);
        // processEvents lets the window lay out and paint the sheet before the clock stops, so the
        // time includes showing it.
        QApplication::processEvents();
        std::printf("the window 盘点档案 showing that sheet: %.0f ms  (target ≤ 1000 ms)\n", ms(Clock::now() - t0));
        // a count typed into the sheet is written at once
        std::vector<double> edits;
        for (int r = 0; r < 200; ++r) {
            auto e0 = Clock::now();
            // Each of the first 200 rows gets its book stock kcsl as the counted figure, so the
            // sheet must hold at least 200 rows.
            w.count().SetCounted(r, data::CellNumber(w.count().rows(), r, "kcsl"));
            edits.push_back(ms(Clock::now() - e0));
        }
        // After sorting the 200 timings, index 100 is taken as the median and the last entry as
        // the maximum.
        std::sort(edits.begin(), edits.end());
        std::printf("one count typed and written: median %.2f ms, max %.2f ms\n", edits[edits.size() / 2], edits.back());
    }

    // a third short by one, a third over by two, a third as booked
    dm.adoc.execute("update ck_pdda set pdsl = kcsl - 1, cl = -1 where ckid = 1 and wpid % 3 = 0 and kcsl >= 1");
    dm.adoc.execute("update ck_pdda set pdsl = kcsl + 2, cl = 2 where ckid = 1 and wpid % 3 = 1");
    // Reopening makes the sheet read the edited differences. The clock starts after it, so only
    // the two posts are timed.
    count.Open(day, {1, {}, {}});
    t0 = Clock::now();
    auto made = count.PostQuantities(1);
    auto second = count.PostSecondary(1);
    double post = ms(Clock::now() - t0);
    // Every 801/802 document was deleted at start, so the line count covers only this run's posts.
    // The document count adds the sizes returned by both posts.
    std::printf("调整库存 (%s lines in %zu documents): %.0f ms  (target ≤ 2000 ms)\n",
                dm.adoc.scalar("select count(*) from dbjlsub where sub_id in (select id from dbjl where djlx in (801,802))").toString().c_str(),
                made.size() + second.size(), post);
    return 0;
}
