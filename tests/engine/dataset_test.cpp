// The client-side dataset: filter, sort, locate, bookmarks, editing.
#include "support/testserver.h"
#include "engine/errors.h"
#include <gtest/gtest.h>
#include <functional>

using testsupport::Fixture;
using testsupport::rows;

namespace {

// item has a primary key, line only an identity column, colour no key at all; item 4 holds nulls
// in wp_mc and djrq. The tests use the three to cover write-back by key, identity read-back and
// keyless rows.
const char* kSchema = R"(
create table item (id int primary key, wp_no varchar(20), wp_mc varchar(40), qty decimal(18,4), djrq datetime, tyf bit)
create table line (autoid int identity(1,1), sub_fid int, note varchar(20))
create table colour (ys varchar(20))
insert into item values (1, 'AB-1', '轴承6204', 10, '2025-01-05', 0)
insert into item values (2, 'ab-2', '轴承6205', 0, '2025-02-01', 0)
insert into item values (3, 'C-3', '钢球', 2.5, '2025-03-01', 1)
insert into item values (4, 'D-4', null, -1, null, 0)
insert into colour values ('红')
insert into colour values ('蓝')
)";

// Reads the field for each visible record in the dataset's current filter and sort order, writing
// nulls as "NULL".
std::vector<std::string> column(engine::Dataset& d, const char* field) {
    std::vector<std::string> out;
    int f = d.fieldIndex(field);
    for (int r = 0; r < d.recordCount(); ++r) out.push_back(d.cell(r, f).isNull() ? "NULL" : d.cell(r, f).text());
    return out;
}

using V = std::vector<std::string>;

TEST(DatasetFilter, AdoGrammar) {
    Fixture fx(kSchema);
    engine::Dataset d;
    d.open(fx.conn, "select * from item");
    // Filters: like ignores case ('%ab%' takes AB-1 and ab-2), '*' works as a wildcard like '%',
    // dates may be written without leading zeros, a number field can be matched with like against
    // its text, and an empty filter shows every row. djrq is null for item 4, so the date range
    // leaves it out.
    struct { const char* filter; V ids; } cases[] = {
        {"wp_no like '%ab%'", {"1", "2"}},
        {"wp_no like 'c*'", {"3"}},
        {" wp_no like '%x%' or wp_mc like '%6205%'", {"2"}},
        {"qty <> 0", {"1", "3", "4"}},
        {"qty > 0 and tyf = 0", {"1"}},
        {"(wp_no = 'ab-1' or wp_no = 'C-3') and qty > 5", {"1"}},
        {"djrq >= '2025-2-1' and djrq<='2025-03-01'", {"2", "3"}},
        {"id = 4", {"4"}},
        {"qty like '%2.5%'", {"3"}},
        {"", {"1", "2", "3", "4"}},
    };
    for (auto& c : cases) {
        d.setFilter(c.filter);
        EXPECT_EQ(column(d, "id"), c.ids) << c.filter;
    }
}

TEST(DatasetFilter, UnreadableFilterThrowsAndShowsEverything) {
    Fixture fx(kSchema);
    engine::Dataset d;
    d.open(fx.conn, "select * from item");
    // This filter is dropped when the next one fails, which is why all 4 rows show afterwards.
    d.setFilter("id = 1");
    EXPECT_THROW(d.setFilter("nosuchfield like '%x%'"), engine::SqlError);
    EXPECT_EQ(d.recordCount(), 4);
    // An unclosed quote is refused the same way.
    EXPECT_THROW(d.setFilter("wp_no like '%x"), engine::SqlError);
    EXPECT_EQ(d.recordCount(), 4);
}

TEST(DatasetSort, AscendingDescendingAndNullsFirst) {
    Fixture fx(kSchema);
    engine::Dataset d;
    d.open(fx.conn, "select * from item");
    // qty 10, 2.5, 0, -1 gives ids 1, 3, 2, 4; for wp_mc the null of item 4 comes first.
    d.setSort("qty DESC");
    EXPECT_EQ(column(d, "id"), (V{"1", "3", "2", "4"}));
    d.setSort("wp_mc ASC");
    EXPECT_EQ(column(d, "id"), (V{"4", "1", "2", "3"}));
    d.setSort("wp_no");   // case-insensitive text order
    EXPECT_EQ(column(d, "wp_no"), (V{"AB-1", "ab-2", "C-3", "D-4"}));
    // The filter stays in force under a new sort: qty >= 0 keeps items 1 to 3, then djrq
    // descending orders them 3, 2, 1.
    d.setFilter("qty >= 0");
    d.setSort("djrq desc");
    EXPECT_EQ(column(d, "id"), (V{"3", "2", "1"}));
    EXPECT_THROW(d.setSort("nosuch ASC"), engine::SqlError);
}

