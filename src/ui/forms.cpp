#include "ui/forms.h"
#include "ui/datagrid.h"
#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace ui {

namespace {
class EnterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(o)) {
                // the next control that takes the Tab key (labels and hidden widgets are passed over)
                auto* from = static_cast<QWidget*>(o);
                QWidget* w = from->nextInFocusChain();
                while (w != from && !((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(from->window())))
                    w = w->nextInFocusChain();
                w->setFocus(Qt::TabFocusReason);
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
