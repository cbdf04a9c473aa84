#include "purchasing/screens/purchasedocs.h"
#include "purchasing/screens/outsourcing.h"
#include "purchasing/screens/outsourcingreports.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "data/tool.h"
#include "purchasing/screens/orders.h"
#include "purchasing/screens/yields.h"
#include "ui/screens.h"
#include "warehouse/dbjl.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

using data::TKWRTOOL;
using data::Tool;
using warehouse::DocumentKind;
using warehouse::StockDocument;

namespace purchasing {

namespace {
bool isSecondItemField(const QString& f) { return f.compare(QLatin1String("fz_no"), Qt::CaseInsensitive) == 0 || f.compare(QLatin1String("fz_mc"), Qt::CaseInsensitive) == 0; }

QPushButton* bandButton(ui::DocumentScreen* s, const QString& text, std::function<void()> f) {
    auto* b = new QPushButton(text, s);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, s, [f]() { f(); });
    s->filterBand()->addWidget(b);
    return b;
}
} // namespace

// ---------- what the windows share ----------

PurchasingDocScreen::PurchasingDocScreen(const DocumentKind& k, int id, QWidget* parent)
    : DocumentScreen(std::make_unique<StockDocument>(&data::DM->adoc, k), QString::fromUtf8(k.caption), QString::fromUtf8(k.report), parent),
      doc_(static_cast<StockDocument*>(&model())) {
    (void)id;
    setWaitText(QString::fromUtf8(k.waitText));
    if (k.heading) setHeading(QString::fromUtf8(k.heading));
    // the processors' documents show the partner's number before its name
    if (k.partnerRequired) {
        QLineEdit* number = bindText(QStringLiteral("单位编号："), QStringLiteral("dw_no"));
        number->setReadOnly(true);
        number->setFocusPolicy(Qt::ClickFocus);   // shown, not typed: Tab and Enter pass it
    }
    ui::StandardHeader h;
    h.warehouseSql = QString::fromUtf8(k.warehouseSql);
    h.kindLabel = QString::fromUtf8(k.kindLabel);
    for (const auto& kind : k.kinds) h.kinds << QString::fromUtf8(kind.fjsm);
    h.partnerChosen = [this](int p) {
        doc_->setPartner(p);
        loaded();
    };
    h.warehouseChosen = [this](int w) { doc_->setWarehouse(w); };
    addStandardHeader(h);
    setLineColumns(k.columns);
    // several yield rows: the yield list opens on the item's number
    doc_->setChooser([this](const QString&, int item) {
        engine::Dataset i;
        Tool->OpenSql(i, QStringLiteral("select wp_no from jc_wpinfo where id = :id"), {{"id", engine::Value::integer(item)}});
        return PickYield(this, i.isEmpty() ? QString() : data::CellText(i, 0, "wp_no"));
    });
}

void PurchasingDocScreen::load(int id) {
    if (!tryRun([&]() { doc_->load(id); })) doc_->load(0);
    if (doc_->isNew() && doc_->lineCount() == 0) {
        doc_->appendLine();   // a new document opens on its first line
        doc_->setModified(false);
    }
    showHeader();
    loaded();
}

void PurchasingDocScreen::setPartner(int id) {
    doc_->setPartner(id);
    showHeader();
    loaded();
}

void PurchasingDocScreen::setLineValue(int row, const QString& field, const engine::Value& v) {
    doc_->setLineValue(row, field, v);
    lines()->refresh();
    loaded();
}

void PurchasingDocScreen::pickInLine(int row, const QString& field) {
    if (!isSecondItemField(field)) {
        DocumentScreen::pickInLine(row, field);
        loaded();
        return;
    }
    if (row < 0) return;
    int item = ui::PickItem(this, doc_->lineInt(row, QStringLiteral("sub_fzwpid")) ? QString() : doc_->lineText(row, field).trimmed());
    if (item <= 0) return;
    tryRun([&]() { SetSecondItem(*doc_, row, item); });
    lines()->refresh();
    loaded();
}

