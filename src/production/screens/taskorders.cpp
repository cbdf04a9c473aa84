/*
 * Edits one production task order and lists task orders. Tfrm_scrwddj is a DocumentScreen over a
 * TaskOrderDocument: it binds the header fields, sets the part and the route through pickers, and
 * changes its process lines only through the "process line sheet" link. A line is added or edited
 * only after the header is saved, then the document is refreshed from the store. Tfrm_scrwd lists
 * orders by a filter and shows the current order's lines in a lower grid. It deletes orders and
 * toggles them finished inside transactions, and in pick mode hands the chosen id back through
 * chosen(). RegisterTaskOrderScreens registers both screens by name and the "open production task
 * order" link, which opens the edit screen modally and reports whether it saved.
 */
#include "production/screens/taskorders.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "production/sc_rwd.h"
#include "production/screens/routes.h"
#include "ui/datagrid.h"
#include "ui/gridexport.h"
#include "ui/report.h"
#include "ui/screens.h"
#include "ui/tabs.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVariantMap>

using data::TKWRTOOL;
using data::Tool;

namespace production {

namespace {


// The line's sheet ("部件生产单") is opened through its link: key {order, line, fromList}, kind 0 new,
// 1 edit, 2 read-only; the result is true when the sheet saved.
bool openLineSheet(int order, int line, bool fromList, int mode) {
    // The mode travels as the link's integer argument. The link's result is read as a bool, so any
    // result that does not convert to true counts as not saved and the caller skips its refresh.
    QVariantMap key{{QStringLiteral("order"), order}, {QStringLiteral("line"), line}, {QStringLiteral("fromList"), fromList}};
    return core::FollowLink(QStringLiteral("process line sheet"), key, mode).toBool();
}

} // namespace

// ---------- "生产任务单" ----------

Tfrm_scrwddj::Tfrm_scrwddj(int id, QWidget* parent)
    : DocumentScreen(std::make_unique<TaskOrderDocument>(data::MainConnection()), QStringLiteral("生产任务单"), QStringLiteral("生产任务单"), parent),
      doc_(static_cast<TaskOrderDocument*>(&model())) {
    // doc_ is the TaskOrderDocument handed to the base in the initializer, so the static_cast of
    // model() holds for as long as the base keeps that object.
    setObjectName(QStringLiteral("Tfrm_scrwddj"));
    setQuestion(QStringLiteral("生产任务单已修改，是否保存?"));
    setMakerField(QStringLiteral("zdy"));
    // Both helpers take an edit and return it, so a bind can be wrapped in one line and the edit
    // still kept.
    auto readOnly = &DocumentScreen::readOnlyText;
    auto number = &DocumentScreen::numbersOnly;
    bindDate(QStringLiteral("下达时间："), QStringLiteral("XDRQ"));
    readOnly(bindText(QStringLiteral("产品归属："), QStringLiteral("wp_cplb")));
    // the part: Enter searches the typed name, "..." opens the whole list
    QToolButton* pick = nullptr;
    // pick receives the field's tool button and is reused for the route field next, so the part
    // button must be connected before pick is overwritten.
    item_ = addPickField(QStringLiteral("部件名称："), QStringLiteral("选择部件"), &pick);
    connect(item_, &QLineEdit::returnPressed, this, [this]() { ChooseItem(item_->text().trimmed()); });
    connect(pick, &QToolButton::clicked, this, [this]() { ChooseItem(QString()); });
    // The route name is read-only, so a route is set only through ChooseRoute and its button.
    routeName_ = readOnly(addPickField(QStringLiteral("工艺路线："), QStringLiteral("选择工艺路线"), &pick));
    connect(pick, &QToolButton::clicked, this, [this]() { ChooseRoute(); });
    bindText(QStringLiteral("生产任务单号："), QStringLiteral("RWDH"))->setMaxLength(20);
    auto* qty = number(bindText(QStringLiteral("计划数量："), QStringLiteral("JLSL")));
    bindDate(QStringLiteral("计划开始日期："), QStringLiteral("JLKSRQ"));
    bindDate(QStringLiteral("计划结束日期："), QStringLiteral("JLJSRQ"));
    readOnly(bindText(QStringLiteral("材料及规格："), QStringLiteral("wp_gg")));
    readOnly(bindText(QStringLiteral("单据状态："), QStringLiteral("wgztmc")));
    auto* input = number(bindText(QStringLiteral("计划投料量："), QStringLiteral("jltlsl")));
    readOnly(bindText(QStringLiteral("实际完工数量："), QStringLiteral("SJWGSL")));
    readOnly(bindText(QStringLiteral("回用品数量："), QStringLiteral("hypsl")));
    readOnly(bindText(QStringLiteral("报废数量："), QStringLiteral("pfsl")));
    bindDate(QStringLiteral("实际开始日期："), QStringLiteral("sjksrq"));
    bindDate(QStringLiteral("实际完工日期："), QStringLiteral("sjwgrq"));
    bindText(QStringLiteral("生产批号："), QStringLiteral("scph"))->setMaxLength(20);
    readOnly(bindText(QStringLiteral("单件用量："), QStringLiteral("clyl")));
    readOnly(bindText(QStringLiteral("实际库存数量："), QStringLiteral("kcsl")));
    readOnly(bindText(QStringLiteral("可用库存数量："), QStringLiteral("kysl")));
    readOnly(bindText(QStringLiteral("图    号："), QStringLiteral("wp_xh")));
    bindText(QStringLiteral("备    注："), QStringLiteral("BZ"), 3)->setMaxLength(50);
    // the planned input follows the planned quantity
    connect(qty, &QLineEdit::textChanged, this, [this, input]() {
        input->blockSignals(true);
        input->setText(doc_->headerText(QStringLiteral("jltlsl")));
        input->blockSignals(false);
    });

    setLineColumns(TaskOrderLineColumns());
    // The lines grid is not edited in place; every line change goes through the line sheet and
    // ends in RefreshLines.
    lines()->setEditable(false);
    lines()->setAccessibleName(QStringLiteral("工序"));
    connect(lines(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { EditLine(false); });
    connect(lines(), &ui::DataGrid::currentRowChanged, this, [this](int) { updateFinishCaption(); });

    // The save keeps the screen open, and the saved signal connected below reloads the document
    // with the saved id, so a new order shows its assigned id and lines.
    saveButton()->setText(QStringLiteral("确定更改"));
    setCloseAfterSave(false);
    deleteLineButton()->hide();
    printButton()->hide();
    addButton(QStringLiteral("新增"), [this]() { NewLine(); });
    addButton(QStringLiteral("编辑"), [this]() { EditLine(false); });
    addButton(QStringLiteral("删除"), [this]() { DeleteLine(); });
    finish_ = addButton(QStringLiteral("设定完成"), [this]() { ToggleLineFinished(); });
    finish_->setAccessibleName(QStringLiteral("工序完成"));
    addButton(QStringLiteral("查看"), [this]() { EditLine(true); });
    // The print button does nothing when pressed; its menu carries the print, design, export and
    // refresh actions.
    auto* print = addButton(QStringLiteral("打印"), [] {});
    auto* menu = new QMenu(print);
    menu->addAction(QStringLiteral("打    印"), this, [this]() { ui::PreviewReport(QStringLiteral("生产任务单"), reportData(), this); });
    menu->addAction(QStringLiteral("打印设计"), this, [this]() { ui::DesignReport(QStringLiteral("生产任务单"), reportData(), this); });
    menu->addAction(QStringLiteral("导出EXCEL"), this, [this]() { ui::ExportGridToExcel(*lines(), this); });
    menu->addAction(QStringLiteral("刷新"), this, [this]() { RefreshLines(); });
    print->setMenu(menu);
    addButton(QStringLiteral("字段设置"), [this]() { ui::ChooseColumns(*lines(), this); });
    addButton(QStringLiteral("刷新"), [this]() { RefreshLines(); });
    connect(this, &DocumentScreen::saved, this, [this](int saved) { load(saved); });
    load(id);
    restoreLayout();
}

void Tfrm_scrwddj::load(int id) {
    // When loading the id fails, load(0) still leaves the screen with a document. The part and
    // route edits are pick fields rather than bound fields, so they are filled from the header by
    // hand after showHeader.
    if (!tryRun([&]() { doc_->load(id); })) doc_->load(0);
    showHeader();
    item_->setText(doc_->headerText(QStringLiteral("wp_mc")));
    routeName_->setText(doc_->headerText(QStringLiteral("gy_gymc")));
    updateFinishCaption();
}

// 0 stands for "no line": callers check it before they open, delete or toggle anything.
int Tfrm_scrwddj::currentLine() const {
    int row = lines()->currentRow();
    return row < 0 || row >= doc_->lineCount() ? 0 : doc_->lineInt(row, QStringLiteral("ID"));
}

void Tfrm_scrwddj::updateFinishCaption() {
    int row = lines()->currentRow();
    // SUB_ZT = 1 marks a finished line, and its button offers 取消完成; this is the same test
    // ToggleLineFinished applies to the stored line.
    bool done = row >= 0 && row < doc_->lineCount() && doc_->lineInt(row, QStringLiteral("SUB_ZT")) == 1;
    finish_->setText(done ? QStringLiteral("取消完成") : QStringLiteral("设定完成"));
}

bool Tfrm_scrwddj::SaveOrder() { return save(); }

QString Tfrm_scrwddj::savedMessage() {
    // When more than one open order of the same part exists, the count is put in front of the
    // message: 3 gives "已经产生了，重复的记录数 ,3" then a new line and "保存成功!!!".
    int open = doc_->openOrdersOfItem();
    return open > 1 ? QStringLiteral("已经产生了，重复的记录数 ,") + QString::number(open) + QStringLiteral("\n保存成功!!!") : QStringLiteral("保存成功!!!");
}

bool Tfrm_scrwddj::ChooseItem(const QString& text) {
    // PickItem gives the chosen item id; 0 or below means nothing was chosen and the header is
    // left as it was.
    int item = ui::PickItem(this, text);
    if (item <= 0) return false;
    SetItem(item);
    return true;
}

void Tfrm_scrwddj::SetItem(int item) {
    // If setItem fails the header is not shown again, so the fields keep their previous values.
    if (!tryRun([&]() { doc_->setItem(item); })) return;
    showHeader();
    item_->setText(doc_->headerText(QStringLiteral("wp_mc")));
    routeName_->setText(doc_->headerText(QStringLiteral("gy_gymc")));
}

bool Tfrm_scrwddj::ChooseRoute() {
    Tfrm_gygxinfo s;
    int route = 0;
    // The route stays 0 unless the list emits chosen while the modal host runs; s and route live
    // on the stack for the whole of execModal, which keeps the by-reference captures valid.
    s.execModal(this, QSize(1100, 620), [&](QDialog* host) { QObject::connect(&s, &Tfrm_gygxinfo::chosen, host, [&]() { route = s.chosenRoute(); }); });
    if (!route) return false;
    tryRun([&]() { doc_->setRoute(route); });
    routeName_->setText(doc_->headerText(QStringLiteral("gy_gymc")));
    return true;
}

bool Tfrm_scrwddj::saveHeaderFirst() {
    // A saved, unchanged header is left alone. A new header must be saved first so doc_->id() is a
    // real order id before a line sheet opens on it.
    if (!doc_->isNew() && !isModified()) return true;
    return save();
}

bool Tfrm_scrwddj::NewLine() {
    if (!saveHeaderFirst()) return false;
    // Mode 0 opens the sheet for a new line of this order, with line id 0.
    if (!openLineSheet(doc_->id(), 0, false, 0)) return false;
    RefreshLines();
    return true;
}

bool Tfrm_scrwddj::EditLine(bool readOnly) {
    int line = currentLine();
    if (!line) return false;
    // A read-only view does not save the header first; only editing does.
    if (!readOnly && !saveHeaderFirst()) return false;
    if (!openLineSheet(doc_->id(), line, false, readOnly ? 2 : 1)) return false;
    RefreshLines();
    return true;
}

bool Tfrm_scrwddj::DeleteLine() {
    int line = currentLine();
    if (!line) return false;
    if (!TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗?"))) return false;
    // A second confirmation is asked only when the line already has activity, LineActivityCount
    // above 0.
    if (LineActivityCount(data::MainConnection(), line) > 0 && !TKWRTOOL::Confirm(QStringLiteral("当前已经有发生的记录，确认删除吗?"))) return false;
    // SaveInTransaction runs the deletion and shows the message on success; false means nothing
    // was committed, and the grid is then not refreshed.
    if (!core::SaveInTransaction([&]() {
            TSC_RWDSUB l(data::MainConnection(), line);
            l.Delete();
        }, QStringLiteral("删除成功!!")))
        return false;
    RefreshLines();
    return true;
}

bool Tfrm_scrwddj::ToggleLineFinished() {
    int line = currentLine();
    if (!line) return false;
    if (!core::SaveInTransaction([&]() {
            TSC_RWDSUB l(data::MainConnection(), line);
            // The state is read from the stored line inside the transaction, not from the grid: a
            // finished line (SUB_ZT 1) is unaudited, any other value audits it.
            if (l.Int(QStringLiteral("SUB_ZT")) == 1) l.UnauditLine();
            else l.AuditLine();
        }, QStringLiteral("设置完成!!")))
        return false;
    RefreshLines();
    return true;
}

void Tfrm_scrwddj::RefreshLines() {
    // The selection is restored by position, not by line id, and only while that row still exists
    // after the refresh; a deleted line shifts it to the next one.
    int row = lines()->currentRow();
    tryRun([&]() { doc_->refreshFromStore(); });
    showHeader();
    item_->setText(doc_->headerText(QStringLiteral("wp_mc")));
    if (row >= 0 && row < doc_->lineCount()) lines()->setCurrentRow(row);
    updateFinishCaption();
}

void Tfrm_scrwddj::addReportData(ui::ReportData& d) {
    // The route name is not a bound header field, so it is added to the report header by hand.
    d.header[QStringLiteral("gy_gymc")] = doc_->headerText(QStringLiteral("gy_gymc"));
}

bool OpenTaskOrder(QWidget* parent, int id) {
    // The screen runs modally; the result is true when it reports a nonzero saved id.
    Tfrm_scrwddj w(id, parent);
    w.exec();
    return w.savedId() != 0;
}

// ---------- "生产任务单管理" ----------

Tfrm_scrwd::Tfrm_scrwd(bool pickMode, QWidget* parent) : ListScreen(QStringLiteral("生产任务单管理"), parent) {
    setObjectName(QStringLiteral("Tfrm_scrwd"));
    resize(1280, 720);
    enableDateRange([this]() { Query(); }, QStringLiteral("下单日期："), QStringLiteral("至"), QStringLiteral("确定"));
    auto* band = filterBand();
    // the texts and the state between the dates and "确定"
    int at = band->count() - 2;
    auto addEdit = [&](const QString& label, int width) {
        auto* l = new QLabel(label);
        auto* e = new QLineEdit;
        e->setAccessibleName(label);
        e->setMaximumWidth(width);
        l->setBuddy(e);
        band->insertWidget(at++, l);
        band->insertWidget(at++, e);
        connect(e, &QLineEdit::returnPressed, this, [this]() { Query(); });
        return e;
    };
    number_ = addEdit(QStringLiteral("任务单号："), 130);
    text_ = addEdit(QStringLiteral("名称及图号："), 130);
    batch_ = addEdit(QStringLiteral("批号："), 100);
    auto* sl = new QLabel(QStringLiteral("状态："));
    state_ = new QComboBox;
    // The state index is passed in the filter as is: 0 both, 1 unfinished, 2 finished.
    state_->addItems({QStringLiteral("二  者"), QStringLiteral("未完成"), QStringLiteral("已完成")});
    state_->setAccessibleName(sl->text());
    sl->setBuddy(state_);
    band->insertWidget(at++, sl);
    band->insertWidget(at++, state_);

    if (pickMode)
        addAction(QStringLiteral("选择"), [this]() {
            if (!currentOrder()) return;
            chosen_ = currentOrder();
            emit chosen();
            acceptPick();
        }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("新增.&A"), [this]() {
        // Creating an order requires the right "02.10"; after a save the list is queried again and
        // moved to the new order.
        if (!core::RequireRight(QStringLiteral("02.10"))) return;
        Tfrm_scrwddj w(0, this);
        w.exec();
        if (w.savedId()) {
            Query();
            locateOrder(w.savedId());
        }
    }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() {
        int id = currentOrder();
        if (!id) return;
        OpenTaskOrder(this, id);
        Query();
        locateOrder(id);
    }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeleteOrder(); }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("刷新"), [this]() { Query(); }, QStringLiteral("view-refresh"));
    finish_ = addAction(QStringLiteral("审核"), [this]() { ToggleFinished(); }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("批号"), [this]() {
        int row = grid()->currentRow();
        if (row < 0 || orders_.isEmpty()) return;
        // The current row's batch number is passed as the key of the "batch search" link.
        core::FollowLink(QStringLiteral("batch search"), data::CellText(orders_, row, "scph"));
    }, QStringLiteral("edit-find"));
    addAction(QStringLiteral("退出.&Q"), [this]() { closeScreen(); }, QStringLiteral("application-exit"));

    grid()->setColumns(TaskOrderListColumns());
    grid()->setAccessibleName(QStringLiteral("生产任务单"));
    // open orders in red on light green
    grid()->model()->setRowStyler([this](int row, int role) -> QVariant {
        // Rows are styled only while the dataset is open and the row exists: wgzt 0 gets red text
        // and a light green colour for any other role the styler is called with; other rows keep
        // the default look.
        if (!orders_.isOpen() || row >= orders_.recordCount() || data::CellInt(orders_, row, "wgzt") != 0) return {};
        return role == Qt::ForegroundRole ? QVariant(QColor(Qt::red)) : QVariant(QColor(0xdf, 0xf5, 0xdf));
    });
    auto* lower = addLowerGrid();
    lower->setColumns(TaskOrderLineColumns());
    lower->setAccessibleName(QStringLiteral("工序"));
    // Every change of the current order reloads its lines and the caption of the audit action.
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showLines(); });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this, pickMode](int) {
        int id = currentOrder();
        if (!id) return;
        if (pickMode) {
            chosen_ = id;
            emit chosen();
            acceptPick();
            return;
        }
        OpenTaskOrder(this, id);
        Query();
        locateOrder(id);
    });
    // Both grids show their own context menus; the lower one adds new and edit actions for lines
    // next to the export.
    for (auto* view : {grid()->view(), lower->view()}) view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid()->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("导出EXCEL"), this, [this]() { ui::ExportGridToExcel(*grid(), this); });
        m.exec(grid()->view()->viewport()->mapToGlobal(p));
    });
    connect(lower->view(), &QWidget::customContextMenuRequested, this, [this, lower](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("新增"), this, [this]() { openLine(true); });
        m.addAction(QStringLiteral("编辑"), this, [this]() { openLine(false); });
        m.addAction(QStringLiteral("导出EXCEL"), this, [this, lower]() { ui::ExportGridToExcel(*lower, this); });
        m.exec(lower->view()->viewport()->mapToGlobal(p));
    });
    // The column layout is restored under the screen's name and saved again when the screen
    // closes.
    ui::RestoreGridLayout(QStringLiteral("Tfrm_scrwd"), *grid());
    onClose = [this]() { ui::SaveGridLayout(QStringLiteral("Tfrm_scrwd"), *grid()); };
    Query();
}