TEST(DatasetNavigation, LocateBookmarksAndDuplicateNames) {
    Fixture fx(kSchema);
    engine::Dataset d;
    // a.* plus b.wp_no gives two fields called wp_no; the left join leaves b's null for item 1.
    d.open(fx.conn, "select a.*, b.wp_no from item a left join item b on a.id = b.id + 1 order by a.id");
    EXPECT_EQ(d.fieldIndex("WP_NO"), 1);   // the first of two fields of one name
    // Text comparison ignores case, so 'c-3' finds C-3.
    EXPECT_TRUE(d.locate({"wp_no"}, {engine::Value::text("c-3")}));
    EXPECT_EQ(d.value("id").toInt(), 3);
    auto mark = d.bookmark();
    // A text value matches an int field; recNo counts from 1, so the first record by a.id is 1.
    EXPECT_TRUE(d.locate({"id"}, {engine::Value::text("1")}));
    EXPECT_EQ(d.recNo(), 1);
    EXPECT_FALSE(d.locate({"wp_no"}, {engine::Value::text("zz")}));
    d.setSort("id desc");
    // The bookmark still finds item 3 after the sort has moved it.
    EXPECT_TRUE(d.gotoBookmark(mark));
    EXPECT_EQ(d.value("id").toInt(), 3);
    EXPECT_TRUE(d.readOnly());   // a join does not write back
    d.first();
    int n = 0;
    // first, next and eof walk every record once.
    while (!d.eof()) { ++n; d.next(); }
    EXPECT_EQ(n, 4);
}

// Edits on a single-table query with a key reach the table at post: an update on edit, an insert
// on append, a delete on remove.
TEST(DatasetEditing, WritesBackByKey) {
    Fixture fx(kSchema);
    engine::Dataset d;
    d.open(fx.conn, "select * from item where id < 3 order by id");
    ASSERT_FALSE(d.readOnly());
    d.locate({"id"}, {engine::Value::integer(2)});
    // A quote in the text must survive the statement that writes it back.
    d.setValue("wp_mc", engine::Value::text("it's new"));
    // A date text without leading zeros is stored as a datetime and read back as 2025-07-01.
    d.setValue("djrq", engine::Value::text("2025-7-1"));
    d.post();
    EXPECT_EQ(rows(fx.conn, "select wp_mc, djrq from item where id = 2"), V{"it's new|2025-07-01"});
    d.append();
    d.setValue("id", engine::Value::integer(9));
    d.setValue("wp_no", engine::Value::text("N-9"));
    d.post();
    EXPECT_EQ(rows(fx.conn, "select wp_no from item where id = 9"), V{"N-9"});
    d.locate({"id"}, {engine::Value::integer(1)});
    d.remove();
    EXPECT_EQ(rows(fx.conn, "select count(*) from item where id = 1"), V{"0"});
    // remove also drops the record from the dataset, leaving items 2 and 9.
    EXPECT_EQ(d.recordCount(), 2);
    // setValue with no append first starts an edit on the current record; cancel discards it.
    d.setValue("wp_mc", engine::Value::text("dropped"));
    d.cancel();
    EXPECT_NE(d.value("wp_mc").toString(), "dropped");
}

TEST(DatasetEditing, IdentityReadBackAndKeylessTables) {
    Fixture fx(kSchema);
    engine::Dataset lines;
    // The parameter matches no row, yet the dataset knows its fields and can append.
    lines.open(fx.conn, "select * from line where sub_fid =:id", {{"id", engine::Value::integer(-1)}});
    EXPECT_EQ(lines.recordCount(), 0);
    lines.append();
    lines.setValue("sub_fid", engine::Value::integer(5));
    lines.post();
    // After post, the identity value the table assigned is read back into the record.
    EXPECT_EQ(lines.value("autoid").toInt(), 1);

    engine::Dataset colours;
    // colour has no key column; editing and removing still work, and the last post below fails
    // once the row's stored value no longer matches what was read.
    colours.open(fx.conn, "select * from colour");
    colours.locate({"ys"}, {engine::Value::text("蓝")});
    colours.setValue("ys", engine::Value::text("绿"));
    colours.post();
    colours.first();
    // After this remove only 绿 is left in the table.
    colours.remove();
    EXPECT_EQ(rows(fx.conn, "select ys from colour"), V{"绿"});
    // another client changed the row meanwhile: the write is refused, not lost elsewhere
    colours.first();
    fx.conn.execute("update colour set ys = '紫'");
    colours.setValue("ys", engine::Value::text("黄"));
    EXPECT_THROW(colours.post(), engine::SqlError);
}

