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
#include "ui/files.h"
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

// ---------- import dialog ----------

Tfrm_wpdrxls::Tfrm_wpdrxls(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("物品资料导入"));
    resize(800, 500);
    auto* l = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("工作表从第3行到倒数第2行：A列物品编号，B列物品名称，C列型号，D列规格。"), this);
    l->addWidget(hint);
    auto* table = new QTableWidget(this);
    table->setAccessibleName(QStringLiteral("工作表"));
    l->addWidget(table);
    auto* row = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("打开EXCEL"), this);
    auto* run = new QPushButton(QStringLiteral("导入"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    run->setEnabled(false);
    row->addWidget(open);
    row->addWidget(run);
    row->addStretch(1);
    row->addWidget(close);
    l->addLayout(row);
    auto sheet = std::make_shared<data::Sheet>();
    connect(open, &QPushButton::clicked, this, [this, table, run, sheet]() {
        QString file = ui::ChooseOpenFile(this, QStringLiteral("打开EXCEL"), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"), QStringLiteral("import"));
        if (file.isEmpty()) return;
        try {
            *sheet = data::ReadSpreadsheet(file);
        } catch (const std::exception& e) {
            TKWRTOOL::Inform(data::MessageOf(e));
            return;
        }
        int cols = 0;
        for (auto& r : *sheet) cols = std::max(cols, static_cast<int>(r.size()));
        table->setRowCount(static_cast<int>(sheet->size()));
        table->setColumnCount(cols);
        for (int r = 0; r < static_cast<int>(sheet->size()); ++r)
            for (int c = 0; c < (*sheet)[r].size(); ++c) table->setItem(r, c, new QTableWidgetItem((*sheet)[r][c]));
        run->setEnabled(true);
    });
    connect(run, &QPushButton::clicked, this, [sheet]() {
        ImportResult r = ImportItems(&data::DM->adoc, *sheet);
        TKWRTOOL::Inform(r.summary());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace master
