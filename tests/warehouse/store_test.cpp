// The stock document store: every type saved, edited and deleted leaves the stock it should;
// refusals leave nothing; numbering, cost and stock queries.
#include "support/appfixture.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/tool.h"
#include "warehouse/dbjl.h"
#include <gtest/gtest.h>
#include <QDateTime>
#include <cmath>

using namespace warehouse;
using testsupport::AppFixture;

namespace {

struct Line { int item; int store; double qty; double price; QString batch = {}; int ddsubid = 0; };

// Writes a document as every screen does; returns its ID (0 when refused).
int saveDoc(AppFixture& fx, int type, const QDate& date, const QString& number, const std::vector<Line>& lines, int id = 0, int sign = 0,
            const QString& fjsm = QString(), int partner = 0) {
    int saved = 0;
    if (!partner) partner = std::stoi(fx.rows("select top 1 id from jc_dwinfo where isnull(dw_sfxj,'') <> '*' and dw_lx = 'K' order by id").at(0));
    const DocumentType* t = FindDocumentType(type);
    int fg = sign ? sign : (t && t->sign ? t->sign : 1);
    core::SaveInTransaction([&]() {
        std::unique_ptr<tdbjl> h(id ? new tdbjl(&fx.conn(), id) : new tdbjl(&fx.conn()));
        if (id) h->DeleteLines();
        h->set("DJLX", type);
        h->set("DWID", partner);
        h->set("DJRQ", date);
        h->set("ckid", lines.empty() ? 1 : lines[0].store);
        h->set("djbh", number);
        h->set("zdr", data::CurrentSession().operatorName);
        h->set("fjsm", fjsm);
        if (type == 100) h->set("nf", 2026);
        h->Save();
        for (const Line& l : lines) {
            tdbjlsub s(&fx.conn());
            s.ShareHeader(h.get());
            s.set("sub_id", h->Id());
            s.set("sub_ckid", l.store);
            s.SetItem(l.item);
            s.set("sub_wpsl", l.qty);
            s.set("sub_fg", fg);
            s.set("sub_wpdj", l.price);
            s.set("sub_cbj", l.price);
            s.set("sub_djrq", date);
            s.set("sub_scph", l.batch);
            s.set("sub_ddsubid", l.ddsubid);
            s.Save();
        }
        h->RebuildPartnerStock();
        saved = h->Id();
    }, QString());
    return saved;
}

bool deleteDoc(AppFixture& fx, int id, bool interactive = true) {
    return core::SaveInTransaction([&]() {
        tdbjl h(&fx.conn(), id);
        if (interactive) h.DeleteMode = "删除";
        h.Delete();
    }, QString());
}

int item(AppFixture& fx, const char* no) { return std::stoi(fx.rows(std::string("select id from jc_wpinfo where wp_no = '") + no + "'").at(0)); }

// An outsourcing order (type 301) of 10 steel tubes for rings; its ID and its line's autoid.
std::pair<int, int> steelOrder(AppFixture& fx, const char* number, int steel, int ring) {
    int order = 0, line = 0;
    core::SaveInTransaction([&]() {
        tdbjl h(&fx.conn());
        h.set("DJLX", 301); h.set("DWID", 3); h.set("DJRQ", QDate(2026, 3, 1)); h.set("ckid", 2); h.set("djbh", number);
        h.Save();
        tdbjlsub s(&fx.conn());
        s.set("sub_id", h.Id()); s.set("sub_ckid", 2); s.SetItem(steel); s.set("sub_wpsl", 10); s.set("sub_fg", -1);
        s.set("sub_fzwpid", ring); s.set("sub_dgqs", 5); s.set("sub_djrq", QDate(2026, 3, 1));
        s.Save();
        order = h.Id();
        line = s.Id();
    }, QString());
    return {order, line};
}

struct TypeCase { int type; int sign; const char* fjsm; };

class DocumentTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DocumentTypes, NewEditDeleteLeaveTheirStock) {
    AppFixture fx;
    const TypeCase& c = GetParam();
    int a = item(fx, "6204"), b = item(fx, "6205");
    int store = 2;   // a warehouse that allows negative stock, so issues need no stock first
    QDate d(2026, 3, 10);
    std::string bh = "T" + std::to_string(c.type);
    int id = saveDoc(fx, c.type, d, QString::fromStdString(bh), {{a, store, 10, 5}, {b, store, 4, 8}}, 0, c.sign, c.fjsm);
    ASSERT_GT(id, 0) << fx.prompter.told.join("|").toStdString();
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), store, a), 10 * c.sign);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), store, b), 4 * c.sign);
    EXPECT_EQ(fx.rows("select sh, nf from dbjl where id = " + std::to_string(id)), std::vector<std::string>{"1|2026"});
    EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_id = " + std::to_string(id) + " and sub_nf = 2026 and sub_wpje = sub_wpsl * sub_wpdj"),
              std::vector<std::string>{"2"});
    auto oldLines = fx.rows("select autoid from dbjlsub where sub_id = " + std::to_string(id) + " order by autoid");
    // edit: lines written again with new quantities; the ID and number stay
    ASSERT_EQ(saveDoc(fx, c.type, d, QString::fromStdString(bh), {{a, store, 3, 5}}, id, c.sign, c.fjsm), id) << fx.prompter.told.join("|").toStdString();
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), store, a), 3 * c.sign);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), store, b), 0);
    EXPECT_NE(fx.rows("select autoid from dbjlsub where sub_id = " + std::to_string(id)), oldLines);
    if (c.type == 21 || c.type == 22)
        EXPECT_EQ(fx.rows("select count(*) from t_dwkc where djid = " + std::to_string(id)), std::vector<std::string>{"1"});
    // delete: nothing stays
    ASSERT_TRUE(deleteDoc(fx, id, false)) << fx.prompter.told.join("|").toStdString();
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), store, a), 0);
    EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_id = " + std::to_string(id)), std::vector<std::string>{"0"});
    EXPECT_EQ(fx.rows("select count(*) from t_dwkc where djid = " + std::to_string(id)), std::vector<std::string>{"0"});
    const DocumentType* t = FindDocumentType(c.type);
    if (t->logged) EXPECT_EQ(fx.rows("select count(*) from XT_RZJL where BZ like '%" + bh + "'"), std::vector<std::string>{"3"});
}

