/*
 * Wraps a QTableView over a DatasetModel, with a one-row footer table beneath it that is kept
 * aligned with the grid's column widths, order, hidden columns and horizontal scroll, and shows
 * ColumnTotal for the columns marked footerSum or tag 1. GridDelegate picks the cell editor from
 * the column and the dataset field type: a line edit with a pick button, a date editor, a numeric
 * validator or a length limit. Enter moves through editable cells in visual order and asks append_
 * for new rows, and header clicks toggle the dataset's sort. Free functions keep column geometry
 * per operator in an INI file or in table JC_FIELDSMC, and offer a dialog for choosing columns.
 */
#include "ui/datagrid.h"
#include "data/apperror.h"
#include "data/inifile.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

// ---------- footer ----------

class FooterModel : public QAbstractTableModel {
public:
    explicit FooterModel(QObject* p) : QAbstractTableModel(p) {}
    QStringList texts;
    // A flat model: one row at the root, one column per text, no children under any index.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 1; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : static_cast<int>(texts.size()); }
    // the totals row carries no row number
    QVariant headerData(int, Qt::Orientation o, int role) const override {
        return o == Qt::Vertical && role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }
    QVariant data(const QModelIndex& i, int role) const override {
        // texts.value gives an empty string for a column past the end of the list.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return texts.value(i.column());
        if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // A full reset replaces every text at once; the reset drops column widths, which updateFooter
    // reapplies afterwards.
    void set(const QStringList& t) { beginResetModel(); texts = t; endResetModel(); }
};

// ---------- editors ----------

namespace {

class PickEditor : public QWidget {
public:
    QLineEdit* edit;
    QToolButton* button;
    // pick may be unset; both the button and the key handler check it before calling.
    std::function<void()> pick;   // the typed text is handed over first
    explicit PickEditor(QWidget* parent) : QWidget(parent) {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        edit = new QLineEdit(this);
        button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setAccessibleName(QStringLiteral("选择"));
        l->addWidget(edit);
        l->addWidget(button);
        setFocusProxy(edit);
        edit->installEventFilter(this);
        QObject::connect(button, &QToolButton::clicked, this, [this]() { if (pick) pick(); });
    }
    // F2 or Ctrl+Enter in the cell opens the pick with what was typed
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == edit && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // The key is consumed, so the line edit does not also act on it.
            if (k->key() == Qt::Key_F2 || ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier))) {
                if (pick) pick();
                return true;
            }
        }
        return QWidget::eventFilter(o, e);
    }
};

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid* g) : QStyledItemDelegate(g), grid_(g) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        // fieldOf gives -1 for a column with no dataset field; the type then stays
        // default-constructed, and neither the date, numeric nor text-length rules apply.
        const GridColumn& col = grid_->columns()[index.column()];
        int f = grid_->model()->fieldOf(index.column());
        engine::SqlType t = f >= 0 ? grid_->dataset()->field(f).type : engine::SqlType();
        if (col.pick) {
            auto* e = new PickEditor(parent);
            int row = index.row();
            QString field = col.field;
            DataGrid* g = grid_;
            // createEditor is const, but commitData and closeEditor are signals emitted on this
            // delegate, hence the cast.
            auto* self = const_cast<GridDelegate*>(this);
            e->pick = [self, e, g, row, field]() {
                // what was typed reaches the dataset first; the pick runs once the editor is closed
                emit self->commitData(e);
                emit self->closeEditor(e, QAbstractItemDelegate::NoHint);
                // Queued with zero delay so the handler runs after the editor has closed and the
                // view has left its editing state; the handler gets the row and the field name,
                // not a model index.
                QTimer::singleShot(0, g, [g, row, field]() {
                    if (auto h = g->pickHandler()) h(row, field);
                    g->view()->setFocus();   // typing goes on in the grid, not to the window's buttons
                });
            };
            return e;
        }
        if (t.kind == engine::SqlType::Date) {
            auto* e = new QDateEdit(parent);
            e->setCalendarPopup(true);
            e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            return e;
        }
        QWidget* w = QStyledItemDelegate::createEditor(parent, opt, index);
        // For numeric fields the validator uses the C locale and standard notation, so the decimal
        // mark is '.' and forms such as 1e3 are refused; setModelData relies on the same '.' to
        // tell integers from decimals.
        if (auto* le = qobject_cast<QLineEdit*>(w); le && t.isNumeric()) {
            auto* v = new QDoubleValidator(le);
            v->setNotation(QDoubleValidator::StandardNotation);
            v->setLocale(QLocale::c());
            le->setValidator(v);
        } else if (le && t.kind == engine::SqlType::Text && t.size > 0) {
            le->setMaxLength(t.size);   // no more than its column holds
        }
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* p = dynamic_cast<PickEditor*>(editor)) { p->edit->setText(index.data(Qt::DisplayRole).toString()); return; }
        if (auto* d = qobject_cast<QDateEdit*>(editor)) {
            QDate v = index.data(Qt::EditRole).toDate();
            // A null or invalid date opens the editor on today's date, so committing it unchanged
            // stores today.
            d->setDate(v.isValid() ? v : QDate::currentDate());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* p = dynamic_cast<PickEditor*>(editor)) { model->setData(index, p->edit->text(), Qt::EditRole); return; }
        if (auto* d = qobject_cast<QDateEdit*>(editor)) { model->setData(index, d->date(), Qt::EditRole); return; }
        if (auto* le = qobject_cast<QLineEdit*>(editor)) {
            int f = grid_->model()->fieldOf(index.column());
            if (f >= 0 && grid_->dataset()->field(f).type.isNumeric()) {
                QString t = le->text().trimmed();
                // A cleared numeric cell stores a null value, not 0.
                if (t.isEmpty()) model->setData(index, QVariant(), Qt::EditRole);
                else if (grid_->dataset()->field(f).type.kind == engine::SqlType::Int && !t.contains(QLatin1Char('.'))) model->setData(index, t.toLongLong(), Qt::EditRole);
                else model->setData(index, t.toDouble(), Qt::EditRole);
                return;
            }
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
private:
    DataGrid* grid_;
};

} // namespace

