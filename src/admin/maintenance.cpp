/*
 * Runs SQL Server BACKUP and RESTORE for an account-set database. Every database name must pass
 * IsValidAccountSetName before it is placed between brackets in the statement. Backup runs on the
 * caller's connection. Restore opens its own connection to master, so it does not run inside the
 * database being replaced, and it turns one specific SQL error into kDatabaseInUse.
 */
#include "admin/maintenance.h"
#include "data/accountsets.h"
#include "data/apperror.h"
#include "engine/errors.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include <QDir>

using data::TKWRTOOL;

namespace admin {

static void checkName(const QString& database) {
    if (!data::IsValidAccountSetName(database)) throw data::AppError(QStringLiteral("账套数据库名称不正确：") + database);
}

void BackupTo(engine::Connection& c, const QString& database, const QString& file) {
    checkName(database);
    TKWRTOOL tool(&c);
    // WITH INIT overwrites any backup sets already in the file.
    tool.ExecSql(QStringLiteral("BACKUP DATABASE [") + database + QStringLiteral("] to disk=") + data::SqlText(file) + QStringLiteral(" With INIT"));
}

QString AutomaticBackupFile(const QDateTime& now) {
    QDir().mkpath(TKWRTOOL::AppPath() + QStringLiteral("backup"));
    return TKWRTOOL::AppPath() + QStringLiteral("backup/") + TKWRTOOL::BackupFileName(now);
}

void RestoreFrom(const QString& database, const QString& file) {
    checkName(database);
    engine::Connection master;
    if (!TKWRTOOL::ConnectFromSettings(master, QStringLiteral("master"))) throw data::AppError(QStringLiteral("连接失败"));
    QString sql = QStringLiteral("  RESTORE DATABASE [") + database + QStringLiteral("]  FROM DISK = ") + data::SqlText(file);
    try {
        master.execute(sql.toStdString());
    } catch (const engine::SqlError& e) {
        // other clients, of this computer or another, still work in the account set
        if (e.code() == 3101) throw data::AppError(kDatabaseInUse);
        throw data::AppError(QStringLiteral("错误:") + QString::fromUtf8(e.what()));
    }
}

} // namespace admin
