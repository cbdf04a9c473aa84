#pragma once
// The stock document the store benchmarks save: an issue (type 13) dated 2026-07-01 into `store`,
// one line per (item, quantity) at 3.25, saved as the program saves a document. The caller holds the
// transaction.
#include "warehouse/dbjl.h"
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

inline void SaveBenchStockDocument(engine::Connection* conn, const QString& number, int store, const std::vector<std::pair<int, double>>& lines) {
    warehouse::tdbjl h(conn);
    h.set("DJLX", 13);
    h.set("DWID", 5);
    h.set("DJRQ", QDate(2026, 7, 1));
    h.set("ckid", store);
    h.set("djbh", number);
    h.set("zdr", QStringLiteral("管理员"));
    h.Save();
    for (const auto& [item, quantity] : lines) {
        warehouse::tdbjlsub s(conn);
        s.ShareHeader(&h);
        s.set("sub_id", h.Id());
        s.set("sub_ckid", store);
        s.SetItem(item);
        s.set("sub_wpsl", quantity);
        s.set("sub_fg", 1);
        s.set("sub_wpdj", 3.25);
        s.set("sub_cbj", 3.25);
        s.set("sub_djrq", QDate(2026, 7, 1));
        s.Save();
    }
    h.RebuildPartnerStock();
}
