#include "ui/editdialog.h"
#include "data/tool.h"
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace ui {

EditDialog::EditDialog(QWidget* parent) : QDialog(parent) {}

void EditDialog::watchInputs() {
    auto mark = [this]() { modified_ = true; };
    for (auto* e : findChildren<QLineEdit*>()) connect(e, &QLineEdit::textEdited, this, mark);
    for (auto* e : findChildren<QPlainTextEdit*>()) connect(e, &QPlainTextEdit::textChanged, this, mark);
    for (auto* e : findChildren<QTextEdit*>()) connect(e, &QTextEdit::textChanged, this, mark);
    for (auto* e : findChildren<QComboBox*>()) connect(e, &QComboBox::activated, this, mark);
    for (auto* e : findChildren<QCheckBox*>()) connect(e, &QCheckBox::clicked, this, mark);
    for (auto* e : findChildren<QRadioButton*>()) connect(e, &QRadioButton::clicked, this, mark);
    for (auto* e : findChildren<QDateTimeEdit*>()) connect(e, &QDateTimeEdit::dateTimeChanged, this, mark);
    for (auto* e : findChildren<QAbstractSpinBox*>())
        if (!qobject_cast<QDateTimeEdit*>(e)) connect(e, &QAbstractSpinBox::editingFinished, this, mark);
}

bool EditDialog::askToClose() {
    if (discarding_ || !isModified()) return true;
    int answer = data::TKWRTOOL::Choose(question_, {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")});
    if (answer == 1) return true;
    if (answer == 0 && save_ && save_()) {
        discarding_ = true;
        accept();
        return false;   // closed with OK already
    }
    return false;
}

void EditDialog::reject() {
    if (askToClose()) QDialog::reject();
}

void EditDialog::discard() {
    discarding_ = true;
    QDialog::reject();
}

} // namespace ui
