#pragma once
// The login window "用户登陆窗口".
#include <QDialog>
#include <memory>

namespace Ui { class Tfrm_login; }

namespace app {

// "登录": the login window.
class Tfrm_login : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_login(QWidget* parent = nullptr);
    ~Tfrm_login() override;
private:
    void login();
    std::unique_ptr<Ui::Tfrm_login> ui_;
};

} // namespace app
