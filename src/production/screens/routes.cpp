/*
 * Manages process routes and their steps: the manager lists routes and shows the steps of the
 * current route beside them, and the steps are edited in place. Each committed step cell is saved
 * to the database in its own transaction, and the lower grid is then reloaded. Route headers go
 * through the dialog Tfrm_gyinfo, which reports the saved id so the manager can find that route
 * again after it searches again. ChooseRouteForItem reuses the manager as a picker and binds the
 * chosen or newly created route to an item. A separate read-only list shows every step of every
 * route with a filter on the loaded rows, and RegisterRouteScreens makes the screens and links
 * reachable by name.
 */
#include "production/screens/routes.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/spreadsheet.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/screens/lists.h"
#include "production/routeimport.h"
#include "ui/datagrid.h"
#include "ui/documentscreen.h"
#include "ui/forms.h"
#include "ui/gridexport.h"
#include "ui/screens.h"
#include "ui/tabs.h"
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using core::Column;
using core::Editable;
using core::Picked;
using data::SqlText;
using data::TKWRTOOL;
using data::Tool;

namespace production {

namespace {


// The steps of routes with their process ("工种名称 -- 工序名称") and the numbers and names of the
// items issued to and received from them.
QString stepsSql(const QString& where, const QString& order) {
    // The left joins keep steps whose process or items are missing, with empty item columns. A
    // missing process shows as " -- " because isnull blanks both halves. jc_wpinfo is joined
    // twice: c gives the issued item (ck_*) and d gives the received item (rk_*). The where and
    // order texts are inserted verbatim, so values should be bound as parameters, as ShowSteps
    // does with :id.
    return QStringLiteral("select a.*, r.gy_gymc, isnull(b.gzmc,'') + ' -- ' + isnull(b.gxmc,'') as gxmc, c.wp_no as ck_no, c.wp_mc as ck_mc, "
                          "d.wp_no as rk_no, d.wp_mc as rk_mc from JC_GXGY a left join JC_GYINFO r on a.gy_fid = r.id "
                          "left join jc_gxinfo b on a.gy_gxbh = b.gxbh left join jc_wpinfo c on a.gy_ckwpid = c.id "
                          "left join jc_wpinfo d on a.gy_rkwpid = d.id where ") + where + QStringLiteral(" order by ") + order;
}

// Checks the four joined item columns whose edits start an item lookup instead of a direct save.
// The comparison is case-sensitive against lower-case names, so callers lower the field first.
bool isItemField(const QString& f) { return f == QLatin1String("ck_no") || f == QLatin1String("ck_mc") || f == QLatin1String("rk_no") || f == QLatin1String("rk_mc"); }

// The steps "复制" holds for "粘贴", in any route manager of the session.
std::vector<CopiedStep>& copiedSteps() {
    // Function-local static, so every Tfrm_gygxinfo in the session shares one buffer: a copy in
    // one manager can be pasted in another.
    static std::vector<CopiedStep> buffer;
    return buffer;
}

// Writes and posts one field of one record, doing nothing for an unknown field or an out-of-range
// row. It also leaves the dataset cursor on that row.
void put(engine::Dataset& d, int row, const char* field, const engine::Value& v) {
    int f = d.fieldIndex(field);
    if (f < 0 || row < 0 || row >= d.recordCount()) return;
    d.moveTo(row);
    d.setValue(f, v);
    d.post();
}

} // namespace

// ---------- the route manager ----------

Tfrm_gygxinfo::Tfrm_gygxinfo(QWidget* parent) : ListScreen(QStringLiteral("工序管理"), parent) {
    setObjectName(QStringLiteral("Tfrm_gygxinfo"));
    resize(1280, 660);
    auto* band = filterBand();
    auto* label = new QLabel(QStringLiteral("零件名称、图号、流程路线名称："));
    search_ = new QLineEdit;
    search_->setAccessibleName(label->text());
    label->setBuddy(search_);
    exact_ = new QCheckBox(QStringLiteral("精确查找"));
    auto* find = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("查找"));
    band->addWidget(label);
    band->addWidget(search_);
    band->addWidget(exact_);
    band->addWidget(find);
    band->addStretch(1);
    // The find button and Enter in the search box run the same search, using the current state of
    // the exact check box.
    auto run = [this]() { Search(search_->text(), exact_->isChecked()); };
    connect(find, &QPushButton::clicked, this, run);
    connect(search_, &QLineEdit::returnPressed, this, run);

