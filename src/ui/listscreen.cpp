/*
 * Builds the common list screen: a toolbar, a hidden input band, a vertical splitter holding the
 * upper grid (and optionally a lower grid or panels), and a status label. Actions added through
 * addAction appear both on the toolbar and in the grid's context menu. Grid layouts are restored
 * on the first showEvent and saved in the destructor, but only if that restore has happened. The
 * screen can run docked in a tab, inside a modal dialog via execModal, or as its own window.
 * closeScreen picks the closing path that fits the host.
 */
#include "ui/listscreen.h"
#include "data/tdm.h"
#include "ui/forms.h"
#include "ui/gridexport.h"
#include "ui/report.h"
#include "ui/tabs.h"
#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace ui {

// The band host starts hidden and is shown by the first call that puts an input into it. The
// splitter gets layout stretch 1, so the grids take the spare height. The status text follows
// every row change of the upper grid.
ListScreen::ListScreen(const QString& caption, QWidget* parent) : QWidget(parent) {
    setWindowTitle(caption);
    setAccessibleName(caption);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);
    bar_ = new QToolBar(this);
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar_->setIconSize(QSize(18, 18));
    bar_->setAccessibleName(QStringLiteral("工具栏"));
    l->addWidget(bar_);
    bandHost_ = new QWidget(this);
    auto* rows = new QVBoxLayout(bandHost_);
    rows->setContentsMargins(2, 0, 2, 0);
    rows->setSpacing(2);
    band_ = new QHBoxLayout;
    rows->addLayout(band_);
    bandHost_->hide();
    l->addWidget(bandHost_);
    split_ = new QSplitter(Qt::Vertical, this);
    grid_ = new DataGrid(split_);
    split_->addWidget(grid_);
    // the toolbar's actions are also the grid's menu (the menu key), so the keyboard reaches them
    grid_->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    l->addWidget(split_, 1);
    status_ = new QLabel(this);
    status_->setAccessibleName(QStringLiteral("状态"));
    l->addWidget(status_);
    connect(grid_, &DataGrid::currentRowChanged, this, [this](int) { updateStatus(); });
}

// Nothing is saved for a screen that was never shown. This keeps the defaults from overwriting a
// layout stored earlier. The lower grid is saved under the same name with "_lines" added.
ListScreen::~ListScreen() {
    if (!layoutRead_) return;
    SaveGridLayout(layoutName(), *grid_);
    if (lower_) SaveGridLayout(layoutName() + QStringLiteral("_lines"), *lower_);
}

QString ListScreen::layoutName() const { return objectName().isEmpty() ? windowTitle() : objectName(); }

// The restore happens only once, on the first show. A lower grid added after that is not restored,
// although the destructor still saves it.
void ListScreen::showEvent(QShowEvent* e) {
    if (!layoutRead_) {
        layoutRead_ = true;
        RestoreGridLayout(layoutName(), *grid_);
        if (lower_) RestoreGridLayout(layoutName() + QStringLiteral("_lines"), *lower_);
    }
    QWidget::showEvent(e);
}

// This hides QWidget::addAction. The extra call to QWidget::addAction further down registers the
// shortcut on the screen itself.
QAction* ListScreen::addAction(const QString& text, std::function<void()> f, const QString& icon) {
    QAction* a = bar_->addAction(icon.isEmpty() ? QIcon() : QIcon::fromTheme(icon), text);
    connect(a, &QAction::triggered, this, [f]() { f(); });
    // "新增.&A": Alt+A as the button shows
    int amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp + 1 < text.size() && text[amp + 1] != QLatin1Char('&')) {
        a->setShortcut(QKeySequence(QStringLiteral("Alt+") + text[amp + 1].toUpper()));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QWidget::addAction(a);   // the screen (docked or not) takes the shortcut while it has the focus
    }
    // With the ActionsContextMenu policy set in the constructor, the view's action list is its
    // context menu.
    grid_->view()->addAction(a);
    return a;
}

void ListScreen::addSeparator() { bar_->addSeparator(); }

