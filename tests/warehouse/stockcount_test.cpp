// The stock count without a window: the snapshot, counts written as they are entered, posting
// exactly the differences once, and counts read from a spreadsheet with their refusals by row.
#include "support/appfixture.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "warehouse/dbjl.h"
#include "warehouse/stockcount.h"
#include <gtest/gtest.h>

using namespace warehouse;
using testsupport::AppFixture;

namespace {

using Rows = std::vector<std::string>;
std::string str(int v) { return std::to_string(v); }

int rowOf(StockCount& c, int item) {
    for (int r = 0; r < c.rows().recordCount(); ++r)
        if (data::CellInt(c.rows(), r, "wpid") == item) return r;
    throw std::runtime_error("no count row for item " + std::to_string(item));
}

QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const data::AppError& e) {
        QString m = e.message();
        return m.startsWith(QStringLiteral("错误:")) ? m.mid(3) : m;
    }
    return QStringLiteral("(no refusal)");
}

// The demonstration's finished goods store 成品库 (3) holds 38 "6204" (cost 6.8), 39 "6204-2RS" (7.4),
// 40, 41 and 43; 原材料库 (1) holds 4 "GCR15.YG32" among others.
struct CountFixture : AppFixture {
    QDate today = data::Tool->ServerDate();
    StockCount count{&conn()};
    CountFixture() { count.TakeSnapshot(today); }
    int posted() { return std::stoi(rows("select count(*) from ck_pdda where bz = '已生成报损、报溢单'").at(0)); }
    Rows documents() {
        return rows("select b.djlx, b.ckid, b.dwid, a.sub_wpid, a.sub_fg, a.sub_wpsl, a.sub_fzsl, a.sub_wpdj, a.sub_ckid from dbjlsub a join dbjl b on a.sub_id = b.id "
                    "where b.djlx in (801,802) and b.djrq = '" + today.toString("yyyy-MM-dd").toStdString() + "' order by b.id, a.autoid");
    }
};

} // namespace

TEST(StockCount, PostsExactlyTheDifferencesOnceAndOnlyTheRowsShown) {
    CountFixture fx;
    EXPECT_EQ(refusal([&]() { fx.count.TakeSnapshot(fx.today); }), "已经生成盘点档");
    const double a = StockQty(&fx.conn(), 3, 38), b = StockQty(&fx.conn(), 3, 39), c = StockQty(&fx.conn(), 3, 40), w1 = StockQty(&fx.conn(), 1, 4);

    fx.count.Open(fx.today, {3, {}, {}});
    EXPECT_DOUBLE_EQ(data::CellNumber(fx.count.rows(), rowOf(fx.count, 38), "kcsl"), a);
    fx.count.SetCounted(rowOf(fx.count, 38), a - 2);                 // short by 2
    fx.count.SetCounted(rowOf(fx.count, 39), b + 3);                 // 3 over
    fx.count.SetCounted(rowOf(fx.count, 40), c);                     // as booked
    fx.count.SetCountedSecondary(rowOf(fx.count, 41), 4);            // only the secondary quantity differs
    EXPECT_DOUBLE_EQ(data::CellNumber(fx.count.rows(), rowOf(fx.count, 38), "cl"), -2);
    fx.count.Open(fx.today, {1, {}, {}});
    fx.count.SetCounted(rowOf(fx.count, 4), w1 - 1);                 // another warehouse's row

    // each count is stored as it is entered
    StockCount other(&fx.conn());
    other.Open(fx.today, {3, {}, {}});
    EXPECT_DOUBLE_EQ(data::CellNumber(other.rows(), rowOf(other, 39), "pdsl"), b + 3);
    EXPECT_DOUBLE_EQ(data::CellNumber(other.rows(), rowOf(other, 41), "cl1"), 4);

    // the sheet filtered to one item posts that item only
    fx.count.Open(fx.today, {3, QStringLiteral("6204-2RS"), {}});
    ASSERT_EQ(fx.count.rows().recordCount(), 1);
    EXPECT_EQ(fx.count.PostQuantities(3).size(), 1u);
    EXPECT_TRUE(fx.count.PostSecondary(3).empty());
    EXPECT_EQ(fx.posted(), 1);

    // all warehouses shown: only the chosen warehouse's rows are posted
    fx.count.Open(fx.today);
    EXPECT_EQ(fx.count.PostQuantities(3).size(), 1u);
    EXPECT_EQ(fx.count.PostSecondary(3).size(), 1u);
    const std::string d6204 = "6.8", d39 = "7.4";
    EXPECT_EQ(fx.documents(), (Rows{"801|3|-1|39|1|3|0|7.4|3", "802|3|-1|38|-1|2|0|6.8|3", "801|3|-1|41|1|0|4|8.6|3"}));
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, 38), a - 2);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, 39), b + 3);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, 40), c);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 1, 4), w1);
    EXPECT_EQ(fx.rows("select count(*) from ck_pdda where ckid = 3 and isnull(bz,'') <> '已生成报损、报溢单'"), Rows{"0"});
    EXPECT_EQ(fx.rows("select count(*) from ck_pdda where ckid <> 3 and bz = '已生成报损、报溢单'"), Rows{"0"});

    // a second posting of the same count is refused; a posted row keeps its count
    Rows made = fx.documents();
    fx.count.Open(fx.today, {3, {}, {}});
    EXPECT_FALSE(fx.count.HasUnposted(3));
    EXPECT_EQ(refusal([&]() { fx.count.PostQuantities(3); }), "已经生成报损、报溢单");
    EXPECT_EQ(fx.documents(), made);
    EXPECT_EQ(refusal([&]() { fx.count.SetCounted(rowOf(fx.count, 38), 0); }), "该行已生成报损、报溢单，不能修改");
    EXPECT_DOUBLE_EQ(data::CellNumber(fx.count.rows(), rowOf(fx.count, 38), "pdsl"), a - 2);
}

