/*
 * Checks that data::SqlText makes a literal that stores and then matches each text exactly,
 * including quotes, injection-like text, non-ASCII and empty text. It also checks which database
 * names IsValidDatabaseName accepts and refuses.
 */
#include "support/testserver.h"
#include "data/sqlliteral.h"
#include <gtest/gtest.h>

TEST(SqlText, AnyTextIsStoredAsTyped) {
    testsupport::Fixture fx("create table t (name varchar(100))");
    const QString inputs[] = {"O'Brien", "''", "a'; drop table t; --", "含'引号", ""};
    for (const QString& in : inputs) {
        fx.conn.execute(("insert into t values (" + data::SqlText(in) + ")").toStdString());
        auto got = testsupport::rows(fx.conn, ("select count(*) from t where name = " + data::SqlText(in)).toStdString());
        EXPECT_EQ(got, std::vector<std::string>{"1"}) << in.toStdString();
        // Emptying the table after each input keeps the expected count at 1, so a row left from an
        // earlier input cannot match.
        fx.conn.execute("delete from t");
    }
}

TEST(SqlText, DatabaseNames) {
    EXPECT_TRUE(data::IsValidDatabaseName("demo2025"));
    EXPECT_TRUE(data::IsValidDatabaseName("演示_1"));
    for (const char* bad : {"", "1abc", "a b", "a'b", "a;drop", "../x", "a.b", "a\\b"})
        EXPECT_FALSE(data::IsValidDatabaseName(QString::fromUtf8(bad))) << bad;
}