    addAction(QStringLiteral("新增"), [this]() { EditRoute(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("修改"), [this]() { EditRoute(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeleteRoute(); }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("导入"), [this]() {
        QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入"), QString(), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
        if (!file.isEmpty()) Import(file);
    }, QStringLiteral("document-open"));
    addSeparator();
    // chosen_ is stored before chosen is emitted, so a handler can read chosenRoute(). Nothing
    // happens when there is no current route.
    addAction(QStringLiteral("选择"), [this]() {
        if (!currentRoute()) return;
        chosen_ = currentRoute();
        emit chosen();
        acceptPick();
    }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("导出当前定额"), [this]() { ui::ExportGridToExcel(*lowerGrid(), this); }, QStringLiteral("x-office-spreadsheet"));
    addAction(QStringLiteral("&C.关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));

    grid()->setColumns({Column("ID", "ID", 40), Column("GY_GYMC", "流程路线", 130), Column("gy_ljmc", "零件名称", 110), Column("gy_gyth", "图号", 100),
                        Column("gy_kkde", "扣款定额", 70, "0.00##")});
    grid()->setAccessibleName(QStringLiteral("工艺路线"));
    setSideBySide(true);
    auto* steps = addLowerGrid();
    steps->setAccessibleName(QStringLiteral("工序"));
    steps->setColumns({Editable(Column("gy_xh", "序号", 45)), Picked(Column("gxmc", "工序名称", 150)), Editable(Column("gy_de", "计件定额", 75, "0.00####")),
                       Picked(Column("ck_no", "领料|物料代号", 90)), Picked(Column("ck_mc", "领料|物料名称", 95)), Picked(Column("rk_no", "入库|物料代号", 90)),
                       Picked(Column("rk_mc", "入库|物料名称", 95)), Column("gy_kkde", "扣款定额", 70, "0.00##")});
    // Only the Editable columns take typed values directly. The Picked columns are resolved
    // through pickInStep, either by their pick handler or after an edit.
    steps->setEditable(true);
    // Sorting stays off so the rows keep the query order (gy_xh, id) and grid rows keep matching
    // steps_ records by index, which SaveStep and pickInStep rely on.
    steps->setSortOnTitleClick(false);
    setGridShares(2, 3);
    steps->setPickHandler([this](int row, const QString& field) { pickInStep(row, field); });
    connect(steps, &ui::DataGrid::valueEdited, this, [this](int row, const QString& field) {
        QString f = field.toLower();
        // Process and item cells hold joined display text, not stored ids, so they are resolved
        // first. Any other edited cell is saved at once.
        if (f == QLatin1String("gxmc") || isItemField(f)) {
            // a typed process or item is looked up after the cell has committed
            QTimer::singleShot(0, this, [this, row, field]() { pickInStep(row, field); });
            return;
        }
        SaveStep(row);
    });
    // A different route row reloads the steps grid for that route.
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { ShowSteps(); });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { EditRoute(false); });
    // a double click on a computed column or below the steps adds a step of a chosen process
    connect(steps, &ui::DataGrid::rowDoubleClicked, this, [this, steps](int) {
        QModelIndex i = steps->view()->currentIndex();
        // The index is bounds-checked before columns() is read. Only read-only columns add a step,
        // so a double click on an editable cell still starts editing.
        if (i.isValid() && i.column() < static_cast<int>(steps->columns().size()) && steps->columns()[i.column()].readOnly) addStepInteractive();
    });
    // Mouse double clicks arrive at the viewport and key presses at the view, so both need the
    // filter.
    steps->view()->viewport()->installEventFilter(this);
    steps->view()->installEventFilter(this);
    buildMenus();
    onClose = [this]() {
        // A value still open in an editor is committed before the column layout is saved and the
        // screen closes.
        if (lowerGrid()) lowerGrid()->commitEditor();
        ui::SaveGridLayout(QStringLiteral("Tfrm_gygxinfo"), *lowerGrid());
    };
    ui::RestoreGridLayout(QStringLiteral("Tfrm_gygxinfo"), *lowerGrid());
    // The initial search with empty, non-exact text lists every route the list condition allows.
    Search(QString(), false);
}

// A double click on empty space below the rows, the Insert key, or Ctrl+Delete is handled here and
// consumed by returning true. Every other event goes on to ListScreen.
bool Tfrm_gygxinfo::eventFilter(QObject* o, QEvent* e) {
    auto* steps = lowerGrid();
    if (steps && o == steps->view()->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        if (!steps->view()->indexAt(static_cast<QMouseEvent*>(e)->pos()).isValid()) {
            addStepInteractive();
            return true;
        }
    }
    if (steps && o == steps->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Insert) {
            addStepInteractive();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            DeleteStep(steps->currentRow());
            return true;
        }
    }
    return ListScreen::eventFilter(o, e);
}

// The route grid's menu repeats the toolbar's route actions. The steps menu adds and deletes steps
// and copies and pastes the whole step list. Both menus are modal and built anew on each request.
void Tfrm_gygxinfo::buildMenus() {
    grid()->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid()->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("新增"), this, [this]() { EditRoute(true); });
        m.addAction(QStringLiteral("修改"), this, [this]() { EditRoute(false); });
        m.addAction(QStringLiteral("删除"), this, [this]() { DeleteRoute(); });
        m.addAction(QStringLiteral("导入"), this, [this]() {
            QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入"), QString(), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
            if (!file.isEmpty()) Import(file);
        });
        m.exec(grid()->view()->viewport()->mapToGlobal(p));
    });
    auto* steps = lowerGrid();
    steps->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(steps->view(), &QWidget::customContextMenuRequested, this, [this, steps](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("新增工序"), this, [this]() { addStepInteractive(); });
        m.addAction(QStringLiteral("删除工序"), this, [this, steps]() { DeleteStep(steps->currentRow()); });
        m.addSeparator();
        m.addAction(QStringLiteral("复制"), this, [this]() { CopySteps(); });
        m.addAction(QStringLiteral("粘贴"), this, [this]() { PasteSteps(); });
        m.exec(steps->view()->viewport()->mapToGlobal(p));
    });
}

