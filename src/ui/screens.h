#pragma once
// The screens of every subsystem, registered by class name so that the main window's action table
// (held as data) can open them. A subsystem registers what it builds; an entry whose screen is not
// registered yet says so when chosen.
#include <QString>
#include <functional>

class QWidget;

namespace ui {

// A factory returns the new screen, or nullptr when it did all its work itself (a command or a modal
// dialog it ran).
using ScreenFactory = std::function<QWidget*(QWidget* parent)>;

void RegisterScreen(const QString& cls, ScreenFactory f);
ScreenFactory FindScreen(const QString& cls);

} // namespace ui
