#pragma once
// After the data module: the login window, then the main window as the application's main form.
namespace app {
// false when the login was cancelled (the process then ends).
bool LoginAndShowMainWindow();
// Frees the global objects when the main window has closed.
void FreeGlobals();
}
