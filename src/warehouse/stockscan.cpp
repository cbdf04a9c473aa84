/*
 * Turns stock lines into plain values that reports sum in memory. ScanStockMoves builds one read
 * that joins document headers (dbjl) to their lines (dbjlsub) from a MoveScope. It fills one
 * StockMove per row with null flags and a numeric DateKey, hands it to the caller, and reports
 * progress and cancelling through ReportProgress. RoundScale matches the engine's decimal rounding
 * for such sums, and ItemIndex holds jc_wpinfo in a vector indexed by item id.
 */
#include "warehouse/stockscan.h"
#include "data/reportrows.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace warehouse {

// Reads fixed positions and never checks the separators. The day part is scaled by 10^9, which
// leaves nine digits for hhmmss and mmm, so a time of 10:20:30.123 adds 102030 * 1000 + 123 =
// 102030123.
long long DateKey(std::string_view s) {
    // yyyy-MM-dd, then optionally hh:mm:ss and .mmm; the stored form is canonical
    auto digits = [&](size_t at, size_t n) -> long long {
        long long v = 0;
        for (size_t i = 0; i < n; ++i) {
            if (at + i >= s.size() || s[at + i] < '0' || s[at + i] > '9') return -1;
            v = v * 10 + (s[at + i] - '0');
        }
        return v;
    };
    long long y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    // Without a readable date the key is 0, so such values order before every real date.
    if (y < 0 || m < 0 || d < 0) return 0;
    long long key = ((y * 100 + m) * 100 + d) * 1000000000LL;
    // A time counts only with at least 19 characters, and milliseconds only with 23 and a dot at
    // position 19; an unreadable time leaves the key at midnight.
    if (s.size() >= 19) {
        long long hh = digits(11, 2), mi = digits(14, 2), ss = digits(17, 2);
        if (hh >= 0 && mi >= 0 && ss >= 0) key += ((hh * 100 + mi) * 100 + ss) * 1000;
        if (s.size() >= 23 && s[19] == '.') {
            long long ms = digits(20, 3);
            if (ms >= 0) key += ms;
        }
    }
    return key;
}

long long DateKey(const QDate& d) {
    // The time of day is zero, so the key compares with stored keys as a date literal does.
    return d.isValid() ? ((static_cast<long long>(d.year()) * 100 + d.month()) * 100 + d.day()) * 1000000000LL : 0;
}