const TypeCase kTypes[] = {
    {13, 1, "其他入库"}, {23, -1, "其他出库"}, {100, 1, ""}, {801, 1, ""}, {802, -1, ""}, {2301, -1, "返工出库"},
    {2302, 1, "返工入库"}, {2303, 1, "采购入库"}, {21, -1, ""}, {22, 1, ""}, {101, 1, ""}, {201, -1, ""}, {401, 1, ""}, {502, 1, ""},
};
INSTANTIATE_TEST_SUITE_P(Store, DocumentTypes, ::testing::ValuesIn(kTypes), [](const auto& i) { return "type" + std::to_string(i.param.type); });

TEST(StoreRefusals, LeaveNothingWritten) {
    AppFixture fx;
    int a = item(fx, "6204");
    auto count = [&]() { return fx.rows("select count(*), (select count(*) from dbjlsub) from dbjl"); };
    auto before = count();
    struct R { int type; QDate date; const char* number; std::vector<Line> lines; const char* message; };
    fx.conn().execute("insert into sj_yj(start1,end1,zryf,nf,yjxh,yjzt) values('2026-02-01','2026-02-28',0,2026,1,'')");
    ASSERT_GT(saveDoc(fx, 13, QDate(2026, 3, 1), "DUP1", {}), 0);
    before = count();
    const R cases[] = {
        {23, QDate(2026, 3, 2), "", {}, "错误:单据编号为空的不能保存"},
        {23, QDate(2026, 3, 2), "DUP1", {}, "错误:单据编号有重复!!!"},
        {13, QDate(2026, 2, 10), "M1", {}, "错误:当前单据的登记日期处于月结范围内"},
        {13, QDate(2019, 5, 1), "Y1", {}, "错误:当前登记日期不在年度区间内"},
        {13, QDate(2026, 3, 3), "W1", {{a, 0, 1, 1}}, "错误:仓库名称不能为空"},
        {13, QDate(2026, 3, 3), "I1", {{0, 1, 1, 1}}, "错误:1物品编号不能为空!!!"},
        {13, QDate(), "D1", {}, "错误:登记日期不能为空"},
    };
    for (const R& r : cases) {
        EXPECT_EQ(saveDoc(fx, r.type, r.date, r.number, r.lines), 0) << r.message;
        EXPECT_EQ(fx.prompter.told.last().toStdString(), r.message);
        EXPECT_EQ(count(), before) << r.message;
    }
    // a year set up but not opened, then opened but not the login year
    // the data module reads the fiscal years once; read them again after changing them
    auto reread = [&]() { data::Tool->OpenSql(fx.dm->q_syscs, "select nf,ksrq,jsrq,value1 from SYSCS"); };
    fx.conn().execute("update SYSCS set VALUE1 = 0 where nf = 2025");
    reread();
    EXPECT_EQ(saveDoc(fx, 13, QDate(2025, 6, 1), "Y2", {}), 0);
    EXPECT_EQ(fx.prompter.told.last(), "错误:还没开账不能做单");
    fx.conn().execute("update SYSCS set VALUE1 = 1 where nf = 2025");
    reread();
    EXPECT_EQ(saveDoc(fx, 13, QDate(2025, 6, 1), "Y3", {}), 0);
    EXPECT_EQ(fx.prompter.told.last(), "错误:当前登记日期不在年度区间内");
    // production types are exempt from the month lock and the working year
    EXPECT_GT(saveDoc(fx, 201, QDate(2026, 2, 10), "P1", {{a, 2, 1, 1}}), 0);
    EXPECT_GT(saveDoc(fx, 101, QDate(2025, 6, 1), "P2", {{a, 2, 1, 1}}), 0);
    // a document of a closed month cannot be deleted
    fx.conn().execute("update dbjl set yjbz = 1 where djbh = 'DUP1'");
    int closed = std::stoi(fx.rows("select id from dbjl where djbh = 'DUP1'").at(0));
    EXPECT_FALSE(deleteDoc(fx, closed));
    EXPECT_EQ(fx.prompter.told.last(), "错误:当前单据已经月结处理了，不能更改");
}

