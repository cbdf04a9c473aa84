#pragma once
// The database procedure 中转库 ("加工工序查找", "中转库明细表"): for the task orders issued between
// two dates (@ks, @js), one row per order — djbh (order number), cpsl (planned quantity), cpmc and
// cpth (item name and drawing number) — then for the order's first ten process lines in their
// sequence the slots 01…10: gy (process name), gykh (its first processing card), ckrq / cks (first
// issue date, issued quantity), rkrq / rks (last receipt date, good parts), yq (still in process:
// issued less good, reusable, scrap and loss), and fid (the order).
#include "engine/connection.h"
#include "engine/dataset.h"
#include <QDate>

namespace production {

// Makes EXEC 中转库 answer on every connection (once per process).
void RegisterTransitProcedure();
// Runs the procedure for a range of order issue dates.
void OpenTransitRows(engine::Connection* c, engine::Dataset& rows, const QDate& from, const QDate& to);

} // namespace production
