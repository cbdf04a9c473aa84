// Backup, restore and the catalog of databases.
#include "support/testserver.h"
#include "engine/errors.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::connectionString;
using testsupport::rows;
using testsupport::TempDir;

namespace {

using V = std::vector<std::string>;

// Uses a temporary directory as the server's data directory and keeps a master connection open on
// it. makeDatabase creates a database with table t and n rows; contents returns t ordered by id
// for comparison; error runs SQL on master and returns the SqlError text or "no error".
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
        // Deletes and renames after the backup so that the restore must bring back the old rows.
        // The connection closes at the end of the block, because an open one makes a restore fail
        // as in use.
        c.execute("delete from t where id > 10");
        c.execute("update t set name = 'changed'");
    }
    s.master.execute("  RESTORE DATABASE acct  FROM DISK = '" + file + "'");
    EXPECT_EQ(s.contents("acct"), before);
    // 50 rows also shows that `before` is not empty, so the equality above means something.
    EXPECT_EQ(before.size(), 50u);
}

TEST(Backup, FileListGivesDataAndLogRows) {
    Server s;
    s.makeDatabase("acct", 1);
    std::string file = s.dir.path() + "/tpl";
    s.master.execute("BACKUP DATABASE acct to disk='" + file + "' With INIT");
    // One row per logical file: the data file takes the database name and the log file adds _log.
    // Each name is the field before the first '|'.
    auto list = rows(s.master, "RESTORE FILELISTONLY FROM DISK = '" + file + "'");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].substr(0, list[0].find('|')), "acct");
    EXPECT_EQ(list[1].substr(0, list[1].find('|')), "acct_log");
    // a new database from the template, placed where MOVE says
    s.master.execute("  RESTORE DATABASE  copy1 FROM DISK = '" + file + "'  WITH MOVE 'acct' TO 'C:\\prog\\copy1.mdf', MOVE 'acct_log' TO 'C:\\prog\\copy1.ldf'");
    EXPECT_EQ(s.contents("copy1"), s.contents("acct"));
    if (!testsupport::testCluster()) EXPECT_TRUE(std::filesystem::exists(s.dir.path() + "/copy1.mdf"));   // the embedded server's file
    // A MOVE naming a logical file that the backup lacks is refused with this message.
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
        // This open connection keeps acct in use until the end of the block.
        engine::Connection user;
        user.open(connectionString(s.dir.path(), "acct"));
        EXPECT_EQ(s.error("RESTORE DATABASE acct FROM DISK = '" + file + "'"), "Exclusive access could not be obtained because the database is in use.");
    }
    // names that are not names never reach the server's files
    EXPECT_NE(s.error("RESTORE DATABASE [a/../b] FROM DISK = '" + file + "'").find("not a valid database name"), std::string::npos);
    EXPECT_NE(s.error("create database [x y]").find("not a valid database name"), std::string::npos);
    // The catalog still lists only the two databases, so no refused statement created anything.
    EXPECT_EQ(rows(s.master, "select name from master..sysdatabases order by name"), (V{"acct", "other"}));
}

TEST(Backup, NotInsideATransaction) {
    Server s;
    s.makeDatabase("acct", 1);
    engine::Connection c;
    c.open(connectionString(s.dir.path(), "acct"));
    // A backup inside an open transaction throws. After rollback, a backup into a directory that
    // does not exist throws as well.
    c.beginTransaction();
    EXPECT_THROW(c.execute("BACKUP DATABASE acct to disk='" + s.dir.path() + "/x.bak' With INIT"), engine::SqlError);
    c.rollback();
    EXPECT_THROW(c.execute("BACKUP DATABASE acct to disk='" + s.dir.path() + "/no/such/dir/x.bak'"), engine::SqlError);
}

