#pragma once
// Docking screens into the main window's tab pages: one always-visible navigation page and a fixed
// number of hidden pages that take the screens.
#include <QString>

class QTabWidget;
class QWidget;

namespace ui {

// Puts the screen into the first hidden page; with none left it says so and returns false
// (the caller then abandons what it was doing).
bool DockFormInTab(QWidget* form, QTabWidget* tabs, const QString& caption);
// From the last page backwards, the first page whose tab is visible.
int LastOpenTabIndex(QTabWidget* tabs);
// A docked screen closes: its page is emptied and hidden, the last open page shown.
void CloseDockedForm(QWidget* form, QTabWidget* tabs);

// The main window registers its tab area (nullptr when it goes); screens opened from anywhere
// (a link in a dialog, a desktop without an active window) dock there.
void SetMainTabs(QTabWidget* tabs);
QTabWidget* MainTabs();
// Docks a screen into the main window's tabs; without a main window it shows as a window of its
// own. False (the screen deleted) when no page is free.
bool DockScreen(QWidget* screen, const QString& caption);
// The parent for a modal dialog opened by a link: the active modal dialog, else the main window.
QWidget* DialogParent();

} // namespace ui
