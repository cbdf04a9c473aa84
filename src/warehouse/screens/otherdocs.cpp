#include "warehouse/screens/otherdocs.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/screens/items.h"
#include "master/screens/lists.h"
#include "ui/documentopeners.h"
#include "ui/formdialog.h"
#include "ui/gridexport.h"
#include "ui/screens.h"
#include "warehouse/dbjl.h"
#include "warehouse/otherdocs.h"
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;

namespace warehouse {

namespace {
engine::Value V(double d) { return engine::Value::real(d); }
}

Tfrm_otherdoc::Tfrm_otherdoc(bool receipt, int id, QWidget* parent, bool opening)
    : DocumentScreen(receipt ? QStringLiteral("其他入库单") : QStringLiteral("其他出库单"), receipt ? QStringLiteral("其他入库单") : QStringLiteral("其他出库单"), parent),
      receipt_(receipt), opening_(opening), id_(id) {
    setObjectName(receipt ? QStringLiteral("Tfrm_qtrkdgl") : QStringLiteral("Tfrm_qtckdgl"));
    // header
    partner_ = new QLineEdit(this);
    auto* partnerBox = new QWidget(this);
    auto* pl = new QHBoxLayout(partnerBox);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* pickPartner = new QToolButton(partnerBox);
    pickPartner->setText(QStringLiteral("..."));
    pickPartner->setAccessibleName(QStringLiteral("选择单位"));
    pl->addWidget(partner_);
    pl->addWidget(pickPartner);
    addField(QStringLiteral("单位名称："), partnerBox);
    partner_->setAccessibleName(QStringLiteral("单位名称："));
    date_ = addField(QStringLiteral("登记日期："), new QDateEdit(this));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    number_ = addField(QStringLiteral("单据编号："), new QLineEdit(this));
    store_ = addField(QStringLiteral("仓库名称："), new QComboBox(this));
    kind_ = addField(receipt ? QStringLiteral("入库类型：") : QStringLiteral("出库类型："), new QComboBox(this));
    remark_ = addField(QStringLiteral("备    注："), new QLineEdit(this));
    kind_->addItems(receipt ? QStringList{QStringLiteral("其他入库"), QStringLiteral("返工入库"), QStringLiteral("采购入库"), QStringLiteral("委外入库")}
                            : QStringList{QStringLiteral("其他出库"), QStringLiteral("返工出库"), QStringLiteral("委外出库")});
    engine::Dataset stores;
    Tool->OpenSql(stores, receipt ? QStringLiteral("select * from jc_ckinfo where isnull(ck_tyf,0) <> 1 order by ck_no") : QStringLiteral("select * from jc_ckinfo order by ck_no"));
    for (int r = 0; r < stores.recordCount(); ++r) store_->addItem(data::CellText(stores, r, "ck_mc"), data::CellInt(stores, r, "ID"));
    store_->setCurrentIndex(-1);
    auto pickP = [this]() {
        master::Tfrm_dwinfo dlg(false);
        dlg.Search(partner_->text());
        if (dlg.partners().recordCount() != 1 || partner_->text().trimmed().isEmpty()) {
            if (dlg.execModal(this) != QDialog::Accepted || !dlg.chosenKey()) return;
        } else {
            dlg.grid()->setCurrentRow(0);
            dlg.Choose();
        }
        setPartner(dlg.chosenKey());
    };
    connect(pickPartner, &QToolButton::clicked, this, pickP);
    connect(partner_, &QLineEdit::returnPressed, this, pickP);
    connect(store_, &QComboBox::currentIndexChanged, this, [this](int) { refreshStock(); });
    // model filter
    auto* fl = new QLabel(QStringLiteral("型号、规格："), this);
    auto* filter = new QLineEdit(this);
    filter->setAccessibleName(fl->text());
    fl->setBuddy(filter);
    auto* find = new QPushButton(QStringLiteral("查找"), this);
    filterBand()->addWidget(fl);
    filterBand()->addWidget(filter);
    filterBand()->addWidget(find);
    filterBand()->addStretch(1);
    auto applyFilter = [this, filter]() {
        QString t = filter->text().trimmed();
        try { lines_.setFilter(t.isEmpty() ? std::string() : data::toStd(QStringLiteral("wp_xh like ") + data::SqlLikeText(t))); } catch (const std::exception&) {}
        lines()->refresh();
    };
    connect(find, &QPushButton::clicked, this, applyFilter);
    connect(filter, &QLineEdit::returnPressed, this, applyFilter);
    // lines
    auto col = [](const char* f, const char* t, int w, bool ro = false, bool pick = false, bool sum = false) {
        ui::GridColumn c{QString::fromUtf8(f), QString::fromUtf8(t), w};
        c.readOnly = ro;
        c.pick = pick;
        c.footerSum = sum;
        return c;
    };
    if (receipt)
        lines()->setColumns({col("wp_no", "物品代号", 100, true), col("wp_mc", "商品名称", 130, false, true), col("sub_scph", "批号", 80, false, true),
                             col("wp_xh", "型号", 80), col("wp_gg", "规格", 90), col("wp_jldw", "计量单位", 60, true), col("sub_wpsl", "入库数量", 80, false, false, true),
                             col("sub_wpdj", "单价", 70), col("sub_wpje", "金额", 90, true, false, true), col("sub_fzsl", "辅助数量", 70, false, false, true),
                             col("sub_kgs", "公斤数", 70), col("sub_zzl", "总重量", 70), col("wp_fzdw", "辅助单位", 60, true), col("kcs", "库存数量", 80, true),
                             col("sub_bz", "备注", 120)});
    else
        lines()->setColumns({col("wp_no", "物品代号", 100, false, true), col("wp_mc", "商品名称", 130, false, true), col("sub_scph", "批号", 80, false, true),
                             col("wp_xh", "型号", 80), col("wp_gg", "规格", 90), col("wp_jldw", "计量单位", 60, true), col("sub_wpsl", "出库数量", 80, false, false, true),
                             col("sub_wpdj", "成本价", 70), col("sub_wpje", "金额", 90, false, false, true), col("sub_kgs", "公斤数", 70), col("sub_zzl", "总重量", 70),
                             col("sub_fzsl", "辅助数量", 70, false, false, true), col("sub_a1", "颜色", 60), col("kcs", "库存数量", 80, true), col("sub_bz", "备注", 120)});
    lines()->setPickHandler([this](int row, const QString& field) { pick(row, field); });
    connect(lines(), &ui::DataGrid::valueEdited, this, [this](int row, const QString& f) { edited(row, f); });
    if (receipt) {
        addButton(QStringLiteral("导入"), [this]() {
            QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入"), QString(), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
            if (!file.isEmpty()) importSheet(file);
        });
        addButton(QStringLiteral("批量导入"), [this]() {
            ui::FormDialog dlg(QStringLiteral("批量导入"), this);
            auto* row = new QWidget(&dlg);
            auto* rl = new QHBoxLayout(row);
            auto* left = new QPlainTextEdit(row);
            auto* right = new QPlainTextEdit(row);
            left->setAccessibleName(QStringLiteral("物品编号"));
            right->setAccessibleName(QStringLiteral("数量"));
            left->setPlaceholderText(QStringLiteral("物品编号，每行一个"));
            right->setPlaceholderText(QStringLiteral("数量，每行一个"));
            rl->addWidget(left);
            rl->addWidget(right);
            static_cast<QVBoxLayout*>(dlg.layout())->addWidget(row);
            dlg.finish([&]() { return true; }, QStringLiteral("确定"), QStringLiteral("关闭"));
            if (dlg.exec() == QDialog::Accepted) pasteLines(left->toPlainText(), right->toPlainText());
        });
    }
    load(id);
    restoreLayout();
}

int Tfrm_otherdoc::warehouse() const { return store_->currentIndex() < 0 ? 0 : store_->currentData().toInt(); }

void Tfrm_otherdoc::load(int id) {
    id_ = id;
    Tool->OpenSql(header_, QStringLiteral("select a.*,b.dw_no,b.dw_mc from dbjl a left join jc_dwinfo b on a.dwid=b.id where a.id=:id"),
                  {{"id", engine::Value::integer(id ? id : -1)}});
    header_.setClientOnly(true);
    Tool->OpenSql(lines_, QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw,b.wp_fzdw, 0.0 as kcs from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=:sub_id order by a.autoid"),
                  {{"sub_id", engine::Value::integer(id ? id : -1)}});
    lines_.setClientOnly(true);
    if (id == 0) {
        header_.append();
        header_.setValue("DJRQ", engine::Value::text(Tool->ServerDate().toString("yyyy-MM-dd").toStdString()));
        header_.setValue("zdr", engine::Value::text(data::toStd(data::CurrentSession().operatorName)));
        QString number;
        if (receipt_ ? data::CurrentSession().ReceiptPrefix.isEmpty() : true) {
            try { number = core::NextDocumentNumber(3, receipt_ ? QStringLiteral("ck_qtrkd") : QStringLiteral("ck_qtckd")); } catch (const std::exception&) {}
        }
        header_.setValue("djbh", engine::Value::text(data::toStd(number)));
        header_.setValue("fjsm", engine::Value::text(data::toStd(receipt_ ? QStringLiteral("其他入库") : QStringLiteral("其他出库"))));
        header_.post();
    }
    header_.first();
    partner_->setText(data::CellText(header_, 0, "dw_mc"));
    date_->setDate(data::DateOf(header_.value(0, header_.fieldIndex("DJRQ"))));
    number_->setText(data::CellText(header_, 0, "djbh"));
    remark_->setText(data::CellText(header_, 0, "bz"));
    kind_->setCurrentText(data::CellText(header_, 0, "fjsm"));
    int store = data::CellInt(header_, 0, "ckid");
    store_->setCurrentIndex(store_->findData(store));
    setMaker(data::CellText(header_, 0, "zdr"));
    lines()->setDataset(&lines_);
    refreshStock();
}

void Tfrm_otherdoc::setPartner(int id) {
    engine::Dataset p;
    Tool->OpenSql(p, QStringLiteral("select ID, dw_no, dw_mc from jc_dwinfo where id = ") + QString::number(id));
    if (p.isEmpty()) return;
    header_.first();
    header_.setValue("DWID", p.value(0, 0));
    header_.setValue("dw_no", p.value(0, 1));
    header_.setValue("dw_mc", p.value(0, 2));
    header_.post();
    partner_->setText(data::CellText(p, 0, "dw_mc"));
}

void Tfrm_otherdoc::refreshStock() {
    int store = warehouse();
    int fk = lines_.fieldIndex("kcs"), fi = lines_.fieldIndex("sub_wpid");
    if (fk < 0) return;
    int pos = lines_.position();
    for (int r = 0; r < lines_.recordCount(); ++r) {
        lines_.moveTo(r);
        int item = static_cast<int>(lines_.value(r, fi).toInt());
        lines_.setValue(fk, store && item ? V(StockQty(&data::DM->adoc, store, item)) : engine::Value());
        lines_.post();
    }
    lines_.moveTo(pos);
    lines()->refresh();
}

void Tfrm_otherdoc::appendLine() {
    lines_.append();
    lines_.setValue("sub_wpsl", V(0));
    lines_.post();
    lines()->refresh();
}

void Tfrm_otherdoc::setLineValue(int row, const QString& field, const engine::Value& v) {
    lines_.moveTo(row);
    lines_.setValue(data::toStd(field), v);
    lines_.post();
    edited(row, field);
}

void Tfrm_otherdoc::edited(int row, const QString& field) {
    if (inEdit_) return;
    inEdit_ = true;
    lines_.moveTo(row);
    double qty = data::CellNumber(lines_, row, "sub_wpsl"), price = data::CellNumber(lines_, row, "sub_wpdj");
    double kgs = data::CellNumber(lines_, row, "sub_kgs"), zzl = data::CellNumber(lines_, row, "sub_zzl");
    QString f = field.toLower();
    if (receipt_) {
        if (f == QLatin1String("sub_kgs")) qty = TruncatedQuantity(kgs, zzl), lines_.setValue("sub_wpsl", V(qty));
        if (f == QLatin1String("sub_zzl")) qty = TruncatedQuantity(zzl, kgs), lines_.setValue("sub_wpsl", V(qty));
        if (f == QLatin1String("sub_wpsl") || f == QLatin1String("sub_wpdj") || f == QLatin1String("sub_kgs") || f == QLatin1String("sub_zzl"))
            lines_.setValue("sub_wpje", V(qty * price));
        if (f == QLatin1String("sub_scph")) {
            engine::Dataset b;
            Tool->OpenSql(b, QStringLiteral("select sub_wpsl,sub_kgs,sub_zzl from dbjlsub where sub_scph = ") + SqlText(data::CellText(lines_, row, "sub_scph")) +
                                 QStringLiteral(" and sub_wpid = ") + QString::number(static_cast<int>(data::CellNumber(lines_, row, "sub_wpid"))) + QStringLiteral(" and sub_fg = -1 "));
            if (!b.isEmpty()) {
                lines_.setValue("sub_wpsl", b.value(0, 0));
                lines_.setValue("sub_kgs", b.value(0, 1));
                lines_.setValue("sub_zzl", b.value(0, 2));
                lines_.setValue("sub_wpje", V(b.value(0, 0).toDouble() * price));
            }
        }
    } else if (f == QLatin1String("sub_kgs") || f == QLatin1String("sub_zzl")) {
        qty = kgs * zzl;
        lines_.setValue("sub_wpsl", V(qty));
        lines_.setValue("sub_wpje", V(qty * price));
    }
    lines_.post();
    inEdit_ = false;
    lines()->refresh();
}

void Tfrm_otherdoc::pick(int row, const QString& field) {
    lines_.moveTo(row);
    QString f = field.toLower();
    if (f == QLatin1String("wp_mc")) {
        if (!receipt_ && warehouse() == 0) {
            TKWRTOOL::Inform(QStringLiteral("请选择好仓库"), QStringLiteral("提示"));
            return;
        }
        if (!master::PickItemIntoRow(this, lines_)) return;
        lines_.setValue("sub_kgs", V(std::trunc(data::CellNumber(lines_, row, "sub_kgs"))));
        if (!receipt_) lines_.setValue("sub_wpdj", V(AverageCost(&data::DM->adoc, warehouse(), static_cast<int>(data::CellNumber(lines_, row, "sub_wpid")))));
        lines_.post();
        refreshStock();
        lines()->enterNext();
        return;
    }
    int item = static_cast<int>(data::CellNumber(lines_, row, "sub_wpid"));
    if (item == 0) return;
    engine::Dataset batches;
    if (receipt_)
        Tool->OpenSql(batches, QStringLiteral("select sub_scph,sub_wpid,sub_kgs,sub_zzl,sub_wpsl from dbjlsub where sub_id in (select id from dbjl where fjsm = '委外出库') and sub_fg = -1 and sub_wpid = ") +
                                   QString::number(item) + QStringLiteral(" and (sub_scph not in (select sub_scph from dbjlsub where sub_wpid = ") + QString::number(item) +
                                   QStringLiteral(" and sub_fg =1 and sub_id in (select id from dbjl where fjsm = '委外入库')))"));
    else
        Tool->OpenSql(batches, QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_gg  from (select sub_scph,sub_wpid,sum(sub_wpsl*sub_fg) as sl    from dbjlsub  where sub_scph <> ''  and sub_wpid = ") +
                                   QString::number(item) + QStringLiteral(" group by sub_scph, sub_wpid HAVING SUM(sub_wpsl*sub_fg) > 0) a left join jc_wpinfo b on a.sub_wpid = b.id "));
    int chosen = PickBatch(this, batches);
    if (chosen < 0) return;
    lines_.moveTo(row);
    lines_.setValue("sub_scph", batches.value(chosen, batches.fieldIndex("sub_scph")));
    if (receipt_) {
        lines_.setValue("sub_kgs", batches.value(chosen, batches.fieldIndex("sub_kgs")));
        lines_.setValue("sub_zzl", batches.value(chosen, batches.fieldIndex("sub_zzl")));
        lines_.setValue("sub_wpsl", batches.value(chosen, batches.fieldIndex("sub_wpsl")));
        lines_.setValue("sub_wpje", V(batches.value(chosen, batches.fieldIndex("sub_wpsl")).toDouble() * data::CellNumber(lines_, row, "sub_wpdj")));
    }
    lines_.post();
    lines()->refresh();
}

bool Tfrm_otherdoc::save() {

    lines_.setFilter("");
    lines()->refresh();
    OtherDocument d;
    d.receipt = receipt_;
    d.id = id_;
    d.opening = opening_ || data::CellInt(header_, 0, "DJLX") == 100;
    d.fjsm = kind_->currentText();
    d.dwid = data::CellInt(header_, 0, "DWID");
    d.ckid = warehouse();
    d.djrq = date_->date();
    d.djbh = number_->text().trimmed();
    d.bz = remark_->text().trimmed();
    d.zdr = data::CellText(header_, 0, "zdr");
    for (int r = 0; r < lines_.recordCount(); ++r) {
        OtherLine l;
        l.item = static_cast<int>(data::CellNumber(lines_, r, "sub_wpid"));
        l.qty = data::CellNumber(lines_, r, "sub_wpsl");
        l.price = data::CellNumber(lines_, r, "sub_wpdj");
        l.fzsl = data::CellNumber(lines_, r, "sub_fzsl");
        l.kgs = data::CellNumber(lines_, r, "sub_kgs");
        l.zzl = data::CellNumber(lines_, r, "sub_zzl");
        l.batch = data::CellText(lines_, r, "sub_scph");
        l.colour = data::CellText(lines_, r, "sub_a1");
        l.remark = data::CellText(lines_, r, "sub_bz");
        l.previousAutoid = static_cast<int>(data::CellNumber(lines_, r, "autoid"));
        d.lines.push_back(l);
    }
    if (!receipt_ && d.dwid == 0) {
        TKWRTOOL::Inform(QStringLiteral("单位名称为空，故不能保存!!!"), QStringLiteral("提示"));
        return false;
    }
    return runSave(receipt_ ? QStringLiteral("正在保存处理，请稍候!!!") : QStringLiteral("正在处理,请稍候"),
                   [&]() { savedId_ = SaveOtherDocument(&data::DM->adoc, d); });
}

ui::ReportData Tfrm_otherdoc::reportData() {
    header_.first();
    header_.setValue("djbh", engine::Value::text(data::toStd(number_->text())));
    header_.setValue("bz", engine::Value::text(data::toStd(remark_->text())));
    header_.setValue("DJRQ", engine::Value::text(data::toStd(date_->date().toString("yyyy-MM-dd"))));
    header_.setValue("fjsm", engine::Value::text(data::toStd(kind_->currentText())));
    header_.post();
    ui::ReportData d = ui::MakeReportData(header_, lines_, lines()->columns());
    d.header[QStringLiteral("ck_mc")] = store_->currentText();
    return d;
}

void Tfrm_otherdoc::importSheet(const QString& file) {
    TKWRTOOL::ShowWait(QStringLiteral("正在加载，请稍候!!!"));
    QStringList problems;
    try {
        auto rows = ReadReceiptLines(&data::DM->adoc, data::ReadSpreadsheet(file), &problems);
        for (const auto& l : rows) {
            lines_.append();
            lines_.setValue("sub_wpid", engine::Value::integer(l.item));
            lines_.setValue("sub_wpsl", V(l.qty));
            lines_.setValue("sub_fzsl", V(l.fzsl));
            lines_.setValue("wp_no", engine::Value::text(data::toStd(l.number)));
            lines_.setValue("wp_mc", engine::Value::text(data::toStd(l.name)));
            lines_.setValue("wp_xh", engine::Value::text(data::toStd(l.model)));
            lines_.setValue("wp_gg", engine::Value::text(data::toStd(l.spec)));
            lines_.setValue("wp_jldw", engine::Value::text(data::toStd(l.unit)));
            lines_.post();
        }
        TKWRTOOL::HideWait();
        lines()->refresh();
        if (!problems.isEmpty()) TKWRTOOL::Inform(QStringLiteral("导入 %1 行\n").arg(rows.size()) + problems.join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        TKWRTOOL::HideWait();
        TKWRTOOL::Inform(data::MessageOf(e));
    }
}

void Tfrm_otherdoc::pasteLines(const QString& numbers, const QString& quantities) {
    QString failure;
    auto split = [](const QString& t) {
        QStringList l = t.split(QLatin1Char('\n'));
        while (!l.isEmpty() && l.last().trimmed().isEmpty()) l.removeLast();
        return l;
    };
    auto rows = ReadPastedLines(&data::DM->adoc, split(numbers), split(quantities), &failure);
    for (const auto& l : rows) {
        lines_.append();
        lines_.setValue("sub_wpid", engine::Value::integer(l.item));
        lines_.setValue("wp_no", engine::Value::text(data::toStd(l.number)));
        lines_.setValue("wp_mc", engine::Value::text(data::toStd(l.name)));
        lines_.setValue("sub_wpsl", V(l.qty));
        lines_.post();
    }
    lines()->refresh();
    if (!failure.isEmpty()) TKWRTOOL::Inform(failure);
}

bool OpenOtherReceipt(QWidget* parent, int id, bool opening) {
    Tfrm_otherdoc w(true, id, parent, opening);
    return w.exec() == QDialog::Accepted;
}

bool OpenOtherIssue(QWidget* parent, int id) {
    Tfrm_otherdoc w(false, id, parent);
    return w.exec() == QDialog::Accepted;
}

int PickBatch(QWidget* parent, engine::Dataset& rows) {
    ui::ListScreen s(QStringLiteral("批号选择"));
    s.grid()->setColumns({{"sub_scph", "生产批号", 100}, {"sub_kgs", "公斤数", 70}, {"sub_zzl", "总重量", 70}, {"sub_wpsl", "数量", 80}, {"sl", "数量", 80}});
    s.grid()->setDataset(&rows);
    s.addAction(QStringLiteral("选中"), [&]() { if (!rows.isEmpty()) s.acceptPick(); }, QStringLiteral("emblem-default"));
    s.addAction(QStringLiteral("关闭"), [&]() { s.closeScreen(); }, QStringLiteral("window-close"));
    QObject::connect(s.grid(), &ui::DataGrid::rowDoubleClicked, &s, [&](int) { s.acceptPick(); });
    if (s.execModal(parent, QSize(520, 400)) != QDialog::Accepted) return -1;
    return std::max(0, s.grid()->currentRow());
}

// ---------- lists ----------

Tfrm_qtdjlist::Tfrm_qtdjlist(bool receipts, QWidget* parent)
    : ListScreen(receipts ? QStringLiteral("其他入库单管理") : QStringLiteral("其他出库单管理"), parent), receipts_(receipts) {
    enableDateRange([this]() { Query(); });
    addAction(QStringLiteral("新增.&A"), [this]() {
        if (!core::RequireRight(receipts_ ? QStringLiteral("02.01") : QStringLiteral("02.02"))) return;
        if (receipts_ ? OpenOtherReceipt(this) : OpenOtherIssue(this)) Query();
    }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() {
        int row = grid()->currentRow();
        if (row < 0) return;
        int id = data::CellInt(headers_, row, "ID");
        bool opening = headers_.value(row, headers_.fieldIndex("DJLX")).toInt() == 100;
        if (receipts_ ? OpenOtherReceipt(this, id, opening) : OpenOtherIssue(this, id)) Query();
    }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeleteCurrent(); }, QStringLiteral("list-remove"));
    addPrintAndExport(windowTitle());
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{"djbh", "单据编号", 130}, {"DJRQ", "登记日期", 90}, {"djmc", "单据类型", 90}, {"fjsm", "类型", 80}, {"dw_mc", "单位名称", 160},
                        {"ck_mc", "仓库", 90}, {"bz", "备注", 150}, {"zdr", "制单员", 70}});
    ui::GridColumn q{"sub_wpsl", receipts ? "入库数量" : "出库数量", 80}, a{"sub_wpje", "金额", 90};
    q.footerSum = a.footerSum = true;
    addLowerGrid()->setColumns({{"wp_no", "物品代号", 100}, {"wp_mc", "商品名称", 130}, {"wp_xh", "型号", 80}, {"wp_gg", "规格", 90}, {"wp_jldw", "计量单位", 60},
                                {"sub_scph", "批号", 80}, q, {"sub_wpdj", receipts ? "单价" : "成本价", 70}, a});
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showLines(); });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int row) {
        int id = data::CellInt(headers_, row, "ID");
        bool opening = headers_.value(row, headers_.fieldIndex("DJLX")).toInt() == 100;
        if (receipts_ ? OpenOtherReceipt(this, id, opening) : OpenOtherIssue(this, id)) Query();
    });
    Query();
}

