// Every warehouse report at factory volume (50,000 items, 2,000,000 stock lines over five years,
// 400,000 in the login year 2026), three ways on the same file:
//   ours  — what the window does: the report's one pass (or its statement) and the rows it shows;
//   form  — the report's statement form through the engine (the statements of the report's design);
//   raw   — the best hand-written SQLite query for the same figures on a bare handle.
// Ours and form are compared figure by figure.  --keep <folder> reuses the generated account set.
#include "admin/login.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "warehouse/stockbalance.h"
#include "warehouse/stockledger.h"
#include "warehouse/stocksummaries.h"
#include "factorydata.h"
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

using namespace warehouse;
using Clock = std::chrono::steady_clock;
// Same millisecond conversion as in the count bench.
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

namespace {

// Read-only bare handle used by rawRows. It is opened after login and closed before logout.
sqlite3* gRaw = nullptr;
engine::Connection* gConn = nullptr;


// the raw query read to the end; returns rows
long rawRows(const std::string& sql) {
    // The query is prepared on gRaw. A prepare failure prints SQLite's message and returns -1. Any
    // step result other than a row ends the loop quietly, and the rows read so far are returned.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(gRaw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::printf("raw query failed: %s\n", sqlite3_errmsg(gRaw));
        return -1;
    }
    long n = 0;
    int cols = sqlite3_column_count(st);
    double sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        // Every column of every row is read, so SQLite produces each value. Text adds its byte
        // length and other types add their value as a double.
        for (int c = 0; c < cols; ++c) sink += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : sqlite3_column_double(st, c);
    }
    sqlite3_finalize(st);
    // The comparison makes the returned count depend on every column read. The constant itself has
    // no other role.
    return sink == 12345.678 ? n + 1 : n;
}

// Same rows (by key) and the same figures at their scale?
std::string compare(engine::Dataset& a, engine::Dataset& b, const std::vector<std::string>& key, const std::vector<std::string>& figures) {
    // keyOf joins the key fields' text, each followed by '|'. For example, key
    // {"sub_wpid","sub_scph"} with 17 and A gives "17|A|". The field index is looked up again for
    // every row.
    auto keyOf = [&](engine::Dataset& d, int r) {
        std::string k;
        for (auto& f : key) k += d.value(r, d.fieldIndex(f)).toString() + "|";
        return k;
    };
    // b is indexed by key. If two rows of b share a key, the later one wins, so a duplicate in b
    // is only seen through the row counts.
    std::map<std::string, int> rows;
    for (int r = 0; r < b.recordCount(); ++r) rows[keyOf(b, r)] = r;
    int differ = 0, missing = 0;
    // Only a's rows are walked. A row of a whose key is absent from b counts as missing and is
    // skipped. Rows only in b show up solely as a count mismatch.
    for (int r = 0; r < a.recordCount(); ++r) {
        auto it = rows.find(keyOf(a, r));
        if (it == rows.end()) { ++missing; continue; }
        for (auto& f : figures) {
            engine::Value x = a.value(r, a.fieldIndex(f)), y = b.value(it->second, b.fieldIndex(f));
            // Two nulls match, and a null never matches a number, even 0. Numbers match within
            // 1e-6 of y's magnitude, with a floor of 1. For example, y = 250000 allows 0.25, while
            // y = 0.3 allows 1e-6.
            bool same = x.isNull() == y.isNull() && (x.isNull() || std::fabs(x.toDouble() - y.toDouble()) <= 1e-6 * std::max(1.0, std::fabs(y.toDouble())));
            if (!same) {
                // Only the first three differing figures are printed, but every difference is
                // counted.
                if (differ < 3) std::printf("    %s %s: %s vs %s\n", keyOf(a, r).c_str(), f.c_str(), x.toString().c_str(), y.toString().c_str());
                ++differ;
            }
        }
    }
    char buf[160];
    // "same" is reported only when both row counts are equal and nothing is missing or different.
    if (a.recordCount() == b.recordCount() && !missing && !differ) std::snprintf(buf, sizeof buf, "same %d rows", a.recordCount());
    else std::snprintf(buf, sizeof buf, "DIFFER: %d vs %d rows, %d missing, %d figures", a.recordCount(), b.recordCount(), missing, differ);
    return buf;
}

void line(const char* what, double ours, double form, double raw, long rows, const std::string& check) {
    // fflush makes each report's line appear as it finishes, even when output is piped.
    std::printf("%-44s ours %8.1f ms | form %8.1f ms | raw %8.1f ms | %7ld rows | %s\n", what, ours, form, raw, rows, check.c_str());
    std::fflush(stdout);
}

// Turns a brace list of literals into the string vector compare takes for its figures.
std::vector<std::string> cols(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

} // namespace

