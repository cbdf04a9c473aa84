/*
 * Builds the editing window that document kinds share around a core::DocumentModel: a title, a
 * grid of header inputs, an optional band, the main line grid plus any extra line grids, and a
 * bottom row with the maker, per-unit totals and buttons. Each header input is bound by a slot
 * that writes edits into the model and by a shower closure that reads the model back; showInputs
 * runs every shower with showing_ raised so those read-backs are not written again. Line edits go
 * to the model and refresh the grid, and typed item text is resolved to an item only after the
 * grid's commit, by direct fill or by the picker. Saving commits open editors, shows the wait
 * window, calls the model's save and reports the result.
 */
#include "ui/documentscreen.h"
#include "data/apperror.h"
#include "data/tdm.h"
#include "data/tool.h"
#include "ui/datasetmodel.h"
#include "ui/forms.h"
#include "ui/gridfilter.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QDoubleValidator>
#include <QKeySequence>
#include <QShortcut>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using data::TKWRTOOL;

namespace ui {

namespace {
// While no picker is installed, picking returns 0, which every caller here treats as nothing
// chosen.
ItemPicker gItemPicker;
PartnerPicker gPartnerPicker;
engine::Value textValue(const QString& s) { return engine::Value::text(data::toStd(s)); }
} // namespace

void SetItemPicker(ItemPicker picker) { gItemPicker = std::move(picker); }
int PickItem(QWidget* parent, const QString& text) { return gItemPicker ? gItemPicker(parent, text) : 0; }
void SetPartnerPicker(PartnerPicker picker) { gPartnerPicker = std::move(picker); }
int PickPartner(QWidget* parent, const QString& text) { return gPartnerPicker ? gPartnerPicker(parent, text) : 0; }

// owned_ keeps the model alive for the window's life; model_ is the raw pointer all other methods
// use.
DocumentScreen::DocumentScreen(std::unique_ptr<core::DocumentModel> model, const QString& caption, const QString& reportName, QWidget* parent)
    : EditDialog(parent), owned_(std::move(model)), model_(owned_.get()), report_(reportName) {
    setWindowTitle(caption);
    setAccessibleName(caption);
    setQuestion(QStringLiteral("单据已修改，是否保存?"));
    setSaver([this]() { return save(); });
    resize(1100, 680);
    auto* l = new QVBoxLayout(this);
    body_ = l;
    title_ = new QLabel(caption, this);
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1d2b44; padding: 4px;"));
    l->addWidget(title_);
    header_ = new QGridLayout;
    header_->setHorizontalSpacing(10);
    l->addLayout(header_);
    band_ = new QHBoxLayout;
    l->addLayout(band_);
    grid_ = new DataGrid(this);
    grid_->setEditable(true);
    grid_->setSortOnTitleClick(false);
    grid_->setAccessibleName(QStringLiteral("明细"));
    grid_->setAppendHandler([this]() { appendLine(); });
    grid_->setPickHandler([this](int row, const QString& field) { pickInLine(row, field); });
    grid_->setOpenPickEditors(true);
    // The filter tracks which line grid last had focus and catches the pick keys; see eventFilter.
    grid_->view()->installEventFilter(this);
    // The main grid is the target of 删行 until another grid takes focus.
    lastGrid_ = grid_;
    connect(grid_, &DataGrid::valueEdited, this, [this](int row, const QString& f) { lineEdited(row, f); });
    l->addWidget(grid_, 1);
    // Clicking a column title opens a filter on that column's field, since sorting on title click
    // is off; the grid refreshes only when the filter dialog returns true.
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        engine::Dataset* d = grid_->dataset();
        if (!d || section < 0 || section >= static_cast<int>(grid_->columns().size())) return;
        const auto& c = grid_->columns()[section];
        if (GridFilterDialog(*d, c.field, c.title, this)) grid_->refresh();
    });
    grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        // Browsing walks the ids given to setBrowseList with a clamped position, e.g. 下一张 on the
        // last of 5 ids asks for index 5 and loads index 4 again.
        auto step = [this](int to) {
            if (browse_.empty() || !browseLoad_) return;
            browsePos_ = std::clamp(to, 0, static_cast<int>(browse_.size()) - 1);
            browseLoad_(browse_[browsePos_]);
        };
        m.addAction(QStringLiteral("首    张"), this, [this, step]() { step(0); })->setEnabled(!browse_.empty());
        m.addAction(QStringLiteral("上一张"), this, [this, step]() { step(browsePos_ - 1); })->setEnabled(!browse_.empty());
        m.addAction(QStringLiteral("下一张"), this, [this, step]() { step(browsePos_ + 1); })->setEnabled(!browse_.empty());
        m.addAction(QStringLiteral("末    张"), this, [this, step]() { step(static_cast<int>(browse_.size()) - 1); })->setEnabled(!browse_.empty());
        m.addSeparator();
        m.addAction(QStringLiteral("打印设计"), this, [this]() { DesignReport(report_, reportData(), this); });
        m.addAction(QStringLiteral("字段设置"), this, [this]() { ChooseColumns(*grid_, this); });
        m.exec(grid_->view()->viewport()->mapToGlobal(p));
    });
    auto* bottom = new QHBoxLayout;
    maker_ = new QLabel(this);
    maker_->setAccessibleName(QStringLiteral("制单员："));
    bottom->addWidget(maker_);
    // quantities of several units are totalled per unit, spelled out here
    unitTotals_ = new QLabel(this);
    unitTotals_->setAccessibleName(QStringLiteral("合计"));
    bottom->addSpacing(24);
    bottom->addWidget(unitTotals_);
    // On every footer update, summed columns that carry a unit field are totalled with
    // ColumnTotal, and a total is listed only when its text contains a space.
    connect(grid_, &DataGrid::footerUpdated, this, [this]() {
        QStringList parts;
        if (engine::Dataset* d = grid_->dataset())
            for (const auto& c : grid_->columns())
                if (c.footerSum && !c.unitField.isEmpty()) {
                    QString t = ColumnTotal(*d, c);
                    if (t.contains(QLatin1Char(' '))) parts << c.title + QStringLiteral("合计：") + t;
                }
        unitTotals_->setText(parts.join(QStringLiteral("    ")));
    });
    footer_ = new QHBoxLayout;
    bottom->addLayout(footer_);
    bottom->addStretch(1);
    buttons_ = new QHBoxLayout;
    bottom->addLayout(buttons_);
    l->addLayout(bottom);
    saveButton_ = addButton(QStringLiteral("保存"), [this]() {
        // closeAfterSave_ decides whether a successful save also closes the window.
        if (save() && closeAfterSave_) accept();
    });
    // Ctrl+S from anywhere in the document; not the button's own shortcut, which a new caption
    // (setText) clears, and scoped to the screen so docked documents do not compete for it
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, saveButton_, &QPushButton::click);
    deleteLineButton_ = addButton(QStringLiteral("删行"), [this]() { deleteLine(); });
    printButton_ = new QPushButton(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("打印"), this);
    auto* menu = new QMenu(printButton_);
    menu->addAction(QStringLiteral("打印"), this, [this]() { PreviewReport(report_, reportData(), this); });
    // 打印 and 打印预览 both open the preview.
    menu->addAction(QStringLiteral("打印预览"), this, [this]() { PreviewReport(report_, reportData(), this); });
    menu->addAction(QStringLiteral("打印设计"), this, [this]() { DesignReport(report_, reportData(), this); });
    printButton_->setMenu(menu);
    printButton_->setAutoDefault(false);
    buttons_->addWidget(printButton_);
    closeButton_ = addButton(QStringLiteral("关闭"), [this]() { reject(); });
}

