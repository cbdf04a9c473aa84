// Backup and restore of the account set; the log window's range.
#include "support/appfixture.h"
#include "admin/maintenance.h"
#include "admin/screens/maintenancescreens.h"
#include "data/apperror.h"
#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>

using testsupport::AppFixture;

namespace {

TEST(Backup, RoundTripOnAScratchAccountSet) {
    AppFixture fx;
    QString file = fx.app() + "acct.bak";
    admin::BackupTo(fx.conn(), "acct", file);
    auto before = fx.rows("select count(*), sum(ID) from JC_WPINFO");
    fx.conn().execute("delete from JC_WPINFO where ID > 10");
    fx.conn().close();
    admin::RestoreFrom("acct", file);
    ASSERT_TRUE(data::TKWRTOOL::ConnectFromSettings(fx.conn(), "acct"));
    EXPECT_EQ(fx.rows("select count(*), sum(ID) from JC_WPINFO"), before);
    // a file that is not there changes nothing
    fx.conn().execute("delete from JC_WPINFO where ID > 10");
    auto after = fx.rows("select count(*) from JC_WPINFO");
    fx.conn().close();
    EXPECT_THROW(admin::RestoreFrom("acct", fx.app() + "missing.bak"), data::AppError);
    ASSERT_TRUE(data::TKWRTOOL::ConnectFromSettings(fx.conn(), "acct"));
    EXPECT_EQ(fx.rows("select count(*) from JC_WPINFO"), after);
    // names and file names are checked before they reach a statement
    EXPECT_THROW(admin::BackupTo(fx.conn(), "acct; drop table x", file), data::AppError);
    EXPECT_NO_THROW(admin::BackupTo(fx.conn(), "acct", fx.app() + "it's.bak"));
}

TEST(Restore, DatabaseInUseAsksToCloseTheOtherClients) {
    AppFixture fx;
    QString file = fx.app() + "acct.bak";
    admin::BackupTo(fx.conn(), "acct", file);
    // another client still works in the account set
    engine::Connection other;
    other.open(testsupport::connectionString(fx.server(), "acct"));
    fx.conn().close();
    try {
        admin::RestoreFrom("acct", file);
        FAIL() << "restored under another client";
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), admin::kDatabaseInUse);
    }
    other.close();
    EXPECT_NO_THROW(admin::RestoreFrom("acct", file));
}

TEST(Backup, AutomaticFileNameUnderTheProgramDirectory) {
    AppFixture fx;
    QString f = admin::AutomaticBackupFile(QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7)));
    EXPECT_EQ(f, fx.app() + "backup/acct202523957");
}

TEST(LogWindow, ClearsExactlyTheShownRange) {
    AppFixture fx;
    for (const char* d : {"2026-03-01", "2026-03-05", "2026-03-10", "2026-03-11"})
        fx.conn().execute(std::string("insert into XT_RZJL(ID,CZY,CZRQ,mkxx,BZ) select isnull(max(ID),0)+1,'管理员','") + d + "','x','y' from XT_RZJL");
    admin::Tfrm_rzjl w;
    auto band = w.findChildren<QDateEdit*>();
    ASSERT_EQ(band.size(), 2);
    band[0]->setDate(QDate(2026, 3, 5));
    band[1]->setDate(QDate(2026, 3, 10));
    w.Query();
    EXPECT_EQ(w.entries().recordCount(), 2);
    fx.prompter.answers = {false};
    w.ClearLog();   // asked, declined
    EXPECT_EQ(fx.rows("select count(*) from XT_RZJL"), std::vector<std::string>{"4"});
    fx.prompter.answers = {true};
    w.ClearLog();
    EXPECT_EQ(fx.rows("select CZRQ from XT_RZJL order by CZRQ"), (std::vector<std::string>{"2026-03-01", "2026-03-11"}));
    EXPECT_EQ(w.entries().recordCount(), 0);
}

TEST(LogWindow, OnlyTheAdministratorClearsIt) {
    AppFixture fx(false);
    ASSERT_EQ(admin::Login(QStringLiteral("张仓管"), QString(), 2026), "");
    fx.conn().execute("insert into XT_RZJL(ID,CZY,CZRQ,mkxx,BZ) values(1,'张仓管','2026-03-05','x','y')");
    admin::Tfrm_rzjl w;
    w.findChildren<QDateEdit*>()[0]->setDate(QDate(2026, 3, 1));
    fx.prompter.answers = {true, true};
    w.ClearLog();
    EXPECT_EQ(fx.rows("select count(*) from XT_RZJL"), std::vector<std::string>{"1"});
    EXPECT_TRUE(fx.prompter.told.last().startsWith("无权限"));
}

} // namespace
