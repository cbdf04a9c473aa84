#include "ui/forms.h"
#include <QAbstractButton>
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
                static_cast<QWidget*>(o)->nextInFocusChain()->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }
};
}

void EnterMovesFocus(QWidget* dialog) {
    auto* f = new EnterFilter(dialog);
    for (auto* e : dialog->findChildren<QLineEdit*>()) e->installEventFilter(f);
}

} // namespace ui
