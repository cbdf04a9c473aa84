// The production windows as a planner uses them: an order typed, saved (its lines appear), a line
// finished and deleted, printed; the order list's filters and finishing; the route manager's
// search, step editing and the placeholder route; the route and rate table.
#include "support/appfixture.h"
#include "core/helpers.h"
#include "core/links.h"
#include "production/screens/routes.h"
#include "production/screens/taskorders.h"
#include "ui/report.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace production;
using testsupport::AppFixture;
using Rows = std::vector<std::string>;

namespace {
QLineEdit* input(QWidget& w, const char* label) {
    for (auto* e : w.findChildren<QLineEdit*>())
        if (e->accessibleName() == QString::fromUtf8(label)) return e;
    return nullptr;
}
} // namespace

TEST(TaskOrderWindow, APlannerTypesAnOrderSavesItAndWorksItsLines) {
    AppFixture fx;
    core::DeclareLinks();
    int item = std::stoi(fx.rows("select id from jc_wpinfo where wp_no = '30205.WQ'").at(0));
    Tfrm_scrwddj w(0);
    EXPECT_EQ(w.windowTitle(), "生产任务单");
    EXPECT_EQ(w.saveButton()->text(), "确定更改");
    EXPECT_TRUE(input(w, "生产任务单号：")->text().startsWith("RW"));
    w.SetItem(item);
    EXPECT_EQ(input(w, "部件名称：")->text(), "30205外圈");
    EXPECT_EQ(input(w, "工艺路线：")->text(), "30205外圈");
    QLineEdit* qty = input(w, "计划数量：");
    qty->setFocus();
    QTest::keyClicks(qty, "300");
    EXPECT_EQ(input(w, "计划投料量：")->text(), "300");   // one blank per ring
    input(w, "生产批号：")->setText("P-TEST");
    ASSERT_TRUE(w.SaveOrder()) << fx.prompter.told.join("|").toStdString();
    EXPECT_EQ(fx.prompter.told.last(), "保存成功!!!");
    int order = w.document().id();
    ASSERT_GT(order, 0);
    EXPECT_EQ(w.document().lineCount(), 7);
    EXPECT_EQ(w.lines()->dataset()->recordCount(), 7);
    EXPECT_EQ(fx.rows("select jlsl, jltlsl, scph, dywpid from sc_rwd where id = " + std::to_string(order)), (Rows{"300|300|P-TEST|27"}));

    // the first line: finishing is refused without receipts; with one it finishes, the caption follows
    w.lines()->setCurrentRow(0);
    EXPECT_EQ(w.finishButton()->text(), "设定完成");
    EXPECT_FALSE(w.ToggleLineFinished());
    EXPECT_EQ(fx.prompter.told.last(), "错误:没有发生入库，故不能审核");
    int line = w.currentLine();
    fx.conn().execute("insert into sc_rkd(id, sub_fid, sub_rkrq, sub_zpsl) values(5001, " + std::to_string(line) + ", '2026-12-12', 290)");
    EXPECT_TRUE(w.ToggleLineFinished());
    EXPECT_EQ(fx.prompter.told.last(), "设置完成!!");
    EXPECT_EQ(w.finishButton()->text(), "取消完成");
    EXPECT_TRUE(w.ToggleLineFinished());
    EXPECT_EQ(w.finishButton()->text(), "设定完成");

    // the line sheet is another window: until it is there the commands say so
    w.lines()->setCurrentRow(1);
    EXPECT_FALSE(w.EditLine(false));
    EXPECT_EQ(fx.prompter.told.last(), "「部件生产单」尚未提供");

    // deleting a line with receipts asks twice
    w.lines()->setCurrentRow(0);
    fx.prompter.answers = {true, false};
    EXPECT_FALSE(w.DeleteLine());
    EXPECT_EQ(fx.prompter.asked.last(), "当前已经有发生的记录，确认删除吗?");
    fx.prompter.answers = {true, true};
    EXPECT_TRUE(w.DeleteLine());
    EXPECT_EQ(fx.prompter.told.last(), "删除成功!!");
    EXPECT_EQ(w.document().lineCount(), 6);
    EXPECT_EQ(fx.rows("select count(*) from sc_rkd where id = 5001"), Rows{"0"});

    // the printed order
    QDir().mkpath(fx.app() + "pri");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PMAIN_PROGRAM_DIR "pri/生产任务单.rmf"), fx.app() + "pri/生产任务单.rmf"));
    QString html = ui::RenderReportFile("生产任务单", w.reportData());
    EXPECT_TRUE(html.contains(input(w, "生产任务单号：")->text()));
    EXPECT_TRUE(html.contains("磨外径"));
    EXPECT_TRUE(html.contains("30205外圈"));
}

