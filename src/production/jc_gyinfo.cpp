/*
 * Implements the record classes and helpers for process routes, their steps and the piece rates of
 * each item. Saving a route header rewrites the cumulative deductions of its steps. Saving or
 * deleting a step regenerates the rates of the route's items through master::RegenerateRouteRates,
 * and a route is deleted step by step so those hooks run. Step changes are refused once a
 * processing card in GX_GXJG uses the route. The free functions look up an item's route steps,
 * bind or create routes for items, copy and paste steps between routes, and save an item rate
 * together with its partner fee rows.
 */
#include "production/jc_gyinfo.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "master/jc_wpinfo.h"
#include "production/jc_whdeinfo.h"

using core::Col;
using data::SqlText;

namespace production {

namespace {
QString n(int v) { return QString::number(v); }
// This refusal is shared by step save and step delete whenever GX_GXJG rows reference the route.
const QString kCardLock = QStringLiteral("此工艺路线已经在部件加工卡中应用了，故不能删除");
} // namespace

// ---------- routes ----------

const core::TableDef& TJC_GYINFO::Def() {
    // The key kind here is core::Key::ProgramId, unlike the Identity key of JC_GXDEINFO.
    static const core::TableDef def(QStringLiteral("JC_GYINFO"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"GY_GYMC", Col::Text}, {"ID", Col::Int}, {"gy_gyth", Col::Text}, {"gy_ljmc", Col::Text}, {"gy_kkde", Col::Float}});
    return def;
}

TJC_GYINFO::TJC_GYINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_GYINFO::TJC_GYINFO(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

std::vector<std::unique_ptr<TJC_GXGY>> TJC_GYINFO::Steps() {
    engine::Dataset q;
    // Only the step IDs are read here. Each step is then loaded as a full record, one query per
    // step, so callers get objects whose Delete and Save run their own checks.
    tool_.OpenSql(q, QStringLiteral(" SELECT ID FROM JC_GXGY WHERE GY_FID = ") + n(Id()) + QStringLiteral(" ORDER BY gy_xh "));
    std::vector<std::unique_ptr<TJC_GXGY>> steps;
    for (int r = 0; r < q.recordCount(); ++r) steps.push_back(std::make_unique<TJC_GXGY>(conn_, static_cast<int>(q.value(r, 0).toInt())));
    return steps;
}

// Sets each step's gy_kkde to the header's gy_kkde plus the sum of gy_de of the steps ahead of it
// in gy_xh order. For example, a base of 2 with step rates 1, 3 and 4 gives 2, 3 and 6, and the
// last step's own rate is never added. The updates go straight to the table, so no step hooks or
// rate regeneration run.
void TJC_GYINFO::RecomputeDeductions() {
    engine::Dataset q;
    tool_.OpenSql(q, QStringLiteral(" SELECT ID, gy_de FROM JC_GXGY WHERE GY_FID = ") + n(Id()) + QStringLiteral(" ORDER BY gy_xh "));
    double base = Float(QStringLiteral("gy_kkde")), before = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        tool_.ExecSql(QStringLiteral("update JC_GXGY set gy_kkde = ") + QString::fromStdString(engine::formatNumber(base + before)) +
                      QStringLiteral(" where ID = ") + n(static_cast<int>(q.value(r, 0).toInt())));
        before += q.value(r, 1).toDouble();
    }
}

// This runs after every header save, so a changed base deduction reaches all steps.
void TJC_GYINFO::AfterSave() { RecomputeDeductions(); }

void TJC_GYINFO::CheckDelete() {
    // Steps are deleted first, each through TJC_GXGY, so its right check, card lock and rate
    // regeneration apply. Any refusal stops the delete before the items are detached.
    for (auto& step : Steps()) step->Delete();
    // Items that used this route are left with wp_gyid 0.
    tool_.ExecSql(QStringLiteral(" update jc_wpinfo set wp_gyid = 0 where wp_gyid = ") + n(Id()));
}

// ---------- steps ----------

const core::TableDef& TJC_GXGY::Def() {
    static const core::TableDef def(QStringLiteral("JC_GXGY"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"ID", Col::Int}, {"gy_xh", Col::Int}, {"GY_fID", Col::Int}, {"GY_GXBH", Col::Text}, {"gy_de", Col::Float},
                                     {"gy_rkwpid", Col::Int}, {"gy_ckwpid", Col::Int}, {"gy_kkde", Col::Float}});
    return def;
}

