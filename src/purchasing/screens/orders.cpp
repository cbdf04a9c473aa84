#include "purchasing/screens/orders.h"
#include "core/columns.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "data/tool.h"
#include "purchasing/purchaseorder.h"
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

using core::Column;
using core::Editable;
using core::ItemColumn;
using core::Picked;
using core::Summed;
using data::TKWRTOOL;
using data::Tool;

namespace purchasing {

namespace {

// the lines of an order, as both order screens show them
const char* const kOrderLinesSql = "select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw from cg_ddsub a left join jc_wpinfo b on a.sub_wpid = b.id "
                                   "where sub_fid =:id order by a.autoid";

ui::GridColumns orderColumns(bool withState) {
    ui::GridColumns c = {{"SHZT", "审核状态", 70}, {"DJBH", "单据编号", 130}, {"dw_no", "单位编号", 80}, {"dw_mc", "单位名称", 170}, {"DJRQ", "登记日期", 90}};
    if (withState) c.push_back({"djztmc", "单据状态", 70});
    ui::GridColumns rest = {{"ZDR", "制单员", 70}, {"BZ", "备注", 150}, {"WCBZ", "完成状态", 80}, {"JHRQ", "交货日期", 90}, {"shy", "审核员", 70}};
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

ui::GridColumns orderLineColumns() {
    return {Column("sub_ph", "批号", 80), ItemColumn("wp_no"), ItemColumn("wp_mc"), ItemColumn("wp_xh"), ItemColumn("wp_gg"), ItemColumn("wp_jldw"),
            Summed(Column("SUB_DDSL", "订单数量", 80, "0.####")), Column("SUB_WPDJ", "单价", 70, "0.00##"), Summed(Column("SUB_DDJE", "金额", 90, "0.00")),
            Summed(Column("SUB_RKSL", "入库数量", 80, "0.####")), Summed(Column("SUB_TKSL", "退货数量", 80, "0.####")), Column("SUB_BZ", "备注", 120),
            Column("SUB_JHRQ", "交货日期", 90)};
}

// the approval and completion columns of orders written elsewhere may be empty: empty counts as not
// approved and not completed
const char* const kPageConditions[] = {
    "isnull(a.shzt,'') <> '已审'",
    "a.shzt = '已审' and isnull(a.djzt,0) = 0",
    "a.shzt = '已审' and isnull(a.djzt,0) > 0",
};

} // namespace

// ---------- 采购订单管理 ----------

Tfrm_cgddgl::Tfrm_cgddgl(QWidget* parent) : ListScreen(QStringLiteral("采购订单管理"), parent) {
    setObjectName(QStringLiteral("Tfrm_cgddgl"));
    tabs_ = new QTabBar(this);
    tabs_->addTab(QStringLiteral("待审采购订单"));
    tabs_->addTab(QStringLiteral("已审采购订单"));
    tabs_->addTab(QStringLiteral("已完成采购订单"));
    tabs_->setAccessibleName(QStringLiteral("订单状态"));
    filterBand()->addWidget(tabs_);
    filterBand()->addStretch(1);
    auto add = [this](const char* text, int page, std::function<void()> f, const char* icon) {
        QAction* a = addAction(QString::fromUtf8(text), std::move(f), QString::fromUtf8(icon));
        pageActions_.emplace_back(a, page);
    };
    add("审核", Pending, [this]() { Run(OrderAction::Approve); }, "emblem-default");
    add("删除", Pending, [this]() { Run(OrderAction::Delete); }, "list-remove");
    add("编辑.&E", Pending, [this]() { Edit(false); }, "document-properties");
    add("新增.&A", Pending, [this]() { Edit(true); }, "list-add");
    add("反审", Approved, [this]() { Run(OrderAction::Unapprove); }, "edit-undo");
    add("强制完成", Approved, [this]() { Run(OrderAction::ForceComplete); }, "process-stop");
    add("取消完成", Completed, [this]() { Run(OrderAction::CancelForceComplete); }, "edit-redo");
    add("刷新", -1, [this]() { Refresh(); }, "view-refresh");
    add("退出.&Q", -1, [this]() { closeScreen(); }, "application-exit");
    grid()->setColumns(orderColumns(true));
    addLowerGrid()->setColumns(orderLineColumns());
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showLines(); });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) {
        if (page_ == Pending) Edit(false);
    });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int p) { showPage(p); });
    showPage(Pending);
}

int Tfrm_cgddgl::currentId() const {
    int row = grid()->currentRow();
    return row < 0 || !orders_.isOpen() || orders_.isEmpty() ? 0 : data::CellInt(orders_, row, "ID");
}

