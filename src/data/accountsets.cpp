/*
 * Creates account-set databases by restoring a template backup and listing them in MYCWZT. It also
 * creates the master tables by running MasterTablesSql one GO-separated batch at a time.
 */
#include "data/accountsets.h"
#include "data/apperror.h"
#include "data/firststart.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include <QRegularExpression>

namespace data {

bool IsValidAccountSetName(const QString& name) {
    // The pattern is anchored at both ends: "ab_1" passes, while "1ab" and any 21-character name
    // fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,19}$"));
    return re.match(name).hasMatch();
}

void CreateAccountSet(engine::Connection& master, const QString& name, const QString& fullName, const QString& templateFile) {
    TKWRTOOL tool(&master);
    if (!IsValidAccountSetName(name))
        throw AppError(QStringLiteral("数据库名称只能由字母、数字和下划线组成，以字母开头，不超过20个字符"));
    // The list is checked before the restore, so a name that is already listed is refused without
    // touching the server's databases.
    if (tool.ScalarInt(QStringLiteral("select count(*) from MYCWZT where dbname=") + SqlText(name)) > 0)
        throw AppError(QStringLiteral("新创建的数据库名已经存在，故不能删除"));
    auto names = tool.BackupLogicalNames(templateFile);
    const QString app = TKWRTOOL::AppPath();
    // The backup's two logical files are moved into the program directory as <name>.mdf and
    // <name>.ldf. The MYCWZT row is inserted only after the restore returns.
    tool.ExecSql(QStringLiteral("  RESTORE DATABASE  [") + name + QStringLiteral("] FROM DISK = ") + SqlText(templateFile) + QStringLiteral("  WITH MOVE ") +
                 SqlText(names.first) + QStringLiteral(" TO ") + SqlText(app + name + QStringLiteral(".mdf")) + QStringLiteral(", MOVE ") +
                 SqlText(names.second) + QStringLiteral(" TO ") + SqlText(app + name + QStringLiteral(".ldf")));
    tool.ExecSql(QStringLiteral("insert into MYCWZT(dbname,fullname) values(") + SqlText(name) + QLatin1Char(',') + SqlText(fullName) + QLatin1Char(')'));
}

void EnsureMasterTables(engine::Connection& master) {
    QString sql = QString::fromUtf8(MasterTablesSql());
    for (const QString& part : sql.split(QStringLiteral("\nGO\n"))) {
        try { master.execute(toStd(part)); } catch (const std::exception&) {}
    }
}

} // namespace data