TEST(StoreStock, NegativeStockIsRefusedWhereTheWarehouseForbidsIt) {
    AppFixture fx;
    int a = item(fx, "6204");
    ASSERT_EQ(fx.rows("select isnull(ck_yxfs,0) from jc_ckinfo where id = 1"), std::vector<std::string>{"0"});
    int in = saveDoc(fx, 13, QDate(2026, 3, 1), "N1", {{a, 1, 5, 2}});
    ASSERT_GT(in, 0);
    EXPECT_EQ(saveDoc(fx, 23, QDate(2026, 3, 2), "N2", {{a, 1, 6, 2}}), 0);
    EXPECT_TRUE(fx.prompter.told.last().endsWith("  负数不能保存 ")) << fx.prompter.told.last().toStdString();
    int out = saveDoc(fx, 23, QDate(2026, 3, 2), "N3", {{a, 1, 4, 2}});
    ASSERT_GT(out, 0);
    // deleting the receipt interactively would leave -4: refused, and the message names the item
    EXPECT_FALSE(deleteDoc(fx, in));
    EXPECT_TRUE(fx.prompter.told.last().startsWith("错误:不允许出现负数，(原材料库,6204,")) << fx.prompter.told.last().toStdString();
    // re-saving the receipt without its line would leave it negative too
    EXPECT_EQ(saveDoc(fx, 13, QDate(2026, 3, 1), "N1", {}, in), 0);
    EXPECT_TRUE(fx.prompter.told.last().startsWith("错误:不允许出现负数，"));
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 1, a), 1);
}