DocumentScreen::~DocumentScreen() = default;

// ---------- header ----------

void DocumentScreen::placeField(const QString& label, QWidget* w, int span) {
    // Header inputs flow three slots to a row, each slot a label column plus an input column; span
    // counts slots, so a span of 2 stretches the input over 3 grid columns and advances the index
    // by 2. E.g. index 3 lands in row 1, columns 0 and 1.
    auto* l = new QLabel(label, this);
    l->setBuddy(w);
    w->setAccessibleName(label);
    int row = fieldIndex_ / 3, col = (fieldIndex_ % 3) * 2;
    header_->addWidget(l, row, col, Qt::AlignRight);
    header_->addWidget(w, row, col + 1, 1, span * 2 - 1);
    // fields_ keeps placement order; keyPressEvent treats its last entry as the last header input.
    fields_.push_back(w);
    fieldIndex_ += span;
}

// Any std::exception from f is shown as a 提示 message and turned into false, so model refusals
// never escape a slot.
bool DocumentScreen::tryRun(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return false;
    }
}

QLineEdit* DocumentScreen::readOnlyText(QLineEdit* e) {
    e->setReadOnly(true);
    // ClickFocus has no Tab bit, so orderTabs leaves the box out of the Tab chain while a click
    // can still select its text.
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

QLineEdit* DocumentScreen::numbersOnly(QLineEdit* e) {
    auto* v = new QDoubleValidator(e);
    // StandardNotation rejects exponent forms such as 1e3.
    v->setNotation(QDoubleValidator::StandardNotation);
    e->setValidator(v);
    return e;
}

QLineEdit* DocumentScreen::bindText(const QString& label, const QString& field, int span) {
    auto* e = addField(label, new QLineEdit(this), span);
    connect(e, &QLineEdit::textChanged, this, [this, field](const QString& t) {
        // While showers run the box is being filled from the model, so the change is not written
        // back.
        if (!showing_) tryRun([&]() { model_->setHeaderValue(field, textValue(t)); });
    });
    showers_.push_back([this, e, field]() {
        // no more than the header's column holds
        const engine::Dataset& h = model_->header();
        int f = h.fieldIndex(field.toStdString());
        // E.g. a text column of size 20 limits the box to 20 characters; an unknown field, another
        // type or a size of 0 leaves the limit unchanged.
        if (f >= 0 && h.field(f).type.kind == engine::SqlType::Text && h.field(f).type.size > 0) e->setMaxLength(h.field(f).type.size);
        e->setText(model_->headerText(field));
    });
    return e;
}

QDateEdit* DocumentScreen::bindDate(const QString& label, const QString& field) {
    auto* e = addField(label, new BlankableDateEdit(this));
    e->setMinimumWidth(110);
    connect(e, &QDateEdit::dateChanged, this, [this, e, field](const QDate& d) {
        if (showing_) return;
        // A blank edit stores a null value; otherwise the date goes in as yyyy-MM-dd text.
        tryRun([&]() { model_->setHeaderValue(field, e->isBlank() ? engine::Value() : textValue(d.toString(QStringLiteral("yyyy-MM-dd")))); });
    });
    showers_.push_back([this, e, field]() {
        QDate d = data::DateOf(model_->headerValue(field));
        e->setDate(TKWRTOOL::IsNullDate(d) ? e->minimumDate() : d);
    });
    return e;
}

QComboBox* DocumentScreen::bindChoice(const QString& label, const QString& field, const QStringList& items) {
    auto* c = addField(label, new QComboBox(this));
    c->addItems(items);
    connect(c, &QComboBox::currentTextChanged, this, [this, field](const QString& t) {
        if (!showing_) tryRun([&]() { model_->setHeaderValue(field, textValue(t)); });
    });
    showers_.push_back([this, c, field]() { c->setCurrentText(model_->headerText(field)); });
    return c;
}

QComboBox* DocumentScreen::bindLookup(const QString& label, const QString& field, const QString& sql, std::function<void(int)> chosen) {
    auto* c = addField(label, new QComboBox(this));
    engine::Dataset rows;
    data::Tool->OpenSql(rows, sql);
    // The key is the ID column and the shown text the first column whose name ends in _mc; without
    // them column 0 is the key and column 1, or 0 for a one-column result, the text.
    int fid = rows.fieldIndex("ID"), fname = -1;
    for (int f = 0; f < rows.fieldCount() && fname < 0; ++f) {
        QString n = data::fromStd(rows.field(f).name).toLower();
        if (n.endsWith(QLatin1String("_mc"))) fname = f;
    }
    if (fid < 0) fid = 0;
    if (fname < 0) fname = std::min(1, rows.fieldCount() - 1);
    for (int r = 0; r < rows.recordCount(); ++r) c->addItem(data::fromStd(rows.value(r, fname).toString()), static_cast<int>(rows.value(r, fid).toInt()));
    // No entry is selected until a shower sets one from the model.
    c->setCurrentIndex(-1);
    connect(c, &QComboBox::currentIndexChanged, this, [this, c, field, chosen](int i) {
        // i < 0 is a cleared selection, which writes nothing.
        if (showing_ || i < 0) return;
        int key = c->itemData(i).toInt();
        tryRun([&]() {
            // A chosen callback takes the place of the plain write of the key into the field.
            if (chosen) chosen(key);
            else model_->setHeaderValue(field, engine::Value::integer(key));
        });
        grid_->refresh();
        for (const auto& g : extras_) g.grid->refresh();
    });
    // findData gives -1 when the stored key is not in the list, which clears the box.
    showers_.push_back([this, c, field]() { c->setCurrentIndex(c->findData(model_->headerInt(field))); });
    return c;
}

QLineEdit* DocumentScreen::addPickField(const QString& label, const QString& buttonName, QToolButton** button) {
    auto* box = new QWidget(this);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto* e = new QLineEdit(box);
    auto* pick = new QToolButton(box);
    pick->setFocusPolicy(Qt::NoFocus);   // the keyboard picks with Enter in the box
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(buttonName);
    l->addWidget(e);
    l->addWidget(pick);
    addField(label, box);
    e->setAccessibleName(label);
    if (button) *button = pick;
    return e;
}

QLineEdit* DocumentScreen::addPartnerField(std::function<void(int)> chosen) {
    QToolButton* pick = nullptr;
    partner_ = addPickField(QStringLiteral("单位名称："), QStringLiteral("选择单位"), &pick);
    // always is true from the ... button, which opens the picker without a search text; Enter in
    // the box searches with the typed name.
    auto choose = [this, chosen](bool always) {
        int id = PickPartner(this, always ? QString() : partner_->text().trimmed());
        // A cancelled pick leaves the header unchanged.
        if (id <= 0) return;
        tryRun([&]() {
            if (chosen) chosen(id);
            else model_->setHeaderValue(QStringLiteral("DWID"), engine::Value::integer(id));
        });
        showInputs();   // the partner's name, and what else the header shows of it
        if (always) focusNextChild();   // Enter in the name box moves on by itself
    };
    connect(pick, &QToolButton::clicked, this, [choose]() { choose(true); });
    connect(partner_, &QLineEdit::returnPressed, this, [choose]() { choose(false); });
    // The box shows the partner's name from dw_mc, not the DWID key that picking writes.
    showers_.push_back([this]() { partner_->setText(model_->headerText(QStringLiteral("dw_mc"))); });
    return partner_;
}

// The fields fill the header three to a row in this order; the remark is placed last, so unless
// more fields follow, Enter in it moves into the lines.
void DocumentScreen::addStandardHeader(const StandardHeader& h) {
    if (h.partner) addPartnerField(h.partnerChosen);
    date_ = bindDate(QStringLiteral("登记日期："), QStringLiteral("DJRQ"));
    number_ = bindText(QStringLiteral("单据编号："), QStringLiteral("djbh"));
    if (!h.warehouseSql.isEmpty()) warehouse_ = bindLookup(QStringLiteral("仓库名称："), QStringLiteral("ckid"), h.warehouseSql, h.warehouseChosen);
    if (!h.kindLabel.isEmpty()) kind_ = bindChoice(h.kindLabel, QStringLiteral("fjsm"), h.kinds);
    bindText(QStringLiteral("备    注："), QStringLiteral("bz"));
}

void DocumentScreen::showInputs() {
    showing_ = true;
    for (auto& s : showers_) s();
    showing_ = false;
}

// Called once the model holds a document: refills the inputs and the maker and points every grid
// at the model's line sets.
void DocumentScreen::showHeader() {
    showInputs();
    setMaker(model_->headerText(makerField_));
    grid_->setDataset(&model_->lines());
    for (const auto& g : extras_) g.grid->setDataset(&model_->lines(g.set));
}

// ---------- lines ----------

void DocumentScreen::setLineColumns(const GridColumns& columns) {
    grid_->setColumns(columns);
    // The titles are also given to the model under the same field names.
    for (const auto& c : columns) model_->setFieldTitle(c.field, c.title);
}

void DocumentScreen::setCurrentCell(int row, const QString& field) { grid_->setCurrentCell(row, field); }

QLabel* DocumentScreen::gridHeading(const QString& heading, DataGrid* grid) {
    auto* label = new QLabel(heading, this);
    label->setStyleSheet(QStringLiteral("font-weight: bold; padding-top: 4px;"));
    label->setBuddy(grid->view());
    grid->setAccessibleName(heading);
    grid->view()->setAccessibleName(heading);
    return label;
}

void DocumentScreen::setLinesHeading(const QString& heading) {
    // The heading is inserted directly above the main grid.
    body_->insertWidget(body_->indexOf(grid_), gridHeading(heading, grid_));
}

DataGrid* DocumentScreen::addLineGrid(int set, const QString& heading, const GridColumns& columns) {
    auto* g = new DataGrid(this);
    QLabel* label = gridHeading(heading, g);
    g->setEditable(true);
    g->setSortOnTitleClick(false);
    g->setOpenPickEditors(true);
    g->setColumns(columns);
    for (const auto& c : columns) model_->setFieldTitle(c.field, c.title, set);
    // Each extra grid goes below the previous extra grid, or below the main grid for the first,
    // with its heading first and the grid stretched.
    int at = body_->indexOf(extras_.empty() ? static_cast<QWidget*>(grid_) : extras_.back().grid) + 1;
    body_->insertWidget(at, label);
    body_->insertWidget(at + 1, g, 1);
    extras_.push_back({set, g});
    // A copy of the entry, because extras_ may reallocate as more grids are added and a pointer
    // into it would dangle inside the handlers.
    const ExtraGrid info{set, g};
    g->setAppendHandler([this, info]() {
        model_->appendLine(info.set);
        info.grid->refresh();
    });
    g->setPickHandler([this, info](int row, const QString& field) {
        // In extra grids only item fields have a picker.
        if (isItemField(field)) pickItemIn(info, row);
    });
    connect(g, &DataGrid::valueEdited, this, [this, info](int row, const QString& f) { lineEditedIn(info, row, f); });
    g->view()->installEventFilter(this);
    g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g->view(), &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("删除"), this, [this, g]() {
            lastGrid_ = g;
            deleteLine();
        });
        m.addAction(QStringLiteral("字段设置"), this, [this, g]() { ChooseColumns(*g, this); });
        m.exec(g->view()->viewport()->mapToGlobal(p));
    });
    // The dataset is attached only if the model already has that set; otherwise showHeader
    // attaches it later.
    if (model_->lineSetCount() > set) g->setDataset(&model_->lines(set));
    return g;
}

