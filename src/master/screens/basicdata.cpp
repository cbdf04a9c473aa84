#include "master/screens/lists.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/spreadsheet.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/lists.h"
#include "master/screens/items.h"
#include "ui/datagrid.h"
#include "ui/formdialog.h"
#include "ui/gridexport.h"
#include "ui/gridfilter.h"
#include "ui/screens.h"
#include "ui/documentscreen.h"
#include "ui/tabs.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;


namespace master {

// ---------- basic data ----------

Tfrm_jbxxzl::Tfrm_jbxxzl(QWidget* parent) : ListScreen(QStringLiteral("基本资料"), parent) {
    auto* kinds = new QListWidget;
    kinds->setAccessibleName(QStringLiteral("类型"));
    kinds->addItems({QStringLiteral("规格"), QStringLiteral("等级"), QStringLiteral("销售出库单首字"), QStringLiteral("入库单首字")});
    kinds->setMaximumHeight(110);

    filterBand()->addWidget(kinds);
    connect(kinds, &QListWidget::currentTextChanged, this, [this](const QString& k) { ShowKind(k); });
    addAction(QStringLiteral("新增.&A"), [this]() { edit(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { edit(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = grid()->currentRow();
        if (row < 0 || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
        int key = data::CellInt(rows_, row, "ID");
        if (core::SaveInTransaction([&]() { TJC_QTLX q(&data::DM->adoc, key); q.Delete(); }, QStringLiteral("删除成功"))) ShowKind(kind_);
    }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({{"SVALUE", "摘要", 220}, {"ZDLX", "类型", 140}});
}

void Tfrm_jbxxzl::ShowKind(const QString& kind) {
    kind_ = kind;
    showRows(rows_, QStringLiteral("  SELECT *  FROM JC_QTLX WHERE (ZDLX = ") + SqlText(kind) + QStringLiteral(") order by ID"));
}

void Tfrm_jbxxzl::edit(bool isNew) {
    if (kind_.isEmpty()) return;
    int row = grid()->currentRow();
    if (!isNew && (rows_.isEmpty() || row < 0)) return;
    int key = isNew ? 0 : data::CellInt(rows_, row, "ID");
    ui::FormDialog dlg(QStringLiteral("基本资料"), this);
    auto* value = dlg.addText(QStringLiteral("项目内容："), isNew ? QString() : data::CellText(rows_, row, "SVALUE"), 30);
    dlg.finish([&]() {
        return core::SaveInTransaction([&]() {
            TJC_QTLX q(&data::DM->adoc);
            if (key) q.Load(key);
            q.set("ZDLX", kind_);
            q.set("SVALUE", value->text().trimmed());
            q.Save();
        });
    });
    if (dlg.exec() == QDialog::Accepted) ShowKind(kind_);
}

} // namespace master
