/*
 * Screens for per-item process rates (定额): a list with an item-code tree beside the chosen item's
 * rates, a modal dialog that edits one rate with its outside-unit fees, a list of one item's
 * rates, and a dialog that exports rates to Excel. Both lists load JC_GXDEINFO rows joined to item
 * and process names through ratesSql, bound to one item id. They open Tfrm_dhdjglA with an AUTOID
 * (0 for a new rate) and that item id, and reload only when the dialog is accepted. The dialog
 * keeps its fee rows in a dataset and hands them, with the rate, to SaveItemRate inside one
 * SaveInTransaction. Deletes go through TJC_GXDEINFO::Delete in a transaction too.
 */
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/screens/lists.h"
#include "production/screens/routes.h"
#include "ui/datagrid.h"
#include "ui/documentscreen.h"
#include "ui/forms.h"
#include "ui/gridexport.h"
#include "ui/trees.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using core::Column;
using core::Editable;
using core::Picked;
using data::SqlText;
using data::TKWRTOOL;
using data::Tool;

namespace production {

namespace {


// Shown when a rate would be added to an item that is a category rather than a leaf; both list
// screens use it.
const QString kNotLeaf = QStringLiteral("不是下级的不能新增!!!");

// An item's rates with the item's number, name and drawing number and the process's name.
QString ratesSql() {
    // Callers bind :wpid. The left joins keep rates whose item or process row is missing, with
    // blank names. Rows come ordered by process number.
    return QStringLiteral("SELECT a.*, b.wp_no, b.wp_mc, b.wp_xh, c.gxmc, c.gzmc, c.ljmc FROM JC_GXDEINFO a left join jc_wpinfo b on a.wpid = b.id "
                          "left join jc_gxinfo c on a.gxbh = c.gxbh where a.wpid = :wpid order by a.gxbh");
}

// Only an exact "*" in wp_sfxj marks a category. ShowItem has its own check, which also counts a
// missing item as a category.
bool isCategory(int item) { return Tool->Scalar(QStringLiteral("select wp_sfxj from jc_wpinfo where id = ") + QString::number(item)).toString() == "*"; }

// A labelled input with a "..." button beside it.
QLineEdit* pickedInput(QFormLayout* form, QWidget* owner, const QString& label, const std::function<void()>& pick) {
    auto* box = new QWidget(owner);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto* e = new QLineEdit(box);
    auto* b = new QToolButton(box);
    b->setText(QStringLiteral("..."));
    b->setAccessibleName(label + QStringLiteral("选择"));
    l->addWidget(e);
    l->addWidget(b);
    e->setAccessibleName(label);
    auto* lb = new QLabel(label, owner);
    lb->setBuddy(e);
    form->addRow(lb, box);
    // pick is captured by value, so the callback outlives the std::function the caller passed in.
    QObject::connect(b, &QToolButton::clicked, owner, [pick]() { pick(); });
    return e;
}

} // namespace

// ---------- "定额管理" ----------

Tfrm_dhglA::Tfrm_dhglA(QWidget* parent) : ListScreen(QStringLiteral("定额管理"), parent) {
    setObjectName(QStringLiteral("Tfrm_dhglA"));
    resize(1100, 640);
    addAction(QStringLiteral("新增"), [this]() { edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑"), [this]() { edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = grid()->currentRow();
        // With no current row or no loaded rates, nothing is deleted.
        if (row < 0 || rates_.isEmpty()) return;
        int autoid = data::CellInt(rates_, row, "AUTOID");
        // The list reloads for the same item only when the transaction succeeds.
        if (core::SaveInTransaction([&]() { TJC_GXDEINFO r(data::MainConnection(), autoid); r.Delete(); }, QStringLiteral("保存成功!!!"))) ShowItem(item_);
    }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    where_ = new QLabel(QStringLiteral("当前目录："));
    where_->setAccessibleName(QStringLiteral("当前目录"));
    filterBand()->addWidget(where_);
    filterBand()->addStretch(1);
    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    tree_->setAccessibleName(QStringLiteral("物品目录"));
    addLeftPane(tree_, 2);
    grid()->setColumns({Column("wp_no", "物品编号", 100), Column("wp_mc", "物品名称", 120), Column("wp_xh", "图号", 90), Column("GXBH", "工序号", 60),
                        Column("gxmc", "工序名称", 110), Column("DJJE", "定额价", 80, "0.00####")});
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { edit(false); });
    engine::Dataset rows;
    // The root code 00000 is left out of the rows and given to BuildCodeTree as the root. Each
    // node's text is drawing number, "--", then name.
    Tool->OpenSql(rows, QStringLiteral("SELECT WP_CCBM, isnull(wp_xh,'') + '--' + isnull(wp_mc,'') as mc FROM JC_WPINFO where wp_ccbm <> '00000' ORDER BY WP_CCBM,wp_xh "));
    ui::BuildCodeTree(tree_, rows, 5, QStringLiteral("物品目录"), QStringLiteral("00000"));
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n, QTreeWidgetItem*) {
        if (!n) return;
        // The node's code is quoted with SqlText and resolved to an item id, which becomes item_.
        ShowItem(Tool->ScalarInt(QStringLiteral("select id from jc_wpinfo where wp_ccbm = ") + SqlText(n->data(0, ui::CodeRole).toString())));
    });
    // Starts with item 0. No item has that id, so category_ becomes true and 新增/编辑 are refused
    // until a tree node is chosen.
    ShowItem(0);
}

