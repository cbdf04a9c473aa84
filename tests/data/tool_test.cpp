// The tool object and the data module: literals, settings, cipher, SQL execution, start-up checks.
#include "support/scriptedprompter.h"
#include "support/testserver.h"
#include "data/apperror.h"
#include "data/cipher.h"
#include "data/inifile.h"
#include "data/tdm.h"
#include "data/tool.h"
#include <gtest/gtest.h>

using data::TKWRTOOL;
using testsupport::TempDir;

namespace {

const QByteArray kKey("123456");

TEST(Cipher, RoundTripsAnyText) {
    for (QString text : {QString("sa"), QString("(local)"), QString("192.168.1.5,1433"), QString::fromUtf8("演示账套"), QString("exactly8")}) {
        QString hex = data::EncryptSettingHex(text, kKey);
        // The output comes in whole 8-byte blocks of 16 hex digits each. "exactly8" covers input
        // that already fills one block.
        EXPECT_EQ(hex.size() % 16, 0);
        EXPECT_EQ(hex, hex.toLower());
        EXPECT_EQ(data::DecryptSettingHex(hex, kKey), text);
        // Decryption accepts upper-case hex too, although encryption writes only lower case.
        EXPECT_EQ(data::DecryptSettingHex(hex.toUpper(), kKey), text);
        EXPECT_NE(data::EncryptSettingHex(text, "654321"), hex);
    }
    // a trailing partial block is dropped
    QString hex = data::EncryptSettingHex("abc", kKey);
    // "abc" gives 16 hex digits; adding "ab" makes 18, one byte past the single block, and the
    // result is still "abc".
    EXPECT_EQ(data::DecryptSettingHex(hex + "ab", kKey), "abc");
}

TEST(Cipher, RefusesWithItsTwoMessages) {
    // Encryption refuses text ending in a NUL char and decryption refuses non-hex digits; both
    // throw AppError carrying these exact messages.
    try { data::EncryptSettingHex(QString("ab") + QChar(0), kKey); FAIL(); }
    catch (const data::AppError& e) { EXPECT_EQ(e.message(), "Error: the last char is NULL char."); }
    try { data::DecryptSettingHex("00zz00", kKey); FAIL(); }
    catch (const data::AppError& e) { EXPECT_EQ(e.message(), "Error: not a Hex String"); }
}

TEST(Settings, KeysReadAndWrite) {
    TempDir d;
    QString file = QString::fromStdString(d.path()) + "/sysfile.ini";
    EXPECT_EQ(data::ReadSetting("system", "nf", file), "");
    data::WriteSetting("system", "nf", "2026", file);
    data::WriteSetting("update", "fname", "pmain", file);
    data::WriteSetting("SYSTEM", "NF", "2025", file);
    EXPECT_EQ(data::ReadSetting("system", "nf", file), "2025");
    EXPECT_EQ(data::ReadSetting("update", "fname", file), "pmain");
    EXPECT_EQ(data::ReadSetting("update", "nf", file), "");
}

// Points the tool's application path at a fresh temporary directory for one test and resets it to
// an empty path on destruction. path() adds the slash that "sysfile.ini" is appended to.
struct AppDir {
    TempDir dir;
    AppDir() { TKWRTOOL::SetAppPath(QString::fromStdString(dir.path())); }
    ~AppDir() { TKWRTOOL::SetAppPath(QString()); }
    QString path() const { return QString::fromStdString(dir.path()) + "/"; }
};

TEST(Settings, ServerValuesAreStoredEncipheredAndReadBack) {
    AppDir app;
    TKWRTOOL::WriteServerSettings({"srv", "sa", "p@ss'word"});
    QString stored = data::ReadSetting("system", "password", app.path() + "sysfile.ini");
    EXPECT_NE(stored, "p@ss'word");
    auto s = TKWRTOOL::ReadServerSettings();
    EXPECT_EQ(s.server, "srv");
    EXPECT_EQ(s.user, "sa");
    EXPECT_EQ(s.password, "p@ss'word");
    // Empty values round-trip as empty.
    TKWRTOOL::WriteServerSettings({"", "", ""});
    EXPECT_EQ(TKWRTOOL::ReadServerSettings().user, "");
    // plain values under the reading rule: a stored user name shorter than 6 characters is used as stored
    data::WriteSetting("system", "username", "sa", app.path() + "sysfile.ini");
    data::WriteSetting("system", "password", "plain", app.path() + "sysfile.ini");
    data::WriteSetting("system", "sqlservername", "here", app.path() + "sysfile.ini");
    // The stored user "sa" has 2 characters, so the password "plain" is returned as stored rather
    // than deciphered.
    EXPECT_EQ(TKWRTOOL::ReadServerSettings().password, "plain");
    // the database is read back under the rule it was written with
    TKWRTOOL::WriteDatabaseSetting("acct");
    EXPECT_EQ(data::ReadSetting("system", "database", app.path() + "sysfile.ini"), "acct");
    // Enciphered, "sa" is stored as 16 hex digits, which is 6 or more characters. The database
    // name written next is therefore enciphered, and ReadDatabaseSetting reverses it under the
    // same rule.
    TKWRTOOL::WriteServerSettings({"", "sa", ""});
    TKWRTOOL::WriteDatabaseSetting("acct");
    EXPECT_NE(data::ReadSetting("system", "database", app.path() + "sysfile.ini"), "acct");
    EXPECT_EQ(TKWRTOOL::ReadDatabaseSetting(), "acct");
    // a 6-character stored user name is deciphered: plain text there fails as not hexadecimal
    data::WriteSetting("system", "username", "xyzxyz", app.path() + "sysfile.ini");
    EXPECT_THROW(TKWRTOOL::ReadServerSettings(), data::AppError);
}

TEST(Literals, DatesNumbersAndTexts) {
    // 1899-12-30, EmptyDate() and an invalid QDate all become an unquoted null; other dates become
    // quoted yyyy-MM-dd.
    EXPECT_EQ(TKWRTOOL::SqlDate(QDate(1899, 12, 30)), "null");
    EXPECT_EQ(TKWRTOOL::SqlDate(TKWRTOOL::EmptyDate()), "null");
    EXPECT_EQ(TKWRTOOL::SqlDate(QDate()), "null");
    EXPECT_EQ(TKWRTOOL::SqlDate(QDate(2025, 2, 3)), "'2025-02-03'");
    EXPECT_EQ(TKWRTOOL::SqlDateTime(QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7))), "'2025-02-03 09:05:07'");
    EXPECT_EQ(TKWRTOOL::BoolText(true), "1");
    // ZeroPad pads on the left up to the width and never cuts longer text.
    EXPECT_EQ(TKWRTOOL::ZeroPad("7", 3), "007");
    EXPECT_EQ(TKWRTOOL::ZeroPad("12345", 3), "12345");
    // The format's decimal count sets the rounding: "0.00" means 2 places, so 2.345678 becomes
    // 2.35.
    EXPECT_DOUBLE_EQ(TKWRTOOL::RoundByFormat("0.00", 2.345678), 2.35);
    EXPECT_EQ(TKWRTOOL::DateKey(QDate(2025, 2, 3)), "20250203");
    EXPECT_EQ(TKWRTOOL::FirstDayOfMonth(QDate(2025, 2, 13)), QDate(2025, 2, 1));
}

