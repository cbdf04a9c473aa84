/*
 * Keeps a process-wide map from class name to screen factory. Registering a name again replaces
 * its factory. Looking up an unknown name gives an empty ScreenFactory, which callers can test.
 */
#include "ui/screens.h"
#include <map>

namespace ui {

namespace {
std::map<QString, ScreenFactory>& registry() {
    static std::map<QString, ScreenFactory> r;
    return r;
}
}

void RegisterScreen(const QString& cls, ScreenFactory f) { registry()[cls] = std::move(f); }

ScreenFactory FindScreen(const QString& cls) {
    auto it = registry().find(cls);
    return it == registry().end() ? ScreenFactory() : it->second;
}

} // namespace ui