void PurchasingDocScreen::lineEdited(int row, const QString& field) {
    if (!isSecondItemField(field)) {
        DocumentScreen::lineEdited(row, field);
        loaded();
        return;
    }
    // a typed number or name of the second item: found again from the text, or picked
    doc_->putLineValue(row, QStringLiteral("sub_fzwpid"), engine::Value::integer(0));
    QString text = doc_->lineText(row, field).trimmed();
    if (text.isEmpty()) return;
    auto found = doc_->findItems(text);
    QTimer::singleShot(0, this, [this, row, field, found]() {
        if (found.size() == 1) {
            tryRun([&]() { SetSecondItem(*doc_, row, found.front()); });
            lines()->refresh();
            loaded();
        } else {
            pickInLine(row, field);
        }
    });
}

void PurchasingDocScreen::addReportData(ui::ReportData& d) {
    if (warehouseBox()) d.header[QStringLiteral("ck_mc")] = warehouseBox()->currentText();
    int supplier = doc_->headerInt(QStringLiteral("cldwid"));
    if (supplier) d.header[QStringLiteral("cldw_mc")] = data::fromStd(Tool->Scalar(QStringLiteral("select dw_mc from jc_dwinfo where id = ") + QString::number(supplier)).toString());
}

// ---------- the purchase receipt ----------

Tfrm_cgrkddj::Tfrm_cgrkddj(int id, QWidget* parent) : PurchasingDocScreen(PurchaseReceiptKind(), id, parent) {
    setObjectName(QStringLiteral("Tfrm_cgrkddj"));
    bandButton(this, QStringLiteral("选择"), [this]() { takeOrderLines(PickOrderLines(this)); });
    filterBand()->addStretch(1);
    printButton()->hide();   // the purchase receipt has no printed form
    load(id);
    restoreLayout();
}

int Tfrm_cgrkddj::takeOrderLines(const std::vector<int>& orderLines) {
    int first = doc_->lineCount();
    if (first > 0 && doc_->isBlankLine(first - 1)) --first;
    int added = 0;
    tryRun([&]() { added = AppendOrderLines(*doc_, orderLines); });
    lines()->refresh();
    if (added) {
        // the price is what the clerk types next
        setCurrentCell(first, QStringLiteral("sub_wpdj"));
        lines()->view()->setFocus();
    }
    return added;
}

// ---------- 采购单 (301) ----------

Tfrm_wxjgd::Tfrm_wxjgd(int id, QWidget* parent) : PurchasingDocScreen(SteelOrderKind(), id, parent) {
    setObjectName(QStringLiteral("Tfrm_wxjgd"));
    bindLookup(QStringLiteral("钢材提供商："), QStringLiteral("cldwid"), QStringLiteral("select id,dw_mc from jc_dwinfo where dw_tgwl = '钢材提供商'"), nullptr);
    bandButton(this, QStringLiteral("选择"), [this]() { chooseBlank(); });
    filterBand()->addStretch(1);
    for (auto* b : findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("删行")) b->setText(QStringLiteral("删除"));
    load(id);
    restoreLayout();
}

