// Backup, restore and the catalog of databases.
#include "support/testserver.h"
#include "engine/errors.h"
#include <gtest/gtest.h>
#include <filesystem>

using testsupport::connectionString;
using testsupport::rows;
using testsupport::TempDir;

namespace {

struct Server {
    TempDir dir;
    engine::Connection master;
    Server() { master.open(connectionString(dir.path(), "master")); }
    void makeDatabase(const std::string& name, int rowsToInsert) {
        master.execute("create database " + name);
        engine::Connection c;
        c.open(connectionString(dir.path(), name));
        c.execute("create table t (id int primary key, name varchar(20), amount decimal(18,4), day datetime)");
        for (int i = 1; i <= rowsToInsert; ++i)
            c.execute("insert into t values (" + std::to_string(i) + ", 'row''" + std::to_string(i) + "', " + std::to_string(i) + ".25, '2025-01-0" +
                      std::to_string(i % 9 + 1) + "')");
    }
    std::vector<std::string> contents(const std::string& db) {
        engine::Connection c;
        c.open(connectionString(dir.path(), db));
        return rows(c, "select * from t order by id");
    }
    std::string error(const std::string& sql) {
        try { master.execute(sql); } catch (const engine::SqlError& e) { return e.what(); }
        return "no error";
    }
};

TEST(Backup, RoundTripKeepsEveryRow) {
    Server s;
    s.makeDatabase("acct", 50);
    auto before = s.contents("acct");
    std::string file = s.dir.path() + "/acct.bak";
    s.master.execute("BACKUP DATABASE acct to disk='" + file + "' With INIT");
    {
        engine::Connection c;
        c.open(connectionString(s.dir.path(), "acct"));
        c.execute("delete from t where id > 10");
        c.execute("update t set name = 'changed'");
    }
    s.master.execute("  RESTORE DATABASE acct  FROM DISK = '" + file + "'");
    EXPECT_EQ(s.contents("acct"), before);
    EXPECT_EQ(before.size(), 50u);
}

TEST(Backup, FileListGivesDataAndLogRows) {
    Server s;
    s.makeDatabase("acct", 1);
    std::string file = s.dir.path() + "/tpl";
    s.master.execute("BACKUP DATABASE acct to disk='" + file + "' With INIT");
    auto list = rows(s.master, "RESTORE FILELISTONLY FROM DISK = '" + file + "'");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].substr(0, list[0].find('|')), "acct");
    EXPECT_EQ(list[1].substr(0, list[1].find('|')), "acct_log");
    // a new database from the template, placed where MOVE says
    s.master.execute("  RESTORE DATABASE  copy1 FROM DISK = '" + file + "'  WITH MOVE 'acct' TO 'C:\\prog\\copy1.mdf', MOVE 'acct_log' TO 'C:\\prog\\copy1.ldf'");
    EXPECT_EQ(s.contents("copy1"), s.contents("acct"));
    EXPECT_TRUE(std::filesystem::exists(s.dir.path() + "/copy1.mdf"));
    EXPECT_EQ(s.error("RESTORE DATABASE copy2 FROM DISK = '" + file + "' WITH MOVE 'nosuch' TO 'x.mdf'").find("Logical file 'nosuch'"), 0u);
}

TEST(Restore, RefusalsChangeNothing) {
    Server s;
    s.makeDatabase("acct", 3);
    s.makeDatabase("other", 5);
    std::string file = s.dir.path() + "/acct.bak";
    s.master.execute("BACKUP DATABASE acct to disk='" + file + "' With INIT");
    auto other = s.contents("other");
    // onto an existing database of another name
    EXPECT_EQ(s.error("RESTORE DATABASE other FROM DISK = '" + file + "'"),
              "The backup set holds a backup of a database other than the existing 'other' database.");
    EXPECT_EQ(s.contents("other"), other);
    // from a file that is not there
    EXPECT_NE(s.error("RESTORE DATABASE acct FROM DISK = '" + s.dir.path() + "/missing.bak'").find("Operating system error 2"), std::string::npos);
    EXPECT_NE(s.error("RESTORE FILELISTONLY FROM DISK = '" + s.dir.path() + "/missing.bak'").find("Cannot open backup device"), std::string::npos);
    // onto a database in use
    {
        engine::Connection user;
        user.open(connectionString(s.dir.path(), "acct"));
        EXPECT_EQ(s.error("RESTORE DATABASE acct FROM DISK = '" + file + "'"), "Exclusive access could not be obtained because the database is in use.");
    }
    // names that are not names never reach the server's files
    EXPECT_NE(s.error("RESTORE DATABASE [a/../b] FROM DISK = '" + file + "'").find("not a valid database name"), std::string::npos);
    EXPECT_NE(s.error("create database [x y]").find("not a valid database name"), std::string::npos);
    EXPECT_EQ(s.master.server().databases().size(), 2u);
}

TEST(Backup, NotInsideATransaction) {
    Server s;
    s.makeDatabase("acct", 1);
    engine::Connection c;
    c.open(connectionString(s.dir.path(), "acct"));
    c.beginTransaction();
    EXPECT_THROW(c.execute("BACKUP DATABASE acct to disk='" + s.dir.path() + "/x.bak' With INIT"), engine::SqlError);
    c.rollback();
    EXPECT_THROW(c.execute("BACKUP DATABASE acct to disk='" + s.dir.path() + "/no/such/dir/x.bak'"), engine::SqlError);
}

TEST(Server, MissingDirectoryBecomesAnEmptyServer) {
    TempDir d;
    std::string dir = d.path() + "/fresh/server";
    engine::Connection c;
    c.open(connectionString(dir, ""));
    EXPECT_EQ(c.database(), "master");
    EXPECT_TRUE(std::filesystem::exists(dir + "/master.mdf"));
    EXPECT_THROW(c.open(connectionString(dir, "nosuch")), engine::SqlError);
}

} // namespace