DataGrid* DocumentScreen::lineGrid(int set) const {
    if (set == 0) return grid_;
    for (const auto& g : extras_)
        if (g.set == set) return g.grid;
    return nullptr;
}

const DocumentScreen::ExtraGrid* DocumentScreen::extraGridOf(QWidget* w) const {
    for (const auto& g : extras_)
        if (w && (w == g.grid->view() || g.grid->view()->isAncestorOf(w))) return &g;
    return nullptr;
}

void DocumentScreen::pickItemIn(const ExtraGrid& g, int row) {
    if (row < 0 || !canPickItem()) return;
    int item = PickItem(this, model_->typedItemText(row, g.set));
    // Nothing changes when the picker is cancelled or filling the item fails.
    if (item <= 0 || !tryRun([&]() { model_->fillItem(row, item, g.set); })) return;
    g.grid->refresh();
    g.grid->setCurrentCell(row, quantityField_);
}

void DocumentScreen::lineEditedIn(const ExtraGrid& g, int row, const QString& field) {
    if (isItemField(field)) {
        // The line's item key is cleared before the lookup, so a changed text never keeps the old
        // item.
        model_->putLineValue(row, model_->itemBinding(g.set).keyField, engine::Value::integer(0), g.set);
        QString text = model_->typedItemText(row, g.set);
        if (text.isEmpty()) return;
        auto found = model_->findItems(text);
        // Deferred until the grid's commit is done; one match is filled directly when picking is
        // allowed, none or several open the picker on the typed text.
        QTimer::singleShot(0, this, [this, g, row, found]() {
            if (found.size() == 1 && canPickItem() && tryRun([&]() { model_->fillItem(row, found.front(), g.set); })) {
                g.grid->refresh();
                g.grid->setCurrentCell(row, quantityField_);
            } else if (found.size() != 1) {
                pickItemIn(g, row);
            }
        });
        return;
    }
    tryRun([&]() { model_->lineEdited(row, field, g.set); });
    g.grid->refresh();
}

