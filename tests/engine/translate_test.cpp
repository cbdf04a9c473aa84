// The statement shapes the program sends return what the original server returns.
#include "support/testserver.h"
#include "engine/errors.h"
#include <gtest/gtest.h>
#include <map>
#include <optional>

using testsupport::Fixture;
using testsupport::rows;

namespace {

// Seed data the cases below depend on: the wp_no value written 'x''y' is stored as x'y, the wp_mc
// of ID 1 keeps its trailing blank, DBJL rows 1 and 2 fall on the same day at different hours, the
// three DBJLSUB rows of sub_wpid 1 net to exactly zero (0.1 + 0.2 - 0.3), and a null sits in
// sys_qxb.btnmc, JC_WPINFO.wp_gg, JC_WPINFO.wp_tyf, DBJLSUB.sub_scph and tmp_gxjl.wpid.
const char* kSchema = R"(
create table JC_WPINFO (ID int primary key, wp_no varchar(20) collate Chinese_PRC_CI_AS, wp_mc varchar(50),
  wp_gg varchar(50), wp_sjbm varchar(30), wp_ccbm varchar(30), wp_tyf bit, wp_dj decimal(18,4)) on [PRIMARY]
create table DBJL (ID int primary key, djrq datetime, djlx int, nf int, djbh varchar(30), ckid int)
create table DBJLSUB (autoid int identity(1,1) not null, sub_id int, sub_wpid int, sub_wpsl decimal(18,4),
  sub_fg int, sub_cbj decimal(18,4), sub_scph varchar(30), sub_ckid int)
create index ix_sub on DBJLSUB(sub_id)
create table sys_qxb (frmmc varchar(20), btnmc varchar(20))
create table sys_czyqxb (autoid int identity(1,1), ryid int, frmmc varchar(20), btnmc varchar(20))
create table tmp_gxjl (scrwdh varchar(30), wpid int)
create table SC_RWD (ID int primary key, rwdh varchar(30), wpid int)
create table jc_gxinfo (gxbh varchar(8) primary key, gzmc varchar(20), gxmc varchar(20))
insert into JC_WPINFO values (1, 'AB-1', '轴承 ', '6204', '00001', '0000100001', 0, 1.1)
insert into JC_WPINFO values (2, 'x''y', '钢球', 'G10', '00001', '0000100002', 1, 2.2)
insert into JC_WPINFO values (3, 'C-3', '保持架', null, '00002', '0000200001', null, 0)
insert into DBJL values (1, '2025-2-3', 21, 2025, 'XS001', 1)
insert into DBJL values (2, '2025-02-03 10:00:00', 22, 2025, 'XT001', 1)
insert into DBJL values (3, '2025-05-31', 21, 2025, 'XS002', 2)
insert into DBJLSUB(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_cbj,sub_scph,sub_ckid) values (1,1,0.1,1,2.5,'P1',1)
insert into DBJLSUB(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_cbj,sub_scph,sub_ckid) values (2,1,0.2,1,2.5,'P1',1)
insert into DBJLSUB(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_cbj,sub_scph,sub_ckid) values (3,1,0.3,-1,2.5,null,1)
insert into DBJLSUB(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_cbj,sub_scph,sub_ckid) values (3,2,25,1,10,'P2',2)
insert into sys_qxb values ('01.01', null)
insert into sys_qxb values ('01.02', '01.02.01')
insert into SC_RWD values (1, 'RW001', 7)
insert into tmp_gxjl values ('RW001', null)
insert into jc_gxinfo values ('01', '车工', '车加工')
)";

// One check: name labels the generated test, sql is sent as written, and expected lists the rows,
// cells joined by '|' and a null shown as NULL; an empty list means the statement must return no
// rows.
struct Case { const char* name; const char* sql; std::vector<std::string> expected; };

// Googletest picks up this overload by argument lookup, so a failing case prints as its name
// rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each parameter is one Case from kCases; the fixture class adds no setup, so every test builds
// its own database.
class Shapes : public ::testing::TestWithParam<Case> {};

TEST_P(Shapes, ReturnWhatTheServerReturns) {
    // A fresh database per case keeps the cases independent of each other and of the order they
    // run in.
    Fixture fx(kSchema);
    const Case& c = GetParam();
    EXPECT_EQ(rows(fx.conn, c.sql), c.expected) << c.sql;
}

