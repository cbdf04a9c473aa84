/*
 * Keeps a QPointer to the main window's tab widget and docks screens into its pages. A screen
 * takes the first hidden page; closing it empties and hides that page and shows the last visible
 * one. gRemembered holds the current tab index from the most recent docking attempt and is the
 * fallback when no tab is visible. Because of the QPointer, MainTabs() returns null once the tab
 * widget is destroyed.
 */
#include "ui/tabs.h"
#include "data/tool.h"
#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {
int gRemembered = 0;
QPointer<QTabWidget> gMainTabs;
}

void SetMainTabs(QTabWidget* tabs) { gMainTabs = tabs; }
QTabWidget* MainTabs() { return gMainTabs.data(); }

bool DockScreen(QWidget* screen, const QString& caption) {
    if (QTabWidget* tabs = MainTabs()) {
        if (DockFormInTab(screen, tabs, caption)) return true;
        // When no page is free the screen is deleted here, so a caller must not touch it after a
        // false return.
        delete screen;
        return false;
    }
    // Without a main tab area the screen becomes a top-level window that deletes itself when
    // closed.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    return true;
}

// The parent is chosen in this order: the active modal widget, then the main window, then the
// active window. The last of these can be null.
QWidget* DialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QTabWidget* tabs = MainTabs()) return tabs->window();
    return QApplication::activeWindow();
}

bool DockFormInTab(QWidget* form, QTabWidget* tabs, const QString& caption) {
    // Recorded before the free-page search, so it changes even when docking fails.
    gRemembered = tabs->currentIndex();
    int page = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (!tabs->isTabVisible(i)) { page = i; break; }
    if (page < 0) {
        data::TKWRTOOL::Inform(QStringLiteral("页标签打开过多，会影响软件速度，请关闭几个窗体"), QStringLiteral("提示"));
        return false;
    }
    QWidget* host = tabs->widget(page);
    // A page gets its margin-free layout the first time it is used. Later dockings into the same
    // page reuse that layout.
    if (!host->layout()) {
        auto* l = new QVBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
    }
    form->setParent(host);
    // Cleared after reparenting so a form built as a window is embedded as a plain child widget.
    form->setWindowFlags(Qt::Widget);
    host->layout()->addWidget(form);
    tabs->setTabVisible(page, true);
    tabs->setTabText(page, caption);
    tabs->setCurrentIndex(page);
    form->show();
    // the keyboard starts in the screen: where it put the focus, otherwise at its first input (once
    // the menu that opened it has handed the focus back)
    QTimer::singleShot(0, form, [form]() {
        QWidget* focus = form->focusWidget();
        // Used only when the form has no focus widget of its own. It walks the focus chain from
        // the form until the chain comes back to it, and takes the first descendant that accepts
        // Tab focus and is visible and enabled.
        for (QWidget* w = form->nextInFocusChain(); !focus && w && w != form; w = w->nextInFocusChain())
            if (form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) && w->isEnabled()) focus = w;
        if (focus) focus->setFocus(Qt::TabFocusReason);
    });
    return true;
}

int LastOpenTabIndex(QTabWidget* tabs) {
    for (int i = tabs->count() - 1; i >= 0; --i)
        if (tabs->isTabVisible(i)) return i;
    // Used only when no tab at all is visible.
    return gRemembered;
}

void CloseDockedForm(QWidget* form, QTabWidget* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* host = tabs->widget(i);
        // A form is found only if its direct parent is a page widget.
        if (form->parentWidget() != host) continue;
        host->layout()->removeWidget(form);
        form->hide();
        form->setParent(nullptr);
        // deleteLater rather than delete, so this can be called from one of the form's own slots.
        form->deleteLater();
        tabs->setTabVisible(i, false);
        tabs->setCurrentIndex(LastOpenTabIndex(tabs));
        return;
    }
}

} // namespace ui
