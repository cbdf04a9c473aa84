#include "purchasing/fees.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"

using core::Col;

namespace purchasing {

const core::TableDef& TJC_WPJGB::Def() {
    static const core::TableDef def(QStringLiteral("JC_WPJGB"), QStringLiteral("AUTOID"), core::Key::Identity,
                                    {{"AUTOID", Col::Int}, {"YGBH", Col::Text}, {"ZDRQ", Col::Date}, {"JGJE", Col::Float}, {"WPID", Col::Int}});
    return def;
}

TJC_WPJGB::TJC_WPJGB(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_WPJGB::TJC_WPJGB(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }

const core::TableDef& TJC_WHDEINFO::Def() {
    static const core::TableDef def(QStringLiteral("JC_WHDEINFO"), QStringLiteral("autoid"), core::Key::Identity,
                                    {{"autoid", Col::Int}, {"sub_djrq", Col::Date}, {"sub_jqgz", Col::Float}, {"sub_fid", Col::Int}, {"sub_rybh", Col::Text},
                                     {"sub_zlf", Col::Bool}});
    return def;
}

TJC_WHDEINFO::TJC_WHDEINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }

void TJC_WHDEINFO::SetFee(double fee) {
    if (fee <= 0) Fail(QStringLiteral("加工费不能小于等于零"));
    set(QStringLiteral("sub_jqgz"), fee);
}

void TJC_WHDEINFO::SetProcessor(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) Fail(QStringLiteral("单位编号不能为空"));
    if (QueryInt(QStringLiteral(" select count(*) from JC_RYINFO where rybh=") + data::SqlText(c) + QStringLiteral(" and iswxdwf=1")) == 0)
        Fail(QStringLiteral("录入的单位编号不存在，请重新录入"));
    set(QStringLiteral("sub_rybh"), c);
}

void TJC_WHDEINFO::CheckSave() {
    SetFee(Float(QStringLiteral("sub_jqgz")));
    SetProcessor(Text(QStringLiteral("sub_rybh")));
}

int SaveProcessingFee(engine::Connection* c, int autoid, const QString& processor, int item, double fee, const QDate& date) {
    core::TransactionScope scope(c);
    TJC_WPJGB r(c);
    if (autoid) {
        r.Load(autoid);
        if (!r.IsLoaded()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    }
    r.set(QStringLiteral("WPID"), item);
    r.set(QStringLiteral("JGJE"), fee);
    r.set(QStringLiteral("ZDRQ"), date);
    r.set(QStringLiteral("YGBH"), processor);
    r.Save();
    scope.commit();
    return r.Id();
}

} // namespace purchasing