// Worked values: next_key_is_integer is max(id) 3 plus 1 = 4; varchar_max_plus_one_adds takes
// max(wp_sjbm) '00002' and adds 1 as a number, giving 3; decimal_sum_is_exact needs 0.1 + 0.2 -
// 0.3 to be exactly 0, so HAVING <> 0 leaves no row; decimal_by_int_division gives 25 / 10 = 2.5,
// while int_division_stays_integer gives 7 / 2 = 3.
const Case kCases[] = {
    {"top_and_order", "select top 1 wp_no from JC_WPINFO  order by id desc ", {"C-3"}},
    // nulls sort lowest, whichever way; a key column (no nulls) and an alias over it order plainly
    {"nulls_last_descending", "select sub_scph from DBJLSUB order by sub_scph desc, autoid", {"P2", "P1", "P1", "NULL"}},
    {"nulls_first_ascending", "select wp_gg from JC_WPINFO order by wp_gg", {"NULL", "6204", "G10"}},
    {"alias_over_a_key_keeps_nulls_lowest", "select wp_gg as id from JC_WPINFO order by id desc", {"G10", "6204", "NULL"}},
    {"top_by_key_descending", "select top 2 ID from DBJL order by ID desc", {"3", "2"}},
    {"next_key_is_integer", " select isnull(max(id),0)+1 from JC_WPINFO", {"4"}},
    {"next_key_of_empty_table", "select isnull(max(id),0)+1 from SC_RWD where id > 9", {"1"}},
    {"year_month_against_quoted_text",
     "select count(*) from dbjl where djlx = 21 and year(djrq) = '2025' and MONTH(DJRQ) = '5'", {"1"}},
    {"date_literal_equality_ignores_other_times", "select djbh from dbjl where djrq = '2025-02-03' order by id", {"XS001"}},
    {"date_range_to_a_day_excludes_its_later_hours",
     "select count(*) from dbjl where djrq >= '2025-2-3' and djrq <= '2025-02-03 00:00:00'", {"1"}},
    {"date_range_to_next_day", "select count(*) from dbjl where djrq >= '2025-02-03' and djrq < '2025-02-04'", {"2"}},
    {"text_functions",
     "select left(wp_ccbm,5), right(wp_ccbm,3), substring(wp_ccbm,6,5), len('ab  '), ltrim(rtrim('  x ')) from JC_WPINFO where id=1",
     {"00001|001|00001|2|x"}},
    {"alias_equals_expression", "select kc = sum(sub_wpsl*sub_fg) from dbjlsub where sub_wpid = 1", {"0"}},
    {"texts_concatenate", "select '00001' + '00002', ltrim(rtrim(wp_mc))+ltrim(rtrim(wp_gg)) as mcgg from JC_WPINFO where id = 1",
     {"0000100002|轴承6204"}},
    {"numbers_add", "select sub_wpsl + sub_cbj, sub_fg + 1 from dbjlsub where autoid = 4", {"35|2"}},
    {"concat_with_literal_in_where", "select gxbh from jc_gxinfo WHERE gzmc+' -- '+gxmc = '车工 -- 车加工'", {"01"}},
    {"varchar_max_plus_one_adds", "select isnull( max(wp_sjbm),0)+1 from JC_WPINFO", {"3"}},
    {"decimal_sum_is_exact", "select count(*) from dbjlsub where sub_wpid = 1 having sum(sub_wpsl*sub_fg) <> 0", {}},
    {"decimal_sum_compares_exactly", "select sum(sub_fg*sub_wpsl) from dbjlsub where sub_wpid = 1", {"0"}},
    {"decimal_difference_compares_exactly",
     "select count(*) from dbjlsub a where (select sum(sub_wpsl) from dbjlsub where sub_wpid = 1 and sub_fg = 1) - 0.3 > 0", {"0"}},
    {"decimal_division_is_not_integer_division",
     "select sum(sub_wpsl*sub_fg*sub_cbj)/sum(sub_fg*sub_wpsl) as cbj from dbjlsub where sub_wpid = 2", {"10"}},
    {"decimal_by_int_division", "select sub_wpsl / 10 from dbjlsub where autoid = 4", {"2.5"}},
    {"int_division_stays_integer", "select 7 / 2", {"3"}},
    {"case_insensitive_equality", "select id from JC_WPINFO where wp_no = 'ab-1'", {"1"}},
    {"quote_inside_literal", "select id from JC_WPINFO where wp_no = 'x''y'", {"2"}},
    {"bit_with_isnull", "select count(*) from JC_WPINFO where isnull(wp_tyf,0) = 0", {"2"}},
    {"varchar_isnull_with_number", "select isnull(btnmc,0) from sys_qxb order by frmmc", {"0", "01.02.01"}},
    {"in_and_not_in", "select count(*) from dbjlsub where sub_id in (select id from dbjl where djlx = 21) and sub_wpid not in (2)", {"2"}},
    {"keyed_in_with_an_equality", "select count(*) from dbjlsub where sub_wpid = 1 and sub_id in (select id from dbjl where djlx = 21)", {"2"}},
    {"keyed_in_whose_value_names_an_inner_column", "select count(*) from JC_WPINFO where ID = 1 and ID in (select ID from JC_WPINFO where wp_tyf = 0)", {"1"}},
    {"correlated_running_balance",
     "SELECT autoid,yl=(select sum(sub_wpsl*sub_fg) from dbjlsub where autoid <= a.autoid and sub_wpid=1) FROM dbjlsub a where sub_wpid=1 order by autoid",
     {"1|0.1", "2|0.3", "3|0"}},
    {"union_all_total_row",
     "select sub_scph, sum(sub_wpsl) as s from dbjlsub where sub_scph is not null group by sub_scph union all select '合计', sum(sub_wpsl) from dbjlsub",
     {"P1|0.3", "P2|25", "合计|25.6"}},
    {"case_labels", "select dd = case djlx when 21 then '销售出库单' when 22 then '销售退货单'  end from dbjl order by id",
     {"销售出库单", "销售退货单", "销售出库单"}},
    {"int_like_everything", "select count(*) from dbjl where ckid like '%'", {"3"}},
    {"left_join_derived", "select cc.djbh, cc.sub_wpsl from (select * from (select autoid,sub_id,sub_wpid,sub_wpsl from dbjlsub) aa "
                          "left join (select id ,djlx,djbh from dbjl) bb on aa.sub_id = bb.id) cc where cc.sub_wpid = 2", {"XS002|25"}},
    {"group_by_left", "select left(wp_ccbm,5) as ccbm, count(*) from JC_WPINFO group by left(wp_ccbm,5) order by ccbm", {"00001|2", "00002|1"}},
    {"distinct_dates", "select distinct djrq from dbjl where djlx = 21 order by djrq", {"2025-02-03", "2025-05-31"}},
    {"unary_minus", "select -sub_wpsl*sub_fg as cksl from dbjlsub where autoid = 3", {"0.3"}},
    {"unnamed_parameter_gives_empty_result", "select * from JC_WPINFO where id =:-1", {}},
};