void Tfrm_gygxinfo::Search(const QString& text, bool exact) {
    QString t = text.trimmed();
    // Exact mode compares route name, drawing number and part name for equality. Otherwise it uses
    // a LIKE pattern built by SqlLikeText.
    QString cond = exact ? QStringLiteral("(gy_gymc = %1 or gy_gyth = %1 or gy_ljmc = %1)").arg(SqlText(t))
                         : QStringLiteral("(gy_gymc like %1 or gy_gyth like %1 or gy_ljmc like %1)").arg(data::SqlLikeText(t));
    lastSql_ = QStringLiteral(" select * from JC_GYINFO where") + QString::fromUtf8(RouteListCondition()) + QStringLiteral("and ") + cond + QStringLiteral(" order by id");
    // The current route id is read before the reload, so the same route can be selected again. If
    // it is gone, the first row is selected.
    int keep = currentRoute();
    showRows(routes_, lastSql_);
    if (!locateRoute(keep) && !routes_.isEmpty()) grid()->setCurrentRow(0);
    // With no route listed, currentRoute() is 0 and the steps are queried for gy_fid = 0.
    ShowSteps();
}

int Tfrm_gygxinfo::currentRoute() const {
    int row = grid()->currentRow();
    // Returns 0 when nothing is current: no grid row, a closed routes_ or an empty routes_.
    // Otherwise it reads ID at the grid row, taking grid rows as dataset record indexes.
    return row < 0 || !routes_.isOpen() || routes_.isEmpty() ? 0 : data::CellInt(routes_, row, "ID");
}

