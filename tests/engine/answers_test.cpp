// The engine answers as the server does: each kind of statement has a table of cases, each case a
// statement (run after its table's set-up) and the rows that a check query then returns, or the
// server's error ("!number message").
#include "support/testserver.h"
#include "engine/errors.h"
#include <gtest/gtest.h>

using testsupport::Fixture;

namespace {

using V = std::vector<std::string>;

// Rows of the statement, or "!number message" when it fails.
V answer(engine::Connection& c, const std::string& sql, const engine::Params& p = {}) {
    // testsupport::rows gives one string per row, its columns joined by '|' and nulls written as
    // NULL, as the expected vectors show; a failure anywhere in the statement replaces all of its
    // rows.
    try {
        return testsupport::rows(c, sql, p);
    } catch (const engine::SqlError& e) {
        // The error becomes the only element, in the same "!number message" shape as the tables'
        // expected failures, so a failure is compared by EXPECT_EQ just as rows are.
        return {"!" + std::to_string(e.code()) + " " + e.what()};
    }
}

// Runs the statement; afterwards the check query's rows (or the statement's error).
V after(engine::Connection& c, const std::string& statement, const std::string& check) {
    // The statement runs by itself first; if it fails, its error is returned at once and the check
    // query never runs, so a failing case shows the error rather than the table's state
    // afterwards.
    try {
        c.execute(statement);
    } catch (const engine::SqlError& e) {
        return {"!" + std::to_string(e.code()) + " " + e.what()};
    }
    // Errors of the check query come back through answer in the same form.
    return answer(c, check);
}

// One entry of a parameterised table: run() applies the table's schema script, then the statement,
// then the check.
struct Case {
    // Also the test's name suffix through caseName, so it must hold only letters, digits and
    // underscores and be unique within its table.
    const char* name;
    const char* statement;
    const char* check;   // empty: the statement's own rows
    // Each entry is one row with columns joined by '|', or a single "!code message" entry when a
    // failure is expected; an empty list means no rows.
    V expected;
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each case gets a fresh Fixture built from the schema script, so no case sees another case's
// inserts, deletes or identity counters.
V run(const char* schema, const Case& c) {
    Fixture fx(schema);
    // check must point to a string; an empty one (first character '\0') means the statement's own
    // rows are compared, as the LIKE and error tables do.
    return c.check[0] ? after(fx.conn, c.statement, c.check) : answer(fx.conn, c.statement);
}

// Names each instantiated test after its case, for example
// UpdateDelete/Binding.TargetIsTheInstanceTheServerBinds/delete_by_alias.
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// ---------- UPDATE / DELETE … FROM: the target binds to the instance the server binds it to ----------

const char* kBinding = R"(
create table d1 (a int)
insert into d1 values (1), (2), (NULL)
create table pd (a int, b int)
insert into pd values (1, 10), (2, 20), (30, 300)
create table pe (a int, c int)
insert into pe values (1, 0), (2, 0), (3, 0)
)";

class Binding : public ::testing::TestWithParam<Case> {};
TEST_P(Binding, TargetIsTheInstanceTheServerBinds) { EXPECT_EQ(run(kBinding, GetParam()), GetParam().expected); }

// Worked case: in "delete d1 from d1 x where x.a=2" d1 appears once, as x, so the target d1 is
// that same instance and only the row holding 2 goes, leaving NULL, 1 (NULL sorts first). When the
// target is absent from FROM, as in target_not_in_from_is_its_own_instance, it is a separate
// unfiltered instance: pd.a = 30 holds for one pd row, so every d1 row, NULL included, becomes 0.
const Case kBindingCases[] = {
    {"delete_by_table_name_of_the_only_aliased_instance", "delete d1 from d1 x where x.a=2", "select a from d1 order by a", {"NULL", "1"}},
    {"delete_by_alias", "delete x from d1 x where x.a = 2", "select a from d1 order by a", {"NULL", "1"}},
    {"delete_from_from", "delete from d1 from d1 x where x.a = 1", "select a from d1 order by a", {"NULL", "2"}},
    {"update_by_table_name_of_the_only_aliased_instance", "update d1 set a = 5 from d1 x where x.a = 1", "select a from d1 order by a",
     {"NULL", "2", "5"}},
    {"update_by_alias_reads_the_alias", "update x set a = x.a + 10 from d1 x where x.a = 2", "select a from d1 order by a", {"NULL", "1", "12"}},
    {"delete_target_right_of_a_join", "delete pe from pd join pe on pe.a = pd.a where pd.b = 10", "select a from pe order by a", {"2", "3"}},
    {"update_target_right_of_a_join", "update pe set c = pd.b from pd join pe on pe.a = pd.a", "select a, c from pe order by a",
     {"1|10", "2|20", "3|0"}},
    {"update_target_right_of_an_outer_join", "update e set c = d.b + 1 from pd d left join pe e on e.a = d.a where d.b < 100",
     "select a, c from pe order by a", {"1|11", "2|21", "3|0"}},
    {"delete_alias_defined_in_a_join_after_a_comma", "delete y from d1 x, pd p join pe y on y.a = p.a where x.a = p.a and p.b = 20",
     "select a from pe order by a", {"1", "3"}},
    {"update_alias_defined_in_a_join_after_a_comma", "update y set c = x.a from d1 x, pd p join pe y on y.a = p.a where x.a = p.a",
     "select a, c from pe order by a", {"1|1", "2|2", "3|0"}},
    {"target_not_in_from_is_its_own_instance", "update d1 set a = 0 from pd where pd.a = 30", "select a from d1 order by a", {"0", "0", "0"}},
    {"aliased_table_name_is_hidden", "delete dt from pd dt where pd.a>25", "select count(*) from pd",
     {"!4104 The multi-part identifier \"pd.a\" could not be bound."}},
    {"table_named_twice_is_ambiguous", "delete d1 from d1 x, d1 y where x.a = y.a", "select count(*) from d1",
     {"!8154 The table 'd1' is ambiguous."}},
    {"unknown_qualifier_in_set", "update pe set c = zz.b from pd where pd.a = pe.a", "select count(*) from pe",
     {"!4104 The multi-part identifier \"zz.b\" could not be bound."}},
};
INSTANTIATE_TEST_SUITE_P(UpdateDelete, Binding, ::testing::ValuesIn(kBindingCases), caseName);

// ---------- decimals are rounded half away from zero at the column's scale, within its precision ----------

const char* kDecimals = R"(
create table n (id int identity(1,1), a numeric, b decimal, c decimal(18,4), d numeric(10,2), e decimal(18,2), f numeric(18,0))
)";

