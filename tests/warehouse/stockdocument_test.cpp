// The stock document model without any window: the edit rules of the other receipt and issue,
// typed items resolved or refused by row, numbers checked as typed, the kinds' types.
#include "support/appfixture.h"
#include "data/apperror.h"
#include "warehouse/dbjl.h"
#include "warehouse/stockdocument.h"
#include <gtest/gtest.h>

using namespace warehouse;
using testsupport::AppFixture;

namespace {

engine::Value N(double d) { return engine::Value::real(d); }
engine::Value T(const char* s) { return engine::Value::text(s); }
int itemId(AppFixture& fx, const char* no) { return std::stoi(fx.rows(std::string("select id from jc_wpinfo where wp_no = '") + no + "'").at(0)); }

TEST(StockDocumentRules, ReceiptAmountsAndPiecesFromWeights) {
    AppFixture fx;
    StockDocument d(&fx.conn(), OtherReceiptKind());
    d.load(0);
    EXPECT_FALSE(d.isModified());
    int r = d.appendLine();
    d.fillItem(r, itemId(fx, "6204"));
    EXPECT_EQ(d.lineText(r, "wp_no"), "6204");
    struct Step { const char* field; double value; double qty, amount; } steps[] = {
        {"sub_wpdj", 2.5, 0, 0},         // price alone: no quantity yet
        {"sub_wpsl", 10, 10, 25},        // quantity × price
        {"sub_kgs", 120, 0, 0},          // weight per piece without total weight: nothing
        {"sub_zzl", 2.51, 301, 752.5},   // 120 × 2.51 = 301.2, truncated
        {"sub_zzl", 2.5, 300, 750},
        {"sub_wpdj", 3, 300, 900},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.field);
        d.setLineValue(r, s.field, N(s.value));
        EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpsl"), s.qty);
        EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpje"), s.amount);
    }
    EXPECT_TRUE(d.isModified());
}

TEST(StockDocumentRules, IssueTakesTheCostAndKeepsTheAmountCurrent) {
    AppFixture fx;
    int a = itemId(fx, "6205");
    // stock at a known cost in warehouse 2
    StockDocument in(&fx.conn(), OtherReceiptKind());
    in.load(0);
    in.setWarehouse(2);
    int r = in.appendLine();
    in.fillItem(r, a);
    in.setLineValue(r, "sub_wpsl", N(10));
    in.setLineValue(r, "sub_wpdj", N(4.5));
    ASSERT_GT(in.save(), 0);

    StockDocument d(&fx.conn(), OtherIssueKind());
    d.load(0);
    d.setWarehouse(2);
    r = d.appendLine();
    d.fillItem(r, a);
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpdj"), 4.5);   // the moving average of the warehouse
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "kcs"), 10);          // the stock column
    d.setLineValue(r, "sub_wpsl", N(4));
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpje"), 18);
    d.setLineValue(r, "sub_kgs", N(2));
    d.setLineValue(r, "sub_zzl", N(1.5));                  // the issue does not truncate: 3
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpsl"), 3);
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpje"), 13.5);
    // an issue needs its partner
    try {
        d.save();
        ADD_FAILURE() << "saved without partner";
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), "单位名称为空，故不能保存!!!");
    }
}

TEST(StockDocumentLines, TypedItemsResolveOrRefuseNamingTheirRow) {
    AppFixture fx;
    StockDocument d(&fx.conn(), OtherReceiptKind());
    d.load(0);
    d.setWarehouse(2);
    d.setHeaderValue("djbh", T("TYPED1"));
    // line 1 picked, line 2 typed by number, line 3 blank (Enter past the last line), line 4 typed wrong
    int picked = d.appendLine();
    d.fillItem(picked, itemId(fx, "6204"));
    d.setLineValue(picked, "sub_wpsl", N(5));
    int typed = d.appendLine();
    d.setLineValue(typed, "wp_no", T("6205"));
    d.setLineValue(typed, "sub_wpsl", N(7));
    d.appendLine();
    int wrong = d.appendLine();
    d.setLineValue(wrong, "wp_mc", T("没有这种物品"));
    d.setLineValue(wrong, "sub_wpsl", N(1));
    try {
        d.save();
        ADD_FAILURE() << "saved with an unknown item";
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), "错误:第4行：找不到物品「没有这种物品」，请选择物品");
    }
    EXPECT_EQ(fx.rows("select count(*) from dbjl where djbh = 'TYPED1'"), std::vector<std::string>{"0"});
    // the typed number found its item meanwhile
    EXPECT_EQ(d.lineInt(typed, "sub_wpid"), itemId(fx, "6205"));
    // a quantity without any item is refused too
    d.setLineValue(wrong, "wp_mc", T(""));
    try {
        d.save();
        ADD_FAILURE() << "saved a line without item";
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), "错误:第4行没有选择物品，不能保存");
    }
    d.removeLine(wrong);
    int id = d.save();
    EXPECT_EQ(fx.rows("select count(*), sum(sub_wpsl) from dbjlsub where sub_id = " + std::to_string(id)), std::vector<std::string>{"2|12"});
    EXPECT_FALSE(d.isModified());
}

