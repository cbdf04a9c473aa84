/*
 * Holds the process-wide prompter pointer, which starts at a silent prompter that prints
 * information to stderr, answers every question No or -1 and ignores the wait window.
 */
#include "data/prompter.h"
#include <cstdio>

namespace data {

namespace {
class SilentPrompter : public Prompter {
public:
    void inform(const QString& text, const QString& caption) override {
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    }
    bool confirm(const QString&) override { return false; }
    int choose(const QString&, const QStringList&) override { return -1; }
    void showWait(const QString&) override {}
    void hideWait() override {}
};
SilentPrompter gSilent;
Prompter* gPrompter = &gSilent;
} // namespace

Prompter& CurrentPrompter() { return *gPrompter; }
// Null reinstalls the silent prompter, so CurrentPrompter never dereferences null.
void InstallPrompter(Prompter* p) { gPrompter = p ? p : &gSilent; }

} // namespace data