bool DocumentScreen::isItemField(const QString& field) const {
    // Checks the typed fields of the default set's binding, ignoring case, for every grid.
    for (const QString& f : model_->itemBinding().typedFields)
        if (f.compare(field, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void DocumentScreen::appendLine() {
    model_->appendLine();
    grid_->refresh();
}

void DocumentScreen::deleteLine() {
    // The target is the grid that last had focus: an extra grid's line is removed at once, while
    // the main grid first asks the model for a refusal.
    if (const ExtraGrid* g = extraGridOf(lastGrid_ ? lastGrid_->view() : nullptr)) {
        int row = g->grid->currentRow();
        if (row < 0 || model_->lineCount(g->set) == 0) return;
        model_->removeLine(row, g->set);
        g->grid->refresh();
        return;
    }
    int row = grid_->currentRow();
    if (row < 0 || model_->lineCount() == 0) return;
    // A non-empty refusal is shown and the line is kept.
    QString refusal = model_->lineRemovalRefusal(row);
    if (!refusal.isEmpty()) {
        TKWRTOOL::Inform(refusal, QStringLiteral("提示"));
        return;
    }
    model_->removeLine(row);
    grid_->refresh();
}

bool DocumentScreen::fillPickedItem(int row, int item) {
    if (!tryRun([&]() { model_->fillItem(row, item); })) return false;
    grid_->refresh();
    setCurrentCell(row, quantityField_);
    return true;
}

void DocumentScreen::pickInLine(int row, const QString& field) {
    if (isItemField(field)) pickItemFor(row);
}

void DocumentScreen::pickItemFor(int row) {
    if (row < 0 || !canPickItem()) return;
    int item = PickItem(this, model_->typedItemText(row));
    if (item > 0) fillPickedItem(row, item);
}

void DocumentScreen::lineEdited(int row, const QString& field) {
    if (isItemField(field)) {
        // a typed number or name: the item is found again from the text
        const QString key = model_->itemBinding().keyField;
        // E.g. editing the item text of a line that held item 12 sets its key to 0 first; if the
        // text was emptied, the line stays without an item.
        model_->putLineValue(row, key, engine::Value::integer(0));
        QString text = model_->typedItemText(row);
        if (text.isEmpty()) return;
        auto found = model_->findItems(text);
        // the grid is inside its commit: fill or pick once it has finished (a window that first
        // wants its warehouse says so then, not from inside the commit)
        if (found.size() == 1)
            QTimer::singleShot(0, this, [this, row, id = found.front()]() {
                // canPickItem is checked when the timer fires, after the commit.
                if (canPickItem()) fillPickedItem(row, id);
            });
        else
            QTimer::singleShot(0, this, [this, row]() { pickItemFor(row); });
        return;
    }
    tryRun([&]() { model_->lineEdited(row, field); });
    grid_->refresh();
}

bool DocumentScreen::eventFilter(QObject* o, QEvent* e) {
    // Remembering the focused grid is what lets 删行 and the context menu act on it.
    if (e->type() == QEvent::FocusIn) {
        if (o == grid_->view()) lastGrid_ = grid_;
        else if (const ExtraGrid* g = extraGridOf(qobject_cast<QWidget*>(o))) lastGrid_ = g->grid;
    }
    if (const ExtraGrid* g = extraGridOf(qobject_cast<QWidget*>(o)); g && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F2 or Ctrl+Enter on a pick column opens the picker; the key is consumed even when the
        // column's field is not an item field.
        bool pickKey = k->key() == Qt::Key_F2 || ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier));
        QModelIndex i = g->grid->view()->currentIndex();
        if (pickKey && i.isValid() && i.column() < static_cast<int>(g->grid->columns().size()) && g->grid->columns()[i.column()].pick) {
            if (isItemField(g->grid->columns()[i.column()].field)) pickItemIn(*g, i.row());
            return true;
        }
    }
    // The main grid takes the same keys but routes them through pickInLine.
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool pickKey = k->key() == Qt::Key_F2 || ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier));
        QModelIndex i = grid_->view()->currentIndex();
        if (pickKey && i.isValid() && i.column() < static_cast<int>(grid_->columns().size()) && grid_->columns()[i.column()].pick) {
            pickInLine(i.row(), grid_->columns()[i.column()].field);
            return true;
        }
    }
    return EditDialog::eventFilter(o, e);
}

