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
struct InputDef { const char* column; const char* label; int col; };
const InputDef kInputs[] = {
    {"WP_NO", "物品编号：", 0}, {"WP_MC", "物品名称：", 0}, {"WP_XH", "型号或打字：", 0}, {"WP_GG", "规格：", 0},
    {"WP_JLDW", "计量单位：", 0}, {"wp_fzdw", "辅助单位：", 0}, {"wp_fdw", "第二单位：", 0}, {"wp_hsgx", "换算关系：", 0},
    {"wp_gyid", "工艺：", 0}, {"wp_cplb", "产品归属：", 0}, {"wp_mjbh", "模具编号：", 0}, {"wp_gxbh", "工种：", 0},
    {"WP_BZ", "备注：", 0},
    {"wp_dj", "单价：", 1}, {"wp_dywpid", "对应材料：", 1}, {"wp_yl", "用量：", 1}, {"wp_ckid", "默认仓库：", 1}, {"wp_lx", "归属：", 1},
    {"wp_de", "手工合套定额：", 1}, {"wp_de1", "自动合套定额：", 1}, {"wp_fgde", "手工封盖定额：", 1}, {"wp_fgde1", "自动封盖定额：", 1},
    {"wp_de2", "拆套重封定额：", 1}, {"wp_wlsx", "类别：", 1}, {"wp_tj", "等级：", 1}, {"wp_kgs", "公斤数：", 1},
};
} // namespace

Tfrm_wpdj::Tfrm_wpdj(int key, const QString& parentCode, QWidget* parent) : QDialog(parent), key_(key), parent_(parentCode) {
    setWindowTitle(QStringLiteral("物品资料"));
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
        if (c == QLatin1String("WP_JLDW")) {
            auto* cb = new QComboBox(this);
            cb->setEditable(true);
            cb->addItems({QStringLiteral("件"), QStringLiteral("千克")});
            cb->setCurrentText(item.Text(c));
            w = cb;
        } else {
            auto* e = new QLineEdit(this);
            QVariant v = item.value(c);
            e->setText(v.typeId() == QMetaType::Double ? (v.toDouble() == 0 ? QString() : QString::number(v.toDouble(), 'g', 12))
                                                       : (v.typeId() == QMetaType::Int && v.toInt() == 0 ? QString() : v.toString()));
            w = e;
        }
        w->setAccessibleName(QString::fromUtf8(d.label));
        forms[d.col]->addRow(QString::fromUtf8(d.label), w);
        inputs_.emplace_back(c, w);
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

bool Tfrm_wpdj::Save() {
    return core::SaveInTransaction([&]() {
        TJC_WPINFO item(&data::DM->adoc);
        if (key_ != 0) item.Load(key_);
        else item.set(QStringLiteral("WP_SJBM"), parent_.isEmpty() ? QStringLiteral("00000") : parent_);
        for (auto& i : inputs_) {
            if (auto* cb = qobject_cast<QCheckBox*>(i.second)) { item.set(i.first, cb->isChecked()); continue; }
            QString text = edit(i.first)->text();
            if (i.first == QLatin1String("WP_MC")) item.SetName(text);
            else item.set(i.first, i.first.startsWith(QStringLiteral("WP_NO"), Qt::CaseInsensitive) ? text.trimmed() : text);
        }
        item.Save();
        saved_ = item.Id();
    }, QString());
}

} // namespace master
