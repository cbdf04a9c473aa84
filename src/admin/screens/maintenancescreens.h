#pragma once
// System maintenance screens: the operation log, the version editor, backup, restore, change of operator.
#include "engine/dataset.h"
#include "ui/listscreen.h"
#include <QDialog>

namespace admin {

// "日志信息": the operation log window.
class Tfrm_rzjl : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_rzjl(QWidget* parent = nullptr);
    void Query();
    void ClearLog();   // asks first; removes exactly the shown range
    engine::Dataset& entries() { return log_; }
private:
    engine::Dataset log_;
};

// "系统设置": the program version table (his_file).
class Tfrm_xtxz : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_xtxz(QWidget* parent = nullptr);
    void done(int r) override;
private:
    engine::Dataset files_;
};

// "备份": asks for a file and backs the account set up.
void ManualBackup(QWidget* parent);
// The automatic backup before a restore (failures are told and go no further).
void BackupDatabase();
// "恢复": true when the program must end now.
bool Restore(QWidget* parent);
// "更换操作员": starts the program again from its own directory; the caller ends this one.
void RestartProgram();

// Registers the screens of the frame's administration with the main window.
void RegisterScreens();

} // namespace admin