TEST(StockCount, AFailedQuantityPassLeavesTheCountUnposted) {
    CountFixture fx;
    fx.count.Open(fx.today, {3, {}, {}});
    fx.count.SetCounted(rowOf(fx.count, 38), 0);
    fx.count.SetCounted(rowOf(fx.count, 39), 5000);
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where frmmc = '02.06.01' and ryid = " + str(data::CurrentSession().operatorKey));
    EXPECT_EQ(refusal([&]() { fx.count.PostQuantities(3); }), "无此权限");
    EXPECT_TRUE(fx.documents().empty());
    EXPECT_EQ(fx.posted(), 0);
    EXPECT_TRUE(fx.count.HasUnposted(3));
    fx.conn().execute("update sys_czyqxb set qxzt = 1 where frmmc = '02.06.01' and ryid = " + str(data::CurrentSession().operatorKey));
    EXPECT_EQ(fx.count.PostQuantities(3).size(), 2u);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, 38), 0);
}

TEST(StockCount, SnapshotByTheLinesWarehouseClearingAndDeletingADate) {
    AppFixture fx;
    // a document whose line lies in another warehouse than its header
    {
        core::TransactionScope t(&fx.conn());
        tdbjl h(&fx.conn());
        h.set("DJLX", 13);
        h.set("DWID", 5);
        h.set("DJRQ", QDate(2026, 6, 1));
        h.set("ckid", 1);
        h.set("djbh", QStringLiteral("PDX1"));
        h.Save();
        tdbjlsub s(&fx.conn());
        s.set("sub_id", h.Id());
        s.set("sub_ckid", 4);
        s.SetItem(47);
        s.set("sub_wpsl", 7.0);
        s.set("sub_fg", 1);
        s.set("sub_djrq", QDate(2026, 6, 1));
        s.Save();
        t.commit();
    }
    StockCount count(&fx.conn());
    const QDate d(2026, 6, 30);
    EXPECT_GT(count.TakeSnapshot(d), 0);
    // the balance on the count date, where the lines put it
    const std::string onDate = fx.rows("select sum(a.sub_fg*a.sub_wpsl) from dbjlsub a join dbjl b on a.sub_id = b.id where b.nf = 2026 and b.djrq <= '2026-06-30' "
                                       "and a.sub_ckid = 4 and a.sub_wpid = 47").at(0);
    EXPECT_EQ(fx.rows("select ckid, kcsl, pdsl, cl from ck_pdda where wpid = 47 order by ckid"), (Rows{"4|" + onDate + "|" + onDate + "|0"}));
    EXPECT_EQ(fx.rows("select count(*) from ck_pdda a join jc_wpinfo b on a.wpid = b.id where b.wp_tyf = 1"), Rows{"0"});

    // counts cleared: the whole book stock is short, rows without stock stay
    count.Open(d, {4, {}, {}});
    EXPECT_EQ(count.ClearCounts(), count.rows().recordCount());
    int r = rowOf(count, 47);
    EXPECT_DOUBLE_EQ(data::CellNumber(count.rows(), r, "pdsl"), 0);
    EXPECT_DOUBLE_EQ(data::CellNumber(count.rows(), r, "cl"), -data::CellNumber(count.rows(), r, "kcsl"));

    // a second date adds its own rows; deleting a date removes only its rows
    EXPECT_GT(count.TakeSnapshot(QDate(2026, 7, 31)), 0);
    EXPECT_EQ(count.Dates(), (std::vector<QDate>{d, QDate(2026, 7, 31)}));
    count.DeleteDate(d);
    EXPECT_EQ(count.Dates(), std::vector<QDate>{QDate(2026, 7, 31)});
}

