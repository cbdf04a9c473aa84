// Dataset benchmark: a large result of the factory-volume account set held in a dataset.
//  The first half of the login year's stock lines with every column of the stock-line view (line, header
//  and item: 76 columns), as a report or an export over the view reads them.
//  - memory: the values' own size (8 bytes a number, a text its bytes, nothing for a null) against what
//    the open dataset holds (resident memory of the process after opening minus before) and against the
//    process's peak. For the peak as /usr/bin/time -v sees it: --peak opens the dataset once and does
//    nothing else; --peak-none does the same but for the opening (the process without the dataset).
//  - opening: the dataset against a bare sqlite3_step loop over the same statement that reads every
//    column of every row, both on the same file in one process, best of three, alternating.
//  - a sort and a filter over the opened rows.
//
//   dataset_bench [--keep [folder]] [--peak | --peak-none]
#include "factorydata.h"
#include "engine/connection.h"
#include "engine/dataset.h"
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// kB of a line of /proc/self/status ("VmRSS:", "VmHWM:")
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
    return 0;
}

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

const char* const kQuery = "select * from view_crjl where nf = 2026 and djrq <= '2026-06-30' order by autoid";

} // namespace

int main(int argc, char** argv) {
    bool peak = false, peakNone = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--peak") == 0) peak = true;
        else if (std::strcmp(argv[i], "--peak-none") == 0) peakNone = true;
        else rest.push_back(argv[i]);
    }
    factory::Options o = factory::ParseOptions(static_cast<int>(rest.size()), rest.data(), "pmain-dataset-bench");
    factory::Summary s = factory::Prepare(o);
    if (!peak && !peakNone)
        std::printf("%s: %d documents, %d lines%s %.1f s\n", o.folder.c_str(), s.documents, s.lines, s.generated ? ", generated in" : ", reused",
                    s.seconds);
    engine::Connection conn;
    conn.open("Initial Catalog=bench;Data Source=" + o.folder + "/data");
    conn.scalar("select count(*) from jc_wpinfo");   // the connection and its schema are ready
    if (peak || peakNone) {
        engine::Dataset d;
        if (peak) d.open(conn, kQuery);
        std::printf("%s: %d rows x %d columns\n", peak ? "opened" : "not opened", d.recordCount(), d.fieldCount());
        return 0;
    }

    // memory
    long rssBefore = statusKb("VmRSS:");
    double values = 0;
    long rssAfter = 0, hwm = 0;
    size_t nulls = 0, cells = 0;
    int rows = 0, columns = 0;
    {
        engine::Dataset d;
        d.open(conn, kQuery);
        rssAfter = statusKb("VmRSS:");
        hwm = statusKb("VmHWM:");
        rows = d.recordCount();
        columns = d.fieldCount();
        for (int r = 0; r < rows; ++r)
            for (int f = 0; f < columns; ++f) {
                engine::CellRef c = d.cell(r, f);
                ++cells;
                if (c.isNull()) ++nulls;
                else if (c.type == engine::Value::Int || c.type == engine::Value::Float) values += 8;
                else values += static_cast<double>(c.s.size());
            }
    }
    double held = (rssAfter - rssBefore) * 1024.0;
    std::printf("\n%d rows x %d columns, %.0f%% of the cells null\n", rows, columns, 100.0 * static_cast<double>(nulls) / static_cast<double>(cells));
    std::printf("memory: values %.1f MiB; the open dataset holds %.1f MiB (resident %.1f -> %.1f MiB), ratio %.2f (target <= 2); process peak %.1f MiB\n",
                mib(values), mib(held), rssBefore / 1024.0, rssAfter / 1024.0, held / values, hwm / 1024.0);

    // opening
    sqlite3* raw = nullptr;
    sqlite3_open_v2((o.folder + "/data/bench.mdf").c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string translated = conn.translation(kQuery)->statements[0].sql[0];
    double bare = 1e18, load = 1e18;
    for (int round = 0; round < 3; ++round) {
        sqlite3_stmt* st = nullptr;
        auto t0 = Clock::now();
        if (sqlite3_prepare_v2(raw, translated.c_str(), -1, &st, nullptr) != SQLITE_OK) { std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw)); return 1; }
        size_t bytes = 0;
        int n = sqlite3_column_count(st), count = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: bytes += static_cast<size_t>(sqlite3_column_int64(st, i)) & 1; break;
                case SQLITE_FLOAT: bytes += sqlite3_column_double(st, i) > 0; break;
                case SQLITE_TEXT: sqlite3_column_text(st, i); bytes += static_cast<size_t>(sqlite3_column_bytes(st, i)); break;
                default: break;
                }
            }
            ++count;
        }
        sqlite3_finalize(st);
        bare = std::min(bare, ms(Clock::now() - t0));
        if (count != rows) { std::fprintf(stderr, "the bare loop read %d rows\n", count); return 1; }
        engine::Dataset d;
        t0 = Clock::now();
        d.open(conn, kQuery);
        load = std::min(load, ms(Clock::now() - t0));
    }
    std::printf("opening: bare sqlite3_step loop %.1f ms, dataset open %.1f ms, ratio %.3f (target <= 1.15)\n", bare, load, load / bare);

    engine::Dataset d;
    d.open(conn, kQuery);
    struct { const char* what; const char* text; bool sort; } ops[] = {
        {"filter", "wp_no like '%12%' or wp_mc like '%外圈%'", false},
        {"filter", "sub_wpsl > 500 and djrq >= '2026-03-01'", false},
        {"filter", "", false},
        {"sort", "wp_no DESC", true},
        {"sort", "djrq ASC, sub_wpsl DESC", true},
    };
    for (auto& op : ops) {
        double best = 1e18;
        int shown = 0;
        for (int round = 0; round < 3; ++round) {
            if (op.sort) d.setSort("");
            auto t0 = Clock::now();
            if (op.sort) d.setSort(op.text); else d.setFilter(op.text);
            best = std::min(best, ms(Clock::now() - t0));
            shown = d.recordCount();
        }
        std::printf("    %-6s %-44s %7.1f ms  (%d rows)\n", op.what, op.text[0] ? op.text : "(none)", best, shown);
    }
    sqlite3_close(raw);
    factory::Finish(o);
    return 0;
}
