/*
 * Shows messages, confirmations, multi-answer choices and a frameless wait panel for
 * DialogPrompter, all with Chinese captions and parented to the active window. InstallChinese sets
 * the Chinese locale and loads Qt's own translations, and InstallDialogs registers one prompter
 * through data::InstallPrompter. showWait always closes an earlier panel first, so at most one
 * wait panel exists.
 */
#include "ui/dialogs.h"
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace ui {

// A tool window that stays on top and is shown without activation, so keyboard focus stays in the
// window that started the work.
Tfrm_cxjd::Tfrm_cxjd(const QString& text) : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("请稍等..."));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("waitPanel"));
    panel->setStyleSheet(QStringLiteral("#waitPanel { background: white; border: 1px solid #8aa4c8; border-radius: 6px; }"));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(18, 14, 22, 14);
    auto* icon = new QLabel(panel);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* label = new QLabel(text, panel);
    label->setAccessibleName(QStringLiteral("提示"));
    l->addWidget(icon);
    l->addWidget(label, 1);
    outer->addWidget(panel);
    adjustSize();
    // adjustSize runs first so rect() holds the final size and the panel is centred on the primary
    // screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void DialogPrompter::inform(const QString& text, const QString& caption) {
    // a refusal shows as an error, without the "错误:" the rules put before their text
    static const QString kError = QStringLiteral("错误:");
    // Text starting with "错误:" opens a Critical box with that prefix removed; any other text opens
    // an Information box.
    bool error = text.startsWith(kError);
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, caption, error ? text.mid(kError.size()) : text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool DialogPrompter::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("确认"), text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int DialogPrompter::choose(const QString& text, const QStringList& answers) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("确认"), text, QMessageBox::NoButton, QApplication::activeWindow());
    std::vector<QAbstractButton*> buttons;
    for (int i = 0; i < answers.size(); ++i) {
        // the last answer is the one that leaves everything as it was (Esc)
        auto role = i == answers.size() - 1 ? QMessageBox::RejectRole : (i == 0 ? QMessageBox::AcceptRole : QMessageBox::DestructiveRole);
        QPushButton* b = box.addButton(answers[i], role);
        if (i == 0) box.setDefaultButton(b);
        if (i == answers.size() - 1) box.setEscapeButton(b);
        buttons.push_back(b);
    }
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    // -1 when the box closed without any of the added buttons being clicked.
    return -1;
}

void DialogPrompter::showWait(const QString& text) {
    // Any panel already shown is deleted first.
    hideWait();
    wait_ = new Tfrm_cxjd(text);
    wait_->show();
    wait_->repaint();
    // repaint and processEvents let the panel draw before the caller's long work blocks the event
    // loop; user input is held back so nothing is clicked meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DialogPrompter::hideWait() {
    // Checked first, so hideWait with no panel shown only clears the pointer.
    if (wait_) delete wait_.data();
    wait_ = nullptr;
}

void InstallChinese() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Static so the translator outlives this call while installed; it is installed only when
    // loading succeeds.
    static QTranslator qt;
    if (qt.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
}

void InstallDialogs() {
    // Static so the pointer handed to InstallPrompter stays valid for the whole program.
    static DialogPrompter p;
    data::InstallPrompter(&p);
}

} // namespace ui
