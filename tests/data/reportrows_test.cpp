// A report's forward read gives the same values on both servers: the embedded server hands its
// statement's rows, a PostgreSQL server its result's cells.
#include "data/reportrows.h"
#include "support/testserver.h"
#include <gtest/gtest.h>

TEST(ReportRows, EveryKindOfColumnReadsAlike) {
    testsupport::Fixture fx("create table x (k int, q decimal(18,4), t varchar(20), d datetime, n int)");
    fx.conn.execute("insert into x values (7, 2.5, '深沟球轴承', '2025-2-3', null)");
    fx.conn.execute("insert into x values (-12, 1234.5678, '12', '2025-12-31 10:20:30', null)");
    struct Row { long long k; double q; std::string kText, qText, t, d; long long tAsInteger; bool nNull; std::string nText; };
    std::vector<Row> seen;
    data::ForEachRow(fx.conn, QStringLiteral("select k, q, t, d, n from x order by k desc"), [&](const data::RowCursor& r) {
        // a number read as text stays valid while the row is read, next to another one
        std::string_view kText = r.text(0), qText = r.text(1);
        seen.push_back({r.integer(0), r.number(1), std::string(kText), std::string(qText), std::string(r.text(2)), std::string(r.text(3)),
                        r.integer(2), r.isNull(4), std::string(r.text(4))});
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].k, 7);
    EXPECT_DOUBLE_EQ(seen[0].q, 2.5);
    EXPECT_EQ(seen[0].kText, "7");
    EXPECT_EQ(seen[0].qText, "2.5");
    EXPECT_EQ(seen[0].t, "深沟球轴承");
    EXPECT_EQ(seen[0].d, "2025-02-03");
    EXPECT_TRUE(seen[0].nNull);
    EXPECT_EQ(seen[0].nText, "");
    EXPECT_EQ(seen[1].k, -12);
    EXPECT_DOUBLE_EQ(seen[1].q, 1234.5678);
    EXPECT_EQ(seen[1].qText, "1234.5678");
    EXPECT_EQ(seen[1].tAsInteger, 12);
    EXPECT_EQ(seen[1].d, "2025-12-31 10:20:30");
}

TEST(ReportRows, AScalarComesBackWithItsType) {
    testsupport::Fixture fx("create table x (k int, q decimal(18,4), t varchar(20))");
    fx.conn.execute("insert into x values (7, 2.5, '内圈')");
    EXPECT_EQ(fx.conn.scalar("select k from x").type(), engine::Value::Int);
    EXPECT_EQ(fx.conn.scalar("select k from x").toInt(), 7);
    EXPECT_DOUBLE_EQ(fx.conn.scalar("select q from x").toDouble(), 2.5);
    EXPECT_EQ(fx.conn.scalar("select t from x").toString(), "内圈");
    EXPECT_TRUE(fx.conn.scalar("select k from x where k = 8").isNull());
}