void Tfrm_dhglA::ShowItem(int item) {
    item_ = item;
    engine::Dataset w;
    Tool->OpenSql(w, QStringLiteral("select wp_mc, wp_sfxj from jc_wpinfo where id = ") + QString::number(item));
    // An empty lookup also counts as a category, so edit() refuses it.
    category_ = w.isEmpty() || data::CellText(w, 0, "wp_sfxj") == QStringLiteral("*");
    where_->setText(QStringLiteral("当前目录：") + data::CellText(w, 0, "wp_mc"));
    // The current row is kept across the reload. Row 3 is restored when five rows come back, and
    // dropped when only two do.
    int row = grid()->currentRow();
    showRows(rates_, ratesSql(), {{"wpid", engine::Value::integer(item)}});
    if (row >= 0 && row < rates_.recordCount()) grid()->setCurrentRow(row);
}

void Tfrm_dhglA::edit(bool isNew) {
    // Here the category check blocks editing existing rows too, not only adding.
    if (category_) {
        TKWRTOOL::Inform(kNotLeaf, QStringLiteral("提示"));
        return;
    }
    int row = grid()->currentRow();
    if (!isNew && (row < 0 || rates_.isEmpty())) return;
    // AUTOID 0 opens the dialog for a new rate of item_.
    Tfrm_dhdjglA dlg(isNew ? 0 : data::CellInt(rates_, row, "AUTOID"), item_, this);
    if (dlg.exec() == QDialog::Accepted) ShowItem(item_);
}

// ---------- "定额管理登记" ----------

