#pragma once
// The component production sheet "部件生产单" of a process line (issue and receipt grids in two tabs)
// and the processing card "部件加工卡"; both bound to their widget-free models.
#include "production/processsheet.h"
#include "ui/documentscreen.h"

class QCheckBox;
class QLabel;
class QTabWidget;

namespace production {

// What both windows share: the receipt grid beside the document window's own (issue) grid, the
// worker and item picks of both grids, the stock column.
class ProcessRowsScreen : public ui::DocumentScreen {
    Q_OBJECT
public:
    ProcessRowsScreen(std::unique_ptr<ProcessRowsDocument> model, const QString& caption, const QString& report, QWidget* parent);
    ProcessRowsDocument& rows() const { return *rows_; }
    ui::DataGrid* issueGrid() const { return lines(); }
    ui::DataGrid* receiptGrid() const { return receipts_; }
    QTabWidget* tabs() const { return tabs_; }
    // The worker pick of a row ("操作员"): own workers or outsourcing partners as the line is.
    bool PickWorker(int row, int set);
    void refreshGrids();
    void setReadOnly(bool on);

protected:
    void pickInLine(int row, const QString& field) override;
    void lineEdited(int row, const QString& field) override;
    void addReportData(ui::ReportData& d) override;
    QCheckBox* addCheck(const QString& text, const QString& field);
    void showAll();
    void receiptEdited(int row, const QString& field);
    void pickReceiptItem(int row);
    ui::DataGrid* receipts_;
    QTabWidget* tabs_;
    QCheckBox* stock_ = nullptr;
    std::vector<std::pair<QCheckBox*, QString>> checks_;
    bool readOnly_ = false;

private:
    ProcessRowsDocument* rows_;
};

// "部件生产单": mode 0 new line of the order, 1 edit, 2 read-only ("查看").
class Tfrm_scrwdgx : public ProcessRowsScreen {
    Q_OBJECT
public:
    Tfrm_scrwdgx(int order, int line, bool fromList, int mode, QWidget* parent = nullptr);
    ProcessSheetDocument& document() const { return *doc_; }
    void load(int line);

    bool SaveLine();               // the upper "保存"
    bool ChooseProcess();          // "工序名称：" "..." (the order's route steps, "工序供选")
    void FetchIssues();            // "获取数据"
    void FetchReceipts();          // "数据获取"
    bool Unaudit();                // "反审"
    bool OpenCard(int set);        // "新增" (-1), "领用更改" (IssueRows), "入库更改" (ReceiptRows)
    void Refresh();                // "刷新"

private:
    void showRate();
    ProcessSheetDocument* doc_;
    QLineEdit* process_ = nullptr;
    QLabel* rate_ = nullptr;
    int order_;
    bool fromList_;
};

// "部件加工卡": a card of a line (card 0: a new one).
class Tfrm_bjjgk : public ProcessRowsScreen {
    Q_OBJECT
public:
    Tfrm_bjjgk(int line, int card, QWidget* parent = nullptr);
    ProcessCardDocument& document() const { return *doc_; }

private:
    ProcessCardDocument* doc_;
};

// Opens the sheet of a line (modal); true when it was saved.
bool OpenProcessSheet(QWidget* parent, int order, int line, bool fromList, int mode);

void RegisterProcessSheetScreens();

} // namespace production