void ListScreen::enableDateRange(std::function<void()> search, const QString& fromLabel, const QString& toLabel, const QString& searchText) {
    bandHost_->show();
    // The server date is used when the data tool exists, otherwise the local date. The range
    // starts on the first day of that month and ends on that date.
    QDate today = data::Tool ? data::Tool->ServerDate() : QDate::currentDate();
    auto* l1 = new QLabel(fromLabel, bandHost_);
    from_ = new DateEdit(data::TKWRTOOL::FirstDayOfMonth(today), bandHost_);
    to_ = new DateEdit(today, bandHost_);
    auto* l2 = new QLabel(toLabel, bandHost_);
    for (QDateEdit* e : {from_, to_}) {
        e->setMinimumWidth(120);   // the whole date shows
        EnterRuns(e, search);
    }
    from_->setAccessibleName(fromLabel);
    to_->setAccessibleName(toLabel);
    l1->setBuddy(from_);
    l2->setBuddy(to_);
    auto* find = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), searchText, bandHost_);
    connect(find, &QPushButton::clicked, this, [search]() { search(); });
    band_->addWidget(l1);
    band_->addWidget(from_);
    band_->addWidget(l2);
    band_->addWidget(to_);
    band_->addWidget(find);
    band_->addStretch(1);
}

// These calls do nothing unless enableDateRange has created the inputs; dateFrom and dateTo then
// return a null QDate.
void ListScreen::setDates(const QDate& from, const QDate& to) {
    if (from_) from_->setDate(from);
    if (to_) to_->setDate(to);
}

QDate ListScreen::dateFrom() const { return from_ ? from_->date() : QDate(); }
QDate ListScreen::dateTo() const { return to_ ? to_->date() : QDate(); }

// Repeated calls return the same grid. The upper grid gets stretch 3 and the lower gets 2.
DataGrid* ListScreen::addLowerGrid() {
    if (!lower_) {
        lower_ = new DataGrid(split_);
        split_->addWidget(lower_);
        split_->setStretchFactor(0, 3);
        split_->setStretchFactor(1, 2);
    }
    return lower_;
}

void ListScreen::setSideBySide(bool on) { split_->setOrientation(on ? Qt::Horizontal : Qt::Vertical); }

void ListScreen::setGridShares(int first, int second) {
    split_->setStretchFactor(0, first);
    split_->setStretchFactor(1, second);
    // Shares of 1 and 2 give sizes 1000 and 2000. The splitter scales these to its real extent, so
    // the second grid gets two thirds.
    split_->setSizes({first * 1000, second * 1000});   // relative weights until the splitter is laid out
}

// On the first call the grid splitter is wrapped in a horizontal splitter at its old layout
// position. Each pane is inserted at index 0. Stretch 3 goes to index 1, which is the grids only
// while there is a single pane.
void ListScreen::addLeftPane(QWidget* pane, int stretch) {
    if (!outer_) {
        auto* l = static_cast<QVBoxLayout*>(layout());
        int at = l->indexOf(split_);
        outer_ = new QSplitter(Qt::Horizontal, this);
        l->insertWidget(at, outer_, 1);
        outer_->addWidget(split_);
    }
    outer_->insertWidget(0, pane);
    outer_->setStretchFactor(0, stretch);
    outer_->setStretchFactor(1, 3);
}

void ListScreen::updateStatus() {
    engine::Dataset* d = grid_->dataset();
    status_->setText(d ? data::TKWRTOOL::RecordPositionText(*d) : QString());
}

// The grid keeps a pointer to rows, so rows must outlive the grid's use of them.
void ListScreen::showRows(engine::Dataset& rows, const QString& sql, const engine::Params& params, DataGrid* into) {
    data::Tool->OpenSql(rows, sql, params);
    (into ? into : grid_)->setDataset(&rows);
    updateStatus();
}

void ListScreen::addExport(bool ofLowerGrid, const QString& text) {
    // lower_ is checked when the action is triggered, not when it is added. Without a lower grid,
    // the export uses the upper grid.
    addAction(text, [this, ofLowerGrid]() { ExportGridToExcel(ofLowerGrid && lower_ ? *lower_ : *grid_, this); }, QStringLiteral("x-office-spreadsheet"));
}

void ListScreen::addPrintAndExport(const QString& printTitle) {
    addAction(QStringLiteral("打印"), [this, printTitle]() { PrintGrid(*grid_, printTitle, this); }, QStringLiteral("document-print"));
    addExport();
}

void ListScreen::addTemplatePrint(const QString& name, const QString& title, std::function<std::map<QString, QString>()> header) {
    auto report = [this, title, header]() {
        // Column geometry is read first, so the report uses the widths currently on screen. Values
        // from header are applied after "title" and can replace it.
        grid_->readColumnGeometry();
        engine::Dataset* rows = grid_->dataset();
        ReportData d = rows ? MakeReportData(*rows, *rows, grid_->columns()) : ReportData{};
        d.header[QStringLiteral("title")] = title;
        if (header)
            for (const auto& [k, v] : header()) d.header[k] = v;
        return d;
    };
    addAction(QStringLiteral("打印"), [this, name, report]() {
        engine::Dataset* rows = grid_->dataset();
        // The empty check guards only printing. "打印设计" opens the designer even without rows.
        if (!rows || !rows->isOpen() || rows->isEmpty()) {
            data::TKWRTOOL::Inform(QStringLiteral("没有要打印的记录"));
            return;
        }
        PreviewReport(name, report(), this);
    }, QStringLiteral("document-print"));
    addAction(QStringLiteral("打印设计"), [this, name, report]() { DesignReport(name, report(), this); }, QStringLiteral("document-page-setup"));
}