// ---------- grid ----------

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    view_ = new QTableView(this);
    model_ = new DatasetModel(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are read-only until setEditable turns the edit triggers on.
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->verticalHeader()->setDefaultSectionSize(24);
    view_->verticalHeader()->setMinimumWidth(36);
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setStretchLastSection(true);
    // The delegate keeps the grid pointer so it can look up the columns and the dataset field type
    // for each cell.
    view_->setItemDelegate(new GridDelegate(this));
    // The filter on the view is what catches Enter in eventFilter below.
    view_->installEventFilter(this);
    view_->setAccessibleName(QStringLiteral("数据表格"));
    l->addWidget(view_, 1);

    // The footer uses the same vertical header minimum width as the grid so its columns start at
    // the same x; updateFooter later copies the grid's exact header width.
    footer_ = new QTableView(this);
    footerModel_ = new FooterModel(this);
    footer_->setModel(footerModel_);
    footer_->horizontalHeader()->hide();
    footer_->horizontalHeader()->setStretchLastSection(true);   // as the grid above
    footer_->verticalHeader()->setMinimumWidth(36);
    footer_->verticalHeader()->setDefaultSectionSize(22);
    footer_->setFixedHeight(24);
    footer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer_->setFocusPolicy(Qt::NoFocus);
    footer_->setSelectionMode(QAbstractItemView::NoSelection);
    footer_->setStyleSheet(QStringLiteral("QTableView { background: #f3f6fa; font-weight: bold; }"));
    footer_->setAccessibleName(QStringLiteral("合计"));
    // Hidden until setColumns finds a summed column.
    footer_->hide();
    l->addWidget(footer_);

    // The footer's own scroll bars are off, and it follows the grid's horizontal scroll value.
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_->horizontalScrollBar(), &QScrollBar::setValue);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int w) { footer_->setColumnWidth(i, w); });
    // moveSection works on visual positions; repeating each drag on the footer keeps the totals
    // under their columns.
    connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        footer_->horizontalHeader()->moveSection(from, to);
    });
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        engine::Dataset* d = dataset();
        // Ignored when sorting on click is off, no open dataset is attached, or the section lies
        // beyond the column list.
        if (!sortOnClick_ || !d || !d->isOpen() || section < 0 || section >= static_cast<int>(columns().size())) return;
        try {
            // The shared data::Tool is used when set; otherwise a function-local TKWRTOOL, created
            // on first use, does the toggle. A failing toggle returns before the refresh, leaving
            // the rows and the sort arrow as they were.
            if (data::Tool) data::Tool->ToggleSort(*d, columns()[section].field);
            else {
                static data::TKWRTOOL local(nullptr);
                local.ToggleSort(*d, columns()[section].field);
            }
        } catch (const std::exception&) {
            return;
        }
        refresh();
        // the arrow shows which column the rows follow, and which way
        bool descending = QString::fromStdString(d->sort()).endsWith(QStringLiteral("DESC"), Qt::CaseInsensitive);
        view_->horizontalHeader()->setSortIndicatorShown(true);
        view_->horizontalHeader()->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit rowDoubleClicked(i.row()); });
    // Totals are recomputed before the edit is passed on, so listeners see an up-to-date footer.
    connect(model_, &DatasetModel::valueEdited, this, [this](int row, const QString& f) {
        updateFooter();
        emit valueEdited(row, f);
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        // Keeps the dataset's current record on the view's current row.
        if (dataset() && cur.isValid()) dataset()->moveTo(cur.row());
        emit currentRowChanged(cur.isValid() ? cur.row() : -1);
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
        // With openPickEditors_ set, arriving on a pick column that is not read-only opens its
        // editor without a key press.
        if (!openPickEditors_ || !cur.isValid() || cur.column() >= static_cast<int>(columns().size())) return;
        const GridColumn& c = columns()[cur.column()];
        if (c.pick && !c.readOnly)
            QTimer::singleShot(0, view_, [this, cur]() {
                QWidget* f = QApplication::focusWidget();
                bool editing = f && view_->viewport()->isAncestorOf(f);
                if (view_->currentIndex() == cur && !editing) view_->edit(cur);
            });
    });
}

