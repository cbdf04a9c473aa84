#include "warehouse/screens/stockcount.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/spreadsheet.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "data/tool.h"
#include "ui/files.h"
#include "ui/report.h"
#include "ui/screens.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QShortcut>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using data::TKWRTOOL;
using data::Tool;

namespace warehouse {

namespace {
const char* const kRoot = "00000";

// A refusal or an error of a step, shown as the program shows every error.
bool run(const QString& wait, const std::function<void()>& f) {
    if (!wait.isEmpty()) TKWRTOOL::ShowWait(wait);
    try {
        f();
    } catch (const std::exception& e) {
        if (!wait.isEmpty()) TKWRTOOL::HideWait();
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return false;
    }
    if (!wait.isEmpty()) TKWRTOOL::HideWait();
    return true;
}
} // namespace

Tfrm_pd::Tfrm_pd(QWidget* parent) : ListScreen(QStringLiteral("盘点档案"), parent), count_(&data::DM->adoc) {
    setObjectName(QStringLiteral("Tfrm_pd"));
    levels_ << QString::fromUtf8(kRoot);

    // the band: count date and warehouse
    // Alt and the letter of each label takes the keyboard there; Alt+L into the count sheet
    auto* dl = new QLabel(QStringLiteral("盘点日期(&R)："));
    date_ = new QDateEdit(Tool->ServerDate());
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setAccessibleName(QStringLiteral("盘点日期："));
    dl->setBuddy(date_);
    auto* wl = new QLabel(QStringLiteral("仓库名称(&W)："));
    warehouse_ = new QComboBox;
    warehouse_->setMinimumWidth(140);
    warehouse_->setAccessibleName(QStringLiteral("仓库名称："));
    wl->setBuddy(warehouse_);
    warehouse_->addItem(QString(), 0);
    engine::Dataset stores;
    Tool->OpenSql(stores, QStringLiteral("select id, ck_mc from jc_ckinfo order by ck_no"));
    for (int r = 0; r < stores.recordCount(); ++r) warehouse_->addItem(data::CellText(stores, r, "ck_mc"), data::CellInt(stores, r, "id"));
    filterBand()->addWidget(dl);
    filterBand()->addWidget(date_);
    filterBand()->addSpacing(12);
    filterBand()->addWidget(wl);
    filterBand()->addWidget(warehouse_);
    filterBand()->addStretch(1);
    connect(warehouse_, &QComboBox::currentIndexChanged, this, [this](int i) { ChooseWarehouse(i < 0 ? 0 : warehouse_->itemData(i).toInt()); });

    addAction(QStringLiteral("生成盘点单(&G)"), [this]() { TakeSnapshot(); }, QStringLiteral("document-new"));
    addAction(QStringLiteral("删除(&D)"), [this]() { DeleteDate(); }, QStringLiteral("edit-delete"));
    addAction(QStringLiteral("导入(&I)"), [this]() {
        QString file = ui::ChooseOpenFile(this, QStringLiteral("导入"), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"), QStringLiteral("import"));
        if (!file.isEmpty()) ImportFile(file);
    }, QStringLiteral("document-open"));
    addAction(QStringLiteral("调整库存(&T)"), [this]() { Post(); }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("打印(&P)"), [this]() { print(); }, QStringLiteral("document-print"));
    addExport(false, QStringLiteral("导出Excel(&E)"));
    addAction(QStringLiteral("返回(&B)"), [this]() { Back(); }, QStringLiteral("go-up"));
    addAction(QStringLiteral("退出(&X)"), [this]() { closeScreen(); }, QStringLiteral("window-close"));

    // the left pane: count dates, the item tree and the item number search
    auto* pane = new QWidget;
    auto* pl = new QVBoxLayout(pane);
    pl->setContentsMargins(0, 0, 0, 0);
    dateGrid_ = new ui::DataGrid;
    dateGrid_->setColumns({{"djrq", "盘点日期", 110, true, true, "yyyy-MM-dd"}});
    dateGrid_->setAccessibleName(QStringLiteral("盘点日期"));
    dateGrid_->setSortOnTitleClick(false);
    dateGrid_->setFooterVisible(false);
    itemGrid_ = new ui::DataGrid;
    itemGrid_->setColumns({{"WP_SFXJ", "标志", 40}, {"wp_no", "物品编号", 90}, {"wp_mc", "物品名称", 100}, {"wp_xh", "型号", 70}, {"wp_gg", "规格", 70}});
    itemGrid_->setAccessibleName(QStringLiteral("物品"));
    itemGrid_->setFooterVisible(false);
    auto* il = new QLabel(QStringLiteral("商品编号(&N)："));
    itemNo_ = new QLineEdit;
    itemNo_->setAccessibleName(QStringLiteral("商品编号："));
    il->setBuddy(itemNo_);
    auto* find = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("查找"));
    auto* search = new QHBoxLayout;
    search->addWidget(il);
    search->addWidget(itemNo_, 1);
    search->addWidget(find);
    pl->addWidget(dateGrid_, 1);
    pl->addWidget(itemGrid_, 2);
    pl->addLayout(search);
    addLeftPane(pane, 1);
    connect(dateGrid_, &ui::DataGrid::currentRowChanged, this, [this](int r) { ChooseDate(r); });
    connect(itemGrid_, &ui::DataGrid::rowDoubleClicked, this, [this](int r) { Descend(r); });
    connect(itemNo_, &QLineEdit::returnPressed, this, [this]() { Search(); });
    connect(find, &QPushButton::clicked, this, [this]() { Search(); });

    // the count sheet: counts are typed in place and written at once
    grid()->setColumns({{"ck_mc", "仓库名称", 90},
                        core::ItemColumn("wp_no", "商品编号"),
                        core::ItemColumn("wp_mc", "商品名称"),
                        core::ItemColumn("wp_xh"),
                        core::ItemColumn("wp_gg"),
                        core::Column("kcsl", "库存数量", 80, "0.####"),
                        core::Column("fzsl", "辅助库存量", 80, "0.####"),
                        core::Editable(core::Column("pdsl", "盘点数量", 80, "0.####")),
                        core::Editable(core::Column("fzpdsl", "辅助盘点数量", 90, "0.####")),
                        core::Column("cl", "差量", 80, "0.####"),
                        core::Column("cl1", "辅助盘点差量", 90, "0.####"),
                        core::Column("bz", "备注", 140),
                        core::Column("djrq", "日期", 90, "yyyy-MM-dd")});
    grid()->setEditable(true);
    grid()->setLineEndField(QStringLiteral("pdsl"));
    connect(grid(), &ui::DataGrid::valueEdited, this, [this](int row, const QString& f) { Edited(row, f); });
    // the sheet's menu: the toolbar's actions and "盘点数量清零"
    auto* clear = new QAction(QStringLiteral("盘点数量清零"), grid()->view());
    connect(clear, &QAction::triggered, this, [this]() { ClearCounts(); });
    grid()->view()->addAction(clear);
    auto* toSheet = new QShortcut(QKeySequence(QStringLiteral("Alt+L")), this);
    connect(toSheet, &QShortcut::activated, this, [this]() { grid()->setCurrentCell(std::max(0, grid()->currentRow()), QStringLiteral("pdsl")); });
    resize(1280, 720);

    loadTree();
    loadDates();
}

int Tfrm_pd::warehouse() const { return filter_.warehouse; }

QDate Tfrm_pd::selectedDate() const {
    int r = dateGrid_->currentRow();
    return r < 0 || r >= dates_.recordCount() ? QDate() : data::DateOf(dates_.value(r, 0));
}

void Tfrm_pd::loadDates(const QDate& select) {
    Tool->OpenSql(dates_, QStringLiteral("select distinct djrq from ck_pdda order by djrq"));
    dateGrid_->setDataset(&dates_);
    int row = dates_.recordCount() - 1;   // the latest count first to hand
    for (int r = 0; r < dates_.recordCount(); ++r)
        if (select.isValid() && data::DateOf(dates_.value(r, 0)) == select) row = r;
    dateGrid_->setCurrentRow(row);
    reload();
}

void Tfrm_pd::loadTree() {
    Tool->OpenSql(items_, QStringLiteral("select ID, WP_SFXJ, wp_no, wp_mc, wp_xh, wp_gg, wp_ccbm from JC_WPINFO where wp_sjbm = :p order by wp_no asc"),
                  {{"p", engine::Value::text(data::toStd(levels_.back()))}});
    itemGrid_->setDataset(&items_);
}

void Tfrm_pd::reload() {
    run(QString(), [&]() { count_.Open(selectedDate(), filter_); });
    grid()->setDataset(&count_.rows());
    updateStatus();
}

void Tfrm_pd::ChooseDate(int row) {
    (void)row;
    reload();
}

void Tfrm_pd::ChooseWarehouse(int id) {
    filter_ = StockCount::Filter{id, {}, {}};
    int i = warehouse_->findData(id);
    if (i != warehouse_->currentIndex()) {
        QSignalBlocker b(warehouse_);
        warehouse_->setCurrentIndex(i);
    }
    reload();
}

void Tfrm_pd::Search() {
    if (warehouse() == 0) {
        TKWRTOOL::Inform(QStringLiteral("请选择仓库"), QStringLiteral("提示"));
        return;
    }
    filter_.itemNumber = itemNo_->text().trimmed();
    filter_.parentCode.clear();
    reload();
}

void Tfrm_pd::Descend(int row) {
    if (warehouse() == 0) {
        TKWRTOOL::Inform(QStringLiteral("请选择仓库"), QStringLiteral("提示"));
        return;
    }
    if (row < 0 || row >= items_.recordCount()) return;
    QString code = data::CellText(items_, row, "wp_ccbm").trimmed();
    if (Tool->ScalarInt(QStringLiteral("select count(*) from JC_WPINFO where wp_sjbm = ") + data::SqlText(code)) == 0) return;   // a leaf
    levels_ << code;
    filter_.parentCode = code;
    filter_.itemNumber.clear();
    loadTree();
    reload();
}

void Tfrm_pd::Back() {
    if (levels_.size() <= 1 && filter_.parentCode.isEmpty()) {
        closeScreen();
        return;
    }
    if (levels_.size() > 1) levels_.removeLast();
    filter_.parentCode = levels_.size() > 1 ? levels_.back() : QString();
    loadTree();
    reload();
}

void Tfrm_pd::TakeSnapshot() {
    const QDate d = date_->date();
    if (run(QStringLiteral("正在处理，稍候!!!"), [&]() { count_.TakeSnapshot(d); })) loadDates(d);
}

void Tfrm_pd::DeleteDate() {
    QDate d = selectedDate();
    if (!d.isValid()) return;
    if (!TKWRTOOL::Confirm(QStringLiteral("确定删除当前盘点档案吗？"))) return;
    if (run(QString(), [&]() { count_.DeleteDate(d); })) loadDates();
}

void Tfrm_pd::Edited(int row, const QString& field) {
    try {
        count_.Edited(row, field);
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        TKWRTOOL::Inform(QStringLiteral("保存失败!!!"), QStringLiteral("提示"));
    }
    grid()->refresh();
}

void Tfrm_pd::ClearCounts() {
    if (count_.rows().isEmpty()) return;
    run(QStringLiteral("正在盘点清零，请稍候"), [&]() { count_.ClearCounts(); });
    grid()->refresh();
    updateStatus();
}

void Tfrm_pd::Post() {
    grid()->commitEditor();
    const int w = warehouse();
    if (w == 0) {
        TKWRTOOL::Inform(QStringLiteral("请指定仓库名称"), QStringLiteral("提示"));
        return;
    }
    if (!selectedDate().isValid()) return;
    if (!count_.HasUnposted(w)) {
        TKWRTOOL::Inform(QStringLiteral("已经生成报损、报溢单"), QStringLiteral("提示"));
        return;
    }
    // a failed quantity pass stops here: nothing of it was booked or marked
    bool ok = run(QStringLiteral("正在处理，稍候!!!"), [&]() { count_.PostQuantities(w); });
    grid()->setDataset(&count_.rows());
    if (!ok) return;
    TKWRTOOL::Inform(QStringLiteral("调整库存数量!!!"), QStringLiteral("提示"));
    ok = run(QStringLiteral("正在处理，稍候!!!"), [&]() { count_.PostSecondary(w); });
    grid()->setDataset(&count_.rows());
    updateStatus();
    if (ok) TKWRTOOL::Inform(QStringLiteral("调整辅助数量!!!"), QStringLiteral("提示"));
}

void Tfrm_pd::ImportFile(const QString& file) {
    if (warehouse() == 0) {
        TKWRTOOL::Inform(QStringLiteral("请指定仓库名称"), QStringLiteral("提示"));
        return;
    }
    StockCount::ImportResult res;
    if (!run(QStringLiteral("正在加载，请稍候!!!"), [&]() { res = count_.Import(data::ReadSpreadsheet(file), warehouse()); })) return;
    grid()->setDataset(&count_.rows());
    updateStatus();
    TKWRTOOL::Inform(res.summary(), QStringLiteral("提示"));
}

void Tfrm_pd::print() {
    if (!selectedDate().isValid()) return;
    engine::Dataset none;
    ui::ReportData d = ui::MakeReportData(none, count_.rows(), grid()->columns());
    d.header[QStringLiteral("pdrq")] = selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
    d.header[QStringLiteral("ck_mc")] = warehouse() ? warehouse_->currentText() : QStringLiteral("全部仓库");
    ui::PreviewReport(QStringLiteral("盘点单"), d, this);
}

void RegisterStockCountScreens() {
    ui::RegisterScreen(QStringLiteral("Tfrm_pd"), [](QWidget* p) -> QWidget* { return new Tfrm_pd(p); });
}

} // namespace warehouse
