// The purchasing windows offscreen: the order list's pages and actions, the purchase receipt taking
// order lines and saving, the steel documents' printed forms and the steel a processor holds; the
// outsourcing issue, its list and the processor balance.
#include "purchasing_support.h"
#include "data/tool.h"
#include "purchasing/purchasedocs.h"
#include "purchasing/screens/orders.h"
#include "purchasing/screens/outsourcing.h"
#include "purchasing/screens/outsourcingreports.h"
#include "purchasing/screens/purchasedocs.h"
#include "ui/report.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace purchasing;
using purchasingtest::S;
using testsupport::AppFixture;

namespace {

QStringList numbers(engine::Dataset& d) {
    QStringList out;
    for (int r = 0; r < d.recordCount(); ++r) out << data::CellText(d, r, "DJBH");
    return out;
}
bool select(Tfrm_cgddgl& l, const QString& number) {
    for (int r = 0; r < l.orders().recordCount(); ++r)
        if (data::CellText(l.orders(), r, "DJBH") == number) {
            l.grid()->setCurrentRow(r);
            return true;
        }
    return false;
}
void copyTemplate(AppFixture& fx, const QString& name) {
    QDir().mkpath(fx.app() + "pri");
    QFile::copy(QStringLiteral(PMAIN_PROGRAM_DIR "pri/") + name + ".rmf", fx.app() + "pri/" + name + ".rmf");
}

TEST(PurchaseOrderList, PagesAndApproval) {
    AppFixture fx;
    // an order written elsewhere without approval text counts as not approved
    fx.conn().execute("insert into cg_dd(ID, DWID, DJRQ, DJBH) values (90, 5, '2026-12-02', 'EXT1')");
    Tfrm_cgddgl l;
    EXPECT_EQ(l.windowTitle(), "采购订单管理");
    EXPECT_EQ(numbers(l.orders()), (QStringList{"CG20261201001", "EXT1", "CG20261209001"}));
    ASSERT_TRUE(select(l, "CG20261201001"));
    EXPECT_EQ(l.orderLines().recordCount(), 2);
    l.Run(OrderAction::Approve);
    EXPECT_EQ(fx.prompter.told.last(), "处理成功");
    EXPECT_FALSE(numbers(l.orders()).contains("CG20261201001"));
    l.showPage(Tfrm_cgddgl::Approved);
    EXPECT_EQ(numbers(l.orders()), (QStringList{"CG20261116001", "CG20261124001", "CG20261201001"}));
    l.showPage(Tfrm_cgddgl::Completed);
    EXPECT_EQ(numbers(l.orders()), (QStringList{"CG20260105001", "CG20260212001"}));
    // an action of another page refuses and changes nothing
    ASSERT_TRUE(select(l, "CG20260105001"));
    l.Run(OrderAction::Unapprove);
    EXPECT_EQ(fx.prompter.told.last(), "错误:当前订单已经完成了，故不能取消审核");
    EXPECT_EQ(numbers(l.orders()).size(), 2);
}

TEST(PurchaseReceiptWindow, TakesOrderLinesAndSaves) {
    AppFixture fx;
    int cages = std::stoi(fx.rows("select a.autoid from cg_ddsub a, cg_dd b where a.sub_fid = b.id and b.djbh = 'CG20261124001' order by a.autoid").at(0));
    Tfrm_cgrkddj w;
    EXPECT_EQ(w.windowTitle(), "其他入库单");
    bool headed = false;
    for (auto* l : w.findChildren<QLabel*>()) headed = headed || l->text() == "采购入库单";
    EXPECT_TRUE(headed);
    EXPECT_TRUE(w.printButton()->isHidden());
    EXPECT_TRUE(w.document().headerText("djbh").startsWith("CGRK"));
    EXPECT_EQ(w.document().headerText("fjsm"), "采购入库");
    EXPECT_EQ(w.takeOrderLines({cages}), 1);
    w.warehouseBox()->setCurrentIndex(w.warehouseBox()->findData(1));
    // the order line fills the empty line a new document opens on
    EXPECT_EQ(w.document().lineCount(), 1);
    EXPECT_EQ(w.lines()->columns()[w.lines()->view()->currentIndex().column()].field.toStdString(), "sub_wpdj");
    ASSERT_TRUE(w.save()) << fx.prompter.told.join("|").toStdString();
    EXPECT_EQ(fx.prompter.told.last(), "保存成功!!!");
    EXPECT_EQ(fx.rows("select sub_rksl from cg_ddsub where autoid = " + S(cages)), std::vector<std::string>{"20000"});
    EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_id = " + S(w.savedId())), std::vector<std::string>{"1"});
}

TEST(SteelWindows, PrintedFormsAndSteelHeld) {
    AppFixture fx;
    copyTemplate(fx, "委外加工单");
    copyTemplate(fx, "委外加工入库单");
    int order = std::stoi(fx.rows("select id from dbjl where djbh = 'WJ20261110001'").at(0));
    Tfrm_wxjgd o(order);
    EXPECT_EQ(o.windowTitle(), "采购单");
    QString html = ui::RenderReportFile("委外加工单", o.reportData());
    for (const char* text : {"委外加工单", "WJ20261110001", "新昌轴承套圈加工厂", "兴澄特钢销售公司", "6205.WQ.MP", "30205.WQ.MP", "380"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;

    // the pick of open order lines offers each line's own blank first among the tube's yields
    Tfrm_jgdsel pick(10);
    ASSERT_EQ(pick.openLines().recordCount(), 2);
    for (int row : {1, 0}) {
        pick.grid()->setCurrentRow(row);
        EXPECT_EQ(pick.chosenYield(), std::stoi(fx.rows("select id from jc_mhqzs where mqwpid = " + S(data::CellInt(pick.openLines(), row, "sub_fzwpid"))).at(0)));
    }

    Tfrm_wxjrkd r;
    EXPECT_EQ(r.windowTitle(), "采购入库单");
    r.setPartner(10);
    int line = std::stoi(fx.rows("select autoid from dbjlsub where sub_id = " + S(order) + " and sub_fzwpid = (select id from jc_wpinfo where wp_no = '30205.WQ.MP')").at(0));
    int row = TakeSteelOrderLine(r.document(), line, 0);
    r.lines()->refresh();
    r.lines()->setCurrentRow(row);
    r.showSteelHeld();
    EXPECT_EQ(r.steelLabel()->text(), " 库存数量：20");   // 30 tubes sent, 10 consumed
    html = ui::RenderReportFile("委外加工入库单", r.reportData());
    for (const char* text : {"委外加工入库单", "30205.WQ.MP", "GCR15.GG55", "WJ20261110001"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
}

TEST(OutsourcingWindows, IssueListPrintGateAndProcessorBalance) {
    AppFixture fx;
    copyTemplate(fx, "委外领料单");
    // the demonstration's heat treatment: 480 out, 300 back, drawn as not fully returned
    Tfrm_whdcx list;
    EXPECT_EQ(list.windowTitle(), "委外出库查询");
    int row = -1;
    for (int r = 0; r < list.issues().recordCount(); ++r)
        if (data::CellText(list.issues(), r, "DJBH") == "WC20261207001") row = r;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(list.grid()->model()->data(list.grid()->model()->index(row, 0), Qt::BackgroundRole).isValid());
    list.grid()->setCurrentRow(row);
    ASSERT_EQ(list.lines().recordCount(), 1);
    EXPECT_DOUBLE_EQ(data::CellNumber(list.lines(), 0, "wfsl"), 180);

    Tfrm_whckd issue(1);
    EXPECT_EQ(issue.windowTitle(), "委外出库单");
    QString html = ui::RenderReportFile("委外领料单", issue.reportData());
    for (const char* text : {"委外领料单", "WC20261207001", "宏达热处理厂", "热处理", "RW20261203001", "480"}) EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;

    // a new issue: no process, no choice; not approved, no print
    Tfrm_whckd fresh(0);
    EXPECT_FALSE(fresh.ChooseTaskOrders());
    fresh.Print(false);
    EXPECT_EQ(fx.prompter.told, (QStringList{"请选择工序名称", "要审核好后，才能打印"}));

    // the processor balance: 常州环锻套圈厂 holds 4 Φ50 tubes after its corrections
    Tfrm_whzk balance;
    EXPECT_EQ(balance.windowTitle(), "委外单位报表");
    balance.filter()->setCurrentIndex(0);
    for (int r = 0; r < balance.grid()->dataset()->recordCount(); ++r)
        if (data::CellInt(*balance.grid()->dataset(), r, "ID") == 9) balance.grid()->setCurrentRow(r);
    ASSERT_EQ(balance.balances().recordCount(), 1);
    EXPECT_EQ(data::CellText(balance.balances(), 0, "wp_no"), "GCR15.GG50");
    EXPECT_DOUBLE_EQ(data::CellNumber(balance.balances(), 0, "qmcl"), 4);
}

} // namespace