TEST(Literals, BackupFileNameHasNoPaddingNorSeparators) {
    AppDir app;
    TKWRTOOL::WriteDatabaseSetting("A");
    // Database name followed by year, month, day, hour, minute and second with no padding: A,
    // 2025, 2, 3, 9, 5, 7 gives A202523957.
    EXPECT_EQ(TKWRTOOL::BackupFileName(QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7))), "A202523957");
}

TEST(Execution, BlankTextFailuresAndMessages) {
    testsupport::Fixture fx("create table t (id int primary key, name varchar(20))");
    TKWRTOOL tool(&fx.conn);
    // Whitespace-only text returns false. A success returns true. A server error throws AppError
    // with a prefix, while LastError keeps the server's text without it.
    EXPECT_FALSE(tool.ExecSql("   \n "));
    EXPECT_TRUE(tool.ExecSql("insert into t values (1, 'x')"));
    try {
        tool.ExecSql("insert into t values (1, 'y')");
        FAIL();
    } catch (const data::AppError& e) {
        EXPECT_TRUE(e.message().startsWith("错误:Violation of PRIMARY KEY")) << e.message().toStdString();
        EXPECT_TRUE(tool.LastError().startsWith("Violation"));
    }
    EXPECT_EQ(tool.ScalarInt("select count(*) from t"), 1);
    // max over no rows is NULL, and ScalarInt returns 0 for it.
    EXPECT_EQ(tool.ScalarInt("select max(id) from t where id > 5"), 0);
    // what a clerk's input causes reads in the clerk's words; the server's text stays for the record
    try {
        // 21 characters into varchar(20) cause a truncation error, which is reported with a fixed
        // message for the user.
        tool.ExecSql("insert into t values (2, '" + QString(21, QChar(0x8F74)) + "')");
        FAIL();
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("错误:输入的内容超过了该项允许的长度，请缩短后再保存。"));
        EXPECT_EQ(tool.LastError(), QStringLiteral("String or binary data would be truncated."));
    }
    // Table and column names match regardless of case; the int column has no declared length and
    // gives 0.
    EXPECT_EQ(tool.ColumnLength("T", "NAME"), 20);
    EXPECT_EQ(tool.ColumnLength("t", "id"), 0);
    // ClipText cuts by characters, not bytes: 21 becomes 20.
    EXPECT_EQ(data::ClipText(QString(21, QChar(0x8F74)), 20), QString(20, QChar(0x8F74)));
    try {
        // The row with id 1 makes the divisor zero; MessageOf turns this error into a fixed text
        // from any std::exception.
        tool.Scalar("select 1 / (id - 1) from t");
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(data::MessageOf(e), QStringLiteral("计算中出现了除数为零，无法得出结果。"));
    }
    engine::Dataset d;
    // OpenSql returns the row count, which RecordPositionText shows as current/total.
    EXPECT_EQ(tool.OpenSql(d, "select * from t"), 1);
    EXPECT_EQ(TKWRTOOL::RecordPositionText(d), "当前数据：【1/1】");
    EXPECT_EQ(tool.ServerDate(), QDate::currentDate());
}

