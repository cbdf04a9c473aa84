// Numbering, counters, the fiscal calendar and rights.
#include "support/appfixture.h"
#include "core/changecache.h"
#include "admin/kh_yhyinfo.h"
#include "core/helpers.h"
#include "core/oplog.h"
#include "data/apperror.h"
#include "data/session.h"
#include <gtest/gtest.h>

using testsupport::AppFixture;

namespace {

std::string today() { return QDate::currentDate().toString("yyyyMMdd").toStdString(); }

// Numbers are prefix, date and a serial zero-padded to the width given; width 3 gives RK + date +
// 001, and width 4 under kccs gives QC + date + 0001.
TEST(Numbering, DocumentNumbersPerDay) {
    AppFixture fx;
    const std::string prefix = "RK";   // the number key ck_qtrkd of the account-set catalogue
    // first use of the day, then the next serial
    EXPECT_EQ(core::NextDocumentNumber(3, "ck_qtrkd").toStdString(), prefix + today() + "001");
    EXPECT_EQ(core::NextDocumentNumber(3, "ck_qtrkd").toStdString(), prefix + today() + "002");
    // a stored value of the wrong length restarts, and so does another day
    fx.conn().execute("update xt_js set js_hm = 123 where js_tb = 'ck_qtrkd'");
    EXPECT_EQ(core::NextDocumentNumber(3, "ck_qtrkd").toStdString(), prefix + today() + "001");
    // An eleven-digit value dated another day restarts the serial as well.
    fx.conn().execute("update xt_js set js_hm = 20200101007 where js_tb = 'ck_qtrkd'");
    EXPECT_EQ(core::NextDocumentNumber(3, "ck_qtrkd").toStdString(), prefix + today() + "001");
    EXPECT_EQ(core::NextDocumentNumber(4, "kccs").toStdString(), "QC" + today() + "0001");
    // the last serial of the day is issued once; then the day is full and the counter stays
    fx.conn().execute("update xt_js set js_hm = " + today() + "998 where js_tb = 'ck_qtrkd'");
    EXPECT_EQ(core::NextDocumentNumber(3, "ck_qtrkd").toStdString(), prefix + today() + "999");
    // Both further calls throw, and the stored value stays at date plus 999.
    EXPECT_THROW(core::NextDocumentNumber(3, "ck_qtrkd"), data::AppError);
    EXPECT_THROW(core::NextDocumentNumber(3, "ck_qtrkd"), data::AppError);
    EXPECT_EQ(fx.rows("select js_hm from xt_js where js_tb = 'ck_qtrkd'"), std::vector<std::string>{today() + "999"});
    // A key with no xt_js row throws too.
    EXPECT_THROW(core::NextDocumentNumber(3, "nosuchkey"), data::AppError);
}

TEST(Numbering, SequenceIds) {
    AppFixture fx;
    // Removing the sys_js row forces the fallback to the table's max ID.
    fx.conn().execute("delete from sys_js where bm = 'JC_CKINFO'");
    int maxId = std::stoi(fx.rows("select max(ID) from JC_CKINFO").at(0));
    EXPECT_EQ(core::NextSequenceId("JC_CKINFO", "ID"), maxId + 1);   // no row: max + 1, and the row is made
    EXPECT_EQ(fx.rows("select js from sys_js where bm = 'JC_CKINFO'"), std::vector<std::string>{std::to_string(maxId + 1)});
    EXPECT_EQ(core::NextSequenceId("JC_CKINFO", "ID"), maxId + 2);   // js != 0: counts on
    fx.conn().execute("update sys_js set js = 0 where bm = 'JC_CKINFO'");
    EXPECT_EQ(core::NextSequenceId("JC_CKINFO", "ID"), maxId + 1);   // js = 0: from the table again
}

TEST(Calendar, PeriodAndDateChecks) {
    AppFixture fx;
    // One range covers all of January, the other a single day in March.
    fx.conn().execute("insert into sj_yj(start1,end1,zryf,nf,yjxh,yjzt) values('2026-01-01','2026-01-31',0,2026,1,'')");
    fx.conn().execute("insert into sj_yj(start1,end1,zryf,nf,yjxh,yjzt) values('2026-03-15','2026-03-15',0,2026,2,'')");
    admin::Tkh_yhyinfo any(&fx.conn());
    // the period check refuses a range lying within the date, not a date inside a closed month
    EXPECT_NO_THROW(any.CheckPeriodOpen(QDate(2026, 1, 15)));
    // The one-day March range equals the date and is refused; the January date lies inside its
    // range and passes.
    EXPECT_THROW(any.CheckPeriodOpen(QDate(2026, 3, 15)), data::AppError);
    try {
        // Unlike CheckPeriodOpen, CheckDateOpen refuses a date inside the January range.
        core::CheckDateOpen(QDate(2026, 1, 15));
        FAIL();
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), "错误:当前录入日期已经月结处理;");
    }
    EXPECT_NO_THROW(core::CheckDateOpen(QDate(2026, 2, 10)));
    try {
        // A date outside the configured year range gets a different message.
        core::CheckDateOpen(QDate(2019, 2, 10));
        FAIL();
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), "错误: 当前录入单据不在设置的年结区间内");
    }
    // jwf = 1 for 2025 makes dates in that year refused, yet FiscalYearOf still maps them to 2025;
    // an unconfigured year maps to 0.
    fx.conn().execute("update SYSCS set jwf = 1 where nf = 2025");
    EXPECT_THROW(core::CheckDateOpen(QDate(2025, 6, 1)), data::AppError);
    EXPECT_EQ(core::FiscalYearOf(QDate(2025, 6, 1)), 2025);
    EXPECT_EQ(core::FiscalYearOf(QDate(2019, 6, 1)), 0);
    EXPECT_EQ(core::YearOpened(2026), 1);
    EXPECT_EQ(core::YearOpened(2019), 0);
}