void Tfrm_wxjgd::chooseBlank() {
    int row = lines()->currentRow();
    int steel = row < 0 ? 0 : doc_->lineInt(row, QStringLiteral("sub_wpid"));
    if (!steel) return;
    ui::ListScreen s(QStringLiteral("选择"));
    engine::Dataset blanks;
    s.showRows(blanks, QStringLiteral(" select * from jc_wpinfo where  ID in (select mqwpid from jc_mhqzs where wqwpid = ") + QString::number(steel) +
                           QStringLiteral(") order by wp_no"));
    s.grid()->setColumns({{"wp_no", "物品编号", 110}, {"wp_mc", "物品名称", 140}, {"wp_xh", "型号", 90}, {"wp_gg", "规格", 120}, {"wp_jldw", "计量单位", 60}});
    s.addAction(QStringLiteral("选择"), [&]() { if (!blanks.isEmpty()) s.acceptPick(); }, QStringLiteral("emblem-default"));
    s.addAction(QStringLiteral("关闭"), [&]() { s.closeScreen(); }, QStringLiteral("window-close"));
    QObject::connect(s.grid(), &ui::DataGrid::rowDoubleClicked, &s, [&](int) { s.acceptPick(); });
    if (s.execModal(this, QSize(600, 360)) != QDialog::Accepted || blanks.isEmpty()) return;
    int blank = data::CellInt(blanks, std::max(0, s.grid()->currentRow()), "ID");
    tryRun([&]() { ChooseBlank(*doc_, row, blank); });
    lines()->refresh();
}

// ---------- 采购入库单 (302) ----------

Tfrm_wxjrkd::Tfrm_wxjrkd(int id, QWidget* parent) : PurchasingDocScreen(BlankReceiptKind(), id, parent) {
    setObjectName(QStringLiteral("Tfrm_wxjrkd"));
    bandButton(this, QStringLiteral("选择"), [this]() { chooseOrderLine(); });
    filterBand()->addStretch(1);
    steel_ = new QLabel(this);
    steel_->setAccessibleName(QStringLiteral("库存数量"));
    footerBand()->addSpacing(30);
    footerBand()->addWidget(steel_);
    connect(lines(), &ui::DataGrid::currentRowChanged, this, [this](int) { showSteelHeld(); });
    load(id);
    restoreLayout();
}

void Tfrm_wxjrkd::chooseOrderLine() {
    int partner = doc_->headerInt(QStringLiteral("DWID"));
    if (!partner) {
        TKWRTOOL::Inform(QStringLiteral("请选择单位名称"), QStringLiteral("提示"));
        return;
    }
    Tfrm_jgdsel s(partner);
    if (s.execModal(this, QSize(1100, 520)) != QDialog::Accepted || !s.chosenLine()) return;
    int row = -1;
    tryRun([&]() { row = TakeSteelOrderLine(*doc_, s.chosenLine(), s.chosenYield()); });
    lines()->refresh();
    if (row >= 0) {
        setCurrentCell(row, QStringLiteral("sub_wpsl"));
        lines()->view()->setFocus();
    }
    showSteelHeld();
}

void Tfrm_wxjrkd::showSteelHeld() {
    int row = lines()->currentRow();
    double held = row < 0 ? 0 : PartnerSteelOfLine(*doc_, row);
    steel_->setText(QStringLiteral(" 库存数量：") + QString::fromStdString(engine::formatNumber(held)));
}

// ---------- opening them ----------

bool OpenPurchaseReceipt(QWidget* parent, int id) {
    Tfrm_cgrkddj w(id, parent);
    return w.exec() == QDialog::Accepted;
}
bool OpenSteelOrder(QWidget* parent, int id) {
    Tfrm_wxjgd w(id, parent);
    return w.exec() == QDialog::Accepted;
}
bool OpenBlankReceipt(QWidget* parent, int id) {
    Tfrm_wxjrkd w(id, parent);
    return w.exec() == QDialog::Accepted;
}

bool OpenPurchasingDocument(QWidget* parent, int id, int type) {
    switch (type) {
    case 102: return OpenPurchaseReceipt(parent, id);
    case 301: return core::RequireRight(QStringLiteral("02.08")) && OpenSteelOrder(parent, id);
    case 302: return core::RequireRight(QStringLiteral("02.09")) && OpenBlankReceipt(parent, id);
    default: return false;
    }
}

// ---------- 加工物料供选 ----------

