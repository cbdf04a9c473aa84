/*
 * Implements the maintenance screens and commands and registers them by name with the main window.
 * The log screen and the version dialog read and write their tables through the shared Tool.
 * Backup and restore go through BackupTo and RestoreFrom, using the account-set name read from the
 * settings. Restore takes an automatic backup first, then closes the program's own connection so
 * the restore can proceed, and reconnects only when the restore fails. Its result tells the
 * registered command whether to close the calling window.
 */
#include "admin/screens/maintenancescreens.h"
#include "admin/maintenance.h"
#include "admin/screens/operators.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/tdm.h"
#include "ui/files.h"
#include "ui/forms.h"
#include "ui/screens.h"
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

using data::TKWRTOOL;
using data::Tool;

namespace admin {

// ---------- log ----------

Tfrm_rzjl::Tfrm_rzjl(QWidget* parent) : ListScreen(QStringLiteral("日志信息"), parent) {
    // The same date range drives both Query and ClearLog, so a clear removes exactly the range the
    // grid can show.
    enableDateRange([this]() { Query(); }, QStringLiteral("登记日期"), QStringLiteral("至"), QStringLiteral("查询"));
    addAction(QStringLiteral("清除日志"), [this]() { ClearLog(); }, QStringLiteral("edit-clear"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{QStringLiteral("CZY"), QStringLiteral("操作员"), 90}, {QStringLiteral("CZRQ"), QStringLiteral("登记日期"), 100},
                        {QStringLiteral("mkxx"), QStringLiteral("模块"), 160}, {QStringLiteral("BZ"), QStringLiteral("备注"), 320}});
    Query();
    resize(760, 520);
}

void Tfrm_rzjl::Query() {
    // Both ends are inclusive, and rows are sorted by date, then by ID.
    showRows(log_, QStringLiteral(" select * from XT_RZJL   where czrq >= ") + TKWRTOOL::SqlDate(dateFrom()) + QStringLiteral(" and czrq <= ") +
                            TKWRTOOL::SqlDate(dateTo()) + QStringLiteral(" order by czrq, ID"));
}

void Tfrm_rzjl::ClearLog() {
    // the log is the trace of everybody's work: only the administrator may clear it
    if (data::CurrentSession().operatorNumber != QLatin1String("00")) {
        TKWRTOOL::Inform(QStringLiteral("无权限：只有系统管理员才能清除日志"), QStringLiteral("提示"));
        return;
    }
    if (!TKWRTOOL::Confirm(QStringLiteral("确定清除 %1 至 %2 的日志吗?").arg(dateFrom().toString(QStringLiteral("yyyy-MM-dd")), dateTo().toString(QStringLiteral("yyyy-MM-dd")))))
        return;
    try {
        Tool->ExecSql(QStringLiteral("delete from xt_rzjl where czrq >= ") + TKWRTOOL::SqlDate(dateFrom()) + QStringLiteral(" and czrq <=") + TKWRTOOL::SqlDate(dateTo()));
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e));
    }
    Query();
}

// ---------- version editor ----------

Tfrm_xtxz::Tfrm_xtxz(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("系统设置"));
    resize(900, 360);
    auto* grid = new ui::DataGrid(this);
    grid->setAccessibleName(QStringLiteral("程序版本"));
    ui::GridColumns cols = {{QStringLiteral("fver"), QStringLiteral("版本号"), 80}, {QStringLiteral("fnr"), QStringLiteral("文件名"), 80}};
    // Nine editable name columns follow: fname, then fname1 to fname8, titled 程序名称1 to 程序名称9.
    for (int i = 0; i < 9; ++i) {
        ui::GridColumn c{i == 0 ? QStringLiteral("fname") : QStringLiteral("fname%1").arg(i), QStringLiteral("程序名称%1").arg(i + 1), 90};
        c.readOnly = false;
        cols.push_back(c);
    }
    grid->setColumns(cols);
    grid->setEditable(true);
    grid->setSortOnTitleClick(false);
    try {
        // his_file is read from the master database whatever account set is open. If the read
        // fails, the error is shown and the dialog still opens.
        Tool->OpenSql(files_, QStringLiteral("select *  from master..his_file"));
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e));
    }
    grid->setDataset(&files_);
    ui::LayoutGridDialog(this, grid);
}

void Tfrm_xtxz::done(int r) {
    // Pending edits are posted on every close, whether accepted or rejected. A failed post is
    // shown, and the dialog closes anyway.
    try { files_.post(); } catch (const std::exception& e) { TKWRTOOL::Inform(data::MessageOf(e)); }
    QDialog::done(r);
}

// ---------- backup and restore ----------

