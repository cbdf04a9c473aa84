// The wage windows as the payroll clerk uses them: a period made in "审核时间设置", its receipts shown
// (those without a rate apart), approved with the caption turning to "反审", a coefficient typed on a
// receipt, a second approval refused, the period revoked; the wage summary with its detail, and the
// coefficient approval over ticked lines.
#include "support/appfixture.h"
#include "production/screens/wages.h"
#include "ui/tabs.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <gtest/gtest.h>

using namespace production;
using testsupport::AppFixture;
using Rows = std::vector<std::string>;

TEST(WageWindows, TheClerkApprovesAMonthAndReadsTheWages) {
    AppFixture fx;
    // January of the demonstration: 14 receipts; one of them without a rate
    fx.conn().execute("update sc_rkd set sub_jqdj = 0, sub_jqgz = 0 where id = 3");
    Tfrm_jqgzp w;
    EXPECT_EQ(w.windowTitle(), "计件工资处理");
    {
        Tfrm_jqgzp1 d(0, &w);
        EXPECT_EQ(d.windowTitle(), "审核时间设置");
        d.setDates(QDate(2026, 1, 1), QDate(2026, 1, 31));
        ASSERT_TRUE(d.Save()) << fx.prompter.told.join("|").toStdString();
        w.Query(d.period());
    }
    ASSERT_EQ(w.periods().recordCount(), 1);
    EXPECT_EQ(w.receipts().recordCount(), 14);
    w.zeroRateBox()->setChecked(true);
    EXPECT_EQ(w.receipts().recordCount(), 1);
    w.zeroRateBox()->setChecked(false);
    EXPECT_EQ(w.approveAction()->text(), "审核");
    ASSERT_TRUE(w.ApproveOrRevoke()) << fx.prompter.told.join("|").toStdString();
    EXPECT_EQ(fx.prompter.told.last(), "计件工资处理成功!!!");
    EXPECT_EQ(w.approveAction()->text(), "反审");
    EXPECT_EQ(fx.rows("select count(*) from sc_rkd where sub_gzsh = 1"), (Rows{"14"}));
    // the receipt without a rate has its route rate again
    EXPECT_EQ(fx.rows("select sub_jqdj, sub_jqgz from sc_rkd where id = 3"), (Rows{"0.1|148.2"}));
    // a coefficient typed on a receipt: rate and wage follow at once
    int row = -1;
    for (int r = 0; r < w.receipts().recordCount(); ++r)
        if (data::CellInt(w.receipts(), r, "ID") == 3) row = r;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(w.ChangeCoefficient(row, 1.5));
    EXPECT_EQ(fx.rows("select sub_jqbl, sub_jqgz from sc_rkd where id = 3"), (Rows{"1.5|222.3"}));
    EXPECT_DOUBLE_EQ(data::CellNumber(w.receipts(), row, "sub_jqgz"), 222.3);
    // the approved period: its dates stay, and "反审" opens it again
    {
        Tfrm_jqgzp1 d(w.currentPeriod(), &w);
        d.setDates(QDate(2026, 1, 1), QDate(2026, 2, 28));
        EXPECT_FALSE(d.Save());
        EXPECT_EQ(fx.prompter.told.last(), "错误:此期间已经审核了,不能保存");
    }
    ASSERT_TRUE(w.ApproveOrRevoke());
    EXPECT_EQ(w.approveAction()->text(), "审核");
    EXPECT_EQ(fx.rows("select count(*) from sc_rkd where sub_gzsh = 1"), (Rows{"0"}));
    fx.prompter.answers = {true};
    EXPECT_TRUE(w.DeletePeriod());
    EXPECT_EQ(fx.prompter.told.last(), "删除成功!!!");
    EXPECT_EQ(w.periods().recordCount(), 0);

    // "计件工资汇总表" over January: one row per worker, the detail of one in a tab
    Tfrm_jqgzpb summary;
    summary.setDates(QDate(2026, 1, 1), QDate(2026, 1, 31));
    summary.Query();
    EXPECT_GT(summary.rows().recordCount(), 3);
    EXPECT_EQ(data::CellText(summary.rows(), 0, "rybh").isEmpty(), false);
    Tfrm_jqgzmx detail(data::CellText(summary.rows(), 0, "sub_czy"), QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_GT(detail.rows().recordCount(), 0);
    EXPECT_GT(detail.items().recordCount(), 0);

    // "计件系数审核管理": the January lines, all ticked and approved
    Tfrm_xssh lines;
    lines.setDates(QDate(2026, 1, 1), QDate(2026, 1, 31));
    lines.includeOpenBox()->setChecked(true);
    lines.Query();
    const int count = lines.rows().recordCount();
    ASSERT_GT(count, 0);
    lines.TickRows(Tfrm_xssh::Open);
    lines.Run(true);
    EXPECT_EQ(fx.rows("select count(*) from sc_rwdsub where sub_xssh = 1 and sub_xdrq >= '2026-01-01' and sub_xdrq <= '2026-01-31'"), (Rows{std::to_string(count)}));
    lines.includeOpenBox()->setChecked(false);
    lines.Query();
    EXPECT_EQ(lines.rows().recordCount(), count);
}
