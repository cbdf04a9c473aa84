#pragma once
// What outside processors are paid per piece, kept as reference lists: the fee per item and
// processor (JC_WPJGB, "委外加工费管理") and the processor's fee attached to an item's piece rate
// (JC_WHDEINFO, entered with the rates). No calculation reads them.
#include "core/tbase.h"
#include "production/jc_whdeinfo.h"
#include <QDate>

namespace purchasing {

// the processor's fee on an item rate is kept with the rate
using production::TJC_WHDEINFO;

// A processing fee of an item at a processor (YGBH = the processor's rybh).
class TJC_WPJGB : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_WPJGB(engine::Connection* c);
    TJC_WPJGB(engine::Connection* c, int autoid);
};

// "保存" of the fee editor: a new fee (autoid 0) or the fee `autoid`, in one transaction; its AUTOID.
int SaveProcessingFee(engine::Connection* c, int autoid, const QString& processor, int item, double fee, const QDate& date);

} // namespace purchasing
