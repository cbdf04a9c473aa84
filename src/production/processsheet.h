#pragma once
// The component production sheet ("部件生产单") and the processing card ("部件加工卡") being edited,
// without widgets. The header is the process line (SC_RWDSUB) or the card (sc_rwdsub_fb) with the
// line's order, item and process; line set 0 holds the issue rows (SC_LLD), set 1 the receipt rows
// (SC_RKD). A save runs the whole chain in one transaction: the line written, its rows written again
// in two batches, the line recomputed (received ≤ issued, spread over the issues, the line finishing
// itself, the process ledger), totals and the stock documents of the line and its cards posted.
#include "core/columns.h"
#include "core/documentmodel.h"
#include <QDate>
#include <QStringList>

namespace production {

enum SheetRows { IssueRows = 0, ReceiptRows = 1 };

// The grids of the sheet and of the card (the card shows no date column).
const core::GridColumns& IssueColumns();
const core::GridColumns& ReceiptColumns();

// What the sheet and the card share: the line's order, item, process and route defaults, the two
// row sets, picking workers and items, the stock column and the row writing.
class ProcessRowsDocument : public core::DocumentModel {
public:
    explicit ProcessRowsDocument(engine::Connection* c);

    int lineId() const { return headerInt(QStringLiteral("line_id")); }
    int orderId() const { return headerInt(QStringLiteral("SUB_FID")); }
    bool outsourced() const { return headerInt(QStringLiteral("SUB_WHF")) != 0; }
    bool lineFinished() const { return headerInt(QStringLiteral("SUB_ZT")) == 1; }

    // The stock column "库存数量" of every row: the issued item in the issue warehouse, the received
    // item in the receipt warehouse (login year).
    void refreshStock();
    // The worker of a row: a person's name (ryxm).
    void setWorker(int row, const QString& name, int set);
    // The people a worker pick offers: outsourcing partners on an outsourced line, own workers else.
    QString workerPickSql(const QString& text) const;

protected:
    void initLine(int row, int set) override;
    bool countsForBlank(const QString& field, int set) const override;
    // The route defaults of the line's new rows (issued and received item).
    void readRouteDefaults();
    // Writes the rows of both sets again for the line (and the card when card > 0): issues and
    // receipts each in one batch; approved wages of the receipts that were removed are kept.
    struct KeptWage { double lrgz, jqdj; };
    void writeRows(int card, const QDate& cardDate, const std::map<int, KeptWage>& kept);
    static std::map<int, KeptWage> approvedWages(data::TKWRTOOL& tool, const QString& where);

    int issueItem_ = 0, receiptItem_ = 0;
};

class ProcessSheetDocument : public ProcessRowsDocument {
public:
    explicit ProcessSheetDocument(engine::Connection* c);

    // A line not stored yet: the defaults of the order's next line ("新增"; fromList: the planned
    // input is the order's actual input).
    void openNew(int order, bool fromList);

    // "获取数据": the previous line's receipts (not on a card) appended as issues; "数据获取": this
    // line's issues appended as receipts. Nothing is stored until a save. Return the rows added.
    int FetchIssuesFromPreviousLine();
    int ReceiptsFromIssues();
    // The upper "保存": the line's own data only, in one transaction; the rows stay as they are.
    int SaveLineOnly();
    // "反审": a finished line opened again (refused while the order is finished).
    void Unaudit();
    // " 计件定额:" — the item rate of the line's item and process.
    double ItemRate();
    // The line's data changed since it was loaded (the card buttons save it first).
    bool lineChanged() const { return lineChanged_; }
    void setLineChanged(bool on) { lineChanged_ = on; }

protected:
    void open(int id) override;
    void initNew() override;
    void check() override;
    int write() override;

private:
    int writeLine();
    void markFinalPart();
    int newOrder_ = 0;
    bool newFromList_ = false;
    bool lineChanged_ = false;
};

class ProcessCardDocument : public ProcessRowsDocument {
public:
    explicit ProcessCardDocument(engine::Connection* c);
    // A new card of a line: its number drawn, dated with the login's start date, the line's warehouses.
    void openNew(int line);
    int cardId() const { return id_; }

protected:
    void open(int id) override;
    void initNew() override;
    void check() override;
    int write() override;

private:
    void openFor(int card, int line);
    int newLine_ = 0;
};

// The card of a sheet row (sub_fbid), 0 when the row was entered on the sheet.
int CardOfRow(const core::DocumentModel& d, int row, int set);

// Consistency of the production rows with what is stored: for every process line (or one line),
// its totals against its rows, and the quantities of its stock documents and of its cards' against
// the rows that post them. One text per difference; empty when everything agrees.
QStringList CheckLineConsistency(engine::Connection* c, int line = 0);

} // namespace production