// A document's save reads its header, its warehouse's negative-stock flag and raises the stock counter
// once; each line costs its insert (its key comes from the insert) and its stock check.
TEST(StoreStatements, ALineCostsItsInsertAndItsStockCheck) {
    AppFixture fx;
    ASSERT_EQ(fx.rows("select isnull(ck_yxfs,0) from jc_ckinfo where id = 1"), std::vector<std::string>{"0"});
    std::vector<int> items;
    for (const auto& r : fx.rows("select top 50 id from jc_wpinfo order by id")) items.push_back(std::stoi(r));
    ASSERT_GE(items.size(), 10u);
    int counter = std::stoi(fx.rows("select isnull(kcxx,0) from sys_bdzlk where id = 1").at(0));
    uint64_t before = fx.conn().statementCount();
    std::vector<int> keys;
    int id = 0;
    core::SaveInTransaction([&]() {
        tdbjl h(&fx.conn());
        h.set("DJLX", 13);
        h.set("DWID", std::stoi(fx.rows("select top 1 id from jc_dwinfo where dw_lx = 'K' order by id").at(0)));
        h.set("DJRQ", QDate(2026, 3, 1));
        h.set("ckid", 1);
        h.set("djbh", "S50");
        h.set("zdr", data::CurrentSession().operatorName);
        h.Save();
        for (int k = 0; k < 50; ++k) {
            int item = items[k % items.size()];
            tdbjlsub s(&fx.conn());
            s.ShareHeader(&h);
            s.set("sub_id", h.Id());
            s.set("sub_ckid", 1);
            s.SetItem(item);
            s.set("sub_wpsl", 2.0);
            s.set("sub_fg", 1);
            s.set("sub_wpdj", 1.5);
            s.set("sub_djrq", QDate(2026, 3, 1));
            s.Save();
            keys.push_back(s.Id());
        }
        h.RebuildPartnerStock();
        id = h.Id();
    }, QString());
    ASSERT_GT(id, 0) << fx.prompter.told.last().toStdString();
    uint64_t statements = fx.conn().statementCount() - before;
    EXPECT_LE(statements, 2u * 50 + 20) << statements << " statements";
    std::vector<std::string> stored;
    for (int k : keys) stored.push_back(std::to_string(k));
    EXPECT_EQ(fx.rows("select autoid from dbjlsub where sub_id = " + std::to_string(id) + " order by autoid"), stored);
    EXPECT_EQ(fx.rows("select isnull(kcxx,0) from sys_bdzlk where id = 1"), std::vector<std::string>{std::to_string(counter + 1)});
    // the next document raises the counter again
    ASSERT_GT(saveDoc(fx, 13, QDate(2026, 3, 2), "S51", {{items[0], 1, 1, 1}, {items[1], 1, 1, 1}}), 0);
    EXPECT_EQ(fx.rows("select isnull(kcxx,0) from sys_bdzlk where id = 1"), std::vector<std::string>{std::to_string(counter + 2)});
}

// A line's order key is its date's digits, then the last digit of today's day and the time: the
// time stamp code read as a number (taken between two keys, as the clock may turn a second).
TEST(StoreNumbers, OrderKeyIsTheTimeStampCodeAsANumber) {
    for (const QDate& d : {QDate(2026, 7, 1), QDate(1999, 12, 31), QDate(2026, 2, 28), QDate()}) {
        double before = OrderKey(d);
        double code = data::TKWRTOOL::TimeStampCode(d).toDouble();
        QString clock = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")).mid(7);
        double after = OrderKey(d);
        EXPECT_TRUE(code == before || code == after) << d.toString().toStdString() << " " << before << " " << code << " " << after;
        EXPECT_TRUE(clock.toDouble() == std::fmod(before, 1e7) || clock.toDouble() == std::fmod(after, 1e7)) << clock.toStdString();
        if (d.isValid()) {
            EXPECT_EQ(static_cast<long long>(before / 1e7), d.year() * 10000LL + d.month() * 100 + d.day());
        }
    }
}

