#pragma once
// Period closing windows: "月结处理", "年结处理" with "年度期间设置", "年结存" with "年结存处理",
// "月结存管理", "库存初始化", and the stock snapshot repair "修复".
#include "engine/dataset.h"
#include "ui/formdialog.h"
#include "ui/listscreen.h"
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace warehouse {

// "月结处理": the closed months; "月结" closes a range, "反月结" reopens the last one.
class Tfrm_yj : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_yj(QWidget* parent = nullptr);
    void Reload();
    void Close();     // "月结"
    void Reopen();    // "反月结" of the current row
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    QLineEdit* numberEdit() const { return number_; }
    engine::Dataset& months() { return months_; }
private:
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* number_;
    QCheckBox* natural_;
    engine::Dataset months_;
};

// "年度期间设置": one fiscal year (id 0: a new one).
class Tfrm_ndqjsz : public ui::FormDialog {
    Q_OBJECT
public:
    Tfrm_ndqjsz(int id, QWidget* parent = nullptr);
    bool Save();
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    QLineEdit* yearEdit() const { return year_; }
private:
    int id_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* year_;
};

// "年结处理": the fiscal years ("年份设置") and the carry into the next year ("期初数据结转下一年度").
class Tfrm_jzdb : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_jzdb(QWidget* parent = nullptr);
    void Reload();
    void EditYear(bool create);
    void DeleteYear();
    void OpenYear();
    void Carry();
    void TakeYear(int row);   // a double-clicked year becomes the year carried from
    ui::DataGrid* years() const { return grid_; }
    QTabWidget* pages() const { return pages_; }
    QSpinBox* fromYear() const { return from_; }
    QSpinBox* toYear() const { return to_; }
    QDateEdit* carryDate() const { return date_; }
private:
    int currentId() const;
    QTabWidget* pages_;
    ui::DataGrid* grid_;
    engine::Dataset rows_;
    QSpinBox* from_;
    QSpinBox* to_;
    QDateEdit* date_;
};

// "年结存处理": one run of the reset to balances; "年结处理" stays disabled until the password is
// confirmed with Enter. Nothing is kept from it but the run itself, so closing it asks nothing.
class Tfrm_njcl : public QDialog {
    Q_OBJECT
public:
    Tfrm_njcl(int id, QWidget* parent = nullptr);
    void Run();
    QLineEdit* passwordEdit() const { return password_; }
    QPushButton* runButton() const { return run_; }
private:
    int id_;
    QSpinBox* year_;
    QDateEdit* end_;
    QLineEdit* state_;
    QLineEdit* password_;
    QPushButton* run_;
};

// "年结存": the runs of the reset to balances.
class Tfrm_kccsgl : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_kccsgl(QWidget* parent = nullptr);
    void Reload();
private:
    engine::Dataset rows_;
};

// "月结存管理" (caption "frm_yjgl"): the monthly list of a year of the reset runs.
class Tfrm_yjgl : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_yjgl(QWidget* parent = nullptr);
private:
    void showYear(const QString& year);
    QListWidget* years_;
    engine::Dataset rows_;
};

// "库存初始化": the opening documents; Enter or a double click opens one in the receipt window.
class Tfrm_kccsh : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_kccsh(QWidget* parent = nullptr);
    void Reload();
    engine::Dataset& rows() { return rows_; }
private:
    engine::Dataset rows_;
};

// "修复": rebuilds the stock snapshot.
void RepairStockRecord(QWidget* parent);

void RegisterClosingScreens();

} // namespace warehouse