void Tfrm_scrwd::readFilter() {
    filter_.from = dateFrom();
    filter_.to = dateTo();
    filter_.number = number_->text();
    filter_.text = text_->text();
    filter_.batch = batch_->text();
    filter_.state = state_->currentIndex();
}

void Tfrm_scrwd::Query() {
    // The current order id is taken before the query and located again afterwards; if it is gone
    // and rows exist, the first row becomes current.
    int keep = currentOrder();
    readFilter();
    showRows(orders_, TaskOrderListSql(filter_));
    if (!locateOrder(keep) && !orders_.isEmpty()) grid()->setCurrentRow(0);
    showLines();
}

int Tfrm_scrwd::currentOrder() const {
    int row = grid()->currentRow();
    // 0 stands for "no order", the value that every action checks before doing anything.
    return row < 0 || !orders_.isOpen() || orders_.isEmpty() ? 0 : data::CellInt(orders_, row, "ID");
}

bool Tfrm_scrwd::locateOrder(int id) {
    if (!id || !orders_.isOpen()) return false;
    // After a successful locate the dataset's position is the row of that order, and the grid is
    // moved to it.
    if (!orders_.locate({"ID"}, {engine::Value::integer(id)})) return false;
    grid()->setCurrentRow(orders_.position());
    return true;
}