TEST(StoreStock, StockByBatchAndOverAllBatches) {
    AppFixture fx;
    int a = item(fx, "6204");
    ASSERT_GT(saveDoc(fx, 13, QDate(2026, 3, 1), "B1", {{a, 2, 5, 1, "P01"}, {a, 2, 7, 1, "P02"}, {a, 2, 1, 1}}), 0);
    ASSERT_GT(saveDoc(fx, 23, QDate(2026, 3, 2), "B2", {{a, 2, 2, 1, "P01"}}), 0);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a), 11);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a, "P01"), 3);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a, " P02 "), 7);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a, "P99"), 0);
    // another year's documents are not this year's stock
    ASSERT_GT(saveDoc(fx, 101, QDate(2025, 12, 1), "B3", {{a, 2, 100, 1}}), 0);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a), 11);
}

TEST(StoreStock, AverageCostOfASmallSequence) {
    AppFixture fx;
    int a = item(fx, "6205");
    EXPECT_DOUBLE_EQ(AverageCost(&fx.conn(), 2, a), 0);
    ASSERT_GT(saveDoc(fx, 13, QDate(2026, 3, 1), "C1", {{a, 2, 10, 5}}), 0);
    ASSERT_GT(saveDoc(fx, 13, QDate(2026, 3, 2), "C2", {{a, 2, 10, 7}}), 0);
    EXPECT_DOUBLE_EQ(AverageCost(&fx.conn(), 2, a), 6);
    ASSERT_GT(saveDoc(fx, 23, QDate(2026, 3, 3), "C3", {{a, 2, 5, 6}}), 0);
    EXPECT_DOUBLE_EQ(AverageCost(&fx.conn(), 2, a), 6);   // (50 + 70 - 30) / 15
    // before the second receipt only the first counts
    double second = std::stod(fx.rows("select sub_order from dbjlsub a left join dbjl b on a.sub_id = b.id where b.djbh = 'C2'").at(0));
    EXPECT_DOUBLE_EQ(AverageCost(&fx.conn(), 2, a, second), 5);
    // everything issued: the cost of the latest earlier line
    ASSERT_GT(saveDoc(fx, 23, QDate(2026, 3, 4), "C4", {{a, 2, 15, 6}}), 0);
    EXPECT_DOUBLE_EQ(AverageCost(&fx.conn(), 2, a), 6);
}

TEST(StoreNumbers, PerTypeKeysAndTheAutomaticNumber) {
    AppFixture fx;
    std::string today = QDate::currentDate().toString("yyyyMMdd").toStdString();
    // the number keys and prefixes of the account-set catalogue
    struct N { int type; const char* key; const char* prefix; const char* serial; } numbers[] = {
        {13, "ck_qtrkd", "RK", "001"}, {21, "ck_xsd", "XS", "001"}, {22, "ck_xsthd", "XT", "001"}, {23, "ck_qtckd", "CK", "001"},
        {100, "kccs", "QC", "0001"}, {801, "BYD", "BY", "001"}, {802, "BSD", "BS", "001"},
    };
    for (const N& n : numbers) {
        const DocumentType* t = FindDocumentType(n.type);
        EXPECT_STREQ(t->numberKey, n.key) << n.type;
        EXPECT_EQ(core::NextDocumentNumber(t->numberWidth, t->numberKey).toStdString(), n.prefix + today + n.serial) << n.type;
    }
    // empty number of a receipt: the receipts prefix, year, month and the month's count + 1
    data::CurrentSession().ReceiptPrefix = "R";
    int before = std::stoi(fx.rows("select count(*) from dbjl where djlx in (13,100,2302,2303) and djrq >= '2026-12-01' and djrq <= '2026-12-31'").at(0));
    int id = saveDoc(fx, 13, QDate(2026, 12, 9), "", {});
    ASSERT_GT(id, 0);
    EXPECT_EQ(fx.rows("select djbh from dbjl where id = " + std::to_string(id)), std::vector<std::string>{"R" + std::to_string(2026120000 + before + 1)});
    int next = saveDoc(fx, 100, QDate(2026, 12, 10), "", {});
    EXPECT_EQ(fx.rows("select djbh from dbjl where id = " + std::to_string(next)), std::vector<std::string>{"R" + std::to_string(2026120000 + before + 2)});
}

