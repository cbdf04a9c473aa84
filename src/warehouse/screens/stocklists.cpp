// The business history "经营历程" and the summary lists of the warehouse reports.
#include "core/helpers.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/screens/lists.h"
#include "ui/datagrid.h"
#include "ui/gridexport.h"
#include "ui/progress.h"
#include "ui/report.h"
#include "ui/screens.h"
#include "ui/tabs.h"
#include "ui/trees.h"
#include "warehouse/screens/stockreports.h"
#include "warehouse/screens/reportparts.h"
#include "warehouse/stockledger.h"
#include "warehouse/stocksummaries.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;

namespace warehouse {

using namespace reportparts;

namespace {

// The two date edits that bound a report period, in the order they were added to the filter band:
// "from" first, "to" second.
struct Period {
    QDateEdit *from, *to;
};
// Adds the two period fields. The first starts on the first day of the current month and the
// second on today, so if today is the 17th the range runs from the 1st to the 17th.
Period addPeriod(ui::ListScreen* s, const QString& fromLabel = QStringLiteral("日期："), const QString& toLabel = QStringLiteral("至")) {
    QDate t = today();
    // Elements of a braced initializer are evaluated left to right, so the "from" field always
    // lands in the band before the "to" field.
    return {s->addBandField(fromLabel, dateEdit(TKWRTOOL::FirstDayOfMonth(t))), s->addBandField(toLabel, dateEdit(t))};
}

// Builds a warehouse combo ordered by ck_no, with each entry carrying its jc_ckinfo id as data.
// With all set, an extra first entry "全部仓库" carries 0, which callers pass on through
// currentData().toInt().
QComboBox* storeBox(ui::ListScreen* s, bool all) {
    auto* box = s->addBandField(QStringLiteral("仓库："), new QComboBox);
    if (all) box->addItem(QStringLiteral("全部仓库"), 0);
    engine::Dataset d;
    Tool->OpenSql(d, QStringLiteral("select id, ck_mc from jc_ckinfo order by ck_no"));
    for (int r = 0; r < d.recordCount(); ++r) box->addItem(data::CellText(d, r, "ck_mc"), data::CellInt(d, r, "id"));
    return box;
}

// The first entry has empty text and empty data, so currentData().toString() gives an empty code
// until a category is picked. Every other entry carries its lbbh code, ordered by lbbh.
QComboBox* categoryBox(ui::ListScreen* s) {
    auto* box = s->addBandField(QStringLiteral("类别："), new QComboBox);
    box->addItem(QString(), QString());
    engine::Dataset d;
    Tool->OpenSql(d, QStringLiteral("select lbbh, lbmc from jc_wllb order by lbbh"));
    for (int r = 0; r < d.recordCount(); ++r) box->addItem(data::CellText(d, r, "lbmc"), data::CellText(d, r, "lbbh"));
    return box;
}

// "单位名称：" with "...": the partner chosen in the partner register (an emptied name: every partner)
class PartnerPicker {
public:
    // Adds the name field and the "..." button to the filter band. The id is held apart from the
    // text: editing the text to any non-empty value leaves id_ as it was, and only an emptied
    // field resets it to 0.
    PartnerPicker(ui::ListScreen* s) {
        edit_ = s->addBandField(QStringLiteral("单位名称："), new QLineEdit);
        edit_->setMaximumWidth(180);
        auto* pick = new QToolButton;
        pick->setText(QStringLiteral("..."));
        pick->setAccessibleName(QStringLiteral("选择单位"));
        s->filterBand()->addWidget(pick);
        // The connection's context is the screen s, so the lambda lives as long as the screen. It
        // touches only id_, leaving the typed text as it is.
        QObject::connect(edit_, &QLineEdit::textEdited, s, [this](const QString& t) {
            if (t.isEmpty()) id_ = 0;
        });
        // Opens the partner register as a modal picker. A cancel, or an accepted dialog with key
        // 0, leaves both the id and the text unchanged.
        QObject::connect(pick, &QToolButton::clicked, s, [this, s]() {
            master::Tfrm_dwinfo dlg(false);
            if (dlg.execModal(s) != QDialog::Accepted || !dlg.chosenKey()) return;
            set(dlg.chosenKey());
        });
    }
    // Keeps the id and shows the matching dw_mc. An id of 0 clears the text without running a
    // query, which is how the factories start an empty picker.
    void set(int id) {
        id_ = id;
        edit_->setText(id ? data::fromStd(Tool->Scalar(QStringLiteral("select dw_mc from jc_dwinfo where id = ") + QString::number(id)).toString()) : QString());
    }
    int id() const { return id_; }
    QLineEdit* edit() const { return edit_; }
private:
    QLineEdit* edit_;
    int id_ = 0;
};

// The item data is -1 for "出库" and 1 for "入库". Only fg == 1 selects "入库"; any other value,
// including 0 or -1, selects "出库".
QComboBox* directionBox(ui::ListScreen* s, int fg) {
    auto* box = s->addBandField(QStringLiteral("类型："), new QComboBox);
    box->addItem(QStringLiteral("出库"), -1);
    box->addItem(QStringLiteral("入库"), 1);
    box->setCurrentIndex(fg == 1 ? 1 : 0);
    return box;
}

// the printout through a report template: the rows, their totals, the title and the inputs
void printWithTemplate(ui::ListScreen* s, engine::Dataset& rows, const QString& name, const QString& title, const std::map<QString, QString>& extra) {
    if (rows.isEmpty()) {
        TKWRTOOL::Inform(QStringLiteral("没有要打印的记录"));
        return;
    }
    // Runs before columns() is read, so the report data is built from the grid's column state at
    // the moment of printing.
    s->grid()->readColumnGeometry();
    ui::ReportData d = ui::MakeReportData(rows, rows, s->grid()->columns());
    d.header[QStringLiteral("title")] = title;
    for (const auto& [k, v] : extra) d.header[k] = v;
    ui::PreviewReport(name, d, s);
}

// Formats the period for report headers as "yyyy-MM-dd 至 yyyy-MM-dd", using the two edits' current
// dates.
QString period(const Period& p) { return p.from->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") + p.to->date().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

// ---------- 经营历程 ----------

Tfrm_crjylc::Tfrm_crjylc(QWidget* parent) : ListScreen(QStringLiteral("经营历程"), parent) {
    // The object name must be set before RestoreGridLayout and onClose use it as the layout key.
    // addPeriod's result is dropped; Find finds the two date edits again through findChildren.
    setObjectName(QStringLiteral("Tfrm_crjylc"));
    addPeriod(this, QStringLiteral("开始日期："), QStringLiteral("结束日期："));
    // HistoryStatement receives the combo's text, not its index, so the entries from
    // HistoryTypes() are what the statement matches on.
    type_ = addBandField(QStringLiteral("单据类型："), new QComboBox);
    type_->addItems(HistoryTypes());
    partner_ = addBandField(QStringLiteral("单位名称："), new QLineEdit);
    auto* pick = new QToolButton;
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("选择单位"));
    filterBand()->addWidget(pick);
    // Unlike PartnerPicker, this button only fills the name text. The search goes by
    // partner_->text(), so a hand-typed name filters the same way as a picked one.
    connect(pick, &QToolButton::clicked, this, [this]() {
        master::Tfrm_dwinfo dlg(false);
        if (dlg.execModal(this) != QDialog::Accepted || !dlg.chosenKey()) return;
        partner_->setText(data::fromStd(Tool->Scalar(QStringLiteral("select dw_mc from jc_dwinfo where id = ") + QString::number(dlg.chosenKey())).toString()));
    });
    number_ = addBandField(QStringLiteral("单据编号："), new QLineEdit);
    remark_ = addBandField(QStringLiteral("备注："), new QLineEdit);
    // Pressing Enter in any of the three text filters runs the same search as the "查找" button and
    // the toolbar action.
    for (QLineEdit* e : {partner_, number_, remark_}) {
        e->setMaximumWidth(140);
        connect(e, &QLineEdit::returnPressed, this, [this]() { Find(); });
    }
    bandButton(this, QStringLiteral("查找"), [this]() { Find(); });
    filterBand()->addStretch(1);
    addAction(QStringLiteral("查找"), [this]() { Find(); }, QStringLiteral("edit-find"));
    addAction(QStringLiteral("单据调阅"), [this]() { OpenCurrent(); }, QStringLiteral("document-open"));
    addAction(QStringLiteral("删除"), [this]() { DeleteCurrent(); }, QStringLiteral("list-remove"));
    addPrintAndExport(QStringLiteral("经营历程"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    // The grid shows these fields from docs_, while showLines and OpenCurrent also read the "ID"
    // field of the same rows.
    grid()->setColumns({col("djbh", "单据编号", 130), col("dw_no", "单位编号", 80), col("dw_mc", "单位名称", 160), col("DJRQ", "日期", 90), col("djmc_c", "单据类型", 110),
                        col("bz", "备注", 140), col("zdr", "制单员", 70), col("yjzt_c", "月结状态", 60)});
    addLowerGrid()->setColumns({col("sub_scph", "批号", 90), col("wp_no", "材料编号", 120), col("wp_mc", "材料名称", 140), col("wp_jldw", "计量单位", 60),
                                col("sub_wpsl", "数量", 90, kQty, true), col("sub_bz", "备注", 140)});
    // Each change of the current document reloads its lines into the lower grid.
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showLines(); });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { OpenCurrent(); });
    // The saved layout is restored here and saved again on close, both under the object name
    // "Tfrm_crjylc".
    ui::RestoreGridLayout(objectName(), *grid());
    onClose = [this]() { ui::SaveGridLayout(objectName(), *grid()); };
    // The screen opens already filled, using the default period from the first of the month to
    // today and empty text filters.
    Find();
}

// Reads the period, runs the history statement behind a wait message, and binds the result. On an
// exception the wait is hidden, the message is shown, and the method returns before the grid is
// rebound or the lines are refreshed.
void Tfrm_crjylc::Find() {
    auto dates = findChildren<QDateEdit*>();
    // Takes the first two QDateEdit children that findChildren returns as start and end, so this
    // screen must hold no other date edit that comes before them.
    QDate from = dates.value(0)->date(), to = dates.value(1)->date();
    TKWRTOOL::ShowWait(QStringLiteral("正在查找，请稍候!!!"));
    try {
        Tool->OpenSql(docs_, HistoryStatement(from, to, type_->currentText(), partner_->text(), number_->text(), remark_->text()));
    } catch (const std::exception& e) {
        TKWRTOOL::HideWait();
        TKWRTOOL::Inform(data::MessageOf(e));
        return;
    }
    TKWRTOOL::HideWait();
    grid()->setDataset(&docs_);
    if (!docs_.isEmpty()) grid()->setCurrentRow(0);
    // This also runs when docs_ is empty. In that case showLines gets id -1 and the lower grid is
    // reloaded with that id rather than being left with the old lines.
    showLines();
    updateStatus();
}

void Tfrm_crjylc::showLines() {
    int row = grid()->currentRow();
    // -1 is used whenever there is no valid current row, for example a current row of -1 on an
    // empty list.
    int id = row >= 0 && row < docs_.recordCount() ? data::CellInt(docs_, row, "ID") : -1;
    showRows(lines_, HistoryLinesStatement(id), {}, lowerGrid());
}

// Does nothing without a valid current row. After the document window returns, Find rebuilds the
// list and moves the selection back to the first row.
void Tfrm_crjylc::OpenCurrent() {
    int row = grid()->currentRow();
    if (row < 0 || row >= docs_.recordCount()) return;
    OpenStockDocument(data::CellInt(docs_, row, "ID"));
    // the document may have changed in its window
    Find();
}

// The id is read before the confirmation. The delete goes through SaveInTransaction on DM->adoc,
// and the list is reloaded only when that call reports success.
void Tfrm_crjylc::DeleteCurrent() {
    int row = grid()->currentRow();
    if (row < 0 || row >= docs_.recordCount()) return;
    int id = data::CellInt(docs_, row, "ID");
    if (!TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗?"))) return;
    if (core::SaveInTransaction([&]() { DeleteFromBusinessHistory(data::DM->adoc, id); }, QStringLiteral("删除成功"))) Find();
}

// ---------- summary lists ----------

SummaryScreen::SummaryScreen(const QString& caption, QWidget* parent) : ListScreen(caption, parent) {}

// Every summary factory goes through this method. When RunWithProgress reports failure or a
// cancel, the grid keeps its previous binding. Otherwise rows_ is rebound, the first row is
// selected if there is one, and the status is updated.
void SummaryScreen::run(const std::function<void(const data::ReportProgress&)>& work) {
    if (!ui::RunWithProgress(this, QStringLiteral("正在生成，请稍候..."), work)) return;
    grid()->setDataset(&rows_);
    if (!rows_.isEmpty()) grid()->setCurrentRow(0);
    updateStatus();
}

namespace {
// Every summary list in this file runs against the adoc connection of DM.
engine::Connection& conn() { return data::DM->adoc; }
void closeAction(ui::ListScreen* s) { s->addAction(QStringLiteral("关闭"), [s]() { s->closeScreen(); }, QStringLiteral("window-close")); }
// Subclasses only to hold what their inputs need.
class Screen : public SummaryScreen {
public:
    using SummaryScreen::SummaryScreen;
    using SummaryScreen::rows_;
};
}

// The pointers no, model and name belong to the screen w, and the lambdas capture them raw, so the
// lambdas are valid only as long as the screen.
std::unique_ptr<SummaryScreen> MakeItemStock() {
    auto s = std::make_unique<Screen>(QStringLiteral("物品库存"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_wpkc"));
    auto* no = w->addBandField(QStringLiteral("物品编号："), new QLineEdit);
    auto* model = w->addBandField(QStringLiteral("型号："), new QLineEdit);
    auto* name = w->addBandField(QStringLiteral("物品名称："), new QLineEdit);
    // "查询" ignores the three text fields and always lists with empty filters.
    auto all = [w]() { w->run([w](const data::ReportProgress& p) { ListItemStock(conn(), w->rows_, QString(), QString(), QString(), p); }); };
    // "查找", and Enter in any of the three fields, pass the current texts of item number, model and
    // name.
    auto find = [w, no, model, name]() {
        w->run([=](const data::ReportProgress& p) { ListItemStock(conn(), w->rows_, no->text(), model->text(), name->text(), p); });
    };
    bandButton(w, QStringLiteral("查询"), all, "view-refresh");
    bandButton(w, QStringLiteral("查找"), find);
    w->filterBand()->addStretch(1);
    for (QLineEdit* e : {no, model, name}) QObject::connect(e, &QLineEdit::returnPressed, w, find);
    w->addPrintAndExport(QStringLiteral("物品库存"));
    closeAction(w);
    w->grid()->setColumns({col("wp_sfxj", "标志", 40), col("sub_scph", "生产批号", 100), col("wp_no", "物品编号", 120), col("wp_xh", "型号", 80), col("wp_mc", "物品名称", 120),
                           col("wp_gg", "规格", 90), col("wp_jldw", "计量单位", 60), col("zsl", "数量", 90, kQty, true), col("zsl1", "辅助数量", 80, kQty, true),
                           col("kysl", "可用库存数", 90, kQty), col("zje", "总成本", 100, kMoney, true), col("wp_bz", "备注", 100)});
    return s;
}

// The grid's columns depend on the generate run: item columns or model only, then one quantity
// column per chosen warehouse, then "合计".
std::unique_ptr<SummaryScreen> MakeStockSpread() {
    auto s = std::make_unique<Screen>(QStringLiteral("库存分布状况"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_kcfbzk"));
    auto* stores = new StorePicker;
    w->filterBand()->addWidget(stores);
    auto* category = categoryBox(w);
    auto* date = w->addBandField(QStringLiteral("日期："), dateEdit(today()));
    auto* dayOnly = new QCheckBox(QStringLiteral("只统计当日"));
    w->filterBand()->addWidget(dayOnly);
    // Shared by generate and query through the captured pointer. It is set once generate gets past
    // the warehouse check, and query refuses to filter until then.
    auto built = std::make_shared<bool>(false);
    auto generate = [=](bool byModel) {
        // With no warehouse chosen, only a message is shown and both the columns and the rows stay
        // as they were.
        if (stores->stores().empty()) {
            TKWRTOOL::Inform(QStringLiteral("请选择仓库"));
            return;
        }
        std::vector<ui::GridColumn> cols;
        if (byModel) cols.push_back(col("wp_xh", "型号", 120));
        else cols = {col("wp_no", "物品编号", 120), col("wp_mc", "物品名称", 120), col("wp_xh", "型号", 80), col("wp_gg", "规格", 90), col("wp_jldw", "计量单位", 60)};
        // For warehouses 3 and 7 the added fields are a3 and a7, titled with each warehouse's
        // ck_mc. The list function is expected to produce fields under these same names.
        for (int id : stores->stores()) {
            ui::GridColumn c = col("", "", 90, kQty, true);
            c.field = QStringLiteral("a") + QString::number(id);
            c.title = data::fromStd(Tool->Scalar(QStringLiteral("select ck_mc from jc_ckinfo where id = ") + QString::number(id)).toString());
            cols.push_back(c);
        }
        cols.push_back(col("合计", "合计", 100, kQty, true));
        w->run([=](const data::ReportProgress& p) {
            ListStockSpread(conn(), w->rows_, stores->stores(), category->currentData().toString(), date->date(), dayOnly->isChecked(), byModel, p);
        });
        // The columns are replaced after run has bound rows_. The flag is set even when run
        // reported failure.
        w->grid()->setColumns(cols);
        *built = true;
    };
    bandButton(w, QStringLiteral("生成"), [=]() { generate(false); }, "system-run");
    bandButton(w, QStringLiteral("按型号生成"), [=]() { generate(true); }, "system-run");
    auto* text = w->addBandField(QStringLiteral("查找："), new QLineEdit);
    // Filters the rows already generated, without querying again. Each call replaces the previous
    // filter.
    auto query = [=]() {
        if (!*built) {
            TKWRTOOL::Inform(QStringLiteral("请先生成,然后查询!!!"));
            return;
        }
        QString t = data::SqlLikeText(text->text());
        // The mode is taken from the last generated rows rather than from a button: rows without a
        // wp_no field came from "按型号生成".
        bool byModel = w->rows_.fieldIndex("wp_no") < 0;
        // SqlLikeText turns the typed text into the literal. In model mode only wp_xh is matched;
        // otherwise a row matches when either wp_no or wp_mc matches.
        w->rows_.setFilter(data::toStd(byModel ? QStringLiteral("wp_xh like ") + t : QStringLiteral("wp_no like ") + t + QStringLiteral(" or wp_mc like ") + t));
        w->grid()->refresh();
        w->updateStatus();
    };
    bandButton(w, QStringLiteral("查询"), query);
    QObject::connect(text, &QLineEdit::returnPressed, w, query);
    w->filterBand()->addStretch(1);
    w->addPrintAndExport(QStringLiteral("库存分布状况"));
    closeAction(w);
    return s;
}

// The upper grid lists matching items. A double click fills the lower grid with that item's stock
// per warehouse for the login year.
std::unique_ptr<SummaryScreen> MakeSingleStock() {
    auto s = std::make_unique<Screen>(QStringLiteral("单个库存查询"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_gdkc"));
    auto* text = w->addBandField(QStringLiteral("查找："), new QLineEdit);
    auto* category = categoryBox(w);
    auto find = [=]() { w->run([=](const data::ReportProgress& p) { ListSingleStock(conn(), w->rows_, text->text(), category->currentData().toString(), p); }); };
    bandButton(w, QStringLiteral("查找"), find);
    QObject::connect(text, &QLineEdit::returnPressed, w, find);
    w->filterBand()->addStretch(1);
    w->addPrintAndExport(QStringLiteral("单个库存查询"));
    closeAction(w);
    w->grid()->setColumns({col("wp_no", "物品编号", 120), col("wp_mc", "物品名称", 120), col("wp_xh", "型号", 80), col("wp_gg", "规格", 90), col("wp_jldw", "计量单位", 60),
                           col("zsl", "数量", 90, kQty, true), col("zsl1", "辅助数量", 80, kQty, true), col("zje", "总成本", 100, kMoney, true)});
    auto* lower = w->addLowerGrid();
    lower->setColumns({col("xh", "序号", 50), col("ck_mc", "仓库名称", 120), col("sl", "数量", 90, kQty, true), col("fzsl", "辅助数量", 90, kQty, true)});
    // The per-warehouse rows live in a dataset shared with the double-click lambda, so the lower
    // grid's dataset stays alive as long as the connection.
    auto per = std::make_shared<engine::Dataset>();
    QObject::connect(w->grid(), &ui::DataGrid::rowDoubleClicked, w, [w, lower, per](int row) {
        if (row < 0 || row >= w->rows_.recordCount()) return;
        // The statement is rewritten to add an xh column set to 0. This relies on the statement
        // containing the exact text "select c.id,".
        data::OpenReportRows(conn(), *per,
                             StockPerWarehouseStatement(data::CellInt(w->rows_, row, "sub_wpid"), data::CurrentSession().LoginYear).replace(
                                 QStringLiteral("select c.id,"), QStringLiteral("select 0 as xh, c.id,")));
        // Numbers the rows in order. Three warehouse rows get xh 1, 2 and 3, and each value is
        // posted before moving to the next row.
        for (int r = 0; r < per->recordCount(); ++r) {
            per->moveTo(r);
            per->setValue("xh", engine::Value::integer(r + 1));
            per->post();
        }
        lower->setDataset(per.get());
    });
    // The upper and lower grids are laid out next to each other.
    w->setSideBySide(true);
    return s;
}

// The warehouse combo has no "全部仓库" entry, so a warehouse id is passed. With no warehouses the
// combo is empty and toInt() of the invalid data gives 0.
std::unique_ptr<SummaryScreen> MakeStockAlarm() {
    auto s = std::make_unique<Screen>(QStringLiteral("库存上下限报警"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_kctx"));
    auto* store = storeBox(w, false);
    bandButton(w, QStringLiteral("查询"), [=]() { w->run([=](const data::ReportProgress& p) { ListStockAlarm(conn(), w->rows_, store->currentData().toInt(), p); }); });
    w->filterBand()->addStretch(1);
    w->addPrintAndExport(QStringLiteral("库存上下限报警"));
    closeAction(w);
    w->grid()->setColumns({col("wp_no", "产品编号", 120), col("wp_mc", "品名", 120), col("wp_xh", "型号", 80), col("wp_gg", "规格", 90), col("wp_jldw", "计量单位", 60),
                           col("zsl", "数量", 90, kQty, true), col("zsl1", "辅助数量", 80, kQty, true), col("zje", "金额", 100, kMoney, true), col("sub_xx1", "下限数量", 90, kQty),
                           col("dzsl", "调整数量", 90, kQty, true)});
    return s;
}

// "生成" builds the rows for the period and the chosen warehouses. "过滤" narrows those rows by the
// chosen 规格 without querying again.
std::unique_ptr<SummaryScreen> MakeSpecSummary() {
    auto s = std::make_unique<Screen>(QStringLiteral("物料型号汇总表"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_xhgghzb"));
    Period p = addPeriod(w);
    auto* stores = new StorePicker;
    w->filterBand()->addWidget(stores);
    auto* spec = w->addBandField(QStringLiteral("规格："), new QComboBox);
    // An empty first entry comes before the values from jc_qtlx. SpecSummaryFilter therefore
    // receives an empty text until a 规格 is picked.
    spec->addItem(QString());
    ui::FillComboBox(spec, QStringLiteral("select svalue from jc_qtlx where zdlx = '规格' order by svalue"));
    bandButton(w, QStringLiteral("生成"), [=]() {
        w->run([=](const data::ReportProgress& pr) { ListSpecSummary(conn(), w->rows_, p.from->date(), p.to->date(), stores->stores(), pr); });
    }, "system-run");
    bandButton(w, QStringLiteral("过滤"), [=]() {
        // Filtering before the first generate does nothing, because rows_ is not open yet.
        if (!w->rows_.isOpen()) return;
        w->rows_.setFilter(data::toStd(SpecSummaryFilter(spec->currentText())));
        w->grid()->refresh();
        w->updateStatus();
    });
    w->filterBand()->addStretch(1);
    w->addPrintAndExport(QStringLiteral("物料型号汇总表"));
    closeAction(w);
    w->grid()->setColumns({col("wp_gg", "规格", 120), col("qcsl", "期初数量", 90, kQty, true), col("rkqt", "本期入库|其他数量", 90, kQty, true),
                           col("rkfg", "本期入库|返工入库数量", 90, kQty, true), col("rkby", "本期入库|报溢数量", 80, kQty, true), col("rkjp", "本期入库|精品", 80, kQty, true),
                           col("ckqt", "本期出库|其他数量", 90, kQty, true), col("ckfg", "本期出库|返工出库数量", 90, kQty, true), col("ckbs", "本期出库|报损数量", 80, kQty, true),
                           col("ckjp", "本期出库|精品", 80, kQty, true), col("qml", "期末数量", 90, kQty, true)});
    return s;
}

// "生成" queries by model and period. The second band row filters the generated rows by item text
// and by one of three radio modes.
std::unique_ptr<SummaryScreen> MakeSpecItems() {
    auto s = std::make_unique<Screen>(QStringLiteral("物料分类汇总表"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_wlxhhz"));
    auto* spec = w->addBandField(QStringLiteral("型号："), new QLineEdit);
    Period p = addPeriod(w);
    bandButton(w, QStringLiteral("生成"), [=]() {
        w->run([=](const data::ReportProgress& pr) { ListSpecItems(conn(), w->rows_, spec->text(), p.from->date(), p.to->date(), pr); });
    }, "system-run");
    w->addBandRow();
    auto* item = w->addBandField(QStringLiteral("物品："), new QLineEdit);
    auto* none = new QRadioButton(QStringLiteral("全部"));
    auto* moved = new QRadioButton(QStringLiteral("只显示有库存及发生数"));
    auto* held = new QRadioButton(QStringLiteral("只显示有库存数量"));
    none->setChecked(true);
    auto filter = [=]() {
        if (!w->rows_.isOpen()) return;
        // The mode is 0 for "全部", 1 for "只显示有库存及发生数" and 2 for "只显示有库存数量"; checking the third
        // button, for example, passes 2.
        w->rows_.setFilter(data::toStd(SpecItemsFilter(item->text(), moved->isChecked() ? 1 : held->isChecked() ? 2 : 0)));
        w->grid()->refresh();
        w->updateStatus();
    };
    // A click on any radio applies the filter at once, as do "过滤" and Enter in the item field.
    for (QRadioButton* r : {none, moved, held}) {
        w->filterBand()->addWidget(r);
        QObject::connect(r, &QRadioButton::clicked, w, filter);
    }
    bandButton(w, QStringLiteral("过滤"), filter);
    QObject::connect(item, &QLineEdit::returnPressed, w, filter);
    w->filterBand()->addStretch(1);
    w->addPrintAndExport(QStringLiteral("物料分类汇总表"));
    closeAction(w);
    w->grid()->setColumns({col("wp_no", "物料编号", 120), col("wp_mc", "物料名称", 140), col("wp_jldw", "计量单位", 60), col("qcsl", "期初数量", 90, kQty, true),
                           col("bqrk", "本期|入库", 90, kQty, true), col("bqck", "本期|出库", 90, kQty, true), col("qmsl", "期末数量", 90, kQty, true)});
    return s;
}

// The class level passed is the combo index plus one, so "一级类别" gives 1 and "三级类别" gives 3.
std::unique_ptr<SummaryScreen> MakeClassSummary() {
    auto s = std::make_unique<Screen>(QStringLiteral("物料分类汇总表"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_wllbhzb"));
    auto* stores = new StorePicker;
    w->filterBand()->addWidget(stores);
    Period p = addPeriod(w);
    auto* level = w->addBandField(QStringLiteral("类别级次："), new QComboBox);
    level->addItems({QStringLiteral("一级类别"), QStringLiteral("二级类别"), QStringLiteral("三级类别")});
    bandButton(w, QStringLiteral("生成"), [=]() {
        w->run([=](const data::ReportProgress& pr) { ListClassSummary(conn(), w->rows_, level->currentIndex() + 1, p.from->date(), p.to->date(), stores->stores(), pr); });
    }, "system-run");
    w->filterBand()->addStretch(1);
    w->addPrintAndExport(QStringLiteral("物料分类汇总表"));
    closeAction(w);
    w->grid()->setColumns({col("lb", "类别", 140), col("qcsl", "期初数量", 100, kQty, true), col("bqrk", "本期入库数量", 100, kQty, true), col("bqck", "本期出库数量", 100, kQty, true),
                           col("qmsl", "期末数量", 100, kQty, true)});
    return s;
}

// The warehouse combo includes "全部仓库", whose data 0 is passed as the warehouse id.
std::unique_ptr<SummaryScreen> MakeIssueSummary() {
    auto s = std::make_unique<Screen>(QStringLiteral("领料汇总表"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_llhzb"));
    auto* store = storeBox(w, true);
    Period p = addPeriod(w);
    bandButton(w, QStringLiteral("查找"), [=]() {
        w->run([=](const data::ReportProgress& pr) { ListIssueSummary(conn(), w->rows_, store->currentData().toInt(), p.from->date(), p.to->date(), pr); });
    });
    w->filterBand()->addStretch(1);
    w->addPrintAndExport(QStringLiteral("领料汇总表"));
    closeAction(w);
    w->grid()->setColumns({col("wp_mc", "品名", 140), col("wp_xh", "图号", 100), col("wp_gg", "规格", 100), col("wp_jldw", "计量单位", 60), col("sl", "数量", 100, kQty, true),
                           col("je", "金额", 100, kMoney, true)});
    return s;
}

// The arguments preset the inputs when another screen opens this one. A store not found in the
// combo makes findData return -1, which std::max turns into index 0, the "全部仓库" entry.
std::unique_ptr<SummaryScreen> MakePartnerMoves(int partner, int store, int fg, QDate from, QDate to) {
    auto s = std::make_unique<Screen>(QStringLiteral("单位领料明细表"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_ckdwllmx"));
    auto* storeSel = storeBox(w, true);
    storeSel->setCurrentIndex(std::max(0, storeSel->findData(store)));
    // The picker is held through a shared_ptr because the find, print and other lambdas capture it
    // by value and outlive this function.
    auto picker = std::make_shared<PartnerPicker>(w);
    picker->set(partner);
    auto* direction = directionBox(w, fg);
    Period p = addPeriod(w);
    // Invalid dates keep the default period from the first of the month to today.
    if (from.isValid()) p.from->setDate(from);
    if (to.isValid()) p.to->setDate(to);
    auto find = [=]() {
        // The progress object is not passed to ListPartnerMoves.
        w->run([=](const data::ReportProgress&) {
            ListPartnerMoves(conn(), w->rows_, storeSel->currentData().toInt(), picker->id(), direction->currentData().toInt(), p.from->date(), p.to->date());
        });
    };
    bandButton(w, QStringLiteral("查找"), find);
    w->filterBand()->addStretch(1);
    w->addAction(QStringLiteral("查找"), find, QStringLiteral("edit-find"));
    // Opens the current row's document by its "ID". Unlike the business history screen, the list
    // is not reloaded afterwards.
    w->addAction(QStringLiteral("调阅单据"), [w]() {
        int row = w->grid()->currentRow();
        if (row >= 0 && row < w->rows_.recordCount()) OpenStockDocument(data::CellInt(w->rows_, row, "ID"));
    }, QStringLiteral("document-open"));
    // Prints through the "工具消耗明细表" template, with the period, warehouse and direction texts added
    // to the header.
    w->addAction(QStringLiteral("打印"), [=]() {
        printWithTemplate(w, w->rows_, QStringLiteral("工具消耗明细表"), QStringLiteral("单位领料明细表"),
                          {{QStringLiteral("period"), period(p)}, {QStringLiteral("warehouse"), storeSel->currentText()}, {QStringLiteral("direction"), direction->currentText()}});
    }, QStringLiteral("document-print"));
    w->addAction(QStringLiteral("打印设计"), [w]() { ui::DesignReport(QStringLiteral("工具消耗明细表"), ui::MakeReportData(w->rows_, w->rows_, w->grid()->columns()), w); },
                 QStringLiteral("document-page-setup"));
    w->addExport(false, QStringLiteral("导出EXCEL"));
    closeAction(w);
    // Repeated partner names in consecutive rows are hidden, so each partner's rows read as one
    // group.
    ui::GridColumn name = col("dw_mc", "单位名称", 160);
    name.hideRepeats = true;
    w->grid()->setColumns({name, col("djrq", "日期", 90), col("djbh", "单据编号", 130), col("wp_no", "物品编号", 120), col("wp_mc", "品名", 120), col("xhgg", "型号规格", 140),
                           col("sub_wpsl", "数量", 90, kQty, true), col("sub_wpdj", "单价", 80, kMoney), col("sub_wpje", "金额", 100, kMoney, true)});
    // The list is filled at once only when a partner id was given; otherwise the user starts it
    // with "查找".
    if (partner) find();
    return s;
}

// The list starts on "出库", because directionBox selects it for fg -1. Each row carries the dwid
// that "明细账" uses to open the partner's detail list.
std::unique_ptr<SummaryScreen> MakePartnerItems() {
    auto s = std::make_unique<Screen>(QStringLiteral("仓库单位资料汇总表"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_ckdwllhzb"));
    auto* store = storeBox(w, true);
    Period p = addPeriod(w);
    auto* direction = directionBox(w, -1);
    auto picker = std::make_shared<PartnerPicker>(w);
    auto* totals = new QCheckBox(QStringLiteral("合计"));
    w->filterBand()->addWidget(totals);
    auto find = [=]() {
        w->run([=](const data::ReportProgress& pr) {
            ListPartnerItems(conn(), w->rows_, store->currentData().toInt(), picker->id(), direction->currentData().toInt(), p.from->date(), p.to->date(), totals->isChecked(), pr);
        });
    };
    bandButton(w, QStringLiteral("查找"), find);
    w->filterBand()->addStretch(1);
    w->addAction(QStringLiteral("查找"), find, QStringLiteral("edit-find"));
    w->addAction(QStringLiteral("明细账"), [=]() {
        int row = w->grid()->currentRow();
        if (row < 0 || row >= w->rows_.recordCount()) return;
        // Opens the detail list with the row's partner and the current warehouse, direction and
        // period. release() hands the new screen over to DockScreen.
        ui::DockScreen(MakePartnerMoves(data::CellInt(w->rows_, row, "dwid"), store->currentData().toInt(), direction->currentData().toInt(), p.from->date(), p.to->date()).release(),
                       QStringLiteral("单位领料明细表"));
    }, QStringLiteral("document-open"));
    w->addAction(QStringLiteral("打印"), [=]() {
        printWithTemplate(w, w->rows_, QStringLiteral("工具消耗汇总表"), QStringLiteral("仓库单位资料汇总表"),
                          {{QStringLiteral("period"), period(p)}, {QStringLiteral("warehouse"), store->currentText()}, {QStringLiteral("direction"), direction->currentText()}});
    }, QStringLiteral("document-print"));
    w->addAction(QStringLiteral("打印设计"), [w]() { ui::DesignReport(QStringLiteral("工具消耗汇总表"), ui::MakeReportData(w->rows_, w->rows_, w->grid()->columns()), w); },
                 QStringLiteral("document-page-setup"));
    w->addExport(false, QStringLiteral("导出EXCEL"));
    closeAction(w);
    ui::GridColumn no = col("dw_no", "单位编号", 80), name = col("dw_mc", "单位名称", 160);
    no.hideRepeats = name.hideRepeats = true;
    w->grid()->setColumns({no, name, col("wp_no", "物品编号", 120), col("wp_mc", "物品名称", 120), col("wp_xh", "型号", 80), col("wp_gg", "规格", 90), col("wp_jldw", "计量单位", 60),
                           col("sl", "数量", 90, kQty), col("je", "金额", 100, kMoney)});
    // the partners' total rows stand out
    w->grid()->model()->setRowStyler([w](int row, int role) -> QVariant {
        // Only rows whose xh text is exactly "1" get the tinted background. Any other row, and any
        // other role, get an empty QVariant and keep the default style.
        if (role == Qt::BackgroundRole && row < w->rows_.recordCount() && data::CellText(w->rows_, row, "xh") == QStringLiteral("1")) return QColor(0xf3, 0xf6, 0xe0);
        return {};
    });
    return s;
}

// The list is built directly from OtherPartnerLedgerStatement for the picked partner, the period
// and the item text.
std::unique_ptr<SummaryScreen> MakeOtherPartnerLedger(int partner, QDate from, QDate to) {
    auto s = std::make_unique<Screen>(QStringLiteral("其他出入库明细账"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_qtcrmxz"));
    auto picker = std::make_shared<PartnerPicker>(w);
    picker->set(partner);
    Period p = addPeriod(w);
    if (from.isValid()) p.from->setDate(from);
    if (to.isValid()) p.to->setDate(to);
    auto* item = w->addBandField(QStringLiteral("物品："), new QLineEdit);
    auto find = [=]() {
        // Without a picked partner the search does nothing at all, not even a message.
        if (!picker->id()) return;
        w->run([=](const data::ReportProgress&) {
            data::OpenReportRows(conn(), w->rows_, OtherPartnerLedgerStatement(picker->id(), p.from->date(), p.to->date(), item->text()));
        });
    };
    bandButton(w, QStringLiteral("查找"), find);
    QObject::connect(item, &QLineEdit::returnPressed, w, find);
    w->filterBand()->addStretch(1);
    w->addPrintAndExport(QStringLiteral("其他出入库明细账"));
    closeAction(w);
    w->grid()->setColumns({col("wp_no", "物品编号", 120), col("wp_mc", "物品名称", 120), col("wp_xh", "型号", 80), col("wp_gg", "规格", 90), col("wp_jldw", "计量单位", 60),
                           col("rksl", "入库数量", 90, kQty, true), col("cksl", "出库数量", 90, kQty, true), col("zsl", "总数量", 90, kQty, true)});
    // The list is filled on creation only when a partner id was given, which is how "明细账" on the
    // summary opens it.
    if (partner) find();
    return s;
}

// Lists partners with their in and out quantities for the period and opens at once with the
// default period. "明细账" docks the ledger of the current row's partner.
std::unique_ptr<SummaryScreen> MakeOtherPartners() {
    auto s = std::make_unique<Screen>(QStringLiteral("出入汇总表"));
    Screen* w = s.get();
    w->setObjectName(QStringLiteral("Tfrm_crhzb"));
    Period p = addPeriod(w);
    auto* partner = w->addBandField(QStringLiteral("单位名称："), new QLineEdit);
    auto find = [=]() {
        w->run([=](const data::ReportProgress& pr) { ListOtherPartners(conn(), w->rows_, p.from->date(), p.to->date(), partner->text(), pr); });
    };
    bandButton(w, QStringLiteral("查找"), find);
    QObject::connect(partner, &QLineEdit::returnPressed, w, find);
    w->filterBand()->addStretch(1);
    w->addAction(QStringLiteral("查找"), find, QStringLiteral("edit-find"));
    w->addAction(QStringLiteral("明细账"), [=]() {
        int row = w->grid()->currentRow();
        if (row < 0 || row >= w->rows_.recordCount()) return;
        ui::DockScreen(MakeOtherPartnerLedger(data::CellInt(w->rows_, row, "dwid"), p.from->date(), p.to->date()).release(), QStringLiteral("其他出入库明细账"));
    }, QStringLiteral("document-open"));
    w->addPrintAndExport(QStringLiteral("出入汇总表"));
    closeAction(w);
    ui::GridColumn amount = col("zje", "金额", 100, kMoney, true);
    // The amount column stays in the column list but is hidden.
    amount.visible = false;
    w->grid()->setColumns({col("dw_no", "单位编号", 90), col("dw_mc", "单位名称", 180), col("rksl", "入库", 100, kQty, true), col("cksl", "出库", 100, kQty, true),
                           col("zsl", "总数量", 100, kQty, true), amount});
    find();
    return s;
}

// ---------- registration ----------

void RegisterStockReportScreens() {
    // Each registration maps a class name to a factory that builds the screen under the given
    // parent.
    ui::RegisterScreen(QStringLiteral("Tfrm_kchzb"), [](QWidget* p) -> QWidget* { return new Tfrm_kchzb(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_kczk"), [](QWidget* p) -> QWidget* {
        // Tfrm_kczk is built behind a wait message. If its constructor throws, the message is
        // hidden before the exception is rethrown, so it never stays on screen.
        TKWRTOOL::ShowWait(QStringLiteral("正在启用，请稍候!!!"));
        QWidget* w = nullptr;
        try {
            w = new Tfrm_kczk(p);
        } catch (...) {
            TKWRTOOL::HideWait();
            throw;
        }
        TKWRTOOL::HideWait();
        return w;
    });
    ui::RegisterScreen(QStringLiteral("Tfrm_crjylc"), [](QWidget* p) -> QWidget* { return new Tfrm_crjylc(p); });
    // The table of summary screens, each a class name paired with the factory that builds it.
    struct List {
        const char* cls;
        std::function<std::unique_ptr<SummaryScreen>()> make;
    };
    const List lists[] = {
        {"Tfrm_wpkc", [] { return MakeItemStock(); }},          {"Tfrm_kcfbzk", [] { return MakeStockSpread(); }},
        {"Tfrm_gdkc", [] { return MakeSingleStock(); }},        {"Tfrm_kctx", [] { return MakeStockAlarm(); }},
        {"Tfrm_xhgghzb", [] { return MakeSpecSummary(); }},     {"Tfrm_wlxhhz", [] { return MakeSpecItems(); }},
        {"Tfrm_wllbhzb", [] { return MakeClassSummary(); }},    {"Tfrm_llhzb", [] { return MakeIssueSummary(); }},
        {"Tfrm_ckdwllhzb", [] { return MakePartnerItems(); }},  {"Tfrm_crhzb", [] { return MakeOtherPartners(); }},
    };
    for (const List& l : lists) {
        // The factory is copied into the registered lambda, because l refers to an element of the
        // local array, which ends when this function returns.
        auto make = l.make;
        ui::RegisterScreen(QString::fromLatin1(l.cls), [make](QWidget* p) -> QWidget* {
            // The screen is created as a unique_ptr, given the parent, then released, so from then
            // on the QObject parent owns it.
            auto s = make();
            s->setParent(p);
            return s.release();
        });
    }
}

} // namespace warehouse