class Decimals : public ::testing::TestWithParam<Case> {};
TEST_P(Decimals, StoreAtTheColumnsScale) { EXPECT_EQ(run(kDecimals, GetParam()), GetParam().expected); }

// Traces: numeric without scale has scale 0, so 1.2 stores 1 and 1.5 stores 2; -2.5 goes away from
// zero to -3 and -2.34565 to -2.3457 at scale 4. 1.005 gives 1.01 only when rounded as a decimal:
// as a binary double it lies just below 1.005 and would give 1.00. numeric(10,2) keeps 8 integer
// digits, so 123456789.5 (9 digits) and 99999999 * 10 = 999999990 overflow, while numeric(18,0)
// refuses a 19-digit literal.
const Case kDecimalCases[] = {
    {"numeric_without_scale_holds_whole_numbers", "insert into n(a, b) values (1.2, 1.5)", "select a, b from n", {"1|2"}},
    {"half_away_from_zero_below_zero", "insert into n(b, c) values (-2.5, -2.34565)", "select b, c from n", {"-3|-2.3457"}},
    {"four_decimals", "insert into n(c) values (2.34567)", "select c from n", {"2.3457"}},
    {"exact_half_is_not_a_binary_fraction", "insert into n(d) values (1.005)", "select d from n", {"1.01"}},
    {"text_into_decimal", "insert into n(d) values ('2.675')", "select d from n", {"2.68"}},
    {"computed_value", "insert into n(c) select 1.0 / 3", "select c from n", {"0.3333"}},
    {"update_rounds", "insert into n(d) values (1); update n set d = d * 1.005", "select d from n", {"1.01"}},
    {"update_from_another_column", "insert into n(c) values (2.3456); update n set d = c", "select d from n", {"2.35"}},
    {"nineteen_digits_overflow_numeric_18_0", "insert into n(f) values (1234567890123456789)", "select count(*) from n",
     {"!8115 Arithmetic overflow error converting numeric to data type numeric."}},
    {"integer_digits_beyond_precision_overflow", "insert into n(d) values (123456789.5)", "select count(*) from n",
     {"!8115 Arithmetic overflow error converting numeric to data type numeric."}},
    {"computed_overflow", "insert into n(d) values (99999999); update n set d = d * 10", "select d from n",
     {"!8115 Arithmetic overflow error converting numeric to data type numeric."}},
    // the engine holds 15 significant digits exactly: a value needing more is refused, never changed
    {"more_digits_than_held_exactly", "insert into n(e) values (9999999999999999.99)", "select count(*) from n",
     {"!8115 Arithmetic overflow error converting numeric to data type numeric."}},
    {"fifteen_digits_are_exact", "insert into n(e) values (9999999999999.99)", "select e from n", {"9999999999999.99"}},
};
INSTANTIATE_TEST_SUITE_P(Store, Decimals, ::testing::ValuesIn(kDecimalCases), caseName);

