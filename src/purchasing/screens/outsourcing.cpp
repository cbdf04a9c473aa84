/*
 * Builds the outsourcing screens: a list of standalone ledger corrections with its editor, the
 * 采购调整单 document with its management list, the 委外出库单 document with its query list, and the
 * processing-fee list with its price editor. Each list reads rows with SQL into an engine::Dataset
 * for an upper grid and fills a lower grid from the upper grid's current row. Editors open
 * modally; when one closes with Accepted, the list queries again and reselects the saved id
 * through selectRow. Most saves and deletes run inside core::SaveInTransaction.
 * RegisterOutsourcingScreens publishes the screens by object name and some editors as named links.
 */
#include "purchasing/screens/outsourcing.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "data/tool.h"
#include "master/screens/lists.h"
#include "purchasing/fees.h"
#include "purchasing/jc_mhqzs.h"
#include "purchasing/screens/yields.h"
#include "purchasing/t_whzl.h"
#include "ui/screens.h"
#include <QApplication>
#include <array>
#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using core::Column;
using core::Editable;
using core::Hidden;
using core::Picked;
using core::Summed;
using data::TKWRTOOL;
using data::Tool;

namespace purchasing {

namespace {

engine::Value I(int v) { return engine::Value::integer(v); }
engine::Value T(const QString& s) { return engine::Value::text(data::toStd(s)); }

// The ledger-row columns every correction grid shows.
ui::GridColumns correctionColumns(bool withPartner) {
    // The partner-name column is optional. Tfrm_whdzd passes true because its date-range query can
    // list rows of every partner at once. Tfrm_whdjgl passes false because its rows all belong to
    // one document's partner.
    ui::GridColumns c;
    if (withPartner) c.push_back(Column("dw_mc", "单位名称", 140));
    ui::GridColumns rest = {Column("ztmc", "状态", 50), Column("DJRQ", "登记日期", 90, "yyyy-MM-dd"), Column("ck_mc", "仓库", 80),
                            Column("cl_no", "钢材|物品编号", 100), Column("cl_mc", "钢材|物品名称", 120), Column("cl_gg", "钢材|物品规格", 80),
                            Column("cl_xh", "钢材|物品型号", 80), Summed(Column("CLSL", "钢材|数量", 70, "0.####")), Column("q_no", "钢圈|钢圈编号", 100),
                            Column("q_mc", "钢圈|钢圈名称", 120), Column("q_xh", "钢圈|型号", 80), Column("q_gg", "钢圈|规格", 80),
                            Summed(Column("QSL", "钢圈|数量", 70, "0.####"))};
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

// This is the base query without a WHERE clause; callers append their own "where …" after the
// trailing space. ztmc turns clfg 1 into 增加 and -1 into 减少, and any other value into an empty
// text. jc_wpinfo is joined twice: alias b for the steel item (clwpid, cl_* columns) and alias c
// for the ring item (qwpid, q_* columns).
const char* const kCorrectionSql =
    " SELECT a.*,d.ck_mc,p.dw_mc, case a.clfg when 1 then '增加' when -1 then '减少' else '' end as ztmc, "
    "b.wp_no as cl_no, b.wp_mc as cl_mc, b.wp_gg as cl_gg, b.wp_xh as cl_xh, c.wp_no as q_no, c.wp_mc as q_mc, c.wp_xh as q_xh, c.wp_gg as q_gg "
    "FROM T_WHZL a left join jc_ckinfo d on a.ckid = d.id left join jc_dwinfo p on a.dwid = p.id "
    "left join jc_wpinfo b on a.clwpid = b.id left join jc_wpinfo c on a.qwpid = c.id ";

// Read-only display field. ClickFocus keeps it out of the Tab chain, so Tab moves only between the
// inputs a user can change.
QLineEdit* shown(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

// A labelled input in a form: the label is the input's buddy and its accessible name.
template <class W> W* row(QFormLayout* f, const QString& label, W* w) {
    // The label is created without a parent; addRow gives it one through the form's widget.
    auto* l = new QLabel(label);
    l->setBuddy(w);
    w->setAccessibleName(label);
    f->addRow(l, w);
    return w;
}

// An outside unit picked from the personnel register in its "委外单位" view: the row's rybh and ryxm.
bool pickOutsideUnit(QWidget* parent, const QString& text, QString* code, QString* name) {
    // Lists the register with its filter flag set and the trimmed text as filter. Returns false if
    // the dialog is cancelled or no row is current. code or name may be null to skip that value.
    master::Tfrm_ryinfo s;
    s.List(true, text.trimmed());
    if (s.execModal(parent, QSize(520, 440)) != QDialog::Accepted || s.grid()->currentRow() < 0) return false;
    const int r = s.grid()->currentRow();
    if (code) *code = data::CellText(s.people(), r, "rybh");
    if (name) *name = data::CellText(s.people(), r, "ryxm");
    return true;
}

// "保存" (closes with OK after a save) and "取消" at the bottom of an editor; the same save answers
// the question asked before discarding changes.
void saveAndCancel(ui::EditDialog* dlg, QVBoxLayout* into, std::function<bool()> save) {
    // autoDefault is switched off so that Enter pressed in an input does not also fire 保存 or 取消.
    // Several inputs handle returnPressed themselves.
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save")), QStringLiteral("保存"), dlg);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dlg);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    into->addLayout(buttons);
    // The dialog closes only when save() returns true, so a refused or failed save keeps the
    // user's input on screen.
    QObject::connect(ok, &QPushButton::clicked, dlg, [dlg, save]() {
        if (save()) dlg->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dlg, [dlg]() { dlg->reject(); });
    dlg->setSaver(save);
}

// Scans linearly and sets the current row on each match, so with duplicate keys the last match
// wins. An id of 0 ends the loop before the first row. With no match the current row stays as it
// was.
void selectRow(ui::DataGrid* g, engine::Dataset& d, const char* key, int id) {
    for (int r = 0; id && r < d.recordCount(); ++r)
        if (data::CellInt(d, r, key) == id) g->setCurrentRow(r);
}

} // namespace

// ---------- 委外加工调整单 ----------

Tfrm_whdzd::Tfrm_whdzd(QWidget* parent) : ListScreen(QStringLiteral("委外加工调整单"), parent) {
    setObjectName(QStringLiteral("Tfrm_whdzd"));
    // Applying the date range lists corrections of all partners in the period; changing the
    // partner row narrows the lower grid to that partner again.
    enableDateRange([this]() { showCorrections(true); });
    addAction(QStringLiteral("新增.&A"), [this]() { Edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { Edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeleteCurrent(); }, QStringLiteral("list-remove"));
    addExport(true);
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({Column("dw_mc", "单位名称", 180)});
    addLowerGrid()->setColumns(correctionColumns(true));
    setSideBySide(true);
    setGridShares(1, 4);
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showCorrections(); });
    connect(lowerGrid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { Edit(false); });
    // Only partners that already have at least one T_WHZL row are offered, so a new partner
    // appears here only after its first correction is saved.
    showRows(partners_, QStringLiteral("select * from jc_dwinfo where id in (select dwid from T_WHZL) order by dw_no"));
    showCorrections();
}

// Returns 0 when there is no current row or no partners; showCorrections then filters on dwid = 0.
int Tfrm_whdzd::currentPartner() const {
    const int r = grid()->currentRow();
    return r < 0 || partners_.isEmpty() ? 0 : data::CellInt(partners_, r, "ID");
}

// fid = -1 with glid null or 0 selects corrections not attached to a 采购调整单. Those with glid set
// are listed per document by Tfrm_whdjgl::showRowsOfCurrent instead.
void Tfrm_whdzd::showCorrections(bool allPartners) {
    QString where = QStringLiteral("where fid = -1 and a.djrq >= ") + TKWRTOOL::SqlDate(dateFrom()) + QStringLiteral(" and a.djrq <= ") + TKWRTOOL::SqlDate(dateTo()) +
                    QStringLiteral(" and isnull(glid,0) = 0 ");
    if (!allPartners) where += QStringLiteral(" and a.dwid = ") + QString::number(currentPartner());
    showRows(rows_, QString::fromUtf8(kCorrectionSql) + where + QStringLiteral(" order by a.djrq, a.xh"), {}, lowerGrid());
}

void Tfrm_whdzd::Edit(bool create) {
    const int row = lowerGrid()->currentRow();
    // For editing, the id is the lower grid's AUTOID. With no usable row the id is 0 and the
    // method returns without opening the editor.
    const int id = create ? 0 : (row < 0 || rows_.isEmpty() ? 0 : data::CellInt(rows_, row, "AUTOID"));
    if (!create && !id) return;
    Tfrm_whjgd1 dlg(id, currentPartner(), this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The saved row is read back because the user may have moved it to another partner in the
    // editor. The partner list is reloaded because a first correction adds a partner. The partner
    // is selected before the lower grid is refilled, and the saved row is selected last.
    const int partner = ReadCorrection(data::MainConnection(), dlg.savedId()).dwid;
    showRows(partners_, QStringLiteral("select * from jc_dwinfo where id in (select dwid from T_WHZL) order by dw_no"));
    selectRow(grid(), partners_, "ID", partner);
    showCorrections();
    selectRow(lowerGrid(), rows_, "AUTOID", dlg.savedId());
}

void Tfrm_whdzd::DeleteCurrent() {
    const int row = lowerGrid()->currentRow();
    // Nothing is asked when no correction row is current.
    if (row < 0 || rows_.isEmpty() || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
    const int id = data::CellInt(rows_, row, "AUTOID");
    // The lower grid is refreshed only when the transaction succeeded; a failure leaves the list
    // as it was.
    if (core::SaveInTransaction([&]() { TT_WHZL(data::MainConnection(), id).Delete(); }, QStringLiteral("删除成功"))) showCorrections();
}

// ---------- the correction editor ----------

Tfrm_whjgd1::Tfrm_whjgd1(int autoid, int partner, QWidget* parent) : EditDialog(parent), autoid_(autoid) {
    // autoid 0 opens an empty correction for the given partner; any other value loads that T_WHZL
    // row, and then the partner argument is not used.
    setWindowTitle(QStringLiteral("委外加工调整单"));
    setObjectName(QStringLiteral("Tfrm_whjgd1"));
    auto* top = new QVBoxLayout(this);
    auto* cols = new QHBoxLayout;
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    cols->addLayout(left);
    cols->addLayout(right);
    top->addLayout(cols);
    // 选择 picks a yield record, filtered by the current steel number. A picked yield fills both
    // items and the per-steel ratio through takeYield.
    auto* choose = new QPushButton(QStringLiteral("选择"), this);
    choose->setAutoDefault(false);
    left->addRow(choose);
    steelNo_ = row(left, QStringLiteral("钢材编号："), shown(this));
    steelName_ = row(left, QStringLiteral("钢材名称："), shown(this));
    steelModel_ = row(left, QStringLiteral("钢材型号："), shown(this));
    steelSpec_ = row(left, QStringLiteral("钢材规格："), shown(this));
    steelQty_ = row(left, QStringLiteral("钢材数量："), new QLineEdit(this));
    ringNo_ = row(right, QStringLiteral("钢圈编号："), shown(this));
    ringName_ = row(right, QStringLiteral("钢圈名称："), shown(this));
    ringModel_ = row(right, QStringLiteral("钢圈型号："), shown(this));
    ringSpec_ = row(right, QStringLiteral("钢圈规格："), shown(this));
    ringQty_ = row(right, QStringLiteral("钢圈数量："), new QLineEdit(this));
    // Both quantities accept 0 to 1e12 with up to 4 decimals, matching the 0.#### grid format.
    for (QLineEdit* e : {steelQty_, ringQty_}) e->setValidator(new QDoubleValidator(0, 1e12, 4, e));
    auto* form = new QFormLayout;
    top->addLayout(form);
    partnerNo_ = row(form, QStringLiteral("单位编号："), shown(this));
    auto* pw = new QWidget(this);
    auto* ph = new QHBoxLayout(pw);
    ph->setContentsMargins(0, 0, 0, 0);
    // The name field sits inside a holder widget with its pick button. row() labels the holder, so
    // the field gets its own accessible name further down.
    partnerName_ = shown(pw);
    auto* pick = new QToolButton(pw);
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("选择单位"));
    ph->addWidget(partnerName_);
    ph->addWidget(pick);
    row(form, QStringLiteral("单位名称："), pw);
    partnerName_->setAccessibleName(QStringLiteral("单位名称："));
    store_ = row(form, QStringLiteral("仓库编号："), new QComboBox(this));
    engine::Dataset stores;
    Tool->OpenSql(stores, QStringLiteral("select id, ck_no, ck_mc from jc_ckinfo order by ck_no"));
    // The first entry is blank with data 0, meaning no store. Stores follow in ck_no order with
    // their id as data.
    store_->addItem(QString(), 0);
    for (int r = 0; r < stores.recordCount(); ++r)
        store_->addItem(data::CellText(stores, r, "ck_no") + QLatin1Char(' ') + data::CellText(stores, r, "ck_mc"), data::CellInt(stores, r, "id"));
    date_ = row(form, QStringLiteral("登记日期："), new QDateEdit(this));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Both radio buttons share this dialog as parent, so Qt's auto-exclusivity lets only one be
    // checked without a QButtonGroup.
    raise_ = new QRadioButton(QStringLiteral("委外单位增加数量"), this);
    lower_ = new QRadioButton(QStringLiteral("委外单位减少数量"), this);
    auto* signs = new QHBoxLayout;
    signs->addWidget(raise_);
    signs->addWidget(lower_);
    top->addLayout(signs);
    saveAndCancel(this, top, [this]() { return this->save(); });

    connect(choose, &QPushButton::clicked, this, [this]() {
        if (int y = PickYield(this, steelNo_->text())) takeYield(y);
    });
    connect(pick, &QToolButton::clicked, this, [this]() {
        if (int p = ui::PickPartner(this, partnerName_->text())) setPartner(p);
    });
    // Enter in the steel quantity derives the ring quantity from perSteel_ and moves on to it.
    // Enter there derives the steel quantity back, also passing the current steel quantity, and
    // moves on to the store. 'g' with 12 digits avoids long binary fractions in the text.
    connect(steelQty_, &QLineEdit::returnPressed, this, [this]() {
        ringQty_->setText(QString::number(RingsFromSteel(steelQty_->text().toDouble(), perSteel_), 'g', 12));
        ringQty_->setFocus();
    });
    connect(ringQty_, &QLineEdit::returnPressed, this, [this]() {
        steelQty_->setText(QString::number(SteelFromRings(ringQty_->text().toDouble(), perSteel_, steelQty_->text().toDouble()), 'g', 12));
        store_->setFocus();
    });

    // Existing correction: items, ratio, quantities, partner, store, date and sign come from the
    // stored row.
    if (autoid_) {
        LedgerCorrection k = ReadCorrection(data::MainConnection(), autoid_);
        showItem(k.steel, true);
        showItem(k.ring, false);
        perSteel_ = k.perSteel;
        steelQty_->setText(QString::number(k.steelQty, 'g', 12));
        ringQty_->setText(QString::number(k.ringQty, 'g', 12));
        setPartner(k.dwid);
        // findData returns -1 for a store id not in the list; std::max turns that into the blank
        // entry at index 0.
        store_->setCurrentIndex(std::max(0, store_->findData(k.ckid)));
        date_->setDate(k.date);
        (k.increase ? raise_ : lower_)->setChecked(true);
    } else {
        // New correction: the passed partner (0 leaves the partner blank), the server's date and
        // 增加 as the default sign.
        setPartner(partner);
        date_->setDate(Tool->ServerDate());
        raise_->setChecked(true);
    }
    // Loading called setPartner, which marks the dialog modified. Resetting here, after
    // watchInputs, makes only the user's later edits count as changes.
    watchInputs();
    setModified(false);
}

// The four selected columns are in the same order as the four fields (number, name, model, spec),
// so column f goes to field f. An unknown item id clears the fields and stores 0 as the steel or
// ring id.
void Tfrm_whjgd1::showItem(int item, bool steel) {
    engine::Dataset i;
    Tool->OpenSql(i, QStringLiteral("select wp_no, wp_mc, wp_xh, wp_gg from jc_wpinfo where id = :id"), {{"id", I(item)}});
    std::array<QLineEdit*, 4> fields = steel ? std::array<QLineEdit*, 4>{steelNo_, steelName_, steelModel_, steelSpec_}
                                             : std::array<QLineEdit*, 4>{ringNo_, ringName_, ringModel_, ringSpec_};
    for (int f = 0; f < 4; ++f) fields[f]->setText(i.isEmpty() ? QString() : data::fromStd(i.value(0, f).toString()));
    (steel ? steel_ : ring_) = i.isEmpty() ? 0 : item;
}

// A yield id that reads back as 0 is ignored. Otherwise the yield's steel and blank become the
// steel and ring items. The form is primed for one steel unit: with perTube 12, steel shows 1 and
// rings show 12.
void Tfrm_whjgd1::takeYield(int yieldId) {
    Yield y = ReadYield(data::MainConnection(), yieldId);
    if (!y.id) return;
    showItem(y.steel, true);
    showItem(y.blank, false);
    perSteel_ = y.perTube;
    ringQty_->setText(QString::number(y.perTube, 'g', 12));
    steelQty_->setText(QStringLiteral("1"));
    setModified(true);
}

// An id not found in jc_dwinfo, including 0, clears the partner to 0 and blanks both fields. The
// dialog is still marked modified.
void Tfrm_whjgd1::setPartner(int id) {
    engine::Dataset p;
    Tool->OpenSql(p, QStringLiteral("select dw_no, dw_mc from jc_dwinfo where id = :id"), {{"id", I(id)}});
    partner_ = p.isEmpty() ? 0 : id;
    partnerNo_->setText(p.isEmpty() ? QString() : data::CellText(p, 0, "dw_no"));
    partnerName_->setText(p.isEmpty() ? QString() : data::CellText(p, 0, "dw_mc"));
    setModified(true);
}

// All inputs are copied into a LedgerCorrection before the check. Store and items may be 0; only a
// missing partner refuses the save, with a message.
bool Tfrm_whjgd1::save() {
    LedgerCorrection k;
    k.dwid = partner_;
    k.ckid = store_->currentData().toInt();
    k.date = date_->date();
    k.steel = steel_;
    k.ring = ring_;
    k.steelQty = steelQty_->text().toDouble();
    k.ringQty = ringQty_->text().toDouble();
    k.perSteel = perSteel_;
    k.increase = raise_->isChecked();
    if (!k.dwid) {
        TKWRTOOL::Inform(QStringLiteral("单位名称不能为空"), QStringLiteral("提示"));
        return false;
    }
    // autoid_ takes the id returned by SaveCorrection, so a second save from the same dialog
    // writes to the same row.
    bool ok = core::SaveInTransaction([&]() { autoid_ = SaveCorrection(data::MainConnection(), autoid_, k); });
    if (ok) setModified(false);
    return ok;
}

// ---------- 采购调整单 ----------

Tfrm_whdj::Tfrm_whdj(int id, QWidget* parent)
    : DocumentScreen(std::make_unique<AdjustmentDocument>(data::MainConnection()), QStringLiteral("采购调整单"), QStringLiteral("委外调整单"), parent),
      doc_(static_cast<AdjustmentDocument*>(&model())) {
    // The DocumentScreen owns the AdjustmentDocument created in the initializer; doc_ is a typed
    // pointer to that same model.
    setObjectName(QStringLiteral("Tfrm_whdj"));
    bindDate(QStringLiteral("登记日期："), QStringLiteral("DJRQ"));
    readOnlyText(bindText(QStringLiteral("单位编号："), QStringLiteral("dw_no")));
    // A partner chosen in the header is passed to the document through setPartner.
    addPartnerField([this](int p) { doc_->setPartner(p); });
    readOnlyText(bindText(QStringLiteral("单据编号："), QStringLiteral("DJBH")));
    readOnlyText(bindText(QStringLiteral("制单员："), QStringLiteral("ZDY")));
    bindText(QStringLiteral("备注："), QStringLiteral("bz"), 3);
    setMakerField(QStringLiteral("ZDY"));
    // cl_no is marked Picked; its pick is answered by pickInLine below with a yield record rather
    // than a plain item.
    setLineColumns({Editable(Column("ztmc", "状态", 50)), Picked(Column("cl_no", "钢材|物品编号", 110)), Column("cl_mc", "钢材|物品名称", 120),
                    Column("cl_gg", "钢材|规格", 80), Column("cl_xh", "钢材|型号", 80), Summed(Editable(Column("CLSL", "钢材|数量", 70, "0.####"))),
                    Column("q_no", "钢圈|钢圈编号", 110), Column("q_mc", "钢圈|钢圈名称", 120), Column("q_xh", "钢圈|型号", 80), Column("q_gg", "钢圈|规格", 80),
                    Summed(Editable(Column("QSL", "钢圈|数量", 70, "0.####"))), Editable(Column("sdf", "手动否", 55))});
    setQuantityField(QStringLiteral("CLSL"));
    // If loading the requested id fails, the screen falls back to a new document (id 0).
    if (!tryRun([&]() { doc_->load(id); })) doc_->load(0);
    // A document without lines gets one blank line. Clearing the modified flag afterwards keeps
    // that line alone from counting as an unsaved change.
    if (doc_->lineCount() == 0) {
        doc_->appendLine();
        doc_->setModified(false);
    }
    showHeader();
    restoreLayout();
}

// Only cl_no is handled here; picks in other fields go to the base class. A picked yield fills the
// line through the document, the grid is redrawn, and the cursor moves to the steel quantity CLSL.
void Tfrm_whdj::pickInLine(int row, const QString& field) {
    if (field.compare(QLatin1String("cl_no"), Qt::CaseInsensitive) != 0) return DocumentScreen::pickInLine(row, field);
    if (int y = PickYield(this, doc_->lineText(row, QStringLiteral("cl_no")))) {
        doc_->takeYield(row, y);
        lines()->refresh();
        setCurrentCell(row, QStringLiteral("CLSL"));
    }
}

// Returns true only when the document window closed with Accepted.
bool OpenAdjustmentDocument(QWidget* parent, int id) {
    Tfrm_whdj w(id, parent);
    return w.exec() == QDialog::Accepted;
}

// ---------- 采购管理 ----------

Tfrm_whdjgl::Tfrm_whdjgl(QWidget* parent) : ListScreen(QStringLiteral("采购管理"), parent) {
    setObjectName(QStringLiteral("Tfrm_whdjgl"));
    // Partner-name filter. The pick button writes the chosen partner's name into it, and both the
    // pick and Enter run the query.
    partner_ = addBandField(QStringLiteral("单位名称："), new QLineEdit(this));
    auto* pick = new QToolButton(this);
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("选择单位"));
    filterBand()->addWidget(pick);
    connect(pick, &QToolButton::clicked, this, [this]() {
        engine::Dataset p;
        if (int id = ui::PickPartner(this, partner_->text())) {
            Tool->OpenSql(p, QStringLiteral("select dw_mc from jc_dwinfo where id = :id"), {{"id", I(id)}});
            partner_->setText(p.isEmpty() ? QString() : data::CellText(p, 0, "dw_mc"));
            Query();
        }
    });
    connect(partner_, &QLineEdit::returnPressed, this, [this]() { Query(); });
    enableDateRange([this]() { Query(); });
    addAction(QStringLiteral("新增.&A"), [this]() { Edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { Edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeleteCurrent(); }, QStringLiteral("list-remove"));
    addExport();
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({Column("DJRQ", "登记日期", 90, "yyyy-MM-dd"), Column("DJBH", "单据编号", 130), Column("dw_no", "单位编号", 90),
                        Column("dw_mc", "单位名称", 180), Column("ZDY", "制单员", 80), Column("bz", "备注", 200)});
    // The lower grid omits the partner column because all its rows belong to the current
    // document's partner.
    addLowerGrid()->setColumns(correctionColumns(false));
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showRowsOfCurrent(); });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { Edit(false); });
    Query();
}

// Returns 0 when there is no current row or no documents.
int Tfrm_whdjgl::currentId() const {
    const int r = grid()->currentRow();
    return r < 0 || docs_.isEmpty() ? 0 : data::CellInt(docs_, r, "ID");
}

// Filters on dw_mc with a LIKE text built from the trimmed name, and on the date range. The lower
// grid is refreshed afterwards because the current document may have changed.
void Tfrm_whdjgl::Query() {
    showRows(docs_, QStringLiteral(" select a.*,b.dw_no,b.dw_mc from wh_dzd a left join jc_dwinfo b on a.dwid = b.id where isnull(dw_mc,'')   like ") +
                        data::SqlLikeText(partner_->text().trimmed()) + QStringLiteral(" and djrq >=") + TKWRTOOL::SqlDate(dateFrom()) +
                        QStringLiteral(" and djrq <= ") + TKWRTOOL::SqlDate(dateTo()) + QStringLiteral(" order by a.djrq, a.djbh"));
    showRowsOfCurrent();
}

void Tfrm_whdjgl::showRowsOfCurrent() {
    // With no current document the parameter is -1, not 0. glid = 0 would match the standalone
    // corrections that Tfrm_whdzd lists.
    showRows(rows_, QString::fromUtf8(kCorrectionSql) + QStringLiteral("where a.fid = -1 and a.glid = :id order by a.xh"), {{"id", I(currentId() ? currentId() : -1)}},
             lowerGrid());
}

// After an accepted save, the saved id is reselected, or the original id if savedId() gives 0.
void Tfrm_whdjgl::Edit(bool create) {
    const int id = create ? 0 : currentId();
    if (!create && !id) return;
    Tfrm_whdj w(id, this);
    if (w.exec() != QDialog::Accepted) return;
    Query();
    selectRow(grid(), docs_, "ID", w.savedId() ? w.savedId() : id);
}

// A successful delete shows 删除成功 and then reloads the list.
void Tfrm_whdjgl::DeleteCurrent() {
    const int id = currentId();
    if (!id || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
    if (core::SaveInTransaction([&]() { TWH_DZD(data::MainConnection(), id).Delete(); }, QStringLiteral("删除成功"))) Query();
}

// ---------- 委外出库单 ----------

Tfrm_whckd::Tfrm_whckd(int id, QWidget* parent)
    : DocumentScreen(std::make_unique<OutsourcingIssue>(data::MainConnection()), QStringLiteral("委外出库单"), QStringLiteral("委外领料单"), parent),
      doc_(static_cast<OutsourcingIssue*>(&model())) {
    // The heading 委外领料单 differs from the window title 委外出库单.
    setObjectName(QStringLiteral("Tfrm_whckd"));
    setHeading(QStringLiteral("委外领料单"));
    QToolButton* unitPick = nullptr;
    QToolButton* processPick = nullptr;
    // Unit and process are read-only fields that are not bound to the header. They change only
    // through their pick button or Enter, and show header values kept in step further down.
    QLineEdit* unit = addPickField(QStringLiteral("单位名称："), QStringLiteral("选择委外单位"), &unitPick);
    QLineEdit* process = addPickField(QStringLiteral("工序名称："), QStringLiteral("选择工序"), &processPick);
    unit->setReadOnly(true);
    process->setReadOnly(true);
    connect(unitPick, &QToolButton::clicked, this, [this]() { PickUnit(); });
    connect(processPick, &QToolButton::clicked, this, [this]() { PickProcessCode(); });
    connect(unit, &QLineEdit::returnPressed, this, [this]() { PickUnit(); });
    connect(process, &QLineEdit::returnPressed, this, [this]() { PickProcessCode(); });
    bindDate(QStringLiteral("日期："), QStringLiteral("DJRQ"));
    readOnlyText(bindText(QStringLiteral("委外单号："), QStringLiteral("DJBH")));
    bindDate(QStringLiteral("交货日期："), QStringLiteral("jhrq"));
    bindText(QStringLiteral("提货人："), QStringLiteral("THY"));
    readOnlyText(bindText(QStringLiteral("制单人："), QStringLiteral("ZDY")));
    bindText(QStringLiteral("发货人："), QStringLiteral("FHY"));
    bindText(QStringLiteral("备注："), QStringLiteral("BZ"), 2);
    state_ = new QLabel(this);
    filterBand()->addWidget(state_);
    auto* choose = new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")), QStringLiteral("选择"), this);
    choose->setAutoDefault(false);
    filterBand()->addWidget(choose);
    filterBand()->addStretch(1);
    connect(choose, &QPushButton::clicked, this, [this]() { ChooseTaskOrders(); });
    setMakerField(QStringLiteral("ZDY"));
    setLineColumns({Column("SUB_RWDH", "任务单号", 120), Column("scph", "生产批号", 90), Editable(Column("SUB_FLRQ", "发料日期", 90, "yyyy-MM-dd")),
                    Column("wp_no", "货号", 100), Column("wp_mc", "品名", 120), Column("wp_xh", "图号", 90), Column("wp_gg", "规格", 80),
                    Summed(Editable(Column("SUB_LLSL", "数量", 70, "0.####"))), Column("wp_jldw", "计量单位", 60),
                    Summed(Editable(Column("sub_zl", "重量", 70, "0.####"))), Editable(Column("SUB_BZ", "备注", 140))});
    setQuantityField(QStringLiteral("SUB_LLSL"));
    // printing waits for the approval when the parameter says so
    auto* menu = new QMenu(printButton());
    menu->addAction(QStringLiteral("打印"), this, [this]() { Print(false); });
    menu->addAction(QStringLiteral("打印设计"), this, [this]() { Print(true); });
    printButton()->setMenu(menu);
    // A failed load falls back to a new issue, as in Tfrm_whdj.
    if (!tryRun([&]() { doc_->load(id); })) doc_->load(0);
    // setUnit and setProcess change the header, and the onHeaderChange handlers copy DWMC and gxmc
    // back into the two read-only fields.
    unit->setText(doc_->headerText(QStringLiteral("DWMC")));
    process->setText(doc_->headerText(QStringLiteral("gxmc")));
    doc_->onHeaderChange({"DWMC"}, [this, unit]() { unit->setText(doc_->headerText(QStringLiteral("DWMC"))); });
    doc_->onHeaderChange({"gxmc"}, [this, process]() { process->setText(doc_->headerText(QStringLiteral("gxmc"))); });
    // Cleared after the handlers are connected, so loading does not count as a change.
    doc_->setModified(false);
    showHeader();
    showState();
    restoreLayout();
}

// Shows 已审 or 未审 from the document's approved() flag.
void Tfrm_whckd::showState() { state_->setText(doc_->approved() ? QStringLiteral("已审") : QStringLiteral("未审")); }

// Only the chosen unit's name is used; the code pointer is null so it is skipped. Returns false on
// cancel.
bool Tfrm_whckd::PickUnit() {
    QString name;
    if (!pickOutsideUnit(this, QString(), nullptr, &name)) return false;
    doc_->setUnit(name);
    return true;
}

// An empty code means the process pick was cancelled, and the header is left unchanged.
bool Tfrm_whckd::PickProcessCode() {
    const QString code = master::PickProcess(this);
    if (code.isEmpty()) return false;
    doc_->setProcess(code);
    return true;
}

// Task orders are offered only for the header's process number GXBH. Without one, the user is told
// to choose a process first.
bool Tfrm_whckd::ChooseTaskOrders() {
    const QString process = doc_->headerText(QStringLiteral("GXBH")).trimmed();
    if (process.isEmpty()) {
        TKWRTOOL::Inform(QStringLiteral("请选择工序名称"), QStringLiteral("提示"));
        return false;
    }
    ui::ListScreen s(QStringLiteral("生产任务单选择"));
    s.setObjectName(QStringLiteral("Tfrm_whrwdsel"));
    engine::Dataset orders;
    // The query captures s and orders by reference; both live until this method returns, and so
    // does the list that stores the callback.
    auto query = [&]() { s.showRows(orders, TaskOrdersWithOpenStepSql(process, s.dateFrom(), s.dateTo())); };
    s.enableDateRange(query);
    s.addAction(QStringLiteral("确定"), [&]() { s.acceptPick(); }, QStringLiteral("emblem-default"));
    s.grid()->setColumns({Column("RWDH", "任务单号", 120), Column("scph", "生产批号", 90), Column("XDRQ", "下单日期", 90, "yyyy-MM-dd"), Column("wp_no", "货号", 100),
                          Column("wp_mc", "品名", 130), Column("wp_xh", "图号", 90), Column("wp_gg", "规格", 80), Column("JLSL", "计划数量", 80, "0.##")});
    query();
    if (s.execModal(this, QSize(820, 480)) != QDialog::Accepted) return false;
    std::vector<int> chosen;
    // Every selected row is taken. If none is selected, the current row is used. An empty choice
    // is still passed on, and the method returns false.
    for (const QModelIndex& i : s.grid()->view()->selectionModel()->selectedRows()) chosen.push_back(data::CellInt(orders, i.row(), "ID"));
    if (chosen.empty() && s.grid()->currentRow() >= 0) chosen.push_back(data::CellInt(orders, s.grid()->currentRow(), "ID"));
    doc_->appendTaskOrders(chosen);
    lines()->refresh();
    return !chosen.empty();
}

// Print design is always allowed. Preview requires a saved issue that IssuePrintable accepts;
// otherwise the user is told it must be approved first.
void Tfrm_whckd::Print(bool design) {
    if (!design && (doc_->isNew() || !IssuePrintable(data::MainConnection(), doc_->id()))) {
        TKWRTOOL::Inform(QStringLiteral("要审核好后，才能打印"), QStringLiteral("提示"));
        return;
    }
    if (design) ui::DesignReport(QStringLiteral("委外领料单"), reportData(), this);
    else ui::PreviewReport(QStringLiteral("委外领料单"), reportData(), this);
}

// Returns true only when the issue window closed with Accepted; Tfrm_whdcx queries again only
// then.
bool OpenOutsourcingIssue(QWidget* parent, int id) {
    Tfrm_whckd w(id, parent);
    return w.exec() == QDialog::Accepted;
}

// ---------- 委外出库查询 ----------

Tfrm_whdcx::Tfrm_whdcx(QWidget* parent) : ListScreen(QStringLiteral("委外出库查询"), parent) {
    setObjectName(QStringLiteral("Tfrm_whdcx"));
    // Unit filter matched with LIKE against DWMC; Enter runs the query.
    unit_ = addBandField(QStringLiteral("委外单位："), new QLineEdit(this));
    connect(unit_, &QLineEdit::returnPressed, this, [this]() { Query(); });
    // When ticked, only issues with djzt 0 or null are listed, the ones whose 审核否 column shows 未审.
    // Ticking does not query by itself; it applies on the next query.
    open_ = new QCheckBox(QStringLiteral("查看未发货"), this);
    filterBand()->addWidget(open_);
    enableDateRange([this]() { Query(); }, QStringLiteral("制单日期从："));
    addAction(QStringLiteral("编辑"), [this]() { Edit(); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeleteCurrent(); }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("审核状态"), [this]() { ToggleApproval(); }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("入库处理"), [this]() { BookReturns(); }, QStringLiteral("go-down"));
    addExport();
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({Column("shmc", "审核否", 55), Column("GXBH", "工序号", 60), Column("gxmc", "工序名称", 90), Column("DWMC", "单位名称", 140),
                        Column("DJRQ", "日期", 90, "yyyy-MM-dd"), Column("jhrq", "交货日期", 90, "yyyy-MM-dd"), Column("THY", "提货人", 70), Column("ZDY", "制单员", 70),
                        Column("FHY", "发货员", 70), Column("BZ", "备注", 120), Column("DJBH", "单据编号", 130)});
    addLowerGrid()->setColumns({Column("SUB_RWDH", "任务单号", 120), Column("scph", "生产批号", 90), Column("wp_no", "货号", 100), Column("wp_xh", "图号", 90),
                                Column("wp_mc", "品名", 120), Column("wp_gg", "规格", 80), Column("SUB_FLRQ", "发料日期", 90, "yyyy-MM-dd"),
                                Summed(Column("SUB_LLSL", "出库数量", 75, "0.####")), Summed(Column("sub_rksl", "入库数量", 75, "0.####")),
                                Summed(Column("wfsl", "未回数量", 75, "0.####")), Column("wp_jldw", "计量单位", 60), Summed(Column("sub_zl", "重量", 70, "0.####")),
                                Column("SUB_BZ", "备注", 120)});
    // back_ holds one flag per issue row, in query order. Rows whose flag is false get a coloured
    // background and red text. Rows with no matching flag stay unstyled.
    grid()->model()->setRowStyler([this](int row, int role) -> QVariant {
        if (row < 0 || row >= static_cast<int>(back_.size()) || back_[row]) return {};
        if (role == Qt::BackgroundRole) return QBrush(QColor(0xC0, 0xDC, 0xC0));   // money green
        if (role == Qt::ForegroundRole) return QBrush(Qt::red);
        return {};
    });
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showLinesOfCurrent(); });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { Edit(); });
    connect(lowerGrid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { BookReturns(); });
    Query();
}

