// The report windows on the small account set: generating, drilling down and back, the charts
// (drawn and exported), the ledger's earlier movements, the history's delete, opening documents.
#include "warehouse/reportfixture.h"
#include "data/session.h"
#include "ui/charts.h"
#include "ui/datagrid.h"
#include "ui/gridexport.h"
#include "warehouse/screens/stockreports.h"
#include "warehouse/stockledger.h"
#include "warehouse/stocksummaries.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace warehouse;
using testsupport::ReportFixture;

namespace {

// Samples only every second row and column, so a 960×380 chart gives 480×190 = 91200 samples. A
// count above 2000 means that a little over 2% of the sampled pixels are not pure white.
int inkOf(const QImage& img) {
    int ink = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
    return ink;
}

// Gives the first record whose displayed cell text equals the UTF-8 value, or -1 when none does.
// The status test asserts the result before using it; the history test passes it straight to
// setCurrentRow.
int rowOf(engine::Dataset& d, const char* field, const char* value) {
    for (int r = 0; r < d.recordCount(); ++r)
        if (data::CellText(d, r, field) == QString::fromUtf8(value)) return r;
    return -1;
}

} // namespace

TEST(BalanceReportWindow, GeneratesDrillsDownAndChartsTheMonths) {
    ReportFixture fx;
    Tfrm_kchzb w;
    EXPECT_EQ(w.windowTitle(), "库存收发存报表");
    w.fromEdit()->setDate(QDate(2026, 3, 1));
    w.toEdit()->setDate(QDate(2026, 3, 31));
    // Find only refilters what Generate has built, so before the first Generate the rows stay
    // closed.
    w.Find();   // nothing before the first "生成"
    EXPECT_FALSE(w.rows().isOpen());
    w.Generate();
    ASSERT_EQ(w.rows().recordCount(), 2);
    // Drill goes one level down. AllItems adds one more level, and each Back removes the last one,
    // so the counts below run 2, 1, 3, 1, 2.
    w.Drill("00001");
    ASSERT_EQ(w.rows().recordCount(), 1);
    EXPECT_EQ(data::CellText(w.rows(), 0, "wp_ccbm"), "0000100001");
    // The chart is only checked after a current row is set, and the title it carries is that
    // group's.
    w.grid()->setCurrentRow(0);
    EXPECT_FALSE(w.chart()->isEmpty());
    EXPECT_EQ(w.chart()->title(), "钢材 2026年各月收发存");
    QString png = fx.app() + "chart.png";
    ASSERT_TRUE(w.chart()->savePng(png));
    QImage img(png);
    EXPECT_EQ(img.size(), QSize(960, 380));
    // The image loaded back must have the exported size and real drawing in it, not just a blank
    // canvas.
    EXPECT_GT(inkOf(img), 2000);
    w.AllItems();
    EXPECT_EQ(w.rows().recordCount(), 3);
    w.Back();
    EXPECT_EQ(w.rows().recordCount(), 1);
    w.Back();
    EXPECT_EQ(w.rows().recordCount(), 2);
    // a quote in a filter text is only text
    w.numberEdit()->setText("A'");
    w.Find();
    EXPECT_EQ(w.rows().recordCount(), 0);
    EXPECT_TRUE(fx.prompter.told.isEmpty()) << fx.prompter.told.join("|").toStdString();
    // the printout carries the two-level titles and the chart
    w.numberEdit()->clear();
    w.Find();
    // The export takes the grid's own columns, so the grouped header cell spanning three columns
    // comes from the grid layout. The chart is embedded inline as a base64 PNG rather than as a
    // file.
    QString html = ui::GridHtml(w.grid()->columns(), w.rows(), "库存收发存报表", w.chart()->image());
    EXPECT_TRUE(html.contains("colspan=\"3\" bgcolor=\"#e8eef5\">上期<")) << html.left(2000).toStdString();
    EXPECT_TRUE(html.contains("<img src=\"data:image/png;base64,"));
}

