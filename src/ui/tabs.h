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

} // namespace ui
