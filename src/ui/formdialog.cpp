#include "ui/formdialog.h"
#include "ui/forms.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

FormDialog::FormDialog(const QString& title, QWidget* parent) : EditDialog(parent) {
    setWindowTitle(title);
    auto* l = new QVBoxLayout(this);
    form_ = new QFormLayout;
    l->addLayout(form_);
}

QLineEdit* FormDialog::addText(const QString& label, const QString& value, int maxLength) {
    auto* e = new QLineEdit(value, this);
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setAccessibleName(label);
    form_->addRow(label, e);
    return e;
}

QComboBox* FormDialog::addChoice(const QString& label, const QStringList& items, const QString& current, bool editable) {
    auto* c = new QComboBox(this);
    c->setEditable(editable);
    c->addItems(items);
    if (!current.isEmpty()) c->setCurrentText(current);
    c->setAccessibleName(label);
    form_->addRow(label, c);
    return c;
}

QCheckBox* FormDialog::addCheck(const QString& label, bool checked) {
    auto* c = new QCheckBox(label, this);
    c->setChecked(checked);
    form_->addRow(QString(), c);
    return c;
}

void FormDialog::finish(std::function<bool()> onSave, const QString& saveText, const QString& closeText) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* save = new QPushButton(saveText, this);
    auto* close = new QPushButton(closeText, this);
    row->addWidget(save);
    row->addWidget(close);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(save, &QPushButton::clicked, this, [this, onSave]() { if (onSave()) accept(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setSaver(onSave);
    watchInputs();
    EnterMovesFocus(this);
}

} // namespace ui
