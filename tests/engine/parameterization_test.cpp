// Simple parameterisation: texts that differ only in their literals share one translation and one
// prepared statement, with the literals bound, and answer exactly as the texts translated one by one.
#include "support/testserver.h"
#include "engine/errors.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

using testsupport::Fixture;

namespace {

using V = std::vector<std::string>;

const char* kTable = R"(
create table p (id int identity(1,1) primary key, n int, q decimal(18,4), d2 numeric(10,2), f float, s varchar(10), c char(5),
                dt datetime, b bit)
insert into p(n, q, d2, f, s, c, dt, b) values
  (1, 1.5, 2.25, 0.5, 'a1', 'x', '2026-01-05', 1),
  (2, -3.1234, 0, 1e3, 'B2', 'yy', '2026-02-10 10:00', 0),
  (null, null, null, null, null, null, null, null),
  (10, 100, 99.99, -2, '[x]', 'zz', '2025-12-31', 1),
  (7, 0.0005, 1.005, 3.3, '50%', 'a', '2026-03-01', 0)
)";

// Every cell with its kind of value, so that an integer and a decimal of one value differ; or the error.
V answer(engine::Connection& c, const std::string& sql) {
    try {
        engine::Dataset d;
        d.open(c, sql);
        V out;
        for (int r = 0; r < d.recordCount(); ++r) {
            std::string line;
            for (int f = 0; f < d.fieldCount(); ++f) {
                engine::CellRef cell = d.cell(r, f);
                line += "|" + std::to_string(static_cast<int>(cell.type)) + ":" + (cell.isNull() ? "NULL" : cell.text());
            }
            out.push_back(line);
        }
        return out;
    } catch (const engine::SqlError& e) {
        return {"!" + std::to_string(e.code()) + " " + e.what()};
    }
}

