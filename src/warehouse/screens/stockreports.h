#pragma once
// The warehouse reports: "库存收发存报表" with its monthly chart, the stock status tree "库存状况"
// with its chart by warehouse, the stock ledger "库存明细账", the business history "经营历程" and
// the summary lists. Each opens in a tab, exports its grid to Excel and prints it (with its chart).
#include "engine/dataset.h"
#include "ui/listscreen.h"
#include "warehouse/stockbalance.h"
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class ChartPanel;
}

namespace warehouse {

// Opens a stored document in its own window (through the link its window registers) after the
// rights check of that window ("无权限"); a type without a window says "「…」尚未提供".
void OpenStockDocument(int id);
// Registers the report screens by class name.
void RegisterStockReportScreens();

// "选择仓库": the warehouses ticked in "仓库供选", listed beside the button.
class StorePicker : public QWidget {
    Q_OBJECT
public:
    explicit StorePicker(QWidget* parent = nullptr);
    const std::vector<int>& stores() const { return stores_; }
    void setStores(const std::vector<int>& stores);
private:
    std::vector<int> stores_;
    QLabel* names_;
};

// "库存收发存报表"
class Tfrm_kchzb : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_kchzb(QWidget* parent = nullptr);
    // "生成": the top level; a group row's code: its level (the previous one is kept for "返回").
    void Generate();
    void Drill(const QString& code);
    void Back();
    void AllItems();     // "全部列表"
    void Find();         // "查找"
    void FilterByNode(const QString& code);   // a click in the tree "类别"
    void ShowLedger();   // "查看明细"
    void Print();
    void showChart();
    engine::Dataset& rows() { return rows_; }
    StockBalanceReport& report() { return report_; }
    StorePicker* storePicker() const { return stores_; }
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    QComboBox* filterBox() const { return filter_; }
    QLineEdit* numberEdit() const { return no_; }
    ui::ChartPanel* chart() const { return chart_; }
private:
    void build(const QString& node, bool leaves);
    StockBalanceReport report_;
    engine::Dataset rows_;
    std::vector<QString> stack_;
    QDateEdit *from_, *to_;
    StorePicker* stores_;
    QLineEdit *no_, *name_, *spec_, *model_;
    QComboBox* filter_;
    QTreeWidget* tree_;
    ui::ChartPanel* chart_;
};

// "库存状况"
class Tfrm_kczk : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_kczk(QWidget* parent = nullptr);
    void Generate();
    void Descend(int row);
    void Back();
    void ShowLedger();
    void Print();
    void applyFilter();
    void showChart();
    engine::Dataset& rows() { return rows_; }
    QComboBox* storeBox() const { return store_; }
    QCheckBox* batchBox() const { return batch_; }
    QCheckBox* nonZeroBox() const { return nonZero_; }
    QLineEdit* findEdit() const { return find_; }
    ui::ChartPanel* chart() const { return chart_; }
private:
    void build(const QString& node);
    StockStatusReport report_;
    engine::Dataset rows_;
    std::vector<QString> stack_;
    QComboBox* store_;
    QCheckBox *batch_, *nonZero_;
    QLineEdit* find_;
    ui::ChartPanel* chart_;
};

// "库存明细账": an item's movements of the login year with the running balance.
class Tfrm_kcmxz : public ui::ListScreen {
    Q_OBJECT
public:
    Tfrm_kcmxz(int item, const QString& batch, const std::vector<int>& stores, QWidget* parent = nullptr);
    void Find();
    engine::Dataset& rows() { return rows_; }
    QComboBox* typeBox() const { return type_; }
    QString priorText() const;
private:
    int item_;
    engine::Dataset rows_;
    QComboBox* type_;
    QLabel *priorIn_, *priorOut_, *priorBalance_;
};
// Renumbers the item's lines and docks its ledger in a tab.
void OpenStockLedger(int item, const QString& batch, const std::vector<int>& stores);

// "经营历程"
class Tfrm_crjylc : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_crjylc(QWidget* parent = nullptr);
    void Find();
    void DeleteCurrent();
    void OpenCurrent();
    engine::Dataset& documents() { return docs_; }
    QComboBox* typeBox() const { return type_; }
    QLineEdit* partnerEdit() const { return partner_; }
    QLineEdit* numberEdit() const { return number_; }
    QLineEdit* remarkEdit() const { return remark_; }
private:
    void showLines();
    engine::Dataset docs_, lines_;
    QComboBox* type_;
    QLineEdit *partner_, *number_, *remark_;
};

// The summary lists: a period or a date, their inputs, one grid, export and print.
class SummaryScreen : public ui::ListScreen {
    Q_OBJECT
public:
    SummaryScreen(const QString& caption, QWidget* parent = nullptr);
    engine::Dataset& rows() { return rows_; }
    // runs the list's work under the progress window and shows its rows
    void run(const std::function<void(const data::ReportProgress&)>& work);
protected:
    engine::Dataset rows_;
};

std::unique_ptr<SummaryScreen> MakeItemStock();          // "物品库存"
std::unique_ptr<SummaryScreen> MakeStockSpread();        // "库存分布状况"
std::unique_ptr<SummaryScreen> MakeSingleStock();        // "单个库存查询"
std::unique_ptr<SummaryScreen> MakeStockAlarm();         // "库存上下限报警"
std::unique_ptr<SummaryScreen> MakeSpecSummary();        // "物料型号汇总表"
std::unique_ptr<SummaryScreen> MakeSpecItems();          // "物料分类汇总表" of one specification
std::unique_ptr<SummaryScreen> MakeClassSummary();       // "物料分类汇总表" by class
std::unique_ptr<SummaryScreen> MakeIssueSummary();       // "领料汇总表"
std::unique_ptr<SummaryScreen> MakePartnerMoves(int partner = 0, int store = 0, int fg = -1, QDate from = {}, QDate to = {});   // "单位领料明细表"
std::unique_ptr<SummaryScreen> MakePartnerItems();       // "仓库单位资料汇总表"
std::unique_ptr<SummaryScreen> MakeOtherPartnerLedger(int partner = 0, QDate from = {}, QDate to = {});   // "其他出入库明细账"
std::unique_ptr<SummaryScreen> MakeOtherPartners();      // "出入汇总表"

} // namespace warehouse