// Rounding also applies on two paths that do not go through SQL literals: bound parameters and
// values posted from a Dataset.
TEST(Decimals, ParametersAndEditedRowsRoundToo) {
    Fixture fx(kDecimals);
    // A real parameter 2.34567 into c (scale 4) stores 2.3457, and a text parameter "1.005" into d
    // (scale 2) stores 1.01.
    fx.conn.execute("insert into n(c, d) values (:c, :d)", {{"c", engine::Value::real(2.34567)}, {"d", engine::Value::text("1.005")}});
    EXPECT_EQ(answer(fx.conn, "select c, d from n"), V{"2.3457|1.01"});
    engine::Dataset ds;
    ds.open(fx.conn, "select id, c, d from n");
    ds.edit();
    ds.setValue("c", engine::Value::real(1.23456));
    ds.post();
    // After post the dataset's own cell holds the rounded 1.2346, the same value the table now
    // has, not the double that was set.
    EXPECT_EQ(ds.value("c").toString(), "1.2346");
    EXPECT_EQ(answer(fx.conn, "select c from n"), V{"1.2346"});
    ds.edit();
    // 123456789 needs 9 integer digits where numeric(10,2) keeps 8, so this post must fail with an
    // SqlError.
    ds.setValue("d", engine::Value::real(123456789));
    EXPECT_THROW(ds.post(), engine::SqlError);
}

// ---------- identity: seed and increment, and the columns that cannot be identities ----------

const char* kIdentity = R"(
create table i1 (id int identity(100,5), v int)
create table i2 (id int identity(10,1) primary key, v int)
create table src (v int)
insert into src values (7), (8), (9)
)";

class Identity : public ::testing::TestWithParam<Case> {};
TEST_P(Identity, SeedAndIncrement) { EXPECT_EQ(run(kIdentity, GetParam()), GetParam().expected); }

// identity(100,5) yields 100, 105, 110 whether rows come from separate inserts, one multi-row
// VALUES or an INSERT ... SELECT taken in its ORDER BY order; identity(10,1) yields 10, 11.
// Statements in one case may be split by newlines or by ';'. The refusal cases return the CREATE's
// error, so their "select 1" check never runs.
const Case kIdentityCases[] = {
    {"seed_and_increment", "insert into i1(v) values (1)\ninsert into i1(v) values (2)\ninsert into i1(v) values (3)",
     "select id, v from i1 order by id", {"100|1", "105|2", "110|3"}},
    {"several_rows_in_one_statement", "insert into i1(v) values (1), (2)", "select id from i1 order by id", {"100", "105"}},
    {"insert_select", "insert into i1(v) select v from src order by v", "select id, v from i1 order by id", {"100|7", "105|8", "110|9"}},
    {"seed_only", "insert into i2(v) values (1); insert into i2(v) values (2)", "select id from i2 order by id", {"10", "11"}},
    {"truncate_starts_at_the_seed_again", "insert into i1(v) values (1); insert into i1(v) values (2); truncate table i1; insert into i1(v) values (3)",
     "select id from i1", {"100"}},
    {"nullable_identity_refused", "create table i3 (a int identity null)", "select 1",
     {"!8147 Could not create IDENTITY attribute on nullable column 'a', table 'i3'."}},
    {"decimal_with_scale_refused", "create table i4 (a decimal(18,2) identity)", "select 1",
     {"!2749 Identity column 'a' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale of 0, and "
      "constrained to be nonnullable."}},
    {"text_identity_refused", "create table i5 (a varchar(10) identity)", "select 1",
     {"!2749 Identity column 'a' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale of 0, and "
      "constrained to be nonnullable."}},
    {"decimal_without_scale_allowed", "create table i6 (a decimal(18,0) identity(5,1), v int); insert into i6(v) values (1)", "select a from i6",
     {"5"}},
};
INSTANTIATE_TEST_SUITE_P(Columns, Identity, ::testing::ValuesIn(kIdentityCases), caseName);

// ---------- LIKE: character classes, ranges, negation, escaped wildcards ----------