Tfrm_dhdjglA::Tfrm_dhdjglA(int autoid, int item, QWidget* parent) : EditDialog(parent), autoid_(autoid), item_(item) {
    setWindowTitle(QStringLiteral("定额管理登记"));
    setAccessibleName(windowTitle());
    setQuestion(QStringLiteral("定额已修改，是否保存?"));
    // The close-time save prompt runs the same Save that 确认 calls.
    setSaver([this]() { return Save(); });
    resize(720, 460);
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    l->addLayout(form);
    process_ = pickedInput(form, this, QStringLiteral("工序："), [this]() {
        QString code = master::PickProcess(this);
        // The comma runs both calls, so only a non-empty pick marks the dialog modified.
        if (!code.isEmpty()) setProcess(code), setModified(true);
    });
    rate_ = new QLineEdit(this);
    rate_->setAccessibleName(QStringLiteral("定额："));
    auto* rl = new QLabel(QStringLiteral("定额："), this);
    rl->setBuddy(rate_);
    form->addRow(rl, rate_);
    itemNo_ = pickedInput(form, this, QStringLiteral("物品编号："), [this]() {
        int id = ui::PickItem(this, QString());
        if (id) setItem(id), setModified(true);
    });
    // Read-only, so the item changes only through the picker.
    itemNo_->setReadOnly(true);
    auto readOnly = [&](const QString& label) {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setAccessibleName(label);
        auto* lb = new QLabel(label, this);
        lb->setBuddy(e);
        form->addRow(lb, e);
        return e;
    };
    itemName_ = readOnly(QStringLiteral("物品名称："));
    processName_ = readOnly(QStringLiteral("工序名称："));
    connect(process_, &QLineEdit::editingFinished, this, [this]() { setProcess(process_->text()); });

    auto* grid = new ui::DataGrid(this);
    grid->setAccessibleName(QStringLiteral("委外单位定额"));
    grid->setColumns({Editable(Column("sub_djrq", "登记日期", 95)), Picked(Column("sub_rybh", "委外单位编号", 100)), Column("ryxm", "委外单位", 140),
                      Editable(Column("sub_jqgz", "单件加工费", 90, "0.00####")), Editable(Column("sub_zlf", "重量否", 60))});
    grid->setEditable(true);
    grid->setSortOnTitleClick(false);
    // A new rate binds -1, which matches no parent, so the fee grid starts empty but still has its
    // columns.
    Tool->OpenSql(fees_, QStringLiteral("select a.*, b.ryxm from jc_whdeinfo a left join jc_ryinfo b on a.sub_rybh = b.rybh where a.sub_fid = :id order by a.autoid"),
                  {{"id", engine::Value::integer(autoid_ ? autoid_ : -1)}});
    // Save reads its fee rows from this dataset, so grid edits, adds and removes all reach
    // SaveItemRate through it.
    fees_.setClientOnly(true);
    grid->setDataset(&fees_);
    // a row's unit: its number and the name shown beside it
    auto showPartner = [this, grid](int row, const QString& code, const QString& name) {
        // Moves to the row, writes both the unit number and its shown name, posts, and marks the
        // dialog modified.
        fees_.moveTo(row);
        fees_.setValue("sub_rybh", engine::Value::text(data::toStd(code)));
        fees_.setValue("ryxm", engine::Value::text(data::toStd(name)));
        fees_.post();
        grid->refresh();
        setModified(true);
    };
    auto pickPartner = [this, showPartner](int row) {
        master::Tfrm_ryinfo s;
        s.List(true, QString());
        // A cancelled picker, or one with no selected row, leaves the fee row unchanged.
        if (s.execModal(this, QSize(520, 440)) != QDialog::Accepted || s.grid()->currentRow() < 0) return;
        int r = s.grid()->currentRow();
        showPartner(row, data::CellText(s.people(), r, "rybh"), data::CellText(s.people(), r, "ryxm"));
    };
    grid->setPickHandler([pickPartner](int row, const QString&) { pickPartner(row); });
    // a typed unit number shows the unit's name (blank while no outside unit has the number)
    connect(grid, &ui::DataGrid::valueEdited, this, [this, showPartner](int row, const QString& field) {
        // Only the unit-number column is resolved here. The connection further down marks every
        // edit as modified.
        if (field.compare(QStringLiteral("sub_rybh"), Qt::CaseInsensitive) != 0) return;
        const QString code = data::CellText(fees_, row, "sub_rybh");
        // iswxdwf = 1 limits the lookup to outside units. The code is trimmed for the lookup but
        // stored as typed.
        engine::Value name = Tool->Scalar(QStringLiteral("select ryxm from jc_ryinfo where iswxdwf = 1 and rybh = ") + SqlText(code.trimmed()));
        showPartner(row, code, name.isNull() ? QString() : data::fromStd(name.toString()));
    });
    auto addFee = [this, grid]() {
        fees_.append();
        // A new fee row gets the server's date, fee 0 and 重量否 0. The cursor then moves to its
        // unit-number cell.
        fees_.setValue("sub_djrq", engine::Value::text(data::toStd(Tool->ServerDate().toString(QStringLiteral("yyyy-MM-dd")))));
        fees_.setValue("sub_jqgz", engine::Value::real(0));
        fees_.setValue("sub_zlf", engine::Value::integer(0));
        fees_.post();
        grid->refresh();
        grid->setCurrentCell(fees_.recordCount() - 1, QStringLiteral("sub_rybh"));
    };
    grid->setAppendHandler(addFee);
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->view(), &QWidget::customContextMenuRequested, this, [this, grid, addFee](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("新增"), this, addFee);
        m.addAction(QStringLiteral("删除"), this, [this, grid]() {
            int row = grid->currentRow();
            if (row < 0) return;
            fees_.moveTo(row);
            // Removes the current fee row without asking for confirmation.
            fees_.remove();
            grid->refresh();
            setModified(true);
        });
        m.exec(grid->view()->viewport()->mapToGlobal(p));
    });
    connect(grid, &ui::DataGrid::valueEdited, this, [this](int, const QString&) { setModified(true); });
    l->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setAutoDefault(true);   // Enter on it (the inputs pass Enter on to the next control)
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    l->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this, grid]() {
        // Commits an open cell editor first, so a value still being typed is in fees_ before Save
        // reads it.
        grid->commitEditor();
        if (Save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &Tfrm_dhdjglA::reject);

    // For an existing rate, the stored WPID replaces the item passed in, and the process code and
    // rate are shown.
    if (autoid_) {
        TJC_GXDEINFO r(data::MainConnection(), autoid_);
        setProcess(r.Text(QStringLiteral("GXBH")));
        rate_->setText(QString::fromStdString(engine::formatNumber(r.Float(QStringLiteral("DJJE")))));
        item_ = r.Int(QStringLiteral("WPID"));
    }
    // Runs for new rates as well, so the item number and name are always filled.
    setItem(item_);
    ui::EnterMovesFocus(this);
    watchInputs();
    // Clears the modified flag last, so filling the inputs above does not count as an edit.
    setModified(false);
}

