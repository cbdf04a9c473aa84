// Engine benchmark.
//  The engine runs each statement as the program does: a query opened into a new dataset whose cells are
//  all read, an update executed; the bare side reads every column of every row.
//  (a) the program's statement shapes through the engine against the same statements written by hand
//      for SQLite and run on a bare prepared statement: the ratio of the two, in one run;
//  (a2) the same shapes issued as the program issues them, with fresh literals in every call, against the
//      same statements written with parameters and run by the engine with bound values, and against
//      hand-written statements with bound parameters: queries as the program runs them (each its own
//      read transaction), then every statement inside a transaction (the engine's own cost per call);
//      --no-lifting shows the same with every text translated and prepared on its own;
//  (b) a 100,000-row, 25-column stock-line result opened into a dataset against a bare sqlite3_step
//      loop over the same query, then client-side filters and sorts.
// Data: a new account set from NEWTPLBASE with 20,000 items, 50,000 documents and 200,000 lines.
// Options: --keep (the data of the last run), --a2 n (statement n of (a2) alone), --profile n,
// --profile-params n, --profile-bare n (one side of it for five seconds, for a profiler), --shape (the
// scan that finds a text's literals, alone), --only-b, --profile 0 (the open of (b) alone).
#include "engine/connection.h"
#include "engine/dataset.h"
#include "engine/sqlast.h"
#include <sqlite3.h>
#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads every column of a row with the call its value's type wants, as a dataset or a report would.
void readColumns(sqlite3_stmt* st, int n, size_t& bytes) {
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: bytes += static_cast<size_t>(sqlite3_column_int64(st, i)) & 1; break;
        case SQLITE_FLOAT: bytes += sqlite3_column_double(st, i) > 0; break;
        case SQLITE_TEXT: sqlite3_column_text(st, i); bytes += sqlite3_column_bytes(st, i); break;
        default: break;
        }
    }
}

// The engine's rows read, not kept: what reading costs beside storing.
struct ReadAll : engine::ResultSink {
    size_t bytes = 0, rows = 0;
    int n = 0;
    bool begin(const engine::ResultMeta& m) override { n = static_cast<int>(m.names.size()); return true; }
    void row(sqlite3_stmt* st) override { readColumns(st, n, bytes); ++rows; }
};

// The engine as the program uses it: a query opened into a new dataset whose every cell is read, a
// statement without rows executed.
size_t runAsProgram(engine::Connection& conn, const std::string& tsql, const engine::Params& params = {}) {
    size_t i = tsql.find_first_not_of(" \t\r\n");
    if (i == std::string::npos || (tsql[i] != 's' && tsql[i] != 'S')) {
        conn.execute(tsql, params);
        return 0;
    }
    engine::Dataset d;
    d.open(conn, tsql, params);
    size_t bytes = 0;
    for (int r = 0; r < d.recordCount(); ++r)
        for (int f = 0; f < d.fieldCount(); ++f) {
            engine::CellRef c = d.cell(r, f);
            switch (c.type) {
            case engine::Value::Int: bytes += static_cast<size_t>(c.i) & 1; break;
            case engine::Value::Float: bytes += c.d > 0; break;
            case engine::Value::Text: bytes += c.s.size(); break;
            default: break;
            }
        }
    return bytes;
}

void exec(sqlite3* h, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) { std::fprintf(stderr, "%s\n%s\n", sql, err); std::exit(1); }
}