const char* kLike = R"(
create table l (id int, s varchar(10))
insert into l values (1, 'apple'), (2, 'banana'), (3, 'cherry'), (4, 'date'), (5, '50%'), (6, 'a_b'), (7, '[x]'), (8, 'Zebra')
)";

class Like : public ::testing::TestWithParam<Case> {};
TEST_P(Like, PatternsMatchAsTheServerMatches) { EXPECT_EQ(run(kLike, GetParam()), GetParam().expected); }

// Rows: 1 apple, 2 banana, 3 cherry, 4 date, 5 50%, 6 a_b, 7 [x], 8 Zebra. Matching ignores case,
// so '[bcz]%' takes Zebra (2, 3, 8) and '[^a-c]%' leaves 4, 5, 7, 8. Inside brackets %, _ and [
// stand for themselves. In class_from_a_column b.s is '[x]', which as a pattern is a class
// matching the single text x; no row equals x, so the empty answer shows the column's value is
// read as a pattern, not a literal.
const Case kLikeCases[] = {
    {"set", "select id from l where s like '[bcz]%' order by id", "", {"2", "3", "8"}},
    {"range", "select id from l where s like '[a-c]%' order by id", "", {"1", "2", "3", "6"}},
    {"negated_set", "select id from l where s like '[^a-c]%' order by id", "", {"4", "5", "7", "8"}},
    {"percent_in_brackets_is_literal", "select id from l where s like '%[%]'", "", {"5"}},
    {"underscore_in_brackets_is_literal", "select id from l where s like 'a[_]b'", "", {"6"}},
    {"open_bracket_in_brackets", "select id from l where s like '[[]%'", "", {"7"}},
    {"not_like_with_class", "select id from l where s not like '%[aeiou]%' order by id", "", {"5", "7"}},
    {"escape_clause", "select id from l where s like 'a!_%' escape '!'", "", {"6"}},
    {"case_insensitive", "select id from l where s like 'APP%'", "", {"1"}},
    {"single_character", "select id from l where s like '_a%' order by id", "", {"2", "4"}},
    {"class_from_a_column", "select a.id from l a, l b where b.id = 7 and a.s like b.s", "", {}},
};
INSTANTIATE_TEST_SUITE_P(Patterns, Like, ::testing::ValuesIn(kLikeCases), caseName);

// '[ad]%' arrives as a bound parameter and is still read as a class: apple, date and a_b match,
// giving 1, 4, 6.
TEST(Like, PatternFromAParameter) {
    Fixture fx(kLike);
    EXPECT_EQ(answer(fx.conn, "select id from l where s like :p order by id", {{"p", engine::Value::text("[ad]%")}}), (V{"1", "4", "6"}));
}

// ---------- char(n) holds n characters, blank-padded; comparisons ignore the padding ----------

const char* kChar = R"(
create table c (id int, c10 char(10), v varchar(10))
insert into c values (1, 'aaa', 'aaa')
)";

class FixedChar : public ::testing::TestWithParam<Case> {};
TEST_P(FixedChar, IsBlankPadded) { EXPECT_EQ(run(kChar, GetParam()), GetParam().expected); }

// c10 stores 'aaa' plus 7 blanks: concatenation shows them, len counts 3 because trailing blanks
// are not counted, datalength counts all 10. 'AAA  ' equals it because comparison ignores trailing
// blanks and case. An 11-character value exceeds char(10), and the update's error is returned
// before the check runs.
const Case kCharCases[] = {
    {"concatenation_shows_the_padding", "select c10 + '|' from c", "", {"aaa       |"}},
    {"equality_ignores_the_padding", "select id from c where c10 = 'aaa'", "", {"1"}},
    {"trailing_blanks_of_the_literal_ignored", "select id from c where c10 = 'AAA  '", "", {"1"}},
    {"in_list", "select id from c where c10 in ('x', 'aaa')", "", {"1"}},
    {"against_a_varchar_column", "select id from c where c10 = v", "", {"1"}},
    {"len_and_datalength", "select len(c10), datalength(c10) from c", "", {"3|10"}},
    {"update_pads", "update c set c10 = 'b'", "select c10 + '|' from c", {"b         |"}},
    {"too_long_is_refused", "update c set c10 = 'abcdefghijk'", "select c10 from c", {"!8152 String or binary data would be truncated."}},
};
INSTANTIATE_TEST_SUITE_P(Columns, FixedChar, ::testing::ValuesIn(kCharCases), caseName);

// ---------- errors the server raises ----------

