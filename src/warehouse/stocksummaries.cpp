/*
 * Builds the stock reports in memory. Each List function reads the lines it needs once, through
 * ScanStockMoves or its own query, sums them per item, per group of items or per partner, and
 * writes the result rows; the matching Form function returns the statement that yields the same
 * figures. Sums follow SQL's rules: a product with a null operand adds nothing, and a sum stays
 * null until a value arrives. Figures are rounded with RoundScale to their column's scale. Each
 * List function declares its columns with StartReportRows, writes values in that same order
 * through RowWriter, and ends with finish.
 */
#include "warehouse/stocksummaries.h"
#include "data/reportrows.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <unordered_set>

using data::SqlLikeText;
using data::SqlText;
using data::TKWRTOOL;
using engine::Value;

namespace warehouse {

namespace {

int loginYear() { return data::CurrentSession().LoginYear; }
// Column names of the specification summary, in the order of the ten sums ListSpecSummary keeps
// per specification: r[0] is qcsl and r[9] is qml.
const char* const kSpecColumns[] = {"qcsl", "rkqt", "rkfg", "rkby", "rkjp", "ckqt", "ckfg", "ckbs", "ckjp", "qml"};
QString num(int v) { return QString::number(v); }
// A null sum stays a null field; any other sum is rounded to the column's scale before it is
// written.
Value figure(const Sum& s, int scale) { return s.any ? Value::real(RoundScale(s.v, scale)) : Value(); }
// a product as SQL makes it: null when an operand is null
Sum product(bool valid, double v) {
    Sum s;
    if (valid) s.add(v);
    return s;
}
// Null when the quantity or the sign is null, as sub_wpsl*sub_fg is in SQL; a line with qty 5 and
// fg -1 gives -5.
Sum signedQty(const StockMove& m) { return product(m.has(StockMove::QtyNull | StockMove::FgNull), m.qty * m.fg); }
Sum plainQty(const StockMove& m) { return product(m.has(StockMove::QtyNull), m.qty); }
Sum signedAux(const StockMove& m) { return product(m.has(StockMove::AuxNull | StockMove::FgNull), m.aux * m.fg); }
// Needs the quantity, the sign and the cost all present.
Sum signedValue(const StockMove& m) { return product(m.has(StockMove::QtyNull | StockMove::FgNull | StockMove::CostNull), m.qty * m.fg * m.cost); }
// A line with a null sign counts as neither a receipt nor an issue.
bool isIn(const StockMove& m) { return m.has(StockMove::FgNull) && m.fg == 1; }
bool isOut(const StockMove& m) { return m.has(StockMove::FgNull) && m.fg == -1; }

// ids of the items a statement selects
std::vector<char> itemSet(engine::Connection& c, const QString& where, size_t size) {
    // Flags indexed by item id and sized by the caller; ids out of range are dropped, so lookups
    // must check the size.
    std::vector<char> set(size, 0);
    data::ForEachRow(c, QStringLiteral("select id from jc_wpinfo where ") + where, [&](const data::RowCursor& r) {
        long long id = r.integer(0);
        if (id > 0 && static_cast<size_t>(id) < set.size()) set[static_cast<size_t>(id)] = 1;
    });
    return set;
}

QString storesAnd(const std::vector<int>& stores, const QString& column = QStringLiteral("ckid")) {
    // An empty list adds no condition, so every warehouse is read; otherwise the or-terms are
    // bracketed so they bind to the preceding and.
    return stores.empty() ? QString() : QStringLiteral(" and (") + WarehouseListCondition(stores, column) + QStringLiteral(")");
}

QString itemTexts(const QString& no, const QString& model, const QString& name, const QString& alias) {
    // All three patterns must match; alias prefixes the columns, for example "a." for the joined
    // item table.
    return alias + QStringLiteral("wp_no like ") + SqlLikeText(no) + QStringLiteral(" and ") + alias + QStringLiteral("wp_xh like ") + SqlLikeText(model) +
           QStringLiteral(" and ") + alias + QStringLiteral("wp_mc like ") + SqlLikeText(name);
}

QString anyText(const QString& text, const QString& alias) {
    // One pattern is tried against number, name, model and specification; the brackets keep the
    // or-terms together when more conditions are appended with and.
    QString t = SqlLikeText(text);
    return QStringLiteral("(") + alias + QStringLiteral("wp_no like ") + t + QStringLiteral(" or ") + alias + QStringLiteral("wp_mc like ") + t + QStringLiteral(" or ") +
           alias + QStringLiteral("wp_xh like ") + t + QStringLiteral(" or ") + alias + QStringLiteral("wp_gg like ") + t + QStringLiteral(")");
}

// Appends rows to report rows, field by field in a fixed order.
class RowWriter {
public:
    // Maps each declared column to its field index by the name before the first space, so "zsl
    // decimal(38,4)" finds field zsl; the values passed to add must follow the same order.
    RowWriter(engine::Dataset& d, const QStringList& columns) : d_(d) {
        for (const QString& c : columns) idx_.push_back(d.fieldIndex(data::toStd(c.section(QLatin1Char(' '), 0, 0))));
    }
    void add(const std::vector<Value>& values) {
        d_.append();
        for (size_t i = 0; i < values.size() && i < idx_.size(); ++i)
            if (!values[i].isNull()) d_.setValue(idx_[i], values[i]);
        d_.post();
    }
private:
    engine::Dataset& d_;
    std::vector<int> idx_;
};

Value text(const std::string& s) { return Value::text(s); }

std::unordered_map<int, std::pair<std::string, std::string>> partnerNames(engine::Connection& c) {
    // Maps a partner id to its number and name; the callers write a partner missing from this map
    // with null texts.
    std::unordered_map<int, std::pair<std::string, std::string>> m;
    data::ForEachRow(c, QStringLiteral("select id, dw_no, dw_mc from jc_dwinfo"), [&](const data::RowCursor& r) {
        m[static_cast<int>(r.integer(0))] = {std::string(r.text(1)), std::string(r.text(2))};
    });
    return m;
}

void finish(engine::Dataset& rows, const char* sort) {
    // A null or empty sort keeps the order in which the rows were written.
    if (sort && *sort) rows.setSort(sort);
    if (rows.recordCount()) rows.first();
}

// Opening before the start, receipts and issues of the period, closing up to the end.
struct Flow {
    Sum open, in, out, close;
    // Opening takes signed quantities before start, receipts and issues take plain quantities
    // inside the period, and closing takes signed quantities up to end; a line with fg -1 and qty
    // 5 before start lowers both opening and closing by 5.
    void add(const StockMove& m, long long start, long long end) {
        if (m.when < start) open.add(signedQty(m));
        if (m.when >= start && m.when <= end) {
            if (isIn(m)) in.add(plainQty(m));
            if (isOut(m)) out.add(plainQty(m));
        }
        if (m.when <= end) close.add(signedQty(m));
    }
};

// Sums per item, in a vector indexed by the item's id (ids are dense); items not on file are left out.
template <class T> class PerItem {
public:
    // at marks an id as seen and returns its slot, or null for ids not above 0 or past the size;
    // find only looks and also needs the seen mark, and each visits seen ids in ascending order.
    explicit PerItem(size_t size) : sums_(size), seen_(size, 0) {}
    T* at(int item) {
        if (item <= 0 || static_cast<size_t>(item) >= sums_.size()) return nullptr;
        seen_[static_cast<size_t>(item)] = 1;
        return &sums_[static_cast<size_t>(item)];
    }
    const T* find(int item) const {
        return item > 0 && static_cast<size_t>(item) < sums_.size() && seen_[static_cast<size_t>(item)] ? &sums_[static_cast<size_t>(item)] : nullptr;
    }
    template <class F> void each(F f) const {
        for (size_t id = 1; id < sums_.size(); ++id)
            if (seen_[id]) f(static_cast<int>(id), sums_[id]);
    }
private:
    std::vector<T> sums_;
    std::vector<char> seen_;
};

// Sums per group of items (a specification, a model, a class): each item's group is found once, a
// line's by its item's id; the groups come out in the order of their keys.
template <class T> class PerGroup {
public:
    // Groups are keyed by the lower-cased key, so keys that differ only in case share one group,
    // shown with the first spelling met; unknown items keep -1, and at returns null for their
    // lines.
    template <class Key> PerGroup(const ItemIndex& items, Key key) : of_(items.size(), -1) {
        std::unordered_map<std::string, int> index;
        for (size_t id = 1; id < items.size(); ++id) {
            const ItemInfo& x = items[static_cast<int>(id)];
            if (!x.known) continue;
            std::string k = key(x);
            // emplace leaves an existing entry alone, so the stored index equals the current count
            // only when this key is new.
            auto it = index.emplace(engine::lower(k), static_cast<int>(keys_.size())).first;
            if (it->second == static_cast<int>(keys_.size())) {
                keys_.push_back(k);
                folded_.push_back(it->first);
            }
            of_[id] = it->second;
        }
        sums_.resize(keys_.size());
        seen_.assign(keys_.size(), 0);
    }
    T* at(int item) {
        if (item <= 0 || static_cast<size_t>(item) >= of_.size() || of_[static_cast<size_t>(item)] < 0) return nullptr;
        auto g = static_cast<size_t>(of_[static_cast<size_t>(item)]);
        seen_[g] = 1;
        return &sums_[g];
    }
    template <class F> void each(F f) const {
        std::vector<size_t> order;
        for (size_t g = 0; g < keys_.size(); ++g)
            if (seen_[g]) order.push_back(g);
        // Groups come out in the order of their lower-cased keys, and only groups that received at
        // least one line appear.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return folded_[a] < folded_[b]; });
        for (size_t g : order) f(keys_[g], sums_[g]);
    }
private:
    std::vector<int> of_;
    std::vector<std::string> keys_, folded_;
    std::vector<T> sums_;
    std::vector<char> seen_;
};

} // namespace

// ---------- 物品库存 ----------

void ListItemStock(engine::Connection& c, engine::Dataset& rows, const QString& no, const QString& model, const QString& name, const ReportProgress& p) {
    // With no text at all every item's lines are read; otherwise only the lines of items whose
    // number, model and name all match.
    const bool filtered = !(no.isEmpty() && model.isEmpty() && name.isEmpty());
    QString sql = QStringLiteral("select sub_wpid, sub_scph, sub_fg, sub_wpsl, sub_fzsl, sub_cbj from dbjlsub");
    if (filtered) sql += QStringLiteral(" where sub_wpid in (select id from jc_wpinfo where ") + itemTexts(no, model, name, QString()) + QStringLiteral(")");
    // in item and batch order: each batch's lines come together (batches compare without regard to case)
    sql += QStringLiteral(" order by sub_wpid, sub_scph");
    long long total = 0, done = 0;
    if (p) {
        // The largest autoid serves as the progress total, an estimate of the line count.
        Value v = c.scalar("select max(autoid) from dbjlsub");
        total = v.isNull() ? 0 : v.toInt();
        if (!p(0, total)) throw ReportCancelled();
    }
    ItemIndex items;
    items.Load(c, true);
    std::unordered_map<int, double> pending;
    // Per item, the quantity still open on notices: sub_jlsl minus sub_sjcks over the lines of
    // headers whose ckzt is 0; it lowers kysl below.
    data::ForEachRow(c, QStringLiteral("select sub_wpid, sum(sub_jlsl - sub_sjcks) from XS_FHTZDSUB where sub_fid in (select id from xs_fhtzd where ckzt = 0) group by sub_wpid"),
                     [&](const data::RowCursor& r) { pending[static_cast<int>(r.integer(0))] = r.number(1); });
    const QStringList columns{"wp_sfxj varchar(1)", "sub_scph varchar(20)", "wp_no varchar(20)", "wp_xh varchar(100)", "wp_mc varchar(100)", "wp_gg varchar(100)",
                              "wp_jldw varchar(10)", "zsl decimal(38,4)", "zsl1 decimal(38,4)", "kysl decimal(38,4)", "zje decimal(38,8)", "wp_bz varchar(200)", "sub_wpid int"};
    // having sums the signed quantity with nulls counted as 0, matching the isnull in the
    // statement's having clause; zsl, zsl1 and zje keep their null rules.
    struct Batch {
        std::string batch;
        bool null = false;
        Sum zsl, zsl1, zje, having;
    };
    // the batches with stock, with their item's whole stock: written to the rows once the read is done
    struct Kept {
        int item;
        Batch b;
        Sum total;
    };
    std::vector<Kept> kept;
    std::vector<Batch> batches;
    int item = -1;
    Sum itemTotal;
    // Runs when the item changes and after the last row. It keeps the batches whose rounded stock
    // is above 0, each paired with the whole item's stock, and that stock counts every batch,
    // including the dropped ones.
    auto flushItem = [&]() {
        for (Batch& b : batches)
            if (RoundScale(b.having.v, 4) > 0) kept.push_back({item, std::move(b), itemTotal});
        batches.clear();
        itemTotal = Sum();
    };
    data::ForEachRow(c, sql, [&](const data::RowCursor& r) {
        int id = static_cast<int>(r.integer(0));
        // item starts at -1, so the first row flushes nothing.
        if (id != item) {
            if (item >= 0) flushItem();
            item = id;
        }
        bool null = r.isNull(1);
        std::string_view batch = r.text(1);
        // A new batch starts when none is open, when one of the two is null and the other not, or
        // when the texts differ other than in case; a null batch and an empty batch stay apart.
        if (batches.empty() || batches.back().null != null || engine::compareNoCase(batches.back().batch, batch) != 0) {
            batches.emplace_back();
            batches.back().batch = batch;
            batches.back().null = null;
        }
        Batch& b = batches.back();
        StockMove m;
        // Only the columns this query selects are flagged; the amount is not read here.
        m.nulls = (r.isNull(2) ? StockMove::FgNull : 0) | (r.isNull(3) ? StockMove::QtyNull : 0) | (r.isNull(4) ? StockMove::AuxNull : 0) |
                  (r.isNull(5) ? StockMove::CostNull : 0);
        m.fg = static_cast<int>(r.integer(2));
        m.qty = r.number(3);
        m.aux = r.number(4);
        m.cost = r.number(5);
        Sum q = signedQty(m);
        b.zsl.add(q);
        b.zsl1.add(signedAux(m));
        b.zje.add(signedValue(m));
        b.having.add(q.any ? q.v : 0.0);
        itemTotal.add(q);
        if (p && (++done & 8191) == 0 && !p(done, std::max(total, done))) throw ReportCancelled();
    });
    if (item >= 0) flushItem();
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    for (const Kept& k : kept) {
        // An id not loaded gives the empty item, so its texts are written as empty strings.
        const ItemInfo& x = items[k.item];
        auto pend = pending.find(k.item);
        // kysl is null only when the item's stock is null and nothing is pending; otherwise it is
        // round(round(stock, 4) - pending, 4), so a stock of 10.00004 with 3 pending gives 7.
        Value available = k.total.any || pend != pending.end()
                              ? Value::real(RoundScale(RoundScale(k.total.v, 4) - (pend == pending.end() ? 0.0 : pend->second), 4))
                              : Value();
        // The values follow the column list, and a null batch stays a null sub_scph.
        out.add({text(x.flag), k.b.null ? Value() : text(k.b.batch), text(x.no), text(x.model), text(x.name), text(x.spec), text(x.unit), figure(k.b.zsl, 4),
                 figure(k.b.zsl1, 4), available, figure(k.b.zje, 8), text(x.remark), Value::integer(k.item)});
    }
    // Rows were collected in item id order, so this sort by number and batch sets the shown order.
    finish(rows, "wp_no ASC, sub_scph ASC");
}

// Produces the same batches from one grouped statement over every line, with the item text
// conditions applied to the joined item.
QString ItemStockForm(const QString& no, const QString& model, const QString& name) {
    QString s = QStringLiteral("select a.wp_sfxj, b.sub_scph, a.wp_no, a.wp_xh, a.wp_mc, a.wp_gg, a.wp_jldw, b.zsl, b.zsl1, b.zje, a.wp_bz, b.sub_wpid from (select sub_wpid, "
                               "sub_scph, sum(sub_wpsl*sub_fg) as zsl, sum(sub_fzsl*sub_fg) as zsl1, sum(sub_wpsl*sub_fg*sub_cbj) as zje from dbjlsub group by sub_wpid,sub_scph  "
                               "having sum(isnull(sub_wpsl*sub_fg,0))>0) b join jc_wpinfo a on a.id = b.sub_wpid");
    if (!(no.isEmpty() && model.isEmpty() && name.isEmpty())) s += QStringLiteral(" where ") + itemTexts(no, model, name, QStringLiteral("a."));
    return s + QStringLiteral(" order by a.wp_no, b.sub_scph");
}

// ---------- 库存分布状况 ----------

void ListStockSpread(engine::Connection& c, engine::Dataset& rows, const std::vector<int>& stores, const QString& category, const QDate& date, bool dayOnly,
                     bool byModel, const ReportProgress& p) {
    // At least one warehouse is needed, since each chosen warehouse becomes a column.
    if (stores.empty()) throw data::AppError(QStringLiteral("错误:请选择仓库"));
    ItemIndex items;
    // Names and units are loaded only for rows per item; rows per model need only the model.
    items.Load(c, !byModel);
    const std::string cat = data::toStd(category);
    std::map<int, size_t> column;
    for (size_t i = 0; i < stores.size(); ++i) column[stores[i]] = i;
    const size_t n = stores.size();
    // Turns the chosen positions into a vector indexed by store id, with -1 for stores not chosen;
    // negative ids never get a column.
    std::vector<int> columnOf;   // line warehouse → column, -1 when not chosen
    for (int st : stores) {
        if (st >= 0 && static_cast<size_t>(st) >= columnOf.size()) columnOf.resize(static_cast<size_t>(st) + 1, -1);
        if (st >= 0) columnOf[static_cast<size_t>(st)] = static_cast<int>(column[st]);
    }
    // per row: a sum per chosen warehouse and the total
    struct Row {
        std::vector<Sum> sums;
    };
    PerGroup<Row> byModelRows(items, [](const ItemInfo& x) { return x.model; });
    PerItem<Row> byItemRows(items.size());
    MoveScope scope;
    scope.year = loginYear();
    scope.to = date;
    // With dayOnly the lines dated on that date are read; otherwise every line of the login year
    // up to it.
    if (dayOnly) scope.from = date;
    ScanStockMoves(c, scope, [&](const StockMove& m) {
        // A line is placed by its own warehouse sub_ckid rather than the header's, which is why
        // the scope reads every warehouse and the choice is applied here.
        if (m.lineStore < 0 || static_cast<size_t>(m.lineStore) >= columnOf.size() || columnOf[static_cast<size_t>(m.lineStore)] < 0) return;
        // The category must equal wp_wlsx exactly; an empty category takes every item.
        if (!cat.empty() && items[m.item].category != cat) return;
        Row* r = byModel ? byModelRows.at(m.item) : byItemRows.at(m.item);
        if (!r) return;
        // Sized on first use: one sum per chosen warehouse, then the total at index n.
        if (r->sums.empty()) r->sums.resize(n + 1);
        Sum q = signedQty(m);
        r->sums[static_cast<size_t>(columnOf[static_cast<size_t>(m.lineStore)])].add(q);
        r->sums[n].add(q);
    }, p);
    QStringList columns = byModel ? QStringList{"wp_xh varchar(100)"}
                                  : QStringList{"wp_no varchar(20)", "wp_mc varchar(100)", "wp_xh varchar(100)", "wp_gg varchar(100)", "wp_jldw varchar(10)", "wpid int"};
    // Warehouse columns are named "a" plus the store id, so store 7 gives a7, as in
    // StockSpreadForm.
    for (int st : stores) columns << QStringLiteral("a") + num(st) + QStringLiteral(" decimal(38,4)");
    columns << QStringLiteral("合计 decimal(38,4)");
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    auto put = [&](std::vector<Value> row, const Row& r) {
        // A row is written only when its total is not null and does not round to 0, like the
        // statement's 合计 <> 0.
        if (!r.sums[n].any || RoundScale(r.sums[n].v, 4) == 0) return;
        for (const Sum& x : r.sums) row.push_back(figure(x, 4));
        out.add(row);
    };
    if (byModel) byModelRows.each([&](const std::string& model, const Row& r) { put({text(model)}, r); });
    else byItemRows.each([&](int id, const Row& r) {
        const ItemInfo& x = items[id];
        put({text(x.no), text(x.name), text(x.model), text(x.spec), text(x.unit), Value::integer(id)}, r);
    });
    // Per-model rows already come in folded model order; the sort sets the shown order by model or
    // by item number.
    finish(rows, byModel ? "wp_xh ASC" : "wp_no ASC");
}

QString StockSpreadForm(const std::vector<int>& stores, const QString& category, const QDate& date, bool dayOnly, bool byModel, int year) {
    QString key = byModel ? QStringLiteral("wp_xh") : QStringLiteral("sub_wpid");
    QString s = QStringLiteral("select ") + key + (byModel ? QString() : QStringLiteral(" as wpid"));
    // Each chosen warehouse gets its own conditional sum over sub_ckid, and the same column bounds
    // the warehouse condition below.
    for (int w : stores) s += QStringLiteral(", sum(case sub_ckid when ") + num(w) + QStringLiteral(" then sub_wpsl*sub_fg else null end) as  a") + num(w);
    s += QStringLiteral(", sum(sub_wpsl*sub_fg) as 合计 from view_crjl where  (nf = ") + num(year) + QStringLiteral(") and djrq ") + (dayOnly ? QStringLiteral("= ") : QStringLiteral("<= ")) +
         TKWRTOOL::SqlDate(date) + storesAnd(stores, QStringLiteral("sub_ckid"));
    if (!category.isEmpty()) s += QStringLiteral(" and sub_wpid in (select id from jc_wpinfo where wp_wlsx = ") + SqlText(category) + QStringLiteral(")");
    s += QStringLiteral(" group by ") + key;
    if (byModel) return QStringLiteral("select * from (") + s + QStringLiteral(") b where 合计 <> 0 order by wp_xh");
    return QStringLiteral("select a.wp_no, a.wp_mc, a.wp_xh, a.wp_gg, a.wp_jldw, b.* from (") + s + QStringLiteral(") b join jc_wpinfo a on a.id = b.wpid where b.合计 <> 0 order by a.wp_no");
}

// ---------- 单个库存查询 ----------

void ListSingleStock(engine::Connection& c, engine::Dataset& rows, const QString& text_, const QString& category, const ReportProgress& p) {
    ItemIndex items;
    items.Load(c, true);
    // The database matches the items with the same patterns as the statement form; the result only
    // flags the wanted ids.
    QString where = anyText(text_, QString());
    if (!category.isEmpty()) where += QStringLiteral(" and wp_wlsx = ") + SqlText(category);
    std::vector<char> wanted = itemSet(c, where, items.size());
    std::unordered_set<int> stores;
    // Warehouses whose ck_gdcxf is 1 are left out; a null ck_gdcxf counts as 0 and keeps the
    // warehouse.
    data::ForEachRow(c, QStringLiteral("select id from jc_ckinfo where isnull(ck_gdcxf,0) <> 1"), [&](const data::RowCursor& r) { stores.insert(static_cast<int>(r.integer(0))); });
    PerItem<std::array<Sum, 3>> sums(items.size());
    MoveScope scope;
    scope.year = loginYear();
    ScanStockMoves(c, scope, [&](const StockMove& m) {
        // The checks on id and wanted also keep the item inside the PerItem range, so at never
        // returns null below.
        if (m.item <= 0 || static_cast<size_t>(m.item) >= wanted.size() || !wanted[static_cast<size_t>(m.item)] || !stores.count(m.lineStore)) return;
        auto& s = *sums.at(m.item);
        s[0].add(signedQty(m));
        s[1].add(signedAux(m));
        s[2].add(signedValue(m));
    }, p);
    const QStringList columns{"wp_no varchar(20)", "wp_mc varchar(100)", "wp_xh varchar(100)", "wp_gg varchar(100)", "wp_jldw varchar(10)",
                              "zsl decimal(38,4)", "zsl1 decimal(38,4)", "zje decimal(38,8)", "sub_wpid int"};
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    // Every wanted item with at least one line in a listed warehouse gets a row, even when its
    // sums are null.
    sums.each([&](int id, const std::array<Sum, 3>& s) {
        const ItemInfo& x = items[id];
        out.add({text(x.no), text(x.name), text(x.model), text(x.spec), text(x.unit), figure(s[0], 4), figure(s[1], 4), figure(s[2], 8), Value::integer(id)});
    });
    finish(rows, "wp_no ASC");
}

QString StockPerWarehouseStatement(int item, int year) {
    // Lists every warehouse whose ck_gdcxf is not 1, with the item's quantities of the year; the
    // left join leaves sl and fzsl null where the item has no lines there.
    return QStringLiteral("select c.id, c.ck_no, c.ck_mc, s.sl, s.fzsl from jc_ckinfo c left join (select sub_ckid, sum(sub_wpsl*sub_fg) as sl, sum(sub_fzsl*sub_fg) as fzsl "
                          "from dbjlsub where sub_wpid = ") +
           num(item) + QStringLiteral(" and sub_id in (select id from dbjl where nf = ") + num(year) +
           QStringLiteral(") group by sub_ckid) s on s.sub_ckid = c.id where isnull(c.ck_gdcxf,0) <> 1 order by c.ck_no");
}

QString SingleStockForm(const QString& text, const QString& category, int year) {
    // Groups the year's lines of the listed warehouses per item, then applies the text and
    // category conditions to the joined item.
    QString s = QStringLiteral("select a.wp_no, a.wp_mc, a.wp_xh, a.wp_gg, a.wp_jldw, b.zsl, b.zsl1, b.zje, b.sub_wpid from (select sub_wpid, sum(sub_wpsl*sub_fg) as zsl, "
                               "sum(sub_fzsl*sub_fg) as zsl1, sum(sub_wpsl*sub_fg*sub_cbj) as zje from view_crjl where nf = ") +
                num(year) + QStringLiteral(" and sub_ckid in (select id from jc_ckinfo where isnull(ck_gdcxf,0) <> 1) group by sub_wpid) b join jc_wpinfo a on a.id = b.sub_wpid where ") +
                anyText(text, QStringLiteral("a."));
    if (!category.isEmpty()) s += QStringLiteral(" and a.wp_wlsx = ") + SqlText(category);
    return s + QStringLiteral(" order by a.wp_no");
}

// ---------- 库存上下限报警 ----------

void ListStockAlarm(engine::Connection& c, engine::Dataset& rows, int store, const ReportProgress& p) {
    Value top = c.scalar("select max(id) from jc_wpinfo");
    // Sized from the largest item id alone; the item texts come from the limit query below, so no
    // ItemIndex is loaded.
    PerItem<std::array<Sum, 3>> sums(static_cast<size_t>(std::clamp<long long>(top.isNull() ? 0 : top.toInt(), 0, 8000000)) + 1);
    MoveScope scope;
    scope.year = loginYear();
    // Restricted by the header warehouse ckid, as the statement's view condition is.
    scope.stores = {store};
    ScanStockMoves(c, scope, [&](const StockMove& m) {
        auto* k = sums.at(m.item);
        if (!k) return;
        auto& s = *k;
        s[0].add(signedQty(m));
        s[1].add(signedAux(m));
        s[2].add(signedValue(m));
    }, p);
    const QStringList columns{"wp_no varchar(20)", "wp_mc varchar(100)", "wp_xh varchar(100)", "wp_gg varchar(100)", "wp_jldw varchar(10)", "zsl decimal(38,4)",
                              "zsl1 decimal(38,4)", "zje decimal(38,8)", "sub_xx1 decimal(18,4)", "dzsl decimal(38,4)", "sub_wpid int"};
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    // the limits of the warehouse's items (not groups), each below its lower limit
    data::ForEachRow(c, QStringLiteral("select a.wp_no, a.wp_mc, a.wp_xh, a.wp_gg, a.wp_jldw, x.sub_xx1, x.sub_wpid from ck_ckxx x join jc_wpinfo a on a.id = x.sub_wpid "
                                       "where x.sub_ckid = ") + num(store) + QStringLiteral(" and isnull(a.wp_sfxj,'') <> '*' order by a.wp_no"),
                     [&](const data::RowCursor& r) {
                         // Items without a lower limit sub_xx1 are skipped.
                         if (r.isNull(5)) return;
                         int id = static_cast<int>(r.integer(6));
                         const std::array<Sum, 3>* k = sums.find(id);
                         // An item with no line or a null sum counts as stock 0, as
                         // isnull(b.zsl,0) does; otherwise its sum is rounded to 4 places.
                         double stock = !k || !(*k)[0].any ? 0 : RoundScale((*k)[0].v, 4);
                         double low = r.number(5);
                         // Only items strictly below their lower limit appear; with a limit of 10
                         // and a stock of 3.5, dzsl is 6.5.
                         if (!(stock < low)) return;
                         out.add({text(std::string(r.text(0))), text(std::string(r.text(1))), text(std::string(r.text(2))), text(std::string(r.text(3))), text(std::string(r.text(4))),
                                  k ? figure((*k)[0], 4) : Value(), k ? figure((*k)[1], 4) : Value(), k ? figure((*k)[2], 8) : Value(), Value::real(low),
                                  Value::real(RoundScale(low - stock, 4)), Value::integer(id)});
                     });
    // Rows are written in the query's wp_no order, so no sort is set.
    finish(rows, nullptr);
}

QString StockAlarmForm(int store, int year) {
    return QStringLiteral("select a.wp_no, a.wp_mc, a.wp_xh, a.wp_gg, a.wp_jldw, b.zsl, b.zsl1, b.zje, x.sub_xx1, x.sub_xx1 - isnull(b.zsl,0) as dzsl, x.sub_wpid from ck_ckxx x "
                          "join jc_wpinfo a on a.id = x.sub_wpid left join (select sub_wpid, sum(sub_wpsl*sub_fg) as zsl, sum(sub_fzsl*sub_fg) as zsl1, "
                          "sum(sub_wpsl*sub_fg*sub_cbj) as zje from view_crjl where nf = ") +
           num(year) + QStringLiteral(" and ckid=") + num(store) + QStringLiteral(" group by sub_wpid) b on b.sub_wpid = x.sub_wpid where x.sub_ckid = ") + num(store) +
           QStringLiteral(" and isnull(a.wp_sfxj,'') <> '*' and isnull(b.zsl,0) < x.sub_xx1 order by a.wp_no");
}

// ---------- 物料型号汇总表 ----------

void ListSpecSummary(engine::Connection& c, engine::Dataset& rows, const QDate& from, const QDate& to, const std::vector<int>& stores, const ReportProgress& p) {
    ItemIndex items;
    items.Load(c);
    // Both bounds are midnight keys, so together with scope.to they compare as the statement's
    // date literals do.
    const long long start = DateKey(from), end = DateKey(to);
    PerGroup<std::array<Sum, 10>> sums(items, [](const ItemInfo& x) { return x.spec; });
    MoveScope scope;
    scope.year = loginYear();
    scope.stores = stores;
    scope.to = to;
    ScanStockMoves(c, scope, [&](const StockMove& m) {
        auto* k = sums.at(m.item);
        if (!k) return;
        const ItemInfo& x = items[m.item];
        auto& r = *k;
        Sum q = plainQty(m);
        // r[0] (qcsl) is the signed stock before the period; r[9] (qml) below is the signed stock
        // up to its end.
        if (m.when < start) r[0].add(signedQty(m));
        if (m.when >= start && m.when <= end) {
            bool graded = !x.grade.empty();
            // rkqt takes receipts other than types 801, 2301 and 2302, rkfg takes receipts of
            // 2302, and rkby takes every line of 801 whatever its sign. The issue columns mirror
            // this with 802 and 2301, so a receipt of 2301 or an issue of 2302 can land only in
            // the graded column.
            if (isIn(m) && m.type != 801 && m.type != 2301 && m.type != 2302) r[1].add(q);
            if (isIn(m) && m.type == 2302) r[2].add(q);
            if (m.type == 801) r[3].add(q);
            // Graded items (wp_tj not empty) are counted again in rkjp and ckjp, on top of their
            // type column.
            if (isIn(m) && graded) r[4].add(q);
            if (isOut(m) && m.type != 802 && m.type != 2301 && m.type != 2302) r[5].add(q);
            if (isOut(m) && m.type == 2301) r[6].add(q);
            if (m.type == 802) r[7].add(q);
            if (isOut(m) && graded) r[8].add(q);
        }
        if (m.when <= end) r[9].add(signedQty(m));
    }, p);
    QStringList columns{"wp_gg varchar(100)"};
    for (const char* col : kSpecColumns) columns << QLatin1String(col) + QStringLiteral(" decimal(38,4)");
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    // Every specification with at least one line up to the end date gets a row; the qml <> 0 of
    // SpecSummaryFilter can hide those without closing stock.
    sums.each([&](const std::string& spec, const std::array<Sum, 10>& r) {
        std::vector<Value> row{text(spec)};
        for (const Sum& x : r) row.push_back(figure(x, 4));
        out.add(row);
    });
    // The groups already come in folded specification order.
    finish(rows, nullptr);
}

QString SpecSummaryFilter(const QString& spec) {
    // This is a grid filter over the rows: zero closing stock is hidden, and a given specification
    // must match wp_gg exactly.
    QString f = QStringLiteral("qml <> 0");
    if (!spec.isEmpty()) f += QStringLiteral(" and wp_gg = ") + SqlText(spec);
    return f;
}

QString SpecSummaryForm(const QDate& from, const QDate& to, const std::vector<int>& stores, int year) {
    const QString s = TKWRTOOL::SqlDate(from), e = TKWRTOOL::SqlDate(to);
    // The period needs only its lower bound, since the whole statement stops at the end date.
    const QString period = QStringLiteral("djrq >= ") + s;
    auto col = [&](const QString& cond, const QString& v, const char* name) {
        return QStringLiteral(", sum(case when ") + cond + QStringLiteral(" then ") + v + QStringLiteral(" end) as ") + QLatin1String(name);
    };
    const QString q = QStringLiteral("sub_wpsl");
    const QString graded = QStringLiteral(" and isnull(wp_tj,'') <> ''");
    QString sql = QStringLiteral("select wp_gg") + col(QStringLiteral("djrq < ") + s, QStringLiteral("sub_wpsl*sub_fg"), "qcsl") +
                  col(period + QStringLiteral(" and sub_fg = 1 and djlx not in (801,2301,2302)"), q, "rkqt") + col(period + QStringLiteral(" and sub_fg = 1 and djlx = 2302"), q, "rkfg") +
                  col(period + QStringLiteral(" and djlx = 801"), q, "rkby") + col(period + QStringLiteral(" and sub_fg = 1") + graded, q, "rkjp") +
                  col(period + QStringLiteral(" and sub_fg = -1 and djlx not in (802,2301,2302)"), q, "ckqt") +
                  col(period + QStringLiteral(" and sub_fg = -1 and djlx = 2301"), q, "ckfg") + col(period + QStringLiteral(" and djlx = 802"), q, "ckbs") +
                  col(period + QStringLiteral(" and sub_fg = -1") + graded, q, "ckjp") + QStringLiteral(", sum(sub_wpsl*sub_fg) as qml from view_crjl where  (nf = ") + num(year) +
                  QStringLiteral(") and djrq <= ") + e + storesAnd(stores) + QStringLiteral(" group by wp_gg order by wp_gg");
    return sql;
}

// ---------- 物料分类汇总表 (one specification) ----------

void ListSpecItems(engine::Connection& c, engine::Dataset& rows, const QString& spec, const QDate& from, const QDate& to, const ReportProgress& p) {
    ItemIndex items;
    items.Load(c, true);
    const std::string wanted = data::toStd(spec);
    const long long start = DateKey(from), end = DateKey(to);
    std::vector<char> wantedItem(items.size(), 0);
    // Wanted items are those whose specification equals the text other than in case; unknown items
    // are never wanted.
    for (size_t id = 1; id < items.size(); ++id) wantedItem[id] = items[static_cast<int>(id)].known && engine::compareNoCase(items[static_cast<int>(id)].spec, wanted) == 0;
    PerItem<std::array<Sum, 4>> sums(items.size());
    MoveScope scope;
    scope.year = loginYear();
    scope.to = to;
    ScanStockMoves(c, scope, [&](const StockMove& m) {
        // Lines after the end key are dropped here, so the checks below need no upper bound; the
        // flags also keep the item inside the PerItem range.
        if (m.item <= 0 || static_cast<size_t>(m.item) >= wantedItem.size() || !wantedItem[static_cast<size_t>(m.item)] || m.when > end) return;
        auto& r = *sums.at(m.item);
        if (m.when < start) r[0].add(signedQty(m));
        if (m.when >= start && isIn(m)) r[1].add(plainQty(m));
        if (m.when >= start && isOut(m)) r[2].add(plainQty(m));
        r[3].add(signedQty(m));
    }, p);
    const QStringList columns{"wp_no varchar(20)", "wp_mc varchar(100)", "wp_jldw varchar(10)", "sub_wpid int", "qcsl decimal(38,4)", "bqrk decimal(38,4)",
                              "bqck decimal(38,4)", "qmsl decimal(38,4)"};
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    sums.each([&](int id, const std::array<Sum, 4>& r) {
        const ItemInfo& x = items[id];
        out.add({text(x.no), text(x.name), text(x.unit), Value::integer(id), figure(r[0], 4), figure(r[1], 4), figure(r[2], 4), figure(r[3], 4)});
    });
    finish(rows, "wp_no ASC");
}

QString SpecItemsForm(const QString& spec, const QDate& from, const QDate& to, int year) {
    const QString s = TKWRTOOL::SqlDate(from);
    return QStringLiteral("select a.wp_no, a.wp_mc, a.wp_jldw, b.* from (select sub_wpid, sum(case when djrq < ") + s +
           QStringLiteral(" then sub_wpsl*sub_fg end) as qcsl, sum(case when djrq >= ") + s + QStringLiteral(" and sub_fg = 1 then sub_wpsl end) as bqrk, sum(case when djrq >= ") + s +
           QStringLiteral(" and sub_fg = -1 then sub_wpsl end) as bqck, sum(sub_wpsl*sub_fg) as qmsl from view_crjl where (nf = ") + num(year) + QStringLiteral(") and wp_gg = ") +
           SqlText(spec) + QStringLiteral(" and djrq <= ") + TKWRTOOL::SqlDate(to) + QStringLiteral(" group by sub_wpid) b join jc_wpinfo a on a.id = b.sub_wpid order by a.wp_no");
}

QString SpecItemsFilter(const QString& text, int choice) {
    // choice 1 keeps items that moved in the period, choice 2 keeps those with closing stock, and
    // any other value applies only the text match.
    QString t = SqlLikeText(text);
    QString f = QStringLiteral("(wp_no like ") + t + QStringLiteral(" or wp_mc like ") + t + QStringLiteral(")");
    if (choice == 1) f += QStringLiteral(" and ( bqrk <> 0 or bqck <> 0)");
    if (choice == 2) f += QStringLiteral(" and ( qmsl <> 0 )");
    return f;
}

// ---------- 物料分类汇总表 (class) ----------

void ListClassSummary(engine::Connection& c, engine::Dataset& rows, int level, const QDate& from, const QDate& to, const std::vector<int>& stores, const ReportProgress& p) {
    ItemIndex items;
    items.Load(c);
    // Levels outside 1..3 are clamped, so 0 picks lb[0] (WP_LB1) and 5 picks lb[2] (WP_LB3).
    const int k = std::clamp(level, 1, 3) - 1;
    const long long start = DateKey(from), end = DateKey(to);
    PerGroup<Flow> sums(items, [k](const ItemInfo& x) { return x.lb[k]; });
    MoveScope scope;
    scope.year = loginYear();
    scope.stores = stores;
    scope.to = to;
    ScanStockMoves(c, scope, [&](const StockMove& m) {
        // Only lines of documents whose sh is 1 count, as with SH = 1 in the statement.
        if (m.approved != 1) return;
        if (Flow* f = sums.at(m.item)) f->add(m, start, end);
    }, p);
    const QStringList columns{"lb varchar(20)", "qcsl decimal(38,4)", "bqrk decimal(38,4)", "bqck decimal(38,4)", "qmsl decimal(38,4)"};
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    sums.each([&](const std::string& lb, const Flow& f) { out.add({text(lb), figure(f.open, 4), figure(f.in, 4), figure(f.out, 4), figure(f.close, 4)}); });
    finish(rows, nullptr);
}

QString ClassSummaryForm(int level, const QDate& from, const QDate& to, const std::vector<int>& stores, int year) {
    // The level is clamped as ListClassSummary does, so both read the same class column.
    const QString lb = QStringLiteral("WP_LB") + num(std::clamp(level, 1, 3));
    const QString s = TKWRTOOL::SqlDate(from);
    return QStringLiteral("select ") + lb + QStringLiteral(" as lb, sum(case when djrq < ") + s + QStringLiteral(" then sub_wpsl*sub_fg end) as qcsl, sum(case when djrq >= ") + s +
           QStringLiteral(" and sub_fg = 1 then sub_wpsl end) as bqrk, sum(case when djrq >= ") + s +
           QStringLiteral(" and sub_fg = -1 then sub_wpsl end) as bqck, sum(sub_wpsl*sub_fg) as qmsl from view_crjl where SH = 1 and (nf = ") + num(year) +
           QStringLiteral(") and djrq <= ") + TKWRTOOL::SqlDate(to) + storesAnd(stores) + QStringLiteral(" group by ") + lb + QStringLiteral(" order by lb");
}

// ---------- 领料汇总表 ----------

void ListIssueSummary(engine::Connection& c, engine::Dataset& rows, int store, const QDate& from, const QDate& to, const ReportProgress& p) {
    ItemIndex items;
    items.Load(c, true);
    PerItem<std::array<Sum, 2>> sums(items.size());
    MoveScope scope;
    // Store 0 reads every warehouse; no year is set, so only the period limits the lines.
    if (store) scope.stores = {store};
    scope.from = from;
    scope.to = to;
    ScanStockMoves(c, scope, [&](const StockMove& m) {
        // Only issues count: sl is the plain quantity and je the stored amount sub_wpje, each null
        // when its source is.
        if (!isOut(m)) return;
        auto* k = sums.at(m.item);
        if (!k) return;
        (*k)[0].add(plainQty(m));
        (*k)[1].add(product(m.has(StockMove::AmountNull), m.amount));
    }, p);
    const QStringList columns{"wp_mc varchar(100)", "wp_xh varchar(100)", "wp_gg varchar(100)", "wp_jldw varchar(10)", "sl decimal(38,4)", "je decimal(38,4)",
                              "wp_no varchar(20)", "sub_wpid int"};
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    sums.each([&](int id, const std::array<Sum, 2>& r) {
        const ItemInfo& x = items[id];
        // Ids in range but not on file are left out, as the statement's join drops them.
        if (x.known) out.add({text(x.name), text(x.model), text(x.spec), text(x.unit), figure(r[0], 4), figure(r[1], 4), text(x.no), Value::integer(id)});
    });
    finish(rows, "wp_no ASC");
}

QString IssueSummaryForm(int store, const QDate& from, const QDate& to) {
    return QStringLiteral("select a.wp_mc, a.wp_xh, a.wp_gg, a.wp_jldw, b.sl, b.je, a.wp_no, b.sub_wpid from (select sub_wpid, sum(sub_wpsl) as sl, sum(sub_wpje) as je "
                          "from view_crjl where sub_fg=-1 and djrq >= ") +
           TKWRTOOL::SqlDate(from) + QStringLiteral(" and djrq <= ") + TKWRTOOL::SqlDate(to) + (store ? QStringLiteral(" and ckid = ") + num(store) : QString()) +
           QStringLiteral(" group by sub_wpid) b join jc_wpinfo a on a.id = b.sub_wpid order by a.wp_no");
}

// ---------- 单位领料明细表 ----------

QString PartnerMovesStatement(int store, int partner, int fg, const QDate& from, const QDate& to) {
    // xhgg joins model and specification with a space, a null part counting as empty; store 0 and
    // partner 0 add no condition.
    QString s = QStringLiteral("select b.dw_mc, a.djrq, a.djbh, a.wp_no, a.wp_mc, isnull(a.wp_xh,'') + ' ' + isnull(a.wp_gg,'') as xhgg, a.sub_wpsl, a.sub_wpdj, a.sub_wpje, "
                               "a.dwid, a.sub_wpid, a.ID from view_crjl a left join jc_dwinfo b on a.dwid = b.id where a.djrq >= ") +
                TKWRTOOL::SqlDate(from) + QStringLiteral(" and a.djrq <= ") + TKWRTOOL::SqlDate(to) + QStringLiteral(" and a.sub_fg = ") + num(fg);
    if (store) s += QStringLiteral(" and a.ckid = ") + num(store);
    if (partner) s += QStringLiteral(" and a.dwid = ") + num(partner);
    return s;
}

void ListPartnerMoves(engine::Connection& c, engine::Dataset& rows, int store, int partner, int fg, const QDate& from, const QDate& to) {
    // The rows come straight from the statement, sorted by partner, date and item.
    data::OpenReportRows(c, rows, PartnerMovesStatement(store, partner, fg, from, to));
    finish(rows, "dwid ASC, djrq ASC, sub_wpid ASC");
}

// ---------- 仓库单位资料汇总表 ----------

void ListPartnerItems(engine::Connection& c, engine::Dataset& rows, int store, int partner, int fg, const QDate& from, const QDate& to, bool totalsOnly,
                      const ReportProgress& p) {
    // Maps a partner id to its totals and to its per-item sums; std::map keeps partners and items
    // in ascending id order. Index 0 is the quantity and index 1 the quantity times cost.
    std::map<int, std::pair<std::array<Sum, 2>, std::map<int, std::array<Sum, 2>>>> sums;
    MoveScope scope;
    if (store) scope.stores = {store};
    scope.from = from;
    scope.to = to;
    scope.partner = partner;
    ScanStockMoves(c, scope, [&](const StockMove& m) {
        // Only lines whose sign equals fg count; a null sign matches neither 1 nor -1.
        if (!m.has(StockMove::FgNull) || m.fg != fg) return;
        auto& pr = sums[m.partner];
        Sum q = plainQty(m), v = product(m.has(StockMove::QtyNull | StockMove::CostNull), m.qty * m.cost);
        pr.first[0].add(q);
        pr.first[1].add(v);
        auto& it = pr.second[m.item];
        it[0].add(q);
        it[1].add(v);
    }, p);
    // Items and partner names are loaded after the scan and used only for writing.
    ItemIndex items;
    items.Load(c, true);
    auto names = partnerNames(c);
    const QStringList columns{"dw_no varchar(20)", "dw_mc varchar(40)", "wp_no varchar(20)", "wp_mc varchar(100)", "wp_xh varchar(100)", "wp_gg varchar(100)",
                              "wp_jldw varchar(10)", "sl decimal(38,4)", "je decimal(38,8)", "dwid int", "xh varchar(1)", "sub_wpid int"};
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    for (const auto& [dw, pr] : sums) {
        auto n = names.find(dw);
        Value no = n == names.end() ? Value() : text(n->second.first), name = n == names.end() ? Value() : text(n->second.second);
        // totalsOnly writes just the total row of each partner.
        if (!totalsOnly)
            for (const auto& [item, s] : pr.second) {
                const ItemInfo& x = items[item];
                out.add({no, name, x.known ? text(x.no) : Value(), x.known ? text(x.name) : Value(), x.known ? text(x.model) : Value(), x.known ? text(x.spec) : Value(),
                         x.known ? text(x.unit) : Value(), figure(s[0], 4), figure(s[1], 8), Value::integer(dw), text("0"), Value::integer(item)});
            }
        // The total row carries 合计 as its number, xh 1 and item 0, while item rows carry xh 0, so
        // the sort puts each partner's items before its total.
        out.add({no, name, text("合计"), Value(), Value(), Value(), Value(), figure(pr.first[0], 4), figure(pr.first[1], 8), Value::integer(dw), text("1"), Value::integer(0)});
    }
    finish(rows, "dwid ASC, xh ASC, wp_no ASC");
}

QString PartnerItemsForm(int store, int partner, int fg, const QDate& from, const QDate& to) {
    QString where = QStringLiteral(" where sub_fg = ") + num(fg) + QStringLiteral(" and djrq >= ") + TKWRTOOL::SqlDate(from) + QStringLiteral(" and djrq <= ") + TKWRTOOL::SqlDate(to);
    if (store) where += QStringLiteral(" and ckid = ") + num(store);
    if (partner) where += QStringLiteral(" and dwid = ") + num(partner);
    return QStringLiteral("select d.dw_no, d.dw_mc, case when b.xh = '1' then '合计' else a.wp_no end as wp_no, a.wp_mc, a.wp_xh, a.wp_gg, a.wp_jldw, b.sl, b.je, b.dwid, b.xh, "
                          "b.sub_wpid from (select dwid, '0' as xh, sub_wpid, sum(sub_wpsl) as sl, sum(sub_wpsl*sub_cbj) as je from view_crjl") +
           where + QStringLiteral(" group by dwid, sub_wpid union all select dwid, '1' as xh, 0 as sub_wpid, sum(sub_wpsl) as sl, sum(sub_wpsl*sub_cbj) as je from view_crjl") + where +
           QStringLiteral(" group by dwid) b left join jc_wpinfo a on a.id = b.sub_wpid left join jc_dwinfo d on d.id = b.dwid order by b.dwid, b.xh, a.wp_no");
}

// ---------- 其他出入库明细账 ----------

QString OtherPartnerLedgerStatement(int partner, const QDate& from, const QDate& to, const QString& item) {
    // rksl sums the lines of type 13 and cksl those of type 23, with else 0 making each 0 rather
    // than null for an item that has only the other type.
    return QStringLiteral("select a.wp_no, a.wp_mc, a.wp_xh, a.wp_gg, a.wp_jldw, b.* from (select sub_wpid, sum(case when djlx = 13 then sub_wpsl else 0 end) as rksl, "
                          "sum(case when djlx = 23 then sub_wpsl else 0 end) as cksl, sum(sub_wpsl*sub_fg) as zsl from view_crjl where dwid = ") +
           num(partner) + QStringLiteral(" and djlx in (13,23) and djrq >= ") + TKWRTOOL::SqlDate(from) + QStringLiteral(" and djrq <= ") + TKWRTOOL::SqlDate(to) +
           QStringLiteral(" group by sub_wpid) b join jc_wpinfo a on a.id = b.sub_wpid where (a.wp_no like ") + SqlLikeText(item) + QStringLiteral(" or a.wp_mc like ") +
           SqlLikeText(item) + QStringLiteral(") order by a.wp_no");
}

// ---------- 出入汇总表 ----------

void ListOtherPartners(engine::Connection& c, engine::Dataset& rows, const QDate& from, const QDate& to, const QString& partner, const ReportProgress& p) {
    std::map<int, std::array<Sum, 4>> sums;
    MoveScope scope;
    scope.from = from;
    scope.to = to;
    // Only types 13 and 23 are read, across every year.
    scope.types = {13, 23};
    ScanStockMoves(c, scope, [&](const StockMove& m) {
        // std::map orders partners by id; zsl and zje are signed, while rksl and cksl take the
        // plain quantity of types 13 and 23.
        auto& r = sums[m.partner];
        r[0].add(signedQty(m));
        // The amount is null when either the amount or the sign is null, as sum(sub_wpje*sub_fg)
        // treats it.
        r[1].add(product(m.has(StockMove::AmountNull | StockMove::FgNull), m.amount * m.fg));
        if (m.type == 13) r[2].add(plainQty(m));
        if (m.type == 23) r[3].add(plainQty(m));
    }, p);
    auto names = partnerNames(c);
    const QStringList columns{"dw_no varchar(20)", "dw_mc varchar(40)", "dwid int", "zsl decimal(38,4)", "zje decimal(38,4)", "rksl decimal(38,4)", "cksl decimal(38,4)"};
    data::StartReportRows(c, rows, columns);
    RowWriter out(rows, columns);
    // the partners whose name contains the text (a partner no longer on file matches only an empty text)
    std::unordered_set<int> matching;
    // The name match is left to the database with the statement's own isnull(dw_mc,'') like
    // condition.
    data::ForEachRow(c, QStringLiteral("select id from jc_dwinfo where isnull(dw_mc,'') like ") + SqlLikeText(partner),
                     [&](const data::RowCursor& r) { matching.insert(static_cast<int>(r.integer(0))); });
    for (const auto& [dw, r] : sums) {
        auto n = names.find(dw);
        if (n == names.end() ? !partner.isEmpty() : !matching.count(dw)) continue;
        out.add({n == names.end() ? Value() : text(n->second.first), n == names.end() ? Value() : text(n->second.second), Value::integer(dw), figure(r[0], 4),
                 figure(r[1], 4), figure(r[2], 4), figure(r[3], 4)});
    }
    // Sorted by partner number; a partner no longer on file has a null number.
    finish(rows, "dw_no ASC");
}

QString OtherPartnersForm(const QDate& from, const QDate& to, const QString& partner) {
    // The left join keeps partners no longer on file with null texts, and for them
    // isnull(d.dw_mc,'') is empty.
    return QStringLiteral("select d.dw_no, d.dw_mc, b.* from (select dwid, sum(sub_wpsl*sub_fg) as zsl, sum(sub_wpje*sub_fg) as zje, sum(case when djlx = 13 then sub_wpsl end) as rksl, "
                          "sum(case when djlx = 23 then sub_wpsl end) as cksl from view_crjl where djlx in (13,23) and djrq >= ") +
           TKWRTOOL::SqlDate(from) + QStringLiteral(" and djrq <= ") + TKWRTOOL::SqlDate(to) +
           QStringLiteral(" group by dwid) b left join jc_dwinfo d on d.id = b.dwid where isnull(d.dw_mc,'') like ") + SqlLikeText(partner) + QStringLiteral(" order by d.dw_no");
}

} // namespace warehouse
