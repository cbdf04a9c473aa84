#include "purchasing/jc_mhqzs.h"
#include "data/tool.h"

using core::Col;

namespace purchasing {

const core::TableDef& TJC_MHQZS::Def() {
    static const core::TableDef def(QStringLiteral("JC_MHQZS"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"wqwpid", Col::Int}, {"wqzs", Col::Float}, {"mqwpid", Col::Int}, {"qcxh", Col::Text}, {"ID", Col::Int}, {"mqzs", Col::Float}});
    return def;
}

TJC_MHQZS::TJC_MHQZS(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_MHQZS::TJC_MHQZS(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void TJC_MHQZS::CheckSave() {
    CheckRight(IsNew ? QStringLiteral("01.09.01") : QStringLiteral("01.09.02"));
    if (Int(QStringLiteral("mqwpid")) == 0) Fail(QStringLiteral("毛坯料编号不能为空"));
    if (Int(QStringLiteral("wqwpid")) == 0) Fail(QStringLiteral("钢管代码不能为空"));
    if (Float(QStringLiteral("wqzs")) <= 0) Fail(QStringLiteral("数量必须大于零"));
}

void TJC_MHQZS::CheckDelete() { CheckRight(QStringLiteral("01.09.03")); }

namespace {
std::vector<Yield> yields(engine::Connection* c, const QString& where) {
    data::TKWRTOOL tool(c);
    engine::Dataset q;
    tool.OpenSql(q, QStringLiteral("select ID, wqwpid, mqwpid, wqzs from JC_MHQZS where ") + where + QStringLiteral(" order by ID"));
    std::vector<Yield> out;
    for (int r = 0; r < q.recordCount(); ++r)
        out.push_back({static_cast<int>(q.value(r, 0).toInt()), static_cast<int>(q.value(r, 1).toInt()), static_cast<int>(q.value(r, 2).toInt()), q.value(r, 3).toDouble()});
    return out;
}
} // namespace

std::vector<Yield> YieldsOfSteel(engine::Connection* c, int steel) { return yields(c, QStringLiteral("wqwpid = ") + QString::number(steel)); }
std::vector<Yield> YieldsOfBlank(engine::Connection* c, int blank) { return yields(c, QStringLiteral("mqwpid = ") + QString::number(blank)); }

Yield ReadYield(engine::Connection* c, int id) {
    auto y = yields(c, QStringLiteral("ID = ") + QString::number(id));
    return y.empty() ? Yield{} : y.front();
}

Yield YieldOf(engine::Connection* c, int steel, int blank) {
    auto y = yields(c, QStringLiteral("mqwpid = ") + QString::number(blank) + QStringLiteral(" and wqwpid = ") + QString::number(steel));
    return y.empty() ? Yield{} : y.front();
}

} // namespace purchasing