const char* kErrors = R"(
create table t (id int, qty decimal(18,4), n int, v10 varchar(10), a int, b int)
insert into t values (1, 5, 0, 'x', 1, 1), (2, null, null, null, 1, 2)
)";

class Errors : public ::testing::TestWithParam<Case> {};
TEST_P(Errors, AreRaised) { EXPECT_EQ(run(kErrors, GetParam()), GetParam().expected); }

// Row 1 has qty 5, n 0, v10 'x'; row 2 is null in qty, n and v10. So qty / n is 5 / 0 in row 1 and
// null / null in row 2, and sum(qty) / sum(n) is 5 / 0 because sums skip nulls. v10 +
// '12345678901' is 12 characters in row 1 and null in row 2; the one long row is enough for the
// error. isnull(n,'7') gives 0 for row 1 and 7 for row 2, while 'N/A' converts to neither int nor
// decimal. left('abc', n - 1) asks for length -1 in row 1.
const Case kErrorCases[] = {
    {"integer_division_by_zero", "select 25/0", "", {"!8134 Divide by zero error encountered."}},
    {"modulo_by_zero", "select 25 % 0", "", {"!8134 Divide by zero error encountered."}},
    {"decimal_division_by_zero", "select qty / n from t where id = 1", "", {"!8134 Divide by zero error encountered."}},
    {"division_by_null_is_null", "select qty / n from t where id = 2", "", {"NULL"}},
    {"division_by_a_column", "select sum(qty) / sum(n) from t", "", {"!8134 Divide by zero error encountered."}},
    {"text_longer_than_varchar", "insert into t(id, v10) values (3, '12345678901234')", "select count(*) from t",
     {"!8152 String or binary data would be truncated."}},
    {"text_longer_than_varchar_on_update", "update t set v10 = v10 + '12345678901'", "select v10 from t where id = 1",
     {"!8152 String or binary data would be truncated."}},
    {"exactly_the_length_fits", "update t set v10 = '1234567890' where id = 1", "select v10 from t where id = 1", {"1234567890"}},
    // a length counts characters, Chinese ones too
    {"chinese_text_longer_than_varchar", "update t set v10 = '深沟球轴承深沟球轴承轴' where id = 1", "select v10 from t where id = 1",
     {"!8152 String or binary data would be truncated."}},
    {"chinese_text_that_fits", "update t set v10 = '深沟球轴承深沟球轴承' where id = 1", "select v10 from t where id = 1", {"深沟球轴承深沟球轴承"}},
    {"trailing_blanks_beyond_the_length_are_dropped", "update t set v10 = '1234567890   ' where id = 1", "select v10 + '|' from t where id = 1",
     {"1234567890|"}},
    {"left_negative_length", "select left('x',-2)", "", {"!536 Invalid length parameter passed to the left function."}},
    {"right_negative_length", "select right('x',-2)", "", {"!536 Invalid length parameter passed to the right function."}},
    {"substring_negative_length", "select substring('x',1,-1)", "",
     {"!537 Invalid length parameter passed to the LEFT or SUBSTRING function."}},
    {"left_length_from_a_column", "select left('abc', n - 1) from t where id = 1", "",
     {"!536 Invalid length parameter passed to the left function."}},
    {"isnull_decimal_with_text", "select isnull(qty,'N/A') from t order by id", "", {"!8114 Error converting data type varchar to numeric."}},
    {"isnull_int_with_text", "select isnull(n,'N/A') from t order by id", "",
     {"!245 Conversion failed when converting the varchar value 'N/A' to data type int."}},
    {"isnull_int_with_number_text", "select isnull(n,'7') from t order by id", "", {"0", "7"}},
    {"order_by_not_grouped", "select a from t group by a order by b", "",
     {"!8127 Column \"t.b\" is invalid in the ORDER BY clause because it is not contained in either an aggregate function or the GROUP BY clause."}},
    {"having_not_grouped", "select a from t group by a having b > 1", "",
     {"!8121 Column 't.b' is invalid in the HAVING clause because it is not contained in either an aggregate function or the GROUP BY clause."}},
    {"date_text_that_is_no_date", "create table dd (d datetime); insert into dd values ('2025-13-01')", "select count(*) from dd",
     {"!241 Conversion failed when converting date and/or time from character string."}},
};
INSTANTIATE_TEST_SUITE_P(Server, Errors, ::testing::ValuesIn(kErrorCases), caseName);

