#include "master/screens/items.h"
#include "core/changecache.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/itemimport.h"
#include "master/jc_wpinfo.h"
#include "master/screens/lists.h"
#include "ui/datagrid.h"
#include "ui/documentscreen.h"
#include "ui/forms.h"
#include "ui/gridexport.h"
#include "ui/gridfilter.h"
#include "ui/screens.h"
#include "data/session.h"
#include "ui/tabs.h"
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;


namespace master {

// ---------- item dialog ----------

namespace {
// How an input of the item dialog is entered: typed text, a number, a choice from a list whose
// key is stored and name shown, a value list one may also type into, or an item picked.
enum class In { Text, Number, Lookup, Values, Item };
struct InputDef { const char* column; const char* label; int col; In kind = In::Text; const char* sql = ""; };
const InputDef kInputs[] = {
    {"WP_NO", "物品编号：", 0}, {"WP_MC", "物品名称：", 0}, {"WP_XH", "型号或打字：", 0},
    {"WP_GG", "规格：", 0, In::Values, "select svalue from jc_qtlx where zdlx = '规格' order by svalue"},
    {"WP_JLDW", "计量单位：", 0, In::Values, "select '件' union all select '千克' union all select '套'"},
    {"wp_fzdw", "辅助单位：", 0}, {"wp_fdw", "第二单位：", 0}, {"wp_hsgx", "换算关系：", 0, In::Number},
    {"wp_gyid", "工艺：", 0, In::Lookup, "select ID, GY_GYMC from JC_GYINFO order by GY_GYMC"}, {"wp_cplb", "产品归属：", 0}, {"wp_mjbh", "模具编号：", 0},
    {"wp_gxbh", "工种：", 0, In::Lookup, "select GXBH, GXBH + ' ' + GXMC from JC_GXINFO order by GXBH"},
    {"WP_BZ", "备注：", 0},
    {"wp_dj", "单价：", 1, In::Number}, {"wp_dywpid", "对应材料：", 1, In::Item}, {"wp_yl", "用量：", 1, In::Number},
    {"wp_ckid", "默认仓库：", 1, In::Lookup, "select ID, CK_MC from JC_CKINFO order by ck_no"},
    {"wp_lx", "归属：", 1, In::Lookup, "select 'm', '内圈' union all select 'h', '外圈'"},
    {"wp_de", "手工合套定额：", 1, In::Number}, {"wp_de1", "自动合套定额：", 1, In::Number}, {"wp_fgde", "手工封盖定额：", 1, In::Number},
    {"wp_fgde1", "自动封盖定额：", 1, In::Number}, {"wp_de2", "拆套重封定额：", 1, In::Number},
    {"wp_wlsx", "类别：", 1, In::Lookup, "select lbbh, lbbh + ' ' + lbmc from JC_WLLB order by lbbh"},
    {"wp_tj", "等级：", 1, In::Values, "select svalue from jc_qtlx where zdlx = '等级' order by svalue"},
    {"wp_kgs", "公斤数：", 1, In::Number},
};

QString shownNumber(const QVariant& v) {
    double d = v.toDouble();
    return d == 0 ? QString() : QString::number(d, 'g', 12);
}
} // namespace

Tfrm_wpdj::Tfrm_wpdj(int key, const QString& parentCode, QWidget* parent) : EditDialog(parent), key_(key), parent_(parentCode) {
    setWindowTitle(QStringLiteral("物品资料"));
    setQuestion(QStringLiteral("物品资料已修改，是否保存?"));
    auto* l = new QVBoxLayout(this);
    path_ = new QLabel(this);
    l->addWidget(path_);
    auto* cols = new QHBoxLayout;
    QFormLayout* forms[2] = {new QFormLayout, new QFormLayout};
    cols->addLayout(forms[0]);
    cols->addLayout(forms[1]);
    l->addLayout(cols);
    TJC_WPINFO item(&data::DM->adoc);
    if (key_ != 0) item.Load(key_);
    for (const auto& d : kInputs) {
        QString c = QString::fromUtf8(d.column);
        QWidget* w;
        engine::Dataset rows;
        if (*d.sql) Tool->OpenSql(rows, QString::fromUtf8(d.sql));
        switch (d.kind) {
        case In::Lookup: {
            auto* cb = new QComboBox(this);
            cb->addItem(QString(), QVariant());   // none
            for (int r = 0; r < rows.recordCount(); ++r)
                cb->addItem(data::fromStd(rows.value(r, 1).toString()), data::fromStd(rows.value(r, 0).toString()));
            QString stored = item.Text(c).trimmed();
            cb->setCurrentIndex(stored.isEmpty() || stored == QLatin1String("0") ? 0 : std::max(0, cb->findData(stored)));
            w = cb;
            break;
        }
        case In::Values: {
            auto* cb = new QComboBox(this);
            cb->setEditable(true);
            for (int r = 0; r < rows.recordCount(); ++r) cb->addItem(data::fromStd(rows.value(r, 0).toString()));
            cb->setCurrentText(item.Text(c));
            w = cb;
            break;
        }
        case In::Item: {
            auto* box = new QWidget(this);
            auto* bl = new QHBoxLayout(box);
            bl->setContentsMargins(0, 0, 0, 0);
            auto* shown = new QLineEdit(box);
            shown->setReadOnly(true);
            auto* pick = new QPushButton(QStringLiteral("..."), box);
            pick->setAccessibleName(QStringLiteral("选择材料"));
            pick->setMaximumWidth(30);
            bl->addWidget(shown);
            bl->addWidget(pick);
            material_ = item.Int(c);
            auto show = [this, shown]() {
                engine::Dataset m;
                Tool->OpenSql(m, QStringLiteral("select wp_no, wp_mc, wp_gg, wp_jldw from jc_wpinfo where id = ") + QString::number(material_));
                shown->setText(m.isEmpty() ? QString() : QStringList{data::CellText(m, 0, "wp_no"), data::CellText(m, 0, "wp_mc"), data::CellText(m, 0, "wp_gg"),
                                                                     data::CellText(m, 0, "wp_jldw")}.join(QLatin1Char(' ')).simplified());
            };
            show();
            connect(pick, &QPushButton::clicked, this, [this, show]() {
                int chosen = ui::PickItem(this, QString());
                if (chosen <= 0) return;
                material_ = chosen;
                setModified(true);
                show();
            });
            shown->setAccessibleName(QString::fromUtf8(d.label));
            w = box;
            break;
        }
        case In::Number: {
            auto* e = new QLineEdit(shownNumber(item.value(c)), this);
            e->setAlignment(Qt::AlignRight);
            w = e;
            break;
        }
        default:
            w = new QLineEdit(item.Text(c), this);
        }
        w->setAccessibleName(QString::fromUtf8(d.label));
        forms[d.col]->addRow(QString::fromUtf8(d.label), w);
        inputs_.emplace_back(c, w);
        if (QLineEdit* typed = edit(c)) ui::LimitToColumn(typed, QStringLiteral("JC_WPINFO"), c);
    }
    auto* disabled = new QCheckBox(QStringLiteral("是否停用"), this);
    auto* product = new QCheckBox(QStringLiteral("产品"), this);
    disabled->setChecked(item.Bool(QStringLiteral("WP_TYF")));
    product->setChecked(item.Bool(QStringLiteral("WP_ISCPF")));
    forms[1]->addRow(QString(), disabled);
    forms[1]->addRow(QString(), product);
    inputs_.emplace_back(QStringLiteral("WP_TYF"), disabled);
    inputs_.emplace_back(QStringLiteral("WP_ISCPF"), product);
    if (key_ == 0) {
        if (parent_ == QStringLiteral("00000") || parent_.isEmpty()) path_->setText(QStringLiteral("路径:主目录下"));
        else path_->setText(QStringLiteral("路径:..\\") + data::fromStd(Tool->Scalar(QStringLiteral("select wp_mc from jc_wpinfo where wp_ccbm=") + SqlText(parent_)).toString()));
    } else {
        path_->setText(QStringLiteral("物品编码：") + item.Text(QStringLiteral("WP_CCBM")));
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(save, &QPushButton::clicked, this, [this]() { if (Save()) accept(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    l->addWidget(buttons);
    setSaver([this]() { return Save(); });
    watchInputs();
    ui::EnterMovesFocus(this);
}

QLineEdit* Tfrm_wpdj::edit(const QString& column) const {
    for (auto& i : inputs_)
        if (i.first.compare(column, Qt::CaseInsensitive) == 0) {
            if (auto* e = qobject_cast<QLineEdit*>(i.second)) return e;
            if (auto* cb = qobject_cast<QComboBox*>(i.second)) return cb->lineEdit();
        }
    return nullptr;
}

QComboBox* Tfrm_wpdj::choice(const QString& column) const {
    for (auto& i : inputs_)
        if (i.first.compare(column, Qt::CaseInsensitive) == 0) return qobject_cast<QComboBox*>(i.second);
    return nullptr;
}

bool Tfrm_wpdj::Save() {
    return core::SaveInTransaction([&]() {
        TJC_WPINFO item(&data::DM->adoc);
        if (key_ != 0) item.Load(key_);
        else item.set(QStringLiteral("WP_SJBM"), parent_.isEmpty() ? QStringLiteral("00000") : parent_);
        for (const auto& d : kInputs) {
            QString c = QString::fromUtf8(d.column);
            switch (d.kind) {
            case In::Lookup: {
                QComboBox* cb = choice(c);
                item.set(c, cb->currentData().toString());
                break;
            }
            case In::Item:
                item.set(c, material_);
                break;
            case In::Number: {
                QString text = edit(c)->text().trimmed();
                bool ok = true;
                double v = text.isEmpty() ? 0 : text.toDouble(&ok);
                if (!ok) throw data::AppError(QStringLiteral("错误:「") + QString::fromUtf8(d.label).chopped(1) + QStringLiteral("」请输入数字"));
                item.set(c, v);
                break;
            }
            default: {
                QString text = edit(c)->text();
                if (c == QLatin1String("WP_MC")) item.SetName(text);
                else item.set(c, c == QLatin1String("WP_NO") ? text.trimmed() : text);
            }
            }
        }
        for (auto& i : inputs_)
            if (auto* cb = qobject_cast<QCheckBox*>(i.second)) item.set(i.first, cb->isChecked());
        item.Save();
        saved_ = item.Id();
    }, QString());
}

} // namespace master
