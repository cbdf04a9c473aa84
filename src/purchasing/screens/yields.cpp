#include "purchasing/screens/yields.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "data/tool.h"
#include "purchasing/jc_mhqzs.h"
#include "ui/documentscreen.h"
#include "ui_wxjgb.h"
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using data::TKWRTOOL;
using data::Tool;

namespace purchasing {

// ---------- 加工费管理 ----------

Tfrm_jgjsb::Tfrm_jgjsb(bool pick, QWidget* parent) : ListScreen(QStringLiteral("加工费管理"), parent) {
    setObjectName(QStringLiteral("Tfrm_jgjsb"));
    text_ = addSearchField(QStringLiteral("物料编号："), [this]() { Query(text_->text()); });
    auto choose = [this]() {
        int id = currentId();
        if (!id) return;
        chosen_ = id;
        acceptPick();
    };
    if (pick) addAction(QStringLiteral("选择"), choose, QStringLiteral("emblem-default"));
    addExport(false, QStringLiteral("导出Excel"));
    addAction(QStringLiteral("新增.&A"), [this]() { Edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { Edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() { DeleteCurrent(); }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({{"mqwp_no", "毛坯料|物料代码", 110}, {"mqwp_xh", "毛坯料|型号", 90}, {"mqwp_mc", "毛坯料|名称", 130}, {"wqwp_no", "钢管|钢管编号", 110},
                        {"wqwp_gg", "钢管|规格", 90}, {"wqwp_xh", "钢管|型号", 80}, {"wqzs", "钢管|数量", 70, true, true, "0.##"}});
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this, pick, choose](int) {
        if (pick) choose();
        else Edit(false);
    });
    Query(QString());
}

int Tfrm_jgjsb::currentId() const {
    int row = grid()->currentRow();
    return row < 0 || !rows_.isOpen() || rows_.isEmpty() ? 0 : data::CellInt(rows_, row, "ID");
}

void Tfrm_jgjsb::Query(const QString& text) {
    QString t = text.trimmed();
    QString sql = QStringLiteral("SELECT a.*,b.wp_no as mqwp_no,b.wp_mc as mqwp_mc,b.wp_xh as mqwp_xh,c.wp_no as wqwp_no,c.wp_mc as wqwp_mc,c.wp_xh as wqwp_xh,"
                                 "c.wp_gg as wqwp_gg FROM JC_MHQZS a left join jc_wpinfo b on a.mqwpid = b.id left join jc_wpinfo c on a.wqwpid = c.id");
    if (!t.isEmpty()) sql += QStringLiteral(" where b.wp_no like ") + data::SqlLikeText(t) + QStringLiteral("  or c.wp_no  like ") + data::SqlLikeText(t);
    showRows(rows_, sql + QStringLiteral("  order by wqwpid"));
}

void Tfrm_jgjsb::Edit(bool create) {
    int id = create ? 0 : currentId();
    if (!create && !id) return;
    if (EditYield(this, id)) {
        Query(text_->text());
        // the row just saved stays current
        for (int r = 0; id && r < rows_.recordCount(); ++r)
            if (data::CellInt(rows_, r, "ID") == id) grid()->setCurrentRow(r);
    }
}

void Tfrm_jgjsb::DeleteCurrent() {
    int id = currentId();
    if (!id || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
    if (core::SaveInTransaction([&]() { TJC_MHQZS(&data::DM->adoc, id).Delete(); }, QStringLiteral("删除成功"))) Query(text_->text());
}

int PickYield(QWidget* parent, const QString& itemNumber) {
    Tfrm_jgjsb s(true);
    s.searchBox()->setText(itemNumber);
    s.Query(itemNumber);
    if (s.execModal(parent, QSize(860, 480)) != QDialog::Accepted) return 0;
    return s.chosenKey();
}

// ---------- 外协加工费用表 ----------

Tfrm_wxjgb::Tfrm_wxjgb(int id, QWidget* parent) : EditDialog(parent), ui_(std::make_unique<Ui::Tfrm_wxjgb>()), id_(id) {
    ui_->setupUi(this);
    setSaver([this]() { return save(); });
    auto pick = [this](bool steel) {
        QLineEdit* e = steel ? ui_->steelNo : ui_->blankNo;
        int item = ui::PickItem(this, e->text().trimmed());
        if (item > 0) {
            if (steel) setSteel(item);
            else setBlank(item);
            setModified(true);
        }
    };
    connect(ui_->pickBlank, &QToolButton::clicked, this, [pick]() { pick(false); });
    connect(ui_->pickSteel, &QToolButton::clicked, this, [pick]() { pick(true); });
    connect(ui_->blankNo, &QLineEdit::returnPressed, this, [pick]() { pick(false); });
    connect(ui_->steelNo, &QLineEdit::returnPressed, this, [pick]() { pick(true); });
    connect(ui_->saveButton, &QPushButton::clicked, this, [this]() {
        if (save()) accept();
    });
    connect(ui_->cancelButton, &QPushButton::clicked, this, [this]() { reject(); });
    if (id_) {
        TJC_MHQZS row(&data::DM->adoc, id_);
        setBlank(row.Int(QStringLiteral("mqwpid")));
        setSteel(row.Int(QStringLiteral("wqwpid")));
        setPerTube(row.Float(QStringLiteral("wqzs")));
    }
    watchInputs();
    setModified(false);
}

Tfrm_wxjgb::~Tfrm_wxjgb() = default;

void Tfrm_wxjgb::showItem(int item, bool steel) {
    engine::Dataset i;
    Tool->OpenSql(i, QStringLiteral("select wp_no, wp_mc, wp_gg, wp_xh from jc_wpinfo where id = :id"), {{"id", engine::Value::integer(item)}});
    QString no = i.isEmpty() ? QString() : data::CellText(i, 0, "wp_no"), name = i.isEmpty() ? QString() : data::CellText(i, 0, "wp_mc");
    if (steel) {
        steel_ = i.isEmpty() ? 0 : item;
        ui_->steelNo->setText(no);
        ui_->steelName->setText(name);
        ui_->steelSize->setText(i.isEmpty() ? QString() : data::CellText(i, 0, "wp_gg"));
        ui_->steelModel->setText(i.isEmpty() ? QString() : data::CellText(i, 0, "wp_xh"));
    } else {
        blank_ = i.isEmpty() ? 0 : item;
        ui_->blankNo->setText(no);
        ui_->blankName->setText(name);
    }
}

void Tfrm_wxjgb::setBlank(int item) { showItem(item, false); }
void Tfrm_wxjgb::setSteel(int item) { showItem(item, true); }
void Tfrm_wxjgb::setPerTube(double n) { ui_->perTube->setValue(n); }

bool Tfrm_wxjgb::save() {
    bool ok = core::SaveInTransaction([&]() {
        TJC_MHQZS row(&data::DM->adoc);
        if (id_) row.Load(id_);
        row.set(QStringLiteral("mqwpid"), blank_);
        row.set(QStringLiteral("wqwpid"), steel_);
        row.set(QStringLiteral("wqzs"), ui_->perTube->value());
        row.Save();
        id_ = row.Id();
    });
    if (ok) setModified(false);
    return ok;
}

bool EditYield(QWidget* parent, int id) {
    Tfrm_wxjgb dlg(id, parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace purchasing