// The same length limit holds for a bound text parameter: 11 characters into varchar(10) fails
// with 8152, and the row keeps its 'x', so the failed update changes nothing.
TEST(Errors, TruncationThroughAParameter) {
    Fixture fx(kErrors);
    try {
        fx.conn.execute("update t set v10 = :v where id = 1", {{"v", engine::Value::text("12345678901")}});
        FAIL() << "stored a text longer than its column";
    } catch (const engine::SqlError& e) {
        EXPECT_EQ(e.code(), 8152);
    }
    EXPECT_EQ(answer(fx.conn, "select v10 from t where id = 1"), V{"x"});
}

// ---------- answers that were wrong ----------

const char* kAnswers = R"(
create table t (id int, v varchar(10), w varchar(10))
insert into t values (1, '1', 'P1'), (2, null, null), (3, 'x', 'p2')
)";

class Answers : public ::testing::TestWithParam<Case> {};
// Rows here are ids 1, 2, 3: id % 2 gives 1, 0, 1, hence 0|1 then 1|2; in order_by_an_alias each v
// occurs once, so every count is 1 and the tie falls to v with NULL first; isnull(w, '') still
// compares 'P1' with 'p1' case-insensitively.
TEST_P(Answers, AreTheServers) { EXPECT_EQ(run(kAnswers, GetParam()), GetParam().expected); }

// Traces: substring counts from 1, and a window starting before position 1 still spends its length
// from where it starts: start -1, length 1 covers only position -1 and returns empty; start 0,
// length 3 covers 0 to 2 and returns 'Ab'; id - 2 for id 1 is -1, so length 3 reaches position 1
// and returns 'A'. HAVING without GROUP BY treats the whole table as one group, so it gives one
// row even over no rows, and none when count(*) = 3 fails > 5.
const Case kAnswerCases[] = {
    {"substring_before_the_start", "select substring('AbdefGhi',-1,1) + '|'", "", {"|"}},
    {"substring_from_zero", "select substring('AbdefGhi',0,3)", "", {"Ab"}},
    {"substring_start_from_a_column", "select substring('AbdefGhi', id - 2, 3) + '|' from t where id = 1", "", {"A|"}},
    {"substring_past_the_end", "select substring('abc', 2, 100)", "", {"bc"}},
    {"isnull_text_against_a_number", "select id from t where isnull(v, id) = 1 order by id", "", {"1"}},
    {"plain_text_against_a_number", "select id from t where v = 1", "", {"1"}},
    {"isnull_text_keeps_the_collation", "select id from t where isnull(w, '') = 'p1'", "", {"1"}},
    {"having_without_group_by", "select 1 from t having 1<2", "", {"1"}},
    {"having_without_group_by_over_no_rows", "select 'x' from t where id > 9 having 1<2", "", {"x"}},
    {"having_without_group_by_false", "select 1 from t having count(*) > 5", "", {}},
    {"aggregate_and_constant_without_group_by", "select count(*), 'k' from t", "", {"3|k"}},
    {"grouped_expression", "select id % 2, count(*) from t group by id % 2 order by id % 2", "", {"0|1", "1|2"}},
    {"order_by_an_alias_of_an_aggregate", "select v, count(*) as n from t group by v order by n desc, v", "", {"NULL|1", "1|1", "x|1"}},
    {"correlated_aggregate_inside", "select id, (select max(b.id) from t b where b.id <= a.id) from t a order by id", "", {"1|1", "2|2", "3|3"}},
};
INSTANTIATE_TEST_SUITE_P(Server, Answers, ::testing::ValuesIn(kAnswerCases), caseName);

// ---------- nested transactions count their level ----------

TEST(Transactions, NestedBeginCommitsAtTheOutermost) {
    // @@TRANCOUNT counts BEGINs: two in one execute make it 2, and the variable's name is read
    // case-insensitively.
    Fixture fx("create table t (a int)");
    fx.conn.execute("begin tran; begin transaction");
    EXPECT_EQ(answer(fx.conn, "select @@TRANCOUNT"), V{"2"});
    // The inner commit only lowers the count to 1; the transaction stays open, so the insert is
    // not yet final.
    fx.conn.execute("insert into t values (1); commit tran");
    EXPECT_EQ(answer(fx.conn, "select @@trancount"), V{"1"});
    EXPECT_TRUE(fx.conn.inTransaction());
    fx.conn.execute("commit");
    EXPECT_FALSE(fx.conn.inTransaction());
    // Only the outermost commit makes the insert final and brings the count to 0.
    EXPECT_EQ(answer(fx.conn, "select a, @@trancount from t"), V{"1|0"});
}

