// The closing windows driven as a user does: a month closed and reopened from "月结处理", a year set
// up, opened and carried from "年结处理", and the reset dialog locked until its password is entered.
#include "support/appfixture.h"
#include "data/tool.h"
#include "warehouse/closing.h"
#include "warehouse/screens/closing.h"
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace warehouse;
using testsupport::AppFixture;

// The month-end window is driven through its own fields: January 2026 with number 1, first
// declined and then confirmed, then closed again over the same range and finally reopened.
TEST(MonthEndWindow, ClosesAndReopensTheLastMonth) {
    AppFixture fx;
    Tfrm_yj w;
    EXPECT_EQ(w.windowTitle(), "月结处理");
    // The number field starts at 0 and must be set before a closing can be accepted.
    EXPECT_EQ(w.numberEdit()->text(), "0");
    w.fromEdit()->setDate(QDate(2026, 1, 1));
    w.toEdit()->setDate(QDate(2026, 1, 31));
    w.numberEdit()->setText("1");
    // The prompter takes its answers in order, so false here is the reply to the confirmation
    // question; the month table then stays empty.
    fx.prompter.answers = {false};
    w.Close();   // the question answered No: nothing happens
    EXPECT_EQ(fx.rows("select count(*) from sj_yj"), std::vector<std::string>{"0"});
    fx.prompter.answers = {true};
    w.Close();
    EXPECT_EQ(fx.prompter.told.back(), "月结成功");
    EXPECT_EQ(w.months().recordCount(), 1);
    // After a confirmed closing, no January document may be left with a closed-month mark other
    // than 1.
    EXPECT_EQ(fx.rows("select count(*) from dbjl where djrq >= '2026-01-01' and djrq < '2026-02-01' and yjbz <> 1"), std::vector<std::string>{"0"});
    fx.prompter.answers = {true};
    w.Close();   // the same range again
    EXPECT_EQ(fx.prompter.told.back(), "错误:月结的时间不对");
    fx.prompter.answers = {true};
    // Reopening takes back the closing just made, so the window's month list is empty again.
    w.Reopen();
    EXPECT_EQ(fx.prompter.told.back(), "反月结成功");
    EXPECT_EQ(w.months().recordCount(), 0);
}

// The year-end window is checked through its two pages: a year is added in the period dialog,
// picked from the list, and carried into once with success and a second time with a refusal.
TEST(YearEndWindow, SetsUpOpensAndCarries) {
    AppFixture fx;
    Tfrm_jzdb w;
    EXPECT_EQ(w.windowTitle(), "年结处理");
    EXPECT_EQ(w.pages()->tabText(0), "年份设置");
    EXPECT_EQ(w.pages()->tabText(1), "期初数据结转下一年度");
    {
        // The period dialog proposes 2027 for a new period; saving it turns the two existing year
        // rows into three after Reload.
        Tfrm_ndqjsz d(0);
        EXPECT_EQ(d.windowTitle(), "年度期间设置");
        EXPECT_EQ(d.yearEdit()->text(), "2027");
        EXPECT_TRUE(d.Save());
    }
    w.Reload();
    ASSERT_EQ(w.years()->dataset()->recordCount(), 3);
    // The status expression maps VALUE1 to its two labels, and the newly saved 2027 row is not
    // opened.
    EXPECT_EQ(fx.rows("select kzbz from (select nf, case when VALUE1 = 1 then '已开账' else '末开账' end as kzbz from syscs) t where nf = 2027"),
              std::vector<std::string>{"末开账"});
    // Taking the row at index 1 fills the from and to years and switches to the carry page.
    w.TakeYear(1);   // 2026
    EXPECT_EQ(w.fromYear()->value(), 2026);
    EXPECT_EQ(w.toYear()->value(), 2027);
    EXPECT_EQ(w.pages()->currentIndex(), 1);
    w.carryDate()->setDate(QDate(2027, 1, 1));
    fx.prompter.answers = {true};
    w.Carry();
    EXPECT_EQ(fx.prompter.told.back(), "年结成功!!!");
    // The carry writes type-100 opening documents into 2027, so a second carry finds them and is
    // refused.
    EXPECT_GT(std::stoi(fx.rows("select count(*) from dbjl where djlx = 100 and nf = 2027").at(0)), 0);
    fx.prompter.answers = {true};
    w.Carry();
    EXPECT_EQ(fx.prompter.told.back(), "错误:已经发生初始单据了");
}

TEST(ResetWindow, RunsOnlyAfterThePasswordAndOffersABackup) {
    AppFixture fx;
    Tfrm_njcl d(0);
    EXPECT_EQ(d.windowTitle(), "年结存处理");
    // The run button stays disabled until the password from the settings is confirmed with Return;
    // a wrong entry leaves it disabled.
    EXPECT_FALSE(d.runButton()->isEnabled());
    QTest::keyClicks(d.passwordEdit(), "wrong");
    QTest::keyClick(d.passwordEdit(), Qt::Key_Return);
    EXPECT_FALSE(d.runButton()->isEnabled());
    d.passwordEdit()->clear();
    QTest::keyClicks(d.passwordEdit(), "qw90876mz");
    QTest::keyClick(d.passwordEdit(), Qt::Key_Return);
    EXPECT_TRUE(d.runButton()->isEnabled());
    // Choice 2 cancels at the backup question, so no reset record is written.
    fx.prompter.choices = {2};   // 取消
    d.Run();
    EXPECT_EQ(fx.rows("select count(*) from sys_nj"), std::vector<std::string>{"0"});
    // Choice 0 backs up before the run; the final message carries the backup path after the
    // full-width colon, which is cut out with section and checked on disk.
    fx.prompter.choices = {0};   // backed up first
    d.Run();
    EXPECT_TRUE(fx.prompter.told.back().startsWith("年结成功\n处理前的备份：")) << fx.prompter.told.join("|").toStdString();
    QString file = fx.prompter.told.back().section("：", 1);
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // One reset record for 2026 is left, marked as closed.
    EXPECT_EQ(fx.rows("select yf, djzt from sys_nj"), std::vector<std::string>{"2026|已结"});
}