bool Tfrm_gygxinfo::locateRoute(int id) {
    // Id 0 is never searched. The scan is linear over the loaded routes and selects the first
    // match.
    if (!id || !routes_.isOpen()) return false;
    for (int r = 0; r < routes_.recordCount(); ++r)
        if (data::CellInt(routes_, r, "ID") == id) {
            grid()->setCurrentRow(r);
            return true;
        }
    return false;
}

void Tfrm_gygxinfo::ShowSteps() {
    // The previous step row is restored by position after the reload, not by id, so a deleted row
    // moves the cursor onto its successor.
    int row = lowerGrid()->currentRow();
    Tool->OpenSql(steps_, stepsSql(QStringLiteral("a.gy_fid = :id"), QStringLiteral("a.gy_xh, a.id")), {{"id", engine::Value::integer(currentRoute())}});
    // steps_ is marked client-only after every open. Database writes go only through the TJC_GXGY
    // records in the step methods.
    steps_.setClientOnly(true);
    lowerGrid()->setDataset(&steps_);
    if (row >= 0 && row < steps_.recordCount()) lowerGrid()->setCurrentRow(row);
}

int Tfrm_gygxinfo::EditRoute(bool isNew, const QString& name, const QString& part, const QString& drawing) {
    // Changing a route needs a current route; without one this returns 0 and no dialog opens. A
    // cancelled dialog also returns 0.
    int id = isNew ? 0 : currentRoute();
    if (!isNew && !id) return 0;
    Tfrm_gyinfo dlg(id, this);
    if (isNew) dlg.preset(name, part, drawing);
    if (dlg.exec() != QDialog::Accepted) return 0;
    // The search runs again with the screen's own text and mode, so the list reflects the saved
    // name, drawing number and part name.
    Search(search_->text(), exact_->isChecked());
    if (!locateRoute(dlg.savedId())) {
        // a new route the search does not find: list it alone
        showRows(routes_, QStringLiteral(" select * from JC_GYINFO where id = ") + QString::number(dlg.savedId()));
        grid()->setCurrentRow(0);
        ShowSteps();
    }
    return dlg.savedId();
}

bool Tfrm_gygxinfo::DeleteRoute() {
    int id = currentRoute();
    if (!id) return false;
    // Delete works on the current route's record inside a transaction. On failure the list is not
    // searched again.
    if (!core::SaveInTransaction([&]() {
            TJC_GYINFO r(data::MainConnection(), id);
            r.Delete();
        }, QStringLiteral("删除成功")))
        return false;
    Search(search_->text(), exact_->isChecked());
    return true;
}

void Tfrm_gygxinfo::Import(const QString& file) {
    TKWRTOOL::ShowWait(QStringLiteral("正在导入，请稍候!!!"));
    QString message;
    // Any std::exception from reading the workbook or importing becomes the message. The wait
    // notice is then hidden and the result shown, and the routes are searched again in both cases.
    try {
        message = ImportRoutes(data::MainConnection(), data::ReadSpreadsheet(file)).summary();
    } catch (const std::exception& e) {
        message = data::MessageOf(e);
    }
    TKWRTOOL::HideWait();
    TKWRTOOL::Inform(message, QStringLiteral("提示"));
    Search(search_->text(), exact_->isChecked());
}

