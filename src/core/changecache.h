#pragma once
// The change-tracking cache: counters in sys_bdzlk tell the clients when the item list or the stock
// has changed, so each client rereads its item cache and stock cache only then.
#include "engine/connection.h"
#include "engine/dataset.h"
#include <optional>

namespace core {

// The change counters that tell clients to reload their item and stock caches (table sys_bdzlk).
class Tsys_bdzlk {
public:
    explicit Tsys_bdzlk(engine::Connection* c);
    // A change: the counter goes up by one in the database itself, so two clients raising at once both count.
    void RaiseItemCounter();
    void RaiseStockCounter();
    // Rereads the stock cache of the login year when the stock counter moved.
    void RefreshStockCache();
    // The cached item row of a key (the cache is reread first when the item counter moved); -1 when none.
    int LocateItem(int key);
    engine::Dataset& items() { return items_; }
    // Stock of an item in a warehouse from the cache; nothing when the cache has no such row.
    std::optional<double> CachedStock(int warehouse, int item);
    // The stock changed without a raise of the counter: the next refresh rereads the stock.
    void ForgetStockCounter() { seenKcxx_ = -1; }
    int seenItemCounter() const { return seenWpxx_; }
    int seenStockCounter() const { return seenKcxx_; }

private:
    int counter(const char* column);
    engine::Connection* conn_;
    engine::Dataset items_, stock_;
    int seenWpxx_ = 0, seenKcxx_ = 0;
};

// The cache of the running program (created by the main window).
extern Tsys_bdzlk* ChangeCache;

// Raises the counters through the program's cache, or straight in the database when there is none.
void RaiseItemCounter(engine::Connection* c);
void RaiseStockCounter(engine::Connection* c);

} // namespace core
