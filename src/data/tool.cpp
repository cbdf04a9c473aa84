/*
 * Implements the tool object's SQL helpers over the connection it was given, the date and number
 * formats used in literals and codes, messages through the current prompter, and the settings
 * file. Server, user, password and database settings are enciphered with a key taken from the
 * settings file or the built-in default. Whether stored values are deciphered depends on the
 * length of the stored user value. ConnectFromSettings reads these settings and builds an OLE DB
 * connection string for the given catalog.
 */
#include "data/tool.h"
#include "data/apperror.h"
#include "data/cipher.h"
#include "data/inifile.h"
#include "data/prompter.h"
#include "engine/errors.h"
#include "engine/pgsession.h"
#include "engine/server.h"
#include <QLocale>
#include <cmath>
#include <ctime>

#ifndef PMAIN_SETTINGS_KEY
#define PMAIN_SETTINGS_KEY "271828"
#endif

namespace data {

// fieldIndex gives a negative index for an unknown field, which the three cell readers turn into
// an empty text or 0 without reading.
QString CellText(const engine::Dataset& d, int row, const char* field) {
    int f = d.fieldIndex(field);
    return f < 0 ? QString() : fromStd(d.value(row, f).toString());
}

double CellNumber(const engine::Dataset& d, int row, const char* field) {
    int f = d.fieldIndex(field);
    return f < 0 ? 0 : d.value(row, f).toDouble();
}

int CellInt(const engine::Dataset& d, int row, const char* field) {
    int f = d.fieldIndex(field);
    return f < 0 ? 0 : static_cast<int>(d.value(row, f).toInt());
}

QDate DateOf(const engine::Value& v) {
    if (v.isNull()) return {};
    QString s = fromStd(v.toString());
    // Only the first ten characters are parsed, so a "yyyy-MM-dd hh:mm:ss" value yields its date
    // part; text in any other layout gives an invalid date.
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime DateTimeOf(const engine::Value& v) {
    if (v.isNull()) return {};
    QString s = fromStd(v.toString());
    // A text of ten characters or fewer is a bare date at midnight; a longer one is parsed as date
    // and time from its first 19 characters.
    if (s.size() <= 10) return QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

int TKWRTOOL::OpenSql(engine::Dataset& dataset, const QString& text, const engine::Params& params) {
    // Closing first lets the same dataset be reopened with a new statement; errors from open reach
    // the caller unchanged.
    dataset.close();
    dataset.open(*conn_, toStd(text), params);
    return dataset.recordCount();
}

bool TKWRTOOL::ExecSql(const QString& text) {
    // A blank statement reports false without touching the connection or lastError_.
    if (text.trimmed().isEmpty()) return false;
    try {
        conn_->execute(toStd(text));
    } catch (const engine::SqlError& e) {
        lastError_ = QString::fromUtf8(e.what());
        throw AppError(QStringLiteral("错误:") + ClerkMessage(e));
    } catch (const std::exception& e) {
        lastError_ = QString::fromUtf8(e.what());
        throw AppError(QStringLiteral("错误:") + lastError_);
    }
    return true;
}

int TKWRTOOL::ColumnLength(const QString& table, const QString& column) const {
    if (!conn_ || !conn_->isOpen()) return 0;
    // The schema is looked up for the connection's current handle with an empty schema name; a
    // missing table or column, or a non-text column, gives 0.
    const engine::TableInfo* t = conn_->schemaFor(conn_->handle()).table("", toStd(table));
    const engine::ColumnInfo* c = t ? t->find(toStd(column)) : nullptr;
    return c && c->type.kind == engine::SqlType::Text ? c->type.size : 0;
}

int TextLength(const QString& text) {
    int n = 0;
    // Low surrogates are skipped, so a character stored as a UTF-16 pair counts once.
    for (QChar c : text) if (!c.isLowSurrogate()) ++n;
    return n;
}

QString ClipText(const QString& text, int length) {
    if (length <= 0 || TextLength(text) <= length) return text;
    int n = 0, i = 0;
    // i stops at the unit that would begin character length+1; e.g. length 2 on "a", a surrogate
    // pair, "b" counts 'a' and the pair, then breaks at 'b' with i = 3.
    for (; i < text.size(); ++i) {
        if (text[i].isLowSurrogate()) continue;
        if (n++ == length) break;
    }
    return text.left(i);
}

engine::Value TKWRTOOL::Scalar(const QString& text) { return conn_->scalar(toStd(text)); }

int TKWRTOOL::ScalarInt(const QString& text) {
    engine::Value v = Scalar(text);
    // A null value reads as 0.
    return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

QDateTime TKWRTOOL::ServerDateTime() { return DateTimeOf(Scalar(QStringLiteral("select getdate()"))); }
QDate TKWRTOOL::ServerDate() { return ServerDateTime().date(); }

std::pair<QString, QString> TKWRTOOL::BackupLogicalNames(const QString& file) {
    engine::Dataset d;
    // The file name is quoted by doubling its single quotes; the first column of the first two
    // rows gives the two logical names, and either stays empty when fewer rows come back.
    QString sql = QStringLiteral("RESTORE FILELISTONLY FROM DISK = '") + QString(file).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    OpenSql(d, sql);
    std::pair<QString, QString> out;
    if (d.recordCount() > 0) out.first = fromStd(d.value(0, 0).toString());
    if (d.recordCount() > 1) out.second = fromStd(d.value(1, 0).toString());
    return out;
}

QString TKWRTOOL::SqlDate(const QDate& date) {
    // Invalid dates and the 1899 and 1905 placeholder years become the unquoted keyword null.
    if (IsNullDate(date)) return QStringLiteral("null");
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString TKWRTOOL::SqlDateTime(const QDateTime& dt) {
    if (!dt.isValid() || IsNullDate(dt.date())) return QStringLiteral("null");
    return QLatin1Char('\'') + dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
}

QString TKWRTOOL::SqlDateWithServerTime(const QDate& date) {
    if (IsNullDate(date)) return QStringLiteral("null");
    // The server's clock supplies the time of day, so the stamp follows the server even when the
    // local clock differs.
    QDateTime now = DateTimeOf(Scalar(QStringLiteral(" select getdate()   ")));
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + now.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\'');
}

namespace {
// The time part of a time stamp code: the last digit of today's day, then the local time (dhhmmss).
int stampNow() {
    std::time_t now = std::time(nullptr);
    std::tm lt{};
    localtime_r(&now, &lt);
    // E.g. the 23rd at 09:05:07 gives 3*1000000 + 9*10000 + 5*100 + 7 = 3090507.
    return (lt.tm_mday % 10) * 1000000 + lt.tm_hour * 10000 + lt.tm_min * 100 + lt.tm_sec;
}
}

// Zero-padding to seven digits keeps the length fixed; a day ending in 0 still gives "0hhmmss"
// after the eight date digits.
QString TKWRTOOL::TimeStampCode(const QDate& d) { return DateKey(d) + QStringLiteral("%1").arg(stampNow(), 7, 10, QLatin1Char('0')); }

double TKWRTOOL::TimeStampNumber(const QDate& d) {
    if (d.isValid() && (d.year() < 0 || d.year() > 9999)) return TimeStampCode(d).toDouble();
    double stamp = stampNow();
    if (!d.isValid()) return stamp;
    // The date digits are shifted seven decimal places left and the stamp added, giving the digits
    // TimeStampCode writes; an invalid date gives the stamp alone.
    return (d.year() * 10000.0 + d.month() * 100 + d.day()) * 1e7 + stamp;
}

QString TKWRTOOL::ZeroPad(const QString& text, int width) {
    // A text already at least width long comes back unchanged, never cut; e.g. "42" with width 5
    // gives "00042".
    if (text.size() >= width) return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

double TKWRTOOL::RoundByFormat(const QString& format, double value) {
    int dot = format.indexOf(QLatin1Char('.'));
    // The decimals are the characters after the first dot; e.g. "#,##0.00" has its dot at 5 in 8
    // characters, so 2 decimals and 3.14159 becomes 3.14; a format without a dot rounds to a whole
    // number.
    int decimals = dot < 0 ? 0 : static_cast<int>(format.size() - dot - 1);
    return QString::number(value, 'f', decimals).toDouble();
}

QString TKWRTOOL::RecordPositionText(const engine::Dataset& d) {
    if (!d.isOpen() || d.isEmpty()) return {};
    return QStringLiteral("当前数据：【%1/%2】").arg(d.recNo()).arg(d.recordCount());
}

void TKWRTOOL::Inform(const QString& text, const QString& caption) { CurrentPrompter().inform(text, caption); }
// Any ask other than 1 answers false without showing the question.
bool TKWRTOOL::Confirm(const QString& text, int ask) { return ask == 1 && CurrentPrompter().confirm(text); }
int TKWRTOOL::Choose(const QString& text, const QStringList& answers) { return CurrentPrompter().choose(text, answers); }
void TKWRTOOL::ShowWait(const QString& text) { CurrentPrompter().showWait(QStringLiteral("系统提示：") + text); }
void TKWRTOOL::HideWait() { CurrentPrompter().hideWait(); }

namespace {
QString gAppPath;
}

QString TKWRTOOL::AppPath() {
    // A directory set by SetAppPath takes precedence; otherwise the engine's program directory is
    // used.
    if (!gAppPath.isEmpty()) return gAppPath;
    return fromStd(engine::programDirectory());
}

void TKWRTOOL::SetAppPath(const QString& dir) {
    gAppPath = dir;
    // The trailing slash lets file names be appended directly, as SettingsFile does.
    if (!gAppPath.isEmpty() && !gAppPath.endsWith(QLatin1Char('/'))) gAppPath += QLatin1Char('/');
}

QString TKWRTOOL::ReadSetting(const QString& section, const QString& key, const QString& file) { return data::ReadSetting(section, key, file); }
void TKWRTOOL::WriteSetting(const QString& section, const QString& key, const QString& value, const QString& file) {
    data::WriteSetting(section, key, value, file);
}

QByteArray TKWRTOOL::SettingsKey() {
    QString k = ReadSetting(QStringLiteral("system"), QStringLiteral("cipherkey"));
    // A cipherkey setting overrides the compiled-in key; the key is used as Latin-1 bytes.
    return (k.isEmpty() ? QStringLiteral(PMAIN_SETTINGS_KEY) : k).toLatin1();
}

TKWRTOOL::ServerSettings TKWRTOOL::ReadServerSettings() {
    IniFile f(SettingsFile());
    ServerSettings s{f.read(QStringLiteral("system"), QStringLiteral("sqlservername")), f.read(QStringLiteral("system"), QStringLiteral("username")),
                     f.read(QStringLiteral("system"), QStringLiteral("password"))};
    // A stored user value shorter than six characters marks plain settings, which are returned as
    // read.
    if (s.user.size() >= 6) {
        QByteArray key = SettingsKey();
        s.server = DecryptSettingHex(s.server, key);
        s.user = DecryptSettingHex(s.user, key);
        s.password = DecryptSettingHex(s.password, key);
        // A user of a single space comes from the padding WriteServerSettings adds to a short
        // enciphered login, and reads back as an empty login.
        if (s.user == QStringLiteral(" ")) s.user.clear();
    }
    return s;
}

bool TKWRTOOL::ServerIsEmbedded(const QString& server) {
    QString s = server.trimmed();
    // An address the engine recognises as a PostgreSQL server is never embedded; otherwise an
    // empty text, a path separator or a leading dot means a folder.
    if (engine::serverAddress(toStd(s))) return false;   // a PostgreSQL server
    return s.isEmpty() || s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('\\')) || s.startsWith(QLatin1Char('.'));
}

void TKWRTOOL::WriteServerSettings(const ServerSettings& s) {
    QByteArray key = SettingsKey();
    IniFile f(SettingsFile());
    QString user = EncryptSettingHex(s.user, key);
    if (user.size() < 6) user = EncryptSettingHex(s.user + QChar(' '), key);   // an empty login still reads back deciphered
    f.write(QStringLiteral("system"), QStringLiteral("sqlservername"), EncryptSettingHex(s.server, key));
    f.write(QStringLiteral("system"), QStringLiteral("username"), user);
    f.write(QStringLiteral("system"), QStringLiteral("password"), EncryptSettingHex(s.password, key));
    f.save();
}

QString TKWRTOOL::ReadDatabaseSetting() {
    QString stored = ReadSetting(QStringLiteral("system"), QStringLiteral("database"));
    // The database value is deciphered only when the stored user value is longer than six
    // characters.
    if (ReadSetting(QStringLiteral("system"), QStringLiteral("username")).size() > 6) return DecryptSettingHex(stored, SettingsKey());
    return stored;
}

void TKWRTOOL::WriteDatabaseSetting(const QString& database) {
    QString value = database;
    // The same test as ReadDatabaseSetting, so a value written here reads back under the same
    // rule.
    if (ReadSetting(QStringLiteral("system"), QStringLiteral("username")).size() > 6) value = EncryptSettingHex(database, SettingsKey());
    WriteSetting(QStringLiteral("system"), QStringLiteral("database"), value);
}

bool TKWRTOOL::ConnectFromSettings(engine::Connection& connection, const QString& catalog) {
    try {
        ServerSettings s = ReadServerSettings();
        connection.close();
        // The catalog goes in as given; user and password come deciphered from the settings, the
        // user trimmed.
        QString cs = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=") + s.user.trimmed() +
                     QStringLiteral(";password=") + s.password + QStringLiteral(";Initial Catalog=") + catalog +
                     QStringLiteral(";Data Source=") + s.server + QStringLiteral(";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Workstation ID=") +
                     s.server + QStringLiteral(";Use Encryption for Data=False;Tag with column collation when possible=False");
        connection.open(toStd(cs));
        return true;
    } catch (const std::exception&) {
        // the reason stays out of the message: it may carry the connection's credentials
        Inform(QStringLiteral("连接失败aa"));
        return false;
    }
}

QString TKWRTOOL::BackupFileName(const QDateTime& t) {
    // Date and time parts follow the database name without zero padding, so the name's length
    // varies.
    return ReadDatabaseSetting() + QString::number(t.date().year()) + QString::number(t.date().month()) + QString::number(t.date().day()) +
           QString::number(t.time().hour()) + QString::number(t.time().minute()) + QString::number(t.time().second());
}

void TKWRTOOL::ToggleSort(engine::Dataset& dataset, const QString& field) {
    // sortFlag_ starts at 0, so the first call sorts descending and sets it to 1; the flag belongs
    // to the tool, so sorting another dataset or field continues the alternation.
    if (sortFlag_ == 1) {
        dataset.setSort(toStd(field + QStringLiteral(" ASC")));
        sortFlag_ = 0;
    } else {
        dataset.setSort(toStd(field + QStringLiteral(" DESC")));
        sortFlag_ = 1;
    }
}

} // namespace data
