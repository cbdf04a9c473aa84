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
void RestoreFrom(const QString& database, const QString& file);

} // namespace admin