void Tfrm_dhdjglA::setProcess(const QString& code) {
    process_->setText(code.trimmed());
    processName_->setText(data::fromStd(Tool->Scalar(QStringLiteral("select gxmc from jc_gxinfo where gxbh = ") + SqlText(code.trimmed())).toString()));
}

void Tfrm_dhdjglA::setItem(int item) {
    item_ = item;
    engine::Dataset w;
    Tool->OpenSql(w, QStringLiteral("select wp_no, wp_mc from jc_wpinfo where id = ") + QString::number(item));
    itemNo_->setText(data::CellText(w, 0, "wp_no"));
    itemName_->setText(data::CellText(w, 0, "wp_mc"));
}

bool Tfrm_dhdjglA::Save() {
    bool number = false;
    QString t = rate_->text().trimmed();
    // An empty rate saves as 0 and "1.5" as 1.5. Text like "abc" is rejected and focus returns to
    // the input.
    double rate = t.isEmpty() ? 0 : t.toDouble(&number);
    if (!t.isEmpty() && !number) {
        TKWRTOOL::Inform(QStringLiteral("定额请输入数字"), QStringLiteral("提示"));
        rate_->setFocus();
        return false;
    }
    std::vector<PartnerFee> fees;
    // Each fee row becomes a PartnerFee of date, unit number, fee, and a weight flag that is true
    // for any nonzero sub_zlf.
    for (int r = 0; r < fees_.recordCount(); ++r)
        fees.push_back({data::DateOf(fees_.value(r, fees_.fieldIndex("sub_djrq"))), data::CellText(fees_, r, "sub_rybh"), data::CellNumber(fees_, r, "sub_jqgz"),
                        data::CellInt(fees_, r, "sub_zlf") != 0});
    int id = autoid_;
    // id is written only inside the transaction. On failure autoid_ keeps its old value and the
    // dialog stays open.
    if (!core::SaveInTransaction([&]() { id = SaveItemRate(data::MainConnection(), autoid_, process_->text(), item_, rate, fees); }, QStringLiteral("保存成功")))
        return false;
    // After a new rate is saved, a later Save passes its returned id instead of 0.
    autoid_ = id;
    setModified(false);
    return true;
}

