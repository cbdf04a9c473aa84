#pragma once
// Purchase orders: the list "采购订单管理" (review, approve, complete, delete), the order window
// "采购订单" and the pick "采购订单选择" of the purchase receipt.
#include "engine/dataset.h"
#include "purchasing/cg_dd.h"
#include "ui/documentscreen.h"
#include "ui/listscreen.h"
#include <vector>

class QAction;
class QLineEdit;
class QTabBar;

namespace purchasing {

class PurchaseOrder;

// "采购订单管理": three pages (not approved, approved, completed), each the orders above and the
// current order's lines below, with the actions of its page.
class Tfrm_cgddgl : public ui::ListScreen {
    Q_OBJECT
public:
    enum Page { Pending = 0, Approved = 1, Completed = 2 };
    explicit Tfrm_cgddgl(QWidget* parent = nullptr);
    void showPage(int page);
    int page() const { return page_; }
    void Refresh();
    // The current order's action ("处理成功" / "删除成功"); a refusal is shown and nothing changes.
    void Run(OrderAction action);
    void Edit(bool create);
    engine::Dataset& orders() { return orders_; }
    engine::Dataset& orderLines() { return lines_; }
    int currentId() const;

private:
    void showLines();
    void enableActions();
    QTabBar* tabs_;
    std::vector<std::pair<QAction*, int>> pageActions_;   // the action and the page it belongs to
    engine::Dataset orders_, lines_;
    int page_ = Pending;
};

// "采购订单": an order entered or changed (only while it is not approved).
class Tfrm_cgdd : public ui::DocumentScreen {
    Q_OBJECT
public:
    explicit Tfrm_cgdd(int id, QWidget* parent = nullptr);
    PurchaseOrder& order() const { return *order_; }

private:
    PurchaseOrder* order_;
};
bool OpenPurchaseOrder(QWidget* parent, int id = 0);

// "采购订单选择": approved open orders above, the current order's open lines below with the tick
// "选择"; returns the ticked lines.
class Tfrm_cgddsel : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_cgddsel(QWidget* parent = nullptr);
    void Query();
    void tickAll();
    std::vector<int> tickedLines() const;
    engine::Dataset& orders() { return orders_; }
    engine::Dataset& orderLines() { return lines_; }

private:
    void showLines();
    QLineEdit* number_;
    QLineEdit* name_;
    engine::Dataset orders_, lines_;
};
// The ticked order lines (empty when cancelled).
std::vector<int> PickOrderLines(QWidget* parent);

} // namespace purchasing