// The field name is matched ignoring case; an unknown field or a row out of range changes nothing.
void DataGrid::setCurrentCell(int row, const QString& field) {
    for (int c = 0; c < static_cast<int>(columns().size()); ++c)
        if (columns()[c].field.compare(field, Qt::CaseInsensitive) == 0 && row >= 0 && row < model_->rowCount()) {
            view_->setCurrentIndex(model_->index(row, c));
            view_->setFocus();
            return;
        }
}

// logicalIndex maps each header position back to a model column, so the cursor lands on the
// leftmost visible, editable column as the user currently sees the columns, even after they were
// reordered.
void DataGrid::enterLine(int row) {
    const auto& cols = columns();
    QHeaderView* h = view_->horizontalHeader();
    view_->setFocus();
    for (int v = 0; v < static_cast<int>(cols.size()); ++v) {
        int logical = h->logicalIndex(v);
        if (cols[logical].visible && !cols[logical].readOnly && row >= 0 && row < model_->rowCount()) {
            view_->setCurrentIndex(model_->index(row, logical));
            return;
        }
    }
}

void DataGrid::commitEditor() {
    QWidget* f = QApplication::focusWidget();
    if (f && view_->viewport()->isAncestorOf(f)) view_->setFocus();   // leaving the editor commits it
}