Tfrm_jgdsel::Tfrm_jgdsel(int partner, QWidget* parent) : ListScreen(QStringLiteral("加工物料供选"), parent) {
    setObjectName(QStringLiteral("Tfrm_jgdsel"));
    text_ = addSearchField(QStringLiteral("圈子编号："), [this]() { Search(text_->text()); });
    addAction(QStringLiteral("选中"), [this]() {
        if (chosenLine()) acceptPick();
    }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{"djbh", "单据编号", 120}, {"wpno1", "圈子编号", 100}, {"wpmc1", "圈子名称", 120}, {"wpxh1", "圈子型号", 80},
                        {"sub_jgsl", "加工数量", 70, true, true, "0.####"}, {"sub_wprks", "已收数量", 70, true, true, "0.####"}, {"wpno2", "钢管代号", 100},
                        {"wpmc2", "钢管名称", 100}, {"wpxh2", "钢管型号", 80}, {"sub_wpsl", "钢管数量", 70, true, true, "0.####"}, {"wp_jldw", "计量单位", 60}});
    setSideBySide(true);
    if (auto* split = findChild<QSplitter*>()) split->setSizes({800, 300});
    addLowerGrid()->setColumns({{"wp_no", "物品编号", 100}, {"wp_mc", "圈名称", 110}, {"wp_xh", "型号", 80}, {"wqzs", "数量", 60, true, true, "0.##"}});
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showYields(); });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) {
        if (chosenLine()) acceptPick();
    });
    showRows(lines_, OpenSteelOrderLinesSql(partner));
    showYields();
}

void Tfrm_jgdsel::Search(const QString& text) {
    QString t = text.trimmed();
    lines_.setFilter(t.isEmpty() ? std::string() : data::toStd(QStringLiteral("wpno1 like ") + data::SqlLikeText(t)));
    grid()->refresh();
    updateStatus();
    showYields();
}

int Tfrm_jgdsel::chosenLine() const {
    int row = grid()->currentRow();
    return row < 0 || lines_.isEmpty() ? 0 : data::CellInt(lines_, row, "autoid");
}

int Tfrm_jgdsel::chosenYield() const {
    int row = lowerGrid()->currentRow();
    return row < 0 || !yields_.isOpen() || yields_.isEmpty() ? 0 : data::CellInt(yields_, row, "ID");
}

void Tfrm_jgdsel::showYields() {
    int row = grid()->currentRow();
    int steel = row < 0 || lines_.isEmpty() ? -1 : data::CellInt(lines_, row, "sub_wpid");
    showRows(yields_, QStringLiteral("select a.ID, a.mqwpid, a.wqzs, b.wp_no, b.wp_mc, b.wp_xh from jc_mhqzs a left join jc_wpinfo b on a.mqwpid = b.id where a.wqwpid = :steel order by a.ID"),
             {{"steel", engine::Value::integer(steel)}}, lowerGrid());
    // the order line's own blank comes first to hand
    int blank = row < 0 || lines_.isEmpty() ? 0 : data::CellInt(lines_, row, "sub_fzwpid");
    for (int r = 0; r < yields_.recordCount(); ++r)
        if (data::CellInt(yields_, r, "mqwpid") == blank) lowerGrid()->setCurrentRow(r);
    updateStatus();
}

// ---------- 采购单据管理 ----------