// The generator names each test after its case, so names must stay unique and use only letters,
// digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(TSql, Shapes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Statements, UpdateFromNamesTheTargetAgain) {
    Fixture fx(kSchema);
    // tmp_gxjl's single row matches SC_RWD on 'RW001', so its null wpid takes 7.
    fx.conn.execute(" update tmp_gxjl set tmp_gxjl.wpid= sc_rwd.wpid from tmp_gxjl,SC_RWD where tmp_gxjl.scrwdh=SC_RWD.rwdh    ");
    EXPECT_EQ(rows(fx.conn, "select wpid from tmp_gxjl"), std::vector<std::string>{"7"});
}

TEST(Statements, BatchesSplitOnSemicolonsAndLineStarts) {
    Fixture fx(kSchema);
    // Removing sub_id 1 and 2 leaves autoids 3 and 4, hence the count of 2.
    fx.conn.execute("delete from dbjlsub where sub_id = 1; delete from dbjlsub where sub_id = 2");
    EXPECT_EQ(rows(fx.conn, "select count(*) from dbjlsub"), std::vector<std::string>{"2"});
    // The three statements are separated only by "\n\r" line breaks, with no semicolons; the
    // updates touch the two remaining rows and the insert copies djbh 'XS001'.
    fx.conn.execute("update dbjlsub set sub_wpsl=1  where autoid=3\n\rupdate dbjlsub set sub_wpsl=2  where autoid=4\n\r"
                    "insert into sys_qxb(frmmc) select djbh from dbjl where id = 1");
    EXPECT_EQ(rows(fx.conn, "select sub_wpsl from dbjlsub order by autoid"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(rows(fx.conn, "select count(*) from sys_qxb where frmmc = 'XS001'"), std::vector<std::string>{"1"});
}

TEST(Statements, SelectIntoTempTableLivesOnTheConnection) {
    Fixture fx(kSchema);
    // Grouping gives wpid 1 a stock of 0.1 + 0.2 - 0.3 = 0 and wpid 2 a stock of 25; item 3 has no
    // rows, so the left join below shows NULL for it.
    fx.conn.execute("select  a.sub_wpid as wpid, sum(a.sub_wpsl*a.sub_fg) as kc, b.wp_no into #kc_sfc from dbjlsub a "
                    "left join jc_wpinfo b on a.sub_wpid = b.id group by a.sub_wpid, b.wp_no");
    EXPECT_EQ(rows(fx.conn, "select a.wp_mc, b.kc from JC_WPINFO a left join (select * from #kc_sfc) b on a.id = b.wpid order by a.id"),
              (std::vector<std::string>{"轴承 |0", "钢球|25", "保持架|NULL"}));
    // A second connection on the same directory must not see the first connection's #kc_sfc, so
    // the select throws.
    engine::Connection other;
    other.open(testsupport::connectionString(fx.dir.path(), "acct"));
    EXPECT_THROW(other.execute("select * from #kc_sfc"), engine::SqlError);
    fx.conn.execute("drop table #kc_sfc");
    // The first drop removed the table, so dropping it again fails.
    EXPECT_THROW(fx.conn.execute("drop table #kc_sfc"), engine::SqlError);
}

TEST(Statements, IdentityAndInsertSelectIntoDates) {
    Fixture fx(kSchema);
    // No row has ryid 5 yet, so both sys_qxb rows are copied, the null btnmc becoming 0, and they
    // take identities 1 and 2.
    fx.conn.execute("insert into sys_czyqxb(ryid,frmmc,btnmc) select 5,frmmc,isnull(btnmc,0) from sys_qxb where frmmc not in (select frmmc from sys_czyqxb where ryid=5)");
    EXPECT_EQ(rows(fx.conn, " select  max(autoid) from sys_czyqxb"), std::vector<std::string>{"2"});
    fx.conn.execute("delete from sys_czyqxb where autoid = 2");
    fx.conn.execute("insert into sys_czyqxb(ryid) values (6)");
    // The highest identity is 3 although row 2 is gone, so a deleted identity value is not handed
    // out again.
    EXPECT_EQ(rows(fx.conn, "select max(autoid) from sys_czyqxb"), std::vector<std::string>{"3"});  // never reused
    // A datetime at midnight reads back as the date alone, '2025-06-01'.
    fx.conn.execute("insert into dbjl(id,djrq,djlx,nf) select 9,'2025-6-1 00:00:00',0,2025");
    EXPECT_EQ(rows(fx.conn, "select djrq from dbjl where id = 9"), std::vector<std::string>{"2025-06-01"});
    // A date written with slashes is stored as the same kind of value and then matches a
    // dash-written date literal.
    fx.conn.execute("update dbjl set djrq = '2025/6/2' where id = 9");
    EXPECT_EQ(rows(fx.conn, "select count(*) from dbjl where djrq = '2025-06-02'"), std::vector<std::string>{"1"});
}

TEST(Statements, ParametersBindByName) {
    Fixture fx(kSchema);
    // The name is written :sub_id in the text but bound as SUB_ID, so names match regardless of
    // case; sub_id 3 holds autoids 3 and 4, quantities 0.3 and 25.
    EXPECT_EQ(rows(fx.conn, "select a.sub_wpsl from dbjlsub a where a.sub_id=:sub_id order by autoid", {{"SUB_ID", engine::Value::integer(3)}}),
              (std::vector<std::string>{"0.3", "25"}));
}

TEST(Statements, MasterTablesFromAnyDatabase) {
    Fixture fx(kSchema);
    {
        // This connection lives only inside the block, so its table is created and filled before
        // fx.conn reads it.
        engine::Connection m;
        m.open(testsupport::connectionString(fx.dir.path(), "master"));
        m.execute("create table his_file (fname varchar(50) collate Chinese_PRC_CI_AS, fver varchar(50), fnr image) on [PRIMARY] textimage_on [PRIMARY]");
        m.execute("insert into his_file(fname,fver) values('pmain','1.2.0')");
    }
    // 'PMAIN' finds the row stored as 'pmain', so the comparison ignores case across databases
    // too.
    EXPECT_EQ(rows(fx.conn, "select fver from master..his_file  where fname='PMAIN'"), std::vector<std::string>{"1.2.0"});
    // Joining a master table with a table of the current database in one statement is expected to
    // throw.
    EXPECT_THROW(fx.conn.execute("select * from master..his_file a, JC_WPINFO b"), engine::SqlError);
}

TEST(Errors, ComeBackInTheServersWords) {
    Fixture fx(kSchema);
    // Returns the error text, or "no error" when the statement runs without throwing.
    auto message = [&](const std::string& sql) {
        try { fx.conn.execute(sql); } catch (const engine::SqlError& e) { return std::string(e.what()); }
        return std::string("no error");
    };
    EXPECT_EQ(message("select * from nowhere"), "Invalid object name 'nowhere'.");
    EXPECT_EQ(message("select nocol from JC_WPINFO"), "Invalid column name 'nocol'.");
    EXPECT_EQ(message("select * fromm JC_WPINFO where"), "Incorrect syntax near 'fromm'.");
    EXPECT_EQ(message("select * from JC_WPINFO where wp_no = 'abc"), "Unclosed quotation mark after the character string 'abc'.");
    // Only the start of the message is compared, as the rest varies with the key; ID 1 already
    // exists.
    EXPECT_EQ(message("insert into JC_WPINFO(id) values(1)").find("Violation of PRIMARY KEY"), 0u);
    EXPECT_EQ(message("create table JC_WPINFO (a int)"), "There is already an object named 'JC_WPINFO' in the database.");
}

} // namespace

namespace {
// On the PostgreSQL server an ordering by a column that holds no nulls carries no NULLS clause, so
// the server walks the key's index backwards for "top 1 … order by id desc".
TEST(Statements, OrderingByAKeyNeedsNoNullsClause) {
    Fixture fx(kSchema);
    if (!fx.conn.onServer()) GTEST_SKIP() << "the embedded server orders nulls lowest by itself";
    // Reads the first translated text of the first statement, the form sent to the server.
    auto sqlOf = [&](const char* tsql) { return fx.conn.translation(tsql)->statements.at(0).sql.at(0); };
    // ID is DBJL's primary key, so it holds no nulls and needs no NULLS clause.
    EXPECT_EQ(sqlOf("select top 1 ID from DBJL order by ID desc").find("NULLS"), std::string::npos);
    // djbh may hold nulls, so its descending order must place them last to keep nulls lowest.
    EXPECT_NE(sqlOf("select top 1 ID from DBJL order by djbh desc").find("NULLS LAST"), std::string::npos);
    // The same key column reached through a join is still expected to carry NULLS LAST.
    EXPECT_NE(sqlOf("select top 1 a.ID from DBJL a join DBJLSUB b on a.ID = b.sub_id order by a.ID desc").find("NULLS LAST"), std::string::npos);
}
} // namespace

namespace {
// Groups come out in the order of their keys, a null key first, wherever the order of the rows is seen:
// the result of a statement, SELECT INTO and INSERT … SELECT (whose order gives the identities), a
// plain select over a grouped derived table and the grouped members of UNION ALL. The PostgreSQL
// server hashes groups into no order unless the statement orders them.
TEST(Statements, GroupsComeInTheOrderOfTheirKeys) {
    Fixture fx("create table g (id int identity(1,1) primary key, k int, t varchar(10), v int)\n"
               "create table h (id int identity(1,1) primary key, k int, n int)");
    // std::optional orders an empty value before every value, so iterating these maps yields the
    // null key first, the order the statements must match.
    std::map<std::optional<int>, int> counts;            // key → rows
    std::map<std::optional<std::string>, int> texts;     // text key → rows
    std::string values;
    for (int x = 0; x < 600; ++x) {
        // 37 and 61 share no factor, so x = 0..600 hits every remainder 0..60, each 9 or 10 times
        // (600 = 9 × 61 + 51); e.g. x = 1 gives 37, x = 2 gives 13, and remainder 0 becomes the
        // null key.
        int k = x * 37 % 61;
        std::optional<int> key = k ? std::optional<int>(k) : std::nullopt;
        // The text key is a letter and a digit taken from k; for k = 37 it is 'a' + 11 = 'l' and
        // 37 % 7 = 2, so "l2"; different k can share a text.
        std::optional<std::string> text = k ? std::optional<std::string>(std::string(1, static_cast<char>('a' + k % 26)) + std::to_string(k % 7))
                                            : std::nullopt;
        ++counts[key];
        ++texts[text];
        values += (values.empty() ? "" : ",") + std::string("(") + (key ? std::to_string(*key) : "null") + "," +
                  (text ? "'" + *text + "'" : "null") + "," + std::to_string(x) + ")";
        // The values list is sent every 100 rows (x = 99, 199 … 599), so all 600 rows go in six
        // inserts and none are left over.
        if (x % 100 == 99) {
            fx.conn.execute("insert into g (k, t, v) values " + values);
            values.clear();
        }
    }
    // Formats a map key as a result cell shows it; if constexpr chooses the integer or text branch
    // by the key's type.
    auto shown = [](const auto& key) {
        if (!key) return std::string("NULL");
        if constexpr (std::is_same_v<std::decay_t<decltype(*key)>, int>) return std::to_string(*key);
        else return *key;
    };
    std::vector<std::string> byKey, keys, byText;
    for (const auto& [k, n] : counts) { byKey.push_back(shown(k) + "|" + std::to_string(n)); keys.push_back(shown(k)); }
    for (const auto& [t, n] : texts) byText.push_back(shown(t) + "|" + std::to_string(n));
    // Stops the test if the generator did not produce the 60 numbers plus the null key.
    ASSERT_EQ(keys.size(), 61u);

    EXPECT_EQ(rows(fx.conn, "select k, count(*) from g group by k"), byKey);
    EXPECT_EQ(rows(fx.conn, "select t, count(*) as n from g group by t"), byText);
    // With no ORDER BY, TOP 3 must still take the first three groups in key order: NULL, 1 and 2.
    EXPECT_EQ(rows(fx.conn, "select top 3 k, count(*) from g group by k"), std::vector<std::string>(byKey.begin(), byKey.begin() + 3));
    EXPECT_EQ(rows(fx.conn, "select * from (select k, count(*) as n from g group by k) x"), byKey);
    std::vector<std::string> withTotal = byText;
    withTotal.push_back("合计|600");
    // The total row of UNION ALL follows the grouped member, carrying all 600 rows.
    EXPECT_EQ(rows(fx.conn, "select t, count(*) from g group by t union all select '合计', count(*) from g"), withTotal);
    // a key hidden by an alias of the select list orders by the column, not by the alias
    std::vector<std::string> hidden;
    for (const auto& [k, n] : counts) hidden.push_back(std::to_string(n));
    EXPECT_EQ(rows(fx.conn, "select count(*) as k from g group by k"), hidden);

    // SELECT INTO must store the groups in key order, since the plain select of #s reads them back
    // in stored order.
    fx.conn.execute("select k, count(*) as n into #s from g group by k");
    EXPECT_EQ(rows(fx.conn, "select k, n from #s"), byKey);
    // Identities are handed out in the order the groups arrive, so ordering h by id reproduces key
    // order.
    fx.conn.execute("insert into h (k, n) select k, count(*) from g group by k");
    EXPECT_EQ(rows(fx.conn, "select k, n from h order by id"), byKey);
    // UNION drops duplicates and returns the keys ascending; the null key satisfies neither
    // comparison, so only 1 to 4 and 57 to 60 appear.
    EXPECT_EQ(rows(fx.conn, "select k from g where k < 5 union select k from g where k > 56"),
              (std::vector<std::string>{"1", "2", "3", "4", "57", "58", "59", "60"}));
}
} // namespace
