/*
 * Defines the partner ledger row T_WHZL and the helpers that write it and read balances from it.
 * SetMovement copies a LedgerMovement onto a TT_WHZL. Saving the record runs CheckSave, which
 * rejects a row without a steel sign and gives it the next number of its date. PostLedgerMovement
 * does this for a new row. PartnerSteelHeld reads a balance back as the signed sum of the steel
 * quantities.
 */
#include "purchasing/t_whzl.h"
#include "data/tool.h"

using core::Col;

namespace purchasing {

const core::TableDef& TT_WHZL::Def() {
    // AUTOID is the identity key, so the database assigns it and it is not in the column list.
    static const core::TableDef def(QStringLiteral("T_WHZL"), QStringLiteral("AUTOID"), core::Key::Identity,
                                    {{"QFG", Col::Int}, {"QSL", Col::Float}, {"QWPID", Col::Int}, {"CLFG", Col::Int}, {"CLSL", Col::Float}, {"CLWPID", Col::Int},
                                     {"DJRQ", Col::Date}, {"CKID", Col::Int}, {"DWID", Col::Int}, {"FID", Col::Int}, {"dgsl", Col::Float}, {"xh", Col::Text},
                                     {"xh1", Col::Int}, {"zt", Col::Int}, {"glid", Col::Int}, {"sdf", Col::Bool}, {"qcsjf", Col::Int}});
    return def;
}

// A record built from the connection alone is marked new, so saving it inserts a row.
TT_WHZL::TT_WHZL(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TT_WHZL::TT_WHZL(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }

void TT_WHZL::CheckSave() {
    // Only the steel sign CLFG is checked; the ring sign QFG may stay 0.
    if (Int(QStringLiteral("CLFG")) == 0) Fail(QStringLiteral("增减状态不能为空"));
    QDate d = Date(QStringLiteral("DJRQ"));
    // If the date's rows are numbered up to 7, next is 8; if the date has no rows, isnull gives
    // 0+1 = 1. This runs on every save, so a loaded row saved again gets its date's current
    // maximum plus one.
    int next = QueryInt(QStringLiteral(" SELECT isnull(MAX(isnull(xh1,0)),0)+1  FROM T_WHZL  WHERE djrq = ") + data::TKWRTOOL::SqlDate(d));
    set(QStringLiteral("xh1"), next);
    set(QStringLiteral("xh"), data::TKWRTOOL::DateKey(d) + data::TKWRTOOL::ZeroPad(QString::number(next), 5));
}

// Every movement field is written, so a loaded row keeps none of its earlier values in these
// columns. AUTOID, xh and xh1 are left to the save.
void SetMovement(TT_WHZL& r, const LedgerMovement& m) {
    r.set(QStringLiteral("FID"), m.fid);
    r.set(QStringLiteral("DWID"), m.dwid);
    r.set(QStringLiteral("CKID"), m.ckid);
    r.set(QStringLiteral("DJRQ"), m.date);
    r.set(QStringLiteral("CLWPID"), m.steel);
    r.set(QStringLiteral("CLSL"), m.steelQty);
    r.set(QStringLiteral("CLFG"), m.steelSign);
    r.set(QStringLiteral("QWPID"), m.ring);
    r.set(QStringLiteral("QSL"), m.ringQty);
    r.set(QStringLiteral("QFG"), m.ringSign);
    r.set(QStringLiteral("dgsl"), m.perSteel);
    r.set(QStringLiteral("glid"), m.glid);
    r.set(QStringLiteral("zt"), m.zt);
    r.set(QStringLiteral("sdf"), m.manual);
}

void PostLedgerMovement(engine::Connection* c, const LedgerMovement& m) {
    TT_WHZL r(c);
    SetMovement(r, m);
    r.Save();
}

double PartnerSteelHeld(engine::Connection* c, int partner, int steelItem) {
    data::TKWRTOOL tool(c);
    // clfg is +1 or -1, so the sum nets increases against decreases: +10 and -3 give 7.
    engine::Value v = tool.Scalar(QStringLiteral(" select sum(clfg*clsl) as cls from T_WHZL where clwpid  = ") + QString::number(steelItem) +
                                  QStringLiteral(" and dwid = ") + QString::number(partner));
    // If no row matches, SUM gives NULL, which is returned as 0.
    return v.isNull() ? 0 : v.toDouble();
}

} // namespace purchasing
