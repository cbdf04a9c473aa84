// PostgreSQL benchmark (pg_bench host:port [--rows]; scripts/server.sh start prints the port of a local cluster).
//  (a) the engine benchmark's statement shapes through the engine on the server against the same
//      statements written by hand for PostgreSQL and run on raw libpq (both prepared, same data);
//  (b) saving a 50-line stock document through the store's protocol, with its round trips counted.
// Data: a new account set from NEWTPLBASE with 20,000 items, 50,000 documents and 200,000 lines, made
// on the server by generate_series.
#include "admin/login.h"
#include "core/helpers.h"
#include "data/tdm.h"
#include "engine/connection.h"
#include "engine/dataset.h"
#include "benchdocument.h"
#include "benchsupport.h"
#include <libpq-fe.h>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads every column of every row as the program's readers (datasets, report rows) read them: the
// server's cells where they lie. With --rows, as a reader that wants an embedded statement's row.
bool gRows = false;
struct ReadAll : engine::ResultSink {
    size_t bytes = 0;
    int n = 0;
    bool begin(const engine::ResultMeta& m) override { n = static_cast<int>(m.names.size()); return true; }
    void row(sqlite3_stmt* st) override {
        for (int i = 0; i < n; ++i)
            if (sqlite3_column_type(st, i) == SQLITE_TEXT) { sqlite3_column_text(st, i); bytes += sqlite3_column_bytes(st, i); }
            else bytes += sqlite3_column_int64(st, i) & 1;
    }
    bool cells(const engine::CellRef* row, int count) override {
        if (gRows) return false;
        for (int i = 0; i < count; ++i)
            if (row[i].type == engine::Value::Text) bytes += row[i].s.size() + (row[i].s.empty() ? 0 : row[i].s[0] & 1);
            else bytes += row[i].i & 1;
        return true;
    }
};

// ordered: for a grouped statement, the hand translation with the order of the groups the program is
// given (the embedded engine gives groups in the order of their keys, and so does the engine on the server)
struct Pair { const char* tsql; const char* pg; const char* ordered = nullptr; };