TEST(StockDocumentLines, NumbersAreCheckedAsTyped) {
    AppFixture fx;
    StockDocument d(&fx.conn(), OtherReceiptKind());
    d.load(0);
    int r = d.appendLine();
    d.setLineValue(r, "sub_wpdj", T(" 12.5 "));
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpdj"), 12.5);
    try {
        d.setLineValue(r, "sub_wpdj", T("abc"));
        ADD_FAILURE() << "text accepted as a price";
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), "错误:第1行「单价」请输入数字");
    }
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpdj"), 12.5);
}

TEST(StockDocumentKinds, KindBoxGivesTheType) {
    AppFixture fx;
    struct K { const DocumentKind& kind; const char* fjsm; bool opening; int type; } cases[] = {
        {OtherReceiptKind(), "其他入库", false, 13}, {OtherReceiptKind(), "返工入库", false, 2302}, {OtherReceiptKind(), "采购入库", false, 2303},
        {OtherReceiptKind(), "委外入库", false, 13},  {OtherReceiptKind(), "其他入库", true, 100},  {OtherIssueKind(), "其他出库", false, 23},
        {OtherIssueKind(), "返工出库", false, 2301},   {OtherIssueKind(), "委外出库", false, 23},
    };
    for (const K& c : cases) {
        StockDocument d(&fx.conn(), c.kind);
        d.load(0);
        d.setOpening(c.opening);
        d.setKind(c.fjsm);
        EXPECT_EQ(d.type(), c.type) << c.fjsm;
    }
    EXPECT_EQ(FindDocumentKind("other issue"), &OtherIssueKind());
}

} // namespace

namespace {
TEST(StockDocumentRules, PricesKeepTheirScaleAndAmountsTwoDecimals) {
    AppFixture fx;
    StockDocument d(&fx.conn(), OtherReceiptKind());
    d.load(0);
    int r = d.appendLine();
    d.setLineValue(r, "sub_wpdj", N(1.23456));   // decimal(18,4): 1.2346
    d.setLineValue(r, "sub_wpsl", N(3));
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpdj"), 1.2346);
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpje"), 3.70);     // 3.7038 to the cent
    d.setLineValue(r, "sub_wpdj", N(0.0015));
    d.setLineValue(r, "sub_wpsl", N(1));
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpje"), 0.0);      // 0.0015 to the cent, half away from zero: 0.00
    d.setLineValue(r, "sub_wpsl", N(5));
    EXPECT_DOUBLE_EQ(d.lineNumber(r, "sub_wpje"), 0.01);     // 0.0075
}
} // namespace

namespace {
// Lines that add stock skip their own check; what they replace is still checked, so a receipt cannot
// be lowered below what was issued from it, and a negative receipt line is still refused.
TEST(StockDocumentRules, AReceiptIsNotLoweredBelowWhatWasIssued) {
    AppFixture fx;
    ASSERT_EQ(fx.rows("select isnull(ck_yxfs,0) from jc_ckinfo where id = 1"), std::vector<std::string>{"0"});
    const int a = itemId(fx, "6204");
    const double before = StockQty(&fx.conn(), 1, a);
    auto save = [&](const DocumentKind& kind, int id, double qty) {
        StockDocument d(&fx.conn(), kind);
        d.load(id);
        d.setWarehouse(1);
        d.setHeaderValue("DWID", engine::Value::integer(std::stoi(fx.rows("select top 1 id from jc_dwinfo where dw_lx = 'K' and isnull(dw_sfxj,'') <> '*' order by id").at(0))));
        if (id == 0) d.fillItem(d.appendLine(), a);
        d.setLineValue(0, "sub_wpsl", N(qty));
        d.setLineValue(0, "sub_wpdj", N(2));
        return d.save();
    };
    auto refusal = [&](const DocumentKind& kind, int id, double qty) {
        try {
            save(kind, id, qty);
        } catch (const data::AppError& e) {
            return e.message();
        }
        return QString();
    };
    const int in = save(OtherReceiptKind(), 0, 5);
    ASSERT_GT(in, 0);
    ASSERT_GT(save(OtherIssueKind(), 0, before + 4), 0);
    EXPECT_TRUE(refusal(OtherReceiptKind(), in, 2).contains("不允许出现负数，(原材料库,6204,")) << "lowered below the issue";
    EXPECT_TRUE(refusal(OtherReceiptKind(), 0, -3).endsWith("负数不能保存 ")) << "a negative receipt line";
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 1, a), 1);
    EXPECT_GT(save(OtherReceiptKind(), in, 4), 0);   // down to exactly what was issued
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 1, a), 0);
}
} // namespace
