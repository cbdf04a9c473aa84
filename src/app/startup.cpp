#include "app/startup.h"
#include "admin/login.h"
#include "admin/screens/maintenancescreens.h"
#include "app/login.h"
#include "app/mainwindow.h"
#include "core/links.h"
#include "master/screens/items.h"
#include "master/screens/lists.h"
#include "purchasing/screens/purchasedocs.h"
#include "production/screens/routes.h"
#include "production/screens/processsheet.h"
#include "production/screens/sheetqueries.h"
#include "production/screens/taskorders.h"
#include "production/screens/wages.h"
#include "warehouse/screens/closing.h"
#include "warehouse/screens/otherdocs.h"
#include "warehouse/screens/stockreports.h"
#include "warehouse/screens/stockcount.h"
#include "warehouse/screens/transferdocs.h"
#include <QScreen>

namespace app {

void RegisterAllScreens() {
    core::DeclareLinks();
    admin::RegisterScreens();
    master::RegisterItemScreens();
    master::RegisterListScreens();
    warehouse::RegisterOtherDocumentScreens();
    warehouse::RegisterClosingScreens();
    warehouse::RegisterTransferScreens();
    warehouse::RegisterStockCountScreens();
    purchasing::RegisterPurchasingScreens();
    production::RegisterRouteScreens();
    production::RegisterTaskOrderScreens();
    warehouse::RegisterStockReportScreens();
    production::RegisterProcessSheetScreens();
    production::RegisterSheetQueryScreens();
    production::RegisterWageScreens();
}

bool LoginAndShowMainWindow() {
    RegisterAllScreens();
    {
        Tfrm_login login;
        if (login.exec() != QDialog::Accepted) return false;
    }
    auto* w = new Tfrm_main;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (QScreen* s = w->screen()) w->setGeometry(s->availableGeometry());
    w->showMaximized();
    return true;
}

void FreeGlobals() { admin::Logout(); }

} // namespace app
