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

// ---------- picking into a document line ----------

bool PickItemIntoRow(QWidget* parent, engine::Dataset& lines) {
    auto keys = PickItems(parent, Tfrm_wpfl::Pick);
    if (keys.empty()) return false;
    engine::Dataset item;
    Tool->OpenSql(item, QStringLiteral("select * from JC_WPINFO where ID = ") + QString::number(keys[0]));
    if (item.isEmpty()) return false;
    auto copy = [&](const char* from, const char* to) {
        int f = lines.fieldIndex(to);
        if (f >= 0) lines.setValue(f, item.value(from));
    };
    copy("ID", "sub_wpid");
    for (const char* c : {"wp_no", "wp_mc", "wp_xh", "wp_gg", "wp_jldw", "wp_fzdw"}) copy(c, c);
    copy("wp_kgs", "sub_kgs");
    return true;
}

void RegisterItemScreens() {
    // document lines pick their items here: the quick search with what was typed, the item
    // manager when nothing was
    ui::SetItemPicker([](QWidget* parent, const QString& text) -> int {
        if (text.trimmed().isEmpty()) {
            auto keys = PickItems(parent, Tfrm_wpfl::Pick);
            return keys.empty() ? 0 : keys.front();
        }
        Tfrm_wpsel dlg(parent);
        dlg.Query(text);
        if (dlg.exec() != QDialog::Accepted || dlg.chosenKeys().empty()) return 0;
        return dlg.chosenKeys().front();
    });
    core::RegisterLink(QStringLiteral("item manager"), QStringLiteral("01.04"), QStringLiteral("物品管理"), [](const QVariant&, int) -> QVariant {
        if (ui::DockScreen(new Tfrm_wpfl(Tfrm_wpfl::Manage), QStringLiteral("物料管理"))) return true;
        return {};
    });
    core::RegisterLink(QStringLiteral("look up finished product"), QString(), QStringLiteral("物品供选"), [](const QVariant& text, int) -> QVariant {
        Tfrm_wpsel dlg(ui::DialogParent(), QStringLiteral("  and  wp_iscpf = 1 "));
        dlg.Query(text.toString());
        if (dlg.exec() != QDialog::Accepted || dlg.chosenKeys().empty()) return -1;
        return dlg.chosenKeys().front();
    });
    ui::RegisterScreen(QStringLiteral("Tfrm_wllbgl"), [](QWidget* p) -> QWidget* { return new Tfrm_wllbgl(false, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_hpwpinfo"), [](QWidget* p) -> QWidget* { return new Tfrm_hpwpinfo(p); });
}

} // namespace master
