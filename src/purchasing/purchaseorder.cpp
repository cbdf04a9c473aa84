#include "purchasing/purchaseorder.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "purchasing/cg_dd.h"
#include <set>

namespace purchasing {

namespace {
engine::Value V(double d) { return engine::Value::real(d); }
engine::Value T(const QString& s) { return engine::Value::text(data::toStd(s)); }
const QString kAutoid = QStringLiteral("AUTOID");
} // namespace

PurchaseOrder::PurchaseOrder(engine::Connection* c) : DocumentModel(c) {
    itemBinding().keyField = QStringLiteral("SUB_WPID");
    onLineChange({"SUB_DDSL", "SUB_WPDJ"}, [this](int row) {
        putLineValue(row, QStringLiteral("SUB_DDJE"), V(lineNumber(row, QStringLiteral("SUB_DDSL")) * lineNumber(row, QStringLiteral("SUB_WPDJ"))));
    });
}

void PurchaseOrder::open(int id) {
    openHeader(QStringLiteral("select a.*,b.dw_no,b.dw_mc from cg_dd a left join jc_dwinfo b on a.dwid = b.id where a.id = :id"), {{"id", engine::Value::integer(id)}});
    openLines(QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw from cg_ddsub a left join jc_wpinfo b on a.sub_wpid = b.id "
                             "where a.sub_fid = :id order by a.autoid"),
              {{"id", engine::Value::integer(id)}});
}

void PurchaseOrder::initNew() {
    QString today = tool_.ServerDate().toString(QStringLiteral("yyyy-MM-dd"));
    header_.setValue("DJRQ", T(today));
    header_.setValue("JHRQ", T(today));
    header_.setValue("ZDR", T(data::CurrentSession().operatorName));
    header_.setValue("SHZT", T(QStringLiteral("未审")));
    header_.setValue("DJZT", engine::Value::integer(0));
    header_.setValue("DJBH", T(core::NextDocumentNumber(3, QStringLiteral("CGDD"))));
}

void PurchaseOrder::initLine(int row, int set) {
    if (set != 0) return;
    for (const char* f : {"SUB_DDSL", "SUB_WPDJ", "SUB_DDJE", "SUB_RKSL", "SUB_TKSL"}) putLineValue(row, QString::fromUtf8(f), V(0));
    putLineValue(row, QStringLiteral("SUB_JHRQ"), headerValue(QStringLiteral("JHRQ")));
}

// a new line carries the header's delivery date before anything is typed into it
bool PurchaseOrder::countsForBlank(const QString& field, int set) const {
    return field.compare(QStringLiteral("SUB_JHRQ"), Qt::CaseInsensitive) != 0 && DocumentModel::countsForBlank(field, set);
}

void PurchaseOrder::setDate(const QDate& d) { setHeaderValue(QStringLiteral("DJRQ"), T(d.toString(QStringLiteral("yyyy-MM-dd")))); }

QString PurchaseOrder::lineRemovalRefusal(int row, int set) const {
    int line = lineInt(row, kAutoid, set);
    if (line <= 0) return {};
    TCG_DDSUB l(conn_, line);
    return l.IsLoaded() && l.ReceiptLineCount() > 0 ? QStringLiteral("在采购入库单中发生了，故不能删除") : QString();
}

void PurchaseOrder::check() {
    if (headerInt(QStringLiteral("DWID")) == 0) fail(QStringLiteral("单位名称为空，故不能保存!!!"));
    if (headerText(QStringLiteral("DJBH")).trimmed().isEmpty()) fail(QStringLiteral("单据编号为空的不能保存"));
    if (data::TKWRTOOL::IsNullDate(data::DateOf(headerValue(QStringLiteral("DJRQ"))))) fail(QStringLiteral("登记日期不能为空"));
    for (int r = 0; r < lineCount(); ++r)
        if (lineInt(r, QStringLiteral("SUB_WPID")) != 0 && lineNumber(r, QStringLiteral("SUB_DDSL")) <= 0)
            fail(QStringLiteral("第%1行订单数量必须大于零").arg(r + 1));
}

int PurchaseOrder::write() {
    std::unique_ptr<TCG_DD> h(id_ ? new TCG_DD(conn_, id_) : new TCG_DD(conn_));
    if (id_ && !h->IsLoaded()) fail(QStringLiteral("查无此记录"));
    // another clerk may have approved it since it was opened
    if (h->Approved()) fail(QStringLiteral("当前单据已经审核了，不能修改"));
    QString number = headerText(QStringLiteral("DJBH")).trimmed();
    if (tool_.ScalarInt(QStringLiteral("select count(*) from cg_dd where djbh = ") + data::SqlText(number) + QStringLiteral(" and id <> ") + QString::number(id_)) > 0)
        fail(QStringLiteral("单据编号有重复!!!"));
    h->set(QStringLiteral("DWID"), headerInt(QStringLiteral("DWID")));
    h->set(QStringLiteral("DJRQ"), data::DateOf(headerValue(QStringLiteral("DJRQ"))));
    h->set(QStringLiteral("JHRQ"), data::DateOf(headerValue(QStringLiteral("JHRQ"))));
    h->set(QStringLiteral("DJBH"), number);
    h->set(QStringLiteral("BZ"), headerText(QStringLiteral("BZ")));
    h->set(QStringLiteral("ZDR"), headerText(QStringLiteral("ZDR")));
    h->Save();
    int id = h->Id();
    // lines keep their keys: receipts refer to them
    std::set<int> kept;
    engine::Dataset& d = lines();
    for (int r = 0; r < d.recordCount(); ++r)
        if (lineInt(r, QStringLiteral("SUB_WPID")) != 0 && lineInt(r, kAutoid) > 0) kept.insert(lineInt(r, kAutoid));
    for (auto& old : h->Lines())
        if (!kept.count(old->Id())) old->Delete();
    for (int r = 0; r < d.recordCount(); ++r) {
        if (lineInt(r, QStringLiteral("SUB_WPID")) == 0) continue;
        int key = lineInt(r, kAutoid);
        auto l = key > 0 ? std::make_unique<TCG_DDSUB>(conn_, key) : std::make_unique<TCG_DDSUB>(conn_);
        if (key > 0 && !l->IsLoaded()) fail(QStringLiteral("第%1行已被删除，请重新打开订单").arg(r + 1));
        double received = l->Float(QStringLiteral("SUB_RKSL"));
        // what receipts maintain is not the window's to change
        l->assignFrom(d, r, {QStringLiteral("SUB_FID"), QStringLiteral("SUB_RKSL"), QStringLiteral("SUB_TKSL"), QStringLiteral("SUB_DDJE"), QStringLiteral("SUB_CHK")});
        double qty = l->Float(QStringLiteral("SUB_DDSL"));
        if (qty < received - 1e-9) fail(QStringLiteral("第%1行订单数量不能小于已入库数量%2").arg(r + 1).arg(received));
        l->set(QStringLiteral("SUB_FID"), id);
        l->set(QStringLiteral("SUB_DDJE"), qty * l->Float(QStringLiteral("SUB_WPDJ")));
        l->Save();
    }
    return id;
}

} // namespace purchasing