void Tfrm_qtdjlist::DeleteCurrent() {
    int row = grid()->currentRow();
    if (row < 0 || headers_.isEmpty()) return;
    int id = data::CellInt(headers_, row, "ID");
    if (!TKWRTOOL::Confirm(QStringLiteral("确定删除单据 ") + DocumentLabel(&data::DM->adoc, id) + QStringLiteral(" 吗?"))) return;
    if (core::SaveInTransaction([&]() { DeleteDocumentFromList(&data::DM->adoc, id); }, QStringLiteral("删除成功"))) Query();
}

void Tfrm_qtdjlist::Query() {
    QString types = receipts_ ? QStringLiteral("13,2302,2303,100") : QStringLiteral("23,2301");
    Tool->OpenSql(headers_, QStringLiteral("select a.*, b.dw_mc, c.ck_mc from dbjl a left join jc_dwinfo b on a.dwid = b.id left join jc_ckinfo c on a.ckid = c.id where a.djlx in (") +
                                types + QStringLiteral(") and a.djrq >= ") + TKWRTOOL::SqlDate(dateFrom()) + QStringLiteral(" and a.djrq <= ") + TKWRTOOL::SqlDate(dateTo()) +
                                QStringLiteral(" order by a.djrq, a.djbh"));
    grid()->setDataset(&headers_);
    if (!headers_.isEmpty()) grid()->setCurrentRow(0);
    showLines();
}