void DataGrid::setColumns(const GridColumns& columns) {
    model_->setColumns(columns);
    applyColumnGeometry();
    bool anySum = false;
    // A column with tag 1 counts as summed here and in updateFooter, whether or not footerSum is
    // set.
    for (auto& c : columns) if (c.footerSum || c.tag == 1) anySum = true;
    footer_->setVisible(anySum);
    updateFooter();
}

void DataGrid::setFooterVisible(bool on) { footer_->setVisible(on); }

void DataGrid::setDataset(engine::Dataset* d) {
    model_->setDataset(d);
    refresh();
}

void DataGrid::refresh() {
    engine::Dataset* d = dataset();
    // The dataset's current record is read before the model reset below, so the cursor can be put
    // back on it afterwards.
    int pos = d && d->isOpen() ? d->position() : -1;
    // while a cell is being committed, the edit's consequences repaint in place: a reset there
    // would leave the view stuck in its editing state
    if (model_->committing() && model_->refreshValues()) {
        updateFooter();
        return;
    }
    int col = view_->currentIndex().column();   // the cell the user is in stays current
    model_->reset();
    applyColumnGeometry();
    updateFooter();
    // The old row and column are restored when both are in range; otherwise setCurrentRow picks a
    // usable column, for instance when no cell was current (column -1).
    if (pos >= 0 && col >= 0 && pos < model_->rowCount() && col < model_->columnCount())
        view_->setCurrentIndex(model_->index(pos, col));
    else if (pos >= 0)
        setCurrentRow(pos);
}

void DataGrid::setEditable(bool on) {
    // Edit mode selects single cells and list mode whole rows; eventFilter tells the two modes
    // apart by whether the triggers equal NoEditTriggers.
    view_->setEditTriggers(on ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::SelectedClicked)
                              : QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

int DataGrid::currentRow() const {
    QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    int col = std::max(0, view_->currentIndex().column());
    // When the current column is hidden the loop tries columns 0, 1, 2… and stops at the first one
    // that is shown; if every column is hidden it ends on the last one.
    for (int c = 0; c < model_->columnCount() && view_->isColumnHidden(col); ++c) col = c;
    view_->setCurrentIndex(model_->index(row, col));
}

// Indexes are logical columns; the footer gets the same hidden flags and widths as the grid.
void DataGrid::applyColumnGeometry() {
    const auto& cols = columns();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        view_->setColumnHidden(i, !cols[i].visible);
        footer_->setColumnHidden(i, !cols[i].visible);
        view_->setColumnWidth(i, cols[i].width);
        footer_->setColumnWidth(i, cols[i].width);
    }
}

// Reads the user's resizing and hiding back into the model's column list; a hidden column keeps
// its stored width, so showing it again restores its size.
void DataGrid::readColumnGeometry() {
    auto& cols = model_->columnsRef();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        cols[i].visible = !view_->isColumnHidden(i);
        if (cols[i].visible) cols[i].width = view_->columnWidth(i);
    }
}

void DataGrid::updateFooter() {
    QStringList texts;
    const auto& cols = columns();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        // Unsummed columns, and every column when no open dataset is attached, get an empty text
        // so the footer's column indexes match the grid's.
        if (!(cols[i].footerSum || cols[i].tag == 1) || !dataset() || !dataset()->isOpen()) { texts << QString(); continue; }
        texts << ColumnTotal(*dataset(), cols[i]);
    }
    footerModel_->set(texts);
    // The footer model reset drops column widths and hidden flags, hence the geometry is applied
    // again; copying the grid's vertical header width lines the footer cells up with the grid
    // cells.
    applyColumnGeometry();
    emit footerUpdated();
    footer_->verticalHeader()->setFixedWidth(view_->verticalHeader()->width());
}