// ---------- buttons ----------

QPushButton* DocumentScreen::addButton(const QString& text, std::function<void()> f) {
    auto* b = new QPushButton(text, this);
    b->setAutoDefault(false);   // Enter moves through the lines; it never saves or closes the document
    connect(b, &QPushButton::clicked, this, [f]() { f(); });
    // Buttons added after 关闭 go in front of it, so 关闭 stays at the right end.
    int at = closeButton_ ? buttons_->indexOf(closeButton_) : -1;
    if (at >= 0) buttons_->insertWidget(at, b);
    else buttons_->addWidget(b);
    return b;
}

void DocumentScreen::keyPressEvent(QKeyEvent* e) {
    // Enter never reaches EditDialog: in a line grid it moves to the next cell, in the last header
    // input it enters the lines, elsewhere it moves focus on.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* f = focusWidget();
        if (f && (f == grid_->view() || grid_->view()->isAncestorOf(f))) {
            grid_->enterNext();
        } else if (const ExtraGrid* g = extraGridOf(f)) {
            g->grid->enterNext();
        } else if (f && !fields_.empty() && (f == fields_.back() || fields_.back()->isAncestorOf(f))) {
            // from the last header input straight into the lines
            if (model_->lineCount() == 0) appendLine();
            grid_->enterLine(model_->lineCount() - 1);
        } else {
            focusNextChild();
        }
        return;
    }
    EditDialog::keyPressEvent(e);
}

