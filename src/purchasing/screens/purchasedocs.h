#pragma once
// The purchasing document windows: the purchase receipt against orders (type 102, "其他入库单"
// headed "采购入库单"), the steel-processing order "采购单" (301) and its receipt "采购入库单" (302),
// the pick of open 301 lines "加工物料供选", and the list of these documents "采购单据管理".
#include "purchasing/purchasedocs.h"
#include "ui/documentlist.h"
#include "ui/documentscreen.h"
#include "ui/listscreen.h"

class QLabel;
class QLineEdit;

namespace purchasing {

// A window over a StockDocument of a purchasing kind; what the three share: the standard header,
// the kind's columns, a first empty line on a new document, the yield questions of the rules.
class PurchasingDocScreen : public ui::DocumentScreen {
    Q_OBJECT
public:
    PurchasingDocScreen(const warehouse::DocumentKind& kind, int id, QWidget* parent);
    warehouse::StockDocument& document() const { return *doc_; }
    void load(int id);
    void setPartner(int id);
    // sets a line value as typed and shows the lines again
    void setLineValue(int row, const QString& field, const engine::Value& v);

protected:
    void pickInLine(int row, const QString& field) override;
    void lineEdited(int row, const QString& field) override;
    void addReportData(ui::ReportData& d) override;
    virtual void loaded() {}
    warehouse::StockDocument* doc_;
};

// The purchase receipt (type 102): "选择" takes the open lines of approved orders.
class Tfrm_cgrkddj : public PurchasingDocScreen {
    Q_OBJECT
public:
    explicit Tfrm_cgrkddj(int id = 0, QWidget* parent = nullptr);
    // the ticked order lines taken over (the "选择" button without its dialog)
    int takeOrderLines(const std::vector<int>& lines);
};

// "采购单" (301): steel tubes to a processor; the blank and its yield per line.
class Tfrm_wxjgd : public PurchasingDocScreen {
    Q_OBJECT
public:
    explicit Tfrm_wxjgd(int id = 0, QWidget* parent = nullptr);
    // "选择" on the current line: the blanks cut from its steel
    void chooseBlank();
};

// "采购入库单" (302): blanks back from a processor against its open 301 lines.
class Tfrm_wxjrkd : public PurchasingDocScreen {
    Q_OBJECT
public:
    explicit Tfrm_wxjrkd(int id = 0, QWidget* parent = nullptr);
    void chooseOrderLine();
    QLabel* steelLabel() const { return steel_; }
    void showSteelHeld();

protected:
    void loaded() override { showSteelHeld(); }

private:
    QLabel* steel_;
};

bool OpenPurchaseReceipt(QWidget* parent, int id = 0);
bool OpenSteelOrder(QWidget* parent, int id = 0);
bool OpenBlankReceipt(QWidget* parent, int id = 0);
// Opens a purchasing document by its type (102, 301, 302); false for another type.
bool OpenPurchasingDocument(QWidget* parent, int id, int type);

// "加工物料供选": a partner's open 301 lines, the yield rows of the current line's steel beside them.
class Tfrm_jgdsel : public ui::ListScreen {
    Q_OBJECT
public:
    Tfrm_jgdsel(int partner, QWidget* parent = nullptr);
    void Search(const QString& text);
    int chosenLine() const;    // the 301 line's autoid, 0 when none
    int chosenYield() const;   // the yield row beside it, 0 when none
    engine::Dataset& openLines() { return lines_; }
    engine::Dataset& yields() { return yields_; }

private:
    void showYields();
    QLineEdit* text_;
    engine::Dataset lines_, yields_;
};

// "采购单据管理": the purchase receipts, steel-processing orders and their receipts of a period.
class Tfrm_cgdjlist : public ui::DocumentListScreen {
    Q_OBJECT
public:
    explicit Tfrm_cgdjlist(QWidget* parent = nullptr);
};

void RegisterPurchasingScreens();

} // namespace purchasing
