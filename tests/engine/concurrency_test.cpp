// Several clients on one database: keys drawn as max+1 never collide, readers never wait.
#include "support/testserver.h"
#include "engine/errors.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using testsupport::connectionString;
using testsupport::Fixture;
using testsupport::rows;

TEST(Concurrency, MaxPlusOneKeysInsideTransactionsNeverCollide) {
    Fixture fx("create table doc (id int primary key, who int)");
    std::atomic<int> failures{0};
    // Each client opens its own connection to the fixture's database and draws max(id)+1 inside a
    // transaction; the test holds only if beginTransaction keeps other writers out until commit,
    // since two clients reading the same max would collide on the key.
    auto client = [&](int who) {
        engine::Connection c;
        c.open(connectionString(fx.dir.path(), "acct"));
        for (int i = 0; i < 50; ++i) {
            try {
                c.beginTransaction();
                int64_t id = c.scalar(" select isnull(max(id),0)+1 from doc").toInt();
                c.execute("insert into doc values (" + std::to_string(id) + ", " + std::to_string(who) + ")");
                c.commit();
            } catch (const engine::SqlError&) {
                ++failures;
                // Rolled back so the next iteration can begin a fresh transaction on this
                // connection.
                if (c.inTransaction()) c.rollback();
            }
        }
    };
    std::vector<std::thread> clients;
    for (int who = 1; who <= 4; ++who) clients.emplace_back(client, who);
    for (auto& t : clients) t.join();
    EXPECT_EQ(failures.load(), 0);
    // 4 clients times 50 inserts with no failures give ids 1 to 200 without gaps.
    EXPECT_EQ(rows(fx.conn, "select count(*), max(id) from doc"), std::vector<std::string>{"200|200"});
}

TEST(Concurrency, ReadersDoNotWaitAndBlockedWritersTimeOut) {
    Fixture fx("create table doc (id int primary key)");
    fx.conn.execute("insert into doc values (1)");
    fx.conn.beginTransaction();
    fx.conn.execute("insert into doc values (2)");

    engine::Connection reader;
    reader.open(connectionString(fx.dir.path(), "acct"));
    auto t0 = std::chrono::steady_clock::now();
    // Sees only the committed row, without waiting for the open transaction that inserted 2.
    EXPECT_EQ(rows(reader, "select count(*) from doc"), std::vector<std::string>{"1"});
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));

    reader.setCommandTimeout(1);
    try {
        // Starting a transaction while the fixture's connection holds one waits for the lock and
        // fails once the command timeout passes.
        reader.beginTransaction();
        FAIL() << "the second writer got the lock";
    } catch (const engine::SqlError& e) {
        EXPECT_STREQ(e.what(), "Lock request time out period exceeded.");
    }
    fx.conn.commit();
    reader.beginTransaction();
    reader.execute("insert into doc values (3)");
    reader.commit();
    EXPECT_EQ(rows(fx.conn, "select count(*) from doc"), std::vector<std::string>{"3"});
}

TEST(Concurrency, RollbackLeavesNothing) {
    Fixture fx("create table doc (id int primary key)");
    fx.conn.beginTransaction();
    fx.conn.execute("insert into doc values (1)");
    // The duplicate key throws; the rollback then removes the first insert as well, leaving 0
    // rows.
    EXPECT_THROW(fx.conn.execute("insert into doc values (1)"), engine::SqlError);
    fx.conn.rollback();
    EXPECT_EQ(rows(fx.conn, "select count(*) from doc"), std::vector<std::string>{"0"});
}
