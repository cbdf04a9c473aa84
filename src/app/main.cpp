// pmain: the program's start-up sequence.
#include "app/accountsets.h"
#include "app/startup.h"
#include "data/apperror.h"
#include "data/firststart.h"
#include "data/tdm.h"
#include "ui/dialogs.h"
#include <QApplication>
#include <QFont>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pmain"));
    QApplication::setApplicationVersion(QStringLiteral(PMAIN_VERSION));
    QFont font(QStringLiteral("Noto Sans CJK SC"), 10);
    QApplication::setFont(font);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    ui::InstallChinese();
    ui::InstallDialogs();
    data::InstallFirstStart();

    int rc = 0;
    {
        app::Tfrm_ztgl accounts;
        if (accounts.exec() != QDialog::Accepted) return 0;
    }
    data::TDM dm(QStringLiteral("pmain"), QStringLiteral(PMAIN_VERSION));
    try {
        dm.Create();
    } catch (const std::exception& e) {
        data::TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("错误"));
        return 1;
    }
    if (dm.UpdateStarted()) return 0;
    if (!app::LoginAndShowMainWindow()) return 0;
    rc = QApplication::exec();
    app::FreeGlobals();
    return rc;
}