TEST(StockStatusWindow, LevelsChartByWarehouseAndTheLedger) {
    ReportFixture fx;
    Tfrm_kczk w;
    // The status window fills itself on construction; no Generate step is needed.
    ASSERT_EQ(w.rows().recordCount(), 2);
    int row = rowOf(w.rows(), "WP_CCBM", "00001");
    ASSERT_GE(row, 0);
    w.grid()->setCurrentRow(row);
    w.showChart();
    EXPECT_EQ(w.chart()->title(), "原材料 各仓库库存");
    EXPECT_GT(inkOf(w.chart()->image()), 2000);
    w.Descend(row);
    ASSERT_EQ(w.rows().recordCount(), 1);
    w.Back();
    EXPECT_EQ(w.rows().recordCount(), 2);
    // Both groups hold stock, so keeping only non-zero rows still leaves two.
    w.nonZeroBox()->setChecked(true);
    EXPECT_EQ(w.rows().recordCount(), 2);
    w.findEdit()->setText("成'");
    w.applyFilter();
    EXPECT_EQ(w.rows().recordCount(), 0);

    // The ledger reads the numbering that RenumberLedger writes, so it runs first. priorText joins
    // receipts, issues and balance before the from-date, in the same order as the PriorFigures
    // figures 130, 0 and 130 in the report tests.
    RenumberLedger(fx.conn(), 12);
    Tfrm_kcmxz ledger(12, QString(), {});
    ledger.findChild<QDateEdit*>("from")->setDate(QDate(2026, 3, 15));
    ledger.findChild<QDateEdit*>("to")->setDate(QDate(2026, 3, 31));
    ledger.Find();
    EXPECT_EQ(ledger.priorText(), "130|0|130");
    EXPECT_EQ(ledger.rows().recordCount(), 5);
}

TEST(BusinessHistoryWindow, FindsDeletesAndOpensDocuments) {
    ReportFixture fx;
    Tfrm_crjylc w;
    auto dates = w.findChildren<QDateEdit*>();
    dates[0]->setDate(QDate(2026, 1, 1));
    dates[1]->setDate(QDate(2026, 12, 31));
    // A quote in the remark filter must simply match nothing.
    w.remarkEdit()->setText("'");
    w.Find();
    EXPECT_EQ(w.documents().recordCount(), 0);
    w.remarkEdit()->clear();
    w.typeBox()->setCurrentText("其他出库单");
    w.Find();
    ASSERT_EQ(w.documents().recordCount(), 2);
    w.grid()->setCurrentRow(rowOf(w.documents(), "djbh", "D11"));
    // A queued true answers the delete confirmation. The asked list records the question so the
    // test can check it.
    fx.prompter.answers = {true};
    w.DeleteCurrent();
    EXPECT_EQ(fx.prompter.asked.value(0), "删除当前记录吗?");
    EXPECT_EQ(w.documents().recordCount(), 1);
    EXPECT_EQ(fx.rows("select count(*) from dbjl where id = 11"), std::vector<std::string>{"0"});
    // a production document: refused, still there
    w.typeBox()->setCurrentText("生产工序入库");
    w.Find();
    ASSERT_EQ(w.documents().recordCount(), 1);
    fx.prompter.answers = {true};
    w.DeleteCurrent();
    EXPECT_TRUE(fx.prompter.told.contains("错误:与生产工序关联的不能删除")) << fx.prompter.told.join("|").toStdString();
    // no window for production receipts yet; without the right of their window nothing opens
    fx.prompter.told.clear();
    // Document 10 is the production receipt refused above. Opening it reports a missing window;
    // once the window's right is revoked, the rights refusal is the first message instead.
    OpenStockDocument(10);
    EXPECT_EQ(fx.prompter.told.value(0), "「生产工序入库」尚未提供");
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where ryid = 1 and frmmc = '02.11'");
    fx.prompter.told.clear();
    OpenStockDocument(10);
    EXPECT_TRUE(fx.prompter.told.value(0).startsWith("无权限")) << fx.prompter.told.value(0).toStdString();
}

TEST(SummaryWindows, EachOpensAndTheAlarmLists) {
    ReportFixture fx;
    // Each factory must build a window with a non-empty title.
    for (auto make : {MakeItemStock, MakeStockSpread, MakeSingleStock, MakeSpecSummary, MakeSpecItems, MakeClassSummary, MakeIssueSummary, MakePartnerItems,
                      MakeOtherPartners}) {
        auto s = make();
        EXPECT_FALSE(s->windowTitle().isEmpty());
    }
    auto alarm = MakeStockAlarm();
    EXPECT_EQ(alarm->windowTitle(), "库存上下限报警");
    // run hands the progress object to the callback, which fills the alarm window's own rows for
    // warehouse 1. The grid must show that same dataset.
    alarm->run([&](const data::ReportProgress& p) { ListStockAlarm(fx.conn(), alarm->rows(), 1, p); });
    EXPECT_EQ(alarm->rows().recordCount(), 2);
    EXPECT_EQ(alarm->grid()->dataset(), &alarm->rows());
    auto moves = MakePartnerMoves(4, 0, -1, QDate(2026, 1, 1), QDate(2026, 12, 31));
    EXPECT_EQ(moves->rows().recordCount(), 2);
}