TEST(Rights, OnlyAGrantedRowGivesARight) {
    AppFixture fx;
    // The administrator is the session's current operator.
    int admin = data::CurrentSession().operatorKey;
    EXPECT_TRUE(core::HasRight(admin, "01.08"));
    // qxzt 0 withdraws the right although the row still exists.
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where ryid = " + std::to_string(admin) + " and frmmc = '01.08'");
    EXPECT_FALSE(core::HasRight(admin, "01.08"));   // the administrator too
    fx.conn().execute("delete from sys_czyqxb where ryid = " + std::to_string(admin) + " and frmmc = '01.08'");
    EXPECT_FALSE(core::HasRight(admin, "01.08"));
    // RequireRight tells the prompter the missing right instead of throwing, and returns false.
    EXPECT_FALSE(core::RequireRight("01.08"));
    EXPECT_EQ(fx.prompter.told.value(0), "无权限\n（需要权限：01.08 仓库资料）");
    // A code carrying quotes and an always-true clause still finds no granted row.
    EXPECT_FALSE(core::HasRight(admin, "01.08' or '1'='1"));
}

TEST(OperationLog, WrittenAndRolledBackWithItsCaller) {
    AppFixture fx;
    {
        // The log entry written inside the scope commits with it.
        core::TransactionScope t;
        core::WriteLog(&fx.conn(), "其他入库单", "新增 RK001");
        t.commit();
    }
    {
        core::TransactionScope t;
        core::WriteLog(&fx.conn(), "其他入库单", "新增 RK002");
    }   // rolled back
    // Only the committed entry remains; the three columns come back joined by bars.
    EXPECT_EQ(fx.rows("select CZY, mkxx, BZ from XT_RZJL"), std::vector<std::string>{"管理员|其他入库单|新增 RK001"});
    EXPECT_EQ(fx.rows("select count(*) from XT_RZJL where czrq = '" + QDate::currentDate().toString("yyyy-MM-dd").toStdString() + "'"),
              std::vector<std::string>{"1"});
}

TEST(OperationLog, ALongDescriptionIsKeptToWhatItsColumnHolds) {
    AppFixture fx;
    // 300 extra characters; BZ keeps 200 of them, as len reports.
    QString content = QStringLiteral("删除物品：") + QString(300, QChar(0x8F74));
    core::WriteLog(&fx.conn(), "物品资料", content);
    EXPECT_EQ(fx.rows("select len(BZ) from XT_RZJL"), std::vector<std::string>{"200"});
}

TEST(ChangeCounters, RaisesCountAndCachesReread) {
    AppFixture fx;
    core::Tsys_bdzlk cache(&fx.conn());
    int item = std::stoi(fx.rows("select top 1 ID from JC_WPINFO where wp_no = '6204'").at(0));
    // 0 means the item was found in the cache.
    ASSERT_EQ(cache.LocateItem(item), 0);
    // another client renames the item and raises the counter: this client rereads at its next look-up
    engine::Connection other;
    other.open(testsupport::connectionString(fx.server(), "acct"));
    other.execute("update JC_WPINFO set wp_mc = '改名' where ID = " + std::to_string(item));
    // Both connections raise the item counter once, so it reads 2.
    core::RaiseItemCounter(&other);
    core::RaiseItemCounter(&fx.conn());
    EXPECT_EQ(fx.rows("select wpxx from sys_bdzlk where ID = 1"), std::vector<std::string>{"2"});
    // The look-up notices the raised counter and rereads the renamed item.
    ASSERT_EQ(cache.LocateItem(item), 0);
    EXPECT_EQ(cache.items().value("wp_mc").toString(), "改名");
    EXPECT_EQ(cache.seenItemCounter(), 2);
    // An unknown id gives -1.
    EXPECT_EQ(cache.LocateItem(-5), -1);
}

} // namespace