TEST(DatasetTypes, FieldsKnowTheirTypes) {
    Fixture fx(kSchema);
    engine::Dataset d;
    // Types of computed columns: sum over decimal(18,4) stays Decimal and count(*) is Int.
    d.open(fx.conn, "select id, qty, djrq, tyf, wp_no, sum(qty) as total, count(*) as n from item group by id, qty, djrq, tyf, wp_no");
    EXPECT_EQ(d.field(0).type.kind, engine::SqlType::Int);
    EXPECT_EQ(d.field(1).type.kind, engine::SqlType::Decimal);
    EXPECT_EQ(d.field(1).type.scale, 4);
    EXPECT_EQ(d.field(2).type.kind, engine::SqlType::Date);
    EXPECT_EQ(d.field(3).type.kind, engine::SqlType::Bit);
    EXPECT_EQ(d.field(4).type.kind, engine::SqlType::Text);
    EXPECT_EQ(d.field(5).type.kind, engine::SqlType::Decimal);
    EXPECT_EQ(d.field(6).type.kind, engine::SqlType::Int);
    // datasets of one statement share its fields, but a type only the values tell is each one's own
    // (the server types a parameter once, as text)
    if (!fx.conn.onServer()) {
        engine::Dataset a, b;
        a.open(fx.conn, "select :p as x", {{"p", engine::Value::text("甲")}});
        b.open(fx.conn, "select :p as x", {{"p", engine::Value::integer(5)}});
        EXPECT_EQ(a.field(0).type.kind, engine::SqlType::Text);
        EXPECT_EQ(b.field(0).type.kind, engine::SqlType::Int);
    }
}

