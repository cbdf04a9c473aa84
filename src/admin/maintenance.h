#pragma once
// Backup and restore of the chosen account set's database.
#include "engine/connection.h"
#include <QDateTime>
#include <QString>

namespace admin {

// BACKUP DATABASE of the database to the file (overwriting it). Failures raise AppError with the reason.
void BackupTo(engine::Connection& c, const QString& database, const QString& file);
// The automatic backup: AppPath + "backup/" + BackupFileName(now). Returns the file written.
QString AutomaticBackupFile(const QDateTime& now);
// RESTORE DATABASE of the database from the file on a separate connection to master.
// While another client (of any process) holds the account set open, fails with kDatabaseInUse.
void RestoreFrom(const QString& database, const QString& file);
inline const QString kDatabaseInUse = QStringLiteral("其他客户端正在使用该账套，无法恢复。请先关闭其他客户端，再进行恢复。");

} // namespace admin
