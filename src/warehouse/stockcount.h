#pragma once
// The stock count "盘点档案" (table CK_PDDA): on a count date the book stock of every warehouse and
// active item is taken as a snapshot, the storekeepers enter what they counted (typed into the sheet
// or imported from a spreadsheet), and the differences of one warehouse are posted as a loss
// document (802) and an overflow document (801) dated today. Every count entered is written at
// once, so a count in progress survives the client; posted rows are marked and never posted twice.
#include "core/tbase.h"
#include "data/spreadsheet.h"
#include "engine/dataset.h"
#include <QDate>
#include <QStringList>
#include <vector>

namespace warehouse {

// One count row: a warehouse, an item and a count date.
class TCK_PDDA : public core::TRecord {
public:
    static const core::TableDef& Def();
    TCK_PDDA(engine::Connection* c, int autoid);
};

// The remark of the rows whose differences were posted.
inline const QString kCountPosted = QStringLiteral("已生成报损、报溢单");

class StockCount {
public:
    explicit StockCount(engine::Connection* c);

    // ---- count dates ----
    std::vector<QDate> Dates();
    // "生成盘点单": every warehouse (of the lines) and active item with movements in the login year
    // up to the date gets a row with its balance as book stock and as count. Refused with
    // "已经生成盘点档" when the date has rows. Returns the rows taken.
    int TakeSnapshot(const QDate& d);
    // "删除": the rows of a count date (documents posted from it stay).
    void DeleteDate(const QDate& d);

    // ---- the sheet ----
    // What the sheet shows of a count date: one warehouse (0: all), items whose number contains a
    // text, or the items directly under a node of the item tree (its wp_ccbm).
    struct Filter {
        int warehouse = 0;
        QString itemNumber;
        QString parentCode;
    };
    void Open(const QDate& d, const Filter& f);
    void Open(const QDate& d);
    void Reload() { Open(date_, filter_); }
    engine::Dataset& rows() { return rows_; }
    QDate date() const { return date_; }
    const Filter& filter() const { return filter_; }
    bool IsPosted(int row) const;

    // A count typed into the sheet (the row already holds it): the difference follows and the row is
    // written at once. A posted row, or a count that is not a number or below zero, is refused and
    // the row shows what is stored again.
    void Edited(int row, const QString& field);
    void SetCounted(int row, double qty);            // 盘点数量
    void SetCountedSecondary(int row, double qty);   // 辅助盘点数量
    // "盘点数量清零": every row shown (not posted) with book stock gets count 0; returns the rows.
    int ClearCounts();

    // Counts read from a spreadsheet into the sheet of one warehouse: the first row names the
    // columns "商品编号" (or "物品编号") and "盘点数量" (and optionally "辅助盘点数量"), as the sheet's
    // export writes them. Good rows are written in one transaction; each refused row is reported as
    // "第n行：reason".
    struct ImportResult {
        int updated = 0;
        QStringList problems;
        QString summary() const;
    };
    ImportResult Import(const data::Sheet& sheet, int warehouse);

    // "调整库存" of one warehouse over the rows shown that are not posted yet (rows of other
    // warehouses are left alone), in two passes of one transaction each:
    //  1. rows whose quantity differs: a loss line (802) for each shortfall, an overflow line (801)
    //     for each surplus, quantity and secondary quantity together, at the item's cost price;
    //  2. rows whose quantity agrees: lines of quantity 0 for a secondary difference.
    // The documents are dated today, partner -1, and made only when they have lines. The rows a pass
    // covered are marked "已生成报损、报溢单" in its transaction. A refusal raises "错误:" + text and
    // leaves that pass undone. Each returns the ids of the documents it made.
    bool HasUnposted(int warehouse);
    std::vector<int> PostQuantities(int warehouse);
    std::vector<int> PostSecondary(int warehouse);

private:
    void saveRow(int row);
    void restoreRow(int row);
    std::vector<int> post(int warehouse, bool secondary);

    engine::Connection* conn_;
    data::TKWRTOOL tool_;
    engine::Dataset rows_;
    QDate date_;
    Filter filter_;
};

} // namespace warehouse
