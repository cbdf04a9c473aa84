#pragma once
// JC_WHDEINFO: an outside processor's fee attached to an item's piece rate (sub_fid = JC_GXDEINFO.AUTOID),
// entered with the rate and kept as a reference list with the other processing fees.
#include "core/tbase.h"

namespace production {

// A processor's fee on an item rate. The setters refuse at once; saving checks what was set.
class TJC_WHDEINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_WHDEINFO(engine::Connection* c);
    void SetFee(double fee);                 // "加工费不能小于等于零"
    void SetProcessor(const QString& code);  // "单位编号不能为空", "录入的单位编号不存在，请重新录入"

protected:
    void CheckSave() override;   // the setters' checks on what is set
};

} // namespace production
