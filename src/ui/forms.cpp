#include "ui/forms.h"
#include "ui/datagrid.h"
#include "data/tdm.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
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
// The next widget a Tab would reach: labels and hidden or disabled widgets are passed over.
QWidget* nextInput(QWidget* from) {
    QWidget* w = from->nextInFocusChain();
    while (w && w != from) {
        if (!from->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return w;
        w = w->nextInFocusChain();
    }
    return nullptr;
}

class EnterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ControlModifier)) {
                auto* from = static_cast<QWidget*>(o);
                // the text part of a combo box or a date moves on from the box itself
                if (qobject_cast<QComboBox*>(from->parentWidget()) || qobject_cast<QAbstractSpinBox*>(from->parentWidget())) from = from->parentWidget();
                // an open list of a combo box takes the Enter itself
                if (auto* cb = qobject_cast<QComboBox*>(from); cb && cb->view() && cb->view()->isVisible()) return false;
                if (QWidget* next = nextInput(from)) next->setFocus(Qt::TabFocusReason);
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

namespace {
class EnterRunner : public QObject {
public:
    EnterRunner(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        f_();
        return true;
    }

private:
    std::function<void()> f_;
};
}

void EnterRuns(QWidget* input, std::function<void()> f) { input->installEventFilter(new EnterRunner(input, std::move(f))); }

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : DateEdit(parent) { setDate(date); }

void DateEdit::keyPressEvent(QKeyEvent* e) {
    if (e->text() == QLatin1String("-") || e->text() == QLatin1String("/") || e->text() == QLatin1String(".")) {
        // a full year or month has already moved the cursor to the next part
        QLineEdit* l = lineEdit();
        int at = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        if (at > 0 && l->text().at(at - 1) == QLatin1Char('-')) return;
    }
    QDateEdit::keyPressEvent(e);
}

BlankableDateEdit::BlankableDateEdit(QWidget* parent) : DateEdit(parent) {
    setMinimumDate(QDate(1899, 12, 31));
    setSpecialValueText(QStringLiteral(" "));
    setDate(minimumDate());
}

void BlankableDateEdit::showTodayInCalendar(bool wasBlank) {
    if (!wasBlank || !calendarWidget() || !calendarWidget()->isVisible()) return;
    QDate today = QDate::currentDate();
    calendarWidget()->setCurrentPage(today.year(), today.month());
}

void BlankableDateEdit::keyPressEvent(QKeyEvent* e) {
    bool blank = isBlank();
    if (blank && !e->text().isEmpty() && e->text().at(0).isDigit() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::YearSection);
    } else if (!blank && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && lineEdit()->hasSelectedText() &&
               lineEdit()->selectedText() == lineEdit()->text()) {
        setBlank();
        return;
    }
    DateEdit::keyPressEvent(e);
    showTodayInCalendar(blank);
}

void BlankableDateEdit::mousePressEvent(QMouseEvent* e) {
    bool blank = isBlank();
    DateEdit::mousePressEvent(e);
    showTodayInCalendar(blank);
}

void EnterMovesFocus(QWidget* dialog) {
    auto* f = new EnterFilter(dialog);
    for (auto* e : dialog->findChildren<QLineEdit*>()) e->installEventFilter(f);
    for (auto* e : dialog->findChildren<QComboBox*>()) e->installEventFilter(f);
    for (auto* e : dialog->findChildren<QAbstractSpinBox*>()) e->installEventFilter(f);
    for (auto* e : dialog->findChildren<QCheckBox*>()) e->installEventFilter(f);
}

} // namespace ui
