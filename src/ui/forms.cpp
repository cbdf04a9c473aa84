#include "ui/forms.h"
#include "ui/datagrid.h"
#include "data/tdm.h"
#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace ui {

void LimitToColumn(QLineEdit* input, const QString& table, const QString& column) {
    if (int length = data::Tool ? data::Tool->ColumnLength(table, column) : 0; length > 0) input->setMaxLength(length);
}

namespace {
class EnterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(o)) {
                static_cast<QWidget*>(o)->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }
};
}

void LayoutGridDialog(QDialog* dialog, DataGrid* grid) {
    auto* l = new QVBoxLayout(dialog);
    l->addWidget(grid);
    auto* close = new QPushButton(QStringLiteral("关闭"), dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    l->addLayout(row);
}

void EnterMovesFocus(QWidget* dialog) {
    auto* f = new EnterFilter(dialog);
    for (auto* e : dialog->findChildren<QLineEdit*>()) e->installEventFilter(f);
}

} // namespace ui
