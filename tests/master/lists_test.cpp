// Partners, warehouses, people, processes and stock limits.
#include "support/appfixture.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "master/lists.h"
#include "master/screens/lists.h"
#include <gtest/gtest.h>

using namespace master;
using testsupport::AppFixture;

namespace {

// Returns the new partner's key, or 0 when the save is refused. Callers check a refusal through 0
// and the prompter's last message.
int addPartner(AppFixture& fx, const QString& parent, const QString& name, const QString& kind) {
    int key = 0;
    bool ok = core::SaveInTransaction([&]() {
        TJC_DWINFO p(&fx.conn());
        p.set("dw_sjbm", parent);
        p.SetName(name);
        p.SetKind(kind);
        p.Save();
        key = p.Id();
    }, QString());
    return ok ? key : 0;
}

std::string partnerCode(AppFixture& fx, int key) { return fx.rows("select dw_bcbm from jc_dwinfo where id = " + std::to_string(key)).at(0); }

TEST(Partners, CodesUnderAParentAndAtTheTop) {
    AppFixture fx;
    // Kind "K" makes this top-level group a customer group. Its children must match that kind.
    int group = addPartner(fx, "00000", "测试客户组", "K");
    ASSERT_GT(group, 0);
    auto maxTop = fx.rows("select max(dw_bcbm) from jc_dwinfo where dw_sjbm = '00000' and id <> " + std::to_string(group)).at(0);
    EXPECT_EQ(partnerCode(fx, group), QString::number(std::stoi(maxTop) + 1).rightJustified(5, '0').toStdString());
    QString g = QString::fromStdString(partnerCode(fx, group));
    int a = addPartner(fx, g, "客户甲", "K");
    int b = addPartner(fx, g, "客户乙", "K");
    EXPECT_EQ(partnerCode(fx, a), g.toStdString() + "00001");
    EXPECT_EQ(partnerCode(fx, b), g.toStdString() + "00002");
    EXPECT_EQ(fx.rows("select dw_sfxj from jc_dwinfo where id = " + std::to_string(group)), std::vector<std::string>{"*"});
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_DWINFO p(&fx.conn(), a); p.Delete(); }, QString()));
    int c = addPartner(fx, g, "客户丙", "K");
    // Partner a had 00001 and b keeps 00002, so the next child gets 00003 and a's freed suffix is
    // not reused.
    EXPECT_EQ(partnerCode(fx, c), g.toStdString() + "00003");   // highest + 1
    // a supplier under a customer group is refused
    EXPECT_EQ(addPartner(fx, g, "供应商丁", "G"), 0);
    EXPECT_EQ(fx.prompter.told.last(), "错误:单位类型不对，");
    // the group's kind cannot change while it has children
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_DWINFO p(&fx.conn(), group); p.SetKind("G"); p.Save(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:有下代码，单位性质不能修改");
    // deleting the last children clears the flag
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_DWINFO p(&fx.conn(), b); p.Delete(); TJC_DWINFO q(&fx.conn(), c); q.Delete(); }, QString()));
    EXPECT_EQ(fx.rows("select dw_sfxj from jc_dwinfo where id = " + std::to_string(group)), std::vector<std::string>{""});
}