// Rows are held column by column: nulls anywhere in a column, whole numbers that outgrow the width
// the column began with, decimals mixed with whole numbers, texts repeated and unique, and a column
// whose values change type all come back as they were read.
TEST(DatasetStorage, EveryCellComesBackAsRead) {
    Fixture fx("create table v (id int primary key, n bigint, q decimal(18,4), t varchar(20), d datetime)");
    // Expected value of one cell; which of i, d or s is compared follows type.
    struct Cell { engine::Value::Type type; int64_t i; double d; std::string s; };
    auto num = [](int64_t i) { return Cell{engine::Value::Int, i, 0, {}}; };
    auto real = [](double d) { return Cell{engine::Value::Float, 0, d, {}}; };
    auto text = [](std::string s) { return Cell{engine::Value::Text, 0, 0, std::move(s)}; };
    const Cell null{engine::Value::Null, 0, 0, {}};
    const char* texts[] = {"甲", "", "乙丙"};
    std::vector<std::vector<Cell>> want;
    for (int i = 0; i < 200; ++i) {
        // n: 1, 2, 4 then 8 bytes wide; q: null first, whole and fractional; t: repeated, then unique; d: null for 100 rows
        int64_t n = i < 50 ? i : i < 100 ? 1000 + i : i < 150 ? 100000 + i : 5000000000LL + i;
        // Nulls fall on every seventh row (i % 7 == 3), so they appear in each width band of n.
        Cell cn = i % 7 == 3 ? null : num(n);
        // q alternates: null when i % 5 == 0, otherwise i + 0.25 for odd i and the whole number i
        // for even i, so one column holds both kinds.
        Cell cq = i % 5 == 0 ? null : i % 2 ? real(i + 0.25) : num(i);
        Cell ct = i % 3 == 0 ? null : i > 180 ? text("u" + std::to_string(i)) : text(texts[i % 3]);
        // want records d as Text, so the datetime cell is expected to come back as the same Text
        // value.
        Cell cd = i < 100 ? null : text("2025-01-02");
        want.push_back({num(i), cn, cq, ct, cd});
        // Turns an expected cell into the parameter that writes it; Null falls to default and
        // binds an empty Value.
        auto value = [](const Cell& c) {
            switch (c.type) {
            case engine::Value::Int: return engine::Value::integer(c.i);
            case engine::Value::Float: return engine::Value::real(c.d);
            case engine::Value::Text: return engine::Value::text(c.s);
            default: return engine::Value();
            }
        };
        fx.conn.execute("insert into v values (:id, :n, :q, :t, :d)",
                        {{"id", value(want.back()[0])}, {"n", value(cn)}, {"q", value(cq)}, {"t", value(ct)}, {"d", value(cd)}});
    }
    engine::Dataset d;
    d.open(fx.conn, "select * from v order by id");
    ASSERT_EQ(d.recordCount(), 200);
    for (int r = 0; r < 200; ++r)
        for (int f = 0; f < 5; ++f) {
            const Cell& w = want[r][f];
            engine::CellRef c = d.cell(r, f);
            // ASSERT on the type first, so a mismatch stops before the member that type selects is
            // compared.
            ASSERT_EQ(c.type, w.type) << "row " << r << " field " << f;
            if (w.type == engine::Value::Int) EXPECT_EQ(c.i, w.i) << "row " << r << " field " << f;
            if (w.type == engine::Value::Float) EXPECT_EQ(c.d, w.d) << "row " << r << " field " << f;
            if (w.type == engine::Value::Text) EXPECT_EQ(c.s, w.s) << "row " << r << " field " << f;
        }
    // a whole number beyond a double's exact range after decimals, and texts after numbers
    d.open(fx.conn, "select case when id = 1 then 2.5 when id = 2 then 9007199254740993 else null end as x from v where id < 4 order by id");
    // Rows are ids 0, 1, 2: id 0 falls to else and is null, id 1 is 2.5, id 2 is 9007199254740993,
    // which must stay Int to keep its exact last digit after a Float in the same column.
    EXPECT_EQ(d.value(0, 0).type(), engine::Value::Null);
    EXPECT_EQ(d.value(1, 0).toDouble(), 2.5);
    EXPECT_EQ(d.value(2, 0).type(), engine::Value::Int);
    EXPECT_EQ(d.value(2, 0).toInt(), 9007199254740993LL);
    if (!fx.conn.onServer()) {   // the server types a CASE once; the embedded engine lets a column mix types
        d.open(fx.conn, "select case when id < 2 then id else t end as x from v where id < 4 order by id");
        // ids 0 and 1 give their ids, id 2 gives its t, 乙丙 (2 % 3 picks texts[2]), and id 3 gives
        // its null t.
        EXPECT_EQ(rows(fx.conn, "select case when id < 2 then id else t end as x from v where id < 4 order by id"), (V{"0", "1", "乙丙", "NULL"}));
        EXPECT_EQ(d.cell(1, 0).type, engine::Value::Int);
        EXPECT_EQ(d.cell(2, 0).type, engine::Value::Text);
    }
}

// A result large enough that its columns leave the heap for mapped memory, with a column whose texts
// stop being looked up (the first thousands all differ) and then repeat earlier ones, in runs and not.
TEST(DatasetStorage, LargeColumnsComeBackAsRead) {
    Fixture fx("create table g (n int)");
    for (int i = 0; i < 10; ++i) fx.conn.execute("insert into g values (:n)", {{"n", engine::Value::integer(i)}});
    const int kRows = 100000;
    std::string x40(40, 'x');
    engine::Dataset d;
    // g holds 0 to 9, so the five-fold cross join gives each k from 0 to 99999 once, kRows in all.
    // big passes the 32-bit range and half is fractional. Texts below 6000 are all new; beyond
    // that, k % 3 == 0 gives 'r' + k / 30, the same text for the ten such k in each block of 30,
    // and the rest repeat the text of k % 997, first seen below 6000.
    d.open(fx.conn, "select k, k * 4000000000 as big, k + 0.5 as half, "
                    "case when k < 6000 then 'u' + cast(k as varchar(10)) + '" + x40 + "' "
                    "when k % 3 = 0 then 'r' + cast(k / 30 as varchar(10)) else 'u' + cast(k % 997 as varchar(10)) + '" + x40 + "' end as t "
                    "from (select a.n * 10000 + b.n * 1000 + c.n * 100 + e.n * 10 + f.n as k from g a, g b, g c, g e, g f) x order by k");
    ASSERT_EQ(d.recordCount(), kRows);
    for (int64_t k = 0; k < kRows; ++k) {
        // Rebuilds each expected text by the same rules; C++ k / 30 truncates like the query's
        // integer division.
        std::string t = k < 6000 ? "u" + std::to_string(k) + x40 : k % 3 == 0 ? "r" + std::to_string(k / 30) : "u" + std::to_string(k % 997) + x40;
        engine::CellRef key = d.cell(static_cast<int>(k), 0), big = d.cell(static_cast<int>(k), 1), half = d.cell(static_cast<int>(k), 2),
                        text = d.cell(static_cast<int>(k), 3);
        ASSERT_EQ(key.i, k);
        ASSERT_EQ(big.i, k * 4000000000LL) << k;
        ASSERT_EQ(half.d, static_cast<double>(k) + 0.5) << k;
        ASSERT_EQ(text.s, t) << k;
    }
}

