/*
 * Holds the data module's connection and the program's globals. Create connects with the saved
 * database setting, builds the tool on that connection and publishes DM and Tool. It then reads
 * the server date and the SYSCS rows, sets the isolation level, and compares the server's
 * published version with the program's, starting the updater when the published one is newer. The
 * destructor clears each global only while it still points at this object or its tool.
 */
#include "data/tdm.h"
#include "data/apperror.h"
#include <QProcess>
#include <QStringList>

namespace data {

TDM* DM = nullptr;
TKWRTOOL* Tool = nullptr;

int CompareVersions(const QString& a, const QString& b) {
    QStringList x = a.trimmed().split(QLatin1Char('.')), y = b.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < std::max(x.size(), y.size()); ++i) {
        // Missing parts and non-numeric parts both read as 0; e.g. "1.2" against "1.10" compares 2
        // with 10 in the second part and gives -1.
        qlonglong p = i < x.size() ? x[i].trimmed().toLongLong() : 0, q = i < y.size() ? y[i].trimmed().toLongLong() : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

TDM::TDM(QString exeName, QString fileVersion) : exeName_(std::move(exeName)), fileVersion_(std::move(fileVersion)) {}

TDM::~TDM() {
    if (Tool == tool_.get()) Tool = nullptr;
    if (DM == this) DM = nullptr;
}

void TDM::Create() {
    QString database = TKWRTOOL::ReadDatabaseSetting();
    if (!TKWRTOOL::ConnectFromSettings(adoc, database))
        throw AppError(QStringLiteral("无法连接账套数据库 ") + database);
    tool_ = std::make_unique<TKWRTOOL>(&adoc);
    Tool = tool_.get();
    DM = this;
    updateFlag_ = false;
    StartDate = Tool->ServerDate();
    Tool->OpenSql(q_syscs, QStringLiteral("select nf,ksrq,jsrq,value1 from SYSCS"));
    Tool->ExecSql(QStringLiteral("SET Transaction  isolation level read uncommitted"));
    CheckVersion();
}

void TDM::CheckVersion() {
    QString published;
    try {
        Tool->OpenSql(qtemp, QStringLiteral("select fver from master..his_file  where fname='") + QString(exeName_).replace(QLatin1Char('\''), QLatin1String("''")) +
                                 QLatin1Char('\''));
        if (qtemp.recordCount() > 0) published = fromStd(qtemp.value(0, 0).toString());
    } catch (const std::exception&) {
        published.clear();   // a server without the version table publishes nothing
    }
    // Only a strictly newer published version starts the updater; an equal, older or absent one
    // records the program name under system/update instead.
    if (!published.isEmpty() && CompareVersions(published, fileVersion_) > 0) {
        TKWRTOOL::ShowWait(QStringLiteral("程序检测到有更新的版本,程序将自动下载更新...  "));
        TKWRTOOL::WriteSetting(QStringLiteral("update"), QStringLiteral("fname"), exeName_);
        QProcess::startDetached(TKWRTOOL::AppPath() + QStringLiteral("autoupdate"), {published}, TKWRTOOL::AppPath());
        updateFlag_ = true;
        TKWRTOOL::HideWait();
        return;
    }
    TKWRTOOL::WriteSetting(QStringLiteral("system"), QStringLiteral("update"), exeName_);
}

} // namespace data
