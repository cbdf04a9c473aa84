#pragma once
// The account-set window and its dialogs: choose, create and delete account sets, set the connection.
#include "engine/connection.h"
#include "engine/dataset.h"
#include <QDialog>
#include "ui/editdialog.h"
#include <memory>

namespace Ui { class Tfrm_ztgl; class Tfrm_newzt; class Tfrm_ztdel; class Tfrm_cnn; }

namespace app {

// "账套管理": the account-set window at start-up.
class Tfrm_ztgl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ztgl(QWidget* parent = nullptr);
    ~Tfrm_ztgl() override;
    bool ReopenList();   // false when the server cannot be reached
    engine::Connection& connection() { return conn_; }
    // "删除": the selected account set leaves the list (its database stays on the server). The
    // login check of the deletion dialog is asked only of a server that has logins.
    void deleteAccountSet();
private:
    void choose();
    bool ensureList();
    void newAccountSet();
    void connectionSettings();
    std::unique_ptr<Ui::Tfrm_ztgl> ui_;
    engine::Connection conn_;
    engine::Dataset list_;
};

// "数据库创建": a new account set from a template.
class Tfrm_newzt : public ui::EditDialog {
    Q_OBJECT
public:
    Tfrm_newzt(engine::Connection& master, QWidget* parent = nullptr);
    ~Tfrm_newzt() override;
private:
    void create();
    std::unique_ptr<Ui::Tfrm_newzt> ui_;
    engine::Connection& master_;
};

// "删除账套": the login check before an account set leaves the list.
class Tfrm_ztdel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ztdel(QWidget* parent = nullptr);
    ~Tfrm_ztdel() override;
private:
    std::unique_ptr<Ui::Tfrm_ztdel> ui_;
};

// "数据连接": the server connection settings.
class Tfrm_cnn : public ui::EditDialog {
    Q_OBJECT
public:
    Tfrm_cnn(engine::Connection& master, QWidget* parent = nullptr);
    ~Tfrm_cnn() override;
private:
    void save();
    std::unique_ptr<Ui::Tfrm_cnn> ui_;
    engine::Connection& master_;
};

} // namespace app
