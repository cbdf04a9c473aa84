#pragma once
// The windows of the documents that move stock without a purchase, sale or production step: the
// transfer "调拨单", the exchange "调换单" (goods out above, goods in below), the overflow
// "生产报溢单" and loss "生产报损单" documents, and their management lists.
#include "ui/documentlist.h"
#include "ui/documentscreen.h"
#include "warehouse/stockdocument.h"
#include "warehouse/transferdocs.h"

class QComboBox;

namespace warehouse {

// "调拨单": from "出库仓" into "入库仓"; an item picked takes the source warehouse's average cost.
class Tfrm_tbd : public ui::DocumentScreen {
    Q_OBJECT
public:
    explicit Tfrm_tbd(int id = 0, QWidget* parent = nullptr);
    TransferDocument& document() const { return *doc_; }
    QComboBox* sourceBox() const { return source_; }
    QComboBox* targetBox() const { return target_; }
    bool canPickItem() override;

protected:
    void addReportData(ui::ReportData& d) override;

private:
    TransferDocument* doc_;
    QComboBox* source_;
    QComboBox* target_;
};

// "调换单": the goods going out of "出 库 仓" (upper grid) and those coming into "入 库 仓" (lower).
class Tfrm_dhd : public ui::DocumentScreen {
    Q_OBJECT
public:
    explicit Tfrm_dhd(int id = 0, QWidget* parent = nullptr);
    ExchangeDocument& document() const { return *doc_; }

protected:
    void addReportData(ui::ReportData& d) override;

private:
    ExchangeDocument* doc_;
};

// "生产报溢单" (the overflow window) and, with `loss`, "生产报损单" (the loss window, Tfrm_psd).
class Tfrm_pyd : public ui::DocumentScreen {
    Q_OBJECT
public:
    Tfrm_pyd(bool loss, int id = 0, QWidget* parent = nullptr);
    StockDocument& document() const { return *doc_; }
    bool canPickItem() override;

protected:
    void addReportData(ui::ReportData& d) override;

private:
    bool loss_;
    StockDocument* doc_;
};

// Opens a window modally (id 0: a new document); true when it was saved. An existing transfer or
// exchange is found from one of its generated documents by that document's glid.
bool OpenTransfer(QWidget* parent, int id = 0);
bool OpenExchange(QWidget* parent, int id = 0);
bool OpenOverflowOrLoss(QWidget* parent, bool loss, int id = 0);

// "调拨单管理", "调换单管理", "生产报溢单管理", "生产报损单管理".
enum class MovementList { Transfers, Exchanges, Overflows, Losses };
class Tfrm_movementlist : public ui::DocumentListScreen {
    Q_OBJECT
public:
    explicit Tfrm_movementlist(MovementList which, QWidget* parent = nullptr);
};

void RegisterTransferScreens();

} // namespace warehouse