TJC_GXGY::TJC_GXGY(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_GXGY::TJC_GXGY(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void TJC_GXGY::CheckSave() {
    CheckRight(IsNew ? QStringLiteral("01.03.02") : QStringLiteral("01.03.01"));
    // The previous route and process are captured before the save writes, because AfterSave needs
    // them to regenerate rates there. A new step records route 0 and an empty process, so
    // AfterSave skips the old side.
    oldRoute_ = IsNew ? 0 : loaded(QStringLiteral("GY_fID")).toInt();
    oldProcess_ = IsNew ? QString() : loaded(QStringLiteral("GY_GXBH")).toString();
    // The lock is checked against the route the step is being saved into, not the one it came
    // from.
    FailIf(QueryInt(QStringLiteral(" SELECT count(*) FROM GX_GXJG where gyid = ") + n(Int(QStringLiteral("GY_fID")))) > 0, kCardLock);
}

void TJC_GXGY::AfterSave() {
    const int route = Int(QStringLiteral("GY_fID"));
    const QString process = Text(QStringLiteral("GY_GXBH"));
    // the rates the step's old version made go (those of another step with that process come back)
    if (oldRoute_ > 0 && (oldRoute_ != route || oldProcess_ != process)) master::RegenerateRouteRates(tool_, oldRoute_, 0, oldProcess_);
    // The current route and process are regenerated on every save, whether or not anything moved.
    master::RegenerateRouteRates(tool_, route, 0, process);
}

void TJC_GXGY::CheckDelete() {
    CheckRight(QStringLiteral("01.03.03"));
    // The lock is checked against the stored route, ignoring any unsaved change to GY_fID.
    FailIf(QueryInt(QStringLiteral(" SELECT count(*) FROM GX_GXJG where gyid = ") + n(loaded(QStringLiteral("GY_fID")).toInt())) > 0, kCardLock);
}

void TJC_GXGY::AfterDelete() {
    // This uses the loaded values, so the rates regenerated belong to the route and process the
    // deleted step had.
    master::RegenerateRouteRates(tool_, loaded(QStringLiteral("GY_fID")).toInt(), 0, loaded(QStringLiteral("GY_GXBH")).toString());
}

// ---------- item rates ----------

const core::TableDef& TJC_GXDEINFO::Def() {
    // This table is keyed by AUTOID as an identity column, unlike the two route tables.
    static const core::TableDef def(QStringLiteral("JC_GXDEINFO"), QStringLiteral("AUTOID"), core::Key::Identity,
                                    {{"AUTOID", Col::Int}, {"GXBH", Col::Text}, {"WPID", Col::Int}, {"DJJE", Col::Float}, {"BFJE", Col::Float}});
    return def;
}

TJC_GXDEINFO::TJC_GXDEINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_GXDEINFO::TJC_GXDEINFO(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }

void TJC_GXDEINFO::CheckSave() {
    // A process made only of spaces counts as empty.
    FailIf(Text(QStringLiteral("GXBH")).trimmed().isEmpty(), QStringLiteral("工序名称不能为空!!!"));
    FailIf(Int(QStringLiteral("WPID")) == 0, QStringLiteral("物品编号不能为空"));
}

// The partner fee rows that point to this rate through sub_fid are removed before the rate itself.
void TJC_GXDEINFO::CheckDelete() { tool_.ExecSql(QStringLiteral("delete from jc_whdeinfo where sub_fid=") + n(Id())); }

// ---------- look-ups and helpers ----------

int RouteStepOf(data::TKWRTOOL& tool, int item, const QString& process) {
    int route = tool.ScalarInt(QStringLiteral("select wp_gyid from jc_wpinfo where id = ") + n(item));
    // The item's route comes from jc_wpinfo.wp_gyid, and the process must match gy_gxbh exactly as
    // SqlText renders it.
    return tool.ScalarInt(QStringLiteral("SELECT  ID   FROM JC_GXGY WHERE (GY_fID = ") + n(route) + QStringLiteral(") and (gy_gxbh=") + SqlText(process) +
                          QStringLiteral(") ORDER BY gy_xh"));
}

QString LastRouteProcess(data::TKWRTOOL& tool, int item) {
    int route = tool.ScalarInt(QStringLiteral("select wp_gyid from jc_wpinfo where id = ") + n(item));
    // Ordering by gy_xh descending and taking the top row gives the step with the highest sequence
    // number; a null result means the route has no steps.
    engine::Value v = tool.Scalar(QStringLiteral("select top 1 gy_gxbh from JC_GXGY where gy_fid = ") + n(route) + QStringLiteral("  order by gy_xh desc "));
    return v.isNull() ? QString() : data::fromStd(v.toString());
}

void AssignRoute(engine::Connection* c, int item, int route) {
    // Unlike NewRouteForItem, this function opens its own transaction scope and commits only after
    // the item has saved.
    core::TransactionScope scope(c);
    master::TJC_WPINFO w(c, 0, item);
    if (!w.IsLoaded()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    w.set(QStringLiteral("wp_gyid"), route);
    w.Save();
    scope.commit();
}

int NewRouteForItem(engine::Connection* c, int item, bool drawingFromModel) {
    master::TJC_WPINFO w(c, 0, item);
    if (!w.IsLoaded()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    TJC_GYINFO r(c);
    // Both the route name and the part name take the item's WP_MC.
    r.set(QStringLiteral("GY_GYMC"), w.Text(QStringLiteral("WP_MC")));
    r.set(QStringLiteral("gy_ljmc"), w.Text(QStringLiteral("WP_MC")));
    r.set(QStringLiteral("gy_gyth"), w.Text(drawingFromModel ? QStringLiteral("WP_XH") : QStringLiteral("WP_NO")));
    r.Save();
    // Id is read after Save, once the new route's key is set.
    return r.Id();
}

// This only reads, and the copies carry no step IDs, so pasting always creates fresh steps.
std::vector<CopiedStep> CopySteps(engine::Connection* c, int route) {
    data::TKWRTOOL tool(c);
    engine::Dataset q;
    tool.OpenSql(q, QStringLiteral("select * from JC_GXGY where gy_fid = ") + n(route) + QStringLiteral(" order by gy_xh"));
    std::vector<CopiedStep> steps;
    for (int r = 0; r < q.recordCount(); ++r)
        steps.push_back({data::CellText(q, r, "GY_GXBH"), data::CellInt(q, r, "gy_xh"), data::CellNumber(q, r, "gy_de"), data::CellInt(q, r, "gy_ckwpid"),
                         data::CellInt(q, r, "gy_rkwpid")});
    return steps;
}

int PasteSteps(engine::Connection* c, int route, const std::vector<CopiedStep>& steps) {
    core::TransactionScope scope(c);
    for (const auto& s : steps) {
        // Each step is saved as a new TJC_GXGY, so each one passes the rights check and the card
        // lock and triggers rate regeneration for the target route. The gy_xh values are copied
        // unchanged.
        TJC_GXGY g(c);
        g.set(QStringLiteral("GY_fID"), route);
        g.set(QStringLiteral("GY_GXBH"), s.process);
        g.set(QStringLiteral("gy_xh"), s.sequence);
        g.set(QStringLiteral("gy_de"), s.rate);
        g.set(QStringLiteral("gy_ckwpid"), s.issuedItem);
        g.set(QStringLiteral("gy_rkwpid"), s.receivedItem);
        g.Save();
    }
    // The commit comes only after every step has saved, so a refusal midway leaves this scope
    // uncommitted.
    scope.commit();
    return static_cast<int>(steps.size());
}

int SaveItemRate(engine::Connection* c, int autoid, const QString& process, int item, double rate, const std::vector<PartnerFee>& fees) {
    core::TransactionScope scope(c);
    data::TKWRTOOL tool(c);
    TJC_GXDEINFO r(c);
    // An existing rate is loaded and its stored partner fees are deleted, so the fees passed in
    // replace them; with autoid 0 the record stays new.
    if (autoid) {
        r.Load(autoid);
        tool.ExecSql(QStringLiteral(" delete from jc_whdeinfo where sub_fid=") + n(autoid));
    }
    r.set(QStringLiteral("GXBH"), process.trimmed());
    r.set(QStringLiteral("WPID"), item);
    r.set(QStringLiteral("DJJE"), rate);
    // The rate is saved first so that r.Id() holds the AUTOID used as each fee row's sub_fid.
    r.Save();
    for (const auto& f : fees) {
        if (f.partner.trimmed().isEmpty()) continue;   // an empty grid row
        // every row checked as the fee itself checks it: a fee above zero, of an outside processor
        TJC_WHDEINFO w(c);
        w.set(QStringLiteral("sub_fid"), r.Id());
        w.SetProcessor(f.partner);
        w.SetFee(f.fee);
        w.set(QStringLiteral("sub_zlf"), f.byWeight);
        w.set(QStringLiteral("sub_djrq"), f.date);
        w.Save();
    }
    scope.commit();
    return r.Id();
}

} // namespace production