TEST(Partners, NamesAndDeletionRefusals) {
    AppFixture fx;
    int a = addPartner(fx, "00000", "名称甲", "G");
    int b = addPartner(fx, "00000", "名称乙", "G");
    // Saving a partner under its own name passes the uniqueness check; only another partner's name
    // is refused.
    EXPECT_TRUE(core::SaveInTransaction([&]() { TJC_DWINFO p(&fx.conn(), a); p.SetName("名称甲"); p.Save(); }, QString()));   // its own name
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_DWINFO p(&fx.conn(), a); p.SetName("名称乙"); p.Save(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:单位名称不能重复!!!");
    // A name of blanks counts as empty.
    EXPECT_EQ(addPartner(fx, "00000", "  ", "G"), 0);
    EXPECT_EQ(fx.prompter.told.last(), "错误:单位名称不能为空!!!");
    // A sales order that names partner b blocks its deletion, and the message quotes that order's
    // number.
    fx.conn().execute("insert into XS_DD(ID, DWID, DJBH, DJRQ) values (9100, " + std::to_string(b) + ", 'DD20260001', '2026-01-01')");
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_DWINFO p(&fx.conn(), b); p.Delete(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:销售订单号：DD20260001 已经发生了，故不能删除");
    // A document row whose DWID is partner a blocks its deletion with a different message.
    fx.conn().execute("insert into DBJL(ID, DJLX, DWID, DJRQ, nf) values (9100, 100, " + std::to_string(a) + ", '2026-01-05', 2026)");
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_DWINFO p(&fx.conn(), a); p.Delete(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误: 已经在单据中发生，故不能删除!!!");
}

TEST(Warehouses, InUseCannotGoAndRightsAreChecked) {
    AppFixture fx;
    // A document on warehouse 1 blocks deleting that warehouse.
    fx.conn().execute("insert into DBJL(ID, DJLX, ckid, DJRQ, nf) values (9200, 100, 1, '2026-01-05', 2026)");
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_CKINFO w(&fx.conn(), 1); w.Delete(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:单据已经发生，估不能删除!!!");
    // Clearing qxzt for form 01.08.01 takes away the current operator's right, so even a valid new
    // warehouse is refused.
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where frmmc = '01.08.01' and ryid = " + std::to_string(data::CurrentSession().operatorKey));
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_CKINFO w(&fx.conn()); w.set("CK_NO", "99"); w.set("CK_MC", "新仓库"); w.Save(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:无此权限");
}

TEST(People, RefusedSavesLeaveNoLogEntry) {
    AppFixture fx;
    // Log rows are counted first. Refused saves must leave the count unchanged.
    auto before = fx.rows("select count(*) from XT_RZJL");
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where frmmc = '01.01.01' and ryid = " + std::to_string(data::CurrentSession().operatorKey));
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_RYINFO p(&fx.conn()); p.set("rybh", "T01"); p.set("ryxm", "新工人"); p.Save(); }, QString()));
    EXPECT_EQ(fx.rows("select count(*) from XT_RZJL"), before);
    // a worker who worked on an own step cannot become an outside workshop
    std::string worker = fx.rows("select top 1 rybh from JC_RYINFO where isnull(iswxdwf,0) = 0 and rybh <> ''").at(0);
    std::string name = fx.rows("select ryxm from JC_RYINFO where rybh = '" + worker + "'").at(0);
    // A task line whose sub_whf is 0, plus a receipt line linked to it that names the worker,
    // records work on an own step.
    fx.conn().execute("insert into sc_rwdsub(ID, sub_whf) values (9300, 0)");
    fx.conn().execute("insert into sc_rkd(ID, sub_fid, sub_czy) values (9300, 9300, '" + name + "')");
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_RYINFO p(&fx.conn(), QString::fromStdString(worker)); p.set("iswxdwf", true); p.Save(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:已经有发生的单据，不能把属性改成委外!!!");
    EXPECT_EQ(fx.rows("select count(*) from XT_RZJL"), before);
    // Saving the worker again under the same name succeeds. It writes exactly one log row with the
    // module text and "编辑 " followed by the name.
    EXPECT_TRUE(core::SaveInTransaction([&]() { TJC_RYINFO p(&fx.conn(), QString::fromStdString(worker)); p.set("ryxm", name.c_str()); p.Save(); }, QString()));
    EXPECT_EQ(fx.rows("select mkxx, BZ from XT_RZJL where BZ like '编辑%'"), std::vector<std::string>{"人员名册及委外单位|编辑 " + name});
}

TEST(People, ImportStopsAtTheFirstFailure) {
    AppFixture fx;
    master::Tfrm_ryinfogl screen;
    std::string existing = fx.rows("select top 1 rybh from JC_RYINFO where rybh <> ''").at(0);
    QString failure;
    // Row 2 is blank, and row 4 reuses the number of an existing person.
    std::vector<QStringList> sheet = {{"王一", "T11"}, {"", ""}, {"王二'", "T12"}, {"重复", QString::fromStdString(existing)}, {"王三", "T13"}};
    // Two people are imported before the failure at row 4. The blank row adds nothing, and 王三
    // after the failure is never imported.
    EXPECT_EQ(screen.Import(sheet, &failure), 2);
    EXPECT_TRUE(failure.startsWith("第4行：")) << failure.toStdString();
    // The quote in 王二' is kept. T13 is absent, which shows that the import stopped.
    EXPECT_EQ(fx.rows("select ryxm from JC_RYINFO where rybh in ('T11','T12','T13') order by rybh"), (std::vector<std::string>{"王一", "王二'"}));
}

TEST(Processes, UniqueContentPerWorkTypeAndUsedOnesStay) {
    AppFixture fx;
    auto save = [&](const char* no, const char* content, const char* type) {
        return core::SaveInTransaction([&]() {
            TJC_GXINFO p(&fx.conn());
            p.SetNumber(no);
            p.SetContent(content);
            p.set("gzmc", type);
            p.Save();
        }, QString());
    };
    // The same content under a different work type is accepted.
    EXPECT_TRUE(save("T91", "倒角", "车工"));
    EXPECT_TRUE(save("T92", "倒角", "磨工"));
    EXPECT_FALSE(save("T93", "倒角", "车工"));
    EXPECT_EQ(fx.prompter.told.last(), "错误:加工内容不能重复!!!");
    // The refused T93 left no row behind.
    EXPECT_EQ(fx.rows("select count(*) from jc_gxinfo where gxbh = 'T93'"), std::vector<std::string>{"0"});
    // This process number appears on a route in jc_gxgy, so it can neither be deleted nor
    // renumbered.
    std::string used = fx.rows("select top 1 gy_gxbh from jc_gxgy").at(0);
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_GXINFO p(&fx.conn(), QString::fromStdString(used)); p.Delete(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:在工艺路线表中已经有发生的记录，故不能删除");
    // its number cannot change while a route uses it
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_GXINFO p(&fx.conn(), QString::fromStdString(used)); p.SetNumber("ZZ99"); p.Save(); }, QString()));
    // The old number is still stored once, which shows the renumbering was rolled back.
    EXPECT_EQ(fx.rows("select count(*) from jc_gxinfo where gxbh = '" + used + "'"), std::vector<std::string>{"1"});
    // A blank number throws AppError as soon as it is set.
    EXPECT_THROW({ TJC_GXINFO p(&fx.conn()); p.SetNumber(" "); }, data::AppError);
}

TEST(StockLimits, ExistingPairsAreNotAddedTwice) {
    AppFixture fx;
    master::Tfrm_kcxx screen;
    int item = std::stoi(fx.rows("select id from jc_wpinfo where wp_no = '6204'").at(0));
    // AddItems returns how many limit rows it added. A second call for the same item adds none.
    EXPECT_EQ(screen.AddItems({item}), 1);
    EXPECT_EQ(screen.AddItems({item}), 0);
    // The screen's list must hold exactly the stored limit rows of the warehouse with the lowest
    // ck_no.
    EXPECT_EQ(screen.limits().recordCount(), std::stoi(fx.rows("select count(*) from ck_ckxx where sub_ckid = (select top 1 id from jc_ckinfo order by ck_no)").at(0)));
}

} // namespace
