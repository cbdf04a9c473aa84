#pragma once
// Processing cards ("部件加工卡", table sc_rwdsub_fb): a numbered paper card per batch of a process
// line. Its issue and receipt rows carry the card in sub_fbid and are dated with the card; its stock
// documents (20111 issues, 11031 graded rings, 10111 scrap, 101111 receipts) are linked to the card.
// The line posts only the rows entered on the sheet, so every row moves stock exactly once.
#include "core/tbase.h"
#include <QDate>
#include <initializer_list>

namespace production {

class Tsc_rwdsub_fb : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit Tsc_rwdsub_fb(engine::Connection* c);
    Tsc_rwdsub_fb(engine::Connection* c, int id);

    // The card's stock documents rebuilt from its rows, then the line's and order's totals.
    void PostDocuments();

protected:
    void CheckSave() override;     // the card's line must be open
    void CheckDelete() override;   // its rows and documents go with it
    void AfterDelete() override;   // the line recomputed and its totals refreshed
};

// What a posting covers: the rows (a condition on SC_LLD / SC_RKD), the source the documents link to,
// the four document types (issues, graded rings, scrap, receipts) and the warehouses.
struct DocumentPosting {
    QString rows;
    int glid = 0;
    int issueType = 201, ringType = 1103, scrapType = 1011, receiptType = 101;
    int issueStore = 0, receiptStore = 0, scrapStore = 0, ringStore = 0;
    QDate cardDate;   // a card: one document per type, every document and line dated with it
};
// Deletes the source's documents of the four types and makes them again from the rows; documents
// go through the store's checks. In the caller's transaction.
void PostDocuments(engine::Connection* c, const DocumentPosting& p);

} // namespace production