TEST(TaskOrderWindow, ASecondOpenOrderOfTheItemIsNamedInTheNotice) {
    AppFixture fx;
    int item = std::stoi(fx.rows("select id from jc_wpinfo where wp_no = '6204.NQ'").at(0));
    Tfrm_scrwddj w(0);
    w.SetItem(item);
    input(w, "计划数量：")->setText("100");
    ASSERT_TRUE(w.SaveOrder());
    // the demonstration data holds open orders of this ring already
    int open = std::stoi(fx.rows("select count(*) from sc_rwd where wgzt = 0 and wpid = " + std::to_string(item)).at(0));
    ASSERT_GT(open, 1);
    EXPECT_EQ(fx.prompter.told.last(), QStringLiteral("已经产生了，重复的记录数 ,%1\n保存成功!!!").arg(open));
}

TEST(TaskOrderList, FiltersFinishesAndReopensOrders) {
    AppFixture fx;
    core::DeclareLinks();
    Tfrm_scrwd list;
    EXPECT_EQ(list.windowTitle(), "生产任务单管理");
    auto dates = list.findChildren<QDateEdit*>();
    ASSERT_EQ(dates.size(), 2);
    dates[0]->setDate(QDate(2026, 1, 1));
    dates[1]->setDate(QDate(2026, 12, 31));
    list.Query();
    int all = list.orders().recordCount();
    EXPECT_EQ(all, std::stoi(fx.rows("select count(*) from sc_rwd where xdrq >= '2026-01-01'").at(0)));
    auto* state = list.findChildren<QComboBox*>().at(0);
    state->setCurrentIndex(2);   // "已完成"
    list.Query();
    int finished = list.orders().recordCount();
    EXPECT_EQ(finished, std::stoi(fx.rows("select count(*) from sc_rwd where wgzt = 1").at(0)));
    EXPECT_GT(finished, 0);
    // "反审" of a finished order, then "审核" again (every line is finished)
    int id = list.currentOrder();
    EXPECT_TRUE(list.ToggleFinished());
    EXPECT_EQ(fx.prompter.told.last(), "取消设置完成");
    state->setCurrentIndex(1);   // "未完成"
    list.Query();
    ASSERT_TRUE(list.locateOrder(id));
    EXPECT_TRUE(list.ToggleFinished());
    EXPECT_EQ(fx.prompter.told.last(), "设置完成成功!!!");
    // the text filters: name or drawing number, number, batch; quotes are only text
    state->setCurrentIndex(0);
    input(list, "名称及图号：")->setText("6204内圈");
    input(list, "批号：")->setText("P26");
    list.Query();
    EXPECT_EQ(list.orders().recordCount(),
              std::stoi(fx.rows("select count(*) from sc_rwd a, jc_wpinfo b where a.wpid = b.id and b.wp_mc = '6204内圈' and a.scph like '%P26%'").at(0)));
    input(list, "任务单号：")->setText("O'Brien");
    list.Query();
    EXPECT_EQ(list.orders().recordCount(), 0);
    // an order with lines stays; the lines of the current order are shown below
    input(list, "任务单号：")->clear();
    list.Query();
    ASSERT_GT(list.orders().recordCount(), 0);
    EXPECT_GT(list.lines().recordCount(), 0);
    EXPECT_FALSE(list.DeleteOrder());
    EXPECT_EQ(fx.prompter.told.last(), "错误:已经有发生过的记录，故不能删除!!!");
}

