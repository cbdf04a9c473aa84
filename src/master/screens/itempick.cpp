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
#include <QKeyEvent>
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

// ---------- pick dialog ----------

Tfrm_wpsel::Tfrm_wpsel(QWidget* parent, const QString& extra) : QDialog(parent), extra_(extra) {
    setWindowTitle(QStringLiteral("物品供选"));
    resize(820, 520);
    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("物品编号、物品名称、图号："), this);
    auto* text = text_ = new QLineEdit(this);
    text->setAccessibleName(label->text());
    label->setBuddy(text);
    auto* query = new QPushButton(QStringLiteral("查询"), this);
    auto* up = new QPushButton(QStringLiteral("返回上层"), this);
    auto* pick = new QPushButton(QStringLiteral("选择"), this);
    top->addWidget(label);
    top->addWidget(text, 1);
    top->addWidget(query);
    top->addWidget(up);
    top->addWidget(pick);
    l->addLayout(top);
    grid_ = new ui::DataGrid(this);
    ui::GridColumn tick{"wp_chk", "选择", 40};
    tick.readOnly = false;
    grid_->setColumns({tick, {"WP_SFXJ", "标志", 40}, {"WP_NO", "物品编号", 110}, {"WP_MC", "物品名称", 150}, {"WP_XH", "型号", 100},
                       {"WP_GG", "规格", 100}, {"WP_JLDW", "计量单位", 70}});
    grid_->setEditable(true);
    l->addWidget(grid_);
    connect(query, &QPushButton::clicked, this, [this, text]() { Query(text->text()); });
    connect(text, &QLineEdit::returnPressed, this, [this, text]() { Query(text->text()); });
    connect(up, &QPushButton::clicked, this, [this]() { Up(); });
    connect(pick, &QPushButton::clicked, this, [this]() { if (Choose()) accept(); });
    connect(grid_, &ui::DataGrid::rowDoubleClicked, this, [this](int row) { Down(row); });
    grid_->view()->installEventFilter(this);   // ahead of the grid's own Enter handling
    list(QStringLiteral("select * from JC_WPINFO where wp_sjbm='00000'   and isnull(wp_tyf,0)=0 order by wp_no asc"));
}

void Tfrm_wpsel::list(const QString& sql) {
    lastSql_ = sql;
    Tool->OpenSql(items_, sql);
    items_.setClientOnly(true);   // the ticks stay on the screen
    grid_->setDataset(&items_);
}

void Tfrm_wpsel::Query(const QString& text) {
    if (text_->text() != text) text_->setText(text);   // the caller's search shows in the box
    QString t = text.trimmed();
    QString sql = QStringLiteral("select * from JC_WPINFO where isnull(wp_tyf,0)=0 and isnull(WP_SFXJ,'') = '' ");
    sql += t.isEmpty() ? extra_ : core::ItemSearchCondition(t);
    list(sql + QStringLiteral(" order by wp_no asc"));
    focusRows();
}

// found rows take the keyboard: the arrows choose, Enter picks
void Tfrm_wpsel::focusRows() {
    if (items_.recordCount() == 0) return;
    grid_->view()->setFocus();
    grid_->view()->setCurrentIndex(grid_->view()->model()->index(0, 2));
}

// Enter in the list picks the ticked rows, or else the current one (a category opens); Space ticks.
bool Tfrm_wpsel::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int row = grid_->view()->currentIndex().isValid() ? grid_->view()->currentIndex().row() : -1;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            bool ticked = false;
            int fc = items_.fieldIndex("wp_chk");
            for (int r = 0; r < items_.recordCount() && !ticked; ++r) ticked = items_.value(r, fc).toInt() != 0;
            if (ticked) {
                if (Choose()) accept();
            } else {
                Down(row);
            }
            return true;
        }
        if (k->key() == Qt::Key_Space && row >= 0) {
            items_.moveTo(row);
            items_.setValue("wp_chk", engine::Value::integer(items_.value(row, items_.fieldIndex("wp_chk")).toInt() ? 0 : 1));
            grid_->view()->viewport()->update();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tfrm_wpsel::Down(int row) {
    if (row < 0) return;
    if (data::CellText(items_, row, "WP_SFXJ") == QStringLiteral("*")) {
        QString code = data::CellText(items_, row, "WP_CCBM");
        levels_.push_back(code);
        list(QStringLiteral("select * from JC_WPINFO where wp_sjbm=") + SqlText(code) + QStringLiteral(" and isnull(wp_tyf,0)=0 order by wp_no asc"));
        focusRows();
        return;
    }
    items_.moveTo(row);
    items_.setValue("wp_chk", engine::Value::integer(1));
    if (Choose()) accept();
}

void Tfrm_wpsel::Up() {
    if (levels_.empty()) {
        list(lastSql_);
        return;
    }
    levels_.pop_back();
    if (levels_.empty()) list(QStringLiteral("select * from JC_WPINFO where wp_sjbm='00000'   and isnull(wp_tyf,0)=0 order by wp_no asc"));
    else list(QStringLiteral("select * from JC_WPINFO where wp_sjbm=") + SqlText(levels_.back()) + QStringLiteral(" and isnull(wp_tyf,0)=0 order by wp_no asc"));
}

bool Tfrm_wpsel::Choose() {
    std::vector<int> keys;
    int fc = items_.fieldIndex("wp_chk"), ff = items_.fieldIndex("WP_SFXJ"), fi = items_.fieldIndex("ID");
    for (int r = 0; r < items_.recordCount(); ++r) {
        if (items_.value(r, fc).toInt() == 0) continue;
        if (data::fromStd(items_.value(r, ff).toString()) == QStringLiteral("*")) {
            TKWRTOOL::Inform(QStringLiteral("选择的物品不对，请重新选择 "));
            return false;
        }
        keys.push_back(static_cast<int>(items_.value(r, fi).toInt()));
    }
    chosen_ = keys;
    return true;
}

} // namespace master
