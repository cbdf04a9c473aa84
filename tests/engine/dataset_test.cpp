// The client-side dataset: filter, sort, locate, bookmarks, editing.
#include "support/testserver.h"
#include "engine/errors.h"
#include <gtest/gtest.h>

using testsupport::Fixture;
using testsupport::rows;

namespace {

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
    d.setFilter("id = 1");
    EXPECT_THROW(d.setFilter("nosuchfield like '%x%'"), engine::SqlError);
    EXPECT_EQ(d.recordCount(), 4);
    EXPECT_THROW(d.setFilter("wp_no like '%x"), engine::SqlError);
    EXPECT_EQ(d.recordCount(), 4);
}

TEST(DatasetSort, AscendingDescendingAndNullsFirst) {
    Fixture fx(kSchema);
    engine::Dataset d;
    d.open(fx.conn, "select * from item");
    d.setSort("qty DESC");
    EXPECT_EQ(column(d, "id"), (V{"1", "3", "2", "4"}));
    d.setSort("wp_mc ASC");
    EXPECT_EQ(column(d, "id"), (V{"4", "1", "2", "3"}));
    d.setSort("wp_no");   // case-insensitive text order
    EXPECT_EQ(column(d, "wp_no"), (V{"AB-1", "ab-2", "C-3", "D-4"}));
    d.setFilter("qty >= 0");
    d.setSort("djrq desc");
    EXPECT_EQ(column(d, "id"), (V{"3", "2", "1"}));
    EXPECT_THROW(d.setSort("nosuch ASC"), engine::SqlError);
}

TEST(DatasetNavigation, LocateBookmarksAndDuplicateNames) {
    Fixture fx(kSchema);
    engine::Dataset d;
    d.open(fx.conn, "select a.*, b.wp_no from item a left join item b on a.id = b.id + 1 order by a.id");
    EXPECT_EQ(d.fieldIndex("WP_NO"), 1);   // the first of two fields of one name
    EXPECT_TRUE(d.locate({"wp_no"}, {engine::Value::text("c-3")}));
    EXPECT_EQ(d.value("id").toInt(), 3);
    auto mark = d.bookmark();
    EXPECT_TRUE(d.locate({"id"}, {engine::Value::text("1")}));
    EXPECT_EQ(d.recNo(), 1);
    EXPECT_FALSE(d.locate({"wp_no"}, {engine::Value::text("zz")}));
    d.setSort("id desc");
    EXPECT_TRUE(d.gotoBookmark(mark));
    EXPECT_EQ(d.value("id").toInt(), 3);
    EXPECT_TRUE(d.readOnly());   // a join does not write back
    d.first();
    int n = 0;
    while (!d.eof()) { ++n; d.next(); }
    EXPECT_EQ(n, 4);
}

TEST(DatasetEditing, WritesBackByKey) {
    Fixture fx(kSchema);
    engine::Dataset d;
    d.open(fx.conn, "select * from item where id < 3 order by id");
    ASSERT_FALSE(d.readOnly());
    d.locate({"id"}, {engine::Value::integer(2)});
    d.setValue("wp_mc", engine::Value::text("it's new"));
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
    EXPECT_EQ(d.recordCount(), 2);
    d.setValue("wp_mc", engine::Value::text("dropped"));
    d.cancel();
    EXPECT_NE(d.value("wp_mc").toString(), "dropped");
}

TEST(DatasetEditing, IdentityReadBackAndKeylessTables) {
    Fixture fx(kSchema);
    engine::Dataset lines;
    lines.open(fx.conn, "select * from line where sub_fid =:id", {{"id", engine::Value::integer(-1)}});
    EXPECT_EQ(lines.recordCount(), 0);
    lines.append();
    lines.setValue("sub_fid", engine::Value::integer(5));
    lines.post();
    EXPECT_EQ(lines.value("autoid").toInt(), 1);

    engine::Dataset colours;
    colours.open(fx.conn, "select * from colour");
    colours.locate({"ys"}, {engine::Value::text("蓝")});
    colours.setValue("ys", engine::Value::text("绿"));
    colours.post();
    colours.first();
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
    d.open(fx.conn, "select id, qty, djrq, tyf, wp_no, sum(qty) as total, count(*) as n from item group by id, qty, djrq, tyf, wp_no");
    EXPECT_EQ(d.field(0).type.kind, engine::SqlType::Int);
    EXPECT_EQ(d.field(1).type.kind, engine::SqlType::Decimal);
    EXPECT_EQ(d.field(1).type.scale, 4);
    EXPECT_EQ(d.field(2).type.kind, engine::SqlType::Date);
    EXPECT_EQ(d.field(3).type.kind, engine::SqlType::Bit);
    EXPECT_EQ(d.field(4).type.kind, engine::SqlType::Text);
    EXPECT_EQ(d.field(5).type.kind, engine::SqlType::Decimal);
    EXPECT_EQ(d.field(6).type.kind, engine::SqlType::Int);
}

} // namespace