TEST(RouteManager, SearchesRoutesAndSavesStepsAsTheyAreEdited) {
    AppFixture fx;
    Tfrm_gygxinfo s;
    EXPECT_EQ(s.windowTitle(), "工序管理");
    // the placeholder route never shows
    int listed = s.routes().recordCount();
    EXPECT_EQ(listed, std::stoi(fx.rows("select count(*) from jc_gyinfo where gy_gymc <> '无'").at(0)));
    s.Search("无", true);
    EXPECT_EQ(s.routes().recordCount(), 0);
    s.Search("6204.NQ", true);
    ASSERT_EQ(s.routes().recordCount(), 1);
    EXPECT_EQ(s.steps().recordCount(), 7);
    EXPECT_EQ(data::CellText(s.steps(), 1, "gxmc"), "热处理工 -- 热处理");
    EXPECT_EQ(data::CellText(s.steps(), 0, "ck_no"), "6204.NQ.MP");
    // a rate typed into the grid is the step's rate and the ring's rate at once
    int route = s.currentRoute();
    auto& steps = s.steps();
    steps.moveTo(6);
    steps.setValue("gy_de", engine::Value::real(0.05));
    steps.post();
    ASSERT_TRUE(s.SaveStep(6)) << fx.prompter.told.join("|").toStdString();
    EXPECT_EQ(fx.rows("select gy_de from jc_gxgy where gy_fid = " + std::to_string(route) + " and gy_xh = 7"), Rows{"0.05"});
    EXPECT_EQ(fx.rows("select djje from jc_gxdeinfo a, jc_wpinfo b where a.wpid = b.id and b.wp_no = '6204.NQ' and a.gxbh = '10'"), Rows{"0.05"});
    // a new step of a process comes after the last one; a refused save says so and reloads
    ASSERT_TRUE(s.AddStep("12"));
    EXPECT_EQ(s.steps().recordCount(), 8);
    EXPECT_EQ(data::CellInt(s.steps(), 7, "gy_xh"), 8);
    fx.conn().execute("insert into gx_gxjg(id, gyid) values(77, " + std::to_string(route) + ")");
    EXPECT_FALSE(s.DeleteStep(7));
    EXPECT_EQ(fx.prompter.told.last(), "删除失败");
    fx.conn().execute("delete from gx_gxjg where id = 77");
    EXPECT_TRUE(s.DeleteStep(7));
    EXPECT_EQ(s.steps().recordCount(), 7);
    // copy to a new route and paste there
    s.CopySteps();
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_GYINFO r(&fx.conn()); r.set("GY_GYMC", QStringLiteral("复制路线")); r.Save(); }, QString()));
    s.Search("复制路线", true);
    ASSERT_EQ(s.routes().recordCount(), 1);
    EXPECT_TRUE(s.PasteSteps());
    EXPECT_EQ(s.steps().recordCount(), 7);
}

TEST(RouteManager, TheRouteAndRateTablesLeaveThePlaceholderOut) {
    AppFixture fx;
    Tfrm_gxdeall all;
    EXPECT_EQ(all.rows().recordCount(), std::stoi(fx.rows("select count(*) from jc_gxgy a, jc_gyinfo b where a.gy_fid = b.id and b.gy_gymc <> '无'").at(0)));
    all.Filter("装配");
    EXPECT_EQ(all.rows().recordCount(), 8);
    EXPECT_EQ(Tfrm_detc::RatesSql(1).contains("isnull(djje,0)=0"), true);
    Tfrm_dhglA rates;
    int item = std::stoi(fx.rows("select id from jc_wpinfo where wp_no = '6204'").at(0));
    rates.ShowItem(item);
    EXPECT_EQ(rates.rates().recordCount(), 4);
}