TEST(StoreRefusals, DeletesInsideAClosedMonthAndTheProductionExemption) {
    AppFixture fx;
    int a = item(fx, "6204");
    int other = saveDoc(fx, 13, QDate(2026, 2, 10), "CM1", {{a, 2, 5, 1}});
    int made = saveDoc(fx, 101, QDate(2026, 2, 11), "CM2", {{a, 2, 5, 1}});
    ASSERT_GT(other, 0);
    ASSERT_GT(made, 0);
    // the month is closed afterwards; the documents keep yjbz 0
    fx.conn().execute("insert into sj_yj(start1,end1,zryf,nf,yjxh,yjzt) values('2026-02-01','2026-02-28',0,2026,1,'')");
    EXPECT_EQ(fx.rows("select count(*) from dbjl where isnull(yjbz,0) = 0 and id in (" + std::to_string(other) + "," + std::to_string(made) + ")"),
              std::vector<std::string>{"2"});
    EXPECT_FALSE(deleteDoc(fx, other));
    EXPECT_EQ(fx.prompter.told.last(), "错误:当前单据已经月结处理了，不能更改");
    EXPECT_TRUE(deleteDoc(fx, made)) << fx.prompter.told.join("|").toStdString();
}

TEST(StoreFollowUps, OnlyReceiptsOfAnOutsourcingOrderCountOnIt) {
    AppFixture fx;
    int ring = item(fx, "6204.NQ"), steel = item(fx, "GCR15.GG50");
    auto [order, line] = steelOrder(fx, "WJ2", steel, ring);
    ASSERT_GT(order, 0) << fx.prompter.told.join("|").toStdString();
    // a sales issue whose order links happen to hold the same numbers
    int customer = std::stoi(fx.rows("select top 1 id from jc_dwinfo where isnull(dw_sfxj,'') <> '*' and dw_lx = 'K' order by id").at(0));
    ASSERT_TRUE(core::SaveInTransaction([&]() {
        tdbjl h(&fx.conn());
        h.set("DJLX", 21); h.set("DWID", customer); h.set("DJRQ", QDate(2026, 3, 5)); h.set("ckid", 2); h.set("djbh", "XS1");
        h.Save();
        tdbjlsub s(&fx.conn());
        s.set("sub_id", h.Id()); s.set("sub_ckid", 2); s.SetItem(ring); s.set("sub_wpsl", 40); s.set("sub_jgsl", 8); s.set("sub_fg", -1);
        s.set("sub_ddid", order); s.set("sub_ddsubid", line); s.set("sub_djrq", QDate(2026, 3, 5));
        s.Save();
        h.RebuildPartnerStock();
    }, QString())) << fx.prompter.told.join("|").toStdString();
    EXPECT_EQ(fx.rows("select isnull(sub_wprks,0), isnull(sub_jgrks,0) from dbjlsub where autoid = " + std::to_string(line)), std::vector<std::string>{"0|0"});
    EXPECT_TRUE(deleteDoc(fx, order, false)) << fx.prompter.told.join("|").toStdString();
}

