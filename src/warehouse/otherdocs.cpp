/*
 * Backs the other-receipt and other-issue windows. It picks the document type from the window and
 * kind, and installs the edit rules that keep a line's amount, pieces, returned batch values and
 * issue cost in step as cells change. It saves a whole document through StockDocument and reads
 * import lines from a spreadsheet or pasted text. SaveOtherDocument rebuilds every line from the
 * OtherDocument on each save, so the lines passed in are the document's full new content. Both
 * import readers resolve item numbers against jc_wpinfo through one lookup helper.
 */
#include "warehouse/otherdocs.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include "warehouse/dbjl.h"
#include "warehouse/stockdocument.h"
#include <cmath>

namespace warehouse {

// An opening receipt is type 100 whatever its fjsm. Otherwise the kind whose fjsm text equals
// d.fjsm gives the type, and an empty or unmatched fjsm falls back to the first kind of the
// window's list.
int OtherDocumentType(const OtherDocument& d) {
    const DocumentKind& k = d.receipt ? OtherReceiptKind() : OtherIssueKind();
    if (d.receipt && d.opening) return 100;
    for (const auto& kind : k.kinds)
        if (d.fjsm == QString::fromUtf8(kind.fjsm)) return kind.type;
    return k.kinds.front().type;
}

// Worked case: 2.01 × 100 in doubles lands slightly under 201, so a bare trunc would give 200;
// rounding at eight places first yields 201 exactly, which trunc keeps. With a = 2.5 and b = 3 the
// result is 7.
double TruncatedQuantity(double a, double b) {
    // products of four-place decimals are exact at eight places
    return std::trunc(std::round(a * b * 1e8) / 1e8);
}

namespace {
engine::Value V(double d) { return engine::Value::real(d); }

// The line amount is quantity × price rounded by core::RoundMoney; each rule below that changes
// quantity or price calls it afterwards.
void amount(StockDocument& d, int row) {
    d.putLineValue(row, QStringLiteral("sub_wpje"), V(core::RoundMoney(d.lineNumber(row, QStringLiteral("sub_wpsl")) * d.lineNumber(row, QStringLiteral("sub_wpdj")))));
}
} // namespace

void InstallOtherReceiptRules(StockDocument& d) {
    d.onLineChange({"sub_wpsl", "sub_wpdj"}, [&d](int row) { amount(d, row); });
    // pieces from kilograms per piece and total weight, truncated
    d.onLineChange({"sub_kgs", "sub_zzl"}, [&d](int row) {
        // The receipt truncates through TruncatedQuantity, so kgs 2.5 with zzl 3 gives 7 pieces,
        // and the amount then follows the new quantity.
        d.putLineValue(row, QStringLiteral("sub_wpsl"), V(TruncatedQuantity(d.lineNumber(row, QStringLiteral("sub_kgs")), d.lineNumber(row, QStringLiteral("sub_zzl")))));
        amount(d, row);
    });
    // a batch typed on a return: what went out under it comes back
    d.onLineChange({"sub_scph"}, [&d](int row) {
        engine::Dataset b;
        // Copies from the first issue line (sub_fg -1) that the query returns for this batch and
        // item, with no year or warehouse filter; when none matches, the line keeps what was
        // typed.
        d.tool().OpenSql(b, QStringLiteral("select sub_wpsl,sub_kgs,sub_zzl from dbjlsub where sub_scph = :b and sub_wpid = :w and sub_fg = -1 "),
                         {{"b", engine::Value::text(data::toStd(d.lineText(row, QStringLiteral("sub_scph"))))}, {"w", engine::Value::integer(d.lineInt(row, QStringLiteral("sub_wpid")))}});
        if (b.isEmpty()) return;
        d.putLineValue(row, QStringLiteral("sub_wpsl"), b.value(0, 0));
        d.putLineValue(row, QStringLiteral("sub_kgs"), b.value(0, 1));
        d.putLineValue(row, QStringLiteral("sub_zzl"), b.value(0, 2));
        amount(d, row);
    });
    // Choosing an item drops the fraction of sub_kgs and asks the document to refresh its stock
    // column.
    d.onLineChange({"sub_wpid"}, [&d](int row) {
        d.putLineValue(row, QStringLiteral("sub_kgs"), V(std::trunc(d.lineNumber(row, QStringLiteral("sub_kgs")))));
        d.refreshStock();
    });
}

void InstallOtherIssueRules(StockDocument& d) {
    // the amount follows quantity and cost as on the receipt (the store computes it again at save)
    d.onLineChange({"sub_wpsl", "sub_wpdj"}, [&d](int row) { amount(d, row); });
    d.onLineChange({"sub_kgs", "sub_zzl"}, [&d](int row) {
        // Unlike the receipt, the product is stored untruncated here: kgs 2.5 with zzl 3 gives
        // 7.5.
        d.putLineValue(row, QStringLiteral("sub_wpsl"), V(d.lineNumber(row, QStringLiteral("sub_kgs")) * d.lineNumber(row, QStringLiteral("sub_zzl"))));
        amount(d, row);
    });
    // an item issued carries the moving-average cost of the warehouse
    d.onLineChange({"sub_wpid"}, [&d](int row) {
        d.putLineValue(row, QStringLiteral("sub_kgs"), V(std::trunc(d.lineNumber(row, QStringLiteral("sub_kgs")))));
        // The default order key 0 averages over every line of that warehouse and item, and the
        // price is overwritten each time the item changes.
        d.putLineValue(row, QStringLiteral("sub_wpdj"), V(AverageCost(d.connection(), d.warehouse(), d.lineInt(row, QStringLiteral("sub_wpid")))));
        amount(d, row);
        d.refreshStock();
    });
}

int SaveOtherDocument(engine::Connection* c, const OtherDocument& o) {
    // Only issues require a unit; a receipt with dwid 0 goes on to StockDocument.
    if (!o.receipt && o.dwid == 0) throw data::AppError(QStringLiteral("单位名称为空，故不能保存!!!"));
    // The StockDocument kind follows the window, and load(o.id) with id 0 begins a new document.
    StockDocument d(c, o.receipt ? OtherReceiptKind() : OtherIssueKind());
    d.load(o.id);
    d.setOpening(o.opening);
    d.setKind(o.fjsm);
    d.setHeaderValue(QStringLiteral("DWID"), engine::Value::integer(o.dwid));
    d.setHeaderValue(QStringLiteral("ckid"), engine::Value::integer(o.ckid));
    d.setDate(o.djrq);
    d.setHeaderValue(QStringLiteral("djbh"), engine::Value::text(data::toStd(o.djbh)));
    d.setHeaderValue(QStringLiteral("zdr"), engine::Value::text(data::toStd(o.zdr)));
    d.setHeaderValue(QStringLiteral("bz"), engine::Value::text(data::toStd(o.bz)));
    while (d.lineCount() > 0) d.removeLine(0);
    for (const OtherLine& l : o.lines) {
        if (l.item == 0) continue;   // callers hand over resolved lines; the screens refuse unresolved ones
        int row = d.appendLine();
        auto put = [&](const char* f, const engine::Value& v) { d.putLineValue(row, QString::fromUtf8(f), v); };
        put("sub_wpid", engine::Value::integer(l.item));
        put("sub_wpsl", V(l.qty));
        put("sub_wpdj", V(l.price));
        put("sub_fzsl", V(l.fzsl));
        put("sub_kgs", V(l.kgs));
        put("sub_zzl", V(l.zzl));
        put("sub_scph", engine::Value::text(data::toStd(l.batch)));
        put("sub_a1", engine::Value::text(data::toStd(l.colour)));
        put("sub_bz", engine::Value::text(data::toStd(l.remark)));
        // The stored row each new line replaces travels in autoid, 0 for a line that had none.
        put("autoid", engine::Value::integer(l.previousAutoid));
    }
    // The ID returned is whatever d.save() gives; a refusal propagates out of it as an exception.
    return d.save();
}

// Looks an item up by its exact number and fills ImportedLine's descriptive fields, returning
// false when no jc_wpinfo row has that wp_no; the number is embedded through data::SqlText rather
// than bound.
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

// Blank or whitespace-only text counts as 0 and is accepted; any other text must parse whole as a
// double after trimming, so "12 kg" fails.
static bool number(const QString& text, double& out) {
    if (text.trimmed().isEmpty()) { out = 0; return true; }
    bool ok = false;
    out = text.trimmed().toDouble(&ok);
    return ok;
}

// Row 0 is the heading and value indexes are zero-based (2 is column C, 20 U, 21 V). Blank item
// numbers are skipped silently, and reports number rows from one, so r = 4 is reported as row 5.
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

// Lists are paired by position, and differing counts return an empty list with failure set.
// Unknown numbers are dropped without a message, unlike ReadReceiptLines, and fzsl stays 0 because
// l{} zeroes it.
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
