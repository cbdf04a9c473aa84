#pragma once
// The document window every document of the system shares, bound to a widget-free document model
// (core::DocumentModel): header inputs in labelled pairs bound to header fields, a line grid with
// pick buttons, Enter navigation and sum footers, and the buttons "保存", "删行", "打印"
// (打印 / 打印预览 / 打印设计), "关闭". Closing after changes asks whether to save. A document window
// states its header inputs, its columns and what its pick buttons do; the rules live in the model.
#include "core/documentmodel.h"
#include "ui/datagrid.h"
#include "ui/editdialog.h"
#include "ui/report.h"
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QShowEvent;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace ui {

// The item pick of document lines ("物品供选" with the typed text, or the item manager when there
// is no text): the chosen item, 0 when cancelled. Installed by the item screens.
using ItemPicker = std::function<int(QWidget* parent, const QString& text)>;
void SetItemPicker(ItemPicker picker);
int PickItem(QWidget* parent, const QString& text);

// The partner pick ("单位资料" in pick mode, taking the only match of the text at once).
using PartnerPicker = std::function<int(QWidget* parent, const QString& text)>;
void SetPartnerPicker(PartnerPicker picker);
int PickPartner(QWidget* parent, const QString& text);

// The standard header of a stock document: partner, date, number, warehouse, kind and remark,
// bound to DWID/dw_mc, DJRQ, djbh, ckid, fjsm and bz.
struct StandardHeader {
    bool partner = true;
    QString warehouseSql;          // the warehouse list ("": no warehouse input)
    QString kindLabel;             // "": no kind box
    QStringList kinds;
    std::function<void(int)> partnerChosen;     // the model's partner setter
    std::function<void(int)> warehouseChosen;   // the model's warehouse setter
};

class DocumentScreen : public EditDialog {
    Q_OBJECT
public:
    // The window owns its document.
    DocumentScreen(std::unique_ptr<core::DocumentModel> model, const QString& caption, const QString& reportName, QWidget* parent = nullptr);
    ~DocumentScreen() override;

    core::DocumentModel& model() const { return *model_; }

    // ---- header ----
    // A labelled input in the header grid (three pairs a row); returns the input.
    template <class W> W* addField(const QString& label, W* w, int span = 1) {
        placeField(label, w, span);
        return w;
    }
    // A labelled text with a "..." button beside it (a pick); the button named `buttonName`.
    QLineEdit* addPickField(const QString& label, const QString& buttonName, QToolButton** button);
    // Inputs bound to header fields: shown from the model by showHeader(), written to it as typed.
    QLineEdit* bindText(const QString& label, const QString& field, int span = 1);
    // A header text shown only (the keyboard passes it by), and one that takes numbers only.
    static QLineEdit* readOnlyText(QLineEdit* e);
    static QLineEdit* numbersOnly(QLineEdit* e);
    QDateEdit* bindDate(const QString& label, const QString& field);
    QComboBox* bindChoice(const QString& label, const QString& field, const QStringList& items);
    // A list of (key, name) rows; the key is stored, the name shown.
    QComboBox* bindLookup(const QString& label, const QString& field, const QString& sql, std::function<void(int key)> chosen);
    void addStandardHeader(const StandardHeader& h);
    // "单位名称：" with "..." (the partner register in pick mode; Enter in the box takes the only
    // match of its text): the chosen partner goes to `chosen` (the model's DWID by default).
    QLineEdit* addPartnerField(std::function<void(int)> chosen = {});
    // The bound inputs show the model's header (after a load: the lines too).
    void showHeader();
    void showInputs();
    QHBoxLayout* filterBand() const { return band_; }
    QLineEdit* partnerEdit() const { return partner_; }
    QLineEdit* numberEdit() const { return number_; }
    QDateEdit* dateEdit() const { return date_; }
    QComboBox* warehouseBox() const { return warehouse_; }
    QComboBox* kindBox() const { return kind_; }

    // ---- lines ----
    DataGrid* lines() const { return grid_; }
    void setLineColumns(const GridColumns& columns);
    // The field the cursor goes to after an item is picked (the quantity).
    void setQuantityField(const QString& field) { quantityField_ = field; }
    // Enter in this field of a line goes to the next line (a clerk types item, quantity, price).
    void setLineEndField(const QString& field) { grid_->setLineEndField(field); }
    // The line grid's current cell.
    void setCurrentCell(int row, const QString& field);
    // A further line grid, below the first, over the model's line set `set` (a document whose
    // lines are of two kinds, such as goods out and goods in), under a heading: it picks, resolves
    // typed items, runs the rules, appends and deletes lines ("删行" works in the grid last used)
    // like the first; its layout is stored under the window's name followed by the set + 1.
    DataGrid* addLineGrid(int set, const QString& heading, const GridColumns& columns);
    // A heading above the first line grid, for a document that has further ones.
    void setLinesHeading(const QString& heading);
    DataGrid* lineGrid(int set) const;

    // A button of the window (before "关闭", which stays last).
    QPushButton* addButton(const QString& text, std::function<void()> f);
    // The standard buttons, for a window that renames, hides or replaces one.
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* deleteLineButton() const { return deleteLineButton_; }
    QPushButton* printButton() const { return printButton_; }
    // A document that goes on after its save (its lines are worked next) stays open; by default
    // "保存" closes the window.
    void setCloseAfterSave(bool on) { closeAfterSave_ = on; }
    void setMaker(const QString& name);
    // The header field that names the document's maker (shown at the bottom), "zdr" by default.
    void setMakerField(const QString& field) { makerField_ = field; }
    // The heading above the header when the document's printed name differs from the window caption.
    void setHeading(const QString& text);
    // The band below the lines, left of the buttons (notes about the current line).
    QHBoxLayout* footerBand() const { return footer_; }
    // The document's ids to browse with "首张" … "末张" and the loader of one of them.
    void setBrowseList(std::vector<int> ids, std::function<void(int id)> load);

    // Saves through the model under the wait window: false (and the message) on a refusal, the
    // window stays with the input; true and "保存成功!!!" after the save.
    bool save();
    int savedId() const { return savedId_; }
    void setWaitText(const QString& t) { waitText_ = t; }
    bool isModified() const override;

    // The print data: the header, the lines and the totals of the line columns.
    virtual ReportData reportData();
    // Appends an empty line (Enter past the last column, or "新增行").
    virtual void appendLine();
    // Deletes the current line (a line the model refuses to remove stays, with the reason shown).
    virtual void deleteLine();
    // A pick button of a line cell (or F2 / Ctrl+Enter in it): the item columns pick an item.
    virtual void pickInLine(int row, const QString& field);
    // The item pick of a line with the typed text as its search.
    void pickItemFor(int row);
    // Whether an item may be picked now (a window may first want its warehouse).
    virtual bool canPickItem() { return true; }
    // After a cell was edited: the model's rules run; a typed item is resolved or picked.
    virtual void lineEdited(int row, const QString& field);
    // Runs an action that may refuse ("错误:…"): the message is shown, nothing else happens.
    bool tryRun(const std::function<void()>& f);

    void restoreLayout();
    void storeLayout();

signals:
    void saved(int id);

protected:
    void done(int r) override;
    // Enter never clicks a button: in the lines it moves to the next cell, elsewhere to the next input.
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The item picked (or resolved) into a line: the model fills it, the cursor goes to the quantity.
    bool fillPickedItem(int row, int item);
    virtual void addReportData(ReportData& d) { (void)d; }
    // The notice after a save.
    virtual QString savedMessage() { return QStringLiteral("保存成功!!!"); }

private:
    void placeField(const QString& label, QWidget* w, int span);
    struct ExtraGrid { int set; DataGrid* grid; };
    // the item pick and the typed item of a further grid's line
    void pickItemIn(const ExtraGrid& g, int row);
    void lineEditedIn(const ExtraGrid& g, int row, const QString& field);
    const ExtraGrid* extraGridOf(QWidget* w) const;
    QLabel* gridHeading(const QString& heading, DataGrid* grid);
    void orderTabs();
    bool isItemField(const QString& field) const;

    std::unique_ptr<core::DocumentModel> owned_;
    core::DocumentModel* model_;
    QGridLayout* header_;
    std::vector<QWidget*> fields_;   // the header inputs in the order Enter walks them
    int fieldIndex_ = 0;
    QHBoxLayout* band_;
    QHBoxLayout* buttons_;
    QHBoxLayout* footer_;
    DataGrid* grid_;
    std::vector<ExtraGrid> extras_;
    DataGrid* lastGrid_ = nullptr;   // the line grid the user worked in last
    QVBoxLayout* body_;
    QLabel* title_;
    QLabel* maker_;
    QLabel* unitTotals_;
    QPushButton* saveButton_ = nullptr;
    QPushButton* deleteLineButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    bool closeAfterSave_ = true;
    QString makerField_ = QStringLiteral("zdr");
    QString report_, waitText_ = QStringLiteral("正在保存处理，请稍候!!!");
    QString quantityField_ = QStringLiteral("sub_wpsl");
    std::vector<std::function<void()>> showers_;   // each bound input's refresh from the model
    QLineEdit* partner_ = nullptr;
    QLineEdit* number_ = nullptr;
    QDateEdit* date_ = nullptr;
    QComboBox* warehouse_ = nullptr;
    QComboBox* kind_ = nullptr;
    std::vector<int> browse_;
    std::function<void(int)> browseLoad_;
    int browsePos_ = -1;
    int savedId_ = 0;
    bool showing_ = false;
};

} // namespace ui
