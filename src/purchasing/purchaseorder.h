#pragma once
// A purchase order being entered or changed, as a widget-free model over CG_DD and CG_DDSUB: the
// supplier, dates and remark above, the ordered items below (amount = quantity × price), one save.
// Only an order that is not approved is changed; a line that a receipt took from keeps its key and
// cannot be removed or ordered below what was received.
#include "core/documentmodel.h"
#include <QDate>

namespace purchasing {

class PurchaseOrder : public core::DocumentModel {
public:
    explicit PurchaseOrder(engine::Connection* c);
    void setDate(const QDate& d);
    bool approved() const { return headerText(QStringLiteral("SHZT")) == QStringLiteral("已审"); }
    QString lineRemovalRefusal(int row, int set = 0) const override;

protected:
    void open(int id) override;
    void initNew() override;
    void initLine(int row, int set) override;
    void check() override;
    int write() override;
    bool countsForBlank(const QString& field, int set) const override;
};

} // namespace purchasing