int Tfrm_whdcx::currentId() const {
    const int r = grid()->currentRow();
    return r < 0 || issues_.isEmpty() ? 0 : data::CellInt(issues_, r, "ID");
}

// The current issue id is kept before reloading and reselected afterwards, so a refresh after
// edit, delete or approval stays on the same issue when it still exists.
void Tfrm_whdcx::Query() {
    const int keep = currentId();
    QString sql = QStringLiteral("select a.*,b.gxmc, case when isnull(a.djzt,0) = 1 then '已审' else '未审' end as shmc from WH_LL a left join jc_gxinfo b on a.gxbh = b.gxbh  "
                                 "where isnull(dwmc,'') like ") +
                  data::SqlLikeText(unit_->text().trimmed()) + QStringLiteral(" and djrq>=") + TKWRTOOL::SqlDate(dateFrom()) + QStringLiteral("  and djrq<=  ") +
                  TKWRTOOL::SqlDate(dateTo());
    if (open_->isChecked()) sql += QStringLiteral(" and isnull(djzt,0) = 0");
    back_.clear();
    Tool->OpenSql(issues_, sql + QStringLiteral(" order by a.djrq, a.djbh"));
    // Each issue costs one extra FullyReturned lookup. back_ is filled before the grid gets the
    // dataset, so the styler never sees rows without flags.
    for (int r = 0; r < issues_.recordCount(); ++r) back_.push_back(FullyReturned(data::MainConnection(), data::CellInt(issues_, r, "ID")));
    grid()->setDataset(&issues_);
    updateStatus();
    selectRow(grid(), issues_, "ID", keep);
    showLinesOfCurrent();
}