TEST(StockCount, ImportReportsBadRowsByRow) {
    CountFixture fx;
    fx.count.Open(fx.today, {3, {}, {}});
    const double a = StockQty(&fx.conn(), 3, 38);
    data::Sheet sheet = {
        {"仓库名称", "商品编号", "商品名称", "盘点数量", "辅助盘点数量"},
        {"成品库", "6204", "深沟球轴承", "2990", ""},          // 2: good
        {"成品库", "NOSUCH", "", "1", ""},                     // 3: not in this count
        {"成品库", "6205", "", "abc", ""},                     // 4: not a number
        {"成品库", "6205-2RS", "", "-1", ""},                  // 5: below zero
        {"成品库", "6204", "", "5", ""},                       // 6: twice
        {"原材料库", "GCR15.YG32", "", "1", ""},               // 7: another warehouse's item
        {"成品库", "30205", "", "", ""},                       // 8: not counted: left alone
        {"成品库", "6204-2RS", "", "1,800.5", "2"},            // 9: good, with its secondary count
    };
    StockCount::ImportResult res = fx.count.Import(sheet, 3);
    EXPECT_EQ(res.updated, 2);
    EXPECT_EQ(res.problems, (QStringList{"第3行：商品编号 NOSUCH 不在该仓库的盘点单中", "第4行：盘点数量「abc」不是数字", "第5行：盘点数量不能小于零",
                                         "第6行：商品编号 6204 与第2行重复", "第7行：商品编号 GCR15.YG32 不在该仓库的盘点单中"}));
    EXPECT_TRUE(res.summary().startsWith("导入完成：更新 2 行，拒绝 5 行\n第3行"));
    EXPECT_DOUBLE_EQ(data::CellNumber(fx.count.rows(), rowOf(fx.count, 38), "cl"), 2990 - a);
    EXPECT_DOUBLE_EQ(data::CellNumber(fx.count.rows(), rowOf(fx.count, 39), "pdsl"), 1800.5);
    EXPECT_DOUBLE_EQ(data::CellNumber(fx.count.rows(), rowOf(fx.count, 39), "cl1"), 2);
    EXPECT_EQ(refusal([&]() { fx.count.Import({{"编号", "数量"}}, 3); }), "表格第1行应有「商品编号」和「盘点数量」两列（导出Excel的格式）");
    EXPECT_EQ(refusal([&]() { fx.count.Import(sheet, 0); }), "请指定仓库名称");
}