void Tfrm_cgddgl::showPage(int page) {
    if (tabs_->currentIndex() != page) {
        tabs_->setCurrentIndex(page);   // comes back here through the tab's signal
        return;
    }
    page_ = page;
    ui::GridColumns cols = orderColumns(page != Pending);
    grid()->setColumns(cols);
    enableActions();
    Refresh();
}

void Tfrm_cgddgl::enableActions() {
    for (auto& [a, p] : pageActions_) a->setEnabled(p < 0 || p == page_);
}

void Tfrm_cgddgl::Refresh() {
    int keep = currentId();
    showRows(orders_, QStringLiteral("select a.*,b.dw_no,b.dw_mc,case when isnull(a.djzt,0) > 0 then '已完成' else '未完成' end as djztmc "
                                     "from cg_dd a left join jc_dwinfo b on a.dwid = b.id where ") +
                          QString::fromUtf8(kPageConditions[page_]) + QStringLiteral(" order by a.djrq, a.djbh"));
    for (int r = 0; r < orders_.recordCount(); ++r)
        if (data::CellInt(orders_, r, "ID") == keep) grid()->setCurrentRow(r);
    showLines();
}

void Tfrm_cgddgl::showLines() {
    showRows(lines_, QString::fromUtf8(kOrderLinesSql), {{"id", engine::Value::integer(currentId() ? currentId() : -1)}}, lowerGrid());
    updateStatus();
}

void Tfrm_cgddgl::Run(OrderAction action) {
    int id = currentId();
    if (!id) return;
    if (action == OrderAction::Delete && !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
    try {
        RunOrderAction(&data::DM->adoc, id, action);
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return;
    }
    TKWRTOOL::Inform(action == OrderAction::Delete ? QStringLiteral("删除成功") : QStringLiteral("处理成功"), QStringLiteral("提示"));
    Refresh();
}

void Tfrm_cgddgl::Edit(bool create) {
    int id = create ? 0 : currentId();
    if (!create && !id) return;
    if (OpenPurchaseOrder(this, id)) Refresh();
}

// ---------- 采购订单 ----------

Tfrm_cgdd::Tfrm_cgdd(int id, QWidget* parent)
    : DocumentScreen(std::make_unique<PurchaseOrder>(&data::DM->adoc), QStringLiteral("采购订单"), QStringLiteral("采购订单"), parent),
      order_(static_cast<PurchaseOrder*>(&model())) {
    setObjectName(QStringLiteral("Tfrm_cgdd"));
    ui::StandardHeader h;
    h.partnerChosen = [this](int p) { order_->setPartner(p); };
    addStandardHeader(h);
    bindDate(QStringLiteral("交货日期："), QStringLiteral("JHRQ"));
    setLineColumns({Editable(Column("sub_ph", "批号", 80)), ItemColumn("wp_no"), Picked(ItemColumn("wp_mc")), ItemColumn("wp_xh"), ItemColumn("wp_gg"),
                    ItemColumn("wp_jldw"), Summed(Editable(Column("SUB_DDSL", "订单数量", 80, "0.####"))), Editable(Column("SUB_WPDJ", "单价", 70, "0.00##")),
                    Summed(Column("SUB_DDJE", "金额", 90, "0.00")), Summed(Column("SUB_RKSL", "入库数量", 80, "0.####")),
                    Editable(Column("SUB_JHRQ", "交货日期", 90, "yyyy-MM-dd")), Editable(Column("SUB_BZ", "备注", 120))});
    setQuantityField(QStringLiteral("SUB_DDSL"));
    printButton()->hide();   // orders are not printed
    if (!tryRun([&]() { order_->load(id); })) order_->load(0);
    if (order_->lineCount() == 0) {
        order_->appendLine();
        order_->setModified(false);
    }
    showHeader();
    restoreLayout();
}

bool OpenPurchaseOrder(QWidget* parent, int id) {
    Tfrm_cgdd w(id, parent);
    return w.exec() == QDialog::Accepted;
}

// ---------- 采购订单选择 ----------

Tfrm_cgddsel::Tfrm_cgddsel(QWidget* parent) : ListScreen(QStringLiteral("采购订单选择"), parent) {
    setObjectName(QStringLiteral("Tfrm_cgddsel"));
    auto field = [this](const QString& label) {
        auto* l = new QLabel(label, this);
        auto* e = new QLineEdit(this);
        e->setAccessibleName(label);
        e->setMaximumWidth(160);
        l->setBuddy(e);
        filterBand()->addWidget(l);
        filterBand()->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, [this]() { Query(); });
        return e;
    };
    number_ = field(QStringLiteral("单位编号："));
    name_ = field(QStringLiteral("单位名称："));
    auto* pick = new QToolButton(this);
    pick->setText(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("选择单位"));
    filterBand()->addWidget(pick);
    auto* find = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("查找"), this);
    filterBand()->addWidget(find);
    filterBand()->addStretch(1);
    connect(pick, &QToolButton::clicked, this, [this]() {
        int id = ui::PickPartner(this, QString());
        if (id <= 0) return;
        engine::Dataset p;
        Tool->OpenSql(p, QStringLiteral("select dw_no, dw_mc from jc_dwinfo where id = :id"), {{"id", engine::Value::integer(id)}});
        if (p.isEmpty()) return;
        number_->setText(data::CellText(p, 0, "dw_no"));
        name_->setText(data::CellText(p, 0, "dw_mc"));
        Query();
    });
    connect(find, &QPushButton::clicked, this, [this]() { Query(); });
    addAction(QStringLiteral("选择"), [this]() {
        if (!orders_.isEmpty()) acceptPick();
    }, QStringLiteral("emblem-default"));
    addAction(QStringLiteral("全选"), [this]() { tickAll(); }, QStringLiteral("edit-select-all"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{"DJBH", "单据编号", 130}, {"dw_no", "单位编号", 80}, {"dw_mc", "单位名称", 170}, {"DJRQ", "登记日期", 90}, {"JHRQ", "交货日期", 90},
                        {"ZDR", "制单员", 70}, {"BZ", "备注", 150}});
    ui::DataGrid* lines = addLowerGrid();
    lines->setColumns({Editable(Column("SUB_CHK", "选择", 40)), Column("sub_ph", "批号", 80), ItemColumn("wp_no"), ItemColumn("wp_mc"), ItemColumn("wp_xh"),
                       ItemColumn("wp_gg"), ItemColumn("wp_jldw"), Column("SUB_DDSL", "订单数量", 80, "0.####"), Column("SUB_RKSL", "入库数量", 80, "0.####"),
                       Column("ys", "未入库数量", 80, "0.####"), Column("SUB_JHRQ", "交货日期", 90), Column("SUB_BZ", "备注", 120)});
    lines->setEditable(true);
    lines->setSortOnTitleClick(false);
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showLines(); });
    Query();
}

