#pragma once
// What the data layer asks of the user: information, a yes/no question and the wait window.
// The program installs its dialogs; tests install scripted answers.
#include <QString>
#include <QStringList>

namespace data {

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void inform(const QString& text, const QString& caption) = 0;
    virtual bool confirm(const QString& text) = 0;        // Yes → true
    // A question with its own answers: the index of the one chosen, -1 when the question was
    // closed without an answer.
    virtual int choose(const QString& text, const QStringList& answers) = 0;
    virtual void showWait(const QString& text) = 0;       // text already carries "系统提示："
    virtual void hideWait() = 0;
};

// The installed prompter (a silent one that answers No until something is installed).
Prompter& CurrentPrompter();
void InstallPrompter(Prompter* p);

} // namespace data