// One backup file for both servers: an account set goes from the embedded server to PostgreSQL and back.
TEST(Backup, MovesAnAccountSetBetweenTheServers) {
    if (!testsupport::testCluster()) GTEST_SKIP() << "no PostgreSQL cluster (PMAIN_TEST_PG)";
    TempDir folder, cluster;
    auto embedded = [&](const std::string& db) { return "Initial Catalog=" + db + ";Data Source=" + folder.path(); };
    engine::Connection e, p;
    e.open(embedded("master"));
    p.open(connectionString(cluster.path(), "master"));
    ASSERT_TRUE(p.onServer());
    e.execute("create database acct");
    const std::string kSelect = "select id, name, amount, day, flag from t order by id";
    std::vector<std::string> before, view;
    {
        engine::Connection c;
        c.open(embedded("acct"));
        // The schema has an identity column, not null, bit, image, an index and a view. Each of
        // these must survive both moves.
        c.execute("create table t (id int identity(1,1) primary key, name varchar(20) not null, amount decimal(18,4), day datetime, flag bit, pic image)\n"
                  "create index ix_name on t(name)\n"
                  "create view v_flagged as select name, amount from t where flag = 1");
        c.execute("insert into t(name, amount, day, flag) values ('轴承''6204', 1.25, '2025-2-3', 1)");
        c.execute("insert into t(name, amount, day, flag) values ('tab\tand\nline', null, '2025-02-03 10:20:30', 0)");
        c.execute("insert into t(name, amount, day, flag) values ('gone', -3, null, 1)");
        c.execute("delete from t where id = 3");
        c.execute("insert into t(name, amount, day, flag) values ('back\\slash', -3, null, 1)");
        c.execute("insert into t(name, amount, day, flag) values ('后来', 0.5, '2025-12-31', 1)");
        before = rows(c, kSelect);
        view = rows(c, "select * from v_flagged order by name");
    }
    std::string file = folder.path() + "/acct.bak";
    e.execute("BACKUP DATABASE acct TO DISK = '" + file + "'");
    p.execute("RESTORE DATABASE acct FROM DISK = '" + file + "'");
    {
        engine::Connection c;
        c.open(connectionString(cluster.path(), "acct"));
        EXPECT_EQ(rows(c, kSelect), before);
        EXPECT_EQ(rows(c, "select * from v_flagged order by name"), view);
        // The upper-case name still matches 'back\slash', so text comparison on the cluster
        // ignores case and the backslash is kept literally.
        EXPECT_EQ(rows(c, "select count(*) from t where name = 'BACK\\SLASH'"), V{"1"});
        c.execute("insert into t(name) values ('next')");   // identities go on after the largest ever given
        EXPECT_EQ(rows(c, "select max(id) from t"), V{"6"});
        before = rows(c, kSelect);
    }
    std::string back = folder.path() + "/back.bak";
    p.execute("BACKUP DATABASE acct TO DISK = '" + back + "'");
    // The cluster's backup restores onto the embedded server under a new name; the added row gets
    // 7 after the 6 given on the cluster.
    e.execute("RESTORE DATABASE acct2 FROM DISK = '" + back + "' WITH MOVE 'acct' TO 'acct2.mdf', MOVE 'acct_log' TO 'acct2.ldf'");
    engine::Connection c;
    c.open(embedded("acct2"));
    EXPECT_EQ(rows(c, kSelect), before);
    EXPECT_EQ(rows(c, "select * from v_flagged order by name"), view);
    c.execute("insert into t(name) values ('again')");
    EXPECT_EQ(rows(c, "select max(id) from t"), V{"7"});
}

TEST(Server, MissingDirectoryBecomesAnEmptyServer) {
    TempDir d;
    std::string dir = d.path() + "/fresh/server";
    engine::Connection c;
    // An empty catalog name opens master and creates the missing directories and master.mdf; an
    // unknown database throws.
    c.open(connectionString(dir, ""));
    EXPECT_EQ(c.database(), "master");
    EXPECT_TRUE(std::filesystem::exists(dir + "/master.mdf"));
    EXPECT_THROW(c.open(connectionString(dir, "nosuch")), engine::SqlError);
}

