/*
 * Models purchase orders (CG_DD) and their lines (CG_DDSUB). Approval is the text in SHZT, either
 * 已审 or 未审; completion is DJZT 0 or 1, with WCBZ holding the reason. Each action checks the
 * current state, sets fields and calls Save. RunOrderAction loads one order and runs one action
 * inside a transaction. Deleting an order deletes its lines, each of which refuses when receipts
 * reference it.
 */
#include "purchasing/cg_dd.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "master/jc_wpinfo.h"

using core::Col;

namespace purchasing {

namespace {
QString n(int v) { return QString::number(v); }
const QString kApproved = QStringLiteral("已审");
const QString kNotApproved = QStringLiteral("未审");
} // namespace

// ---------- the order ----------

const core::TableDef& TCG_DD::Def() {
    static const core::TableDef def(QStringLiteral("CG_DD"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"ID", Col::Int}, {"DWID", Col::Int}, {"DJRQ", Col::Date}, {"DJZT", Col::Int}, {"ZDR", Col::Text}, {"BZ", Col::Text},
                                     {"DJBH", Col::Text}, {"WCBZ", Col::Text}, {"JHRQ", Col::Date}, {"SHZT", Col::Text}, {"shy", Col::Text}, {"shrq", Col::Date}});
    return def;
}

TCG_DD::TCG_DD(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TCG_DD::TCG_DD(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void TCG_DD::CheckSave() {
    // A blank state becomes 未审 on every save, so new orders start unapproved.
    if (Text(QStringLiteral("SHZT")).trimmed().isEmpty()) set(QStringLiteral("SHZT"), kNotApproved);
}

void TCG_DD::Approve() {
    // Approval records the session's operator and the server date.
    if (Approved()) Fail(QStringLiteral("当前单据已经审核了"));
    set(QStringLiteral("SHZT"), kApproved);
    set(QStringLiteral("shy"), data::CurrentSession().operatorName);
    set(QStringLiteral("shrq"), tool_.ServerDate());
    Save();
}

void TCG_DD::Unapprove() {
    // A completed order cannot be unapproved; this is checked before the approval state.
    if (Int(QStringLiteral("DJZT")) > 0) Fail(QStringLiteral("当前订单已经完成了，故不能取消审核"));
    if (!Approved()) Fail(QStringLiteral("当前单据已经取消审核了"));
    set(QStringLiteral("SHZT"), kNotApproved);
    set(QStringLiteral("shy"), QString());
    set(QStringLiteral("shrq"), data::TKWRTOOL::EmptyDate());
    Save();
}

void TCG_DD::ForceComplete() {
    QString number = Text(QStringLiteral("DJBH"));
    // Only approved orders can be force-completed, and only once.
    if (!Approved()) Fail(QStringLiteral("单据编号：") + number + QStringLiteral(" 没有审核"));
    if (Int(QStringLiteral("DJZT")) == 1) Fail(QStringLiteral("单据编号:") + number + QStringLiteral(" 已经完成了"));
    set(QStringLiteral("DJZT"), 1);
    set(QStringLiteral("WCBZ"), QStringLiteral("强制完成"));
    Save();
}

void TCG_DD::CancelForceComplete() {
    // Cancelling needs no approval and only requires DJZT to be nonzero.
    if (Int(QStringLiteral("DJZT")) == 0) Fail(QStringLiteral("已经取消强制完成了"));
    set(QStringLiteral("DJZT"), 0);
    set(QStringLiteral("WCBZ"), QString());
    Save();
}

std::vector<std::unique_ptr<TCG_DDSUB>> TCG_DD::Lines() {
    std::vector<std::unique_ptr<TCG_DDSUB>> out;
    engine::Dataset q;
    // Lines are listed in autoid order, and each one loads itself through its own query.
    tool_.OpenSql(q, QStringLiteral("select autoid from CG_DDSUB where SUB_FID=") + n(Id()) + QStringLiteral(" order by autoid"));
    for (int r = 0; r < q.recordCount(); ++r) out.push_back(std::make_unique<TCG_DDSUB>(conn_, static_cast<int>(q.value(r, 0).toInt())));
    return out;
}

void TCG_DD::CheckDelete() {
    // dbjlsub is checked for references to the order before any line is removed.
    FailIfCount(QStringLiteral("select count(*) from dbjlsub where sub_cgddid = ") + n(Id()), QStringLiteral("在采购入库单中发生了，故不能删除"));
    // Each line's Delete runs its own CheckDelete.
    for (auto& l : Lines()) l->Delete();
}

// ---------- its lines ----------

const core::TableDef& TCG_DDSUB::Def() {
    static const core::TableDef def(QStringLiteral("CG_DDSUB"), QStringLiteral("AUTOID"), core::Key::Identity,
                                    {{"AUTOID", Col::Int}, {"SUB_FID", Col::Int}, {"SUB_WPID", Col::Int}, {"SUB_DDSL", Col::Float}, {"SUB_WPDJ", Col::Float},
                                     {"SUB_DDJE", Col::Float}, {"SUB_RKSL", Col::Float}, {"SUB_TKSL", Col::Float}, {"SUB_DDID", Col::Int}, {"SUB_DDSUBID", Col::Int},
                                     {"SUB_BZ", Col::Text}, {"SUB_JHRQ", Col::Date}, {"sub_ph", Col::Text}, {"SUB_CHK", Col::Bool}});
    return def;
}

TCG_DDSUB::TCG_DDSUB(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TCG_DDSUB::TCG_DDSUB(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }
TCG_DDSUB::~TCG_DDSUB() = default;

TCG_DD& TCG_DDSUB::Order() {
    // The order is loaded lazily once and cached for later calls.
    if (!order_) order_ = std::make_unique<TCG_DD>(conn_, Int(QStringLiteral("SUB_FID")));
    return *order_;
}

master::TJC_WPINFO& TCG_DDSUB::Item() {
    if (!item_) item_ = std::make_unique<master::TJC_WPINFO>(conn_, 0, Int(QStringLiteral("SUB_WPID")));
    return *item_;
}

int TCG_DDSUB::ReceiptLineCount() {
    // Only receipt lines whose header has djlx 102 count, unlike the order check, which counts
    // every dbjlsub row.
    return QueryInt(QStringLiteral("select count(*) from dbjlsub where sub_cgddsubid = ") + n(Id()) + QStringLiteral(" and sub_id in (select id from dbjl where djlx = 102)"));
}

void TCG_DDSUB::CheckDelete() {
    if (ReceiptLineCount() > 0) Fail(QStringLiteral("在采购入库单中发生了，故不能删除"));
}

// ---------- the list's actions ----------

void RunOrderAction(engine::Connection* c, int orderId, OrderAction action) {
    core::TransactionScope scope(c);
    TCG_DD order(c, orderId);
    // A missing order throws before any action runs.
    if (!order.IsLoaded()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    switch (action) {
    case OrderAction::Approve: order.Approve(); break;
    case OrderAction::Unapprove: order.Unapprove(); break;
    case OrderAction::ForceComplete: order.ForceComplete(); break;
    case OrderAction::CancelForceComplete: order.CancelForceComplete(); break;
    case OrderAction::Delete: order.Delete(); break;
    }
    // Any Fail above throws first, so the scope ends uncommitted.
    scope.commit();
}

} // namespace purchasing