// The parent chain is searched for a tab widget. Docked screens and dialog-hosted screens call
// onClose and emit closed themselves. In the window case, close() reaches closeEvent, which does
// the same, so each path does this once.
void ListScreen::closeScreen() {
    QWidget* host = parentWidget();
    QTabWidget* tabs = nullptr;
    for (QWidget* w = host; w; w = w->parentWidget())
        if ((tabs = qobject_cast<QTabWidget*>(w))) break;
    if (tabs) {
        if (onClose) onClose();
        emit closed();
        CloseDockedForm(this, tabs);
    } else if (auto* dlg = qobject_cast<QDialog*>(window()); dlg && dlg != static_cast<QWidget*>(this)) {
        if (onClose) onClose();
        emit closed();
        dlg->reject();
    } else {
        close();
    }
}

// The widgets have no parent until addWidget places them in the band, which reparents them to the
// band host.
QLineEdit* ListScreen::addSearchField(const QString& label, std::function<void()> run) {
    auto* l = new QLabel(label);
    auto* e = new QLineEdit;
    e->setAccessibleName(label);
    e->setMaximumWidth(200);
    l->setBuddy(e);
    auto* b = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("查找"));
    filterBand()->addWidget(l);
    filterBand()->addWidget(e);
    filterBand()->addWidget(b);
    connect(e, &QLineEdit::returnPressed, this, [run]() { run(); });
    connect(b, &QPushButton::clicked, this, [run]() { run(); });
    return e;
}

// Although const, this shows the band host. It returns the most recent row, so inputs go to the
// row added last by addBandRow.
QHBoxLayout* ListScreen::filterBand() const {
    bandHost_->show();
    return band_;
}

QHBoxLayout* ListScreen::addBandRow() {
    bandHost_->show();
    band_ = new QHBoxLayout;
    static_cast<QVBoxLayout*>(bandHost_->layout())->addLayout(band_);
    return band_;
}

void ListScreen::placeBandField(const QString& label, QWidget* input) {
    auto* l = new QLabel(label, bandHost_);
    l->setBuddy(input);
    input->setAccessibleName(label);
    filterBand()->addWidget(l);
    band_->addWidget(input);
}

void ListScreen::addLowerPanel(QWidget* panel) {
    split_->addWidget(panel);
    split_->setStretchFactor(0, 3);
    split_->setStretchFactor(split_->indexOf(panel), 2);
}

// replaceWidget keeps the grid splitter's position in the layout. Whichever side the panel goes
// on, the grids end up with stretch 4.
void ListScreen::addSidePanel(QWidget* panel, bool left) {
    if (!outer_) {
        outer_ = new QSplitter(Qt::Horizontal, this);
        layout()->replaceWidget(split_, outer_);
        outer_->addWidget(split_);
    }
    if (left) {
        outer_->insertWidget(0, panel);
        outer_->setStretchFactor(outer_->indexOf(split_), 1);
    } else {
        outer_->addWidget(panel);
    }
    outer_->setStretchFactor(outer_->indexOf(split_), 4);
}

// The screen is moved into a stack dialog for the duration of exec. setParent(nullptr) afterwards
// stops the dialog's destruction from deleting it, and hides it. The caller keeps ownership. The
// result is Accepted after acceptPick.
int ListScreen::execModal(QWidget* parent, QSize size, const std::function<void(QDialog*)>& wire) {
    QDialog host(parent);
    host.setWindowTitle(windowTitle());
    auto* l = new QVBoxLayout(&host);
    l->setContentsMargins(0, 0, 0, 0);
    setParent(&host);
    l->addWidget(this);
    host.resize(size);
    if (wire) wire(&host);
    int rc = host.exec();
    setParent(nullptr);
    return rc;
}

// This acts only when the screen's window is a dialog other than the screen itself, as under
// execModal.
void ListScreen::acceptPick() {
    if (auto* dlg = qobject_cast<QDialog*>(window()); dlg && dlg != static_cast<QWidget*>(this)) dlg->accept();
}

// Closing is always allowed.
void ListScreen::closeEvent(QCloseEvent* e) {
    if (onClose) onClose();
    emit closed();
    e->accept();
}

} // namespace ui