bool Tfrm_gygxinfo::SaveStep(int row) {
    const int route = currentRoute();
    // saving_ stops a nested save of the steps while one is already in progress. Without a current
    // route, or with a row outside steps_, nothing is saved.
    if (saving_ || !route || row < 0 || row >= steps_.recordCount()) return false;
    saving_ = true;
    int id = data::CellInt(steps_, row, "ID"), xh = 0;
    bool ok = core::SaveInTransaction([&]() {
        TJC_GXGY s(data::MainConnection());
        // A row with ID 0 is inserted as a new step. Otherwise the stored step is loaded and every
        // editable field is overwritten from the row.
        if (id) s.Load(id);
        s.set(QStringLiteral("GY_fID"), route);
        s.set(QStringLiteral("gy_xh"), data::CellInt(steps_, row, "gy_xh"));
        s.set(QStringLiteral("GY_GXBH"), data::CellText(steps_, row, "GY_GXBH"));
        s.set(QStringLiteral("gy_de"), data::CellNumber(steps_, row, "gy_de"));
        s.set(QStringLiteral("gy_ckwpid"), data::CellInt(steps_, row, "gy_ckwpid"));
        s.set(QStringLiteral("gy_rkwpid"), data::CellInt(steps_, row, "gy_rkwpid"));
        s.Save();
        id = s.Id();
        xh = s.Int(QStringLiteral("gy_xh"));
    }, QString());
    saving_ = false;
    if (!ok) {
        TKWRTOOL::Inform(QStringLiteral("保存失败"), QStringLiteral("提示"));
        // A failed save reloads the steps, which drops the unsaved edit from the grid.
        ShowSteps();
        return false;
    }
    // The record's id and gy_xh are written back to the row. For example, a new row saved with ID
    // 0 receives its id, so its next edit updates that step instead of inserting another.
    put(steps_, row, "ID", engine::Value::integer(id));
    put(steps_, row, "gy_xh", engine::Value::integer(xh));
    lowerGrid()->refresh();
    return true;
}

bool Tfrm_gygxinfo::DeleteStep(int row) {
    if (row < 0 || row >= steps_.recordCount()) return false;
    int id = data::CellInt(steps_, row, "ID");
    // A row that was never saved (ID 0) has nothing to delete in the database. Reloading simply
    // drops it. No confirmation is asked for.
    if (id && !core::SaveInTransaction([&]() {
            TJC_GXGY s(data::MainConnection(), id);
            s.Delete();
        }, QString())) {
        TKWRTOOL::Inform(QStringLiteral("删除失败"), QStringLiteral("提示"));
        return false;
    }
    ShowSteps();
    return true;
}

bool Tfrm_gygxinfo::AddStep(const QString& process) {
    const int route = currentRoute();
    if (!route || process.isEmpty()) return false;
    // The next number is the route's highest gy_xh plus 1, or 1 for a route without steps. For
    // example, steps numbered 1, 2 and 5 give 6.
    int next = Tool->ScalarInt(QStringLiteral("select isnull(max(gy_xh),0)+1 from JC_GXGY where gy_fid = ") + QString::number(route));
    int id = 0;
    bool ok = core::SaveInTransaction([&]() {
        TJC_GXGY s(data::MainConnection());
        s.set(QStringLiteral("GY_fID"), route);
        s.set(QStringLiteral("gy_xh"), next);
        s.set(QStringLiteral("GY_GXBH"), process);
        s.Save();
        id = s.Id();
    }, QString());
    if (!ok) {
        TKWRTOOL::Inform(QStringLiteral("保存失败"), QStringLiteral("提示"));
        return false;
    }
    ShowSteps();
    // After the reload, the new step is found by its id and the cursor is put on its piece-rate
    // cell for immediate entry.
    for (int r = 0; r < steps_.recordCount(); ++r)
        if (data::CellInt(steps_, r, "ID") == id) lowerGrid()->setCurrentCell(r, QStringLiteral("gy_de"));
    return true;
}

void Tfrm_gygxinfo::addStepInteractive() {
    if (!currentRoute()) return;
    QString process = master::PickProcess(this);
    if (!process.isEmpty()) AddStep(process);
}

