// The windows of transfers, exchanges and the stock count as a storekeeper works them: the item
// pick refused without warehouses, the exchange's second grid, a count typed and posted twice.
#include "support/appfixture.h"
#include "data/session.h"
#include "data/tool.h"
#include "warehouse/dbjl.h"
#include "warehouse/screens/stockcount.h"
#include "warehouse/screens/transferdocs.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace warehouse;
using testsupport::AppFixture;
using Rows = std::vector<std::string>;

namespace {
constexpr int k6204 = 38, k6204rs = 39;

// Scans records in order and returns the first row whose integer field equals value, or -1 when no
// row matches.
int rowOf(engine::Dataset& d, const char* field, int value) {
    for (int r = 0; r < d.recordCount(); ++r)
        if (data::CellInt(d, r, field) == value) return r;
    return -1;
}
} // namespace

TEST(TransferWindow, AsksForBothWarehousesBeforeAnItemAndSaves) {
    AppFixture fx;
    Tfrm_tbd w;
    EXPECT_EQ(w.windowTitle(), "调拨单");
    // Each refused pick adds one message to the prompter, so these two calls give exactly the two
    // messages checked below, source first, then target.
    EXPECT_FALSE(w.canPickItem());
    w.sourceBox()->setCurrentIndex(w.sourceBox()->findData(3));
    EXPECT_FALSE(w.canPickItem());
    w.targetBox()->setCurrentIndex(w.targetBox()->findData(4));
    EXPECT_TRUE(w.canPickItem());
    EXPECT_EQ(fx.prompter.told, (QStringList{"请选择好出库仓库", "请选择好入库仓库"}));
    TransferDocument& d = w.document();
    ASSERT_EQ(d.lineCount(), 1);   // a new transfer opens on its first line
    d.fillItem(0, k6204);
    d.setLineValue(0, "sub_wpsl", engine::Value::real(7));
    // On failure the prompter's messages are joined with '|' so the refusal text appears in the
    // test output.
    ASSERT_TRUE(w.save()) << fx.prompter.told.join("|").toStdString();
    // The seven units land in warehouse 4, the target chosen above.
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 4, k6204), 7);
}

TEST(ExchangeWindow, TheGoodsInHaveTheirOwnGrid) {
    AppFixture fx;
    Tfrm_dhd w;
    w.show();
    // Shown and made active so that setFocus really moves focus; deleteLine acts on the grid that
    // last had it.
    QApplication::setActiveWindow(&w);
    ExchangeDocument& d = w.document();
    ASSERT_NE(w.lineGrid(ExchangeDocument::In), nullptr);
    EXPECT_EQ(w.lineGrid(ExchangeDocument::In)->dataset(), &d.lines(ExchangeDocument::In));
    d.setPartner(12);
    d.setSource(3);
    d.setTarget(3);
    d.fillItem(0, k6204, ExchangeDocument::Out);
    d.setLineValue(0, "sub_wpsl", engine::Value::real(2), ExchangeDocument::Out);
    d.fillItem(0, k6204rs, ExchangeDocument::In);
    d.setLineValue(0, "sub_wpsl", engine::Value::real(3), ExchangeDocument::In);
    // Adds row 1 to the goods-in grid only; deleting it must leave the goods-out grid untouched.
    d.appendLine(ExchangeDocument::In);
    w.lineGrid(ExchangeDocument::In)->refresh();
    // "删行" works in the grid last used
    w.lineGrid(ExchangeDocument::In)->view()->setFocus();
    // Lets the focus change be delivered before deleteLine reads which grid was last used.
    QApplication::processEvents();
    w.lineGrid(ExchangeDocument::In)->setCurrentRow(1);
    w.deleteLine();
    EXPECT_EQ(d.lineCount(ExchangeDocument::In), 1);
    EXPECT_EQ(d.lineCount(ExchangeDocument::Out), 1);
    EXPECT_DOUBLE_EQ(d.lineNumber(0, "kcs", ExchangeDocument::In), StockQty(&fx.conn(), 3, k6204rs));
    ASSERT_TRUE(w.save()) << fx.prompter.told.join("|").toStdString();
    // Only the surviving goods-in line is stored: item 39 with quantity 3.
    EXPECT_EQ(fx.rows("select sub_wpid, sub_sl from ck_thdsub2"), Rows{"39|3"});
}

TEST(StockCountWindow, AStorekeeperCountsAWarehouseAndPostsIt) {
    AppFixture fx;
    Tfrm_pd w;
    w.TakeSnapshot();
    ASSERT_EQ(w.dates().recordCount(), 1);
    // A second snapshot on the same day is refused rather than adding another date.
    w.TakeSnapshot();
    EXPECT_TRUE(fx.prompter.told.last().endsWith("已经生成盘点档")) << fx.prompter.told.last().toStdString();
    w.Post();
    EXPECT_EQ(fx.prompter.told.last(), "请指定仓库名称");

    w.warehouseBox()->setCurrentIndex(w.warehouseBox()->findData(3));
    engine::Dataset& rows = w.count().rows();
    ASSERT_GT(rows.recordCount(), 0);
    // Choosing warehouse 3 reloads the count with only that warehouse's rows.
    for (int r = 0; r < rows.recordCount(); ++r) EXPECT_EQ(data::CellInt(rows, r, "ckid"), 3);
    const double book = StockQty(&fx.conn(), 3, k6204);
    // typed into the grid: the difference follows and the count is stored at once
    int r = rowOf(rows, "wpid", k6204);
    rows.moveTo(r);
    rows.setValue("pdsl", engine::Value::real(book - 4));
    rows.post();
    // Edited is called by hand, as the grid does after an edit: it recomputes cl = pdsl - book,
    // here (book - 4) - book = -4, and writes it to ck_pdda.
    w.Edited(r, "pdsl");
    EXPECT_DOUBLE_EQ(data::CellNumber(rows, r, "cl"), -4);
    EXPECT_EQ(fx.rows("select cl from ck_pdda where ckid = 3 and wpid = 38"), Rows{"-4"});
    // a count below zero is refused and the stored one shown again
    rows.moveTo(r);
    rows.setValue("pdsl", engine::Value::real(-1));
    rows.post();
    w.Edited(r, "pdsl");
    EXPECT_EQ(fx.prompter.told.last(), "保存失败!!!");
    EXPECT_DOUBLE_EQ(data::CellNumber(rows, r, "pdsl"), book - 4);

    fx.prompter.told.clear();
    w.Post();
    // Posting runs two passes, quantities then secondary quantities, each reporting once; the
    // shortage of 4 is taken off the book stock.
    EXPECT_EQ(fx.prompter.told, (QStringList{"调整库存数量!!!", "调整辅助数量!!!"}));
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204), book - 4);
    // A second posting is refused and the stock stays at book - 4.
    w.Post();
    EXPECT_EQ(fx.prompter.told.last(), "已经生成报损、报溢单");
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 3, k6204), book - 4);
}