void Tfrm_whdcx::showLinesOfCurrent() {
    // wfsl is the quantity still out: sub_llsl minus sub_rksl, with no returns counted as 0. For
    // example, 100 issued and 60 returned gives 40. Lines belong to the issue through wh_fid.
    showRows(lines_,
             QStringLiteral("select a.*, b.wp_no, b.wp_mc, b.wp_xh, b.wp_gg, b.wp_jldw, c.scph, a.sub_llsl - isnull(a.sub_rksl,0) as wfsl from SC_LLD a "
                            "left join jc_wpinfo b on a.sub_wpid = b.id left join SC_RWD c on a.sub_zid = c.id where a.wh_fid = :id order by a.id"),
             {{"id", I(currentId() ? currentId() : -1)}}, lowerGrid());
}

void Tfrm_whdcx::Edit() {
    const int id = currentId();
    if (id && OpenOutsourcingIssue(this, id)) Query();
}

// Errors from DeleteOutsourcingIssue are shown to the user and end the method without requerying.
void Tfrm_whdcx::DeleteCurrent() {
    const int id = currentId();
    if (!id || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
    try {
        DeleteOutsourcingIssue(data::MainConnection(), id);
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return;
    }
    TKWRTOOL::Inform(QStringLiteral("删除成功!!!"), QStringLiteral("提示"));
    Query();
}

// The toggle and the read-back of the new state run in one transaction. The resulting state is
// then reported as 已审 or 未审 before the list reloads.
void Tfrm_whdcx::ToggleApproval() {
    const int id = currentId();
    if (!id) return;
    bool approved = false;
    if (!core::SaveInTransaction([&]() {
            TWH_LL h(data::MainConnection(), id);
            h.ToggleApproval();
            approved = h.Approved();
        }, QString()))
        return;
    TKWRTOOL::Inform(approved ? QStringLiteral("已审") : QStringLiteral("未审"), QStringLiteral("提示"));
    Query();
}

void Tfrm_whdcx::BookReturns() {
    const int r = lowerGrid()->currentRow();
    if (r < 0 || lines_.isEmpty()) return;
    // The link receives the production order (SUB_ZID) and the order line (SUB_FID) of the current
    // issue line. fromList false marks that it is opened from here; the list is queried again only
    // when the link returns true.
    QVariantMap key{{QStringLiteral("order"), data::CellInt(lines_, r, "SUB_ZID")}, {QStringLiteral("line"), data::CellInt(lines_, r, "SUB_FID")},
                    {QStringLiteral("fromList"), false}};
    if (core::FollowLink(QStringLiteral("process line sheet"), key, 1).toBool()) Query();
}

// ---------- 委外加工费管理 ----------

Tfrm_whjg::Tfrm_whjg(QWidget* parent) : ListScreen(QStringLiteral("委外加工费管理"), parent) {
    setObjectName(QStringLiteral("Tfrm_whjg"));
    addAction(QStringLiteral("新增.&A"), [this]() { Edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { Edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeleteCurrent(); }, QStringLiteral("list-remove"));
    addExport(true);
    addAction(QStringLiteral("退出.&Q"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    // Processors are register rows flagged iswxdwf = 1; the fee rows are keyed by their rybh.
    grid()->setColumns({Column("rybh", "单位编号", 70), Column("ryxm", "单位名称", 150)});
    addLowerGrid()->setColumns({Column("wp_no", "物品编号", 110), Column("wp_mc", "物品名称", 130), Column("wp_xh", "型号", 90), Column("wp_gg", "规格", 80),
                                Column("wp_jldw", "计量单位", 60), Column("JGJE", "加工费用", 80, "0.00##"), Column("ZDRQ", "制单日期", 90, "yyyy-MM-dd")});
    setSideBySide(true);
    setGridShares(1, 3);
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showFees(); });
    connect(lowerGrid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { Edit(false); });
    showRows(processors_, QStringLiteral("select * from jc_ryinfo where iswxdwf = 1 order by rybh"));
    showFees();
}

// Returns the current processor's rybh, or an empty text when no row is current.
QString Tfrm_whjg::currentProcessor() const {
    const int r = grid()->currentRow();
    return r < 0 || processors_.isEmpty() ? QString() : data::CellText(processors_, r, "rybh");
}

// keep is the AUTOID to reselect after reloading; 0 leaves the selection to the grid.
void Tfrm_whjg::showFees(int keep) {
    showRows(fees_, QStringLiteral("select a.*,wp_no,wp_mc,wp_xh,wp_gg,wp_jldw from JC_WPJGB a left join jc_wpinfo b on a.wpid = b.id where a.ygbh = ") +
                        data::SqlText(currentProcessor()) + QStringLiteral(" order by b.wp_no"),
             {}, lowerGrid());
    selectRow(lowerGrid(), fees_, "AUTOID", keep);
}

// New and edit both need a current processor. Edit also needs a current fee row, and the saved row
// is reselected after an accepted close.
void Tfrm_whjg::Edit(bool create) {
    const QString processor = currentProcessor();
    if (processor.isEmpty()) return;
    const int r = lowerGrid()->currentRow();
    const int id = create ? 0 : (r < 0 || fees_.isEmpty() ? 0 : data::CellInt(fees_, r, "AUTOID"));
    if (!create && !id) return;
    Tfrm_whjgdj dlg(id, processor, this);
    if (dlg.exec() == QDialog::Accepted) showFees(dlg.savedId());
}

// The delete runs only after a confirmation and reloads the fee list on success.
void Tfrm_whjg::DeleteCurrent() {
    const int r = lowerGrid()->currentRow();
    if (r < 0 || fees_.isEmpty() || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
    const int id = data::CellInt(fees_, r, "AUTOID");
    if (core::SaveInTransaction([&]() { TJC_WPJGB(data::MainConnection(), id).Delete(); }, QStringLiteral("删除成功"))) showFees();
}

// ---------- 委外价格管理 ----------

Tfrm_whjgdj::Tfrm_whjgdj(int autoid, const QString& processor, QWidget* parent) : EditDialog(parent), autoid_(autoid), processor_(processor) {
    // The processor code is fixed for the dialog's lifetime. Its name is looked up once for
    // display.
    setWindowTitle(QStringLiteral("委外价格管理"));
    setObjectName(QStringLiteral("Tfrm_whjgdj"));
    auto* top = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("委外单位价格"), this);
    top->addWidget(heading);
    auto* f = new QFormLayout;
    top->addLayout(f);
    engine::Dataset p;
    Tool->OpenSql(p, QStringLiteral("select rybh, ryxm from jc_ryinfo where rybh = :b"), {{"b", T(processor)}});
    row(f, QStringLiteral("单位编号："), shown(this))->setText(processor);
    row(f, QStringLiteral("单位名称："), shown(this))->setText(p.isEmpty() ? QString() : data::CellText(p, 0, "ryxm"));
    auto* iw = new QWidget(this);
    auto* ih = new QHBoxLayout(iw);
    ih->setContentsMargins(0, 0, 0, 0);
    itemNo_ = new QLineEdit(iw);
    auto* pick = new QToolButton(iw);
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("选择物品"));
    ih->addWidget(itemNo_);
    ih->addWidget(pick);
    row(f, QStringLiteral("物品编号："), iw);
    itemNo_->setAccessibleName(QStringLiteral("物品编号："));
    itemName_ = row(f, QStringLiteral("物品名称："), shown(this));
    model_ = row(f, QStringLiteral("型号："), shown(this));
    spec_ = row(f, QStringLiteral("规格："), shown(this));
    unit_ = row(f, QStringLiteral("计量单位："), shown(this));
    fee_ = row(f, QStringLiteral("加工费："), new QLineEdit(this));
    fee_->setValidator(new QDoubleValidator(0, 1e9, 4, fee_));
    date_ = row(f, QStringLiteral("制单日期："), new QDateEdit(this));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    saveAndCancel(this, top, [this]() { return this->save(); });
    // The item is picked with the typed item number as filter, from the button or from Enter. A
    // pick fills the item fields, marks the dialog modified and moves on to the fee.
    auto pickItem = [this]() {
        if (int item = ui::PickItem(this, itemNo_->text().trimmed())) {
            setItem(item);
            setModified(true);
            fee_->setFocus();
        }
    };
    connect(pick, &QToolButton::clicked, this, pickItem);
    connect(itemNo_, &QLineEdit::returnPressed, this, pickItem);
    // Editing loads the stored item, fee and date of the JC_WPJGB row; a new price starts at the
    // server's date.
    if (autoid_) {
        TJC_WPJGB r(data::MainConnection(), autoid_);
        setItem(r.Int(QStringLiteral("WPID")));
        fee_->setText(QString::number(r.Float(QStringLiteral("JGJE")), 'g', 12));
        date_->setDate(r.Date(QStringLiteral("ZDRQ")));
    } else {
        date_->setDate(Tool->ServerDate());
    }
    watchInputs();
    setModified(false);
}

// Columns and fields share the order number, name, model, spec, unit. An unknown id sets item_ to
// 0 and also clears the typed item number.
void Tfrm_whjgdj::setItem(int item) {
    engine::Dataset i;
    Tool->OpenSql(i, QStringLiteral("select wp_no, wp_mc, wp_xh, wp_gg, wp_jldw from jc_wpinfo where id = :id"), {{"id", I(item)}});
    item_ = i.isEmpty() ? 0 : item;
    QLineEdit* to[] = {itemNo_, itemName_, model_, spec_, unit_};
    for (int f = 0; f < 5; ++f) to[f]->setText(i.isEmpty() ? QString() : data::fromStd(i.value(0, f).toString()));
}

bool Tfrm_whjgdj::save() {
    // autoid_ takes the returned id, so saving again from the same dialog updates the same row.
    bool ok = core::SaveInTransaction([&]() { autoid_ = SaveProcessingFee(data::MainConnection(), autoid_, processor_, item_, fee_->text().toDouble(), date_->date()); });
    if (ok) setModified(false);
    return ok;
}

// ---------- registration ----------

void RegisterOutsourcingScreens() {
    // Screens are registered under their object names. The outgoing-issue screen always opens as a
    // new issue.
    ui::RegisterScreen(QStringLiteral("Tfrm_whdzd"), [](QWidget* p) -> QWidget* { return new Tfrm_whdzd(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whdjgl"), [](QWidget* p) -> QWidget* { return new Tfrm_whdjgl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whckd"), [](QWidget* p) -> QWidget* { return new Tfrm_whckd(0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whdcx"), [](QWidget* p) -> QWidget* { return new Tfrm_whdcx(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_whjg"), [](QWidget* p) -> QWidget* { return new Tfrm_whjg(p); });
    // Each link opens its window over the active window and returns whether it was accepted. The
    // correction editor opened by link gets partner 0, so a new correction starts with no partner.
    core::RegisterLink(QStringLiteral("open outsourcing adjustment"), QString(), QStringLiteral("委外加工调整单"), [](const QVariant& id, int) -> QVariant {
        Tfrm_whjgd1 dlg(id.toInt(), 0, QApplication::activeWindow());
        return dlg.exec() == QDialog::Accepted;
    });
    core::RegisterLink(QStringLiteral("purchase adjustment"), QString(), QStringLiteral("采购调整单"),
                       [](const QVariant& id, int) -> QVariant { return OpenAdjustmentDocument(QApplication::activeWindow(), id.toInt()); });
    core::RegisterLink(QStringLiteral("purchase management"), QString(), QStringLiteral("采购管理"), [](const QVariant&, int) -> QVariant {
        Tfrm_whdjgl s;
        return s.execModal(QApplication::activeWindow(), QSize(1000, 620)) == QDialog::Accepted;
    });
}

} // namespace purchasing