// ---------- "定额明细表" ----------

Tfrm_demx::Tfrm_demx(int item, QWidget* parent) : ListScreen(QStringLiteral("定额明细表"), parent), item_(item) {
    addAction(QStringLiteral("新增.&A"), [this]() { edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = grid()->currentRow();
        if (row < 0 || rates_.isEmpty()) return;
        int autoid = data::CellInt(rates_, row, "AUTOID");
        // Deletes the current row's rate and reloads the list only on success.
        if (core::SaveInTransaction([&]() { TJC_GXDEINFO r(data::MainConnection(), autoid); r.Delete(); }, QStringLiteral("删除成功!!!"))) Reopen();
    }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({Column("GXBH", "工序号", 70), Column("gzmc", "工种名称", 90), Column("gxmc", "工序名称", 120), Column("ljmc", "零件名称", 100),
                        Column("DJJE", "定额", 80, "0.00####")});
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { edit(false); });
    Reopen();
}

void Tfrm_demx::Reopen() { showRows(rates_, ratesSql(), {{"wpid", engine::Value::integer(item_)}}); }

void Tfrm_demx::edit(bool isNew) {
    // Only adding is blocked for a category item; its existing rates can still be edited.
    if (isNew && isCategory(item_)) {
        TKWRTOOL::Inform(kNotLeaf, QStringLiteral("提示"));
        return;
    }
    int row = grid()->currentRow();
    if (!isNew && (row < 0 || rates_.isEmpty())) return;
    Tfrm_dhdjglA dlg(isNew ? 0 : data::CellInt(rates_, row, "AUTOID"), item_, this);
    if (dlg.exec() == QDialog::Accepted) Reopen();
}

// ---------- "定额导出" ----------

Tfrm_detc::Tfrm_detc(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("定额导出"));
    setAccessibleName(windowTitle());
    auto* l = new QVBoxLayout(this);
    all_ = new QRadioButton(QStringLiteral("导出全部定额"), this);
    zero_ = new QRadioButton(QStringLiteral("导出零定额"), this);
    nonZero_ = new QRadioButton(QStringLiteral("导出不为零定额"), this);
    all_->setChecked(true);
    for (auto* b : {all_, zero_, nonZero_}) l->addWidget(b);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(ok);
    row->addWidget(cancel);
    l->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this]() {
        engine::Dataset rows;
        // The radio choice maps to RatesSql: all 0, zero rates 1, non-zero rates 2.
        Tool->OpenSql(rows, RatesSql(zero_->isChecked() ? 1 : nonZero_->isChecked() ? 2 : 0));
        // The grid is never shown; it only carries the columns and rows to the exporter. The
        // dialog closes once the export call returns.
        ui::DataGrid grid;
        grid.setColumns({Column("wp_mc", "品名", 120), Column("GXBH", "工序号", 60), Column("gxmc", "工序名称", 110), Column("wp_gg", "型号", 100),
                         Column("wp_xh", "图号", 100), Column("DJJE", "定额", 80, "0.00####"), Column("BFJE", "报废", 80, "0.00####")});
        grid.setDataset(&rows);
        ui::ExportGridToExcel(grid, this);
        accept();
    });
}

QString Tfrm_detc::RatesSql(int choice) {
    // isnull counts a null rate as 0. So choice 1 includes null rates, and choice 2 keeps only
    // rates above 0, which leaves negative rates to the full export alone.
    QString where = choice == 1 ? QStringLiteral(" where isnull(djje,0)=0") : choice == 2 ? QStringLiteral(" where isnull(djje,0)>0") : QString();
    return QStringLiteral("SELECT a.*,c.gxmc, b.wp_mc,b.wp_xh,b.wp_gg FROM JC_GXDEINFO a left join jc_wpinfo b on a.wpid = b.id left join jc_gxinfo c on a.gxbh = c.gxbh") +
           where + QStringLiteral(" order by wp_xh");
}

} // namespace production
