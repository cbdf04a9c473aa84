/*
 * Implements the 中转库 procedure in two forms. transit runs it on the client: it loads the orders
 * and their lines, spreads each order's first kSlots lines across the slot columns of a temporary
 * table #zzk, and streams a select of that table to the sink. serverTransit builds a PostgreSQL
 * function that does the same pivot in one query. RegisterTransitProcedure hands both forms to the
 * connection once per process. OpenTransitRows registers the procedure and then executes it for a
 * date range.
 */
#include "production/transitreport.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include <QStringList>
#include <map>
#include <mutex>
#include <vector>

using data::SqlText;
using data::TKWRTOOL;

namespace production {

namespace {

// Each slot has seven columns (gy, gykh, ckrq, cks, rkrq, rks, yq), so an order row carries 70
// slot values. slotColumns, transit's value lists and serverTransit all keep this order.
constexpr int kSlots = 10;

QString slotColumns() {
    QStringList c;
    for (int k = 1; k <= kSlots; ++k) {
        // Two-digit suffix: k 3 gives gy03, gykh03 … yq03.
        const QString s = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        c << QStringLiteral("gy%1 varchar(50)").arg(s) << QStringLiteral("gykh%1 varchar(50)").arg(s) << QStringLiteral("ckrq%1 datetime").arg(s)
          << QStringLiteral("cks%1 decimal(18,4)").arg(s) << QStringLiteral("rkrq%1 datetime").arg(s) << QStringLiteral("rks%1 decimal(18,4)").arg(s)
          << QStringLiteral("yq%1 decimal(18,4)").arg(s);
    }
    return c.join(QLatin1Char(','));
}

// A null becomes the SQL word null and anything else a quoted text. Numbers are written unquoted
// through engine::formatNumber.
QString dateLiteral(const engine::Value& v) { return v.isNull() ? QStringLiteral("null") : SqlText(data::fromStd(v.toString())); }
QString numberLiteral(const engine::Value& v) { return QString::fromStdString(engine::formatNumber(v.toDouble())); }

void transit(engine::Connection& c, const std::vector<engine::Value>& args, const std::vector<std::string>& names, engine::ResultSink* sink) {
    // @ks and @js by name, else by position
    engine::Value ks, js;
    // A leading @ is stripped from a name. ks and js match by name, and unnamed arguments match by
    // position 0 and 1. With no arguments both dates are null, so the xdrq comparisons match no
    // order.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string n = i < names.size() ? names[i] : std::string();
        if (!n.empty() && n[0] == '@') n.erase(0, 1);
        if (n == "ks" || (n.empty() && i == 0)) ks = args[i];
        else if (n == "js" || (n.empty() && i == 1)) js = args[i];
    }
    const QString from = dateLiteral(ks), to = dateLiteral(js);
    data::TKWRTOOL tool(&c);
    engine::Dataset orders, lines;
    tool.OpenSql(orders, QStringLiteral("select a.id, a.rwdh, a.jlsl, b.wp_mc, b.wp_xh from SC_RWD a left join jc_wpinfo b on a.wpid = b.id where a.xdrq >= ") + from +
                             QStringLiteral(" and a.xdrq <= ") + to + QStringLiteral(" order by a.rwdh, a.id"));
    // Filters by the same issue-date range as the orders. gykh is the lowest processing card
    // number, ckrq the earliest issue and rkrq the latest receipt. Example yq: input 100 less good
    // 80, reusable 5, scrap 3 and loss 2 leaves 10.
    tool.OpenSql(lines, QStringLiteral("select a.sub_fid, a.sub_jgxh, a.id, b.gxmc, (select min(djbh) from sc_rwdsub_fb where glid = a.id) as gykh, "
                                       "(select min(sub_flrq) from SC_LLD where sub_fid = a.id) as ckrq, isnull(a.sub_tlsl,0) as cks, "
                                       "(select max(sub_rkrq) from SC_RKD where sub_fid = a.id) as rkrq, isnull(a.sub_zpsl,0) as rks, "
                                       "isnull(a.sub_tlsl,0)-isnull(a.sub_zpsl,0)-isnull(a.sub_hypsl,0)-isnull(a.sub_pfsl,0)-isnull(a.sub_cztksl,0) as yq "
                                       "from SC_RWDSUB a left join jc_gxinfo b on a.sub_gxbh = b.gxbh where a.sub_fid in (select id from SC_RWD where xdrq >= ") +
                                from + QStringLiteral(" and xdrq <= ") + to + QStringLiteral(") order by a.sub_fid, a.sub_jgxh, a.id"));
    std::map<int, QStringList> byOrder;   // order → the slot values of its lines, in sequence
    for (int r = 0; r < lines.recordCount(); ++r) {
        QStringList& s = byOrder[data::CellInt(lines, r, "sub_fid")];
        // Once an order holds 70 values (ten lines), further lines are skipped. Lines arrive in
        // sub_jgxh order, so the first ten in sequence are the ones kept.
        if (s.size() >= kSlots * 7) continue;
        s << SqlText(data::CellText(lines, r, "gxmc")) << SqlText(data::CellText(lines, r, "gykh")) << dateLiteral(lines.value(r, lines.fieldIndex("ckrq")))
          << numberLiteral(lines.value(r, lines.fieldIndex("cks"))) << dateLiteral(lines.value(r, lines.fieldIndex("rkrq")))
          << numberLiteral(lines.value(r, lines.fieldIndex("rks"))) << numberLiteral(lines.value(r, lines.fieldIndex("yq")));
    }
    try {
        // The drop is tried first and any failure ignored, so a #zzk left over on this connection
        // does not stop the create.
        c.execute("drop table #zzk");
    } catch (const std::exception&) {
    }
    tool.ExecSql(QStringLiteral("create table #zzk (xh int, djbh varchar(50), cpsl decimal(18,4), cpmc varchar(100), cpth varchar(100), ") + slotColumns() +
                 QStringLiteral(", fid int)"));
    QStringList inserts;
    for (int r = 0; r < orders.recordCount(); ++r) {
        const int id = data::CellInt(orders, r, "id");
        // byOrder[id] gives an empty list for an order without lines. Padding with null makes
        // every insert carry the same 70 slot values.
        QStringList v = byOrder[id];
        while (v.size() < kSlots * 7) v << QStringLiteral("null");
        // xh is the row's place in the orders query (rwdh, id), which the final select sorts by.
        inserts << QStringLiteral("insert into #zzk values(") + QString::number(r) + QLatin1Char(',') + SqlText(data::CellText(orders, r, "rwdh")) + QLatin1Char(',') +
                       numberLiteral(orders.value(r, orders.fieldIndex("jlsl"))) + QLatin1Char(',') + SqlText(data::CellText(orders, r, "wp_mc")) + QLatin1Char(',') +
                       SqlText(data::CellText(orders, r, "wp_xh")) + QLatin1Char(',') + v.join(QLatin1Char(',')) + QLatin1Char(',') + QString::number(id) +
                       QLatin1Char(')');
        // Inserts are sent in batches of 200 statements joined by ";\n", and the remainder goes
        // after the loop.
        if (inserts.size() == 200) {
            tool.ExecSql(inserts.join(QStringLiteral(";\n")));
            inserts.clear();
        }
    }
    if (!inserts.isEmpty()) tool.ExecSql(inserts.join(QStringLiteral(";\n")));
    // The explicit column list leaves xh out, so the result has the same columns, in the same
    // order, as serverTransit's RETURNS TABLE.
    QStringList cols{QStringLiteral("djbh"), QStringLiteral("cpsl"), QStringLiteral("cpmc"), QStringLiteral("cpth")};
    for (int k = 1; k <= kSlots; ++k)
        for (const char* f : {"gy", "gykh", "ckrq", "cks", "rkrq", "rks", "yq"}) cols << QString::fromUtf8(f) + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
    cols << QStringLiteral("fid");
    // #zzk is dropped both after a failed select, where the exception is then rethrown, and after
    // a successful one.
    try {
        c.run(data::toStd(QStringLiteral("select ") + cols.join(QLatin1Char(',')) + QStringLiteral(" from #zzk order by xh")), {}, sink);
    } catch (...) {
        c.execute("drop table #zzk");
        throw;
    }
    c.execute("drop table #zzk");
}

// The same procedure as a function of the PostgreSQL server: the orders and their first ten lines in
// one query, each line's slot picked by its place in the order's sequence.
std::string serverTransit() {
    // result collects the returned column declarations. picks collects one max(...) FILTER per
    // slot column; k 2 gives, for example, max(l.gxmc) FILTER (WHERE l.k = 2).
    std::string result = "djbh citext, cpsl numeric, cpmc citext, cpth citext", picks;
    for (int k = 1; k <= kSlots; ++k) {
        const std::string n = (k < 10 ? "0" : "") + std::to_string(k), at = " FILTER (WHERE l.k = " + std::to_string(k) + ")";
        result += ", gy" + n + " citext, gykh" + n + " citext, ckrq" + n + " timestamp, cks" + n + " numeric, rkrq" + n + " timestamp, rks" + n +
                  " numeric, yq" + n + " numeric";
        picks += ", max(l.gxmc)" + at + ", max(l.gykh)" + at + ", max(l.ckrq)" + at + ", max(l.cks)" + at + ", max(l.rkrq)" + at + ", max(l.rks)" + at +
                 ", max(l.yq)" + at;
    }
    // o numbers the orders by rwdh, id, as transit does, and l numbers each order's lines by
    // sub_jgxh, id as k. The left join keeps orders without lines, whose slots stay null, and
    // admits only k ≤ 10; grouping folds each order's lines into one row. use_column resolves
    // names that are both output parameters and query columns, such as gykh, to the columns.
    return "CREATE OR REPLACE FUNCTION \"中转库\"(ks timestamp, js timestamp) RETURNS TABLE (" + result + ", fid integer) "
           "LANGUAGE plpgsql STABLE AS $$\n#variable_conflict use_column\nBEGIN\nRETURN QUERY\n"
           "WITH o AS (SELECT a.id, a.rwdh, a.jlsl, b.wp_mc, b.wp_xh, row_number() OVER (ORDER BY a.rwdh, a.id) AS xh "
           "FROM sc_rwd a LEFT JOIN jc_wpinfo b ON a.wpid = b.id WHERE a.xdrq >= ks AND a.xdrq <= js), "
           "l AS (SELECT a.sub_fid, row_number() OVER (PARTITION BY a.sub_fid ORDER BY a.sub_jgxh, a.id) AS k, g.gxmc, "
           "(SELECT min(f.djbh) FROM sc_rwdsub_fb f WHERE f.glid = a.id) AS gykh, "
           "(SELECT min(d.sub_flrq) FROM sc_lld d WHERE d.sub_fid = a.id) AS ckrq, coalesce(a.sub_tlsl, 0) AS cks, "
           "(SELECT max(r.sub_rkrq) FROM sc_rkd r WHERE r.sub_fid = a.id) AS rkrq, coalesce(a.sub_zpsl, 0) AS rks, "
           "coalesce(a.sub_tlsl, 0) - coalesce(a.sub_zpsl, 0) - coalesce(a.sub_hypsl, 0) - coalesce(a.sub_pfsl, 0) - coalesce(a.sub_cztksl, 0) AS yq "
           "FROM sc_rwdsub a LEFT JOIN jc_gxinfo g ON a.sub_gxbh = g.gxbh WHERE a.sub_fid IN (SELECT o.id FROM o)) "
           "SELECT o.rwdh, CAST(o.jlsl AS numeric), o.wp_mc, o.wp_xh" + picks + ", o.id FROM o LEFT JOIN l ON l.sub_fid = o.id AND l.k <= " +
           std::to_string(kSlots) + " GROUP BY o.id, o.rwdh, o.jlsl, o.wp_mc, o.wp_xh, o.xh ORDER BY o.xh;\nEND $$";
}

} // namespace

void RegisterTransitProcedure() {
    static std::once_flag once;
    // call_once keeps this a single registration even with concurrent first callers. The
    // connection receives the name, the client-side routine and the server function text.
    std::call_once(once, []() { engine::Connection::registerProcedure("中转库", transit, serverTransit()); });
}

void OpenTransitRows(engine::Connection* c, engine::Dataset& rows, const QDate& from, const QDate& to) {
    // Registering first lets EXEC 中转库 work even when nothing has registered it before; the dates
    // go in through SqlDate.
    RegisterTransitProcedure();
    data::TKWRTOOL tool(c);
    tool.OpenSql(rows, QStringLiteral("EXEC 中转库 @ks = ") + TKWRTOOL::SqlDate(from) + QStringLiteral(", @js = ") + TKWRTOOL::SqlDate(to));
}

} // namespace production