TEST(Messages, ConfirmAsksOnlyWhenAskIsOne) {
    testsupport::ScriptedPrompter p;
    // Queued answers are true, so a false result at 169–170 can only come from not asking; only
    // ask 1, the default, prompts.
    p.answers = {true, true};
    EXPECT_FALSE(TKWRTOOL::Confirm("删除?", 0));
    EXPECT_FALSE(TKWRTOOL::Confirm("删除?", 2));
    EXPECT_TRUE(p.asked.isEmpty());
    EXPECT_TRUE(TKWRTOOL::Confirm("删除?"));
    EXPECT_EQ(p.asked.size(), 1);
    TKWRTOOL::ShowWait("x");
    // ShowWait prefixes its text before handing it to the prompter.
    EXPECT_EQ(p.waits.value(0), "系统提示：x");
}

TEST(Versions, CompareAsDottedNumbers) {
    // Each dot-separated part is compared as a number, and a missing part compares like zero:
    // "1.2" equals "1.2.0", and 10 is greater than 9.
    EXPECT_GT(data::CompareVersions("10.0", "9.0"), 0);
    EXPECT_LT(data::CompareVersions("9.0", "10.0"), 0);
    EXPECT_EQ(data::CompareVersions("1.2", "1.2.0"), 0);
    EXPECT_GT(data::CompareVersions("1.2.1", "1.2"), 0);
}

TEST(DataModule, ConnectsToTheChosenAccountSetAndChecksTheVersion) {
    AppDir app;
    testsupport::ScriptedPrompter p;
    // The server is a directory. master holds his_file with pmain at version 9.0, and acct holds
    // one SYSCS row that Create loads.
    std::string server = app.dir.path() + "/data";
    {
        engine::Connection m;
        m.open(testsupport::connectionString(server, "master"));
        m.execute("create database acct");
        m.execute("create database other");
        m.execute("create table his_file (fname varchar(50), fver varchar(50), fnr image)");
        m.execute("insert into his_file(fname, fver) values ('pmain', '9.0')");
        engine::Connection a;
        a.open(testsupport::connectionString(server, "acct"));
        a.execute("create table SYSCS (ID int primary key, nf int, ksrq datetime, jsrq datetime, value1 int)");
        a.execute("insert into SYSCS values (1, 2026, '2026-01-01', '2026-12-31', 1)");
    }
    // Create reads these settings to pick server and database.
    TKWRTOOL::WriteServerSettings({QString::fromStdString(server), "sa", ""});
    TKWRTOOL::WriteDatabaseSetting("acct");
    {
        data::TDM dm("pmain", "10.0");
        dm.Create();
        EXPECT_EQ(dm.adoc.database(), "acct");
        EXPECT_EQ(dm.q_syscs.recordCount(), 1);
        EXPECT_FALSE(dm.UpdateStarted());   // 9.0 is older than 10.0, though it sorts after it as text
        // After Create, system/update holds the program name.
        EXPECT_EQ(data::ReadSetting("system", "update", app.path() + "sysfile.ini"), "pmain");
        EXPECT_EQ(dm.StartDate, QDate::currentDate());
    }
    {
        data::TDM dm("pmain", "8.5");
        dm.Create();
        // The stored 9.0 is newer than 8.5, so an update starts and update/fname is written.
        EXPECT_TRUE(dm.UpdateStarted());
        EXPECT_EQ(data::ReadSetting("update", "fname", app.path() + "sysfile.ini"), "pmain");
    }
    TKWRTOOL::WriteDatabaseSetting("nosuch");
    data::TDM bad("pmain", "1.0");
    // An unknown database makes Create throw AppError after telling the user through the prompter.
    EXPECT_THROW(bad.Create(), data::AppError);
    EXPECT_EQ(p.told.value(0), "连接失败aa");
}

} // namespace
