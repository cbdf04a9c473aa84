#pragma once
// Account sets: the list in the server's master database and the creation from a template backup.
#include "engine/connection.h"
#include <QString>

namespace data {

// Account-set database names: letters, digits and '_', a letter first, at most 20 characters (the width of DBNAME).
bool IsValidAccountSetName(const QString& name);

// Creates the account set: refused when the name is listed already ("新创建的数据库名已经存在，故不能删除"),
// restored from the template, then listed. Failures raise AppError with the server's message; nothing is
// listed when the restore failed.
void CreateAccountSet(engine::Connection& master, const QString& name, const QString& fullName, const QString& templateFile);

// The master tables of the program, created when missing (failures are ignored: they exist).
void EnsureMasterTables(engine::Connection& master);

} // namespace data