// The statement shapes of the engine benchmark and a careful hand translation of each for PostgreSQL.
const Pair kStatements[] = {
    {" select isnull(max(id),0)+1 from dbjl", "select coalesce(max(id),0)+1 from dbjl"},
    {"select sum(sub_fg*sub_wpsl) from dbjlsub where sub_id in (select id from dbjl where nf = 2026) and sub_wpid= 777 and sub_ckid = 2",
     "select sum(sub_fg*sub_wpsl) from dbjlsub where sub_id in (select id from dbjl where nf = 2026) and sub_wpid = 777 and sub_ckid = 2"},
    {"select count(*) from dbjl where djlx = 21 and year(djrq) = '2026' and MONTH(DJRQ) = '5'",
     "select count(*) from dbjl where djlx = 21 and extract(year from djrq) = 2026 and extract(month from djrq) = 5"},
    {" select  * ,   ltrim(rtrim(wp_mc))+ltrim(rtrim(wp_gg))  as mcgg from JC_WPINFO     where wp_sjbm='00007'  order by wp_no asc ",
     "select *, btrim(wp_mc, ' ') || btrim(wp_gg, ' ') as mcgg from jc_wpinfo where wp_sjbm = '00007' order by wp_no"},
    {"  SELECT  sub_ckid,sub_wpid,sum(sub_fg*sub_wpsl) as kcs FROM dbjlsub    where  sub_id in (select id from dbjl where   nf = 2026) group by  sub_ckid,sub_wpid  ",
     "select sub_ckid, sub_wpid, sum(sub_fg*sub_wpsl) as kcs from dbjlsub where sub_id in (select id from dbjl where nf = 2026) group by sub_ckid, sub_wpid",
     "select sub_ckid, sub_wpid, sum(sub_fg*sub_wpsl) as kcs from dbjlsub where sub_id in (select id from dbjl where nf = 2026) group by sub_ckid, sub_wpid "
     "order by sub_ckid nulls first, sub_wpid nulls first"},
    {"select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=31234",
     "select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw, b.wp_fzdw from dbjlsub a left join jc_wpinfo b on a.sub_wpid = b.id where a.sub_id = 31234"},
    {"select count(*) from dbjl where djrq >= '2026-1-1' and djrq <= '2026-01-31'",
     "select count(*) from dbjl where djrq >= '2026-01-01' and djrq <= '2026-01-31'"},
    {"select top 1 djbh from dbjl where djlx = 21 order by id desc", "select djbh from dbjl where djlx = 21 order by id desc limit 1"},
    {" select id from jc_wpinfo where wp_no = 'w01234'", "select id from jc_wpinfo where wp_no = 'w01234'"},
    {"select sub_wpid, sum(sub_wpsl*sub_fg*sub_cbj)/sum(sub_fg*sub_wpsl) as cbj from dbjlsub where sub_id in (select id from dbjl where nf = 2025) group by sub_wpid having sum(sub_wpsl*sub_fg) <> 0",
     "select sub_wpid, round(sum(sub_wpsl*sub_fg*sub_cbj)/sum(sub_fg*sub_wpsl), 6) as cbj from dbjlsub where sub_id in (select id from dbjl where nf = 2025) "
     "group by sub_wpid having sum(sub_wpsl*sub_fg) <> 0",
     "select sub_wpid, round(sum(sub_wpsl*sub_fg*sub_cbj)/sum(sub_fg*sub_wpsl), 6) as cbj from dbjlsub where sub_id in (select id from dbjl where nf = 2025) "
     "group by sub_wpid having sum(sub_wpsl*sub_fg) <> 0 order by sub_wpid nulls first"},
    {"SELECT *,yl=(select sum(sub_wpsl*sub_fg) from dbjlsub where autoid <= a.autoid and sub_wpid=500) FROM dbjlsub a where sub_wpid=500",
     "select *, (select sum(sub_wpsl*sub_fg) from dbjlsub where autoid <= a.autoid and sub_wpid = 500) as yl from dbjlsub a where sub_wpid = 500"},
    {"select djrq,djbh,djmc,sub_wpsl*sub_fg as sl from view_crjl where (nf = 2026) and djrq<='2026-03-31' and sub_wpid = 4321 order by sub_djrq asc",
     "select djrq, djbh, djmc, sub_wpsl*sub_fg as sl from view_crjl where nf = 2026 and djrq <= '2026-03-31' and sub_wpid = 4321 order by sub_djrq nulls first"},
};