double RoundScale(double v, int scale) {
    if (!std::isfinite(v)) return v;
    static const double kPow[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (scale >= 0 && scale <= 8) {
        // sums of decimals lie next to their decimal value, never near a half of the last digit:
        // the integer of the scaled value, divided back, is the decimal's nearest double
        double x = v * kPow[scale];
        // Below this bound the scaled value stays far under 2^53, so std::round (halves away from
        // zero) yields an exact integer: 1.23456 at scale 4 gives 12345.6, then 12346, then
        // 1.2346.
        if (std::fabs(x) < 4.5e15) {
            double r = std::round(x) / kPow[scale];
            return r == 0 ? 0 : r;
        }
    }
    // Other scales and very large values are rounded through printf's decimal text and parsed
    // back.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", scale, v);
    double r = std::strtod(buf, nullptr);
    return r == 0 ? 0 : r;   // no negative zero
}

QString WarehouseListCondition(const std::vector<int>& stores, const QString& column) {
    QString w;
    // Stores {1, 2} with column h.ckid give " h.ckid = 1 or  h.ckid = 2".
    for (size_t i = 0; i < stores.size(); ++i) w += (i ? QStringLiteral(" or  ") : QStringLiteral(" ")) + column + QStringLiteral(" = ") + QString::number(stores[i]);
    return w;
}

void ScanStockMoves(engine::Connection& c, const MoveScope& s, const std::function<void(const StockMove&)>& f, const ReportProgress& p) {
    // Year 0 starts from "1 = 1" so every later clause can begin with " and".
    QString where = s.year ? QStringLiteral("h.nf = ") + QString::number(s.year) : QStringLiteral("1 = 1");
    if (!s.stores.empty()) where += QStringLiteral(" and (") + WarehouseListCondition(s.stores, QStringLiteral("h.ckid")) + QStringLiteral(")");
    if (s.from.isValid()) where += QStringLiteral(" and h.DJRQ >= ") + data::TKWRTOOL::SqlDate(s.from);
    if (s.to.isValid()) where += QStringLiteral(" and h.DJRQ <= ") + data::TKWRTOOL::SqlDate(s.to);
    if (!s.types.empty()) {
        QStringList t;
        for (int x : s.types) t << QString::number(x);
        where += QStringLiteral(" and h.DJLX in (") + t.join(QLatin1Char(',')) + QStringLiteral(")");
    }
    if (s.partner) where += QStringLiteral(" and h.DWID = ") + QString::number(s.partner);
    long long total = 0;
    if (p) {
        // When every year is read, the largest autoid stands in as an estimate of the line count.
        engine::Value v = c.scalar(s.year ? "select count(*) from dbjlsub where sub_nf = " + std::to_string(s.year) : std::string("select max(autoid) from dbjlsub"));
        total = v.isNull() ? 0 : v.toInt();
        if (!p(0, total)) throw ReportCancelled();
    }
    QString sql = QStringLiteral("select s.sub_wpid, s.sub_fg, s.sub_wpsl, s.sub_cbj, s.sub_fzsl, s.sub_wpje, s.sub_ckid, h.DJLX, h.DJRQ, h.ckid, h.DWID, h.sh") +
                  (s.batch ? QStringLiteral(", s.sub_scph") : QString()) + QStringLiteral(" from dbjl h join dbjlsub s on s.sub_id = h.ID where ") + where;
    long long done = 0;
    // One StockMove is reused: each row clears its null flags and overwrites its values.
    StockMove m;
    data::ForEachRow(c, sql, [&](const data::RowCursor& r) {
        m.nulls = 0;
        m.item = static_cast<int>(r.integer(0));
        if (r.isNull(1)) m.nulls |= StockMove::FgNull;
        m.fg = static_cast<int>(r.integer(1));
        if (r.isNull(2)) m.nulls |= StockMove::QtyNull;
        m.qty = r.number(2);
        if (r.isNull(3)) m.nulls |= StockMove::CostNull;
        m.cost = r.number(3);
        if (r.isNull(4)) m.nulls |= StockMove::AuxNull;
        m.aux = r.number(4);
        if (r.isNull(5)) m.nulls |= StockMove::AmountNull;
        m.amount = r.number(5);
        m.lineStore = static_cast<int>(r.integer(6));
        m.type = static_cast<int>(r.integer(7));
        m.when = DateKey(r.text(8));
        m.store = static_cast<int>(r.integer(9));
        m.partner = static_cast<int>(r.integer(10));
        m.approved = static_cast<int>(r.integer(11));
        if (s.batch) {
            if (r.isNull(12)) m.nulls |= StockMove::BatchNull;
            m.batch = r.text(12);
        }
        f(m);
        // Progress is reported every 8192 lines, with the total raised to the lines done so the
        // count never passes it; a false answer throws ReportCancelled.
        if (p && (++done & 8191) == 0 && !p(done, std::max(total, done))) throw ReportCancelled();
    });
    if (p) p(std::max(total, done), std::max(total, done));
}

void ItemIndex::Load(engine::Connection& c, bool texts) {
    items_.clear();
    engine::Value top = c.scalar("select max(id) from jc_wpinfo");
    long long n = top.isNull() ? 0 : top.toInt();
    // The vector has one slot past the largest id, clamped to 8000000; rows with ids outside it
    // are skipped below, and operator[] returns an empty item for them.
    items_.resize(static_cast<size_t>(std::clamp<long long>(n, 0, 8000000) + 1));
    data::ForEachRow(c, QStringLiteral("select id, wp_ccbm, wp_sfxj, wp_tj, wp_gg, wp_xh, wp_lb1, wp_lb2, wp_lb3, wp_sjbm, wp_wlsx") +
                                (texts ? QStringLiteral(", wp_no, wp_mc, wp_jldw, wp_bz") : QString()) + QStringLiteral(" from jc_wpinfo"), [&](const data::RowCursor& r) {
        long long id = r.integer(0);
        if (id <= 0 || static_cast<size_t>(id) >= items_.size()) return;
        ItemInfo& x = items_[static_cast<size_t>(id)];
        x.known = true;
        x.code = r.text(1);
        // Only an exact "*" marks a group; the raw text is kept in flag only when texts are
        // loaded.
        x.group = r.text(2) == "*";
        x.grade = r.text(3);
        x.spec = r.text(4);
        x.model = r.text(5);
        for (int k = 0; k < 3; ++k) x.lb[k] = r.text(6 + k);
        x.parent = r.text(9);
        x.category = r.text(10);
        if (texts) {
            x.flag = r.text(2);
            x.no = r.text(11);
            x.name = r.text(12);
            x.unit = r.text(13);
            x.remark = r.text(14);
        }
    });
}

} // namespace warehouse
