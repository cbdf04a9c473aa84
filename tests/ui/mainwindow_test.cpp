// The main window: docking limit, closing docked screens, entries' right checks.
#include "support/appfixture.h"
#include "app/actions.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/links.h"
#include "data/session.h"
#include "ui/listscreen.h"
#include "ui/screens.h"
#include "ui/tabs.h"
#include <gtest/gtest.h>
#include <set>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTabWidget>

using testsupport::AppFixture;

namespace {

// The navigation page holds index 0, so ten docked list screens fill indexes 1 to 10 and the
// helper must refuse the eleventh while keeping the page count at its limit.
TEST(MainWindow, TenDockedScreensAndNoMore) {
    AppFixture fx;
    app::RegisterAllScreens();
    app::Tfrm_main w;
    QTabWidget* tabs = w.pages();
    std::vector<ui::ListScreen*> screens;
    for (int i = 0; i < 10; ++i) {
        auto* s = new ui::ListScreen(QString("screen %1").arg(i));
        ASSERT_TRUE(ui::DockFormInTab(s, tabs, s->windowTitle()));
        screens.push_back(s);
    }
    // Each successful dock makes its page current, so the tenth screen leaves index 10 active.
    EXPECT_EQ(tabs->currentIndex(), 10);
    auto* eleventh = new ui::ListScreen("eleventh");
    // The refused screen is deleted here by the test, and the prompter's record of what the user
    // was told must end with the too-many-pages warning.
    EXPECT_FALSE(ui::DockFormInTab(eleventh, tabs, "eleventh"));
    delete eleventh;
    EXPECT_EQ(fx.prompter.told.last(), "页标签打开过多，会影响软件速度，请关闭几个窗体");
    // closing one frees a page; the last open page becomes active
    screens[9]->closeScreen();
    // Closing is checked through tab visibility at index 10, and the active page falls back to the
    // last one still open, index 9.
    EXPECT_FALSE(tabs->isTabVisible(10));
    EXPECT_EQ(tabs->currentIndex(), 9);
    auto* again = new ui::ListScreen("again");
    // The page freed by the close counts again, so one more dock succeeds before the test closes
    // it.
    EXPECT_TRUE(ui::DockFormInTab(again, tabs, "again"));
    again->closeScreen();
    // Closing the rest from the highest index down leaves only the navigation page, which both the
    // current index and LastOpenTabIndex must report as 0.
    for (int i = 8; i >= 0; --i) screens[i]->closeScreen();
    EXPECT_EQ(tabs->currentIndex(), 0);   // back at the navigation page
    EXPECT_EQ(ui::LastOpenTabIndex(tabs), 0);
}

// The window is never shown, so no window is active; following a link must still dock its screen
// as the main window's first page after navigation rather than open a separate visible window.
TEST(MainWindow, LinksDockIntoTheMainWindowWhenNoWindowIsActive) {
    AppFixture fx;
    app::RegisterAllScreens();
    auto w = std::make_unique<app::Tfrm_main>();   // never shown, so never the active window
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_TRUE(core::FollowLink("partner register").isValid());
    QTabWidget* tabs = w->pages();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(1), "往来单位管理");
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(w.get()));
    // Any visible top-level window other than the main one fails the check, and its title is
    // printed to show which screen escaped.
    for (QWidget* t : QApplication::topLevelWidgets()) EXPECT_FALSE(t->isVisible() && t != w.get()) << t->windowTitle().toStdString();
    w.reset();
    // After the main window is destroyed, MainTabs must no longer report a tab widget.
    EXPECT_EQ(ui::MainTabs(), nullptr);
}

TEST(MainWindow, F10OpensTheFirstMenu) {
    AppFixture fx;
    app::RegisterAllScreens();
    app::Tfrm_main w;
    w.show();
    // The window is shown and made active so the F10 key click is delivered as it would be for a
    // user.
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_F10);
    QAction* active = w.menuBar()->activeAction();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->text(), "基础资料");
    ASSERT_NE(active->menu(), nullptr);
    EXPECT_TRUE(active->menu()->isVisible());
    // The opened popup is closed before the window goes out of scope.
    active->menu()->close();
}

TEST(MainWindow, CaptionAndStatusBar) {
    AppFixture fx;
    // The account-set name is written to the settings before the window is constructed, so the
    // status bar and the caption both see it.
    data::TKWRTOOL::WriteSetting("system", "sydw", "演示");
    app::Tfrm_main w;
    EXPECT_EQ(w.statusText(0), "操作员：管理员");
    EXPECT_EQ(w.statusText(1), "版本号：1.0");
    EXPECT_TRUE(app::MainCaption().startsWith("澄岭轴承行业管理软件  账套：演示"));
}

TEST(Entries, RightsAreCheckedBeforeAnyScreen) {
    AppFixture fx;
    app::RegisterAllScreens();
    app::Tfrm_main w;
    int opened = 0;
    // The probe factory counts its calls and returns no widget, so the counter shows whether the
    // rights check let OpenScreen reach the factory at all.
    ui::RegisterScreen("Tfrm_test_probe", [&](QWidget*) -> QWidget* { ++opened; return nullptr; });
    // Removing the current operator's row for right code 01.08 makes the next open fail even for
    // the administrator, while 01.07 keeps its granted row.
    fx.conn().execute("delete from sys_czyqxb where frmmc = '01.08' and ryid = " + std::to_string(data::CurrentSession().operatorKey));
    EXPECT_FALSE(app::OpenScreen({"Tfrm_test_probe", "探针", "01.08", "modal"}, &w, w.pages()));
    EXPECT_TRUE(fx.prompter.told.last().startsWith("无权限"));   // the administrator without a granted row too
    // The open succeeds with 01.07 even though the factory returns null, and the counter of 1
    // proves the refused call never reached the factory.
    EXPECT_TRUE(app::OpenScreen({"Tfrm_test_probe", "探针", "01.07", "modal"}, &w, w.pages()));
    EXPECT_EQ(opened, 1);
    // entries whose screens are not built yet say so
    EXPECT_FALSE(app::RunAction("act_jnd", &w, w.pages()));
    EXPECT_EQ(fx.prompter.told.last(), "「检验单管理」尚未提供");
    // every action of the table names a screen, and the menus name only known actions
    for (const auto& m : app::Menus())
        for (const auto& e : m.items)
            if (*e.action) EXPECT_NE(app::FindAction(e.action), nullptr) << e.action;
    for (const auto& a : app::NavigationAreas())
        for (const auto& e : a.buttons)
            if (*e.action) EXPECT_NE(app::FindAction(e.action), nullptr) << e.action;
    // and every action's screen can be reached: from a menu, a navigation button or a report link
    std::set<std::string> reached;
    // Both the action name and its screen class are recorded, so an action counts as reachable
    // when either one appears in a menu item, a navigation button or a group link.
    auto reach = [&](const app::Entry& e) {
        reached.insert(e.action);
        reached.insert(e.screen.cls);
    };
    for (const auto& m : app::Menus())
        for (const auto& e : m.items) reach(e);
    for (const auto& a : app::NavigationAreas()) {
        for (const auto& e : a.buttons) reach(e);
        for (const auto& g : a.groups)
            for (const auto& e : g.links) reach(e);
    }
    // Each action in the table must match a reached name or screen class; a failure prints its
    // name and caption.
    for (const auto& a : app::Actions()) EXPECT_TRUE(reached.count(a.name) || reached.count(a.screen.cls)) << a.name << " " << a.caption;
}

} // namespace
