#pragma once
// The outsourcing reports: processor balances "委外单位报表" with their detail "委外单位明细表", the
// movement report "委外发收存报表", the steel totals "采购加工总表" with "委外加工明细表", the pair
// totals "委外加工结存", the adjustment totals "委外调整汇总表", the issue summary "委外汇总表" and
// the late deliveries "交货提醒". The statements are in purchasing/outsourcingreports.h.
#include "engine/dataset.h"
#include "ui/listscreen.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace purchasing {

// "调阅单据" of a ledger row: the steel document or the adjustment document it came from.
void OpenLedgerOrigin(const engine::Dataset& rows, int row);

// "委外单位报表": partners on the left, the selected partner's steel items with opening, period and
// closing steel and rings on the right.
class Tfrm_whzk : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whzk(QWidget* parent = nullptr);
    void Query();
    void ShowDetail();
    void Renumber();   // "更新顺序号"
    engine::Dataset& balances() { return rows_; }
    QComboBox* filter() const { return filter_; }

private:
    int currentPartner() const;
    QComboBox* filter_;
    engine::Dataset partners_, rows_;
};

// "委外单位明细表": a partner's rows of a steel item in the range with running balances.
class Tfrm_whmx : public ui::ListScreen {
    Q_OBJECT
public:
    Tfrm_whmx(int partner, int steel, const QDate& from, const QDate& to, QWidget* parent = nullptr);
    void Query();

private:
    int partner_, steel_;
    QLabel* opening_;
    engine::Dataset rows_;
};

// "委外发收存报表".
class Tfrm_whsfcpb : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whsfcpb(QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }

private:
    QLineEdit* partner_;
    QComboBox* mode_;
    engine::Dataset rows_;
};

// "采购加工总表" and its detail "委外加工明细表".
class Tfrm_whkcb : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whkcb(QWidget* parent = nullptr);
    void Query();

private:
    QComboBox* filter_;
    engine::Dataset rows_;
};

class Tfrm_whjghzmx : public ui::ListScreen {
    Q_OBJECT
public:
    Tfrm_whjghzmx(int steel, const QDate& from, const QDate& to, QWidget* parent = nullptr);
    void Query();

private:
    int steel_;
    QComboBox* period_;
    engine::Dataset rows_;
};

// "委外加工结存": steel and ring pairs above, the current pair's rows below.
class Tfrm_whjshz : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whjshz(QWidget* parent = nullptr);
    void Query();

private:
    void showDetail();
    QLineEdit *partner_, *steelNo_, *steelName_, *steelSpec_;
    engine::Dataset rows_, detail_;
};

// "委外调整汇总表": partners with ledger rows on the left, their adjustments on the right.
class Tfrm_whdzpb : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whdzpb(QWidget* parent = nullptr);
    void Query();

private:
    engine::Dataset partners_, rows_;
};

// "委外汇总表": goods sent out under a batch and their return.
class Tfrm_whhzb : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whhzb(QWidget* parent = nullptr);
    void Query();

private:
    QLineEdit* partner_;
    engine::Dataset rows_;
};

// "交货提醒": outsourced rows not back by their due date.
class Tfrm_whtxb : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_whtxb(QWidget* parent = nullptr);
    void Query();
    engine::Dataset& rows() { return rows_; }

private:
    QDateEdit* due_;
    engine::Dataset rows_;
};

void RegisterOutsourcingReportScreens();

} // namespace purchasing