void DataGrid::enterNext() {
    const auto& cols = columns();
    int n = static_cast<int>(cols.size());
    if (n == 0) return;
    // With no rows at all, append_ is asked for one; if there is still none, Enter does nothing.
    if (model_->rowCount() == 0) {
        if (append_) append_();
        if (model_->rowCount() == 0) return;
    }
    QModelIndex cur = view_->currentIndex();
    int row = cur.isValid() ? cur.row() : 0;
    int col = cur.isValid() ? cur.column() : -1;
    auto usable = [&](int c) { return cols[c].visible && !cols[c].readOnly; };
    // walk in visual order
    QHeaderView* h = view_->horizontalHeader();
    int visual = col >= 0 ? h->visualIndex(col) : -1;
    // When the current column is the field named by lineEnd_, the loop starts at n and skips the
    // rest of the line: with columns A, B, C and lineEnd_ "B", Enter on B goes to the next row's
    // first usable column instead of C.
    bool lineEnd = col >= 0 && !lineEnd_.isEmpty() && cols[col].field.compare(lineEnd_, Qt::CaseInsensitive) == 0;
    for (int v = lineEnd ? n : visual + 1; v < n; ++v) {
        int logical = h->logicalIndex(v);
        if (usable(logical)) { view_->setCurrentIndex(model_->index(row, logical)); return; }
    }
    // past the last column: the first usable column of the next row, or a new row
    bool inserting = dataset() && dataset()->state() == engine::Dataset::Insert;
    if (row + 1 >= model_->rowCount() || inserting) {
        if (append_) append_();
        row = model_->rowCount() - 1;
        if (row < 0) return;
    } else {
        ++row;
    }
    for (int v = 0; v < n; ++v) {
        int logical = h->logicalIndex(v);
        if (usable(logical)) { view_->setCurrentIndex(model_->index(row, logical)); return; }
    }
}