void Tfrm_qtdjlist::showLines() {
    int row = grid()->currentRow();
    int id = row < 0 ? -1 : data::CellInt(headers_, row, "ID");
    showRows(lines_, QStringLiteral("select a.*,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw from dbjlsub a left join jc_wpinfo b on a.sub_wpid=b.id where a.sub_id=:sub_id"), {{"sub_id", engine::Value::integer(id)}}, lowerGrid());
}

Tfrm_qtrktj::Tfrm_qtrktj(QWidget* parent) : ListScreen(QStringLiteral("其他出入库单1"), parent) {
    auto* partner = new QLineEdit;
    auto* pick = new QPushButton(QStringLiteral("..."));
    pick->setAccessibleName(QStringLiteral("选择单位"));
    partner->setAccessibleName(QStringLiteral("单位名称："));
    partner->setReadOnly(true);
    auto* out = new QRadioButton(QStringLiteral("出库单"));
    auto* in = new QRadioButton(QStringLiteral("入库单"));
    in->setChecked(true);
    enableDateRange([this, out]() { Query(partner_, out->isChecked()); }, QStringLiteral("开始日期："), QStringLiteral("至"));
    filterBand()->insertWidget(0, new QLabel(QStringLiteral("单位名称：")));
    filterBand()->insertWidget(1, partner);
    filterBand()->insertWidget(2, pick);
    filterBand()->insertWidget(3, new QLabel(QStringLiteral("单据类型：")));
    filterBand()->insertWidget(4, out);
    filterBand()->insertWidget(5, in);
    connect(pick, &QPushButton::clicked, this, [this, partner]() {
        master::Tfrm_dwinfo dlg(false);
        if (dlg.execModal(this) != QDialog::Accepted || !dlg.chosenKey()) return;
        partner_ = dlg.chosenKey();
        partner->setText(data::fromStd(dlg.partners().value(dlg.grid()->currentRow(), dlg.partners().fieldIndex("dw_mc")).toString()));
    });
    addExport(false, QStringLiteral("导出EXCEL"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    ui::GridColumn q{"sub_wpsl", "数量", 80};
    q.footerSum = true;
    grid()->setColumns({{"djbh", "单据编号", 130}, {"djrq", "登记日期", 90}, {"wp_no", "物品编号", 100}, {"wp_mc", "物品名称", 130}, {"wp_xh", "型号", 80},
                        {"wp_gg", "规格", 90}, {"wp_jldw", "计量单位", 60}, q});
}

void Tfrm_qtrktj::Query(int partner, bool issues) {
    if (partner <= 0) return;
    showRows(rows_, QStringLiteral(" select cc.*,dd.wp_no,dd.wp_mc,dd.wp_xh,dd.wp_gg,dd.wp_jldw from  (select *  from (select autoid,sub_id,sub_wpid,sub_wpsl from dbjlsub) aa left join  (select id ,djlx,dwid,djrq,djbh from dbjl) bb on aa.sub_id = bb.id)  cc left join jc_wpinfo dd on cc.sub_wpid = dd.id where djlx = ") +
                             (issues ? QStringLiteral("23") : QStringLiteral("13")) + QStringLiteral(" and dwid = ") + QString::number(partner) + QStringLiteral(" and  djrq >=") +
                             TKWRTOOL::SqlDate(dateFrom()) + QStringLiteral(" and djrq <= ") + TKWRTOOL::SqlDate(dateTo()) + QStringLiteral(" order by djrq  "));
}

void RegisterOtherDocumentScreens() {
    ui::RegisterScreen(QStringLiteral("Tfrm_qtrkdgl"), [](QWidget* p) -> QWidget* { return new Tfrm_otherdoc(true, 0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_qtckdgl"), [](QWidget* p) -> QWidget* { return new Tfrm_otherdoc(false, 0, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_qtrktj"), [](QWidget* p) -> QWidget* { return new Tfrm_qtrktj(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_qtrkdlist"), [](QWidget* p) -> QWidget* { return new Tfrm_qtdjlist(true, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_qtckdlist"), [](QWidget* p) -> QWidget* { return new Tfrm_qtdjlist(false, p); });
    // stored documents open in these windows from lists and reports
    for (int type : {13, 2302, 2303, 100})
        ui::RegisterDocumentOpener(type, [type](QWidget* p, int id) { OpenOtherReceipt(p, id, type == 100); });
    for (int type : {23, 2301}) ui::RegisterDocumentOpener(type, [](QWidget* p, int id) { OpenOtherIssue(p, id); });
}

} // namespace warehouse