// Families of texts: each family one shape, its texts differing in their literals only.
const std::vector<V> kFamilies = {
    {"select id from p where n = 1", "select id from p where n = 2", "select id from p where n = 1.5", "select id from p where n = -1"},
    {"select id from p where n = -7", "select id from p where n = -10", "select id from p where q > -3.2", "select id from p where q > -0.0"},
    {"select id from p where dt >= '2026-1-1' and dt < '2026-02-11'", "select id from p where dt >= '2025-12-31' and dt < '2026/3/1'",
     "select id from p where dt >= 'abc' and dt < '2026-02-11'", "select id from p where dt >= '20260210' and dt < '2026-02-10 10:00:01'"},
    {"select id from p where n = '2'", "select id from p where n = 'x'", "select id from p where n = ''", "select id from p where n = ' 7 '",
     "select id from p where n = '.'", "select id from p where n = '+10'", "select id from p where n = '1.0'"},
    {"select id from p where q = '1.5'", "select id from p where q = '-3.1234'", "select id from p where q = '.0005'", "select id from p where q = 'x'"},
    {"select id, q * 2, q / 2, n % 3 from p where q > 0", "select id, q * 2.5, q / 0, n % 3 from p where q > 0",
     "select id, q * 2, q / 0.5, n % 0 from p where q > 0", "select id, q * 2, q / 4, n % 4 from p where q > 50"},
    {"select substring(s, 1, 2), left(s, 1), right(s, 2) from p order by id", "select substring(s, 0, 2), left(s, 0), right(s, 1) from p order by id",
     "select substring(s, 2, 1), left(s, 3), right(s, 9) from p order by id"},
    {"select round(q, 2) from p order by id", "select round(q, 1) from p order by id", "select round(q, 0) from p order by id"},
    {"select id from p where s like 'a%'", "select id from p where s like '[ab]%'", "select id from p where s like '%[%]'", "select id from p where s like '_2'"},
    {"select n, count(*) from p group by n order by 1", "select n, count(*) from p group by n order by 2", "select n, count(*) from p group by n order by 1"},
    {"select n % 2, count(*) from p group by n % 2", "select n % 2, count(*) from p group by n % 3", "select n % 5, count(*) from p group by n % 5"},
    {"select id from p where c = 'x'", "select id from p where c = 'yy   '", "select id from p where c = 'A'"},
    {"select id from p where n in (1, 2, '7')", "select id from p where n in (10, '2', 'q')", "select id from p where n in (-1, 7, '')"},
    {"select id from p where dt between '2026-01-01' and '2026-02-28' order by id", "select id from p where dt between '2025-1-1' and 'x' order by id"},
    {"select top 2 id from p order by id desc", "select top 3 id from p order by id desc", "select top 0 id from p order by id desc"},
    {"select isnull(n, 5) from p order by id", "select isnull(n, 7) from p order by id"},
    {"select isnull(n, '7') from p order by id", "select isnull(n, 'N/A') from p order by id", "select isnull(q, '2.5') from p order by id"},
    {"select id from p where b = 1", "select id from p where b = 0", "select id from p where b = '1'"},
    {"select 'a' + s, s + 'z' from p where id = 2", "select 'bb' + s, s + '' from p where id = 4"},
    {"select count(*) from p where f > 1e2", "select count(*) from p where f > 1.5e0", "select count(*) from p where f > 2E-1"},
    {"select id from p where n < 12345678901234567890", "select id from p where n < 5"},
    {"select id from p where s = N'a1'", "select id from p where s = N'b2'"},
    {"select cast('2026-1-2' as datetime), cast('12' as int), cast(1.25 as decimal(18,1))",
     "select cast('2025-12-31 23:59:59.999' as datetime), cast('x' as int), cast(1.35 as decimal(18,1))"},
    {"select n + 1, 'k', 2.50, 7 from p where id = 1", "select n + 2, 'kk', 3.75, 8 from p where id = 2"},
    {"select id from p where id = 1 and s = 'a1' or id = 4", "select id from p where id = 2 and s = 'x' or id = 5"},
    {"select case when n > 5 then 'big' when n > 1 then 'mid' else 'small' end from p order by id",
     "select case when n > 9 then 'b' when n > 0 then 'm' else 's' end from p order by id"},
    {"select (select count(*) from p x where x.n > 1) from p where id = 1", "select (select count(*) from p x where x.n > 8) from p where id = 2"},
    {"select 25 / 0", "select 25 / 5", "select 1.0 / 3"},
    // quotes inside comments and names are no literals
    {"select [id] /* n = 'x' */ from p where \"n\" = 1 -- it's\n order by id", "select [id] /* n = 'x' */ from p where \"n\" = 10 -- it's\n order by id"},
    {"select id from p where s = 'it''s' or s = 'B2'", "select id from p where s = 'a1' or s = ''''"},
    // literals at the scanner's edges: a doubled quote last, numbers written short, names with '$' and
    // Chinese, tabs and line breaks between tokens, a literal right after a name
    {"select id from p where s = 'a'''\tor n = 1.e1\r\n or q > .5", "select id from p where s = ''''''\tor n = 7.e0\r\n or q > .0"},
    {"select n as [数$量], 'x' 字 from p where n=1", "select n as [数$量], 'yy' 字 from p where n=7"},
    {"select id from p where s = N'深沟球轴承' or s = n'B2'", "select id from p where s = N'' or s = n'a1'"},
};

TEST(Parameterization, TextsOfOneShapeAnswerAsEachTextTranslatedAlone) {
    Fixture on(kTable), off(kTable);
    off.conn.setParameterization(false);
    for (const V& family : kFamilies)
        for (int round = 0; round < 2; ++round)   // the second round runs every text from the cache
            for (const std::string& text : family) EXPECT_EQ(answer(on.conn, text), answer(off.conn, text)) << text;
}

