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
#include "ui/formdialog.h"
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

// ---------- categories ----------

Tfrm_wllbgl::Tfrm_wllbgl(bool pickMode, QWidget* parent) : ListScreen(QStringLiteral("物料类别管理"), parent) {
    addAction(QStringLiteral("新增.&A"), [this]() { editCategory(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { editCategory(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = grid()->currentRow();
        if (row < 0) return;
        if (!TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
        QString code = data::CellText(rows_, row, "lbbh");
        if (core::SaveInTransaction([&]() { TJC_WLLB c(&data::DM->adoc, code); c.Delete(); }, QStringLiteral("删除成功"))) Reopen();
    }, QStringLiteral("list-remove"));
    if (pickMode) {
        addAction(QStringLiteral("选择"), [this]() {
            int row = grid()->currentRow();
            if (row < 0) return;
            chosen_ = data::CellText(rows_, row, "lbbh");
            emit chosen();
        }, QStringLiteral("emblem-default"));
    }
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({{"lbbh", "类别号", 90}, {"lbmc", "类别名称", 220}});
    Reopen();
    resize(480, 420);
}

void Tfrm_wllbgl::Reopen() {
    showRows(rows_, QStringLiteral("select * from JC_WLLB order by lbbh"));
}

void Tfrm_wllbgl::editCategory(bool isNew) {
    int row = grid()->currentRow();
    if (!isNew && row < 0) return;
    QString code = isNew ? QString() : data::CellText(rows_, row, "lbbh");
    ui::FormDialog dlg(QStringLiteral("类别登记"), this);
    auto* edCode = dlg.addText(QStringLiteral("类别号："), isNew ? QString() : code, 5);
    auto* edName = dlg.addText(QStringLiteral("类别名称："), isNew ? QString() : data::CellText(rows_, row, "lbmc"), 40);
    dlg.finish([&]() {
        return core::SaveInTransaction([&]() {
            std::unique_ptr<TJC_WLLB> c(isNew ? new TJC_WLLB(&data::DM->adoc) : new TJC_WLLB(&data::DM->adoc, code));
            c->set(QStringLiteral("lbbh"), edCode->text().trimmed());
            c->set(QStringLiteral("lbmc"), edName->text().trimmed());
            c->Save();
        });
    });
    if (dlg.exec() == QDialog::Accepted) Reopen();
}

QString PickCategory(QWidget* parent) {
    Tfrm_wllbgl screen(true);
    QString code;
    screen.execModal(parent, QSize(1000, 620), [&](QDialog* host) {
        QObject::connect(&screen, &Tfrm_wllbgl::chosen, host, [&, host]() {
            code = screen.chosenCode();
            host->accept();
        });
    });
    return code;
}

} // namespace master
