#pragma once
// The look-up screens over production rows: "加工卡查找及管理", "加工工序查找", "批号查询",
// "生产领料汇总表" with "生产领料明细", "生产入库明细" and "领料报表".
#include "engine/dataset.h"
#include "production/sheetqueries.h"
#include "ui/listscreen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace production {

// "加工卡查找及管理" (production plan status).
class Tfrm_gxcxwin : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_gxcxwin(QWidget* parent = nullptr);
    void Query();
    engine::Dataset& orders() { return rows_; }
private:
    engine::Dataset rows_;
    QComboBox* kind_;
    QLineEdit* part_;
    QCheckBox* finished_;
};

// "加工工序查找": the rows of the procedure 中转库 for a range of order issue dates.
class Tfrm_gxcxinfo : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_gxcxinfo(QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }
private:
    engine::Dataset rows_;
};

// "批号查询": stock lines and task orders of a batch number.
class Tfrm_scphcx : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_scphcx(QWidget* parent = nullptr, const QString& batch = QString());
    void Query();
    engine::Dataset& stockLines() { return lines_; }
    engine::Dataset& orders() { return orders_; }
private:
    void open();
    engine::Dataset lines_, orders_;
    QLineEdit* batch_;
    QTabWidget* tabs_;
    ui::DataGrid* orderGrid_;
};

// "生产领料汇总表" (Tfrm_sclld), "生产领料明细" (Tfrm_sclldmx), "生产入库明细" (Tfrm_scrkdmx), "领料报表" (Tfrm_llpb).
class Tfrm_sclld : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_sclld(QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }
private:
    engine::Dataset rows_;
    QComboBox* field_;
    QLineEdit* text_;
    QCheckBox* totals_;
};

class Tfrm_sclldmx : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_sclldmx(QWidget* parent = nullptr, const QString& worker = QString());
    void Query();
    engine::Dataset& rows() { return rows_; }
private:
    engine::Dataset rows_;
    QLineEdit* worker_;
    QCheckBox* like_;
};

class Tfrm_scrkdmx : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_scrkdmx(QWidget* parent = nullptr, const QString& worker = QString());
    void Query();
    engine::Dataset& rows() { return rows_; }
private:
    engine::Dataset rows_;
    QLineEdit *worker_, *process_, *item_;
    QCheckBox* like_;
};

class Tfrm_llpb : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_llpb(QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }
private:
    engine::Dataset rows_;
    QLineEdit* order_;
    QComboBox* state_;
};

void RegisterSheetQueryScreens();

} // namespace production
