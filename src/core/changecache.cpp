#include "core/changecache.h"
#include "data/session.h"
#include "data/tool.h"

namespace core {

Tsys_bdzlk* ChangeCache = nullptr;

Tsys_bdzlk::Tsys_bdzlk(engine::Connection* c) : conn_(c) {
    data::TKWRTOOL tool(c);
    seenWpxx_ = counter("wpxx");
    seenKcxx_ = counter("kcxx");
    tool.OpenSql(items_, QStringLiteral("select * from JC_WPINFO "));
    tool.OpenSql(stock_, QStringLiteral("  SELECT  sub_ckid,sub_wpid,sum(sub_fg*sub_wpsl) as kcs FROM dbjlsub    where  sub_id in (select id from dbjl where   nf = ") +
                             QString::number(data::CurrentSession().LoginYear) + QStringLiteral(") group by  sub_ckid,sub_wpid  "));
}

int Tsys_bdzlk::counter(const char* column) {
    engine::Value v = conn_->scalar(std::string(" select ") + column + " from sys_bdzlk where ID=1");
    return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

void RaiseItemCounter(engine::Connection* c) { c->execute("update sys_bdzlk set wpxx = isnull(wpxx,0) + 1 where ID = 1"); }
void RaiseStockCounter(engine::Connection* c) {
    // Once per transaction: the other clients see the raise when the transaction commits, with all its
    // lines, and a raise only tells them that something changed. This client's own cache, which may
    // have been reread inside the transaction, is told by forgetting what it saw.
    static uint64_t raisedIn = 0;
    uint64_t t = c->transactionId();
    if (t != 0 && t == raisedIn) {
        if (ChangeCache) ChangeCache->ForgetStockCounter();
        return;
    }
    c->execute("update sys_bdzlk set kcxx = isnull(kcxx,0) + 1 where ID = 1");
    raisedIn = t;
}

void Tsys_bdzlk::RaiseItemCounter() { core::RaiseItemCounter(conn_); }
void Tsys_bdzlk::RaiseStockCounter() { core::RaiseStockCounter(conn_); }

void Tsys_bdzlk::RefreshStockCache() {
    int now = counter("kcxx");
    if (now == seenKcxx_) return;
    seenKcxx_ = now;
    data::TKWRTOOL tool(conn_);
    tool.OpenSql(stock_, QStringLiteral("  select sub_ckid,sub_wpid,sum(sub_fg*sub_wpsl) as kcs from dbjlsub  where sub_nf = ") +
                             QString::number(data::CurrentSession().LoginYear) + QStringLiteral(" group by sub_ckid,sub_wpid "));
}

int Tsys_bdzlk::LocateItem(int key) {
    int now = counter("wpxx");
    if (now != seenWpxx_) {
        seenWpxx_ = now;
        data::TKWRTOOL tool(conn_);
        tool.OpenSql(items_, QStringLiteral("select * from jc_wpinfo"));
    }
    items_.setFilter("id = " + std::to_string(key));
    return items_.isEmpty() ? -1 : 0;
}

std::optional<double> Tsys_bdzlk::CachedStock(int warehouse, int item) {
    stock_.setFilter("sub_ckid = " + std::to_string(warehouse) + " and sub_wpid = " + std::to_string(item));
    if (stock_.isEmpty()) return std::nullopt;
    return stock_.value(0, stock_.fieldIndex("kcs")).toDouble();
}

} // namespace core
