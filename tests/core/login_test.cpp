// The login and its refusals; passwords are kept as salted hashes.
#include "support/appfixture.h"
#include "admin/kh_yhyinfo.h"
#include "admin/screens/operators.h"
#include "core/helpers.h"
#include "core/passwords.h"
#include "data/session.h"
#include <gtest/gtest.h>

using testsupport::AppFixture;

namespace {

TEST(Passwords, HashesVerifyAndDiffer) {
    QString h = core::HashPassword("s3cret");
    EXPECT_TRUE(h.startsWith("pbkdf2$"));
    EXPECT_NE(h, core::HashPassword("s3cret"));   // salted
    EXPECT_TRUE(core::VerifyPassword("s3cret", h));
    EXPECT_FALSE(core::VerifyPassword("S3cret", h));
    EXPECT_TRUE(core::VerifyPassword("", ""));
    EXPECT_FALSE(core::VerifyPassword("x", ""));
    EXPECT_FALSE(core::VerifyPassword("", h));
}

TEST(Login, RefusalsAndTheSession) {
    AppFixture fx(false);
    EXPECT_EQ(admin::Login("无此人", "", 2026), "输入的用户名不存在,请重新输入");
    EXPECT_EQ(admin::Login("钱芳", "", 2026), "输入的用户名不存在,请重新输入");   // not an operator
    fx.conn().execute("update kh_yhyinfo set kh_ps = '" + core::HashPassword("pw").toStdString() + "' where kh_xm = '张仓管'");
    EXPECT_EQ(admin::Login("张仓管", "wrong", 2026), "密码不正确，请重新录入!!!");
    EXPECT_EQ(admin::Login("张仓管", "' or '1'='1", 2026), "密码不正确，请重新录入!!!");
    EXPECT_EQ(admin::Login("张仓管", "pw", 2025), "");
    const data::Session& s = data::CurrentSession();
    EXPECT_EQ(s.operatorName, "张仓管");
    EXPECT_EQ(s.LoginYear, 2025);
    EXPECT_EQ(s.LoginYearFilter, " where nf = 2025");
    EXPECT_EQ(s.LoginYearCondition, " (nf = 2025) and ");
    EXPECT_EQ(s.MaxFiscalYear, 2026);
    EXPECT_EQ(data::TKWRTOOL::ReadSetting("system", "nf"), "2025");
}

TEST(Login, ANewAccountSetHasItsAdministrator) {
    AppFixture fx(false, "NEWTPLBASE");
    EXPECT_EQ(admin::Login(QStringLiteral("管理员"), "", 2026), "");
    EXPECT_EQ(data::CurrentSession().operatorNumber, "00");
    EXPECT_EQ(fx.rows("select count(*) from sys_czyqxb where qxzt = 1 and ryid = (select autoid from kh_yhyinfo where kh_no = '00')"),
              fx.rows("select count(*) from sys_qxb"));
    EXPECT_TRUE(core::HasRight(data::CurrentSession().operatorKey, QStringLiteral("01.10")));
}

TEST(Login, ANonOperatorsPasswordNeverLogsIn) {
    AppFixture fx(false);
    // a staff member who shares the operator's name but may not log in
    fx.conn().execute("insert into kh_yhyinfo(kh_no,kh_xm,kh_ps,kh_isczy,kh_isgly) values('77','张仓管','" + core::HashPassword("staff").toStdString() + "',0,0)");
    fx.conn().execute("update kh_yhyinfo set kh_ps = '" + core::HashPassword("op").toStdString() + "' where kh_xm = '张仓管' and kh_isczy = 1");
    EXPECT_EQ(admin::Login("张仓管", "staff", 2026), "密码不正确，请重新录入!!!");
    EXPECT_EQ(admin::Login("张仓管", "op", 2026), "");
}

TEST(Login, APasswordStoredInTheClearIsHashedAtTheFirstGoodLogin) {
    AppFixture fx(false);
    fx.conn().execute("update kh_yhyinfo set kh_ps = 'old' where kh_xm = '李计划'");
    EXPECT_EQ(admin::Login("李计划", "old", 2026), "");
    std::string stored = fx.rows("select kh_ps from kh_yhyinfo where kh_xm = '李计划'").at(0);
    EXPECT_EQ(stored.rfind("pbkdf2$", 0), 0u);
    admin::Logout();
    EXPECT_EQ(admin::Login("李计划", "old", 2026), "");
}

TEST(PasswordChange, ChecksTheOldOneAndStoresAHash) {
    AppFixture fx;
    admin::Tfrm_czypsxg dlg;
    EXPECT_FALSE(dlg.Save("管理员", "x", "new1", "new1"));
    EXPECT_EQ(fx.prompter.told.last(), "原密码输入有误");
    EXPECT_FALSE(dlg.Save("管理员", "", "new1", "new2"));
    EXPECT_EQ(fx.prompter.told.last(), "现密码与确认密码不一致!!!");
    EXPECT_TRUE(dlg.Save("管理员", "  ", "new1", "new1"));
    EXPECT_EQ(fx.prompter.told.last(), "用户及密码更改成功!!!");
    admin::Logout();
    EXPECT_EQ(admin::Login("管理员", "", 2026), "密码不正确，请重新录入!!!");
    EXPECT_EQ(admin::Login("管理员", "new1", 2026), "");
}

TEST(RightsDialog, QueryRightsAndReset) {
    AppFixture fx;
    int key = std::stoi(fx.rows("select autoid from kh_yhyinfo where kh_xm = '赵销售'").at(0));
    std::string k = std::to_string(key);
    admin::Tfrm_yhyqx dlg(key);
    auto all = fx.rows("select count(*) from sys_qxb");
    EXPECT_EQ(fx.rows("select count(*) from sys_czyqxb where ryid = " + k), all);   // every right is there
    dlg.GrantAll();
    EXPECT_EQ(fx.rows("select count(*) from sys_czyqxb where ryid = " + k + " and qxzt = 1"), all);
    dlg.QueryRightsOnly();
    EXPECT_EQ(fx.rows("select count(*) from sys_czyqxb where ryid = " + k + " and qxzt = 1"),
              fx.rows("select count(*) from sys_qxb where btnmc = '1'"));
    EXPECT_EQ(fx.rows("select count(*) from sys_czyqxb where ryid = " + k + " and qxzt = 1 and btnmc <> '1'"), std::vector<std::string>{"0"});
    dlg.ResetRights();
    EXPECT_EQ(fx.rows("select count(*) from sys_czyqxb where ryid = " + k), std::vector<std::string>{"0"});
    admin::Tfrm_yhyqx again(key);   // the next opening adds them again, not granted
    EXPECT_EQ(fx.rows("select count(*) from sys_czyqxb where ryid = " + k + " and qxzt = 0"), all);
}

} // namespace
