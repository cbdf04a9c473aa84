#pragma once
// The tool object: SQL execution on a connection, SQL literals, dates and numbers, messages,
// the settings file and the connection from the settings. Every business object owns one on its
// connection; all other code uses the global Tool of the data module.
#include "engine/connection.h"
#include "engine/dataset.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <utility>

namespace data {

// Length of a text in characters, as a column's length counts it.
int TextLength(const QString& text);
// The first characters of a text, at most length of them (0: all).
QString ClipText(const QString& text, int length);

// The tool object: SQL execution, literals, dates, messages, settings and grid conveniences.
class TKWRTOOL {
public:
    explicit TKWRTOOL(engine::Connection* connection) : conn_(connection) {}
    engine::Connection* connection() const { return conn_; }

    // SQL execution
    int OpenSql(engine::Dataset& dataset, const QString& text, const engine::Params& params = {});   // record count
    bool ExecSql(const QString& text);               // false for a blank text; failures raise "错误:" + message
    int ScalarInt(const QString& text);               // first column of the first row, 0 when none or null
    engine::Value Scalar(const QString& text);
    QDate ServerDate();
    QDateTime ServerDateTime();
    std::pair<QString, QString> BackupLogicalNames(const QString& file);
    const QString& LastError() const { return lastError_; }
    // Characters a text column of the table holds; 0 when it holds any length (or is no text column).
    // Inputs take their lengths from here, so that a clerk is stopped before the server refuses a text.
    int ColumnLength(const QString& table, const QString& column) const;

    // SQL literals
    static QString SqlDate(const QDate& date);        // 'yyyy-MM-dd' or null
    static QString SqlDateTime(const QDateTime& dt);  // 'yyyy-MM-dd hh:mm:ss' or null
    QString SqlDateWithServerTime(const QDate& date); // the date with the server's time of day, quoted, or null
    static QString BoolText(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }

    // dates and numbers
    static bool IsNullDate(const QDate& d) { return !d.isValid() || d.year() == 1899 || d.year() == 1905; }
    static QDate EmptyDate() { return QDate(1905, 1, 1); }
    static int YearOf(const QDate& d) { return d.year(); }
    static int MonthOf(const QDate& d) { return d.month(); }
    static int DayOf(const QDate& d) { return d.day(); }
    static int CurrentYear() { return QDate::currentDate().year(); }
    static QDate MonthStart(int year, int month) { return QDate(year, month, 1); }
    static QDate FirstDayOfMonth(const QDate& d) { return MonthStart(d.year(), d.month()); }
    static QString DateKey(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
    // The date's digits, then the last digit of today's day and the time now: "yyyyMMdd" + "dhhmmss".
    static QString TimeStampCode(const QDate& d);
    static double TimeStampNumber(const QDate& d);   // the same digits as a number, made without the text
    static QString ZeroPad(const QString& text, int width);
    static double RoundByFormat(const QString& format, double value);
    static QString RecordPositionText(const engine::Dataset& d);

    // messages
    static void Inform(const QString& text, const QString& caption = QStringLiteral("提示"));
    static bool Confirm(const QString& text, int ask = 1);
    // A question with its own answers; the index chosen, -1 when closed without one.
    static int Choose(const QString& text, const QStringList& answers);
    static void ShowWait(const QString& text);
    static void HideWait();

    // settings file
    static QString AppPath();   // the program directory, with its trailing separator
    static void SetAppPath(const QString& dir);   // another program directory (tests; empty: the executable's)
    static QString SettingsFile() { return AppPath() + QStringLiteral("sysfile.ini"); }
    static QString ReadSetting(const QString& section, const QString& key, const QString& file = SettingsFile());
    static void WriteSetting(const QString& section, const QString& key, const QString& value, const QString& file = SettingsFile());
    // the six-digit key of the settings cipher
    static QByteArray SettingsKey();
    // values of section system as the connection uses them: deciphered when the stored user name has 6 characters or more
    struct ServerSettings { QString server, user, password; };
    static ServerSettings ReadServerSettings();
    static void WriteServerSettings(const ServerSettings& s);   // always enciphered
    // The server setting names the embedded server (empty: the program's data folder, or a folder),
    // not a PostgreSQL server ("host:port").
    static bool ServerIsEmbedded(const QString& server);
    // the chosen account set's database, read back under the rule the account-set window wrote it with
    static QString ReadDatabaseSetting();
    static void WriteDatabaseSetting(const QString& database);

    // Opens the connection on the server of the settings with the catalog; "连接失败aa" and false on failure.
    static bool ConnectFromSettings(engine::Connection& connection, const QString& catalog);

    // backups
    static QString BackupFileName(const QDateTime& t);

    // Client-side sort of a dataset on a field; the direction alternates with every call on this tool
    // (the first call sorts descending).
    void ToggleSort(engine::Dataset& dataset, const QString& field);

private:
    engine::Connection* conn_;
    QString lastError_;
    int sortFlag_ = 0;
};

inline std::string toStd(const QString& s) { return s.toUtf8().toStdString(); }
inline QString fromStd(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
// A cell of a dataset by field name; a field the dataset lacks reads as empty / 0.
QString CellText(const engine::Dataset& d, int row, const char* field);
double CellNumber(const engine::Dataset& d, int row, const char* field);
int CellInt(const engine::Dataset& d, int row, const char* field);
QDate DateOf(const engine::Value& v);
QDateTime DateTimeOf(const engine::Value& v);

} // namespace data