// Writes: the values go into their columns converted exactly as written literals are.
TEST(Parameterization, InsertsAndUpdatesStoreAsWrittenLiterals) {
    Fixture on(kTable), off(kTable);
    off.conn.setParameterization(false);
    const V statements = {
        "insert into p(n, q, d2, f, s, c, dt, b) values (5, 1.23456, 1.005, 2, 'abc', 'q', '2026-4-1', 1)",
        "insert into p(n, q, d2, f, s, c, dt, b) values (6, -2.5, 2.675, 1e-3, '深沟球轴承', 'qq', '2026-04-01 10:00:00.002', 0)",
        "insert into p(n, q, d2, f, s, c, dt, b) values (7, 12345678901234.5, 1, 1, 'x', 'x', '2026-4-1', 1)",
        "insert into p(n, q, d2, f, s, c, dt, b) values (8, 1, 123456789.5, 1, 'x', 'x', '2026-4-1', 1)",
        "insert into p(n, q, d2, f, s, c, dt, b) values (9, 1, 1, 1, '12345678901', 'x', '2026-4-1', 1)",
        "insert into p(n, q, d2, f, s, c, dt, b) values (10, 1, 1, 1, 'x', 'x', '2026-13-1', 1)",
        "insert into p(n, q, d2, f, s, c, dt, b) values ('11', '3.14159', '2.5', '1.5', 12, 'x', '2026-4-2', '1')",
        "insert into p(n, q, d2, f, s, c, dt, b) values ('x', '3.14159', '2.5', '1.5', 12, 'x', '2026-4-2', '1')",
        "insert into p(n, q, d2, s) values (-4, -0.00005, -1.005, N'负数')",
        "insert into p(n, q, d2, s) select 20, q * 1.5, 3.333, 'sel' from p where id = 1",
        "insert into p(n, q, d2, s) select 21, q * 2.5, 4.444, 'sel2' from p where id = 2",
        "update p set q = q + 1.5, s = 'u', dt = '2027-1-1' where id = 1",
        "update p set q = q + 2.25, s = 'uu', dt = '2027-2-1' where id = 2",
        "update p set d2 = 1.005 where id = 4",
        "update p set q = 007.50, d2 = -0.00 where id = 2",
        "update p set q = 12.0000, d2 = 99999999.99 where id = 4",
        "update p set s = 'too long for it' where id = 4",
        "update p set s = 'fits', c = 'abc' where id = 4",
        // values converted into their columns before the statement runs: a value that cannot be stored
        // fails only where a row takes it, and a text of the same shape that can runs after it
        "update p set q = 1234567890123456.5, s = 'too long for it' where id = 99",
        "update p set q = 1234567890123456.5 where id = 1",
        "update p set q = 2.5 where id = 1",
        "update p set q = 'abc' where id = 99",
        "update p set q = 'abc' where id = 1",
        "update p set q = ' 2.75 ', d2 = '-1.5' where id = 1",
        "update p set q = -12.345, d2 = 1.5e2 where id = 2",
        "update p set q = 123456789012345678, d2 = -7 where id = 2",
        "update p set q = 0.00004, d2 = 1e30 where id = 5",
        "update p set q = 0.00004, d2 = 0.001 where id = 5",
        "update p set c = 'toolong', s = N'短' where id = 5",
        "delete from p where id = 3",
        "delete from p where n = 10",
    };
    const std::string check = "select * from p order by id";
    for (const std::string& st : statements) {
        EXPECT_EQ(answer(on.conn, st), answer(off.conn, st)) << st;
        EXPECT_EQ(answer(on.conn, check), answer(off.conn, check)) << st;
    }
}

// Named parameters and bound literals in one statement, the parameter written first.
TEST(Parameterization, ParametersBesideLiterals) {
    Fixture fx(kTable);
    for (int n : {1, 2, 10})
        fx.conn.execute("update p set s = :s where n = " + std::to_string(n), {{"s", engine::Value::text("v" + std::to_string(n))}});
    EXPECT_EQ(testsupport::rows(fx.conn, "select isnull(s, '-') from p order by id"), (V{"v1", "v2", "-", "v10", "50%"}));
    EXPECT_EQ(testsupport::rows(fx.conn, "select id from p where s like :p and n > 1 order by id", {{"p", engine::Value::text("v%")}}), (V{"2", "4"}));
}

// A named parameter a run leaves out is null, not the value an earlier run of the statement bound.
TEST(Parameterization, ParameterLeftOutIsNull) {
    Fixture fx(kTable);
    // (the value meets a number, so that the server knows the parameter's type)
    const char* sql = "select count(*) from p where coalesce(:n, -1) = -1";
    EXPECT_EQ(testsupport::rows(fx.conn, sql), V{"5"});
    EXPECT_EQ(testsupport::rows(fx.conn, sql, {{"n", engine::Value::integer(2)}}), V{"0"});
    EXPECT_EQ(testsupport::rows(fx.conn, sql), V{"5"});
    // a value the statement only tests for null: the server is given no type for it by its place
    const char* bare = "select count(*) from p where :n is null";
    EXPECT_EQ(testsupport::rows(fx.conn, bare), V{"5"});
    EXPECT_EQ(testsupport::rows(fx.conn, bare, {{"n", engine::Value::text("x")}}), V{"0"});
    EXPECT_EQ(testsupport::rows(fx.conn, bare, {{"n", engine::Value::integer(2)}}), V{"0"});
}