TEST(Transactions, AnyRollbackUndoesEverything) {
    Fixture fx("create table t (a int)");
    // beginTransaction and SQL BEGIN TRAN share one count, so the SQL begin below nests inside
    // this one.
    fx.conn.beginTransaction();
    fx.conn.execute("insert into t values (1)");
    // Statements without separators still run one by one; the ROLLBACK undoes both inserts, the
    // outer one too, and ends the transaction at level 0.
    fx.conn.execute("begin tran insert into t values (2) rollback tran");
    EXPECT_FALSE(fx.conn.inTransaction());
    EXPECT_EQ(answer(fx.conn, "select count(*) from t"), V{"0"});
    // With nothing open, a COMMIT fails with 3902.
    EXPECT_EQ(after(fx.conn, "commit", "select 1"),
              V{"!3902 The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."});
}

// ---------- datetime: time-only texts and the server's 1/300 s ----------

const char* kDates = "create table dt (id int, d datetime)";

class Datetime : public ::testing::TestWithParam<Case> {};
TEST_P(Datetime, ReadsBackAsTheServerStoresIt) { EXPECT_EQ(run(kDates, GetParam()), GetParam().expected); }

// datetime keeps time in steps of 1/300 s, so milliseconds land on .000, .003 or .007 endings:
// .001 goes to .000, .002 to .003, .005 to .007, .129 to .130, and .999 rounds up into the next
// second, here carrying 2025-12-31 23:59:59.999 into 2026-01-01 00:00:00, which reads back as the
// date alone. A text holding only a time takes the date 1900-01-01, in inserts, comparisons and
// casts.
const Case kDateCases[] = {
    {"time_only_is_on_1900_01_01", "insert into dt values (1, '23:40:29.999')", "select d from dt", {"1900-01-01 23:40:30"}},
    {"time_without_seconds", "insert into dt values (1, '12:05')", "select d from dt", {"1900-01-01 12:05:00"}},
    {"milliseconds_round_down_to_000", "insert into dt values (1, '2025-01-01 10:00:00.001')", "select d from dt", {"2025-01-01 10:00:00"}},
    {"milliseconds_round_to_003", "insert into dt values (1, '2025-01-01 10:00:00.002')", "select d from dt", {"2025-01-01 10:00:00.003"}},
    {"milliseconds_round_to_007", "insert into dt values (1, '2025-01-01 10:00:00.005')", "select d from dt", {"2025-01-01 10:00:00.007"}},
    {"milliseconds_round_up_to_010", "insert into dt values (1, '2025-01-01 10:00:00.129')", "select d from dt", {"2025-01-01 10:00:00.130"}},
    {"rounding_carries_into_the_next_year", "insert into dt values (1, '2025-12-31 23:59:59.999')", "select d from dt", {"2026-01-01"}},
    {"compare_with_a_time_only_text", "insert into dt values (1, '1900-01-01 08:00')", "select id from dt where d = '08:00:00'", {"1"}},
    {"cast_time_only", "select cast('23:40:29.999' as datetime)", "", {"1900-01-01 23:40:30"}},
};
INSTANTIATE_TEST_SUITE_P(Values, Datetime, ::testing::ValuesIn(kDateCases), caseName);

// ---------- lenient parsing answered with the server's errors ----------

const char* kParsing = R"(
create table t1 (id int, qty int, nm varchar(10))
insert into t1 values (1, 2, 'a'), (1, 3, 'b')
)";

class Parsing : public ::testing::TestWithParam<Case> {};
TEST_P(Parsing, FailsAsTheServerFails) { EXPECT_EQ(run(kParsing, GetParam()), GetParam().expected); }

// t1 has two rows with id 1 (qty 2 and 3), so the grouped query returns 1|10|x, the sum 5 times 2.
// The messages name the column by its table t1 even where the query calls it a.
const Case kParsingCases[] = {
    {"aggregate_without_group_by", "select id, sum(qty) from t1", "",
     {"!8120 Column 't1.id' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause."}},
    {"column_outside_the_group_by", "select id, nm, sum(qty) from t1 a group by a.id", "",
     {"!8120 Column 't1.nm' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause."}},
    {"grouped_query_is_fine", "select a.id, sum(qty) * 2, 'x' from t1 a group by id", "", {"1|10|x"}},
    {"undeclared_variable", "select @x", "", {"!137 Must declare the scalar variable \"@x\"."}},
    {"undeclared_variable_in_where", "select * from t1 where nm = @nm", "", {"!137 Must declare the scalar variable \"@nm\"."}},
    {"unclosed_comment", "select 1 /* no end", "", {"!113 Missing end comment mark '*/'."}},
    {"closed_comment", "select 1 /* end */ + 1", "", {"2"}},
    {"getdate_with_arguments", "select getdate(1,2,3)", "", {"!174 The getdate function requires 0 argument(s)."}},
    {"ltrim_with_two_arguments", "select ltrim('a', 'b')", "", {"!174 The ltrim function requires 1 argument(s)."}},
    {"round_with_one_argument", "select round(1.5)", "", {"!189 The round function requires 2 to 3 arguments."}},
    {"charindex_with_one_argument", "select charindex('a')", "", {"!189 The charindex function requires 2 to 3 arguments."}},
    {"double_dot_column", "select b..id from t1 b", "", {"!4104 The multi-part identifier \"b..id\" could not be bound."}},
};
INSTANTIATE_TEST_SUITE_P(Statements, Parsing, ::testing::ValuesIn(kParsingCases), caseName);

