#pragma once
// Other receipts "其他入库单" and other issues "其他出库单": the document windows, their lists,
// the batch picker and the summary "其他出入汇总表".
#include "engine/dataset.h"
#include "ui/documentlist.h"
#include "ui/documentscreen.h"
#include "ui/listscreen.h"
#include "warehouse/otherdocs.h"
#include "warehouse/stockdocument.h"

class QComboBox;

namespace warehouse {

// "其他入库单" / "其他出库单": the window over a StockDocument of its kind; what differs from every
// document window is the batch pick, the spreadsheet import and the batch import.
class Tfrm_otherdoc : public ui::DocumentScreen {
    Q_OBJECT
public:
    // receipt: the receipt window, else the issue window; id 0 for a new document
    Tfrm_otherdoc(bool receipt, int id, QWidget* parent = nullptr, bool opening = false);
    StockDocument& document() const { return *doc_; }
    void load(int id);
    // what the tests and other windows reach
    engine::Dataset& header() { return doc_->header(); }
    engine::Dataset& lineRows() { return doc_->lines(); }
    void setLineValue(int row, const QString& field, const engine::Value& v);
    void setPartner(int id);
    void importSheet(const QString& file);
    void pasteLines(const QString& numbers, const QString& quantities);
    QComboBox* storeBox() const { return warehouseBox(); }
    void pickInLine(int row, const QString& field) override;
    bool canPickItem() override;

protected:
    void addReportData(ui::ReportData& d) override;

private:
    void appendImported(const std::vector<ImportedLine>& rows);
    bool receipt_;
    StockDocument* doc_;
};

// Opens a document window (modal); true when it was saved.
bool OpenOtherReceipt(QWidget* parent, int id = 0, bool opening = false);
bool OpenOtherIssue(QWidget* parent, int id = 0);

// "批号选择": the rows of a statement (sub_scph, sub_kgs, sub_zzl, sub_wpsl, sub_wpid); -1 when cancelled.
int PickBatch(QWidget* parent, engine::Dataset& rows);

// "其他入库单管理" / "其他出库单管理": the management list of the kind (headers above, lines below).
class Tfrm_qtdjlist : public ui::DocumentListScreen {
    Q_OBJECT
public:
    Tfrm_qtdjlist(bool receipts, QWidget* parent = nullptr);
};

// "其他出入汇总表": the other receipts or issues of one partner over a period.
class Tfrm_qtrktj : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_qtrktj(QWidget* parent = nullptr);
    void Query(int partner, bool issues);
    engine::Dataset& rows() { return rows_; }
private:
    engine::Dataset rows_;
    int partner_ = 0;
};

void RegisterOtherDocumentScreens();

} // namespace warehouse
