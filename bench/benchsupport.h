#pragma once
// A benchmark's scratch account set: the empty template restored as "bench" under <dir>/data,
// whose only operator is the template's administrator. Returns a connection to it.
#include "engine/connection.h"
#include "engine/dataset.h"
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Per-call medians of several ways of doing one thing, in milliseconds, measured side by side: each
// sample runs every way a few times in turn (the first way changes each sample), so that a noisy
// moment of the machine falls on all of them alike. About budgetMs of running in all.
inline std::vector<double> InterleavedMedianMs(const std::vector<std::function<void()>>& ways, double budgetMs) {
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
    const size_t n = ways.size();
    double once = 0;
    for (const auto& w : ways) {   // warm: caches filled, statements prepared
        auto t0 = Clock::now();
        w();
        once += since(t0);
    }
    // a sample of each way lasts at least 2 ms, so that the clock's grain does not count
    const int reps = std::max(1, static_cast<int>(2.0 / std::max(once / static_cast<double>(n), 1e-3)));
    const int samples = std::clamp(static_cast<int>(budgetMs / std::max(once * reps, 1e-3)), 9, 201);
    std::vector<std::vector<double>> times(n);
    for (int s = 0; s < samples; ++s)
        for (size_t k = 0; k < n; ++k) {
            size_t w = (k + static_cast<size_t>(s)) % n;
            auto t0 = Clock::now();
            for (int i = 0; i < reps; ++i) ways[w]();
            times[w].push_back(since(t0) / reps);
        }
    std::vector<double> medians;
    for (auto& t : times) {
        std::nth_element(t.begin(), t.begin() + static_cast<long>(t.size() / 2), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}