void must(PGresult* r, const char* what) {
    ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) { std::fprintf(stderr, "%s: %s\n", what, PQresultErrorMessage(r)); std::exit(1); }
    PQclear(r);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) { std::fprintf(stderr, "usage: pg_bench host:port [--rows]\n"); return 2; }
    gRows = argc > 2 && std::string(argv[2]) == "--rows";
    const std::string source = "pg:" + std::string(argv[1]) + "/pmainpgbench_";
    const std::string dir = (fs::temp_directory_path() / "pmain-pg-bench").string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        engine::Connection m;
        m.open("User ID=sa;Initial Catalog=master;Data Source=" + source);
        try { m.execute("drop database bench"); } catch (const engine::SqlError&) {}
        std::string tpl = std::string(PMAIN_PROGRAM_DIR) + "NEWTPLBASE";
        m.execute("RESTORE DATABASE bench FROM DISK = '" + tpl + "'");
    }
    engine::PgAddress address = *engine::serverAddress(source);
    address.user = "sa";
    {
        // the data are made by a session of their own: the two sides measured below start alike, on
        // server processes that have done nothing else (one that made the data runs the statements
        // faster by tens of percent, whichever side it serves)
        engine::PgSession maker(address, "bench");
        auto t0 = Clock::now();
        maker.exec(
            "DELETE FROM dbjlsub; DELETE FROM dbjl; DELETE FROM jc_wpinfo;"
            "INSERT INTO jc_wpinfo (id, wp_no, wp_mc, wp_gg, wp_jldw, wp_ccbm, wp_sjbm, wp_tyf, wp_sfxj, wp_cs) "
            "SELECT i, 'W' || lpad(i::text, 5, '0'), (ARRAY['深沟球轴承','圆锥滚子轴承','内圈','外圈','钢球','保持架','密封圈','轴承钢管'])[i % 8 + 1], "
            "(10 + i % 90) || 'x' || (30 + i % 70) || 'x' || (5 + i % 20), '套', lpad((1 + i % 40)::text, 5, '0') || lpad(i::text, 5, '0'), "
            "lpad((1 + i % 40)::text, 5, '0'), 0, '', 1 FROM generate_series(1, 20000) i;"
            "INSERT INTO dbjl (id, djlx, dwid, djrq, sh, djbh, ckid, djmc, nf, yjbz, glid, xsh, fbid) "
            "SELECT d, (ARRAY[11,12,21,22,100,101,201,301,302])[d % 9 + 1], 1 + d % 300, "
            "make_date(CASE WHEN d <= 20000 THEN 2025 ELSE 2026 END, 1 + d % 12, 1 + d % 28), 1, "
            "'BH' || CASE WHEN d <= 20000 THEN 2025 ELSE 2026 END || lpad(d::text, 6, '0'), 1 + d % 5, "
            "CASE WHEN d % 9 IN (1, 2, 6, 8) THEN '出库单' ELSE '入库单' END, CASE WHEN d <= 20000 THEN 2025 ELSE 2026 END, 0, 0, 0, 0 "
            "FROM generate_series(1, 50000) d;"
            "SELECT setseed(0.2025);"
            "INSERT INTO dbjlsub (sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_ckid, sub_scph, sub_djrq, sub_nf, sub_bz, sub_order) "
            "SELECT h.id, 1 + floor(random() * 20000)::int, q, CASE WHEN h.djlx IN (21, 12, 201, 302) THEN -1 ELSE 1 END, p, round(q * p, 4), round(p * 0.8, 4), "
            "h.ckid, 'P' || lpad(floor(random() * 5000)::text, 5, '0'), h.djrq, h.nf, '', h.id * 10 + k "
            "FROM dbjl h, generate_series(1, 4) k, LATERAL (SELECT round((random() * 1000)::numeric, 2) AS q, round((random() * 100)::numeric, 2) AS p) v;"
            "ANALYZE");
        std::printf("generated 20,000 items, 50,000 documents, 200,000 lines on the server in %.0f ms\n", ms(Clock::now() - t0));
    }
    engine::Connection conn;
    conn.open("User ID=sa;Initial Catalog=bench;Data Source=" + source);
    engine::PgSession raw(address, "bench");
    PGconn* pq = raw.raw();

    // (a)
    std::printf("\n(a) statements: engine on PostgreSQL vs hand-written on raw libpq (both prepared, rows read whole%s)\n",
                gRows ? "; the engine's as rows of an embedded statement" : "");
    std::printf("%-4s %10s %10s %7s  %s\n", "#", "engine ms", "libpq ms", "ratio", "statement");
    double totalE = 0, totalR = 0, totalO = 0;
    int idx = 0;
    std::vector<std::string> orderedLines;
    for (const Pair& p : kStatements) {
        ++idx;
        const std::string name = "h" + std::to_string(idx), orderedName = name + "o";
        must(PQprepare(pq, name.c_str(), p.pg, 0, nullptr), p.pg);
        if (p.ordered) must(PQprepare(pq, orderedName.c_str(), p.ordered, 0, nullptr), p.ordered);
        auto runRaw = [&](const std::string& which = {}) {
            PGresult* r = PQexecPrepared(pq, which.empty() ? name.c_str() : which.c_str(), 0, nullptr, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK) { std::fprintf(stderr, "%s\n", PQresultErrorMessage(r)); std::exit(1); }
            size_t bytes = 0;
            for (int row = 0, rows = PQntuples(r), n = PQnfields(r); row < rows; ++row)
                for (int c = 0; c < n; ++c) bytes += static_cast<size_t>(PQgetlength(r, row, c)) + (PQgetvalue(r, row, c)[0] & 1);
            PQclear(r);
            return bytes;
        };
        std::vector<std::function<void()>> sides = {[&] { ReadAll sink; conn.run(p.tsql, {}, &sink); }, [&] { runRaw(); }};
        if (p.ordered) sides.push_back([&] { runRaw(orderedName); });
        std::vector<double> med = InterleavedMedianMs(sides, 2000);
        const double e = med[0], r = med[1], o = p.ordered ? med[2] : med[1];
        totalE += e;
        totalR += r;
        totalO += o;
        if (p.ordered) {
            char line[160];
            std::snprintf(line, sizeof line, "%-4d %10.3f %10.3f %7.3f", idx, e, o, e / o);
            orderedLines.push_back(line);
        }
        std::string shown = p.tsql;
        if (shown.size() > 70) shown = shown.substr(0, 67) + "...";
        std::printf("%-4d %10.3f %10.3f %7.3f  %s\n", idx, e, r, e / r, shown.c_str());
    }
    std::printf("all statements, one run each: engine %.3f ms, libpq %.3f ms, ratio %.3f (target <= 1.10)\n", totalE, totalR, totalE / totalR);
    // the grouped statements by hand with the order of groups the engine gives (the same rows in the same order)
    std::printf("grouped statements, libpq with ORDER BY of the group keys:\n");
    for (const auto& l : orderedLines) std::printf("%s\n", l.c_str());
    std::printf("all statements, libpq giving the same order: engine %.3f ms, libpq %.3f ms, ratio %.3f\n", totalE, totalO, totalE / totalO);

    // (b) a 50-line receipt into a warehouse that refuses negative stock (every line checks the stock; the
    // generated lines are in other warehouses), saved as every screen saves one
    conn.execute("insert into sys_czyqxb(ryid,frmmc,qxzt) select 1, frmmc, 1 from sys_qxb");
    conn.execute("insert into SYSCS(ID,CSMC,VALUE1,ksrq,jsrq,nf,jwf) values (2,'开账标志',1,'2026-01-01','2026-12-31',2026,0)");
    conn.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC,ck_yxfs) values (9,'09','九库',0)");
    conn.execute("insert into JC_DWINFO(ID,dw_no,dw_mc,dw_lx,dw_bcbm,dw_sjbm,dw_sfxj) values (5,'K1','客户','K','00001','00000','')");
    conn.execute("create table his_file (fname varchar(50), fver varchar(50), fnr image)");
    data::TKWRTOOL::SetAppPath(QString::fromStdString(dir + "/"));
    data::TKWRTOOL::WriteServerSettings({QString::fromStdString(source), "sa", ""});
    data::TKWRTOOL::WriteDatabaseSetting("bench");
    data::TDM dm("pmain", "1.0");
    dm.Create();
    QString failure = admin::Login(QStringLiteral("管理员"), QString(), 2026);
    if (!failure.isEmpty()) { std::fprintf(stderr, "login: %s\n", failure.toStdString().c_str()); return 1; }
    std::mt19937 rng(7);
    const int kLines = 50, kRounds = 20;
    std::vector<double> saves;
    uint64_t statements = 0;
    std::vector<std::pair<int, double>> lines(kLines);
    for (int round = 0; round < kRounds; ++round) {
        for (auto& l : lines) l = {1 + static_cast<int>(rng() % 20000), 5.0};
        uint64_t before = dm.adoc.statementCount();
        auto t0 = Clock::now();
        core::TransactionScope t;
        SaveBenchStockDocument(&dm.adoc, QStringLiteral("BENCH%1").arg(round), 9, lines);
        t.commit();
        saves.push_back(ms(Clock::now() - t0));
        statements = dm.adoc.statementCount() - before;
    }
    std::sort(saves.begin(), saves.end());
    std::printf("\n(b) saving a %d-line stock document on the server: median %.1f ms, best %.1f ms, worst %.1f ms (target <= 150 ms); "
                "%llu statements, each one round trip, plus BEGIN and COMMIT\n",
                kLines, saves[saves.size() / 2], saves.front(), saves.back(), static_cast<unsigned long long>(statements));
    admin::Logout();   // the account set stays on the server until the next run replaces it
    fs::remove_all(dir);
    return 0;
}
