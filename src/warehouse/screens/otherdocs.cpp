#include "warehouse/screens/otherdocs.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/screens/items.h"
#include "master/screens/lists.h"
#include "ui/files.h"
#include "ui/formdialog.h"
#include "ui/gridexport.h"
#include "ui/screens.h"
#include "warehouse/dbjl.h"
#include "warehouse/otherdocs.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;

namespace warehouse {

namespace {
const DocumentKind& kindOf(bool receipt) { return receipt ? OtherReceiptKind() : OtherIssueKind(); }
} // namespace

Tfrm_otherdoc::Tfrm_otherdoc(bool receipt, int id, QWidget* parent, bool opening)
    : DocumentScreen(std::make_unique<StockDocument>(&data::DM->adoc, kindOf(receipt)), QString::fromUtf8(kindOf(receipt).caption),
                     QString::fromUtf8(kindOf(receipt).report), parent),
      receipt_(receipt), doc_(static_cast<StockDocument*>(&model())) {
    const DocumentKind& k = kindOf(receipt);
    setObjectName(receipt ? QStringLiteral("Tfrm_qtrkdgl") : QStringLiteral("Tfrm_qtckdgl"));
    setWaitText(QString::fromUtf8(k.waitText));
    doc_->setOpening(opening);
    ui::StandardHeader h;
    h.warehouseSql = QString::fromUtf8(k.warehouseSql);
    h.kindLabel = QString::fromUtf8(k.kindLabel);
    for (const auto& kind : k.kinds) h.kinds << QString::fromUtf8(kind.fjsm);
    h.partnerChosen = [this](int p) { doc_->setPartner(p); };
    h.warehouseChosen = [this](int w) { doc_->setWarehouse(w); };
    addStandardHeader(h);
    // model filter
    auto* fl = new QLabel(QStringLiteral("型号、规格："), this);
    auto* filter = new QLineEdit(this);
    filter->setAccessibleName(fl->text());
    fl->setBuddy(filter);
    auto* find = new QPushButton(QStringLiteral("查找"), this);
    filterBand()->addWidget(fl);
    filterBand()->addWidget(filter);
    filterBand()->addWidget(find);
    filterBand()->addStretch(1);
    auto applyFilter = [this, filter]() {
        QString t = filter->text().trimmed();
        try { doc_->lines().setFilter(t.isEmpty() ? std::string() : data::toStd(QStringLiteral("wp_xh like ") + data::SqlLikeText(t))); } catch (const std::exception&) {}
        lines()->refresh();
    };
    connect(find, &QPushButton::clicked, this, applyFilter);
    connect(filter, &QLineEdit::returnPressed, this, applyFilter);
    setLineColumns(k.columns);
    setLineEndField(QStringLiteral("sub_wpdj"));
    if (receipt) {
        addButton(QStringLiteral("导入"), [this]() {
            QString file = ui::ChooseOpenFile(this, QStringLiteral("导入"), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"), QStringLiteral("import"));
            if (!file.isEmpty()) importSheet(file);
        });
        addButton(QStringLiteral("批量导入"), [this]() {
            ui::FormDialog dlg(QStringLiteral("批量导入"), this);
            auto* row = new QWidget(&dlg);
            auto* rl = new QHBoxLayout(row);
            auto* left = new QPlainTextEdit(row);
            auto* right = new QPlainTextEdit(row);
            left->setAccessibleName(QStringLiteral("物品编号"));
            right->setAccessibleName(QStringLiteral("数量"));
            left->setPlaceholderText(QStringLiteral("物品编号，每行一个"));
            right->setPlaceholderText(QStringLiteral("数量，每行一个"));
            // Tab goes from the numbers to the quantities and on to the buttons: a list holds no tabs
            left->setTabChangesFocus(true);
            right->setTabChangesFocus(true);
            rl->addWidget(left);
            rl->addWidget(right);
            static_cast<QVBoxLayout*>(dlg.layout())->addWidget(row);
            dlg.finish([&]() { return true; }, QStringLiteral("确定"), QStringLiteral("关闭"));
            if (dlg.exec() == QDialog::Accepted) pasteLines(left->toPlainText(), right->toPlainText());
        });
    }
    load(id);
    restoreLayout();
}

void Tfrm_otherdoc::load(int id) {
    if (!tryRun([&]() { doc_->load(id); })) doc_->load(0);
    showHeader();
}

void Tfrm_otherdoc::setPartner(int id) {
    doc_->setPartner(id);
    showHeader();
}

void Tfrm_otherdoc::setLineValue(int row, const QString& field, const engine::Value& v) {
    doc_->setLineValue(row, field, v);
    lines()->refresh();
}

bool Tfrm_otherdoc::canPickItem() {
    if (!receipt_ && doc_->warehouse() == 0) {
        TKWRTOOL::Inform(QStringLiteral("请选择好仓库"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

void Tfrm_otherdoc::pickInLine(int row, const QString& field) {
    QString f = field.toLower();
    bool batch = f == QLatin1String("sub_scph") || (!receipt_ && f == QLatin1String("wp_no"));
    if (!batch) {
        DocumentScreen::pickInLine(row, field);
        return;
    }
    int item = doc_->lineInt(row, QStringLiteral("sub_wpid"));
    if (item == 0) return;
    engine::Dataset batches;
    engine::Params p{{"w", engine::Value::integer(item)}};
    if (receipt_)
        Tool->OpenSql(batches, QStringLiteral("select sub_scph,sub_wpid,sub_kgs,sub_zzl,sub_wpsl from dbjlsub where sub_id in (select id from dbjl where fjsm = '委外出库') and sub_fg = -1 and sub_wpid = :w"
                                              " and (sub_scph not in (select sub_scph from dbjlsub where sub_wpid = :w and sub_fg =1 and sub_id in (select id from dbjl where fjsm = '委外入库')))"),
                      p);
    else
        Tool->OpenSql(batches, QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_gg  from (select sub_scph,sub_wpid,sum(sub_wpsl*sub_fg) as sl    from dbjlsub  where sub_scph <> ''  and sub_wpid = :w"
                                              " group by sub_scph, sub_wpid HAVING SUM(sub_wpsl*sub_fg) > 0) a left join jc_wpinfo b on a.sub_wpid = b.id "),
                      p);
    int chosen = PickBatch(this, batches);
    if (chosen < 0) return;
    auto value = [&](const char* f) { return batches.value(chosen, batches.fieldIndex(f)); };
    doc_->putLineValue(row, QStringLiteral("sub_scph"), value("sub_scph"));
    if (receipt_) {
        doc_->putLineValue(row, QStringLiteral("sub_kgs"), value("sub_kgs"));
        doc_->putLineValue(row, QStringLiteral("sub_zzl"), value("sub_zzl"));
        doc_->setLineValue(row, QStringLiteral("sub_wpsl"), value("sub_wpsl"));
    }
    lines()->refresh();
}

void Tfrm_otherdoc::addReportData(ui::ReportData& d) {
    if (storeBox()) d.header[QStringLiteral("ck_mc")] = storeBox()->currentText();
}

void Tfrm_otherdoc::appendImported(const std::vector<ImportedLine>& rows) {
    for (const auto& l : rows) {
        int row = doc_->appendLine();
        doc_->fillItem(row, l.item);
        doc_->setLineValue(row, QStringLiteral("sub_wpsl"), engine::Value::real(l.qty));
        if (l.fzsl != 0) doc_->setLineValue(row, QStringLiteral("sub_fzsl"), engine::Value::real(l.fzsl));
    }
    lines()->refresh();
}

void Tfrm_otherdoc::importSheet(const QString& file) {
    TKWRTOOL::ShowWait(QStringLiteral("正在加载，请稍候!!!"));
    QStringList problems;
    try {
        auto rows = ReadReceiptLines(&data::DM->adoc, data::ReadSpreadsheet(file), &problems);
        appendImported(rows);
        TKWRTOOL::HideWait();
        if (!problems.isEmpty()) TKWRTOOL::Inform(QStringLiteral("导入 %1 行\n").arg(rows.size()) + problems.join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        TKWRTOOL::HideWait();
        TKWRTOOL::Inform(data::MessageOf(e));
    }
}

void Tfrm_otherdoc::pasteLines(const QString& numbers, const QString& quantities) {
    QString failure;
    auto split = [](const QString& t) {
        QStringList l = t.split(QLatin1Char('\n'));
        while (!l.isEmpty() && l.last().trimmed().isEmpty()) l.removeLast();
        return l;
    };
    tryRun([&]() { appendImported(ReadPastedLines(&data::DM->adoc, split(numbers), split(quantities), &failure)); });
    if (!failure.isEmpty()) TKWRTOOL::Inform(failure);
}

bool OpenOtherReceipt(QWidget* parent, int id, bool opening) {
    Tfrm_otherdoc w(true, id, parent, opening);
    return w.exec() == QDialog::Accepted;
}

bool OpenOtherIssue(QWidget* parent, int id) {
    Tfrm_otherdoc w(false, id, parent);
    return w.exec() == QDialog::Accepted;
}

int PickBatch(QWidget* parent, engine::Dataset& rows) {
    ui::ListScreen s(QStringLiteral("批号选择"));
    s.grid()->setColumns({{"sub_scph", "生产批号", 100}, {"sub_kgs", "公斤数", 70}, {"sub_zzl", "总重量", 70}, {"sub_wpsl", "数量", 80}, {"sl", "数量", 80}});
    s.grid()->setDataset(&rows);
    s.addAction(QStringLiteral("选中"), [&]() { if (!rows.isEmpty()) s.acceptPick(); }, QStringLiteral("emblem-default"));
    s.addAction(QStringLiteral("关闭"), [&]() { s.closeScreen(); }, QStringLiteral("window-close"));
    QObject::connect(s.grid(), &ui::DataGrid::rowDoubleClicked, &s, [&](int) { s.acceptPick(); });
    if (s.execModal(parent, QSize(520, 400)) != QDialog::Accepted) return -1;
    return std::max(0, s.grid()->currentRow());
}

// ---------- lists ----------

namespace {
ui::DocumentListSpec listSpec(bool receipts) {
    const DocumentKind& k = kindOf(receipts);
    ui::DocumentListSpec s;
    s.caption = QString::fromUtf8(k.listCaption);
    QStringList types;
    for (int t : k.listTypes) types << QString::number(t);
    s.headersSql = [types](const QString& from, const QString& to) {
        return QStringLiteral("select a.*, b.dw_mc, c.ck_mc from dbjl a left join jc_dwinfo b on a.dwid = b.id left join jc_ckinfo c on a.ckid = c.id where a.djlx in (") +
               types.join(QLatin1Char(',')) + QStringLiteral(") and a.djrq >= ") + from + QStringLiteral(" and a.djrq <= ") + to + QStringLiteral(" order by a.djrq, a.djbh");
    };
    s.linesSql = QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=:id order by a.autoid");
    s.headerColumns = {{"djbh", "单据编号", 130}, {"DJRQ", "登记日期", 90}, {"djmc", "单据类型", 90}, {"fjsm", "类型", 80}, {"dw_mc", "单位名称", 160},
                       {"ck_mc", "仓库", 90}, {"bz", "备注", 150}, {"zdr", "制单员", 70}};
    s.lineColumns = ListLineColumns(k);
    s.newRight = QString::fromUtf8(k.right);
    s.create = [receipts](QWidget* p) { return receipts ? OpenOtherReceipt(p) : OpenOtherIssue(p); };
    s.open = [receipts](QWidget* p, int id, int) {
        if (!receipts) return OpenOtherIssue(p, id);
        return OpenOtherReceipt(p, id, Tool->ScalarInt(QStringLiteral("select djlx from dbjl where id = ") + QString::number(id)) == 100);
    };
    s.label = [](int id) { return DocumentLabel(&data::DM->adoc, id); };
    s.remove = [](int id) { DeleteDocumentFromList(&data::DM->adoc, id); };
    return s;
}
} // namespace

Tfrm_qtdjlist::Tfrm_qtdjlist(bool receipts, QWidget* parent) : DocumentListScreen(listSpec(receipts), parent) {}

Tfrm_qtrktj::Tfrm_qtrktj(QWidget* parent) : ListScreen(QStringLiteral("其他出入汇总表"), parent) {
    auto* partner = new QLineEdit;
    partner->setMinimumWidth(180);
    partner->setPlaceholderText(QStringLiteral("输入名称后回车"));
    auto* pick = new QPushButton(QStringLiteral("..."));
    pick->setMaximumWidth(30);
    pick->setAccessibleName(QStringLiteral("选择单位"));
    partner->setAccessibleName(QStringLiteral("单位名称："));
    auto* label = new QLabel(QStringLiteral("单位名称："));
    label->setBuddy(partner);
    auto* out = new QRadioButton(QStringLiteral("出库单"));
    auto* in = new QRadioButton(QStringLiteral("入库单"));
    in->setChecked(true);
    enableDateRange([this, out]() { Query(partner_, out->isChecked()); }, QStringLiteral("开始日期："), QStringLiteral("至"));
    filterBand()->insertWidget(0, label);
    filterBand()->insertWidget(1, partner);
    filterBand()->insertWidget(2, pick);
    filterBand()->insertWidget(3, new QLabel(QStringLiteral("单据类型：")));
    filterBand()->insertWidget(4, out);
    filterBand()->insertWidget(5, in);
    // a partner typed and confirmed with Enter (the only match is taken), or picked with "..."
    auto choose = [this, partner, out](bool always) {
        int id = ui::PickPartner(this, always ? QString() : partner->text().trimmed());
        if (id <= 0) return;
        partner_ = id;
        partner->setText(data::fromStd(Tool->Scalar(QStringLiteral("select dw_mc from jc_dwinfo where id = ") + QString::number(id)).toString()));
        Query(partner_, out->isChecked());
    };
    connect(pick, &QPushButton::clicked, this, [choose]() { choose(true); });
    connect(partner, &QLineEdit::returnPressed, this, [choose]() { choose(false); });
    connect(partner, &QLineEdit::textEdited, this, [this]() { partner_ = 0; });
    addExport(false, QStringLiteral("导出EXCEL"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{"djbh", "单据编号", 130}, {"djrq", "登记日期", 90}, core::ItemColumn("wp_no"), core::ItemColumn("wp_mc"), core::ItemColumn("wp_xh"),
                        core::ItemColumn("wp_gg"), core::ItemColumn("wp_jldw"), core::SummedPerUnit(core::Column("sub_wpsl", "数量", 80, "0.####"))});
}

void Tfrm_qtrktj::Query(int partner, bool issues) {
    if (partner <= 0) return;
    showRows(rows_, QStringLiteral(" select cc.*,dd.wp_no,dd.wp_mc,dd.wp_xh,dd.wp_gg,dd.wp_jldw from  (select *  from (select autoid,sub_id,sub_wpid,sub_wpsl from dbjlsub) aa left join  (select id ,djlx,dwid,djrq,djbh from dbjl) bb on aa.sub_id = bb.id)  cc left join jc_wpinfo dd on cc.sub_wpid = dd.id where djlx = ") +
                             (issues ? QStringLiteral("23") : QStringLiteral("13")) + QStringLiteral(" and dwid = ") + QString::number(partner) + QStringLiteral(" and  djrq >=") +
                             TKWRTOOL::SqlDate(dateFrom()) + QStringLiteral(" and djrq <= ") + TKWRTOOL::SqlDate(dateTo()) + QStringLiteral(" order by djrq  "));
}

void RegisterOtherDocumentScreens() {
    ui::RegisterScreen(QStringLiteral("Tfrm_qtrkdgl"), [](QWidget* p) -> QWidget* { return new Tfrm_otherdoc(true, 0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_qtckdgl"), [](QWidget* p) -> QWidget* { return new Tfrm_otherdoc(false, 0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_qtrktj"), [](QWidget* p) -> QWidget* { return new Tfrm_qtrktj(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_qtrkdlist"), [](QWidget* p) -> QWidget* { return new Tfrm_qtdjlist(true, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_qtckdlist"), [](QWidget* p) -> QWidget* { return new Tfrm_qtdjlist(false, p); });
    // stored documents by ID (the stock ledger, the business history); kind: the document type
    core::RegisterLink(QStringLiteral("open other receipt"), QString(), QStringLiteral("其他入库单"), [](const QVariant& id, int type) -> QVariant {
        return OpenOtherReceipt(QApplication::activeWindow(), id.toInt(), type == 100);
    });
    core::RegisterLink(QStringLiteral("open other issue"), QString(), QStringLiteral("其他出库单"),
                       [](const QVariant& id, int) -> QVariant { return OpenOtherIssue(QApplication::activeWindow(), id.toInt()); });
}

} // namespace warehouse