void Tfrm_gygxinfo::pickInStep(int row, const QString& field) {
    if (row < 0 || row >= steps_.recordCount()) return;
    const QString f = field.toLower();
    // The typed text is read with the field name as given, not the lowered one, and trimmed.
    const QString typed = data::CellText(steps_, row, data::toStd(field).c_str()).trimmed();
    if (f == QLatin1String("gxmc")) {
        // a typed process number or "工种名称 -- 工序名称" is taken as it is; anything else opens the list
        engine::Value found = Tool->Scalar(QStringLiteral("select gxbh from jc_gxinfo where gxbh = ") + SqlText(typed) +
                                           QStringLiteral(" or isnull(gzmc,'')+' -- '+isnull(gxmc,'') = ") + SqlText(typed));
        // A process number or a name in the form "工种名称 -- 工序名称" found by the query is used
        // directly. Anything else opens the process list.
        QString code = found.isNull() ? master::PickProcess(this) : data::fromStd(found.toString());
        if (code.isEmpty()) {
            // Cancelling the lookup reloads the steps, which puts the stored value back in place
            // of the typed text.
            ShowSteps();
            return;
        }
        put(steps_, row, "GY_GXBH", engine::Value::text(data::toStd(code)));
    } else if (isItemField(f)) {
        const bool issued = f.startsWith(QLatin1String("ck"));
        // Only the number columns are looked up by exact wp_no. A name, an empty number or an
        // unknown number opens the item picker with the typed text.
        int item = f.endsWith(QLatin1String("_no")) && !typed.isEmpty() ? Tool->ScalarInt(QStringLiteral("select id from jc_wpinfo where wp_no = ") + SqlText(typed)) : 0;
        if (!item) item = ui::PickItem(this, typed);
        if (!item) {
            ShowSteps();
            return;
        }
        // Columns starting with ck set the issued item id; rk columns set the received item id.
        put(steps_, row, issued ? "gy_ckwpid" : "gy_rkwpid", engine::Value::integer(item));
    } else {
        return;
    }
    // A successful save reloads the steps, because put changes only the id fields and the joined
    // names (gxmc, ck_no and the others) come from the query.
    if (SaveStep(row)) ShowSteps();
}

void Tfrm_gygxinfo::CopySteps() {
    auto steps = production::CopySteps(data::MainConnection(), currentRoute());
    // An empty copy leaves the previous buffer as it was.
    if (steps.empty()) {
        TKWRTOOL::Inform(QStringLiteral("没有要复制的"), QStringLiteral("提示"));
        return;
    }
    copiedSteps() = std::move(steps);
}

bool Tfrm_gygxinfo::PasteSteps() {
    if (copiedSteps().empty()) {
        TKWRTOOL::Inform(QStringLiteral("没有要粘贴的"), QStringLiteral("提示"));
        return false;
    }
    const int route = currentRoute();
    if (!route) return false;
    // The buffer is pasted in one transaction and is not cleared, so the same steps can be pasted
    // into several routes.
    bool ok = core::SaveInTransaction([&]() { production::PasteSteps(data::MainConnection(), route, copiedSteps()); }, QString());
    if (!ok) TKWRTOOL::Inform(QStringLiteral("保存失败"), QStringLiteral("提示"));
    ShowSteps();
    return ok;
}

// ---------- the route dialog ----------

