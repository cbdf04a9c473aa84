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
