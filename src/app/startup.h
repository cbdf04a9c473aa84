#pragma once
// After the data module: the login window, then the main window as the application's main form.
namespace app {
// Screens of every subsystem and the navigation links, registered once.
void RegisterAllScreens();
// false when the login was cancelled (the process then ends).
bool LoginAndShowMainWindow();
// Frees the global objects when the main window has closed.
void FreeGlobals();
}
