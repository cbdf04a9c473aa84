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

// ---------- registration ----------

void RegisterListScreens() {
    // a document's partner: the register in pick mode, the only match of the text taken at once
    ui::SetPartnerPicker([](QWidget* parent, const QString& text) -> int {
        Tfrm_dwinfo dlg(false);
        dlg.Search(text);
        if (!text.trimmed().isEmpty() && dlg.partners().recordCount() == 1) {
            dlg.grid()->setCurrentRow(0);
            dlg.Choose();
            return dlg.chosenKey();
        }
        if (dlg.execModal(parent) != QDialog::Accepted) return 0;
        return dlg.chosenKey();
    });
    core::RegisterLink(QStringLiteral("partner register"), QStringLiteral("01.07"), QStringLiteral("单位资料管理"), [](const QVariant&, int) -> QVariant {
        if (ui::DockScreen(new Tfrm_khinfo, QStringLiteral("往来单位管理"))) return true;
        return {};
    });
    core::RegisterLink(QStringLiteral("process register"), QStringLiteral("01.02"), QStringLiteral("工序管理"), [](const QVariant&, int) -> QVariant {
        Tfrm_gxinfo s;
        s.execModal(ui::DialogParent());
        return true;
    });
    core::RegisterLink(QStringLiteral("look up customer"), QString(), QStringLiteral("单位登记"), [](const QVariant& t, int) -> QVariant {
        Tfrm_dwinfo dlg(true);
        dlg.Search(t.toString());
        if (dlg.execModal(ui::DialogParent()) != QDialog::Accepted) return 0;
        return dlg.chosenKey();
    });
    ui::RegisterScreen(QStringLiteral("Tfrm_ckinfo"), [](QWidget* p) -> QWidget* { return new Tfrm_ckinfo(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_ryinfo"), [](QWidget* p) -> QWidget* { return new Tfrm_ryinfo(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_ryinfogl"), [](QWidget* p) -> QWidget* { return new Tfrm_ryinfogl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_jbxxzl"), [](QWidget* p) -> QWidget* { return new Tfrm_jbxxzl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_kcxx"), [](QWidget* p) -> QWidget* { return new Tfrm_kcxx(p); });
}

} // namespace master
