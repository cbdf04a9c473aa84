#pragma once
// Operators: the list "业务员管理", the registration dialog, the rights dialog and the password change.
#include "engine/dataset.h"
#include "ui/editdialog.h"
#include "ui/listscreen.h"
#include <QDialog>
#include <memory>

namespace Ui { class Tfrm_yhydj; class Tfrm_yhyqx; class Tfrm_czypsxg; }

namespace admin {

// "业务员管理": the operator list.
class Tfrm_yhy : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_yhy(QWidget* parent = nullptr);
    void Reopen();
    engine::Dataset& list() { return list_; }
private:
    void add();
    void editRow();
    void remove();
    void rights();
    engine::Dataset list_;
};

// "业务员登记": the operator dialog.
class Tfrm_yhydj : public ui::EditDialog {
    Q_OBJECT
public:
    // autoid 0: new mode
    explicit Tfrm_yhydj(int autoid, QWidget* parent = nullptr);
    ~Tfrm_yhydj() override;
    int SavedKey() const { return saved_; }
    bool Save();   // "确定" without the dialog's closing
    Ui::Tfrm_yhydj* form() { return ui_.get(); }
private:
    std::unique_ptr<Ui::Tfrm_yhydj> ui_;
    int autoid_;
    int saved_ = 0;
};

// "用户权限": an operator's rights.
class Tfrm_yhyqx : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_yhyqx(int operatorKey, QWidget* parent = nullptr);
    ~Tfrm_yhyqx() override;
    void GrantAll();
    void QueryRightsOnly();
    void ResetRights();
    engine::Dataset& rights() { return rights_; }
private:
    void reopen();
    std::unique_ptr<Ui::Tfrm_yhyqx> ui_;
    int key_;
    engine::Dataset rights_;
};

// "操作员密码更改": the password change dialog.
class Tfrm_czypsxg : public ui::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_czypsxg(QWidget* parent = nullptr);
    ~Tfrm_czypsxg() override;
    bool Save(const QString& name, const QString& oldPassword, const QString& newPassword, const QString& confirm);
private:
    std::unique_ptr<Ui::Tfrm_czypsxg> ui_;
};

// The system parameters "系统配置": SYS_CS rows of ID 1, only SVALUE editable, written as posted.
class Tfrm_xtpz : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_xtpz(QWidget* parent = nullptr);
private:
    engine::Dataset params_;
};

} // namespace admin
