// The business-object contract on the operator table.
#include "support/appfixture.h"
#include "admin/kh_yhyinfo.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include <gtest/gtest.h>

using admin::Tkh_yhyinfo;
using testsupport::AppFixture;

namespace {

class Refusing : public Tkh_yhyinfo {
public:
    using Tkh_yhyinfo::Tkh_yhyinfo;
protected:
    void CheckSave() override { FailIf(Text("kh_xm").isEmpty(), QStringLiteral("姓名不能为空")); }
};

TEST(BusinessObject, InsertReadsBackTheIdentityAndUpdateWritesEveryColumn) {
    AppFixture fx;
    int key = 0;
    ASSERT_TRUE(core::SaveInTransaction([&]() {
        Tkh_yhyinfo op(&fx.conn());
        op.set("kh_no", "09");
        op.set("kh_xm", "O'Neil");
        op.set("kh_isczy", true);
        op.Save();
        key = op.Id();
    }, QString()));
    EXPECT_EQ(fx.rows("select max(autoid) from kh_yhyinfo"), std::vector<std::string>{std::to_string(key)});
    Tkh_yhyinfo loaded(&fx.conn(), key);
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.IsNew, 0);
    EXPECT_EQ(loaded.Text("kh_xm"), "O'Neil");
    loaded.set("kh_lxdw", "0571-1234");
    core::TransactionScope t;
    loaded.Save();
    t.commit();
    EXPECT_EQ(fx.rows("select kh_lxdw, kh_isczy from kh_yhyinfo where autoid = " + std::to_string(key)), std::vector<std::string>{"0571-1234|1"});
}

TEST(BusinessObject, MissingKeyLoadsNothingAndItsSaveIsRefused) {
    AppFixture fx;
    Tkh_yhyinfo op(&fx.conn(), 99999);
    EXPECT_FALSE(op.IsLoaded());
    EXPECT_EQ(op.Text("kh_xm"), "");
    try {
        op.Save();
        FAIL();
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), "错误:查无此记录");
    }
}

TEST(BusinessObject, RefusalWritesNothingAndRollsBack) {
    AppFixture fx;
    auto before = fx.rows("select count(*) from kh_yhyinfo");
    bool ok = core::SaveInTransaction([&]() {
        Tkh_yhyinfo first(&fx.conn());
        first.set("kh_xm", "写入了");
        first.Save();
        Refusing second(&fx.conn());
        second.Save();   // refused: the first save is rolled back with it
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(fx.prompter.told.value(0), "错误:姓名不能为空");
    EXPECT_EQ(fx.rows("select count(*) from kh_yhyinfo"), before);
    EXPECT_FALSE(fx.conn().inTransaction());
    EXPECT_TRUE(core::SaveInTransaction([]() {}));
    EXPECT_EQ(fx.prompter.told.value(1), "保存成功");
}

} // namespace