// ---------- nesting: the server's limit instead of a crash; flat chains run ----------

std::string nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
    // Builds open repeated depth times, then inner, then close repeated depth times: nested("(",
    // "1", ")", 2) is "((1))"; an empty close suits prefix operators such as "not " and "- ".
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

TEST(Nesting, DeepStatementsFailWithTheServersError) {
    Fixture fx("create table t (a int)");
    // Every too-deep form below, parentheses, NOT, unary minus or subqueries, must give this same
    // error 191.
    const V tooDeep{"!191 Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries."};
    EXPECT_EQ(answer(fx.conn, "select " + nested("(", "1", ")", 8000)), tooDeep);
    EXPECT_EQ(answer(fx.conn, "select 1 where " + nested("not ", "1=1", "", 30000)), tooDeep);
    EXPECT_EQ(answer(fx.conn, "select " + nested("- ", "1", "", 30000)), tooDeep);
    EXPECT_EQ(answer(fx.conn, "select " + nested("(select ", "1", ")", 3000)), tooDeep);
    EXPECT_EQ(answer(fx.conn, "select " + nested("(", "1", ")", 200)), tooDeep);   // deeper than the engine takes
    // 50 parentheses still evaluate, so the limit lies between 50 and 200.
    EXPECT_EQ(answer(fx.conn, "select " + nested("(", "1", ")", 50)), V{"1"});
    // 30000 '+1' terms form a left-deep chain of additions, which counts as nesting just as
    // parentheses do and hits the same limit.
    std::string sum = "select 1";
    for (int i = 0; i < 30000; ++i) sum += "+1";
    EXPECT_EQ(answer(fx.conn, sum), tooDeep);
}

TEST(Nesting, FlatAndOrChainsRun) {
    Fixture fx("create table t (a int)");
    fx.conn.execute("insert into t values (1), (2), (899)");
    // Flat OR and AND lists of 900 terms must run: a = -1 or a = 0 .. 899 matches 1, 2 and 899,
    // and a > -1 with a <> 1000 .. 1899 excludes none of the three rows.
    std::string orChain = "select count(*) from t where a = -1", andChain = "select count(*) from t where a > -1";
    for (int i = 0; i < 900; ++i) {
        orChain += " or a = " + std::to_string(i);
        andChain += " and a <> " + std::to_string(1000 + i);
    }
    EXPECT_EQ(answer(fx.conn, orChain), V{"3"});
    EXPECT_EQ(answer(fx.conn, andChain), V{"3"});
}

TEST(Nesting, DatasetFilterLimitsItsDepth) {
    Fixture fx("create table t (a int)");
    fx.conn.execute("insert into t values (1), (2)");
    engine::Dataset d;
    d.open(fx.conn, "select a from t");
    // A filter too deep is refused with an SqlError; the dataset then still shows both rows.
    EXPECT_THROW(d.setFilter(nested("(", "a = 1", ")", 60000)), engine::SqlError);
    EXPECT_EQ(d.recordCount(), 2);
    EXPECT_THROW(d.setFilter(nested("not ", "a = 1", "", 60000)), engine::SqlError);
    d.setFilter(nested("(", "a = 1", ")", 20));
    EXPECT_EQ(d.recordCount(), 1);
    std::string flat = "a = 2";
    // 60000 OR terms are flat, not deep, so the filter is accepted; none of 100 .. 60099 occurs,
    // leaving only a = 2.
    for (int i = 0; i < 60000; ++i) flat += " or a = " + std::to_string(100 + i);
    d.setFilter(flat);
    EXPECT_EQ(d.recordCount(), 1);
}

} // namespace
