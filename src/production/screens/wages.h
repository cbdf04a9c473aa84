#pragma once
// The wage screens: "计件工资处理" (wage periods, their receipts and approval) with its period dialog
// "审核时间设置", "计件系数审核管理" (coefficient approval of process lines), "生产入库汇总表",
// "计件工资汇总表" with "计件工资明细表", and "操作工台账汇总表" with "操作工台账明细".
#include "engine/dataset.h"
#include "ui/editdialog.h"
#include "ui/listscreen.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Ui { class Tfrm_jqgzp1; }

namespace production {

// "审核时间设置": a wage period's dates; "确定" saves it in one transaction.
class Tfrm_jqgzp1 : public ui::EditDialog {
    Q_OBJECT
public:
    Tfrm_jqgzp1(int period, QWidget* parent = nullptr);   // 0: a new period
    ~Tfrm_jqgzp1() override;
    void setDates(const QDate& from, const QDate& to);
    bool Save();   // false (the message shown) when refused
    int period() const { return period_; }

private:
    Ui::Tfrm_jqgzp1* ui_;
    int period_;
};

// "计件工资处理": the periods on the left, the receipts of the selected one on the right.
class Tfrm_jqgzp : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_jqgzp(QWidget* parent = nullptr);
    void Query(int locate = 0);   // the periods again, the given one (or the current one) selected
    void ShowReceipts();
    int currentPeriod() const;
    void NewPeriod();
    void EditPeriod();
    bool DeletePeriod();
    // "审核" / "反审" of the selected period, with the progress window; true when done.
    bool ApproveOrRevoke();
    // "计件系数" typed on a receipt: settled and written at once; a refusal restores the row.
    bool ChangeCoefficient(int row, double coefficient);
    engine::Dataset& periods() { return periods_; }
    engine::Dataset& receipts() { return receipts_; }
    QAction* approveAction() const { return approve_; }
    QCheckBox* zeroRateBox() const { return zero_; }

private:
    void updateApproveCaption();
    engine::Dataset periods_, receipts_;
    ui::DataGrid* periodGrid_;
    QCheckBox* zero_;
    QAction* approve_;
};

// "计件系数审核管理": process lines issued in a range; ticked lines approved or revoked.
class Tfrm_xssh : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_xssh(QWidget* parent = nullptr);
    void Query();
    enum Tick { All, None, Open, Approved };
    void TickRows(Tick which);
    void Run(bool approve);   // "审核" / "反审" over the ticked rows
    engine::Dataset& rows() { return rows_; }
    QCheckBox* includeOpenBox() const { return includeOpen_; }

private:
    engine::Dataset rows_;
    QCheckBox* includeOpen_;
};

// "生产入库汇总表": receipts per worker, item and process, with the workers' "合计" rows.
class Tfrm_jqgzgl : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_jqgzgl(QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }

private:
    engine::Dataset rows_;
    QComboBox* field_;
    QLineEdit* text_;
    QCheckBox* totals_;
};

// "计件工资汇总表": wages per worker; "明细" opens the worker's "计件工资明细表" in a tab.
class Tfrm_jqgzpb : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_jqgzpb(QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }
    QComboBox* kindBox() const { return kind_; }

private:
    engine::Dataset rows_;
    QComboBox* kind_;
};

// "计件工资明细表": one worker's receipts, and below them the same per item and process.
class Tfrm_jqgzmx : public ui::ListScreen {
    Q_OBJECT
public:
    Tfrm_jqgzmx(const QString& worker, const QDate& from, const QDate& to, QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }
    engine::Dataset& items() { return items_; }

private:
    engine::Dataset rows_, items_;
    QLineEdit* worker_;
};

// "操作工台账汇总表": per worker, item and process what was issued and handed back, and the rest in hand.
class Tfrm_czygzhz : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_czygzhz(QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }

private:
    engine::Dataset rows_;
    QLineEdit *process_, *worker_, *size_;
    QCheckBox* outsourced_;
};

// "操作工台账明细": the ledger rows of one item, process and worker with the running balance.
class Tfrm_czygzmx : public ui::ListScreen {
    Q_OBJECT
public:
    Tfrm_czygzmx(int item, const QString& process, const QString& worker, const QDate& from, const QDate& to, QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }

private:
    engine::Dataset rows_;
    int item_;
    QString process_, worker_;
    QComboBox* kind_;
};

void RegisterWageScreens();

} // namespace production
