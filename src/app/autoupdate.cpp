// autoupdate: started by pmain when the server publishes a newer version. It tells the user and
// the administrator what to do; it downloads nothing and runs nothing.
#include "data/tool.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString version = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QString program = data::TKWRTOOL::ReadSetting(QStringLiteral("update"), QStringLiteral("fname"));
    if (program.isEmpty()) program = QStringLiteral("pmain");
    QString text = QStringLiteral("服务器上已发布 %1 的新版本 %2。\n\n请系统管理员将新版本安装到程序目录：\n%3\n\n安装完成后重新启动程序。")
                       .arg(program, version.isEmpty() ? QStringLiteral("") : version, data::TKWRTOOL::AppPath());
    QMessageBox box(QMessageBox::Information, QStringLiteral("程序更新"), text, QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
    return 0;
}
