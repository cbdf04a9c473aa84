#pragma once
// The one pass over stock lines behind the stock reports. A report states which lines it reads
// (a fiscal year, warehouses, a period) and adds every line to its own sums as the line goes by;
// nothing of the year is kept. Each report also keeps the statement form of its figures beside
// it (the checks compare the two): the pass gives the same figures in a fraction of the time.
#include "data/reportrows.h"
#include "engine/connection.h"
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace warehouse {

using data::ReportCancelled;
using data::ReportProgress;

// A stored date (text "yyyy-MM-dd[ hh:mm:ss[.mmm]]") as a number that orders as the text does:
// yyyymmddhhmmssmmm; 0 for an empty or unreadable value.
long long DateKey(std::string_view text);
long long DateKey(const QDate& d);          // the day at midnight, as a date literal compares
inline int MonthOf(long long key) { return static_cast<int>(key / 100000000000LL % 100); }

// A sum as SQL makes it: null until a value that is not null arrives.
struct Sum {
    double v = 0;
    bool any = false;
    void add(double x) { v += x; any = true; }
    void add(const Sum& o) { if (o.any) { v += o.v; any = true; } }
};
// Sums kept side by side (each null until a value arrives): compact for reports that hold many.
template <int N> struct Sums {
    double v[N] = {};
    uint32_t any = 0;
    void add(int i, const Sum& s) {
        if (!s.any) return;
        v[i] += s.v;
        any |= 1u << i;
    }
    Sum operator[](int i) const {
        Sum s;
        s.v = v[i];
        s.any = (any >> i) & 1u;
        return s;
    }
};
// round(x, scale) of the engine for a sum of decimals.
double RoundScale(double v, int scale);

// One stock line with what its header says (the view of movements the reports read).
struct StockMove {
    int item = 0;           // sub_wpid
    int fg = 0;             // sub_fg
    double qty = 0;         // sub_wpsl
    double cost = 0;        // sub_cbj
    double aux = 0;         // sub_fzsl
    double amount = 0;      // sub_wpje
    int lineStore = 0;      // sub_ckid
    int type = 0;           // header DJLX
    long long when = 0;     // header DJRQ (DateKey)
    int store = 0;          // header ckid: the reports' warehouse
    int partner = 0;        // header DWID
    int approved = 0;       // header sh
    std::string_view batch; // sub_scph (when asked for)
    // which of the values above were null
    enum : unsigned { QtyNull = 1, FgNull = 2, CostNull = 4, AuxNull = 8, AmountNull = 16, BatchNull = 32 };
    unsigned nulls = 0;
    bool has(unsigned mask) const { return (nulls & mask) == 0; }
};

struct MoveScope {
    int year = 0;                 // the header's fiscal year nf; 0 for every year
    std::vector<int> stores;      // the header's warehouse ckid; empty for every warehouse
    QDate from, to;               // DJRQ >= from, DJRQ <= to when given
    std::vector<int> types;       // DJLX in these; empty for every type
    int partner = 0;              // DWID, 0 for every partner
    bool batch = false;           // read the batch too
};

// Reads the lines of the scope once and hands each to f (progress every few thousand lines).
void ScanStockMoves(engine::Connection& c, const MoveScope& s, const std::function<void(const StockMove&)>& f, const ReportProgress& p = {});

// " ckid = 1 or  ckid = 2" for a warehouse list (empty for none); callers put it in brackets.
QString WarehouseListCondition(const std::vector<int>& stores, const QString& column = QStringLiteral("ckid"));

// The items as the reports group them, found by id.
struct ItemInfo {
    std::string code;       // wp_ccbm
    std::string parent;     // wp_sjbm
    std::string grade;      // wp_tj
    std::string spec;       // wp_gg
    std::string model;      // wp_xh
    std::string lb[3];      // WP_LB1..3
    std::string category;   // wp_wlsx (JC_WLLB.lbbh)
    bool group = false;     // wp_sfxj = '*'
    bool known = false;
    // the texts lists show (loaded when asked for)
    std::string no, name, unit, remark, flag;   // wp_no, wp_mc, wp_jldw, wp_bz, wp_sfxj
};
class ItemIndex {
public:
    void Load(engine::Connection& c, bool texts = false);
    const ItemInfo& operator[](int id) const {
        static const ItemInfo none;
        return id > 0 && static_cast<size_t>(id) < items_.size() ? items_[id] : none;
    }
    size_t size() const { return items_.size(); }
private:
    std::vector<ItemInfo> items_;
};

} // namespace warehouse
