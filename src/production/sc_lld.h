#pragma once
// The rows of a process line: issues to the workers (SC_LLD, "领料") and receipts from them (SC_RKD,
// "入库"). Both are written by the component production sheet and by processing cards, always in
// the caller's transaction, and never edited in place: a save deletes the line's (or the card's) rows
// and writes them again.
//
// Single rows: TSC_LLD r(conn); r.set(...); r.Save();   (key: max(ID)+1 read at the insert)
// Many rows at once (a sheet or card save):
//     RowBatch batch(conn, "SC_LLD");          // the first free ID, read inside the transaction
//     for each row: TSC_LLD r(conn); r.UseBatch(&batch); r.set(...); r.Save();   // checked, collected
//     batch.Run();                              // every collected insert in one statement batch
#include "core/tbase.h"
#include <QStringList>

namespace production {

// Inserts collected from rows saved in batch mode, keyed from the table's first free ID.
class RowBatch {
public:
    RowBatch(engine::Connection* c, const QString& table);
    int NextId() { return next_++; }
    void Add(const QString& statement) { statements_.prepend(statement); }
    // A new row joins the batch with the next ID (its insert collected, the row no longer new);
    // false for a row already stored, which the caller writes itself.
    bool Take(core::TRecord& row);
    int Count() const { return static_cast<int>(statements_.size()); }
    // Runs the collected statements (nothing when there are none) and empties the batch.
    void Run();
    // The first free ID of a table (current maximum + 1).
    static int FirstFreeId(engine::Connection* c, const QString& table);

private:
    engine::Connection* conn_;
    int next_;
    QStringList statements_;
};

// An issue row (table SC_LLD).
class TSC_LLD : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TSC_LLD(engine::Connection* c);
    TSC_LLD(engine::Connection* c, int id);

    // Batch mode: Save checks the row, takes the batch's next ID and adds its insert to the batch.
    void UseBatch(RowBatch* batch) { batch_ = batch; }

    // Setters that refuse a bad value at once.
    void SetWorker(const QString& name);   // "操作员不能为空!!!"
    void SetIssueDate(const QDate& d);     // "发料日期不能为空!!!"
    void SetIssuedItem(int item);          // "领用物料代号，不能为空"

protected:
    void CheckSave() override;
    void WriteRow() override;
    void CheckDelete() override;

private:
    RowBatch* batch_ = nullptr;
};

// A receipt row (table SC_RKD), with its piece wage.
class TSC_RKD : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TSC_RKD(engine::Connection* c);
    TSC_RKD(engine::Connection* c, int id);

    void UseBatch(RowBatch* batch) { batch_ = batch; }

    // The piece wage of the row (production/wages.h): the rate — kept when the wage is approved and
    // `keepApprovedRate`, else the typed per-piece wage or the rate of the row's process and item by
    // its wage method — and the wage (hours or good parts × rate × coefficient). Save runs it with
    // the approved rate kept; a coefficient changed on an approved receipt rates it again.
    void SettleWage(bool keepApprovedRate = true);
    // Writes the row as it is (no checks).
    void Write() { WriteRow(); }

protected:
    void CheckSave() override;
    void WriteRow() override;

private:
    void setLossDeduction();
    RowBatch* batch_ = nullptr;
};

// The accounting year of a date from the fiscal-year table (0 when no year holds it).
int AccountingYearOf(engine::Connection* c, const QDate& d);

} // namespace production
