/*
 * Implements the record for an outside processor's fee on an item rate. Its setters validate at
 * once, and its save check repeats them on the values actually stored.
 */
#include "production/jc_whdeinfo.h"
#include "data/sqlliteral.h"

using core::Col;

namespace production {

const core::TableDef& TJC_WHDEINFO::Def() {
    static const core::TableDef def(QStringLiteral("JC_WHDEINFO"), QStringLiteral("autoid"), core::Key::Identity,
                                    {{"autoid", Col::Int}, {"sub_djrq", Col::Date}, {"sub_jqgz", Col::Float}, {"sub_fid", Col::Int}, {"sub_rybh", Col::Text},
                                     {"sub_zlf", Col::Bool}});
    return def;
}

TJC_WHDEINFO::TJC_WHDEINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }

void TJC_WHDEINFO::SetFee(double fee) {
    // A zero or negative fee is refused before the field is touched.
    if (fee <= 0) Fail(QStringLiteral("加工费不能小于等于零"));
    set(QStringLiteral("sub_jqgz"), fee);
}

void TJC_WHDEINFO::SetProcessor(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) Fail(QStringLiteral("单位编号不能为空"));
    // The trimmed code must match a JC_RYINFO row flagged iswxdwf=1, and the trimmed form is what
    // gets stored.
    if (QueryInt(QStringLiteral(" select count(*) from JC_RYINFO where rybh=") + data::SqlText(c) + QStringLiteral(" and iswxdwf=1")) == 0)
        Fail(QStringLiteral("录入的单位编号不存在，请重新录入"));
    set(QStringLiteral("sub_rybh"), c);
}

void TJC_WHDEINFO::CheckSave() {
    // Re-runs both setters on the current values, so a row filled through set() gets the same
    // checks; the setters write the values back unchanged.
    SetFee(Float(QStringLiteral("sub_jqgz")));
    SetProcessor(Text(QStringLiteral("sub_rybh")));
}

} // namespace production