// A database of about 40 MB, written on a bare handle (fast), so that copying it takes a while.
void fillLarge(const std::string& file) {
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    // 40000 rows of 1000 random bytes each is about 40 MB, written straight into acct.mdf without
    // the engine.
    sqlite3_exec(h, "create table big (b blob); with recursive k(i) as (select 1 union all select i + 1 from k where i < 40000) "
                    "insert into big select randomblob(1000) from k", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// Starts a process that runs the statement on master and kills it as soon as the file appears.
// Returns false when the statement finished before the file was seen.
bool killedWhile(const std::string& dir, const std::string& sql, const std::string& file) {
    // The child runs the statement, ignores any error and leaves through _exit, so it skips the
    // exit handlers and static destructors it copied from the parent.
    pid_t pid = fork();
    if (pid == 0) {
        try {
            engine::Connection m;
            m.open(connectionString(dir, "master"));
            m.execute(sql);
        } catch (...) {
        }
        _exit(0);
    }
    bool seen = false;
    // Polls about every 200 µs, at most 20000 times. If the child is reaped before the file
    // appears, the statement has already finished.
    for (int i = 0; i < 20000 && !seen; ++i) {
        if (std::filesystem::exists(file)) seen = true;
        else if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // SIGKILL gives the statement no chance to clean up, so the leftover must be removed by the
    // next start.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return seen;
}

TEST(Server, LeftoversOfKilledBackupsAndRestoresGoAtTheNextStart) {
    TempDir d;
    std::string dir = d.path() + "/data", away = d.path() + "/backup";
    std::filesystem::create_directories(away);
    std::string bak = away + "/acct.bak";
    {
        engine::Connection m;
        m.open(connectionString(dir, "master"));
        m.execute("create database acct");
    }
    fillLarge(dir + "/acct.mdf");
    {
        engine::Connection m;
        m.open(connectionString(dir, "master"));
        m.execute("BACKUP DATABASE acct to disk='" + bak + "'");
    }
    // a backup killed while it writes, beside its file outside the server's directory
    ASSERT_TRUE(killedWhile(dir, "BACKUP DATABASE acct to disk='" + away + "/second.bak'", away + "/second.bak.part"));
    EXPECT_TRUE(std::filesystem::exists(away + "/second.bak.part"));
    {
        engine::Connection m;   // the next start of the server
        m.open(connectionString(dir, "master"));
        EXPECT_FALSE(std::filesystem::exists(away + "/second.bak.part"));
    }
    // a restore killed while it writes
    ASSERT_TRUE(killedWhile(dir, "RESTORE DATABASE copy1 FROM DISK = '" + bak + "'", dir + "/copy1.mdf.restore"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/copy1.mdf.restore"));
    engine::Connection m;
    m.open(connectionString(dir, "master"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/copy1.mdf.restore"));
    EXPECT_FALSE(m.server().find("copy1"));
    EXPECT_TRUE(std::filesystem::exists(bak));
}

TEST(Server, InUseByAnotherProcessRefusesRestoreAndDrop) {
    Server s;
    s.makeDatabase("acct", 3);
    std::string file = s.dir.path() + "/acct.bak";
    s.master.execute("BACKUP DATABASE acct to disk='" + file + "' With INIT");
    // ready tells the parent that the child has opened acct and queried it. hold keeps the child
    // waiting until the parent closes its write end, which makes the child's read return at end of
    // file.
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        close(hold[1]);
        {
            engine::Connection c;
            c.open(connectionString(s.dir.path(), "acct"));
            c.execute("select count(*) from t");
            char b = 'x';
            if (write(ready[1], &b, 1) != 1) _exit(1);
            (void)read(hold[0], &b, 1);   // until the test lets go
        }
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    char b;
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    // While another process holds acct open, both the REPLACE restore and DROP are refused. After
    // the child exits, both succeed and the drop removes acct.mdf.
    EXPECT_EQ(s.error("RESTORE DATABASE acct FROM DISK = '" + file + "' WITH REPLACE"),
              "Exclusive access could not be obtained because the database is in use.");
    EXPECT_EQ(s.error("DROP DATABASE acct"), "Cannot drop database \"acct\" because it is currently in use.");
    close(hold[1]);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    EXPECT_EQ(s.error("RESTORE DATABASE acct FROM DISK = '" + file + "' WITH REPLACE"), "no error");
    EXPECT_EQ(s.contents("acct").size(), 3u);
    EXPECT_EQ(s.error("DROP DATABASE acct"), "no error");
    EXPECT_FALSE(std::filesystem::exists(s.dir.path() + "/acct.mdf"));
}

TEST(Server, DataFolderMovesAndCopiesAsAWhole) {
    TempDir root;
    namespace fs = std::filesystem;
    std::string a = root.path() + "/a", b = root.path() + "/b", c = root.path() + "/c";
    auto values = [](const std::string& dir) {
        engine::Connection x;
        x.open(connectionString(dir, "acct"));
        return rows(x, "select v from t order by v");
    };
    {
        engine::Connection m;
        m.open(connectionString(a, "master"));
        m.execute("create database acct");
        m.execute("create database old");
        engine::Connection x;
        x.open(connectionString(a, "acct"));
        x.execute("create table t (v int); insert into t values (1)");
        engine::Connection y;
        y.open(connectionString(a, "old"));
        y.execute("create table t (v int); insert into t values (1)");
    }
    {
        // a catalog written by an earlier version holds absolute file names
        sqlite3* h = nullptr;
        sqlite3_open((a + "/master.mdf").c_str(), &h);
        // Puts an absolute path into a in the catalog entry for old, so the copy in b would point
        // back into a if that path were taken as written.
        std::string sql = "update sysdatabases set filename = '" + a + "/old.mdf' where name = 'old'";
        sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    fs::copy(a, b, fs::copy_options::recursive);
    for (const char* db : {"acct", "old"}) {
        engine::Connection x;
        x.open(connectionString(b, db));
        x.execute("insert into t values (2)");
    }
    // Only a's acct keeps its single row, so b is an independent server after the copy.
    EXPECT_EQ(values(a), V{"1"});
    EXPECT_EQ(values(b), (V{"1", "2"}));
    fs::rename(a, c);
    EXPECT_EQ(values(c), V{"1"});
    engine::Connection x;
    x.open(connectionString(c, "old"));
    // A count of 1 shows that the insert through b went to b's own old.mdf and not to the a file
    // named in the catalog, and that the renamed folder still finds old.mdf.
    EXPECT_EQ(rows(x, "select count(*) from t"), V{"1"});
}

} // namespace
