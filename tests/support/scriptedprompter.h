#pragma once
// Answers the program's questions from a script and records what it was told.
#include "data/prompter.h"
#include <QStringList>
#include <deque>

namespace testsupport {

class ScriptedPrompter : public data::Prompter {
public:
    ScriptedPrompter() { data::InstallPrompter(this); }
    ~ScriptedPrompter() override { data::InstallPrompter(nullptr); }
    std::deque<bool> answers;   // for confirm(); No when the script runs out
    QStringList told, asked, waits;
    void inform(const QString& text, const QString&) override { told << text; }
    bool confirm(const QString& text) override {
        asked << text;
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int> choices;    // for choose(); -1 (no answer) when the script runs out
    int choose(const QString& text, const QStringList&) override {
        asked << text;
        if (choices.empty()) return -1;
        int c = choices.front();
        choices.pop_front();
        return c;
    }
    void showWait(const QString& text) override { waits << text; }
    void hideWait() override {}
};

} // namespace testsupport
