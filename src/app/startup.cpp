#include "app/startup.h"
#include <QLabel>
#include <QMainWindow>

namespace app {

bool LoginAndShowMainWindow() {
    auto* w = new QMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QStringLiteral("pmain"));
    w->setCentralWidget(new QLabel(QStringLiteral("登录窗口稍后提供"), w));
    w->resize(800, 600);
    w->show();
    return true;
}

void FreeGlobals() {}

} // namespace app
