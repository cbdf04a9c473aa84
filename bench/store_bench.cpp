// Stock document store on an account set with 2,000,000 stock lines: StockQty and AverageCost per
// call, and saving a 50-line document the way every screen saves one.
// The generator is deterministic; pass --keep to reuse the account set of an earlier run.
#include "admin/login.h"
#include "core/helpers.h"
#include "data/tdm.h"
#include "warehouse/dbjl.h"
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include "benchdocument.h"
#include "benchsupport.h"
#include <cstdio>
#include <filesystem>
#include <random>

using Clock = std::chrono::steady_clock;
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The ordering key of a line dated y-m-d, as the store makes it (yyyymmdd, then seven digits).
static double OrderKeyOf(int y, int m, int d) { return (y * 10000.0 + m * 100 + d) * 10000000.0 + 1234567; }

static void generate(const std::string& file) {
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    sqlite3_exec(h, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    InsertBenchItems(h, 20000);
    std::mt19937 rng(4242);
    sqlite3_stmt* dh = nullptr;
    sqlite3_stmt* ln = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO DBJL(ID,DJLX,DWID,DJRQ,sh,djbh,ckid,djmc,nf,yjbz,glid,xsh,fbid) VALUES (?,?,5,?,1,?,?,?,?,0,0,0,0)", -1, &dh, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO DBJLSUB(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_wpdj,sub_wpje,sub_cbj,sub_ckid,sub_djrq,sub_order,sub_nf,sub_scph) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ln, nullptr);
    const int docs = 500000;
    for (int d = 1; d <= docs; ++d) {
        int year = d <= docs / 2 ? 2025 : 2026;
        int dayOfYear = (d % (docs / 2)) * 364 / (docs / 2);
        char date[16], bh[24];
        int month = 1 + dayOfYear / 31 % 12, day = 1 + dayOfYear % 28;
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        std::snprintf(bh, sizeof bh, "G%07d", d);
        int type = (d % 3 == 0) ? 23 : 13, fg = type == 23 ? -1 : 1, store = 1 + d % 4;
        sqlite3_bind_int(dh, 1, d);
        sqlite3_bind_int(dh, 2, type);
        sqlite3_bind_text(dh, 3, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(dh, 4, bh, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(dh, 5, store);
        sqlite3_bind_text(dh, 6, type == 23 ? "其他出库单" : "其他入库单", -1, SQLITE_STATIC);
        sqlite3_bind_int(dh, 7, year);
        sqlite3_step(dh);
        sqlite3_reset(dh);
        for (int k = 0; k < 4; ++k) {
            int wp = 1 + static_cast<int>(rng() % 20000);
            double qty = 1 + rng() % 50, price = (rng() % 10000) / 100.0;
            double order = (year * 10000.0 + month * 100 + day) * 10000000.0 + d % 10000000;
            char batch[12];
            std::snprintf(batch, sizeof batch, "P%04d", static_cast<int>(rng() % 3000));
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
            sqlite3_bind_int(ln, 11, year);
            sqlite3_bind_text(ln, 12, batch, -1, SQLITE_TRANSIENT);
            sqlite3_step(ln);
            sqlite3_reset(ln);
        }
    }
    sqlite3_finalize(dh);
    sqlite3_finalize(ln);
    sqlite3_exec(h, "UPDATE JC_CKINFO SET ck_yxfs = 1; COMMIT; ANALYZE;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "pmain-store-bench").string();
    bool keep = false;
    std::string server;   // --server host:port: the same account set, measured on a PostgreSQL server
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--keep") keep = true;
        else if (a == "--server" && i + 1 < argc) server = argv[++i];
    }
    data::TKWRTOOL::SetAppPath(QString::fromStdString(dir));
    if (!keep || !fs::exists(dir + "/data/bench.mdf")) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto bench = RestoreBenchAccountSet(dir);
        engine::Connection& b = *bench;
        b.execute("insert into sys_czyqxb(ryid,frmmc,qxzt) select 1, frmmc, 1 from sys_qxb");
        b.execute("insert into SYSCS(ID,CSMC,VALUE1,ksrq,jsrq,nf,jwf) values (1,'开账标志',1,'2025-01-01','2025-12-31',2025,0)");
        b.execute("insert into SYSCS(ID,CSMC,VALUE1,ksrq,jsrq,nf,jwf) values (2,'开账标志',1,'2026-01-01','2026-12-31',2026,0)");
        b.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC) values (1,'01','一库')");
        b.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC) values (2,'02','二库')");
        b.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC) values (3,'03','三库')");
        b.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC) values (4,'04','四库')");
        b.execute("insert into JC_DWINFO(ID,dw_no,dw_mc,dw_lx,dw_bcbm,dw_sjbm,dw_sfxj) values (5,'K1','客户','K','00001','00000','')");
        auto t0 = Clock::now();
        generate(dir + "/data/bench.mdf");
        std::printf("generated 20,000 items, 500,000 documents, 2,000,000 lines in %.1f s\n", ms(Clock::now() - t0) / 1000);
    }
    std::string source = dir + "/data";
    if (!server.empty()) {
        // the generated account set, carried to the server by a backup
        source = "pg:" + server + "/pmainbench_";
        auto t0 = Clock::now();
        {
            engine::Connection e;
            e.open("Initial Catalog=master;Data Source=" + dir + "/data");
            e.execute("BACKUP DATABASE bench TO DISK = '" + dir + "/bench.bak'");
        }
        engine::Connection p;
        p.open("User ID=sa;Initial Catalog=master;Data Source=" + source);
        p.execute("RESTORE DATABASE bench FROM DISK = '" + dir + "/bench.bak' WITH REPLACE");
        std::printf("restored on the PostgreSQL server in %.1f s\n", ms(Clock::now() - t0) / 1000);
    }
    data::TKWRTOOL::WriteServerSettings({QString::fromStdString(source), "sa", ""});
    data::TKWRTOOL::WriteDatabaseSetting("bench");
    data::TDM dm("pmain", "1.0");
    dm.Create();
    admin::Login(QStringLiteral("管理员"), QString(), 2026);
    std::printf("lines: %s\n", dm.adoc.scalar("select count(*) from dbjlsub").toString().c_str());

    std::mt19937 rng(7);
    std::vector<double> qty, cost;
    for (int i = 0; i < 1000; ++i) {
        int item = 1 + rng() % 20000, store = 1 + rng() % 4;
        auto t0 = Clock::now();
        warehouse::StockQty(&dm.adoc, store, item);
        qty.push_back(ms(Clock::now() - t0));
        t0 = Clock::now();
        warehouse::AverageCost(&dm.adoc, store, item, 202606150000000.0);
        cost.push_back(ms(Clock::now() - t0));
    }
    auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v) sum += x;
        std::printf("%-12s mean %.3f ms, median %.3f ms, 99th %.3f ms, max %.3f ms  (target < 5 ms)\n", what, sum / v.size(), v[v.size() / 2], v[v.size() * 99 / 100], v.back());
    };
    report("StockQty", qty);
    report("AverageCost", cost);

    // Saves of a 50-line receipt into a warehouse that refuses negative stock (every line checks the
    // stock), through the store's protocol, against a hand-written save of the same rows on a bare
    // handle: the same checks (number, closed months, stock per line), one counter raise.
    dm.adoc.execute("update jc_ckinfo set ck_yxfs = 0 where id = 1");
    auto clearBenchDocuments = [&] {
        dm.adoc.execute("delete from dbjlsub where sub_id in (select id from dbjl where djbh like 'BENCH%')");
        dm.adoc.execute("delete from dbjl where djbh like 'BENCH%'");
    };
    clearBenchDocuments();   // an earlier run's documents (--keep)
    const int kLines = 50, kRounds = 20;
    std::vector<std::pair<int, double>> rows(kLines);
    std::vector<double> saves, raws;
    uint64_t statements = 0;
    sqlite3* raw = nullptr;
    sqlite3_open_v2((dir + "/data/bench.mdf").c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(raw, 10000);
    // set up as the engine sets up its handles: a commit writes the log without waiting for the disk
    sqlite3_exec(raw, "PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) != SQLITE_OK) { std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw)); std::exit(1); }
        return st;
    };
    sqlite3_stmt* dup = prepare("select count(*) from dbjl where djbh = ?1");
    sqlite3_stmt* closed = prepare("select count(*) from sj_yj where start1 <= ?1 and end1 >= ?1");
    sqlite3_stmt* newId = prepare("select ifnull(max(id),0)+1 from dbjl");
    sqlite3_stmt* head = prepare("insert into dbjl(ID,DJLX,DWID,DJRQ,sh,djbh,ckid,djmc,zdr,nf,yjbz,glid,xsh,fbid) values (?1,13,5,?2,1,?3,1,'其他入库单','管理员',2026,0,0,0,0)");
    sqlite3_stmt* line = prepare("insert into dbjlsub(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_wpdj,sub_wpje,sub_cbj,sub_ckid,sub_djrq,sub_order,sub_nf) "
                                 "values (?1,?2,5,1,3.25,16.25,3.25,1,?3,?4,2026)");
    sqlite3_stmt* stock = prepare("select sum(sub_fg*sub_wpsl) from dbjlsub where exists (select 1 from dbjl where dbjl.id = dbjlsub.sub_id and nf = 2026) "
                                  "and sub_wpid = ?1 and sub_ckid = 1");
    sqlite3_stmt* counter = prepare("update sys_bdzlk set kcxx = ifnull(kcxx,0) + 1 where ID = 1");
    auto step = [&](sqlite3_stmt* st) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) { std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw)); std::exit(1); }
        sqlite3_reset(st);
    };
    auto scalar = [&](sqlite3_stmt* st) {
        double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0;
        sqlite3_reset(st);
        return v;
    };
    for (int round = 0; round < kRounds; ++round) {
        // (items the generated history left below zero in the store are passed over: a receipt of 5
        // would not lift them to zero, and the store rightly refuses to save them)
        for (auto& r : rows) {
            do r = {1 + static_cast<int>(rng() % 20000), 5.0};
            while (warehouse::StockQty(&dm.adoc, 1, r.first) < 0);
        }
        // Each side saves the same rows twice in a row, untimed and then timed: a commit of the other
        // connection makes a connection read its pages anew, and the first save reads the pages of the
        // items' lines and of the line table's indexes back. The sides take turns at going first.
        auto engineSave = [&](bool timed) {
            uint64_t before = dm.adoc.statementCount();
            auto t0 = Clock::now();
            core::TransactionScope t;
            SaveBenchStockDocument(&dm.adoc, QStringLiteral("BENCH%1%2").arg(timed ? "" : "W").arg(round), 1, rows);
            t.commit();
            if (!timed) return;
            saves.push_back(ms(Clock::now() - t0));
            statements = dm.adoc.statementCount() - before;
        };
        auto rawSave = [&](bool timed) {
            std::string bh = std::string(timed ? "BENCHRAW" : "BENCHRAWW") + std::to_string(round);
            auto t0 = Clock::now();
            sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_text(dup, 1, bh.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(closed, 1, "2026-07-01", -1, SQLITE_STATIC);
            if (scalar(dup) > 0 || scalar(closed) > 0) { std::fprintf(stderr, "raw save refused\n"); std::exit(1); }
            int id = static_cast<int>(scalar(newId));
            sqlite3_bind_int(head, 1, id);
            sqlite3_bind_text(head, 2, "2026-07-01", -1, SQLITE_STATIC);
            sqlite3_bind_text(head, 3, bh.c_str(), -1, SQLITE_TRANSIENT);
            step(head);
            for (const auto& r : rows) {
                sqlite3_bind_int(line, 1, id);
                sqlite3_bind_int(line, 2, r.first);
                sqlite3_bind_text(line, 3, "2026-07-01", -1, SQLITE_STATIC);
                sqlite3_bind_double(line, 4, OrderKeyOf(2026, 7, 1));
                step(line);
                sqlite3_bind_int(stock, 1, r.first);
                if (scalar(stock) < 0) { std::fprintf(stderr, "raw save: negative stock\n"); std::exit(1); }
            }
            step(counter);
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
            if (timed) raws.push_back(ms(Clock::now() - t0));
        };
        // The log is written back into the file before each timed save, so that no timed commit pays for
        // writing back the pages of saves before it (a commit that finds the log long does); the side's
        // own connection does it, which keeps its pages.
        for (int side = 0; side < 2; ++side) {
            bool engineSide = (side + round) % 2 == 0;
            for (bool timed : {false, true}) {
                if (timed) sqlite3_wal_checkpoint_v2(engineSide ? dm.adoc.handle() : raw, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
                if (engineSide) engineSave(timed);
                else rawSave(timed);
            }
        }
    }
    for (sqlite3_stmt* st : {dup, closed, newId, head, line, stock, counter}) sqlite3_finalize(st);
    sqlite3_close(raw);
    clearBenchDocuments();
    std::sort(saves.begin(), saves.end());
    std::sort(raws.begin(), raws.end());
    double save = saves[saves.size() / 2], bare = raws[raws.size() / 2];
    std::printf("save of a 50-line document into a warehouse that checks negative stock: %llu statements, median %.1f ms, max %.1f ms; "
                "hand-written on a bare handle median %.1f ms; ratio %.2f (target <= 1.3)\n",
                static_cast<unsigned long long>(statements), save, saves.back(), bare, save / bare);
    return 0;
}
