#include "app/mainwindow.h"
#include "admin/kh_yhyinfo.h"
#include "app/actions.h"
#include "core/changecache.h"
#include "data/session.h"
#include "data/tdm.h"
#include "ui/flowlayout.h"
#include "ui/listscreen.h"
#include "ui/tabs.h"
#include <QAction>
#include <QCloseEvent>
#include <QCommandLinkButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using data::TKWRTOOL;

namespace app {

QString MainCaption() {
    QString trailer = TKWRTOOL::ReadSetting(QStringLiteral("system"), QStringLiteral("captiontrailer"));
    return QStringLiteral("澄岭轴承行业管理软件  账套：") + TKWRTOOL::ReadSetting(QStringLiteral("system"), QStringLiteral("sydw")) +
           (trailer.isEmpty() ? QString() : QStringLiteral("    ") + trailer);
}

Tfrm_main::Tfrm_main(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Tfrm_main"));
    setWindowTitle(MainCaption());
    setStyleSheet(QStringLiteral("QMainWindow { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f7fc, stop:1 #dfe8f5); }"));

    pc1_ = new QTabWidget(this);
    pc1_->setAccessibleName(QStringLiteral("页面"));
    pc1_->setDocumentMode(true);
    pc1_->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 22px; padding: 0 14px; }"));
    pc1_->addTab(buildNavigation(), QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("导航"));
    for (int i = 0; i < kDockPages; ++i) {
        auto* page = new QWidget(pc1_);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        pc1_->addTab(page, QString());
        pc1_->setTabVisible(i + 1, false);
    }
    pc1_->tabBar()->installEventFilter(this);
    setCentralWidget(pc1_);
    ui::SetMainTabs(pc1_);

    buildMenus();

    auto* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* find = bar->addAction(QIcon::fromTheme(QStringLiteral("system-search")), QStringLiteral("单据查找"));
    connect(find, &QAction::triggered, this, [this]() { RunAction(QStringLiteral("act_jylc"), this, pc1_); });

    status0_ = new QLabel(this);
    status1_ = new QLabel(this);
    status0_->setMinimumWidth(150);
    status1_->setMinimumWidth(150);
    status0_->setAccessibleName(QStringLiteral("操作员"));
    status1_->setAccessibleName(QStringLiteral("版本号"));
    statusBar()->addWidget(status0_);
    statusBar()->addWidget(status1_);
    status0_->setText(QStringLiteral("操作员：") + data::CurrentSession().operatorName);
    status1_->setText(QStringLiteral("版本号：") + (data::DM ? data::DM->FileVersion() : QString()));
}

Tfrm_main::~Tfrm_main() { ui::SetMainTabs(nullptr); }

QString Tfrm_main::statusText(int panel) const { return panel == 0 ? status0_->text() : status1_->text(); }

void Tfrm_main::buildMenus() {
    // F10 opens the first menu, as on every desktop; the arrows walk the menus from there
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this]() {
        if (!menuBar()->actions().isEmpty()) menuBar()->setActiveAction(menuBar()->actions().first());
    });
    QMenu* current = nullptr;
    QString currentTitle;
    for (const MenuDef& m : Menus()) {
        QString title = QString::fromUtf8(m.title);
        if (title != currentTitle) {
            current = menuBar()->addMenu(title);
            currentTitle = title;
        }
        QMenu* target = current;
        if (*m.submenu) target = current->addMenu(QString::fromUtf8(m.submenu));
        for (const Entry& e : m.items) {
            QString caption = QString::fromUtf8(e.caption);
            QAction* a = target->addAction(caption);
            a->setVisible(!e.hidden);
            Entry copy = e;
            connect(a, &QAction::triggered, this, [this, copy]() { RunEntry(copy, this, pc1_); });
        }
    }
}

