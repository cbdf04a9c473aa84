/*
 * Builds the modal windows for the transfer, exchange, overflow and loss documents on
 * `ui::DocumentScreen`, and the management lists for the same four kinds. Each constructor binds
 * header widgets to document columns and wires their choices into the document model. It sets the
 * line grid and loads the document last, so the bound fields are filled from the loaded record.
 * `canPickItem` and `addReportData` are the hooks the base screen calls when an item is picked and
 * when a print is prepared. Registration makes every window and list creatable by class name, adds
 * a repair command, and adds the links other screens use to open a stored document.
 */
#include "warehouse/screens/transferdocs.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/tdm.h"
#include "data/tool.h"
#include "ui/screens.h"
#include "warehouse/dbjl.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using data::TKWRTOOL;
using data::Tool;

namespace warehouse {

namespace {

// The partner's number beside its name: shown, not typed (Tab and Enter pass it).
void partnerNumber(ui::DocumentScreen& s, const char* label) {
    // The field is bound like any other so it still shows the chosen partner's number. Only its
    // editing and keyboard focus are turned off.
    QLineEdit* number = s.bindText(QString::fromUtf8(label), QStringLiteral("dw_no"));
    number->setReadOnly(true);
    // With `ClickFocus`, keyboard navigation skips the field, which is what lets Tab and Enter
    // pass it; a mouse click can still focus it.
    number->setFocusPolicy(Qt::ClickFocus);
}

// A document opens with its lines; a new one on its first, empty line.
template <class Doc> void loadDocument(ui::DocumentScreen& s, Doc& doc, int id) {
    // When `tryRun` reports that loading the requested id did not succeed, the window falls back
    // to a blank new document (id 0) instead of staying half loaded.
    if (!s.tryRun([&]() { doc.load(id); })) doc.load(0);
    // Only a new document gets a starter row, and only in line sets that are still empty. For an
    // exchange that means one row in each of its two grids.
    if (doc.isNew())
        for (int set = 0; set < doc.lineSetCount(); ++set)
            if (doc.lineCount(set) == 0) doc.appendLine(set);
    // Cleared after the empty lines are appended, so those lines alone do not count as an unsaved
    // change.
    doc.setModified(false);
    s.showHeader();
    s.restoreLayout();
}

QString warehouseName(int id) {
    // Builds the query by appending the numeric id. It returns whatever the first column of the
    // result holds, converted to text.
    return data::fromStd(Tool->Scalar(QStringLiteral("select ck_mc from jc_ckinfo where id = ") + QString::number(id)).toString());
}

} // namespace

// ---------- 调拨单 ----------

Tfrm_tbd::Tfrm_tbd(int id, QWidget* parent)
    : DocumentScreen(std::make_unique<TransferDocument>(&data::DM->adoc), QString::fromUtf8(TransferKind().caption),
                     QString::fromUtf8(TransferKind().report), parent),
      doc_(static_cast<TransferDocument*>(&model())) {
    const DocumentKind& k = TransferKind();
    setObjectName(QStringLiteral("Tfrm_tbd"));
    setWaitText(QString::fromUtf8(k.waitText));
    bindText(QStringLiteral("单据编号："), QStringLiteral("DJBH"));
    bindDate(QStringLiteral("登记日期："), QStringLiteral("DJRQ"));
    partnerNumber(*this, "单位编号：");
    addPartnerField([this](int p) { doc_->setPartner(p); });
    // The two combo boxes are kept in members because `addReportData` reads their displayed text.
    // Each choice is also pushed into the document through the callback.
    source_ = bindLookup(QStringLiteral("出库仓："), QStringLiteral("ckid"), QString::fromUtf8(k.warehouseSql), [this](int w) { doc_->setWarehouse(w); });
    target_ = bindLookup(QStringLiteral("入库仓："), QStringLiteral("RKC"), QString::fromUtf8(k.warehouseSql), [this](int w) { doc_->setTarget(w); });
    setMakerField(QStringLiteral("ZDR"));
    setLineColumns(k.columns);
    setLineEndField(QStringLiteral("sub_wpsl"));
    // Must stay after every binding and the column setup, because it calls `showHeader` and
    // `restoreLayout` on the fields configured above.
    loadDocument(*this, *doc_, id);
}

// The source warehouse is checked first, so with neither chosen only the source message appears.
// Returning false stops the item pick before any line is added.
bool Tfrm_tbd::canPickItem() {
    if (doc_->warehouse() == 0) {
        TKWRTOOL::Inform(QStringLiteral("请选择好出库仓库"), QStringLiteral("提示"));
        return false;
    }
    if (doc_->target() == 0) {
        TKWRTOOL::Inform(QStringLiteral("请选择好入库仓库"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

void Tfrm_tbd::addReportData(ui::ReportData& d) {
    // Uses the names shown in the combo boxes rather than querying the database again.
    d.header[QStringLiteral("ckc_mc")] = source_->currentText();
    d.header[QStringLiteral("rkc_mc")] = target_->currentText();
}

// ---------- 调换单 ----------

Tfrm_dhd::Tfrm_dhd(int id, QWidget* parent)
    : DocumentScreen(std::make_unique<ExchangeDocument>(&data::DM->adoc), QString::fromUtf8(ExchangeKind().caption),
                     QString::fromUtf8(ExchangeKind().report), parent),
      doc_(static_cast<ExchangeDocument*>(&model())) {
    const DocumentKind& k = ExchangeKind();
    setObjectName(QStringLiteral("Tfrm_dhd"));
    setWaitText(QString::fromUtf8(k.waitText));
    bindText(QStringLiteral("单据编号："), QStringLiteral("DJBH"));
    bindDate(QStringLiteral("制单日期："), QStringLiteral("DJRQ"));
    partnerNumber(*this, "单位编号：");
    addPartnerField([this](int p) { doc_->setPartner(p); });
    // Unlike the transfer window, the exchange keeps no pointers to these boxes. `addReportData`
    // looks the names up from the ids held by the document instead.
    bindLookup(QStringLiteral("出 库 仓："), QStringLiteral("ckid"), QString::fromUtf8(k.warehouseSql), [this](int w) { doc_->setSource(w); });
    bindLookup(QStringLiteral("入 库 仓："), QStringLiteral("RKCID"), QString::fromUtf8(k.warehouseSql), [this](int w) { doc_->setTarget(w); });
    setMakerField(QStringLiteral("ZDR"));
    setLineColumns(k.columns);
    setLinesHeading(QStringLiteral("出库物品"));
    setLineEndField(QStringLiteral("sub_wpsl"));
    // The incoming goods get a second grid bound to the `In` line set. It uses the same columns
    // and the same line-end field as the outgoing grid above.
    addLineGrid(ExchangeDocument::In, QStringLiteral("入库物品"), k.columns)->setLineEndField(QStringLiteral("sub_wpsl"));
    printButton()->setText(QStringLiteral("打印(&P)"));
    loadDocument(*this, *doc_, id);
}

void Tfrm_dhd::addReportData(ui::ReportData& d) {
    // the goods out, then the goods in, each line saying which
    ui::ReportData in = ui::MakeReportData(doc_->header(), doc_->lines(ExchangeDocument::In), ExchangeKind().columns);
    for (auto& l : d.lines) l[QStringLiteral("fx")] = QStringLiteral("出库");
    for (auto& l : in.lines) {
        l[QStringLiteral("fx")] = QStringLiteral("入库");
        // Numbering continues after the outgoing lines. With 3 outgoing lines, the first incoming
        // line gets row 4, because `d.lines.size()` is 3 before it is pushed.
        l[QStringLiteral("row")] = QString::number(d.lines.size() + 1);
        d.lines.push_back(l);
    }
    // The names are queried by id here because this window keeps no combo boxes for them.
    d.header[QStringLiteral("ckc_mc")] = warehouseName(doc_->warehouse());
    d.header[QStringLiteral("rkc_mc")] = warehouseName(doc_->target());
}

// ---------- 生产报溢单 / 生产报损单 ----------

Tfrm_pyd::Tfrm_pyd(bool loss, int id, QWidget* parent)
    : DocumentScreen(std::make_unique<StockDocument>(&data::DM->adoc, loss ? LossKind() : OverflowKind()),
                     QString::fromUtf8((loss ? LossKind() : OverflowKind()).caption), QString::fromUtf8((loss ? LossKind() : OverflowKind()).report), parent),
      loss_(loss), doc_(static_cast<StockDocument*>(&model())) {
    const DocumentKind& k = doc_->kind();
    // One class serves both kinds, so the object name is chosen per kind. It matches the names
    // used for registration below.
    setObjectName(loss ? QStringLiteral("Tfrm_psd") : QStringLiteral("Tfrm_pyd"));
    setWaitText(QString::fromUtf8(k.waitText));
    ui::StandardHeader h;
    h.warehouseSql = QString::fromUtf8(k.warehouseSql);
    h.partnerChosen = [this](int p) { doc_->setPartner(p); };
    h.warehouseChosen = [this](int w) { doc_->setWarehouse(w); };
    addStandardHeader(h);
    setLineColumns(k.columns);
    setLineEndField(QStringLiteral("sub_wpdj"));
    // "首张" … "末张" browse the login year's documents of the kind
    std::vector<int> ids;
    engine::Dataset q;
    // Collects the ids of this kind's documents (type code 802 for loss, 801 otherwise) in the
    // login year. They are ordered by date, then id, and that order is what the browse buttons
    // step through.
    Tool->OpenSql(q, QStringLiteral("select id from dbjl where djlx = :t and nf = :y order by djrq, id"),
                  {{"t", engine::Value::integer(loss ? 802 : 801)}, {"y", engine::Value::integer(data::CurrentSession().LoginYear)}});
    for (int r = 0; r < q.recordCount(); ++r) ids.push_back(static_cast<int>(q.value(r, 0).toInt()));
    setBrowseList(std::move(ids), [this](int doc) {
        // If the user declines to discard unsaved edits, the current document stays on screen and
        // nothing is loaded.
        if (isModified() && !TKWRTOOL::Confirm(QStringLiteral("单据已修改，放弃修改吗?"))) return;
        loadDocument(*this, *doc_, doc);
    });
    // The id passed in is loaded after the browse list is set up. The browse list is independent
    // of it, so it holds the whole year even when this id is not in it.
    loadDocument(*this, *doc_, id);
}

bool Tfrm_pyd::canPickItem() {
    if (doc_->warehouse() != 0) return true;
    // Only the wording of the warning differs between the loss and overflow kinds.
    TKWRTOOL::Inform(loss_ ? QStringLiteral("仓库名称不能为空") : QStringLiteral("请选择好仓库"), QStringLiteral("提示"));
    return false;
}

void Tfrm_pyd::addReportData(ui::ReportData& d) {
    // `warehouseBox` is checked before use. When it is null the header gets no `ck_mc` entry.
    if (warehouseBox()) d.header[QStringLiteral("ck_mc")] = warehouseBox()->currentText();
}

// ---------- opening ----------

bool OpenTransfer(QWidget* parent, int id) {
    // The window lives on the stack for the duration of `exec`. The result reports only whether
    // the dialog closed as accepted.
    Tfrm_tbd w(id, parent);
    return w.exec() == QDialog::Accepted;
}

bool OpenExchange(QWidget* parent, int id) {
    Tfrm_dhd w(id, parent);
    return w.exec() == QDialog::Accepted;
}

bool OpenOverflowOrLoss(QWidget* parent, bool loss, int id) {
    Tfrm_pyd w(loss, id, parent);
    return w.exec() == QDialog::Accepted;
}

// ---------- the lists ----------

namespace {

ui::DocumentListSpec listSpec(MovementList which) {
    ui::DocumentListSpec s;
    // `from` and `to` are pasted into the SQL unchanged, so callers must pass text that is already
    // a valid SQL date expression.
    auto range = [](const QString& from, const QString& to) { return QStringLiteral(" where a.DJRQ >= ") + from + QStringLiteral(" and a.DJRQ <= ") + to; };
    // Shared item columns: each list appends its own quantity and amount columns after these.
    const core::GridColumns itemColumns = {core::ItemColumn("wp_no"), core::ItemColumn("wp_mc"), core::ItemColumn("wp_xh"), core::ItemColumn("wp_gg"),
                                           core::ItemColumn("wp_jldw")};
    switch (which) {
    case MovementList::Transfers:
        s.caption = QString::fromUtf8(TransferKind().listCaption);
        s.headersSql = [range](const QString& from, const QString& to) {
            // The warehouse table is joined twice under aliases `c` and `d`, so the source and
            // target names come out as `ckc_mc` and `rkc_mc`.
            return QStringLiteral("select a.*, b.dw_mc, c.ck_mc as ckc_mc, d.ck_mc as rkc_mc from CK_TBD a left join jc_dwinfo b on a.DWID = b.ID "
                                  "left join jc_ckinfo c on a.CKC = c.ID left join jc_ckinfo d on a.RKC = d.ID") +
                   range(from, to) + QStringLiteral(" order by a.DJRQ, a.DJBH");
        };
        s.linesSql = QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from CK_TBDSUB a left join jc_wpinfo b on a.SUB_WPID = b.ID "
                                    "where a.SUB_FID = :id order by a.AUTOID");
        s.headerColumns = {{"DJBH", "单据编号", 130}, {"DJRQ", "登记日期", 90}, {"dw_mc", "单位名称", 160}, {"ckc_mc", "出库仓", 100},
                           {"rkc_mc", "入库仓", 100}, {"ZDR", "制单人", 70}};
        s.lineColumns = itemColumns;
        // Quantity is summed per unit and amount is summed plainly. The price column carries no
        // total.
        s.lineColumns.insert(s.lineColumns.end(), {core::SummedPerUnit(core::Column("SUB_SL", "数量", 80, "0.####")), core::Column("sub_dj", "单价", 70, "0.00##"),
                                                   core::Summed(core::Column("sub_je", "金额", 90, "0.00")), core::Column("SUB_BZ", "备注", 120)});
        s.newRight = QString::fromUtf8(TransferKind().right);
        s.create = [](QWidget* p) { return OpenTransfer(p); };
        // Opening an existing transfer first requires right 02.03. Creation is gated separately
        // through `newRight`.
        s.open = [](QWidget* p, int id, int) { return core::RequireRight(QStringLiteral("02.03")) && OpenTransfer(p, id); };
        s.label = [](int id) {
            return data::fromStd(Tool->Scalar(QStringLiteral("select DJBH from CK_TBD where ID = ") + QString::number(id)).toString()) + QStringLiteral("（调拨单）");
        };
        s.remove = [](int id) { DeleteTransfer(&data::DM->adoc, id); };
        break;
    case MovementList::Exchanges:
        s.caption = QString::fromUtf8(ExchangeKind().listCaption);
        s.headersSql = [range](const QString& from, const QString& to) {
            return QStringLiteral("select a.*, b.dw_mc, c.ck_mc as ckc_mc, d.ck_mc as rkc_mc from CK_THD a left join jc_dwinfo b on a.dwid = b.ID "
                                  "left join jc_ckinfo c on a.CKCID = c.ID left join jc_ckinfo d on a.RKCID = d.ID") +
                   range(from, to) + QStringLiteral(" order by a.DJRQ, a.DJBH");
        };
        // One query gives both directions of an exchange. A literal `fx` column marks each row,
        // and the `:id` parameter is used by both halves of the `union all`.
        s.linesSql = QStringLiteral("select '出库' as fx, a.sub_sl, a.sub_fzsl, a.sub_bz, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from CK_THDSUB1 a "
                                    "left join jc_wpinfo b on a.sub_wpid = b.ID where a.SUB_FID = :id "
                                    "union all select '入库', a.sub_sl, a.sub_fzsl, a.sub_bz, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw from CK_THDSUB2 a "
                                    "left join jc_wpinfo b on a.sub_wpid = b.ID where a.sub_fid = :id");
        s.headerColumns = {{"DJBH", "单据编号", 130}, {"DJRQ", "制单日期", 90}, {"dw_mc", "单位名称", 160}, {"ckc_mc", "出库仓", 100},
                           {"rkc_mc", "入库仓", 100}, {"ZDR", "制单员", 70}};
        // The direction column comes first, so each row says whether it is outgoing or incoming
        // before the item details.
        s.lineColumns = {core::Column("fx", "出/入", 50)};
        s.lineColumns.insert(s.lineColumns.end(), itemColumns.begin(), itemColumns.end());
        s.lineColumns.insert(s.lineColumns.end(), {core::Column("sub_sl", "数量", 80, "0.####"), core::Column("sub_fzsl", "辅助数量", 70, "0.####"),
                                                   core::Column("sub_bz", "备注", 120)});
        s.create = [](QWidget* p) { return OpenExchange(p); };
        s.open = [](QWidget* p, int id, int) { return OpenExchange(p, id); };
        s.label = [](int id) {
            return data::fromStd(Tool->Scalar(QStringLiteral("select DJBH from CK_THD where ID = ") + QString::number(id)).toString()) + QStringLiteral("（调换单）");
        };
        s.remove = [](int id) { DeleteExchange(&data::DM->adoc, id); };
        break;
    case MovementList::Overflows:
    case MovementList::Losses: {
        // Overflow and loss share one table (`dbjl`). They are told apart only by the `djlx` code
        // appended after the date range.
        const bool loss = which == MovementList::Losses;
        const DocumentKind& k = loss ? LossKind() : OverflowKind();
        s.caption = QString::fromUtf8(k.listCaption);
        s.headersSql = [loss, range](const QString& from, const QString& to) {
            return QStringLiteral("select a.*, b.dw_mc, c.ck_mc from dbjl a left join jc_dwinfo b on a.dwid = b.id left join jc_ckinfo c on a.ckid = c.id") + range(from, to) +
                   QStringLiteral(" and a.djlx = ") + (loss ? QStringLiteral("802") : QStringLiteral("801")) + QStringLiteral(" order by a.djrq, a.djbh");
        };
        s.linesSql = QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=:id order by a.autoid");
        // documents a stock count booked carry partner -1: they say so
        s.headerColumns = {{"djbh", "单据编号", 130}, {"DJRQ", "登记日期", 90}, {"dw_mc", "单位名称", 160}, {"ck_mc", "仓库", 90}, {"bz", "备注", 150},
                           {"zdr", "制单员", 70}};
        // Unlike the transfer and exchange lists, the line columns come from the document kind
        // itself.
        s.lineColumns = ListLineColumns(k);
        s.newRight = QString::fromUtf8(k.right);
        s.create = [loss](QWidget* p) { return OpenOverflowOrLoss(p, loss); };
        // Loss documents require right 02.05 and overflow documents require 02.06 before opening.
        // The same rights are registered on the links below.
        s.open = [loss](QWidget* p, int id, int) { return core::RequireRight(loss ? QStringLiteral("02.05") : QStringLiteral("02.06")) && OpenOverflowOrLoss(p, loss, id); };
        s.label = [](int id) { return DocumentLabel(&data::DM->adoc, id); };
        s.remove = [](int id) { DeleteDocumentFromList(&data::DM->adoc, id); };
        break;
    }
    }
    return s;
}

// These names serve both as object names and as registration keys, so they must match the strings
// other screens use to open the lists.
const char* listClass(MovementList which) {
    switch (which) {
    case MovementList::Transfers: return "Tfrm_tbdlist";
    case MovementList::Exchanges: return "Tfrm_dhdlist";
    case MovementList::Overflows: return "Tfrm_pydlist";
    case MovementList::Losses: return "Tfrm_psdlist";
    }
    // Reached only for a value outside the four cases.
    return "";
}

} // namespace

Tfrm_movementlist::Tfrm_movementlist(MovementList which, QWidget* parent) : DocumentListScreen(listSpec(which), parent) {
    setObjectName(QString::fromUtf8(listClass(which)));
}

// ---------- registration ----------

void RegisterTransferScreens() {
    // Registered windows always start on a new document (id 0). Existing documents are opened
    // through the links and lists instead.
    ui::RegisterScreen(QStringLiteral("Tfrm_tbd"), [](QWidget* p) -> QWidget* { return new Tfrm_tbd(0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_dhd"), [](QWidget* p) -> QWidget* { return new Tfrm_dhd(0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_pyd"), [](QWidget* p) -> QWidget* { return new Tfrm_pyd(false, 0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_psd"), [](QWidget* p) -> QWidget* { return new Tfrm_pyd(true, 0, p); });
    // `which` is captured by value, so each registered factory keeps its own list kind.
    for (MovementList which : {MovementList::Transfers, MovementList::Exchanges, MovementList::Overflows, MovementList::Losses})
        ui::RegisterScreen(QString::fromUtf8(listClass(which)), [which](QWidget* p) -> QWidget* { return new Tfrm_movementlist(which, p); });
    // "数据修复": every exchange's documents made again
    ui::RegisterScreen(QStringLiteral("cmd:exchange repair"), [](QWidget*) -> QWidget* {
        // The wait window is hidden on both the success path and the error path. Only
        // `std::exception` is caught here.
        TKWRTOOL::ShowWait(QStringLiteral("正在处理"));
        try {
            RepairExchanges(&data::DM->adoc);
            TKWRTOOL::HideWait();
        } catch (const std::exception& e) {
            TKWRTOOL::HideWait();
            TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        }
        // A command creates no window, so the factory returns null.
        return nullptr;
    });
    // the business history and the stock ledger open a transfer or an exchange from one of its
    // documents (by that document's glid), an overflow or loss document by its own ID
    core::RegisterLink(QStringLiteral("open transfer"), QStringLiteral("02.03"), QStringLiteral("调拨单"),
                       [](const QVariant& glid, int) -> QVariant { return OpenTransfer(QApplication::activeWindow(), glid.toInt()); });
    // This link is registered with an empty right string, unlike the other three.
    core::RegisterLink(QStringLiteral("open exchange"), QString(), QStringLiteral("调换单"),
                       [](const QVariant& glid, int) -> QVariant { return OpenExchange(QApplication::activeWindow(), glid.toInt()); });
    core::RegisterLink(QStringLiteral("open overflow document"), QStringLiteral("02.06"), QStringLiteral("生产报溢单"),
                       [](const QVariant& id, int) -> QVariant { return OpenOverflowOrLoss(QApplication::activeWindow(), false, id.toInt()); });
    core::RegisterLink(QStringLiteral("open loss document"), QStringLiteral("02.05"), QStringLiteral("生产报损单"),
                       [](const QVariant& id, int) -> QVariant { return OpenOverflowOrLoss(QApplication::activeWindow(), true, id.toInt()); });
}

} // namespace warehouse
