#pragma once
// Partners, warehouses, personnel, processes, short lists, colours, stock limits.
#include "engine/dataset.h"
#include "ui/listscreen.h"
#include <QDialog>
#include <vector>

class QLineEdit;
class QRadioButton;

namespace master {

// "单位资料管理": the partner tree, level by level.
class Tfrm_khinfo : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_khinfo(QWidget* parent = nullptr);
    void OpenLevel(const QString& code);
    void Back();
    QString level() const { return levels_.empty() ? QStringLiteral("00000") : levels_.back(); }
    engine::Dataset& partners() { return rows_; }
    bool Paste();
    void Cut();
    void Reopen();
private:
    void edit(int mode);   // 0 new at this level, 1 new child, 2 edit
    void remove();
    engine::Dataset rows_;
    std::vector<QString> levels_;
    std::vector<int> cut_;
    QString lastSql_;
};

// Partner dialog "单位资料": key 0 for a new partner under the parent.
bool EditPartner(QWidget* parent, int key, const QString& parentCode, const QString& kind = QString());

// "单位登记": partner pick (customersOnly: tag 1).
class Tfrm_dwinfo : public ui::ListScreen {
    Q_OBJECT
public:
    Tfrm_dwinfo(bool customersOnly, QWidget* parent = nullptr);
    void Search(const QString& text);
    int chosenKey() const { return chosen_; }
    engine::Dataset& partners() { return rows_; }
    bool Choose();
private:
    bool customers_;
    engine::Dataset rows_;
    int chosen_ = 0;
    QLineEdit* text_;
};

// "仓库资料" (pick use: "选择")
class Tfrm_ckinfo : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_ckinfo(QWidget* parent = nullptr);
    void Reopen();
    engine::Dataset& warehouses() { return rows_; }
private:
    void edit(bool isNew);
    engine::Dataset rows_;
};

// "仓库供选": ticked warehouses
std::vector<int> PickWarehouses(QWidget* parent);

// "人员管理": outside workshops or own workers, edited in place.
class Tfrm_ryinfo : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_ryinfo(QWidget* parent = nullptr);
    void List(bool outsourcing, const QString& text);
    bool SaveRow(int row);
    bool DeleteRow(int row);
    engine::Dataset& people() { return rows_; }
private:
    engine::Dataset rows_;
    bool outsourcing_ = true;
    std::vector<engine::Value> before_;   // numbers as loaded, per row
};

// "人员资料管理": own workers.
class Tfrm_ryinfogl : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_ryinfogl(QWidget* parent = nullptr);
    void Reopen();
    // Import: from row 0 on, column A the name, column B the number; row by row, stopping at a failure.
    int Import(const std::vector<QStringList>& rows, QString* failure);
    engine::Dataset& people() { return rows_; }
private:
    void edit(bool isNew);
    engine::Dataset rows_;
    bool showDisabled_ = false;
    QString search_;
};

// "工序管理": processes grouped by work type.
class Tfrm_gxinfo : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_gxinfo(QWidget* parent = nullptr);
    void Reopen();
private:
    void showProcesses();
    void edit(bool isNew);
    engine::Dataset types_, processes_;
};

// "基本资料": the short value lists (specifications, colours, …).
class Tfrm_jbxxzl : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_jbxxzl(QWidget* parent = nullptr);
    void ShowKind(const QString& kind);
private:
    void edit(bool isNew);
    engine::Dataset rows_;
    QString kind_;
};

// "库存上下限设置": the stock limits per warehouse.
class Tfrm_kcxx : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_kcxx(QWidget* parent = nullptr);
    int AddItems(const std::vector<int>& items);   // rows added (pairs that exist are skipped)
    void showLimits();
    engine::Dataset& limits() { return limits_; }
private:
    int currentWarehouse() const;
    engine::Dataset stores_, limits_;
};

// Stock limits of one item in every warehouse ("仓库上下限设置").
bool EditItemLimits(QWidget* parent, int item);

// Small pick dialogs: a process by number or name, a route step of a task order, a specification
// text, a colour, a batch row. Each returns the chosen value or an empty one.
QString PickProcess(QWidget* parent);
QString PickSpecification(QWidget* parent);

// Picks a partner into the current row (dwid, dw_no, dw_mc) and posts it.
bool PickPartnerIntoRow(QWidget* parent, engine::Dataset& d, bool customersOnly = false);

void RegisterListScreens();

} // namespace master
