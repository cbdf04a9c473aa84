#pragma once
// The main window's entries held as data: the named actions, the main menu and the navigation page.
// Each entry names its right and its screen (by class) and how the screen is shown; subsystems only
// register their screen factories (ui/screens.h).
#include <QString>
#include <vector>

class QWidget;
class QTabWidget;

namespace app {

// How a screen is shown: "modal", "tab:<caption>", "child", "show".
struct ScreenRef {
    const char* cls = "";
    const char* caption = "";
    const char* right = "";     // rights code, "whgl"/"whck" (named rights), "00" (administrator only), "" none
    const char* shown = "modal";
};

struct ActionDef {
    const char* name;
    const char* caption;
    ScreenRef screen;
};

// A menu item, navigation button or report link: runs an action or opens a screen.
struct Entry {
    const char* caption;
    const char* action = "";
    ScreenRef screen = {};
    bool hidden = false;
    const char* icon = "";
};

struct MenuDef { const char* title; const char* submenu; std::vector<Entry> items; };
struct NavGroup { const char* title; std::vector<Entry> links; };
struct NavArea { const char* title; const char* icon; std::vector<Entry> buttons; std::vector<NavGroup> groups; };

const std::vector<ActionDef>& Actions();
const ActionDef* FindAction(const QString& name);
const std::vector<MenuDef>& Menus();
const std::vector<NavArea>& NavigationAreas();

// Runs an entry: right check, screen creation, showing as the entry says. False when refused or
// not available.
bool RunEntry(const Entry& e, QWidget* mainWindow, QTabWidget* tabs);
// Whether an entry would open a screen for the operator (built, and the right held), asking nothing.
bool EntryOpens(const Entry& e);
// The navigation area that holds the operator's first screen that opens (0 when none does).
int FirstOpenArea();
bool RunAction(const QString& name, QWidget* mainWindow, QTabWidget* tabs);
bool OpenScreen(const ScreenRef& s, QWidget* mainWindow, QTabWidget* tabs);

} // namespace app