bool DataGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == view_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Swallowing the key keeps the view from handling Enter itself.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && view_->editTriggers() != QAbstractItemView::NoEditTriggers) {
            // an open cell editor commits on a queued call: move on after it, then type on in the grid
            QTimer::singleShot(0, this, [this]() {
                enterNext();
                view_->setFocus();
            });
            return true;
        }
        // in a list that is not edited, Enter opens (or picks) the current row as a double click does
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && view_->editTriggers() == QAbstractItemView::NoEditTriggers &&
            view_->currentIndex().isValid() && k->modifiers() == Qt::NoModifier) {
            emit rowDoubleClicked(view_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Takes the fully selected rows, or the current row when none are selected, sorts them by row and
// drops duplicates, then returns the field's value in each as text. An unknown field or no open
// dataset gives an empty list.
QStringList SelectedValues(const DataGrid& grid, const QString& field) {
    QStringList out;
    engine::Dataset* d = grid.dataset();
    if (!d || !d->isOpen()) return out;
    int f = d->fieldIndex(data::toStd(field));
    if (f < 0) return out;
    QModelIndexList rows = grid.view()->selectionModel()->selectedRows();
    if (rows.isEmpty() && grid.view()->currentIndex().isValid()) rows << grid.view()->currentIndex();
    std::vector<int> list;
    for (auto& i : rows) list.push_back(i.row());
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (int r : list) out << data::fromStd(d->value(r, f).toString());
    return out;
}

// ---------- layouts ----------

static QString layoutFile(const QString& name) {
    // Application path plus the layout name, '_' and the operator name, each passed through
    // FileNamePart, so every operator has their own file for each grid.
    return data::TKWRTOOL::AppPath() + data::FileNamePart(name) + QLatin1Char('_') + data::FileNamePart(data::CurrentSession().operatorName);
}

// Writes one key per field with "visual,width,visible", such as "2,80,1", plus the row height and
// the sorted column. The section is erased first so fields no longer shown leave no old keys
// behind.
void SaveGridLayout(const QString& name, DataGrid& grid) {
    grid.readColumnGeometry();
    data::IniFile f(layoutFile(name));
    const QString section = QStringLiteral("TDataGrid");
    f.eraseSection(section);
    const auto& cols = grid.columns();
    QHeaderView* h = grid.view()->horizontalHeader();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        f.write(section, cols[i].field, QStringLiteral("%1,%2,%3").arg(h->visualIndex(i)).arg(cols[i].width).arg(cols[i].visible ? 1 : 0));
    f.write(section, QStringLiteral("RowHeight"), QString::number(grid.view()->verticalHeader()->defaultSectionSize()));
    f.write(section, QStringLiteral("SortColumn"), QString::number(h->sortIndicatorSection()));
    f.save();
}

void RestoreGridLayout(const QString& name, DataGrid& grid) {
    data::IniFile f(layoutFile(name));
    const QString section = QStringLiteral("TDataGrid");
    // With no saved keys the grid keeps its current layout.
    if (f.keys(section).isEmpty()) return;
    auto& cols = grid.model()->columnsRef();
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        QStringList parts = f.read(section, cols[i].field).split(QLatin1Char(','));
        // Entries without exactly three parts, including fields missing from the file, are
        // skipped; widths are raised to at least 20.
        if (parts.size() != 3) continue;
        cols[i].width = std::max(20, parts[1].toInt());
        cols[i].visible = parts[2] == QLatin1String("1");
        order.emplace_back(parts[0].toInt(), i);
    }
    grid.applyColumnGeometry();
    // Sorted by saved position, each column is moved into place from left to right; moving a
    // section to v only shifts sections at v or beyond, so columns already placed stay where they
    // are.
    std::sort(order.begin(), order.end());
    QHeaderView* h = grid.view()->horizontalHeader();
    for (int v = 0; v < static_cast<int>(order.size()); ++v) {
        int from = h->visualIndex(order[v].second);
        if (from != v && v < static_cast<int>(cols.size())) h->moveSection(from, v);
    }
    int rh = f.read(section, QStringLiteral("RowHeight")).toInt();
    // A missing row height (read as 0) or one of 10 or below is ignored.
    if (rh > 10) grid.view()->verticalHeader()->setDefaultSectionSize(rh);
}

// ---------- column chooser ----------

bool ChooseColumns(DataGrid& grid, QWidget* parent) {
    // readColumnGeometry runs first so the dialog shows the current widths and visibility; titles
    // can be edited as well. Cancel returns false and leaves the columns untouched.
    QDialog dlg(parent ? parent : &grid);
    dlg.setWindowTitle(QStringLiteral("字段设置"));
    dlg.resize(420, 460);
    auto* l = new QVBoxLayout(&dlg);
    auto* table = new QTableWidget(&dlg);
    table->setAccessibleName(QStringLiteral("字段列表"));
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("长度"), QStringLiteral("选择")});
    grid.readColumnGeometry();
    const auto& cols = grid.columns();
    table->setRowCount(static_cast<int>(cols.size()));
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        table->setItem(i, 0, new QTableWidgetItem(cols[i].title));
        auto* w = new QTableWidgetItem;
        w->setData(Qt::EditRole, cols[i].width);
        table->setItem(i, 1, w);
        auto* c = new QTableWidgetItem;
        c->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        c->setCheckState(cols[i].visible ? Qt::Checked : Qt::Unchecked);
        table->setItem(i, 2, c);
    }
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    l->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    l->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted) return false;
    auto& out = grid.model()->columnsRef();
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        out[i].title = table->item(i, 0)->text();
        // Widths below 20 are raised to 20.
        out[i].width = std::max(20, table->item(i, 1)->data(Qt::EditRole).toInt());
        out[i].visible = table->item(i, 2)->checkState() == Qt::Checked;
    }
    // The model reset shows the new titles, and the geometry is applied again because the reset
    // does not carry widths or hidden flags.
    grid.model()->reset();
    grid.applyColumnGeometry();
    return true;
}

// ---------- column settings in JC_FIELDSMC ----------