// A statement run while a batch is still being run (here by the sink of its first result) has literals
// of its own: the batch's next statement still gets the batch's.
TEST(Parameterization, StatementRunInsideABatchKeepsTheBatchsLiterals) {
    Fixture fx(kTable);
    struct Sink : engine::ResultSink {
        engine::Connection& c;
        std::vector<std::string> got;
        explicit Sink(engine::Connection& conn) : c(conn) {}
        bool begin(const engine::ResultMeta&) override {
            if (got.empty()) got.push_back("inner " + c.scalar("select count(*) from p where n = 7 and s = '50%'").toString());
            return true;
        }
        void row(sqlite3_stmt* st) override { got.push_back(std::to_string(sqlite3_column_int64(st, 0))); }
        bool cells(const engine::CellRef* row, int) override { got.push_back(row[0].text()); return true; }
    };
    for (int round = 0; round < 2; ++round) {
        Sink sink(fx.conn);
        fx.conn.run("select id from p where n = 1 select id from p where n = 10", {}, &sink);
        EXPECT_EQ(sink.got, (V{"inner 1", "1", "4"}));
    }
}

// Values bound into text columns are stored as the column holds them: lengths count characters, blanks
// past the length are dropped, fixed columns are padded.
TEST(Parameterization, TextsStoredByTheirColumns) {
    Fixture fx(kTable);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'abc'", "abc|x    "},
        {"'深沟球轴承深沟球轴承'", "深沟球轴承深沟球轴承|x    "},
        {"'abcdefghij   '", "abcdefghij|x    "},
        {"'深沟球轴承深沟球轴承x'", "!8152"},
        {"''", "|x    "},
    };
    for (const auto& [literal, expected] : cases) {
        std::string got;
        try {
            fx.conn.execute("update p set s = " + literal + ", c = 'x' where id = 1");
            got = testsupport::rows(fx.conn, "select s + '|' + c from p where id = 1").at(0);
        } catch (const engine::SqlError& e) {
            got = "!" + std::to_string(e.code());
        }
        EXPECT_EQ(got, expected) << literal;
    }
}

// A table made again with other columns: a statement of the same text describes the new columns.
TEST(Parameterization, ResultDescribedAfterItsTableChanged) {
    Fixture fx(kTable);
    fx.conn.execute("create table w (a int)");
    fx.conn.execute("insert into w values (1)");
    EXPECT_EQ(testsupport::rows(fx.conn, "select * from w where a = 1"), V{"1"});
    fx.conn.execute("drop table w");
    fx.conn.execute("create table w (a int, b varchar(5))");
    fx.conn.execute("insert into w values (2, 'q')");
    engine::Dataset d;
    d.open(fx.conn, "select * from w where a = 2");
    ASSERT_EQ(d.fieldCount(), 2);
    EXPECT_EQ(d.field(1).name, "b");
    EXPECT_EQ(d.field(1).type.kind, engine::SqlType::Text);
    EXPECT_EQ(d.value(0, 1).toString(), "q");
}

TEST(Parameterization, TextsOfOneShapeTranslateOnce) {
    Fixture fx(kTable);
    auto translatedFor = [&](const V& texts) {
        size_t before = fx.conn.translationCount();
        for (const auto& t : texts) answer(fx.conn, t);
        return fx.conn.translationCount() - before;
    };
    EXPECT_EQ(translatedFor({"select id from p where n = 1 and s = 'a1'", "select id from p where n = 2 and s = 'B2'",
                             "select id from p where n = 7 and s = ''"}), 1u);
    // the PostgreSQL server gets a date compared with a column written into the statement, so that it
    // plans the range with the date's value (a statement per date there)
    EXPECT_EQ(translatedFor({"select id from p where dt >= '2026-1-1'", "select id from p where dt >= '2025-3-4'"}), fx.conn.onServer() ? 2u : 1u);
    EXPECT_EQ(translatedFor({"update p set q = 1.5, s = 'x' where id = 1", "update p set q = 2.5, s = 'yy' where id = 2"}), 1u);
    EXPECT_EQ(translatedFor({"select q * 2 from p", "select q * 3 from p"}), 1u);
    // a number's kind is part of the shape: an integer and a decimal, or two scales, are two statements
    EXPECT_EQ(translatedFor({"select id from p where q > 1", "select id from p where q > 1.5", "select id from p where q > 1.25"}), 3u);
    // a value that decides the translation is kept in it: each pattern its own, the same pattern again none
    EXPECT_EQ(translatedFor({"select id from p where s like 'a%'", "select id from p where s like '[ab]%'", "select id from p where s like 'a%'"}), 2u);
    // off: every new text costs a translation
    fx.conn.setParameterization(false);
    EXPECT_EQ(translatedFor({"select id from p where n = 3", "select id from p where n = 4"}), 2u);
}

} // namespace