namespace {
ui::DocumentListSpec listSpec() {
    ui::DocumentListSpec s;
    s.caption = QStringLiteral("采购单据管理");
    s.headersSql = [](const QString& from, const QString& to) {
        return QStringLiteral("select a.*, b.dw_mc, c.ck_mc from dbjl a left join jc_dwinfo b on a.dwid = b.id left join jc_ckinfo c on a.ckid = c.id "
                              "where a.djlx in (102,301,302) and a.djrq >= ") +
               from + QStringLiteral(" and a.djrq <= ") + to + QStringLiteral(" order by a.djrq, a.djbh");
    };
    s.linesSql = QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,c.wp_no as fz_no,c.wp_mc as fz_mc from dbjlsub a left join jc_wpinfo b on a.sub_wpid = b.id "
                                "left join jc_wpinfo c on a.sub_fzwpid = c.id where a.sub_id=:id order by a.autoid");
    s.headerColumns = {{"djbh", "单据编号", 130}, {"DJRQ", "登记日期", 90}, {"djmc", "单据类型", 130}, {"fjsm", "类型", 70}, {"dw_mc", "单位名称", 160},
                       {"ck_mc", "仓库", 90}, {"bz", "备注", 150}, {"zdr", "制单员", 70}};
    s.lineColumns = {{"wp_no", "物品编号", 100}, {"wp_mc", "物品名称", 130}, {"wp_xh", "型号", 80}, {"wp_gg", "规格", 90}, {"wp_jldw", "计量单位", 60},
                     {"sub_wpsl", "数量", 80, true, true, "0.####", true}, {"sub_wpdj", "单价", 70, true, true, "0.00##"},
                     {"sub_wpje", "金额", 90, true, true, "0.00", true}, {"fz_no", "圈/钢管编号", 100}, {"fz_mc", "圈/钢管名称", 120},
                     {"sub_jgsl", "加工/消耗数量", 90, true, true, "0.####", true}, {"sub_cgddh", "采购订单号", 120}, {"sub_ddbh", "采购单号", 120}};
    s.create = [](QWidget* p) {
        int kind = TKWRTOOL::Choose(QStringLiteral("新增哪一种单据?"), {QStringLiteral("采购入库单（按采购订单）"), QStringLiteral("采购单"), QStringLiteral("采购入库单（毛坯收回）")});
        if (kind < 0) return false;
        static const int types[] = {102, 301, 302};
        return OpenPurchasingDocument(p, 0, types[kind]);
    };
    s.open = [](QWidget* p, int id, int) { return OpenPurchasingDocument(p, id, Tool->ScalarInt(QStringLiteral("select djlx from dbjl where id = ") + QString::number(id))); };
    s.label = [](int id) { return warehouse::DocumentLabel(&data::DM->adoc, id); };
    s.remove = [](int id) { warehouse::DeleteDocumentFromList(&data::DM->adoc, id); };
    return s;
}
} // namespace

Tfrm_cgdjlist::Tfrm_cgdjlist(QWidget* parent) : DocumentListScreen(listSpec(), parent) { setObjectName(QStringLiteral("Tfrm_cgdjlist")); }

// ---------- registration ----------

void RegisterPurchasingScreens() {
    RegisterOutsourcingScreens();
    RegisterOutsourcingReportScreens();
    ui::RegisterScreen(QStringLiteral("Tfrm_cgddgl"), [](QWidget* p) -> QWidget* { return new Tfrm_cgddgl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_cgrkddj"), [](QWidget* p) -> QWidget* { return new Tfrm_cgrkddj(0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_wxjgd"), [](QWidget* p) -> QWidget* { return new Tfrm_wxjgd(0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_wxjrkd"), [](QWidget* p) -> QWidget* { return new Tfrm_wxjrkd(0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_jgjsb"), [](QWidget* p) -> QWidget* { return new Tfrm_jgjsb(false, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_cgdjlist"), [](QWidget* p) -> QWidget* { return new Tfrm_cgdjlist(p); });
    // existing documents by ID (the partner-ledger reports, the business history)
    auto opener = [](int type) {
        return [type](const QVariant& id, int) -> QVariant { return OpenPurchasingDocument(QApplication::activeWindow(), id.toInt(), type); };
    };
    core::RegisterLink(QStringLiteral("open purchase order"), QStringLiteral("02.08"), QStringLiteral("采购单"), opener(301));
    core::RegisterLink(QStringLiteral("open purchase receipt"), QStringLiteral("02.09"), QStringLiteral("采购入库单"), opener(302));
    core::RegisterLink(QStringLiteral("open purchasing document"), QString(), QStringLiteral("采购单据"),
                       [](const QVariant& id, int type) -> QVariant { return OpenPurchasingDocument(QApplication::activeWindow(), id.toInt(), type); });
}

} // namespace purchasing