void StoreColumns(const QString& name, DataGrid& grid) {
    using data::SqlText;
    // Removes this operator's rows for the name, then inserts one row per column: its visual
    // position as xh, its visibility as chk, its width as cd, its title as BCH and its field as
    // BEN.
    grid.readColumnGeometry();
    const QString op = data::CurrentSession().operatorName;
    data::Tool->ExecSql(QStringLiteral("delete FROM JC_FIELDSMC where czy=") + SqlText(op) + QStringLiteral(" and   fname=") + SqlText(name));
    const auto& cols = grid.columns();
    QHeaderView* h = grid.view()->horizontalHeader();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        data::Tool->ExecSql(QStringLiteral(" insert into JC_FIELDSMC(xh,chk,gd,fname,cd,BCH,BEN,czy) values(") + QString::number(h->visualIndex(i)) +
                            QLatin1Char(',') + data::TKWRTOOL::BoolText(cols[i].visible) + QStringLiteral(",0,") + SqlText(name) + QLatin1Char(',') +
                            QString::number(cols[i].width) + QLatin1Char(',') + SqlText(cols[i].title) + QLatin1Char(',') + SqlText(cols[i].field) +
                            QLatin1Char(',') + SqlText(op) + QLatin1Char(')'));
    }
}

// Rebuilds the columns in stored xh order, but only when the number of stored rows equals the
// current number of columns. Each rebuilt column starts as a copy of the current column with the
// same field (ignoring case), then takes the stored title, visibility and width; fields that are
// numeric but not Bit in the open dataset get footer sums.
void ApplyStoredColumns(const QString& name, const QString& op, DataGrid& grid) {
    engine::Dataset d;
    data::Tool->OpenSql(d, QStringLiteral(" SELECT * FROM JC_FIELDSMC where czy = ") + data::SqlText(op) + QStringLiteral(" and fname= ") +
                               data::SqlText(name) + QStringLiteral(" order by xh asc "));
    auto cols = grid.columns();
    if (d.recordCount() != static_cast<int>(cols.size())) return;
    GridColumns rebuilt;
    for (int r = 0; r < d.recordCount(); ++r) {
        d.moveTo(r);
        QString field = data::fromStd(d.value("BEN").toString());
        GridColumn c;
        // If several columns match, the last one wins; a field found in no column gives a
        // default-constructed column.
        for (auto& old : cols) if (old.field.compare(field, Qt::CaseInsensitive) == 0) c = old;
        c.field = field;
        c.title = data::fromStd(d.value("BCH").toString());
        c.visible = d.value("chk").toInt() != 0;
        c.width = static_cast<int>(d.value("cd").toInt());
        int f = grid.dataset() && grid.dataset()->isOpen() ? grid.dataset()->fieldIndex(data::toStd(field)) : -1;
        if (f >= 0 && grid.dataset()->field(f).type.isNumeric() && grid.dataset()->field(f).type.kind != engine::SqlType::Bit) c.footerSum = true;
        rebuilt.push_back(c);
    }
    grid.setColumns(rebuilt);
}

// Keeps the current column order and looks up each column's settings by its field, one query per
// column; columns with no stored row keep what they have, and every tag 1 column gets a footer
// sum.
void ApplyColumnSettings(const QString& name, const QString& op, DataGrid& grid) {
    auto cols = grid.columns();
    for (auto& c : cols) {
        engine::Dataset d;
        data::Tool->OpenSql(d, QStringLiteral(" SELECT chk,cd,bch FROM JC_FIELDSMC where czy= ") + data::SqlText(op) + QStringLiteral("  and ben=") +
                                   data::SqlText(c.field) + QStringLiteral("  and fname = ") + data::SqlText(name));
        if (d.recordCount() > 0) {
            c.visible = d.value(0, 0).toInt() != 0;
            c.width = static_cast<int>(d.value(0, 1).toInt());
            c.title = data::fromStd(d.value(0, 2).toString());
        }
        if (c.tag == 1) c.footerSum = true;
    }
    grid.setColumns(cols);
}

} // namespace ui