void Tfrm_cgddsel::Query() {
    QString sql = QStringLiteral("select a.*,b.dw_no,b.dw_mc from CG_DD a left join jc_dwinfo b on a.dwid = b.id where isnull(a.djzt,0) = 0 and a.shzt = '已审'");
    if (!number_->text().trimmed().isEmpty() || !name_->text().trimmed().isEmpty())
        sql += QStringLiteral(" and b.dw_no like ") + data::SqlLikeText(number_->text().trimmed()) + QStringLiteral(" and b.dw_mc like ") +
               data::SqlLikeText(name_->text().trimmed());
    showRows(orders_, sql + QStringLiteral(" order by a.djrq, a.djbh"));
    showLines();
}

void Tfrm_cgddsel::showLines() {
    int row = grid()->currentRow();
    int id = row < 0 || orders_.isEmpty() ? -1 : data::CellInt(orders_, row, "ID");
    Tool->OpenSql(lines_, QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,a.sub_ddsl - isnull(a.sub_rksl,0) as ys from cg_ddsub a "
                                         "left join jc_wpinfo b on a.sub_wpid = b.id where a.sub_ddsl - isnull(a.sub_rksl,0) >0 and a.sub_fid =:id order by a.autoid"),
                  {{"id", engine::Value::integer(id)}});
    lines_.setClientOnly(true);   // the ticks are the window's
    lowerGrid()->setDataset(&lines_);
}

void Tfrm_cgddsel::tickAll() {
    int f = lines_.fieldIndex("SUB_CHK");
    if (f < 0) return;
    for (int r = 0; r < lines_.recordCount(); ++r) {
        lines_.moveTo(r);
        lines_.setValue(f, engine::Value::integer(1));
        lines_.post();
    }
    lowerGrid()->refresh();
}

std::vector<int> Tfrm_cgddsel::tickedLines() const {
    std::vector<int> out;
    for (int r = 0; lines_.isOpen() && r < lines_.recordCount(); ++r)
        if (data::CellInt(lines_, r, "SUB_CHK") != 0) out.push_back(data::CellInt(lines_, r, "AUTOID"));
    return out;
}

std::vector<int> PickOrderLines(QWidget* parent) {
    Tfrm_cgddsel s;
    if (s.execModal(parent, QSize(1000, 620)) != QDialog::Accepted) return {};
    return s.tickedLines();
}

} // namespace purchasing
