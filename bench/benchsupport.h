#pragma once
// A benchmark's scratch account set: the empty template restored as "bench" under <dir>/data,
// whose only operator is the template's administrator. Returns a connection to it.
#include "engine/connection.h"
#include "engine/dataset.h"
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#ifndef PMAIN_PROGRAM_DIR
#error "benchmarks define PMAIN_PROGRAM_DIR"
#endif

inline std::unique_ptr<engine::Connection> RestoreBenchAccountSet(const std::string& dir) {
    engine::Connection m;
    m.open("Initial Catalog=master;Data Source=" + dir + "/data");
    std::string tpl = std::string(PMAIN_PROGRAM_DIR) + "NEWTPLBASE";
    engine::Dataset names;
    names.open(m, "RESTORE FILELISTONLY FROM DISK = '" + tpl + "'");
    m.execute("RESTORE DATABASE bench FROM DISK = '" + tpl + "' WITH MOVE '" + names.value(0, 0).toString() + "' TO 'bench.mdf', MOVE '" +
              names.value(1, 0).toString() + "' TO 'bench.ldf'");
    m.execute("create table his_file (fname varchar(50), fver varchar(50), fnr image)");
    auto b = std::make_unique<engine::Connection>();
    b->open("Initial Catalog=bench;Data Source=" + dir + "/data");
    return b;
}

// Items B00001… "测试件" with ids 1..count, written straight into the account set's file (inside the
// caller's transaction on the handle).
inline void InsertBenchItems(sqlite3* h, int count) {
    sqlite3_stmt* it = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO JC_WPINFO(ID,WP_NO,WP_MC,WP_CCBM,WP_SJBM,WP_CS,WP_TYF,WP_SFXJ) VALUES (?,?,'测试件',?,'00000',1,0,'')", -1, &it, nullptr);
    for (int i = 1; i <= count; ++i) {
        char no[16], code[16];
        std::snprintf(no, sizeof no, "B%05d", i);
        std::snprintf(code, sizeof code, "%05d", i);
        sqlite3_bind_int(it, 1, i);
        sqlite3_bind_text(it, 2, no, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(it, 3, code, -1, SQLITE_TRANSIENT);
        sqlite3_step(it);
        sqlite3_reset(it);
    }
    sqlite3_finalize(it);
}

// The best of n runs of f, in milliseconds.
template <class F> double BestOfMs(int n, F f) {
    double best = 1e18;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}
