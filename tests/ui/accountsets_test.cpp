// Account sets: creation from the templates, the refusals, the deletion of a list row.
#include "support/appfixture.h"
#include "app/accountsets.h"
#include "data/accountsets.h"
#include "data/apperror.h"
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QTimer>

using testsupport::AppFixture;

namespace {

TEST(AccountSets, CreateFromTemplatesAndRefuse) {
    AppFixture fx(false);
    engine::Connection master;
    master.open(testsupport::connectionString(fx.server(), "master"));
    data::EnsureMasterTables(master);
    data::EnsureMasterTables(master);   // a second time: they exist, nothing fails
    QString tpl = QString(PMAIN_PROGRAM_DIR) + "NEWTPLBASE";
    // Restores NEWTPLBASE as database firm2026 and lists it in MYCWZT with its full name.
    data::CreateAccountSet(master, "firm2026", "某轴承厂", tpl);
    EXPECT_EQ(testsupport::rows(master, "select DBNAME, FULLNAME from MYCWZT"), std::vector<std::string>{"firm2026|某轴承厂"});
    try {
        // A name already listed is refused with an AppError carrying the message checked below.
        data::CreateAccountSet(master, "firm2026", "again", tpl);
        FAIL();
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), "新创建的数据库名已经存在，故不能删除");
    }
    // a database the server has but the list lacks: the restore fails and nothing is listed
    EXPECT_THROW(data::CreateAccountSet(master, "acct", "x", tpl), data::AppError);
    // A name with an apostrophe and a 21-character name are refused too; with the three refusals,
    // MYCWZT still holds only the first row.
    EXPECT_THROW(data::CreateAccountSet(master, "bad'name", "x", tpl), data::AppError);
    EXPECT_THROW(data::CreateAccountSet(master, "a23456789012345678901", "x", tpl), data::AppError);
    EXPECT_EQ(testsupport::rows(master, "select count(*) from MYCWZT"), std::vector<std::string>{"1"});
    engine::Connection firm;
    firm.open(testsupport::connectionString(fx.server(), "firm2026"));
    // The new database holds the template's one sys_bdzlk row, so the restore really took place.
    EXPECT_EQ(testsupport::rows(firm, "select count(*) from sys_bdzlk"), std::vector<std::string>{"1"});
}

TEST(AccountSets, WindowListsEveryAccountSet) {
    AppFixture fx(false);
    {
        engine::Connection master;
        master.open(testsupport::connectionString(fx.server(), "master"));
        data::EnsureMasterTables(master);
        // Rows are written straight into MYCWZT; 'other' has no database behind it, and the count
        // is read through the window's own connection.
        master.execute("insert into MYCWZT(dbname,fullname) values('acct','演示')");
        master.execute("insert into MYCWZT(dbname,fullname) values('other','另一账套')");
    }
    app::Tfrm_ztgl w;
    EXPECT_TRUE(w.ReopenList());
    EXPECT_EQ(testsupport::rows(w.connection(), "select count(*) from MYCWZT"), std::vector<std::string>{"2"});
}

TEST(AccountSets, DeletingOnTheEmbeddedServerAsksNoDatabasePassword) {
    AppFixture fx(false);
    {
        engine::Connection master;
        master.open(testsupport::connectionString(fx.server(), "master"));
        data::EnsureMasterTables(master);
        master.execute("insert into MYCWZT(dbname,fullname) values('acct','演示')");
    }
    app::Tfrm_ztgl w;
    ASSERT_TRUE(w.ReopenList());
    bool loginAsked = false;
    // Fires once the event loop runs, which happens inside any modal dialog deleteAccountSet
    // opens; a dialog found there is rejected and recorded.
    QTimer::singleShot(0, [&]() {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            loginAsked = true;
            d->reject();
        }
    });
    // Answers Yes to the deletion question; afterwards the list is empty.
    fx.prompter.answers = {true};
    w.deleteAccountSet();
    EXPECT_FALSE(loginAsked);
    EXPECT_EQ(testsupport::rows(w.connection(), "select count(*) from MYCWZT"), std::vector<std::string>{"0"});
}

} // namespace