void generate(sqlite3* h) {
    std::mt19937 rng(20251213);
    exec(h, "BEGIN");
    sqlite3_stmt* it = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_TYF, WP_SFXJ) VALUES (?,?,?,?,?,?,?,0,'')", -1, &it, nullptr);
    const char* names[] = {"深沟球轴承", "圆锥滚子轴承", "内圈", "外圈", "钢球", "保持架", "密封圈", "轴承钢管"};
    for (int i = 1; i <= 20000; ++i) {
        char no[32], gg[32], ccbm[48], sjbm[16];
        std::snprintf(no, sizeof no, "W%05d", i);
        std::snprintf(gg, sizeof gg, "%dx%dx%d", 10 + i % 90, 30 + i % 70, 5 + i % 20);
        std::snprintf(sjbm, sizeof sjbm, "%05d", 1 + i % 40);
        std::snprintf(ccbm, sizeof ccbm, "%s%05d", sjbm, i);
        sqlite3_bind_int(it, 1, i);
        sqlite3_bind_text(it, 2, no, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(it, 3, names[i % 8], -1, SQLITE_STATIC);
        sqlite3_bind_text(it, 4, gg, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(it, 5, "套", -1, SQLITE_STATIC);
        sqlite3_bind_text(it, 6, ccbm, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(it, 7, sjbm, -1, SQLITE_TRANSIENT);
        sqlite3_step(it);
        sqlite3_reset(it);
    }
    sqlite3_finalize(it);
    sqlite3_stmt* dh = nullptr;
    sqlite3_stmt* ln = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO DBJL (ID, DJLX, DWID, DJRQ, sh, djbh, ckid, djmc, nf) VALUES (?,?,?,?,1,?,?,?,?)", -1, &dh, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO DBJLSUB (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_ckid, sub_scph, sub_djrq, sub_nf, sub_bz) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ln, nullptr);
    const int types[] = {11, 12, 21, 22, 100, 101, 201, 301, 302};
    for (int d = 1; d <= 50000; ++d) {
        int year = d <= 20000 ? 2025 : 2026;
        char date[16], bh[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, 1 + (d % 12), 1 + (d % 28));
        int djlx = types[d % 9];
        std::snprintf(bh, sizeof bh, "BH%04d%06d", year, d);
        int fg = (djlx == 21 || djlx == 12 || djlx == 201 || djlx == 302) ? -1 : 1;
        sqlite3_bind_int(dh, 1, d);
        sqlite3_bind_int(dh, 2, djlx);
        sqlite3_bind_int(dh, 3, 1 + d % 300);
        sqlite3_bind_text(dh, 4, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(dh, 5, bh, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(dh, 6, 1 + d % 5);
        sqlite3_bind_text(dh, 7, fg > 0 ? "入库单" : "出库单", -1, SQLITE_STATIC);
        sqlite3_bind_int(dh, 8, year);
        sqlite3_step(dh);
        sqlite3_reset(dh);
        for (int k = 0; k < 4; ++k) {
            int wp = 1 + static_cast<int>(rng() % 20000);
            double qty = static_cast<double>(rng() % 100000) / 100.0, price = static_cast<double>(rng() % 10000) / 100.0;
            char ph[16];
            std::snprintf(ph, sizeof ph, "P%05d", static_cast<int>(rng() % 5000));
            sqlite3_bind_int(ln, 1, d);
            sqlite3_bind_int(ln, 2, wp);
            sqlite3_bind_double(ln, 3, qty);
            sqlite3_bind_int(ln, 4, fg);
            sqlite3_bind_double(ln, 5, price);
            sqlite3_bind_double(ln, 6, qty * price);
            sqlite3_bind_double(ln, 7, price * 0.8);
            sqlite3_bind_int(ln, 8, 1 + d % 5);
            sqlite3_bind_text(ln, 9, ph, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ln, 10, date, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ln, 11, year);
            sqlite3_bind_text(ln, 12, "", -1, SQLITE_STATIC);
            sqlite3_step(ln);
            sqlite3_reset(ln);
        }
    }
    sqlite3_finalize(dh);
    sqlite3_finalize(ln);
    exec(h, "COMMIT");
    exec(h, "ANALYZE");
}

struct Pair { const char* tsql; const char* sqlite; };

// The statement shapes of the program (as it writes them) and a careful hand translation of each.
const Pair kStatements[] = {
    {" select isnull(max(id),0)+1 from dbjl", "select ifnull(max(id),0)+1 from dbjl"},
    {"select sum(sub_fg*sub_wpsl) from dbjlsub where sub_id in (select id from dbjl where nf = 2026) and sub_wpid= 777 and sub_ckid = 2",
     "select round(sum(sub_fg*sub_wpsl),4) from dbjlsub where exists (select 1 from dbjl where dbjl.id = sub_id and nf = 2026) and sub_wpid= 777 and sub_ckid = 2"},
    {"select count(*) from dbjl where djlx = 21 and year(djrq) = '2026' and MONTH(DJRQ) = '5'",
     "select count(*) from dbjl where djlx = 21 and CAST(strftime('%Y',djrq) AS INTEGER) = 2026 and CAST(strftime('%m',djrq) AS INTEGER) = 5"},
    {" select  * ,   ltrim(rtrim(wp_mc))+ltrim(rtrim(wp_gg))  as mcgg from JC_WPINFO     where wp_sjbm='00007'  order by wp_no asc ",
     "select *, ltrim(rtrim(wp_mc))||ltrim(rtrim(wp_gg)) as mcgg from JC_WPINFO where wp_sjbm='00007' order by wp_no asc"},
    {"  SELECT  sub_ckid,sub_wpid,sum(sub_fg*sub_wpsl) as kcs FROM dbjlsub    where  sub_id in (select id from dbjl where   nf = 2026) group by  sub_ckid,sub_wpid  ",
     "SELECT sub_ckid,sub_wpid,round(sum(sub_fg*sub_wpsl),4) as kcs FROM dbjlsub where sub_id in (select id from dbjl where nf = 2026) group by sub_ckid,sub_wpid"},
    {"select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=31234",
     "select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=31234"},
    {"select count(*) from dbjl where djrq >= '2026-1-1' and djrq <= '2026-01-31'",
     "select count(*) from dbjl where djrq >= '2026-01-01' and djrq <= '2026-01-31'"},
    {"select top 1 djbh from dbjl where djlx = 21 order by id desc", "select djbh from dbjl where djlx = 21 order by id desc limit 1"},
    {" select id from jc_wpinfo where wp_no = 'w01234'", "select id from jc_wpinfo where wp_no = 'w01234'"},
    {"select sub_wpid, sum(sub_wpsl*sub_fg*sub_cbj)/sum(sub_fg*sub_wpsl) as cbj from dbjlsub where sub_id in (select id from dbjl where nf = 2025) group by sub_wpid having sum(sub_wpsl*sub_fg) <> 0",
     "select sub_wpid, round(CAST(round(sum(sub_wpsl*sub_fg*sub_cbj),8) AS REAL)/round(sum(sub_fg*sub_wpsl),4),6) as cbj from dbjlsub where sub_id in (select id from dbjl where nf = 2025) group by sub_wpid having round(sum(sub_wpsl*sub_fg),4) <> 0"},
    {"SELECT *,yl=(select sum(sub_wpsl*sub_fg) from dbjlsub where autoid <= a.autoid and sub_wpid=500) FROM dbjlsub a where sub_wpid=500",
     "SELECT *,(select round(sum(sub_wpsl*sub_fg),4) from dbjlsub where autoid <= a.autoid and sub_wpid=500) as yl FROM dbjlsub a where sub_wpid=500"},
    {"select djrq,djbh,djmc,sub_wpsl*sub_fg as sl from view_crjl where (nf = 2026) and djrq<='2026-03-31' and sub_wpid = 4321 order by sub_djrq asc",
     "select djrq,djbh,djmc,round(sub_wpsl*sub_fg,4) as sl from view_crjl where nf = 2026 and djrq<='2026-03-31' and sub_wpid = 4321 order by sub_djrq asc"},
};


// The program's statements as it sends them: values pasted into the text, new in every call. Each has
// the hand-written statement with bound parameters that does the same, and binds the same values.
struct Fresh {
    const char* name;
    std::string (*tsql)(int k);
    const char* sqlite;
    void (*bind)(sqlite3_stmt* st, int k);
    // the program's statement written with parameters, and their values: the engine's own bound form
    const char* bound;
    engine::Params (*params)(int k);
};

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}
int item(int k) { return 1 + (k * 7919) % 20000; }
int doc(int k) { return 1 + (k * 104729) % 50000; }
std::string itemNo(int k) { return fmt("w%05d", item(k)); }
void bindText(sqlite3_stmt* st, int i, const std::string& s) { sqlite3_bind_text(st, i, s.c_str(), -1, SQLITE_TRANSIENT); }
engine::Value I(int v) { return engine::Value::integer(v); }
engine::Value T(std::string v) { return engine::Value::text(std::move(v)); }

const Fresh kFresh[] = {
    {"stock of an item in a store",
     [](int k) { return fmt("select sum(sub_fg*sub_wpsl) from dbjlsub where sub_id in (select id from dbjl where nf = %d) and sub_wpid= %d and sub_ckid = %d", 2025 + k % 2, item(k), 1 + k % 5); },
     "select round(sum(sub_fg*sub_wpsl),4) from dbjlsub where exists (select 1 from dbjl where dbjl.id = sub_id and nf = ?1) and sub_wpid= ?2 and sub_ckid = ?3",
     [](sqlite3_stmt* st, int k) { sqlite3_bind_int(st, 1, 2025 + k % 2); sqlite3_bind_int(st, 2, item(k)); sqlite3_bind_int(st, 3, 1 + k % 5); },
     "select sum(sub_fg*sub_wpsl) from dbjlsub where sub_id in (select id from dbjl where nf = :nf) and sub_wpid= :wp and sub_ckid = :ck",
     [](int k) { return engine::Params{{"nf", I(2025 + k % 2)}, {"wp", I(item(k))}, {"ck", I(1 + k % 5)}}; }},
    {"documents of a month",
     [](int k) { return fmt("select count(*) from dbjl where djlx = %d and year(djrq) = '2026' and MONTH(DJRQ) = '%d'", k % 2 ? 21 : 11, 1 + k % 12); },
     "select count(*) from dbjl where djlx = ?1 and CAST(strftime('%Y',djrq) AS INTEGER) = ?2 and CAST(strftime('%m',djrq) AS INTEGER) = ?3",
     [](sqlite3_stmt* st, int k) { sqlite3_bind_int(st, 1, k % 2 ? 21 : 11); sqlite3_bind_int(st, 2, 2026); sqlite3_bind_int(st, 3, 1 + k % 12); },
     "select count(*) from dbjl where djlx = :lx and year(djrq) = :y and MONTH(DJRQ) = :m",
     [](int k) { return engine::Params{{"lx", I(k % 2 ? 21 : 11)}, {"y", I(2026)}, {"m", I(1 + k % 12)}}; }},
    {"items of a class",
     [](int k) { return fmt(" select  * ,   ltrim(rtrim(wp_mc))+ltrim(rtrim(wp_gg))  as mcgg from JC_WPINFO     where wp_sjbm='%05d'  order by wp_no asc ", 1 + k % 40); },
     "select *, ltrim(rtrim(wp_mc))||ltrim(rtrim(wp_gg)) as mcgg from JC_WPINFO where wp_sjbm=?1 order by wp_no asc",
     [](sqlite3_stmt* st, int k) { bindText(st, 1, fmt("%05d", 1 + k % 40)); },
     " select  * ,   ltrim(rtrim(wp_mc))+ltrim(rtrim(wp_gg))  as mcgg from JC_WPINFO     where wp_sjbm=:c  order by wp_no asc ",
     [](int k) { return engine::Params{{"c", T(fmt("%05d", 1 + k % 40))}}; }},
    {"lines of a document",
     [](int k) { return fmt("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=%d", doc(k)); },
     "select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=?1",
     [](sqlite3_stmt* st, int k) { sqlite3_bind_int(st, 1, doc(k)); },
     "select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=:d",
     [](int k) { return engine::Params{{"d", I(doc(k))}}; }},
    {"documents between dates",
     [](int k) { return fmt("select count(*) from dbjl where djrq >= '2026-%d-1' and djrq <= '2026-%02d-28'", 1 + k % 12, 1 + k % 12); },
     "select count(*) from dbjl where djrq >= ?1 and djrq <= ?2",
     [](sqlite3_stmt* st, int k) { bindText(st, 1, fmt("2026-%02d-01", 1 + k % 12)); bindText(st, 2, fmt("2026-%02d-28", 1 + k % 12)); },
     "select count(*) from dbjl where djrq >= :a and djrq <= :b",
     [](int k) { return engine::Params{{"a", T(fmt("2026-%02d-01", 1 + k % 12))}, {"b", T(fmt("2026-%02d-28", 1 + k % 12))}}; }},
    {"item by number",
     [](int k) { return " select id from jc_wpinfo where wp_no = '" + itemNo(k) + "'"; },
     "select id from jc_wpinfo where wp_no = ?1",
     [](sqlite3_stmt* st, int k) { bindText(st, 1, itemNo(k)); },
     " select id from jc_wpinfo where wp_no = :no",
     [](int k) { return engine::Params{{"no", T(itemNo(k))}}; }},
    {"document header by key",
     [](int k) { return fmt("select * from dbjl where id = %d", doc(k)); },
     "select * from dbjl where id = ?1",
     [](sqlite3_stmt* st, int k) { sqlite3_bind_int(st, 1, doc(k)); },
     "select * from dbjl where id = :id",
     [](int k) { return engine::Params{{"id", I(doc(k))}}; }},
    {"stock card of an item",
     [](int k) { return fmt("select djrq,djbh,djmc,sub_wpsl*sub_fg as sl from view_crjl where (nf = 2026) and djrq<='2026-%02d-28' and sub_wpid = %d order by sub_djrq asc", 1 + k % 12, item(k)); },
     "select djrq,djbh,djmc,round(sub_wpsl*sub_fg,4) as sl from view_crjl where nf = 2026 and djrq<=?1 and sub_wpid = ?2 order by sub_djrq asc",
     [](sqlite3_stmt* st, int k) { bindText(st, 1, fmt("2026-%02d-28", 1 + k % 12)); sqlite3_bind_int(st, 2, item(k)); },
     "select djrq,djbh,djmc,sub_wpsl*sub_fg as sl from view_crjl where (nf = 2026) and djrq<=:d and sub_wpid = :wp order by sub_djrq asc",
     [](int k) { return engine::Params{{"d", T(fmt("2026-%02d-28", 1 + k % 12))}, {"wp", I(item(k))}}; }},
    {"update a line",
     [](int k) { return fmt("update dbjlsub set sub_bz = '%d', sub_wpdj = %d.25 where autoid = %d", k, k % 100, 1 + (k * 7) % 200000); },
     "update dbjlsub set sub_bz = ?1, sub_wpdj = ?2 where autoid = ?3",
     [](sqlite3_stmt* st, int k) { bindText(st, 1, std::to_string(k)); sqlite3_bind_double(st, 2, k % 100 + 0.25); sqlite3_bind_int(st, 3, 1 + (k * 7) % 200000); },
     "update dbjlsub set sub_bz = :bz, sub_wpdj = :dj where autoid = :id",
     [](int k) { return engine::Params{{"bz", T(std::to_string(k))}, {"dj", engine::Value::real(k % 100 + 0.25)}, {"id", I(1 + (k * 7) % 200000)}}; }},
};

// One call of a side of (a2): 0 the engine with fresh literals (tail appended to the text), 1 the engine
// with the statement written with parameters, 2 the hand-written statement on the bare handle.
void callSide(int side, const Fresh& f, engine::Connection& conn, sqlite3_stmt* st, int k, const std::string& tail) {
    if (side == 0) runAsProgram(conn, tail.empty() ? f.tsql(k) : f.tsql(k) + tail);
    else if (side == 1) runAsProgram(conn, f.bound, f.params(k));
    else {
        f.bind(st, k);
        size_t bytes = 0;
        int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) readColumns(st, n, bytes);
        sqlite3_reset(st);
    }
}

// A write transaction of a side's connection, and its rollback.
void beginSide(int side, engine::Connection& conn, sqlite3* raw) {
    if (side == 2) exec(raw, "BEGIN IMMEDIATE");
    else conn.beginTransaction();
}
void rollbackSide(int side, engine::Connection& conn, sqlite3* raw) {
    if (side == 2) exec(raw, "ROLLBACK");
    else conn.rollback();
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "pmain-bench").string();
    bool keep = false, onlyB = false;
    int onlyA2 = 0;   // (a2) alone, for one statement
    bool noLifting = false;
    int profile = 1000000;   // none
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--keep") keep = true;
        else if (std::string(argv[i]) == "--only-b") onlyB = true;   // the dataset open alone, for profiling
        else if (std::string(argv[i]) == "--shape") profile = -100;   // the literal scan alone
        else if (std::string(argv[i]) == "--no-lifting") noLifting = true;   // every text translated and prepared on its own, as before literals were lifted
        else if (std::string(argv[i]) == "--a2" && i + 1 < argc) onlyA2 = std::atoi(argv[++i]);   // (a2) of statement n alone
        else if (std::string(argv[i]) == "--profile" && i + 1 < argc) profile = std::atoi(argv[++i]);   // statement n of (a2) alone, engine side; 0: the open of (b) alone
        else if (std::string(argv[i]) == "--profile-params" && i + 1 < argc) profile = 100 + std::atoi(argv[++i]);   // the same, written with parameters
        else if (std::string(argv[i]) == "--profile-bare" && i + 1 < argc) profile = -std::atoi(argv[++i]);   // the same, bare SQLite
    }
    // the scan that finds a text's literals alone, over the texts of (a2)
    if (profile == -100) {
        engine::sql::Shape shape;
        for (const Fresh& f : kFresh) {
            std::vector<std::string> texts;
            for (int k = 0; k < 1000; ++k) texts.push_back(f.tsql(k));
            size_t keys = 0;
            auto t0 = Clock::now();
            for (int r = 0; r < 200; ++r)
                for (const std::string& t : texts) { engine::sql::shapeOf(t, shape); keys += shape.key.size(); }
            std::printf("%-30s %4zu characters: %6.1f ns per text (%zu)\n", f.name, texts[0].size(), 1e6 * ms(Clock::now() - t0) / 200000, keys % 7);
        }
        return 0;
    }
    if (!keep || !fs::exists(dir + "/bench.mdf")) {
        fs::remove_all(dir);
        engine::Connection m;
        m.open("Initial Catalog=master;Data Source=" + dir);
        std::string tpl = std::string(PMAIN_PROGRAM_DIR) + "NEWTPLBASE";
        engine::Dataset files;
        files.open(m, "RESTORE FILELISTONLY FROM DISK = '" + tpl + "'");
        m.execute("RESTORE DATABASE bench FROM DISK = '" + tpl + "' WITH MOVE '" + files.value(0, 0).toString() + "' TO 'bench.mdf', MOVE '" +
                  files.value(1, 0).toString() + "' TO 'bench.ldf'");
        sqlite3* h = nullptr;
        sqlite3_open((dir + "/bench.mdf").c_str(), &h);
        auto t0 = Clock::now();
        generate(h);
        sqlite3_close(h);
        std::printf("generated 20,000 items, 50,000 documents, 200,000 lines in %.0f ms\n", ms(Clock::now() - t0));
    }
    engine::Connection conn;
    conn.open("Initial Catalog=bench;Data Source=" + dir);
    if (noLifting) conn.setParameterization(false);
    sqlite3* raw = nullptr;
    sqlite3_open_v2((dir + "/bench.mdf").c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(raw, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);

    // one side of one statement of (a2) alone for five seconds, for a profiler: batches of the same 10,000
    // values, each batch in a transaction that is rolled back
    if (int n = std::abs(profile) % 100; profile != 0 && n >= 1 && n <= static_cast<int>(std::size(kFresh))) {
        const Fresh& f = kFresh[n - 1];
        int side = profile < 0 ? 2 : profile > 100 ? 1 : 0;
        sqlite3_stmt* st = nullptr;
        if (side == 2 && sqlite3_prepare_v2(raw, f.sqlite, -1, &st, nullptr) != SQLITE_OK) { std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw)); return 1; }
        auto t0 = Clock::now();
        long calls = 0;
        while (ms(Clock::now() - t0) < 5000) {
            beginSide(side, conn, raw);
            for (int k = 0; k < 10000; ++k, ++calls) callSide(side, f, conn, st, k, {});
            rollbackSide(side, conn, raw);
        }
        double us = 1000 * ms(Clock::now() - t0) / static_cast<double>(calls);
        sqlite3_finalize(st);
        for (sqlite3_stmt* p = sqlite3_next_stmt(conn.handle(), nullptr); p; p = sqlite3_next_stmt(conn.handle(), p))
            std::printf("prepared: %s\n", sqlite3_sql(p));
        std::printf("%s, %s: %.3f us per call\n", f.name, side == 0 ? "fresh literals" : side == 1 ? "with parameters" : "bare", us);
        return 0;
    }

    // (a)
    if (!onlyB && profile != 0) {
        std::printf("\n(a) statements: engine vs hand-translated on bare SQLite (both reuse prepared statements, both single-thread handles)\n");
        std::printf("%-4s %10s %10s %7s  %s\n", "#", "engine ms", "bare ms", "ratio", "statement");
        double totalE = 0, totalR = 0;
        int idx = 0;
        for (const Pair& p : kStatements) {
            if (onlyA2) break;
            ++idx;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(raw, p.sqlite, -1, &st, nullptr) != SQLITE_OK) { std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw)); return 1; }
            // calibrate the repetitions to about 150 ms
            auto c0 = Clock::now();
            runAsProgram(conn, p.tsql);
            double once = std::max(0.01, ms(Clock::now() - c0));
            int reps = std::max(3, static_cast<int>(150.0 / once));
            double bestE = 1e18, bestR = 1e18;
            for (int round = 0; round < 3; ++round) {
                auto t0 = Clock::now();
                for (int i = 0; i < reps; ++i) runAsProgram(conn, p.tsql);
                bestE = std::min(bestE, ms(Clock::now() - t0));
                t0 = Clock::now();
                for (int i = 0; i < reps; ++i) {
                    size_t bytes = 0;
                    int n = sqlite3_column_count(st);
                    while (sqlite3_step(st) == SQLITE_ROW) readColumns(st, n, bytes);
                    sqlite3_reset(st);
                }
                bestR = std::min(bestR, ms(Clock::now() - t0));
            }
            sqlite3_finalize(st);
            totalE += bestE / reps;
            totalR += bestR / reps;
            std::string shown = p.tsql;
            if (shown.size() > 70) shown = shown.substr(0, 67) + "...";
            std::printf("%-4d %10.3f %10.3f %7.3f  %s\n", idx, bestE / reps, bestR / reps, bestE / bestR, shown.c_str());
    }
    std::printf("all statements, one run each: engine %.3f ms, bare %.3f ms, ratio %.3f (target <= 1.10)\n", totalE, totalR, totalE / totalR);

        // (a2), twice: as the program runs the statements, and all inside transactions
        for (bool inTransaction : {false, true}) {
            if (!inTransaction)
                std::printf("\n(a2) fresh literals in every call (as the program sends them) vs the same statements written with parameters,\n"
                            "     run by the engine with bound values, and vs hand-written SQLite statements with bound parameters.\n"
                            "     As the program runs them: a query on its own (a read transaction of its own), a change inside a transaction\n");
            else
                std::printf("\n(a2') the same, every statement inside a transaction (as in a document's save): the engine's own cost per call\n");
            std::printf("%-4s %10s %10s %10s %8s %8s  %s\n", "#", "fresh ms", "params ms", "bare ms", "/params", "/bare", "statement");
            double totalFE = 0, totalFP = 0, totalFR = 0, worstP = 0, worstR = 0;
            idx = 0;
            for (const Fresh& f : kFresh) {
                ++idx;
                if (onlyA2 && idx != onlyA2) continue;
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(raw, f.sqlite, -1, &st, nullptr) != SQLITE_OK) { std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw)); return 1; }
                auto c0 = Clock::now();
                runAsProgram(conn, f.tsql(0));
                runAsProgram(conn, f.bound, f.params(0));
                double once = std::max(0.005, ms(Clock::now() - c0) / 2);
                int reps = std::max(20, std::min(20000, static_cast<int>(60.0 / once)));
                // every side runs the same values in every round, the first round warming each connection's
                // pages; the sides take turns, the first changing every round
                const int k0 = 1;
                // a change runs in a transaction that is rolled back, so that it changes nothing for the next
                // side; both sides take a write transaction (either one's makes the other connection read its
                // pages anew)
                bool transaction = inTransaction || f.sqlite[0] != 's';
                // without lifting, a text is also made new in every round, so that no round finds the
                // texts of the one before in the engine's caches
                int round = 0;
                auto timed = [&](int side) {
                    if (transaction) beginSide(side, conn, raw);
                    std::string tail = side == 0 && noLifting ? " -- " + std::to_string(round) : "";
                    auto t0 = Clock::now();
                    for (int i = 0, k = k0; i < reps; ++i, ++k) callSide(side, f, conn, st, k, tail);
                    double t = ms(Clock::now() - t0);
                    if (transaction) rollbackSide(side, conn, raw);
                    return t;
                };
                double best[3] = {1e18, 1e18, 1e18};
                for (round = 0; round < 7; ++round)
                    for (int j = 0; j < 3; ++j) {
                        int side = (round + j) % 3;
                        best[side] = std::min(best[side], timed(side));
                    }
                double bestE = best[0], bestP = best[1], bestR = best[2];
                sqlite3_finalize(st);
                totalFE += bestE / reps;
                totalFP += bestP / reps;
                totalFR += bestR / reps;
                worstP = std::max(worstP, bestE / bestP);
                worstR = std::max(worstR, bestE / bestR);
                std::printf("%-4d %10.4f %10.4f %10.4f %8.3f %8.3f  %s\n", idx, bestE / reps, bestP / reps, bestR / reps, bestE / bestP,
                            bestE / bestR, f.name);
            }
            std::printf("fresh literals per round of all: engine %.3f ms; with parameters %.3f ms, ratio %.3f, worst statement %.3f (target <= 1.2);\n"
                        "  bare SQLite %.3f ms, ratio %.3f, worst statement %.3f\n",
                        totalFE, totalFP, totalFE / totalFP, worstP, totalFR, totalFE / totalFR, worstR);
        }
    }

    if (onlyA2) return 0;

    // (b)
    const char* query25 =
        "select top 100000 autoid, sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_djrq, sub_nf, "
        "ID, DJLX, DWID, DJRQ, djbh, djmc, nf, wp_no, wp_mc, wp_gg, wp_jldw, wp_ccbm from view_crjl order by autoid";
    std::string translated = conn.translation(query25)->statements[0].sql[0];
    if (profile == 0) {
        double best = 1e18;
        for (int i = 0; i < 20; ++i) {
            engine::Dataset d;
            auto t0 = Clock::now();
            d.open(conn, query25);
            best = std::min(best, ms(Clock::now() - t0));
        }
        std::printf("dataset open: best %.1f ms\n", best);
        return 0;
    }
    double bare = 1e18, load = 1e18, through = 1e18;
    for (int round = 0; round < 5; ++round) {
        sqlite3_stmt* st = nullptr;
        auto t0 = Clock::now();
        sqlite3_prepare_v2(raw, translated.c_str(), -1, &st, nullptr);
        size_t bytes = 0, rows = 0;
        int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) { readColumns(st, n, bytes); ++rows; }
        sqlite3_finalize(st);
        bare = std::min(bare, ms(Clock::now() - t0));
        if (rows != 100000) { std::fprintf(stderr, "the bare loop read %zu rows\n", rows); return 1; }
        t0 = Clock::now();
        ReadAll sink;
        conn.run(query25, {}, &sink);
        through = std::min(through, ms(Clock::now() - t0));
        engine::Dataset d;
        t0 = Clock::now();
        d.open(conn, query25);
        load = std::min(load, ms(Clock::now() - t0));
        if (d.recordCount() != 100000 || d.fieldCount() != 25) { std::fprintf(stderr, "unexpected result shape\n"); return 1; }
    }
    std::printf("\n(b) 100,000 rows x 25 columns: bare sqlite3_step loop %.1f ms, dataset open %.1f ms, ratio %.2f (target <= 1.15)\n",
                bare, load, load / bare);
    std::printf("    the engine reading every cell without keeping it %.1f ms (%.2f)\n", through, through / bare);
    engine::Dataset d;
    d.open(conn, query25);
    struct { const char* what; const char* text; bool sort; } ops[] = {
        {"filter", "wp_no like '%12%' or wp_mc like '%外圈%'", false},
        {"filter", "sub_wpsl > 500 and djrq >= '2026-03-01'", false},
        {"filter", "", false},
        {"sort", "wp_no DESC", true},
        {"sort", "sub_wpsl ASC", true},
        {"sort", "djrq ASC, wp_mc DESC", true},
    };
    for (auto& op : ops) {
        double best = 1e18;
        int rows = 0;
        for (int round = 0; round < 3; ++round) {
            if (op.sort) d.setSort("");
            auto t0 = Clock::now();
            if (op.sort) d.setSort(op.text); else d.setFilter(op.text);
            best = std::min(best, ms(Clock::now() - t0));
            rows = d.recordCount();
        }
        std::printf("    %-6s %-48s %7.1f ms  (%d rows)\n", op.what, op.text[0] ? op.text : "(none)", best, rows);
    }
    sqlite3_close(raw);
    return 0;
}