Tfrm_gyinfo::Tfrm_gyinfo(int id, QWidget* parent) : EditDialog(parent), id_(id) {
    setWindowTitle(QStringLiteral("工艺路线"));
    setAccessibleName(windowTitle());
    setQuestion(QStringLiteral("工艺路线已修改，是否保存?"));
    // EditDialog gets the same Save, for the question it asks about a modified route.
    setSaver([this]() { return Save(); });
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    l->addLayout(form);
    // Builds one labelled line edit with a length limit. The label is its buddy and the label text
    // is its accessible name.
    auto add = [&](const QString& label, int length) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(length);
        e->setMinimumWidth(260);
        e->setAccessibleName(label);
        auto* lb = new QLabel(label, this);
        lb->setBuddy(e);
        form->addRow(lb, e);
        return e;
    };
    name_ = add(QStringLiteral("流程路线："), 100);
    part_ = add(QStringLiteral("零售名称："), 200);
    drawing_ = add(QStringLiteral("图    号："), 60);
    deduction_ = add(QStringLiteral("扣款定额："), 20);
    deduction_->setText(QStringLiteral("0"));
    // An existing route's fields are loaded. A new route keeps the empty fields and a deduction of
    // "0".
    if (id_) {
        TJC_GYINFO r(data::MainConnection(), id_);
        name_->setText(r.Text(QStringLiteral("GY_GYMC")));
        part_->setText(r.Text(QStringLiteral("gy_ljmc")));
        drawing_->setText(r.Text(QStringLiteral("gy_gyth")));
        deduction_->setText(QString::fromStdString(engine::formatNumber(r.Float(QStringLiteral("gy_kkde")))));
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setAutoDefault(true);   // Enter on it (the inputs pass Enter on to the next control)
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    l->addLayout(row);
    // Only a successful save closes the dialog as accepted. A failed save leaves it open.
    connect(ok, &QPushButton::clicked, this, [this]() {
        if (Save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &Tfrm_gyinfo::reject);
    ui::EnterMovesFocus(this);
    watchInputs();
}

void Tfrm_gyinfo::preset(const QString& name, const QString& part, const QString& drawing) {
    name_->setText(name);
    part_->setText(part);
    drawing_->setText(drawing);
}

bool Tfrm_gyinfo::Save() {
    bool number = false;
    QString t = deduction_->text().trimmed();
    // Empty deduction text counts as 0. For example, "1.5" gives 1.5, while "abc" is rejected
    // before any transaction starts and focus goes back to the field.
    double deduction = t.isEmpty() ? 0 : t.toDouble(&number);
    if (!t.isEmpty() && !number) {
        TKWRTOOL::Inform(QStringLiteral("扣款定额请输入数字"), QStringLiteral("提示"));
        deduction_->setFocus();
        return false;
    }
    int id = id_;
    bool ok = core::SaveInTransaction([&]() {
        TJC_GYINFO r(data::MainConnection());
        if (id) r.Load(id);
        r.set(QStringLiteral("GY_GYMC"), name_->text().trimmed());
        r.set(QStringLiteral("gy_ljmc"), part_->text().trimmed());
        r.set(QStringLiteral("gy_gyth"), drawing_->text().trimmed());
        r.set(QStringLiteral("gy_kkde"), deduction);
        r.Save();
        id = r.Id();
    }, QString());
    if (!ok) return false;
    // id_ changes only after a successful save, so a failed first save keeps 0 and the next
    // attempt inserts again.
    id_ = id;
    setModified(false);
    return true;
}

// ---------- an item's route from the item manager ----------

bool ChooseRouteForItem(QWidget* parent, int item) {
    engine::Dataset w;
    // An item id not found in jc_wpinfo returns false without showing anything.
    Tool->OpenSql(w, QStringLiteral("select wp_no, wp_mc, wp_gyid from jc_wpinfo where id = ") + QString::number(item));
    if (w.isEmpty()) return false;
    const QString number = data::CellText(w, 0, "wp_no"), name = data::CellText(w, 0, "wp_mc");
    bool assigned = false;
    // assigned becomes true only when the binding transaction succeeds. A failed choice can be
    // followed by another choice.
    auto assign = [&](int route) {
        if (core::SaveInTransaction([&]() { AssignRoute(data::MainConnection(), item, route); }, QString())) assigned = true;
    };
    Tfrm_gygxinfo s;
    // The text and the exact box are set as well as the search run, because EditRoute searches
    // again from those widgets and keeps the item filter.
    s.searchEdit()->setText(number);
    s.exactBox()->setChecked(true);
    s.Search(number, true);
    s.execModal(parent, QSize(1100, 620), [&](QDialog* host) {
        QObject::connect(&s, &Tfrm_gygxinfo::chosen, host, [&]() { assign(s.chosenRoute()); });
        // When no route matches, the route dialog opens after the host window is shown. It
        // proposes the item name as both route name and part name and the item number as drawing
        // number.
        if (s.routes().isEmpty())
            QTimer::singleShot(0, host, [&]() {
                if (int route = s.EditRoute(true, name, name, number)) assign(route);
            });
    });
    return assigned;
}

// ---------- all steps of all routes ----------

Tfrm_gxdeall::Tfrm_gxdeall(QWidget* parent) : ListScreen(QStringLiteral("工序流程定额表"), parent) {
    // The search field filters the rows already loaded rather than querying again.
    search_ = addSearchField(QStringLiteral("工艺流程："), [this]() { Filter(search_->text()); });
    filterBand()->addStretch(1);
    addExport();
    addAction(QStringLiteral("退出.&Q"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    ui::GridColumn route = Column("gy_gymc", "工艺流程", 130);
    // hideRepeats shows each route name once per run of its rows, which the order by a.gy_fid
    // keeps together.
    route.hideRepeats = true;
    grid()->setColumns({route, Column("gy_xh", "序号", 45), Column("gxmc", "工序名称", 150), Column("gy_de", "计件定额", 75, "0.00####"),
                        Column("ck_no", "领料|物料代号", 100), Column("ck_mc", "领料|物料名称", 100), Column("rk_no", "入库|物料代号", 100),
                        Column("rk_mc", "入库|物料名称", 100), Column("gy_kkde", "扣款定额", 75, "0.00##")});
    // Routes named '无' are left out of the list.
    showRows(rows_, stepsSql(QStringLiteral("r.gy_gymc<>'无'"), QStringLiteral("a.gy_fid, r.gy_gymc, a.gy_xh")));
}

void Tfrm_gxdeall::Filter(const QString& route) {
    QString t = route.trimmed();
    try {
        // Empty text clears the filter. An exception from setFilter is dropped, and the grid is
        // refreshed either way.
        rows_.setFilter(t.isEmpty() ? std::string() : data::toStd(QStringLiteral("gy_gymc like ") + data::SqlLikeText(t)));
    } catch (const std::exception&) {
    }
    grid()->refresh();
    updateStatus();
}

// ---------- registration ----------

void RegisterRouteScreens() {
    // The screens are registered under their class names.
    ui::RegisterScreen(QStringLiteral("Tfrm_gygxinfo"), [](QWidget* p) -> QWidget* { return new Tfrm_gygxinfo(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_gxdeall"), [](QWidget* p) -> QWidget* { return new Tfrm_gxdeall(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_dhglA"), [](QWidget* p) -> QWidget* { return new Tfrm_dhglA(p); });
    // The "item route" link returns whether the item got a route. The two rate links open their
    // windows and always return true.
    core::RegisterLink(QStringLiteral("item route"), QString(), QStringLiteral("工序管理"), [](const QVariant& item, int) -> QVariant {
        return ChooseRouteForItem(ui::DialogParent(), item.toInt());
    });
    core::RegisterLink(QStringLiteral("item rates"), QString(), QStringLiteral("定额明细表"), [](const QVariant& item, int) -> QVariant {
        Tfrm_demx s(item.toInt());
        s.execModal(ui::DialogParent(), QSize(760, 480));
        return true;
    });
    core::RegisterLink(QStringLiteral("rate export"), QString(), QStringLiteral("定额导出"), [](const QVariant&, int) -> QVariant {
        Tfrm_detc(ui::DialogParent()).exec();
        return true;
    });
}

} // namespace production