TEST(StoreFollowUps, AnOutsourcingIssueWithoutBatchStaysEditable) {
    AppFixture fx;
    int a = item(fx, "6204");
    // a receipt of the item without a batch exists
    ASSERT_GT(saveDoc(fx, 13, QDate(2026, 3, 1), "WB1", {{a, 2, 5, 1}}, 0, 0, "其他入库"), 0);
    int out = saveDoc(fx, 23, QDate(2026, 3, 2), "WB2", {{a, 2, 2, 1}}, 0, 0, "委外出库");
    ASSERT_GT(out, 0) << fx.prompter.told.join("|").toStdString();
    EXPECT_EQ(saveDoc(fx, 23, QDate(2026, 3, 2), "WB2", {{a, 2, 3, 1}}, out, 0, "委外出库"), out) << fx.prompter.told.join("|").toStdString();
    EXPECT_TRUE(deleteDoc(fx, out)) << fx.prompter.told.join("|").toStdString();
    // a batch that came back still holds its issue
    int held = saveDoc(fx, 23, QDate(2026, 3, 3), "WB3", {{a, 2, 2, 1, "H1"}}, 0, 0, "委外出库");
    ASSERT_GT(saveDoc(fx, 13, QDate(2026, 3, 4), "WB4", {{a, 2, 2, 1, "H1"}}, 0, 0, "委外入库"), 0) << fx.prompter.told.join("|").toStdString();
    EXPECT_FALSE(deleteDoc(fx, held));
    EXPECT_EQ(fx.prompter.told.last(), "错误:批号:H1 在委外入库单中已经发生了");
}

TEST(StoreFollowUps, ReceiptsAgainstAnOutsourcingOrderFollowItsLines) {
    AppFixture fx;
    int ring = item(fx, "6204.NQ"), steel = item(fx, "GCR15.GG50");
    auto [order, line] = steelOrder(fx, "WJ1", steel, ring);
    ASSERT_GT(order, 0) << fx.prompter.told.join("|").toStdString();
    ASSERT_TRUE(core::SaveInTransaction([&]() {
        tdbjl h(&fx.conn());
        h.set("DJLX", 302); h.set("DWID", 3); h.set("DJRQ", QDate(2026, 3, 5)); h.set("ckid", 2); h.set("djbh", "WR1");
        h.Save();
        tdbjlsub s(&fx.conn());
        s.set("sub_id", h.Id()); s.set("sub_ckid", 2); s.SetItem(ring); s.set("sub_wpsl", 40); s.set("sub_jgsl", 8); s.set("sub_fg", 1);
        s.set("sub_ddid", order); s.set("sub_ddsubid", line); s.set("sub_djrq", QDate(2026, 3, 5));
        s.Save();
    }, QString()));
    EXPECT_EQ(fx.rows("select sub_wprks, sub_jgrks from dbjlsub where autoid = " + std::to_string(line)), std::vector<std::string>{"40|8"});
    // the order cannot go while receipts point at it
    EXPECT_FALSE(deleteDoc(fx, order));
    EXPECT_EQ(fx.prompter.told.last(), "错误:在委外出库单已经发生了，故不能删除");
    // saving the order again keeps the receipt on the line's new autoid
    ASSERT_TRUE(core::SaveInTransaction([&]() {
        tdbjl h(&fx.conn(), order);
        h.DeleteLines();
        h.Save();
        tdbjlsub s(&fx.conn());
        s.set("sub_id", order); s.set("sub_ckid", 2); s.SetItem(steel); s.set("sub_wpsl", 10); s.set("sub_fg", -1);
        s.set("sub_fzwpid", ring); s.set("sub_dgqs", 5); s.set("sub_djrq", QDate(2026, 3, 1));
        s.PreviousAutoid = line;
        s.Save();
        line = s.Id();
        h.RebuildPartnerStock();
    }, QString())) << fx.prompter.told.join("|").toStdString();
    EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_ddsubid = " + std::to_string(line)), std::vector<std::string>{"1"});
    // deleting the receipt updates the order line's received totals
    int receipt = std::stoi(fx.rows("select id from dbjl where djbh = 'WR1'").at(0));
    ASSERT_TRUE(deleteDoc(fx, receipt, false));
    EXPECT_EQ(fx.rows("select isnull(sub_wprks,0), isnull(sub_jgrks,0) from dbjlsub where autoid = " + std::to_string(line)), std::vector<std::string>{"0|0"});
}

} // namespace
