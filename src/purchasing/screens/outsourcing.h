#pragma once
// The outsourcing windows: single corrections of the partner ledger "委外加工调整单" with their
// editor, the adjustment document "采购调整单" and its list "采购管理", the process-outsourcing
// issue "委外出库单" and its list "委外出库查询", the fee list "委外加工费管理" with its editor.
#include "engine/dataset.h"
#include "purchasing/wh_dzd.h"
#include "purchasing/wh_ll.h"
#include "ui/documentscreen.h"
#include "ui/editdialog.h"
#include "ui/listscreen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace purchasing {

// "委外加工调整单": partners with ledger rows on the left, the selected partner's single corrections
// on the right; "查找" lists every partner's corrections in the date range.
class Tfrm_whdzd : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whdzd(QWidget* parent = nullptr);
    void showCorrections(bool allPartners = false);
    void Edit(bool create);
    void DeleteCurrent();
    engine::Dataset& partners() { return partners_; }
    engine::Dataset& corrections() { return rows_; }

private:
    int currentPartner() const;
    engine::Dataset partners_, rows_;
};

// The correction editor "委外加工调整单" (autoid 0: a new row of the partner, dated today).
class Tfrm_whjgd1 : public ui::EditDialog {
    Q_OBJECT
public:
    Tfrm_whjgd1(int autoid, int partner, QWidget* parent = nullptr);
    void takeYield(int yieldId);
    void setPartner(int id);
    bool save();
    int savedId() const { return autoid_; }
    QLineEdit* steelQty() const { return steelQty_; }
    QLineEdit* ringQty() const { return ringQty_; }
    QRadioButton* lower() const { return lower_; }

private:
    void showItem(int item, bool steel);
    int autoid_, partner_ = 0, steel_ = 0, ring_ = 0;
    double perSteel_ = 0;
    QLineEdit *steelNo_, *steelName_, *steelModel_, *steelSpec_, *ringNo_, *ringName_, *ringModel_, *ringSpec_;
    QLineEdit *steelQty_, *ringQty_, *partnerNo_, *partnerName_;
    QComboBox* store_;
    QDateEdit* date_;
    QRadioButton *raise_, *lower_;
};

// "采购调整单": the adjustment document (0: a new one).
class Tfrm_whdj : public ui::DocumentScreen {
    Q_OBJECT
public:
    explicit Tfrm_whdj(int id, QWidget* parent = nullptr);
    AdjustmentDocument& document() const { return *doc_; }

protected:
    void pickInLine(int row, const QString& field) override;

private:
    AdjustmentDocument* doc_;
};
bool OpenAdjustmentDocument(QWidget* parent, int id);

// "采购管理": adjustment documents above, the current one's rows below.
class Tfrm_whdjgl : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whdjgl(QWidget* parent = nullptr);
    void Query();
    void Edit(bool create);
    void DeleteCurrent();
    engine::Dataset& documents() { return docs_; }

private:
    void showRowsOfCurrent();
    int currentId() const;
    QLineEdit* partner_;
    engine::Dataset docs_, rows_;
};

// "委外出库单": a process-outsourcing issue (0: a new one); printed as "委外领料单".
class Tfrm_whckd : public ui::DocumentScreen {
    Q_OBJECT
public:
    explicit Tfrm_whckd(int id, QWidget* parent = nullptr);
    OutsourcingIssue& document() const { return *doc_; }
    // "选择": the ticked task orders become lines (refused without a process: "请选择工序名称").
    bool ChooseTaskOrders();
    bool PickUnit();
    bool PickProcessCode();
    void Print(bool design);

private:
    void showState();
    OutsourcingIssue* doc_;
    QLabel* state_;
};
bool OpenOutsourcingIssue(QWidget* parent, int id);

// "委外出库查询": issues above (not fully returned ones in red on green), the current one's rows below.
class Tfrm_whdcx : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whdcx(QWidget* parent = nullptr);
    void Query();
    void Edit();
    void DeleteCurrent();
    void ToggleApproval();
    // "入库处理": the sheet of the current row's step, to book what came back.
    void BookReturns();
    engine::Dataset& issues() { return issues_; }
    engine::Dataset& lines() { return lines_; }

private:
    void showLinesOfCurrent();
    int currentId() const;
    QLineEdit* unit_;
    QCheckBox* open_;
    engine::Dataset issues_, lines_;
    std::vector<bool> back_;   // per issue row: fully returned
};

// "委外加工费管理": outside processors on the left, their fees per item on the right.
class Tfrm_whjg : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whjg(QWidget* parent = nullptr);
    void showFees(int keep = 0);
    void Edit(bool create);
    void DeleteCurrent();

private:
    QString currentProcessor() const;
    engine::Dataset processors_, fees_;
};

// "委外价格管理": one fee of a processor (autoid 0: a new one).
class Tfrm_whjgdj : public ui::EditDialog {
    Q_OBJECT
public:
    Tfrm_whjgdj(int autoid, const QString& processor, QWidget* parent = nullptr);
    void setItem(int item);
    bool save();
    int savedId() const { return autoid_; }

private:
    int autoid_, item_ = 0;
    QString processor_;
    QLineEdit *itemNo_, *itemName_, *model_, *spec_, *unit_, *fee_;
    QDateEdit* date_;
};

void RegisterOutsourcingScreens();

} // namespace purchasing
