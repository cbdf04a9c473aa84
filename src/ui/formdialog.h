#pragma once
// A small input dialog built from rows: labelled texts, choices and check boxes, with "保存" and a
// closing button. Enter moves to the next input; every input carries its label for screen readers.
#include "ui/editdialog.h"
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace ui {

class FormDialog : public EditDialog {
    Q_OBJECT
public:
    FormDialog(const QString& title, QWidget* parent = nullptr);
    QLineEdit* addText(const QString& label, const QString& value = QString(), int maxLength = 0);
    QComboBox* addChoice(const QString& label, const QStringList& items, const QString& current = QString(), bool editable = false);
    QCheckBox* addCheck(const QString& label, bool checked = false);
    // onSave returns true to close with OK; closing after changes asks whether to save
    void finish(std::function<bool()> onSave, const QString& saveText = QStringLiteral("保存"), const QString& closeText = QStringLiteral("取消"));
private:
    QFormLayout* form_;
};

} // namespace ui