int main(int argc, char** argv) {
    // The folder name given here is where Prepare either generates the account set or reuses it,
    // as s.generated reports.
    factory::Options o = factory::ParseOptions(argc, argv, "pmain-stockreports-bench");
    factory::Summary s = factory::Prepare(o);
    std::printf("%s: %d item rows (%d items), %d documents, %d lines%s %.1f s\n", o.folder.c_str(), s.items, s.leaves, s.documents, s.lines,
                s.generated ? ", generated in" : ", reused", s.seconds);
    // The app path, server and database settings must all be written before TDM::Create.
    data::TKWRTOOL::SetAppPath(QString::fromStdString(o.folder + "/"));
    data::TKWRTOOL::WriteServerSettings({QString::fromStdString(o.folder + "/data"), "sa", ""});
    data::TKWRTOOL::WriteDatabaseSetting("bench");
    {
        // The engine objects live in this block, so they are gone before factory::Finish runs.
        data::TDM dm("pmain", "1.0");
        dm.Create();
        // An empty string from Login means success. Anything else is printed and the bench exits
        // with 1.
        QString failure = admin::Login(QStringLiteral("管理员"), QString(), factory::kLoginYear);
        if (!failure.isEmpty()) {
            std::printf("login failed: %s\n", failure.toUtf8().constData());
            return 1;
        }
        engine::Connection& c = dm.adoc;
        gConn = &c;
        // The raw handle opens the same file the engine uses, read-only, so hand-written queries
        // see exactly the generated data.
        sqlite3_open_v2((o.folder + "/data/bench.mdf").c_str(), &gRaw, SQLITE_OPEN_READONLY, nullptr);
        const int Y = factory::kLoginYear;
        // The engine calls take QDate values and Y. The raw queries use the quoted literals below
        // and nf = 2026, which are fixed text for 2026.
        const QDate monthFrom(Y, 12, 1), monthTo(Y, 12, 31), yearFrom(Y, 1, 1), yearTo(Y, 12, 31);
        const std::string rmFrom = "'2026-12-01'", rmTo = "'2026-12-31'", ryFrom = "'2026-01-01'", ryTo = "'2026-12-31'";
        // ours and form are reused by every case, and each case refills both before its compare.
        engine::Dataset ours, form;
        std::printf("\nreport (figures: ours = form)                 ours: the window's work; form: the statement form through the engine; raw: hand-written SQLite\n");

        // ---- 库存收发存报表 ----
        {
            StockBalanceReport r(c);
            struct Case { const char* what; QString node; QDate from, to; std::vector<int> stores; bool leaves; };
            const Case cases[] = {
                {"收发存 top level, December", "00000", monthFrom, monthTo, {}, false},
                {"收发存 top level, whole year", "00000", yearFrom, yearTo, {}, false},
                {"收发存 level 2 (drill down), December", "00004", monthFrom, monthTo, {}, false},
                {"收发存 two warehouses, December", "00000", monthFrom, monthTo, {1, 4}, false},
                {"收发存 全部列表 (every item), December", "00000", monthFrom, monthTo, {}, true},
            };
            for (const Case& k : cases) {
                // ours times Build and Show together, so the figure includes producing the rows
                // the window displays.
                double t = BestOfMs(3, [&] {
                    r.Build(k.node, k.from, k.to, k.stores, k.leaves);
                    r.Show(ours);
                });
                double tf = BestOfMs(1, [&] {
                    // The form writes into the temporary table #kc_sfc. Dropping it first lets
                    // every case after the first run. The failure when it does not yet exist is
                    // swallowed.
                    try { c.execute("drop table #kc_sfc"); } catch (...) {}
                    c.execute(data::toStd(StockBalanceReport::StatementForm(k.node, k.from, k.to, k.stores, Y, k.leaves)));
                    form.open(c, data::toStd(StockBalanceReport::ShowStatementForm(k.node, k.leaves)));
                });
                // Rows are matched on wp_ccbm. The figures are qmfzsl1 plus every column
                // StockBalanceReport::Columns lists.
                std::vector<std::string> figs{"qmfzsl1"};
                for (const QString& f : StockBalanceReport::Columns()) figs.push_back(data::toStd(f));
                std::string check = compare(ours, form, {"wp_ccbm"}, figs);
                // one pass with every sum as a conditional aggregate, grouped by the level's code
                std::string L = std::to_string(LevelLength(k.node));
                // the leaves group by item; a level by the code cut to its length
                std::string key = k.leaves ? "s.sub_wpid" : "substr(w.wp_ccbm,1," + L + ")";
                // Below the top node, only items whose code starts with the node are counted. For
                // example, node 00004 adds substr(w.wp_ccbm,1,5) = '00004'. Node 00000 adds
                // nothing.
                std::string sub = k.node == "00000" ? "" : " and substr(w.wp_ccbm,1," + std::to_string(k.node.size()) + ") = '" + data::toStd(k.node) + "'";
                std::string st;
                // A warehouse list {1, 4} becomes " and h.ckid in (1,4)", and an empty list adds
                // no filter.
                for (int x : k.stores) st += (st.empty() ? " and h.ckid in (" : ",") + std::to_string(x);
                if (!st.empty()) st += ")";
                std::string f = "'" + k.from.toString("yyyy-MM-dd").toStdString() + "'", e = "'" + k.to.toString("yyyy-MM-dd").toStdString() + "'";
                // per bounds the period inclusively. The in and out sums exclude the types listed
                // in plain, and those types get columns of their own.
                std::string per = "h.djrq >= " + f + " and h.djrq <= " + e, plain = " and h.djlx not in (801,802,2301,2302,2303)";
                // Closing figures sum every line up to e. Opening figures sum only lines strictly
                // before f. The outer query starts from JC_WPINFO, so items without moves still
                // appear with null figures. Leaves join on item ID and keep items where WP_SFXJ is
                // not '*'. Levels join on the code and keep the node's children.
                std::string raw =
                    "with t as (select " + key + " ccbm, sum(case when h.djrq <= " + e + " then s.sub_wpsl*s.sub_fg end) qmsl, "
                    "sum(case when h.djrq <= " + e + " then s.sub_wpsl*s.sub_fg*s.sub_cbj end) qmsl1, sum(case when h.djrq <= " + e + " then s.sub_fzsl*s.sub_fg end) qmfzsl, "
                    "sum(case when " + per + " and s.sub_fg=1" + plain + " then s.sub_wpsl end) bqrks, sum(case when " + per + " and s.sub_fg=1" + plain + " then s.sub_wpsl*s.sub_cbj end) bqrks1, "
                    "sum(case when " + per + " and s.sub_fg=1" + plain + " then s.sub_fzsl end) bqrkfzs, sum(case when " + per + " and s.sub_fg=-1" + plain + " then s.sub_wpsl end) bqcks, "
                    "sum(case when " + per + " and s.sub_fg=-1" + plain + " then s.sub_wpsl*s.sub_cbj end) bqcks1, sum(case when " + per + " and s.sub_fg=-1" + plain + " then s.sub_fzsl end) bqckfzs, "
                    "sum(case when h.djrq < " + f + " then s.sub_wpsl*s.sub_fg end) sqjys, sum(case when h.djrq < " + f + " then s.sub_wpsl*s.sub_fg*s.sub_cbj end) sqjys1, "
                    "sum(case when h.djrq < " + f + " then s.sub_fzsl*s.sub_fg end) sqfzs, sum(case when " + per + " and s.sub_fg=1 and h.djlx=801 then s.sub_wpsl end) sub_wpsly, "
                    "sum(case when " + per + " and s.sub_fg=1 and h.djlx=801 then s.sub_fzsl end) sub_wpsly1, sum(case when " + per + " and h.djlx=802 then s.sub_wpsl end) sub_wpsls, "
                    "sum(case when " + per + " and h.djlx=802 then s.sub_fzsl end) sub_wpsls1, sum(case when " + per + " and s.sub_fg=-1 and h.djlx=2301 then s.sub_wpsl end) sub_wpsl2, "
                    "sum(case when " + per + " and s.sub_fg=1 and h.djlx=2302 then s.sub_wpsl end) bqfgrk, sum(case when " + per + " and s.sub_fg=1 and h.djlx=2303 then s.sub_wpsl end) bqcgrk "
                    "from DBJL h join DBJLSUB s on s.sub_id = h.ID join JC_WPINFO w on w.ID = s.sub_wpid where h.nf = 2026 and h.djrq <= " + e + sub + st + " group by 1) "
                    "select a.ID, a.wp_no, a.wp_mc, t.* from JC_WPINFO a left join t on t.ccbm = " + (k.leaves ? "a.ID" : "a.WP_CCBM") + " where " +
                    (k.leaves ? std::string("a.WP_SFXJ <> '*'") : "a.WP_SJBM = '" + data::toStd(k.node) + "'");
                long rows = 0;
                double tr = BestOfMs(2, [&] { rows = rawRows(raw); });
                line(k.what, t, tf, tr, ours.recordCount(), check);
            }
            // the chart of a node (from the pass already made)
            r.Build("00000", monthFrom, monthTo, {});
            double tc = BestOfMs(3, [&] { r.Monthly("00004"); });
            line("收发存 chart: months of a node", tc, 0, 0, static_cast<long>(r.Monthly("00004").size()), "from the same pass");
        }

        // ---- 库存状况 ----
        {
            StockStatusReport r(c);
            struct Case { const char* what; QString node; int store; bool batches; };
            const Case cases[] = {
                {"库存状况 top level", "00000", 0, false},
                {"库存状况 level 3, one warehouse", "000040000100001", 4, false},
                {"库存状况 批次库存 at an item level", "000040000100001", 0, true},
            };
            for (const Case& k : cases) {
                double t = BestOfMs(3, [&] {
                    r.Build(k.node, k.store, k.batches);
                    r.Show(ours);
                });
                // The batch case has no form to compare with, so its form time stays 0 and its
                // check is fixed text.
                std::string check = "batches: figures per batch";
                double tf = 0;
                if (!k.batches) {
                    tf = BestOfMs(1, [&] { form.open(c, data::toStd(StockStatusReport::StatementForm(k.node, k.store, Y))); });
                    check = compare(ours, form, {"ID"}, cols({"zsl", "zsl1", "zje"}));
                }
                std::string L = std::to_string(LevelLength(k.node));
                // The batch query groups each child item of the node by item and sub_scph. The
                // level query groups codes cut to L characters, filters by h.ckid only for a
                // nonzero store, and applies the LIKE prefix only below the top node.
                std::string raw = k.batches
                    ? "select a.*, b.* from JC_WPINFO a left join (select s.sub_wpid, s.sub_scph, sum(s.sub_wpsl*s.sub_fg), sum(s.sub_wpsl*s.sub_fg*s.sub_cbj), sum(s.sub_fzsl*s.sub_fg) "
                      "from DBJLSUB s join DBJL h on h.ID = s.sub_id where h.nf = 2026 and s.sub_wpid in (select ID from JC_WPINFO where WP_SJBM = '" + data::toStd(k.node) +
                      "') group by s.sub_wpid, s.sub_scph) b on b.sub_wpid = a.ID where a.WP_SJBM = '" + data::toStd(k.node) + "'"
                    : "select a.*, b.* from JC_WPINFO a left join (select substr(w.WP_CCBM,1," + L + ") c, sum(s.sub_wpsl*s.sub_fg), sum(s.sub_wpsl*s.sub_fg*s.sub_cbj), "
                      "sum(s.sub_fzsl*s.sub_fg) from DBJL h join DBJLSUB s on s.sub_id = h.ID join JC_WPINFO w on w.ID = s.sub_wpid where h.nf = 2026" +
                      (k.store ? " and h.ckid = " + std::to_string(k.store) : std::string()) + (k.node == "00000" ? std::string() : " and w.WP_CCBM like '" + data::toStd(k.node) + "%'") +
                      " group by 1) b on b.c = a.WP_CCBM where a.WP_SJBM = '" + data::toStd(k.node) + "'";
                double tr = BestOfMs(2, [&] { rawRows(raw); });
                line(k.what, t, tf, tr, ours.recordCount(), check);
            }
        }

        // ---- 库存明细账 ----
        {
            // Both picks go through the engine, which accepts "top 1". busiest is the item with
            // most 2026 lines. typical is the item with fewest 2026 lines among IDs above 30000.
            engine::Value busiest = c.scalar("select top 1 sub_wpid from dbjlsub where sub_nf = 2026 group by sub_wpid order by count(*) desc");
            engine::Value typical = c.scalar("select top 1 sub_wpid from dbjlsub where sub_wpid > 30000 and sub_nf = 2026 group by sub_wpid order by count(*)");
            for (auto [what, v] : {std::pair{"明细账 busiest item (renumber + open)", busiest}, std::pair{"明细账 a quiet item", typical}}) {
                int item = static_cast<int>(v.toInt());
                c.execute("update dbjlsub set sub_xh = 0 where sub_wpid = " + std::to_string(item));   // as before any ledger was opened
                // With sub_xh zeroed, the first run renumbers every line of the item from scratch.
                // The later timed runs find it already numbered.
                double first = BestOfMs(1, [&] {
                    RenumberLedger(c, item);
                    OpenLedger(c, ours, item, QString(), {});
                });
                double t = BestOfMs(3, [&] {
                    RenumberLedger(c, item);
                    OpenLedger(c, ours, item, QString(), {});
                });
                double tf = BestOfMs(1, [&] { form.open(c, data::toStd(LedgerStatementForm(item, QString(), {}, Y))); });
                std::string check = compare(ours, form, {"autoid"}, cols({"rksl", "cksl", "ysl", "yye"}));
                // The running balance is a window sum ordered by sub_xh, so it relies on the
                // numbering RenumberLedger has just written.
                std::string raw = "select s.*, sum(s.sub_wpsl*s.sub_fg) over (order by s.sub_xh) ysl, sum(s.sub_wpsl*s.sub_fg*s.sub_cbj) over (order by s.sub_xh) yye "
                                  "from DBJLSUB s join DBJL h on h.ID = s.sub_id where h.nf = 2026 and s.sub_wpid = " + std::to_string(item) + " order by s.sub_xh";
                double tr = BestOfMs(3, [&] { rawRows(raw); });
                char w[120];
                std::snprintf(w, sizeof w, "%s", what);
                line(w, t, tf, tr, ours.recordCount(), check + " (first open, all renumbered: " + std::to_string(static_cast<int>(first)) + " ms)");
            }
        }

        // ---- 经营历程 ----
        {
            for (auto [what, from, rf] : {std::tuple{"经营历程 December", monthFrom, rmFrom}, std::tuple{"经营历程 whole year", yearFrom, ryFrom}}) {
                // The history statement is both what the window runs and its form, so its time
                // fills both columns.
                QString sql = HistoryStatement(from, monthTo, QString(), QString(), QString(), QString());
                double t = BestOfMs(3, [&] { ours.open(c, data::toStd(sql)); });
                // Only documents whose xsh is 0 or null are kept, ordered by date and number.
                std::string raw = "select a.*, b.dw_no, b.dw_mc from DBJL a left join JC_DWINFO b on a.DWID = b.ID where a.nf = 2026 and a.DJRQ >= " + rf + " and a.DJRQ <= " + rmTo +
                                  " and ifnull(a.xsh,0) = 0 order by a.DJRQ, a.djbh";
                double tr = BestOfMs(3, [&] { rawRows(raw); });
                line(what, t, t, tr, ours.recordCount(), "the statement itself");
            }
        }

        // ---- summary lists ----
        {
            double t = BestOfMs(2, [&] { ListItemStock(c, ours, QString(), QString(), QString()); });
            double tf = BestOfMs(1, [&] { form.open(c, data::toStd(ItemStockForm(QString(), QString(), QString()))); });
            std::string check = compare(ours, form, {"sub_wpid", "sub_scph"}, cols({"zsl", "zsl1", "zje"}));
            double tr = BestOfMs(2, [&] {
                // Batches stay only when their signed quantity, with null lines counted as 0, is
                // above zero. The query spans every year, with no nf filter.
                rawRows("select a.wp_no, a.wp_mc, b.* from (select sub_wpid, sub_scph, sum(sub_wpsl*sub_fg) zsl, sum(sub_fzsl*sub_fg), sum(sub_wpsl*sub_fg*sub_cbj) from DBJLSUB "
                        "group by sub_wpid, sub_scph having sum(ifnull(sub_wpsl*sub_fg,0)) > 0) b join JC_WPINFO a on a.ID = b.sub_wpid order by a.wp_no, b.sub_scph");
            });
            line("物品库存 查询 (every item and batch, all years)", t, tf, tr, ours.recordCount(), check);
            t = BestOfMs(3, [&] { ListItemStock(c, ours, "CP.01", QString(), QString()); });
            tf = BestOfMs(1, [&] { form.open(c, data::toStd(ItemStockForm("CP.01", QString(), QString()))); });
            check = compare(ours, form, {"sub_wpid", "sub_scph"}, cols({"zsl", "zsl1", "zje"}));
            tr = BestOfMs(3, [&] {
                // The number filter CP.01 matches anywhere in wp_no.
                rawRows("select a.wp_no, b.* from (select sub_wpid, sub_scph, sum(sub_wpsl*sub_fg) zsl, sum(sub_fzsl*sub_fg), sum(sub_wpsl*sub_fg*sub_cbj) from DBJLSUB "
                        "where sub_wpid in (select ID from JC_WPINFO where wp_no like '%CP.01%') group by sub_wpid, sub_scph having sum(ifnull(sub_wpsl*sub_fg,0)) > 0) b "
                        "join JC_WPINFO a on a.ID = b.sub_wpid order by a.wp_no, b.sub_scph");
            });
            line("物品库存 查找 by number", t, tf, tr, ours.recordCount(), check);
        }
        {
            std::vector<int> all{1, 2, 3, 4, 5, 6, 7, 8};
            double t = BestOfMs(3, [&] { ListStockSpread(c, ours, all, QString(), yearTo, false, false); });
            double tf = BestOfMs(1, [&] { form.open(c, data::toStd(StockSpreadForm(all, QString(), yearTo, false, false, Y))); });
            std::string check = compare(ours, form, {"wpid"}, cols({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "合计"}));
            std::string sums;
            // One conditional sum per warehouse is built. For example, warehouse 3 adds ",
            // sum(case s.sub_ckid when 3 then s.sub_wpsl*s.sub_fg end)". Items whose total t is 0
            // are dropped.
            for (int w : all) sums += ", sum(case s.sub_ckid when " + std::to_string(w) + " then s.sub_wpsl*s.sub_fg end)";
            double tr = BestOfMs(2, [&] {
                rawRows("select a.wp_no, a.wp_mc, b.* from (select s.sub_wpid" + sums + ", sum(s.sub_wpsl*s.sub_fg) t from DBJL h join DBJLSUB s on s.sub_id = h.ID where h.nf = 2026 "
                        "and h.DJRQ <= " + ryTo + " group by s.sub_wpid) b join JC_WPINFO a on a.ID = b.sub_wpid where b.t <> 0 order by a.wp_no");
            });
            line("库存分布状况 eight warehouses, per item", t, tf, tr, ours.recordCount(), check);
            // With the last flag set, rows are compared on wp_xh over three columns, and no raw
            // query is timed.
            t = BestOfMs(3, [&] { ListStockSpread(c, ours, all, QString(), yearTo, false, true); });
            tf = BestOfMs(1, [&] { form.open(c, data::toStd(StockSpreadForm(all, QString(), yearTo, false, true, Y))); });
            check = compare(ours, form, {"wp_xh"}, cols({"a1", "a4", "合计"}));
            line("库存分布状况 per model", t, tf, 0, ours.recordCount(), check);
        }
        {
            for (auto [what, text] : {std::pair{"单个库存查询 every item", QString()}, std::pair{"单个库存查询 text 6205", QStringLiteral("6205")}}) {
                double t = BestOfMs(3, [&] { ListSingleStock(c, ours, text, QString()); });
                double tf = BestOfMs(1, [&] { form.open(c, data::toStd(SingleStockForm(text, QString(), Y))); });
                std::string check = compare(ours, form, {"sub_wpid"}, cols({"zsl", "zsl1", "zje"}));
                // The search text is wrapped in % for LIKE. With empty text, '%%' matches every
                // non-null value, so the query reaches every item.
                std::string t8 = "'%" + data::toStd(text) + "%'";
                double tr = BestOfMs(2, [&] {
                    // Warehouses whose ck_gdcxf is 1 are left out of the sums.
                    rawRows("select a.wp_no, a.wp_mc, b.* from (select s.sub_wpid, sum(s.sub_wpsl*s.sub_fg), sum(s.sub_fzsl*s.sub_fg), sum(s.sub_wpsl*s.sub_fg*s.sub_cbj) from DBJL h "
                            "join DBJLSUB s on s.sub_id = h.ID where h.nf = 2026 and s.sub_ckid in (select ID from JC_CKINFO where ifnull(ck_gdcxf,0) <> 1) and s.sub_wpid in "
                            "(select ID from JC_WPINFO where wp_no like " + t8 + " or wp_mc like " + t8 + " or wp_xh like " + t8 + " or wp_gg like " + t8 +
                            ") group by s.sub_wpid) b join JC_WPINFO a on a.ID = b.sub_wpid order by a.wp_no");
                });
                line(what, t, tf, tr, ours.recordCount(), check);
            }
        }
        {
            double t = BestOfMs(3, [&] { ListStockAlarm(c, ours, 4); });
            double tf = BestOfMs(1, [&] { form.open(c, data::toStd(StockAlarmForm(4, Y))); });
            std::string check = compare(ours, form, {"sub_wpid"}, cols({"zsl", "zsl1", "zje", "dzsl"}));
            double tr = BestOfMs(3, [&] {
                // Only items set up in CK_CKXX for warehouse 4 are considered. An item with no
                // 2026 lines there counts as stock 0, which is below any positive sub_xx1.
                rawRows("select a.wp_no, x.sub_xx1, b.* from CK_CKXX x join JC_WPINFO a on a.ID = x.sub_wpid left join (select s.sub_wpid, sum(s.sub_wpsl*s.sub_fg) zsl from DBJL h "
                        "join DBJLSUB s on s.sub_id = h.ID where h.nf = 2026 and h.ckid = 4 and s.sub_wpid in (select sub_wpid from CK_CKXX where sub_ckid = 4) group by s.sub_wpid) b "
                        "on b.sub_wpid = x.sub_wpid where x.sub_ckid = 4 and ifnull(b.zsl,0) < x.sub_xx1 order by a.wp_no");
            });
            line("库存上下限报警 one warehouse", t, tf, tr, ours.recordCount(), check);
        }
        {
            double t = BestOfMs(3, [&] { ListSpecSummary(c, ours, yearFrom, monthTo, {}); });
            double tf = BestOfMs(1, [&] { form.open(c, data::toStd(SpecSummaryForm(yearFrom, monthTo, {}, Y))); });
            std::string check = compare(ours, form, {"wp_gg"}, cols({"qcsl", "rkqt", "rkfg", "rkby", "rkjp", "ckqt", "ckfg", "ckbs", "ckjp", "qml"}));
            double tr = BestOfMs(2, [&] {
                // Each sum is one conditional aggregate over 2026 lines up to the year's end,
                // grouped by wp_gg.
                rawRows("select w.wp_gg, sum(case when h.djrq >= " + ryFrom + " and s.sub_fg = 1 and h.djlx not in (801,2301,2302) then s.sub_wpsl end), "
                        "sum(case when s.sub_fg = 1 and h.djlx = 2302 then s.sub_wpsl end), sum(case when h.djlx = 801 then s.sub_wpsl end), "
                        "sum(case when s.sub_fg = 1 and ifnull(w.wp_tj,'') <> '' then s.sub_wpsl end), sum(case when s.sub_fg = -1 and h.djlx not in (802,2301,2302) then s.sub_wpsl end), "
                        "sum(case when s.sub_fg = -1 and h.djlx = 2301 then s.sub_wpsl end), sum(case when h.djlx = 802 then s.sub_wpsl end), "
                        "sum(case when s.sub_fg = -1 and ifnull(w.wp_tj,'') <> '' then s.sub_wpsl end), sum(s.sub_wpsl*s.sub_fg) from DBJL h join DBJLSUB s on s.sub_id = h.ID "
                        "join JC_WPINFO w on w.ID = s.sub_wpid where h.nf = 2026 and h.djrq <= " + ryTo + " group by w.wp_gg order by w.wp_gg");
            });
            line("物料型号汇总表 whole year", t, tf, tr, ours.recordCount(), check);
        }
        {
            QString spec = QString::fromStdString(factory::detail::size(7));
            double t = BestOfMs(3, [&] { ListSpecItems(c, ours, spec, monthFrom, monthTo); });
            double tf = BestOfMs(1, [&] { form.open(c, data::toStd(SpecItemsForm(spec, monthFrom, monthTo, Y))); });
            std::string check = compare(ours, form, {"sub_wpid"}, cols({"qcsl", "bqrk", "bqck", "qmsl"}));
            std::string raw = "select a.wp_no, a.wp_mc, b.* from (select s.sub_wpid, sum(case when h.djrq < " + rmFrom + " then s.sub_wpsl*s.sub_fg end), sum(case when h.djrq >= " +
                              rmFrom + " and s.sub_fg = 1 then s.sub_wpsl end), sum(case when h.djrq >= " + rmFrom + " and s.sub_fg = -1 then s.sub_wpsl end), sum(s.sub_wpsl*s.sub_fg) "
                              "from DBJLSUB s join DBJL h on h.ID = s.sub_id where h.nf = 2026 and h.djrq <= " + rmTo + " and s.sub_wpid in (select ID from JC_WPINFO where wp_gg = '" +
                              data::toStd(spec) + "') group by s.sub_wpid) b join JC_WPINFO a on a.ID = b.sub_wpid order by a.wp_no";
            double tr = BestOfMs(3, [&] { rawRows(raw); });
            line("物料分类汇总表 one specification", t, tf, tr, ours.recordCount(), check);
        }
        {
            double t = BestOfMs(3, [&] { ListClassSummary(c, ours, 2, monthFrom, monthTo, {}); });
            double tf = BestOfMs(1, [&] { form.open(c, data::toStd(ClassSummaryForm(2, monthFrom, monthTo, {}, Y))); });
            std::string check = compare(ours, form, {"lb"}, cols({"qcsl", "bqrk", "bqck", "qmsl"}));
            double tr = BestOfMs(2, [&] {
                // Only documents with sh = 1 are summed, grouped by wp_lb2.
                rawRows("select w.wp_lb2, sum(case when h.djrq < " + rmFrom + " then s.sub_wpsl*s.sub_fg end), sum(case when h.djrq >= " + rmFrom + " and s.sub_fg = 1 then s.sub_wpsl end), "
                        "sum(case when h.djrq >= " + rmFrom + " and s.sub_fg = -1 then s.sub_wpsl end), sum(s.sub_wpsl*s.sub_fg) from DBJL h join DBJLSUB s on s.sub_id = h.ID "
                        "join JC_WPINFO w on w.ID = s.sub_wpid where h.sh = 1 and h.nf = 2026 and h.djrq <= " + rmTo + " group by w.wp_lb2 order by 1");
            });
            line("物料分类汇总表 by class (level 2), December", t, tf, tr, ours.recordCount(), check);
        }
        {
            for (auto [what, from, rf] : {std::tuple{"领料汇总表 December", monthFrom, rmFrom}, std::tuple{"领料汇总表 whole year", yearFrom, ryFrom}}) {
                // December and the whole year both end at monthTo, which is December 31.
                double t = BestOfMs(3, [&] { ListIssueSummary(c, ours, 0, from, monthTo); });
                double tf = BestOfMs(1, [&] { form.open(c, data::toStd(IssueSummaryForm(0, from, monthTo))); });
                std::string check = compare(ours, form, {"sub_wpid"}, cols({"sl", "je"}));
                double tr = BestOfMs(2, [&] {
                    // Only lines with sub_fg = -1 in the date range are summed, with no nf filter.
                    rawRows("select a.wp_mc, a.wp_xh, b.* from (select s.sub_wpid, sum(s.sub_wpsl), sum(s.sub_wpje) from DBJL h join DBJLSUB s on s.sub_id = h.ID where s.sub_fg = -1 "
                            "and h.djrq >= " + rf + " and h.djrq <= " + rmTo + " group by s.sub_wpid) b join JC_WPINFO a on a.ID = b.sub_wpid order by a.wp_no");
                });
                line(what, t, tf, tr, ours.recordCount(), check);
            }
        }
        {
            // The partner with the most type 23 documents in 2026, picked through the engine.
            int partner = static_cast<int>(c.scalar("select top 1 dwid from dbjl where nf = 2026 and djlx = 23 group by dwid order by count(*) desc").toInt());
            for (auto [what, p, from, rf] : {std::tuple{"单位领料明细表 every partner, December", 0, monthFrom, rmFrom}, std::tuple{"单位领料明细表 one partner, whole year", partner, yearFrom, ryFrom}}) {
                double t = BestOfMs(3, [&] { ListPartnerMoves(c, ours, 0, p, -1, from, monthTo); });
                // The statement gets an explicit ORDER BY, because the window sorts its rows in
                // memory. This case has no figure comparison.
                double tf = BestOfMs(1, [&] { form.open(c, data::toStd(PartnerMovesStatement(0, p, -1, from, monthTo) + " order by a.dwid, a.djrq, a.sub_wpid")); });
                double tr = BestOfMs(2, [&] {
                    rawRows("select b.dw_mc, h.djrq, h.djbh, w.wp_no, w.wp_mc, s.sub_wpsl, s.sub_wpdj, s.sub_wpje from DBJL h join DBJLSUB s on s.sub_id = h.ID left join JC_WPINFO w "
                            "on w.ID = s.sub_wpid left join JC_DWINFO b on b.ID = h.DWID where h.djrq >= " + rf + " and h.djrq <= " + rmTo + " and s.sub_fg = -1" +
                            (p ? " and h.DWID = " + std::to_string(p) : std::string()) + " order by h.DWID, h.djrq, s.sub_wpid");
                });
                line(what, t, tf, tr, ours.recordCount(), "the statement, sorted in memory");
            }
            double t = BestOfMs(3, [&] { ListPartnerItems(c, ours, 0, 0, -1, monthFrom, monthTo, false); });
            double tf = BestOfMs(1, [&] { form.open(c, data::toStd(PartnerItemsForm(0, 0, -1, monthFrom, monthTo))); });
            std::string check = compare(ours, form, {"dwid", "xh", "sub_wpid"}, cols({"sl", "je"}));
            double tr = BestOfMs(2, [&] {
                // the period's lines once (by the date index), grouped twice; "+0" keeps the planner off the partner index
                rawRows("with t as materialized (select h.DWID + 0 d, s.sub_wpid w, s.sub_wpsl q, s.sub_cbj c from DBJL h join DBJLSUB s on s.sub_id = h.ID where s.sub_fg = -1 "
                        "and h.djrq >= " + rmFrom + " and h.djrq <= " + rmTo + ") select d, w, sum(q), sum(q*c) from t group by d, w union all select d, 0, sum(q), sum(q*c) "
                        "from t group by d order by 1, 2");
            });
            line("仓库单位资料汇总表 issues, December", t, tf, tr, ours.recordCount(), check);
            QString sql = OtherPartnerLedgerStatement(partner, yearFrom, yearTo, QString());
            // ours runs the ledger statement itself, so the same time is printed as its form.
            t = BestOfMs(3, [&] { ours.open(c, data::toStd(sql)); });
            tr = BestOfMs(3, [&] {
                // Types 13 and 23 are summed separately, and the signed quantity gives the net for
                // each item.
                rawRows("select a.wp_no, b.* from (select s.sub_wpid, sum(case when h.djlx = 13 then s.sub_wpsl else 0 end), sum(case when h.djlx = 23 then s.sub_wpsl else 0 end), "
                        "sum(s.sub_wpsl*s.sub_fg) from DBJL h join DBJLSUB s on s.sub_id = h.ID where h.DWID = " + std::to_string(partner) + " and h.djlx in (13,23) and h.djrq >= " +
                        ryFrom + " and h.djrq <= " + ryTo + " group by s.sub_wpid) b join JC_WPINFO a on a.ID = b.sub_wpid order by a.wp_no");
            });
            line("其他出入库明细账 one partner, whole year", t, t, tr, ours.recordCount(), "the statement itself");
            t = BestOfMs(3, [&] { ListOtherPartners(c, ours, yearFrom, yearTo, QString()); });
            tf = BestOfMs(1, [&] { form.open(c, data::toStd(OtherPartnersForm(yearFrom, yearTo, QString()))); });
            check = compare(ours, form, {"dwid"}, cols({"zsl", "zje", "rksl", "cksl"}));
            tr = BestOfMs(2, [&] {
                // The LEFT JOIN to JC_DWINFO keeps partners that have no row there, with null
                // number and name.
                rawRows("select d.dw_no, d.dw_mc, b.* from (select h.DWID, sum(s.sub_wpsl*s.sub_fg), sum(s.sub_wpje*s.sub_fg), sum(case when h.djlx = 13 then s.sub_wpsl end), "
                        "sum(case when h.djlx = 23 then s.sub_wpsl end) from DBJL h join DBJLSUB s on s.sub_id = h.ID where h.djlx in (13,23) and h.djrq >= " + ryFrom +
                        " and h.djrq <= " + ryTo + " group by h.DWID) b left join JC_DWINFO d on d.ID = b.DWID order by d.dw_no");
            });
            line("出入汇总表 whole year", t, tf, tr, ours.recordCount(), check);
        }
        // The raw handle is closed and the session logged out while the engine objects still
        // exist.
        sqlite3_close(gRaw);
        admin::Logout();
    }
    // Runs after the block has closed, so the engine's connection is gone by then.
    factory::Finish(o);
    return 0;
}
