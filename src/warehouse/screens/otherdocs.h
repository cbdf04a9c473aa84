#pragma once
// Other receipts "其他入库单" and other issues "其他出库单": the document windows, their lists,
// the batch picker and the summary "其他出入汇总表".
#include "engine/dataset.h"
#include "ui/documentscreen.h"
#include "ui/listscreen.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace warehouse {

class Tfrm_otherdoc : public ui::DocumentScreen {
    Q_OBJECT
public:
    // receipt: the receipt window, else the issue window; id 0 for a new document
    Tfrm_otherdoc(bool receipt, int id, QWidget* parent = nullptr, bool opening = false);
    bool save() override;
    ui::ReportData reportData() override;
    void appendLine() override;
    void load(int id);
    engine::Dataset& header() { return header_; }
    engine::Dataset& lineRows() { return lines_; }
    // Edits as the user makes them (the amount and quantity rules of the window).
    void setLineValue(int row, const QString& field, const engine::Value& v);
    void setPartner(int id);
    int savedId() const { return savedId_; }
    void importSheet(const QString& file);
    void pasteLines(const QString& numbers, const QString& quantities);
    QLineEdit* numberEdit() const { return number_; }
    QComboBox* kindBox() const { return kind_; }
    QComboBox* storeBox() const { return store_; }
    QDateEdit* dateEdit() const { return date_; }

private:
    void edited(int row, const QString& field);
    void pick(int row, const QString& field);
    void refreshStock();
    int warehouse() const;
    bool receipt_;
    bool opening_;
    int id_;
    int savedId_ = 0;
    bool inEdit_ = false;
    engine::Dataset header_, lines_;
    QLineEdit* partner_;
    QDateEdit* date_;
    QLineEdit* number_;
    QLineEdit* remark_;
    QComboBox* store_;
    QComboBox* kind_;
};

// Opens a document window (modal); true when it was saved.
bool OpenOtherReceipt(QWidget* parent, int id = 0, bool opening = false);
bool OpenOtherIssue(QWidget* parent, int id = 0);

// "批号选择": the rows of a statement (sub_scph, sub_kgs, sub_zzl, sub_wpsl, sub_wpid); -1 when cancelled.
int PickBatch(QWidget* parent, engine::Dataset& rows);

// The list of other receipts or issues: headers above, the lines of the current one below.
class Tfrm_qtdjlist : public ui::ListScreen {
    Q_OBJECT
public:
    Tfrm_qtdjlist(bool receipts, QWidget* parent = nullptr);
    void Query();
    // "删除": the current document, named in the question, under the rules of every list delete.
    void DeleteCurrent();
    engine::Dataset& headers() { return headers_; }
private:
    void showLines();
    bool receipts_;
    engine::Dataset headers_, lines_;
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
