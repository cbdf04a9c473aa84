#include "warehouse/otherdocs.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include "warehouse/dbjl.h"
#include <cmath>

namespace warehouse {

int OtherDocumentType(const OtherDocument& d) {
    if (d.receipt) {
        if (d.opening) return 100;
        if (d.fjsm == QStringLiteral("返工入库")) return 2302;
        if (d.fjsm == QStringLiteral("采购入库")) return 2303;
        return 13;
    }
    return d.fjsm == QStringLiteral("返工出库") ? 2301 : 23;
}

double TruncatedQuantity(double a, double b) {
    // products of four-place decimals are exact at eight places
    return std::trunc(std::round(a * b * 1e8) / 1e8);
}

int SaveOtherDocument(engine::Connection* c, const OtherDocument& d) {
    if (!d.receipt && d.dwid == 0) throw data::AppError(QStringLiteral("单位名称为空，故不能保存!!!"));
    core::TransactionScope scope(c);
    std::unique_ptr<tdbjl> h(d.id ? new tdbjl(c, d.id) : new tdbjl(c));
    if (d.id) h->DeleteLines();
    int type = OtherDocumentType(d);
    h->set("ckid", d.ckid);
    h->set("DJLX", type);
    h->set("fjsm", d.fjsm);
    if (type == 2303) h->set("djmc", QStringLiteral("采购入库"));
    h->set("DWID", d.dwid);
    h->set("DJRQ", d.djrq);
    h->set("djbh", d.djbh);
    h->set("zdr", d.zdr);
    h->set("sh", 1);
    h->set("bz", d.bz);
    if (type == 100 && h->Int("nf") == 0) h->set("nf", core::FiscalYearOf(d.djrq));
    h->Save();
    for (const OtherLine& l : d.lines) {
        if (l.item == 0) continue;   // rows without an item are skipped
        tdbjlsub s(c);
        s.set("sub_ckid", d.ckid);
        s.set("sub_id", h->Id());
        s.SetItem(l.item);
        s.set("sub_wpsl", l.qty);
        s.set("sub_wpdj", l.price);
        s.set("sub_fzsl", l.fzsl);
        s.set("sub_djrq", d.djrq);
        s.set("sub_bz", l.remark);
        s.set("sub_scph", l.batch);
        s.set("sub_a1", l.colour);
        s.PreviousAutoid = l.previousAutoid;
        s.set("sub_zzl", l.zzl);
        s.set("sub_kgs", l.kgs);
        // issues carry their cost too, so that the moving average stays right
        s.set("sub_cbj", l.price);
        s.set("sub_fg", d.receipt ? 1 : -1);
        s.Save();
    }
    h->RebuildPartnerStock();
    scope.commit();
    return h->Id();
}

static bool lookup(engine::Connection* c, const QString& number, ImportedLine& l) {
    data::TKWRTOOL tool(c);
    engine::Dataset q;
    tool.OpenSql(q, QStringLiteral("select id,wp_no,wp_mc,wp_xh,wp_gg,wp_jldw,wp_fzdw from jc_wpinfo where wp_no =") + data::SqlText(number));
    if (q.isEmpty()) return false;
    l.item = static_cast<int>(q.value(0, 0).toInt());
    l.number = data::fromStd(q.value(0, 1).toString());
    l.name = data::fromStd(q.value(0, 2).toString());
    l.model = data::fromStd(q.value(0, 3).toString());
    l.spec = data::fromStd(q.value(0, 4).toString());
    l.unit = data::fromStd(q.value(0, 5).toString());
    l.auxUnit = data::fromStd(q.value(0, 6).toString());
    return true;
}

static bool number(const QString& text, double& out) {
    if (text.trimmed().isEmpty()) { out = 0; return true; }
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok;
}

std::vector<ImportedLine> ReadReceiptLines(engine::Connection* c, const data::Sheet& sheet, QStringList* problems) {
    std::vector<ImportedLine> out;
    for (size_t r = 1; r < sheet.size(); ++r) {
        QString no = sheet[r].value(2).trimmed();
        if (no.isEmpty()) continue;
        ImportedLine l{};
        if (!lookup(c, no, l)) {
            if (problems) *problems << QStringLiteral("第%1行：物品编号 %2 不存在").arg(r + 1).arg(no);
            continue;
        }
        if (!number(sheet[r].value(20), l.qty) || !number(sheet[r].value(21), l.fzsl)) {
            // a value that is not a number stops the import; the rows read before stay
            if (problems) *problems << QStringLiteral("第%1行：数量不是数字，导入停止").arg(r + 1);
            break;
        }
        out.push_back(l);
    }
    return out;
}

std::vector<ImportedLine> ReadPastedLines(engine::Connection* c, const QStringList& numbers, const QStringList& quantities, QString* failure) {
    std::vector<ImportedLine> out;
    if (numbers.size() != quantities.size()) {
        if (failure) *failure = QStringLiteral("物品编号与数量的行数不一致");
        return out;
    }
    for (int i = 0; i < numbers.size(); ++i) {
        ImportedLine l{};
        if (!lookup(c, numbers[i].trimmed(), l)) continue;
        if (!number(quantities[i], l.qty)) {
            if (failure) *failure = QStringLiteral("第%1行：数量不是数字").arg(i + 1);
            break;   // lines appended before stay
        }
        out.push_back(l);
    }
    return out;
}

} // namespace warehouse
