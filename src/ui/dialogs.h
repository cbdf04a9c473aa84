#pragma once
// The program's message boxes and the wait window, installed as the data layer's prompter.
#include "data/prompter.h"
#include <QPointer>
#include <QWidget>

namespace ui {

// The wait window "请稍等...": borderless, centred, a white framed panel with an icon and one label.
class Tfrm_cxjd : public QWidget {
public:
    explicit Tfrm_cxjd(const QString& text);
};

class DialogPrompter : public data::Prompter {
public:
    void inform(const QString& text, const QString& caption) override;
    bool confirm(const QString& text) override;
    int choose(const QString& text, const QStringList& answers) override;
    void showWait(const QString& text) override;
    void hideWait() override;
private:
    QPointer<Tfrm_cxjd> wait_;
};

// Installs the dialogs as the prompter of the running program.
void InstallDialogs();
// The program speaks Chinese whatever the desktop's language: Qt's own texts (file dialogs, print
// preview, calendars, standard buttons) from its Chinese translations, dates and numbers in the
// Chinese locale.
void InstallChinese();

} // namespace ui