void DocumentScreen::showEvent(QShowEvent* e) {
    // the document's own buttons too (filter bands): none of them is a default button
    for (auto* b : findChildren<QPushButton*>()) {
        // Covers buttons created after the constructor too, such as those of filter bands.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The Tab order is rebuilt on each show, once all inputs and buttons exist.
    orderTabs();
    EditDialog::showEvent(e);
}

// Tab walks as the eye reads: the header inputs row by row, the band above the lines, the lines, the
// buttons. A new document starts at its first header input, an existing one in its lines.
void DocumentScreen::orderTabs() {
    std::vector<QWidget*> chain;
    auto add = [&](QWidget* w) {
        // Labels, hidden widgets and repeats are skipped; a container without Tab focus, such as a
        // pick field's box, adds its direct focusable children instead.
        if (!w || qobject_cast<QLabel*>(w) || !w->isVisibleTo(this) || std::find(chain.begin(), chain.end(), w) != chain.end()) return;
        if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
        else
            for (auto* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if ((c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(this)) chain.push_back(c);
    };
    // Reading order: row by row, columns left to right.
    for (int r = 0; r < header_->rowCount(); ++r)
        for (int c = 0; c < header_->columnCount(); ++c)
            if (QLayoutItem* item = header_->itemAtPosition(r, c)) add(item->widget());
    for (int i = 0; i < band_->count(); ++i) add(band_->itemAt(i)->widget());
    // Grid views are added without the visibility or Tab-focus checks.
    chain.push_back(grid_->view());
    for (const auto& g : extras_) chain.push_back(g.grid->view());
    for (int i = 0; i < buttons_->count(); ++i) add(buttons_->itemAt(i)->widget());
    for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    (model_->isNew() && chain.size() > 1 ? chain.front() : grid_->view())->setFocus();
}

void DocumentScreen::setHeading(const QString& text) { title_->setText(text); }

void DocumentScreen::setMaker(const QString& name) { maker_->setText(QStringLiteral("制单员：") + name); }

// The browse entries of the context menu stay disabled while ids is empty; load receives the id
// stepped to.
void DocumentScreen::setBrowseList(std::vector<int> ids, std::function<void(int)> load) {
    browse_ = std::move(ids);
    browseLoad_ = std::move(load);
}

// The document counts as modified when either the dialog or the model says so.
bool DocumentScreen::isModified() const { return EditDialog::isModified() || model_->isModified(); }

bool DocumentScreen::save() {
    // Open cell editors are committed first so their last values reach the model.
    grid_->commitEditor();
    for (const auto& g : extras_) g.grid->commitEditor();
    // The main line set's filter is cleared and the grids refreshed before saving, so every line
    // is shown again.
    model_->lines().setFilter(std::string());
    grid_->refresh();
    for (const auto& g : extras_) g.grid->refresh();
    TKWRTOOL::ShowWait(waitText_);
    try {
        // On failure the wait window is hidden, the main grid re-enabled and refreshed, the
        // message shown and the dialog's modified flag left as it was.
        savedId_ = model_->save();
    } catch (const std::exception& e) {
        TKWRTOOL::HideWait();
        grid_->setEnabled(true);
        grid_->refresh();
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return false;
    }
    TKWRTOOL::HideWait();
    setModified(false);
    // saved carries the id returned by the model's save and is emitted before the success message.
    emit saved(savedId_);
    TKWRTOOL::Inform(savedMessage(), QStringLiteral("提示"));
    return true;
}

ReportData DocumentScreen::reportData() {
    // Built from the header, the main line set and the main grid's columns; addReportData lets the
    // window add more.
    ReportData d = MakeReportData(model_->header(), model_->lines(), grid_->columns());
    addReportData(d);
    return d;
}

void DocumentScreen::restoreLayout() {
    RestoreGridLayout(objectName(), *grid_);
    // Extra grids use the window's object name plus set+1, e.g. set 1 under name followed by 2;
    // the main grid uses the plain name.
    for (const auto& g : extras_) RestoreGridLayout(objectName() + QString::number(g.set + 1), *g.grid);
}

void DocumentScreen::storeLayout() {
    SaveGridLayout(objectName(), *grid_);
    for (const auto& g : extras_) SaveGridLayout(objectName() + QString::number(g.set + 1), *g.grid);
}

void DocumentScreen::done(int r) {
    // The layout is stored however the window closes, saved or not.
    storeLayout();
    EditDialog::done(r);
}

} // namespace ui
