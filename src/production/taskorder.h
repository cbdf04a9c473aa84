#pragma once
// The task order being edited ("生产任务单"), without widgets: the header (SC_RWD with its item,
// route and the raw material's stock) and its process lines (SC_RWDSUB, shown, never typed in: a
// line is edited on its own sheet). The save writes the header through TSC_RWD and, when the order
// has no lines yet, makes them from the route in the same transaction. Also the statements and
// columns of the order list "生产任务单管理".
#include "core/columns.h"
#include "core/documentmodel.h"
#include <QDate>

namespace production {

class TaskOrderDocument : public core::DocumentModel {
public:
    explicit TaskOrderDocument(engine::Connection* c);

    // Picking the item fills its number, name, drawing number, size (规格), product group, the
    // material per piece, the raw material and the item's route.
    void setItem(int item);
    void setRoute(int route);
    // The planned quantity; the planned input follows (quantity × material per piece).
    void setPlannedQty(double qty);
    bool finished() const { return headerInt(QStringLiteral("wgzt")) == 1; }
    // Open orders of the order's item after a save (this one included).
    int openOrdersOfItem();
    // The stock fields "实际库存数量" (kcsl) and "可用库存数量" (kysl) of the raw material.
    void refreshStock();
    // The lines again from the store, and the figures the lines change in the header (state,
    // finished quantities, actual input, last process); typed header values stay.
    void refreshFromStore();

protected:
    void open(int id) override;
    void initNew() override;
    int write() override;
};

// The process lines of an order as both order screens show them (parameter :id), and their columns.
QString TaskOrderLinesSql();
const core::GridColumns& TaskOrderLineColumns();

// The order list: period of the issue date, number, name or drawing number, batch and state.
struct TaskOrderFilter {
    QDate from, to;
    QString number, text, batch;
    int state = 0;   // 0 "二  者", 1 "未完成", 2 "已完成"
};
QString TaskOrderListSql(const TaskOrderFilter& f);
const core::GridColumns& TaskOrderListColumns();

} // namespace production