void ManualBackup(QWidget* parent) {
    QString database = TKWRTOOL::ReadDatabaseSetting();
    QString file = ui::ChooseSaveFile(parent, QStringLiteral("备份"), ui::FileNameFor(database) + QStringLiteral(".bak"), QStringLiteral("备份文件 (*.bak);;所有文件 (*)"), QStringLiteral("backup"));
    if (file.isEmpty()) return;
    // The file is overwritten only after a Yes, because BackupTo writes WITH INIT.
    if (QFileInfo::exists(file) &&
        QMessageBox::question(parent, QStringLiteral("错误"), QStringLiteral("文件已经存在，是否覆盖？")) != QMessageBox::Yes)
        return;
    TKWRTOOL::ShowWait(QStringLiteral("正在备份数据,请稍候..."));
    try {
        BackupTo(data::DM->adoc, database, file);
    } catch (const std::exception&) {
        TKWRTOOL::HideWait();
        TKWRTOOL::Inform(QStringLiteral("系统异常错误，请联系系统管理员！"), QStringLiteral("错误"));
        return;
    }
    TKWRTOOL::HideWait();
    TKWRTOOL::Inform(QStringLiteral("备份完成！"), QStringLiteral("提示"));
}

void BackupDatabase() {
    // The name comes from BackupFileName applied to the current time. If that file already exists
    // and the operator declines, no backup is taken.
    QString file = AutomaticBackupFile(QDateTime::currentDateTime());
    if (QFileInfo::exists(file) && !TKWRTOOL::Confirm(QStringLiteral("文件已经存在，是否覆盖？"))) return;
    TKWRTOOL::ShowWait(QStringLiteral("正在备份数据,请稍候..."));
    try {
        BackupTo(data::DM->adoc, TKWRTOOL::ReadDatabaseSetting(), file);
    } catch (const std::exception&) {
        TKWRTOOL::HideWait();
        TKWRTOOL::Inform(QStringLiteral("系统异常错误，请联系系统管理员！"), QStringLiteral("提示"));
        return;
    }
    TKWRTOOL::HideWait();
    TKWRTOOL::Inform(QStringLiteral("备份完成!!!"), QStringLiteral("提示"));
}

bool Restore(QWidget* parent) {
    QString database = TKWRTOOL::ReadDatabaseSetting();
    QString file = ui::ChooseOpenFile(parent, QStringLiteral("恢复"), QStringLiteral("备份文件 (*.bak);;所有文件 (*)"), QStringLiteral("backup"));
    if (file.isEmpty()) return false;
    if (!QFileInfo::exists(file)) {
        TKWRTOOL::Inform(QStringLiteral("文件不存在！"), QStringLiteral("错误"));
        return false;
    }
    // The automatic backup runs while the connection is still open. It returns nothing, so the
    // restore goes ahead whether or not the backup happened.
    BackupDatabase();
    // The program's own connection is closed so that it does not hold the account set open during
    // RESTORE.
    data::DM->adoc.close();
    TKWRTOOL::ShowWait(QStringLiteral("正在恢复请稍候!!!"));
    try {
        RestoreFrom(database, file);
    } catch (const std::exception& e) {
        TKWRTOOL::HideWait();
        // the program goes on with its own connection again
        bool back = TKWRTOOL::ConnectFromSettings(data::DM->adoc, database);
        // other clients still working in the account set: the operator closes them and tries again
        QString why = data::MessageOf(e);
        // kDatabaseInUse is matched by exact text. The in-use message is shown alone, while any
        // other message gets the general error prefix.
        if (why != kDatabaseInUse) why = QStringLiteral("系统异常错误，请联系系统管理员！\n") + why;
        TKWRTOOL::Inform(why + (back ? QString() : QStringLiteral("\n无法重新连接账套，程序将关闭。")), QStringLiteral("错误"));
        // Returns true only when the reconnect failed, so the caller closes the window. For
        // example, "in use" followed by a successful reconnect returns false and the program goes
        // on.
        return !back;
    }
    TKWRTOOL::HideWait();
    TKWRTOOL::Inform(QStringLiteral("恢复完成！"), QStringLiteral("提示"));
    TKWRTOOL::Inform(QStringLiteral("请关闭程序重新启动!!!"), QStringLiteral("提示"));
    // On success the program's connection stays closed, which is why true is returned and the
    // operator is told to restart.
    return true;
}

void RestartProgram() {
    // Starts a new instance with no arguments and AppPath as its working directory. Ending the
    // current instance is left to the caller.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, TKWRTOOL::AppPath());
}

void RegisterScreens() {
    ui::RegisterScreen(QStringLiteral("Tfrm_yhy"), [](QWidget* p) -> QWidget* { return new Tfrm_yhy(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_czypsxg"), [](QWidget* p) -> QWidget* { return new Tfrm_czypsxg(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_rzjl"), [](QWidget* p) -> QWidget* { return new Tfrm_rzjl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_xtxz"), [](QWidget* p) -> QWidget* { return new Tfrm_xtxz(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_xtpz"), [](QWidget* p) -> QWidget* { return new Tfrm_xtpz(p); });
    // Commands are registered like screens, but they do their work at once and return null, so no
    // window opens.
    ui::RegisterScreen(QStringLiteral("cmd:backup"), [](QWidget* p) -> QWidget* { ManualBackup(p); return nullptr; });
    ui::RegisterScreen(QStringLiteral("cmd:restore"), [](QWidget* p) -> QWidget* {
        // The parent is closed only when Restore reports that the program must end, and only if
        // there is a parent.
        if (Restore(p) && p) p->close();
        return nullptr;
    });
    ui::RegisterScreen(QStringLiteral("cmd:change operator"), [](QWidget* p) -> QWidget* {
        RestartProgram();
        if (p) p->close();
        return nullptr;
    });
}

} // namespace admin