void Tfrm_scrwd::showLines() {
    int id = currentOrder();
    // With no current order the lines query is given -1 as its id instead of 0.
    Tool->OpenSql(lines_, TaskOrderLinesSql(), {{"id", engine::Value::integer(id ? id : -1)}});
    lowerGrid()->setDataset(&lines_);
    int row = grid()->currentRow();
    // An order with wgzt 1 is finished, and the action then reads 反审 instead of 审核.
    bool done = row >= 0 && orders_.isOpen() && row < orders_.recordCount() && data::CellInt(orders_, row, "wgzt") == 1;
    finish_->setText(done ? QStringLiteral("反审") : QStringLiteral("审核"));
}

bool Tfrm_scrwd::DeleteOrder() {
    int id = currentOrder();
    if (!id) return false;
    if (!core::SaveInTransaction([&]() {
            TSC_RWD o(data::MainConnection(), id);
            o.Delete();
        }, QStringLiteral("删除成功!!")))
        return false;
    Query();
    return true;
}

bool Tfrm_scrwd::ToggleFinished() {
    int id = currentOrder();
    if (!id) return false;
    bool finished = false;
    if (!core::SaveInTransaction([&]() {
            TSC_RWD o(data::MainConnection(), id);
            // The state is read from the stored order inside the transaction: a finished order
            // (wgzt 1) is reopened, any other state is completed. The transaction shows no
            // message, so the confirmation below is chosen by that earlier state.
            finished = o.Int(QStringLiteral("wgzt")) == 1;
            if (finished) o.ReopenOrder();
            else o.CompleteOrder();
        }, QString()))
        return false;
    TKWRTOOL::Inform(finished ? QStringLiteral("取消设置完成") : QStringLiteral("设置完成成功!!!"), QStringLiteral("提示"));
    Query();
    locateOrder(id);
    showLines();
    return true;
}

void Tfrm_scrwd::openLine(bool isNew) {
    int order = currentOrder();
    if (!order) return;
    int row = lowerGrid()->currentRow();
    int line = isNew || row < 0 || lines_.isEmpty() ? 0 : data::CellInt(lines_, row, "ID");
    if (!isNew && !line) return;
    if (openLineSheet(order, line, true, isNew ? 0 : 1)) showLines();
}

// ---------- registration ----------

void RegisterTaskOrderScreens() {
    // The edit screen is registered to open a new order (id 0), and the list screen to open
    // outside pick mode.
    ui::RegisterScreen(QStringLiteral("Tfrm_scrwddj"), [](QWidget* p) -> QWidget* { return new Tfrm_scrwddj(0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_scrwd"), [](QWidget* p) -> QWidget* { return new Tfrm_scrwd(false, p); });
    // Other screens open an order through this link with its id as key; the link's result is
    // whether the order was saved.
    core::RegisterLink(QStringLiteral("open production task order"), QString(), QStringLiteral("生产任务单"), [](const QVariant& id, int) -> QVariant {
        return OpenTaskOrder(ui::DialogParent(), id.toInt());
    });
}

} // namespace production
