#include "app/login.h"
#include "admin/screens/operators.h"
#include "data/session.h"
#include "admin/login.h"
#include "data/apperror.h"
#include "data/tool.h"
#include "ui_login.h"
#include <QLineEdit>

using data::TKWRTOOL;

namespace app {

Tfrm_login::Tfrm_login(QWidget* parent) : QDialog(parent), ui_(new Ui::Tfrm_login) {
    ui_->setupUi(this);
    try {
        ui_->cbName->addItems(admin::LoginNames());
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e));
    }
    if (ui_->cbName->count() > 0) ui_->cbName->setCurrentIndex(0);
    int year = TKWRTOOL::CurrentYear();
    if (!TKWRTOOL::ReadSetting(QStringLiteral("system"), QStringLiteral("yf")).isEmpty()) {
        int last = TKWRTOOL::ReadSetting(QStringLiteral("system"), QStringLiteral("nf")).toInt();
        if (last > 0) year = last;
    }
    ui_->spYear->setValue(year);
    connect(ui_->btnLogin, &QPushButton::clicked, this, &Tfrm_login::login);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->edPass, &QLineEdit::returnPressed, this, &Tfrm_login::login);
    ui_->edPass->setFocus();
}

Tfrm_login::~Tfrm_login() = default;

void Tfrm_login::login() {
    QString message;
    try {
        message = admin::Login(ui_->cbName->currentText().trimmed(), ui_->edPass->text(), ui_->spYear->value());
    } catch (const std::exception& e) {
        message = data::MessageOf(e);
    }
    if (!message.isEmpty()) {
        TKWRTOOL::Inform(message, QStringLiteral("提示"));
        ui_->edPass->selectAll();
        ui_->edPass->setFocus();
        return;
    }
    accept();
    // an administrator without a password is offered to set one now (it can wait)
    if (data::CurrentSession().operatorNumber == QLatin1String("00") && ui_->edPass->text().isEmpty() &&
        TKWRTOOL::Confirm(QStringLiteral("管理员还没有设置密码，现在设置吗?"))) {
        admin::Tfrm_czypsxg dlg(this);
        dlg.exec();
    }
}

} // namespace app
