#pragma once
// Process routes and piece rates: the route manager "工序管理", the route dialog "工艺路线", the
// read-only "工序流程定额表", the rate manager "定额管理" with its entry dialog "定额管理登记", the
// per-item list "定额明细表" and the export "定额导出".
#include "engine/dataset.h"
#include "production/jc_gyinfo.h"
#include "ui/editdialog.h"
#include "ui/listscreen.h"
#include <QDialog>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace production {

// "工序管理": routes on the left (search, new, change, delete, import), the steps of the current
// route on the right, edited in place: every committed cell saves its step.
class Tfrm_gygxinfo : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_gygxinfo(QWidget* parent = nullptr);

    void Search(const QString& text, bool exact);
    QLineEdit* searchEdit() const { return search_; }
    QCheckBox* exactBox() const { return exact_; }
    engine::Dataset& routes() { return routes_; }
    engine::Dataset& steps() { return steps_; }
    int currentRoute() const;
    bool locateRoute(int id);

    // The route dialog for a new route (with its proposed values) or the current one; the new id.
    int EditRoute(bool isNew, const QString& name = QString(), const QString& part = QString(), const QString& drawing = QString());
    bool DeleteRoute();
    void Import(const QString& file);

    // Steps: saving a row as it stands, deleting it, a new step of a process, copy and paste.
    bool SaveStep(int row);
    bool DeleteStep(int row);
    bool AddStep(const QString& process);
    void CopySteps();
    bool PasteSteps();
    void ShowSteps();

    // "选择": the route chosen (picker use).
    int chosenRoute() const { return chosen_; }

signals:
    void chosen();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pickInStep(int row, const QString& field);
    void addStepInteractive();
    void buildMenus();
    engine::Dataset routes_, steps_;
    QLineEdit* search_;
    QCheckBox* exact_;
    QString lastSql_;
    int chosen_ = 0;
    bool saving_ = false;
};

// "工艺路线": the route header (new when id is 0).
class Tfrm_gyinfo : public ui::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_gyinfo(int id, QWidget* parent = nullptr);
    void preset(const QString& name, const QString& part, const QString& drawing);
    bool Save();
    int savedId() const { return id_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* deductionEdit() const { return deduction_; }
private:
    int id_;
    QLineEdit* name_;
    QLineEdit* part_;
    QLineEdit* drawing_;
    QLineEdit* deduction_;
};

// How an item gets its route from the item manager ("工艺"): the route manager searched with the
// item's number; without a route the route dialog proposes one; the route confirmed or chosen is
// bound to the item. True when the item got a route.
bool ChooseRouteForItem(QWidget* parent, int item);

// "工序流程定额表": every step of every route.
class Tfrm_gxdeall : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_gxdeall(QWidget* parent = nullptr);
    void Filter(const QString& route);
    engine::Dataset& rows() { return rows_; }
private:
    engine::Dataset rows_;
    QLineEdit* search_ = nullptr;
};

// "定额管理": the item tree on the left, the rates of the chosen item on the right.
class Tfrm_dhglA : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_dhglA(QWidget* parent = nullptr);
    void ShowItem(int item);
    int currentItem() const { return item_; }
    engine::Dataset& rates() { return rates_; }
    QTreeWidget* tree() const { return tree_; }
private:
    void edit(bool isNew);
    QTreeWidget* tree_;
    QLabel* where_;
    engine::Dataset rates_;
    int item_ = 0;
    bool category_ = false;
};

// "定额管理登记": one item rate with its outsourcing-partner fees (autoid 0: a new rate for the item).
class Tfrm_dhdjglA : public ui::EditDialog {
    Q_OBJECT
public:
    Tfrm_dhdjglA(int autoid, int item, QWidget* parent = nullptr);
    bool Save();
    void setProcess(const QString& code);
    void setItem(int item);
    QLineEdit* rateEdit() const { return rate_; }
    engine::Dataset& fees() { return fees_; }
private:
    int autoid_, item_;
    QLineEdit* process_;
    QLineEdit* rate_;
    QLineEdit* itemNo_;
    QLineEdit* itemName_;
    QLineEdit* processName_;
    engine::Dataset fees_;
};

// "定额明细表": the rates of one item.
class Tfrm_demx : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_demx(int item, QWidget* parent = nullptr);
    void Reopen();
    engine::Dataset& rates() { return rates_; }
private:
    void edit(bool isNew);
    int item_;
    engine::Dataset rates_;
};

// "定额导出": all rates, the zero rates or the rates above zero, written to a workbook.
class Tfrm_detc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_detc(QWidget* parent = nullptr);
    // The statement of the choice (0 all, 1 zero, 2 above zero).
    static QString RatesSql(int choice);
private:
    QRadioButton* all_;
    QRadioButton* zero_;
    QRadioButton* nonZero_;
};

void RegisterRouteScreens();

} // namespace production