// Edits live beside the stored columns: a text shared by several rows changes in the row edited only,
// cancel brings back what was there (an earlier edit included), appended rows read back, and sort,
// filter and locate see the edited values.
TEST(DatasetStorage, EditsLiveBesideTheStoredRows) {
    // Gives items 1 to 3 one text so that several rows share it.
    Fixture fx(kSchema);
    fx.conn.execute("update item set wp_mc = '轴承' where id < 4");
    engine::Dataset d;
    d.open(fx.conn, "select * from item order by id");
    // Each step acts, then the named field is read across all visible rows; steps run in order on
    // the state the previous ones left. moveTo counts from 0, so moveTo(1) is item 2.
    struct Step { const char* what; std::function<void()> act; const char* field; V want; } steps[] = {
        {"edit one of a shared text", [&] { d.moveTo(1); d.setValue("wp_mc", engine::Value::text("新名")); d.post(); }, "wp_mc",
         {"轴承", "新名", "轴承", "NULL"}},
        {"edit again, then cancel", [&] { d.moveTo(1); d.setValue("wp_mc", engine::Value::text("再改")); d.cancel(); }, "wp_mc",
         {"轴承", "新名", "轴承", "NULL"}},
        {"cancel a first edit", [&] { d.moveTo(0); d.setValue("qty", engine::Value::real(7.5)); d.cancel(); }, "qty", {"10", "0", "2.5", "-1"}},
        {"null over a value, a value over null", [&] {
             // Sets a null over item 3's date and a date over item 4's null, both posted.
             d.moveTo(2); d.setValue("djrq", engine::Value()); d.post();
             d.moveTo(3); d.setValue("djrq", engine::Value::text("2025-4-1")); d.post(); }, "djrq",
         {"2025-01-05", "2025-02-01", "NULL", "2025-04-01"}},
        {"append", [&] { d.append(); d.setValue("id", engine::Value::integer(5)); d.setValue("qty", engine::Value::integer(3)); d.post(); }, "qty",
         {"10", "0", "2.5", "-1", "3"}},
        {"appended row: unset fields are null", [] {}, "wp_no", {"AB-1", "ab-2", "C-3", "D-4", "NULL"}},
        {"append, then cancel", [&] { d.append(); d.setValue("id", engine::Value::integer(6)); d.cancel(); }, "id", {"1", "2", "3", "4", "5"}},
        {"sort sees edits", [&] { d.setSort("wp_mc ASC"); }, "id", {"4", "5", "2", "1", "3"}},
        {"filter sees edits", [&] { d.setSort(""); d.setFilter("wp_mc = '轴承'"); }, "id", {"1", "3"}},
        {"remove", [&] { d.setFilter(""); d.locate({"id"}, {engine::Value::integer(3)}); d.remove(); }, "id", {"1", "2", "4", "5"}},
    };
    for (auto& s : steps) {
        s.act();
        EXPECT_EQ(column(d, s.field), s.want) << s.what;
    }
    // Locate searches edited values: 新名 now exists only in item 2.
    EXPECT_TRUE(d.locate({"wp_mc"}, {engine::Value::text("新名")}));
    EXPECT_EQ(d.value("id").toInt(), 2);
    // The database holds every post: item 2's new name, item 4's date, appended item 5 with nulls
    // in unset fields, and item 3 gone; the cancelled edits and the cancelled append left no
    // trace.
    EXPECT_EQ(rows(fx.conn, "select id, wp_mc, djrq, qty from item order by id"),
              (V{"1|轴承|2025-01-05|10", "2|新名|2025-02-01|0", "4|NULL|2025-04-01|-1", "5|NULL|NULL|3"}));
}

} // namespace