QWidget* Tfrm_main::buildNavigation() {
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("navigation"));
    root->setStyleSheet(QStringLiteral(
        "#navigation { background: #f4f7fc; }"
        "QListWidget#areas { background: #1f4fa3; color: white; border: none; font-size: 11pt; outline: 0; }"
        "QListWidget#areas::item { height: 46px; padding-left: 8px; }"
        "QListWidget#areas::item:selected { background: #f4f7fc; color: #1f4fa3; font-weight: bold; }"
        "QToolButton.big { background: white; border: 1px solid #c9d6ea; border-radius: 8px; padding: 6px; font-size: 10pt; color: #1d2b44; }"
        "QToolButton.big:hover { background: #e8f0fc; border-color: #3d7bd9; }"
        "QGroupBox { font-weight: bold; color: #1f4fa3; border: 1px solid #c9d6ea; border-radius: 8px; margin-top: 14px; background: white; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; }"
        "QPushButton.link { border: none; color: #1f4fa3; text-decoration: underline; text-align: left; padding: 4px 6px; background: transparent; }"
        "QPushButton.link:hover { color: #d9480f; }"
        "QLabel.areaTitle { font-size: 16pt; font-weight: bold; color: #1d2b44; }"));
    auto* l = new QHBoxLayout(root);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto* areas = new QListWidget(root);
    areas->setObjectName(QStringLiteral("areas"));
    areas->setAccessibleName(QStringLiteral("业务区域"));
    areas->setFixedWidth(140);
    areas->setIconSize(QSize(24, 24));
    auto* stack = new QStackedWidget(root);
    for (const NavArea& a : NavigationAreas()) {
        areas->addItem(new QListWidgetItem(QIcon::fromTheme(QString::fromUtf8(a.icon)), QString::fromUtf8(a.title)));
        auto* scroll = new QScrollArea(stack);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("navigation"));
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(28, 20, 28, 20);
        pl->setSpacing(14);
        auto* title = new QLabel(QString::fromUtf8(a.title), page);
        title->setProperty("class", QStringLiteral("areaTitle"));
        pl->addWidget(title);
        if (!a.buttons.empty()) {
            auto* host = new QWidget(page);
            auto* flow = new ui::FlowLayout(host, 14);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const Entry& e : a.buttons) {
                auto* b = new QToolButton(host);
                b->setProperty("class", QStringLiteral("big"));
                b->setText(QString::fromUtf8(e.caption));
                b->setAccessibleName(QString::fromUtf8(e.caption));
                b->setIcon(QIcon::fromTheme(QString::fromUtf8(*e.icon ? e.icon : "document-open")));
                b->setIconSize(QSize(40, 40));
                b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                b->setFixedSize(118, 92);
                b->setCursor(Qt::PointingHandCursor);
                bool hidden = e.hidden;
                if (QString::fromUtf8(e.caption) == QStringLiteral("年结存管理"))
                    hidden = data::CurrentSession().operatorName != QStringLiteral("管理员");
                Entry copy = e;
                connect(b, &QToolButton::clicked, this, [this, copy]() { RunEntry(copy, this, pc1_); });
                flow->addWidget(b);
                b->setVisible(!hidden);
            }
            pl->addWidget(host);
        }
        for (const NavGroup& g : a.groups) {
            auto* box = new QGroupBox(QString::fromUtf8(g.title), page);
            auto* gl = new QGridLayout(box);
            gl->setContentsMargins(14, 18, 14, 10);
            int i = 0;
            for (const Entry& e : g.links) {
                if (e.hidden) continue;
                auto* link = new QPushButton(QIcon::fromTheme(QStringLiteral("x-office-spreadsheet")), QString::fromUtf8(e.caption), box);
                link->setProperty("class", QStringLiteral("link"));
                link->setCursor(Qt::PointingHandCursor);
                link->setFlat(true);
                Entry copy = e;
                connect(link, &QPushButton::clicked, this, [this, copy]() { RunEntry(copy, this, pc1_); });
                gl->addWidget(link, i / 3, i % 3);
                ++i;
            }
            pl->addWidget(box);
        }
        pl->addStretch(1);
        scroll->setWidget(page);
        stack->addWidget(scroll);
    }
    connect(areas, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
    // the area of the operator's first screen that opens: a storekeeper starts at the warehouse
    areas->setCurrentRow(FirstOpenArea());
    l->addWidget(areas);
    l->addWidget(stack, 1);
    return root;
}

void Tfrm_main::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shownOnce_) return;
    shownOnce_ = true;
    setWindowTitle(MainCaption());
    try {
        delete core::ChangeCache;
        core::ChangeCache = new core::Tsys_bdzlk(&data::DM->adoc);
        core::ChangeCache->RefreshStockCache();
    } catch (const std::exception&) {
        // the caches are a convenience; every decision reads the tables themselves
    }
}

void Tfrm_main::closeEvent(QCloseEvent* e) {
    // docked screens save their layouts as they close
    for (int i = 1; i < pc1_->count(); ++i) {
        if (!pc1_->isTabVisible(i)) continue;
        for (auto* s : pc1_->widget(i)->findChildren<ui::ListScreen*>(QString(), Qt::FindDirectChildrenOnly))
            if (s->onClose) s->onClose();
    }
    delete core::ChangeCache;
    core::ChangeCache = nullptr;
    e->accept();
}

void Tfrm_main::closeActiveDockedScreen() {
    int i = pc1_->currentIndex();
    if (i <= 0) return;
    QWidget* page = pc1_->widget(i);
    for (QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* s = qobject_cast<ui::ListScreen*>(w)) { s->closeScreen(); return; }
        ui::CloseDockedForm(w, pc1_);
        return;
    }
}

bool Tfrm_main::eventFilter(QObject* o, QEvent* e) {
    if (o == pc1_->tabBar() && e->type() == QEvent::MouseButtonDblClick) {
        closeActiveDockedScreen();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

} // namespace app
