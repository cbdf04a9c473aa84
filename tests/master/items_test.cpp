// Items: codes, moves, refusals, batch commands, the spreadsheet import, merges and the cache.
#include "support/appfixture.h"
#include "core/changecache.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "master/itemimport.h"
#include "master/jc_wpinfo.h"
#include "master/screens/items.h"
#include <gtest/gtest.h>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <xlsxwriter.h>

using master::TJC_WPINFO;
using testsupport::AppFixture;

namespace {

// Saves a new item with the given parent code and number inside one transaction and returns its
// key. If the save fails, the key stays 0 and the failure message lists everything the prompter
// was told, joined by "|".
int addItem(AppFixture& fx, const QString& parent, const QString& number, const QString& name = "测试件") {
    int key = 0;
    EXPECT_TRUE(core::SaveInTransaction([&]() {
        TJC_WPINFO item(&fx.conn());
        item.set("WP_SJBM", parent);
        item.set("WP_NO", number);
        item.SetName(name);
        item.Save();
        key = item.Id();
    }, QString())) << fx.prompter.told.join("|").toStdString();
    return key;
}

// Reads the stored code of one item. at(0) throws std::out_of_range when no row has that key.
std::string code(AppFixture& fx, int key) { return fx.rows("select wp_ccbm from jc_wpinfo where id = " + std::to_string(key)).at(0); }

// A top-level code is the highest other top-level code plus one, padded to five digits; for
// example, "00007" becomes "00008". A child code is its parent's code followed by a five-digit
// suffix.
TEST(ItemCodes, TopLevelFirstAndNextChild) {
    AppFixture fx;
    int top = addItem(fx, "00000", "T.NEW");
    // The new item's own row is left out, so the maximum is taken over the codes that existed
    // before it.
    std::string maxTop = fx.rows("select max(wp_ccbm) from jc_wpinfo where wp_sjbm = '00000' and id <> " + std::to_string(top)).at(0);
    EXPECT_EQ(code(fx, top), QString::number(std::stoi(maxTop) + 1).rightJustified(5, '0').toStdString());
    std::string parent = code(fx, top);
    int c1 = addItem(fx, QString::fromStdString(parent), "T.NEW.1");
    EXPECT_EQ(code(fx, c1), parent + "00001");   // the first child
    // The first child turns the parent into a category: wp_sfxj becomes "*" and wp_xjcs counts 1
    // child. rows() joins the columns of a row with "|".
    EXPECT_EQ(fx.rows("select wp_sfxj, wp_xjcs from jc_wpinfo where id = " + std::to_string(top)), std::vector<std::string>{"*|1"});
    int c2 = addItem(fx, QString::fromStdString(parent), "T.NEW.2");
    int c3 = addItem(fx, QString::fromStdString(parent), "T.NEW.3");
    EXPECT_EQ(code(fx, c3), parent + "00003");
    // Deleting the second child frees suffix 00002. The next add does not reuse it.
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_WPINFO i(&fx.conn(), 0, c2); i.Delete(); }, QString()));
    int c4 = addItem(fx, QString::fromStdString(parent), "T.NEW.4");
    EXPECT_EQ(code(fx, c4), parent + "00004");   // the highest suffix + 1, not the freed one
    // The expected values show that wp_lb1 to wp_lb3 hold the dot-separated prefixes of the number
    // and that wp_cs is 2 for a child of a top-level item.
    EXPECT_EQ(fx.rows("select wp_lb1, wp_lb2, wp_lb3, wp_cs from jc_wpinfo where id = " + std::to_string(c4)), std::vector<std::string>{"T|T.NEW|T.NEW.4|2"});
    (void)c1;
}

// Adding takes the highest suffix plus one, but moving takes the lowest free one. Once MV.A.1 is
// deleted, 00001 is free under MV.A while MV.A.2 keeps 00002.
TEST(ItemCodes, MovingTakesTheLowestFreeCodesForTheItemAndItsChildren) {
    AppFixture fx;
    int a = addItem(fx, "00000", "MV.A");
    int b = addItem(fx, "00000", "MV.B");
    QString aCode = QString::fromStdString(code(fx, a)), bCode = QString::fromStdString(code(fx, b));
    int a1 = addItem(fx, aCode, "MV.A.1");
    int a2 = addItem(fx, aCode, "MV.A.2");
    int sub = addItem(fx, bCode, "MV.B.1");
    int leaf1 = addItem(fx, QString::fromStdString(code(fx, sub)), "MV.B.1.1");
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_WPINFO i(&fx.conn(), 0, a1); i.Delete(); }, QString()));
    // move MV.B.1 (with its child) under MV.A: the lowest free code there is ...00001
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_WPINFO i(&fx.conn(), 0, sub); i.MoveUnder(aCode); }, QString()));
    // The moved item gets MV.A's code plus 00001.
    EXPECT_EQ(code(fx, sub), aCode.toStdString() + "00001");
    // The child's code is rebuilt from its parent's new code plus its own suffix, so it follows
    // the move.
    EXPECT_EQ(code(fx, leaf1), aCode.toStdString() + "0000100001");
    // The child's parent code is rewritten as well, so it still points at the moved item.
    EXPECT_EQ(fx.rows("select wp_sjbm from jc_wpinfo where id = " + std::to_string(leaf1)), std::vector<std::string>{aCode.toStdString() + "00001"});
    // an item whose children are categories does not move
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_WPINFO i(&fx.conn(), 0, a); i.MoveUnder(bCode); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:含有下级目录不能复制");
    (void)a2;
}

// Every refused change runs inside SaveInTransaction. The item count taken before them and
// compared at the end shows that none left a row.
TEST(ItemRules, RefusalsLeaveNothingBehind) {
    AppFixture fx;
    int used = std::stoi(fx.rows("select id from jc_wpinfo where wp_no = '6204'").at(0));
    std::string usedCode = code(fx, used);
    // A document header and a line that names item 6204 mark that item as used in documents.
    fx.conn().execute("insert into DBJL(ID, DJLX, DJRQ, nf) values (9001, 100, '2026-01-05', 2026)");
    fx.conn().execute("insert into DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_ckid) values (9001, " + std::to_string(used) + ", 1, 1, 1)");
    // The count is taken after the document rows are inserted, so only the refused changes below
    // could change it.
    auto count = fx.rows("select count(*) from jc_wpinfo");
    // a child under an item used in documents
    EXPECT_FALSE(core::SaveInTransaction([&]() {
        TJC_WPINFO i(&fx.conn());
        i.set("WP_SJBM", QString::fromStdString(usedCode));
        i.set("WP_NO", "X.1");
        i.SetName("x");
        i.Save();
    }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:在业务单据中发生了,故不能分类");
    // deleting an item in use
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_WPINFO i(&fx.conn(), 0, used); i.Delete(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:在经营历程的单据中，已经有发生的记录");
    // a category with children
    int cat = std::stoi(fx.rows("select id from jc_wpinfo where wp_ccbm = '0000300001'").at(0));
    EXPECT_FALSE(core::SaveInTransaction([&]() { TJC_WPINFO i(&fx.conn(), 0, cat); i.Delete(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:有下级节点，故不能删除!!!");
    // a duplicate number is refused after the insert ran; the rollback removes it
    EXPECT_FALSE(core::SaveInTransaction([&]() {
        TJC_WPINFO i(&fx.conn());
        i.set("WP_NO", "6205");
        i.SetName("重复");
        i.Save();
    }, QString()));
    EXPECT_TRUE(fx.prompter.told.last().startsWith("错误:物料编号重复不能保存 "));
    // an empty name fails at once
    EXPECT_THROW({ TJC_WPINFO i(&fx.conn()); i.SetName(""); }, data::AppError);
    // An unchanged count shows that the duplicate-number insert, which did run, was rolled back.
    EXPECT_EQ(fx.rows("select count(*) from jc_wpinfo"), count);
}

TEST(ItemRules, DeletingTheLastChildClearsTheCategoryFlag) {
    AppFixture fx;
    int top = addItem(fx, "00000", "LC");
    int child = addItem(fx, QString::fromStdString(code(fx, top)), "LC.1");
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_WPINFO i(&fx.conn(), 0, child); i.Delete(); }, QString()));
    // With its last child gone, the parent's flag is cleared to an empty string and its child
    // count falls to 0.
    EXPECT_EQ(fx.rows("select wp_sfxj, wp_xjcs from jc_wpinfo where id = " + std::to_string(top)), std::vector<std::string>{"|0"});
    EXPECT_EQ(fx.rows("select wpxx from sys_bdzlk"), std::vector<std::string>{"3"});   // two saves and a delete counted
}

// Two route steps, G1 and G2, belong to route 900. Every item put on that route should get one
// rate row per step in jc_gxdeinfo.
TEST(ItemRules, DeletingAnItemOnASharedRouteTakesItsRatesAndLeavesTheRoute) {
    AppFixture fx;
    fx.conn().execute("insert into jc_gyinfo(ID, GY_GYMC) values (900, '共用路线')");
    fx.conn().execute("insert into jc_gxgy(ID, GY_fID, gy_xh, GY_GXBH, gy_de) values (9001, 900, 1, 'G1', 0.5), (9002, 900, 2, 'G2', 0.7)");
    // Adds a top-level item, then saves it again with wp_gyid 900 to put it on the shared route.
    auto onRoute = [&](const QString& number) {
        int key = addItem(fx, "00000", number);
        EXPECT_TRUE(core::SaveInTransaction([&]() { TJC_WPINFO i(&fx.conn(), 0, key); i.set("wp_gyid", 900); i.Save(); }, QString()));
        return key;
    };
    // R.A is created last, so its key is the highest. This is what lets R.C take the same key
    // after the delete.
    int b = onRoute("R.B"), a = onRoute("R.A");
    auto rates = [&](int key) { return fx.rows("select count(*) from jc_gxdeinfo where wpid = " + std::to_string(key)).at(0); };
    ASSERT_EQ(rates(a), "2");
    ASSERT_TRUE(core::SaveInTransaction([&]() { TJC_WPINFO i(&fx.conn(), 0, a); i.Delete(); }, QString()));
    EXPECT_EQ(rates(a), "0");
    // Only the deleted item's rates go. The other item on the route keeps both of its rates.
    EXPECT_EQ(rates(b), "2");
    // The route's steps are left untouched by the delete.
    EXPECT_EQ(fx.rows("select count(*) from jc_gxgy where GY_fID = 900"), std::vector<std::string>{"2"});
    // the next item takes the freed key and starts without rates
    int c = addItem(fx, "00000", "R.C");
    EXPECT_EQ(c, a);
    // The reused key carries none of the deleted item's rates, because R.C was never put on a
    // route.
    EXPECT_EQ(rates(c), "0");
}

TEST(Categories, InUseIsRefusedAndNamesAreRequired) {
    AppFixture fx;
    // Category 01 is used by items, so deleting it is refused.
    EXPECT_FALSE(core::SaveInTransaction([&]() { master::TJC_WLLB c(&fx.conn(), "01"); c.Delete(); }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:已经在物料信息库中发生了，故不能删除");
    EXPECT_FALSE(core::SaveInTransaction([&]() {
        master::TJC_WLLB c(&fx.conn());
        c.set("lbbh", "09");
        c.Save();
    }, QString()));
    EXPECT_EQ(fx.prompter.told.last(), "错误:类别名称不能为空");
    // A quote inside the name is stored exactly as written.
    EXPECT_TRUE(core::SaveInTransaction([&]() {
        master::TJC_WLLB c(&fx.conn());
        c.set("lbbh", "09");
        c.set("lbmc", "工具's");
        c.Save();
    }, QString()));
    EXPECT_EQ(fx.rows("select lbmc from jc_wllb where lbbh = '09'"), std::vector<std::string>{"工具's"});
}

// Two rows are selected and disabled, setting wp_tyf to 1 for both. Then only the first is
// restored, which leaves exactly one of the two disabled.
TEST(ItemScreens, BatchDisableAndRestoreOfASelection) {
    AppFixture fx;
    master::Tfrm_wpfl w(master::Tfrm_wpfl::Manage);
    w.Search("62", "", "", "");
    ASSERT_GE(w.items().recordCount(), 2);
    auto* sel = w.grid()->view()->selectionModel();
    sel->select(w.grid()->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(w.grid()->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The two item numbers are read before any change, so the checks below look for the same two
    // items.
    std::string a = w.items().value(0, w.items().fieldIndex("WP_NO")).toString(), b = w.items().value(1, w.items().fieldIndex("WP_NO")).toString();
    // The queued answer true confirms the prompt that SetDisabled asks before changing anything.
    fx.prompter.answers = {true};
    ASSERT_TRUE(w.SetDisabled(true));
    EXPECT_EQ(fx.rows("select count(*) from jc_wpinfo where wp_tyf = 1 and wp_no in ('" + a + "','" + b + "')"), std::vector<std::string>{"2"});
    sel->select(w.grid()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    fx.prompter.answers = {true};
    ASSERT_TRUE(w.SetDisabled(false));
    EXPECT_EQ(fx.rows("select count(*) from jc_wpinfo where wp_tyf = 1 and wp_no in ('" + a + "','" + b + "')"), std::vector<std::string>{"1"});
    // a selection holding a category is refused
    w.Home();
    // The selection model is fetched again after Home rather than reusing the earlier pointer.
    sel = w.grid()->view()->selectionModel();
    sel->select(w.grid()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    fx.prompter.answers = {true};
    EXPECT_FALSE(w.SetDisabled(true));
    EXPECT_EQ(fx.prompter.told.last(), "选择了非法，请重新选择!!");
}

TEST(ItemScreens, TextInputsTakeNoMoreThanTheirColumnsHold) {
    AppFixture fx;
    master::Tfrm_wpdj dlg(0, "00000");
    EXPECT_EQ(dlg.edit("WP_NO")->maxLength(), 20);
    EXPECT_EQ(dlg.edit("WP_MC")->maxLength(), 100);
    // The unit field's limit is compared with the column length read from the schema, not with a
    // fixed number.
    EXPECT_EQ(dlg.edit("WP_JLDW")->maxLength(), data::Tool->ColumnLength("JC_WPINFO", "WP_JLDW"));
}

TEST(ItemScreens, TheItemDialogChoosesKeysFromListsAndChecksNumbers) {
    AppFixture fx;
    int key = std::stoi(fx.rows("select id from jc_wpinfo where wp_no = '6204'").at(0));
    master::Tfrm_wpdj dlg(key, QString());
    // the default warehouse is chosen by its name and stored by its key
    QComboBox* store = dlg.choice("wp_ckid");
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->isEditable());
    store->setCurrentIndex(store->findText("成品库"));
    // findText gives -1 when the name is missing. Greater than 0 requires the name to be found and
    // not to be the first entry.
    ASSERT_GT(store->currentIndex(), 0);
    // a price that is not a number is refused and nothing is written
    dlg.edit("wp_dj")->setText("abc");
    EXPECT_FALSE(dlg.Save());
    EXPECT_EQ(fx.prompter.told.last(), "错误:「单价」请输入数字");
    dlg.edit("wp_dj")->setText("12.5");
    ASSERT_TRUE(dlg.Save()) << fx.prompter.told.join("|").toStdString();
    // The join maps the stored warehouse key back to its name, which shows that the key and not
    // the text was saved.
    EXPECT_EQ(fx.rows("select b.ck_mc, a.wp_dj from jc_wpinfo a join jc_ckinfo b on a.wp_ckid = b.id where a.id = " + std::to_string(key)),
              std::vector<std::string>{"成品库|12.5"});
}

TEST(ItemScreens, LevelsAndThePickDialogNeverReturnACategory) {
    AppFixture fx;
    master::Tfrm_wpfl w(master::Tfrm_wpfl::Pick);
    int tops = w.items().recordCount();
    ASSERT_GT(tops, 0);
    // In pick mode the top level lists categories; the first row carries "*".
    EXPECT_EQ(w.items().value(0, w.items().fieldIndex("WP_SFXJ")).toString(), "*");
    // Opening the first category's code moves the screen off the top level. Back must bring back
    // the same number of rows.
    w.OpenLevel(QString::fromStdString(w.items().value(0, w.items().fieldIndex("WP_CCBM")).toString()));
    EXPECT_NE(w.level(), "00000");
    w.Back();
    EXPECT_EQ(w.items().recordCount(), tops);
    // Expanded, the list holds only leaf items that are not disabled.
    w.ExpandAll();
    for (int r = 0; r < w.items().recordCount(); ++r) {
        EXPECT_NE(w.items().value(r, w.items().fieldIndex("WP_SFXJ")).toString(), "*");
        EXPECT_EQ(w.items().value(r, w.items().fieldIndex("WP_TYF")).toInt(), 0);
    }
    // Before any query, row 0 of the pick dialog is a category, so ticking it makes Choose fail.
    master::Tfrm_wpsel sel;
    sel.items().moveTo(0);
    sel.items().setValue("wp_chk", engine::Value::integer(1));   // a category ticked
    EXPECT_FALSE(sel.Choose());
    EXPECT_EQ(fx.prompter.told.last(), "选择的物品不对，请重新选择 ");
    sel.Query("深沟球");
    ASSERT_GT(sel.items().recordCount(), 0);
    // Query results leave out disabled items.
    for (int r = 0; r < sel.items().recordCount(); ++r) EXPECT_EQ(sel.items().value(r, sel.items().fieldIndex("WP_TYF")).toInt(), 0);
    sel.items().moveTo(0);
    sel.items().setValue("wp_chk", engine::Value::integer(1));
    EXPECT_TRUE(sel.Choose());
    EXPECT_EQ(sel.chosenKeys().size(), 1u);
}

TEST(ItemScreens, ThePickDialogIsWorkedByKeyboard) {
    AppFixture fx;
    master::Tfrm_wpsel sel;
    sel.show();
    sel.Query("6204");
    EXPECT_EQ(sel.searchBox()->text(), "6204");   // the caller's search shows
    ASSERT_GT(sel.items().recordCount(), 2);
    QTableView* view = sel.grid()->view();
    // The current row starts at row 0, so one Down makes row 1 current, which is the key checked
    // below.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);   // nothing ticked: the current row is picked
    ASSERT_EQ(sel.result(), QDialog::Accepted);
    ASSERT_EQ(sel.chosenKeys().size(), 1u);
    EXPECT_EQ(sel.chosenKeys().front(), sel.items().value(1, sel.items().fieldIndex("ID")).toInt());

    master::Tfrm_wpsel two;
    two.show();
    two.Query("6204");
    QTableView* v2 = two.grid()->view();
    // Space ticks the current row. Down twice then moves to row 2, which the second Space ticks.
    QTest::keyClick(v2, Qt::Key_Space);   // ticks the first row
    QTest::keyClick(v2, Qt::Key_Down);
    QTest::keyClick(v2, Qt::Key_Down);
    QTest::keyClick(v2, Qt::Key_Space);
    QTest::keyClick(v2, Qt::Key_Return);   // the ticked rows, not the current one
    ASSERT_EQ(two.result(), QDialog::Accepted);
    // The chosen keys come back in row order, rows 0 and 2.
    EXPECT_EQ(two.chosenKeys(), (std::vector<int>{int(two.items().value(0, two.items().fieldIndex("ID")).toInt()),
                                                  int(two.items().value(2, two.items().fieldIndex("ID")).toInt())}));
}

TEST(ItemImport, RowRulesWithAFixtureWorkbook) {
    AppFixture fx;
    // The workbook is written into the fixture's app directory and read back through
    // data::ReadSpreadsheet.
    QString file = fx.app() + "items.xlsx";
    lxw_workbook* wb = workbook_new(file.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // Row 0 is a title, row 1 holds headers and row 6 a total; rows 2 to 5 are data. Rows 3 and 4
    // are the two bad rows.
    const char* rows[][4] = {
        {"物品资料", "", "", ""},
        {"编号", "名称", "型号", "规格"},
        {"6204", "深沟球轴承'改'", "6204", "20×47×14"},
        {"NOSUCH", "无此物品", "", ""},
        {"", "没有编号", "", ""},
        {"6205", "x'); delete from jc_wpinfo; --", "6205", "25×52×15"},
        {"合计", "", "", ""},
    };
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 4; ++c)
            if (*rows[r][c]) worksheet_write_string(ws, r, c, rows[r][c], nullptr);
    workbook_close(wb);
    data::Sheet sheet = data::ReadSpreadsheet(file);
    ASSERT_EQ(sheet.size(), 7u);
    master::ImportResult r = master::ImportItems(&fx.conn(), sheet);
    // The title, header and total rows count as neither updated nor refused: 2 updated plus 2
    // refused covers only the four data rows.
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.refused, 2);
    ASSERT_EQ(r.problems.size(), 2);
    // Problem rows are numbered from 1 as in the spreadsheet, so the item NOSUCH at index 3 is
    // reported as row 4.
    EXPECT_EQ(r.problems[0], "第4行：物品编号不存在");
    EXPECT_EQ(r.problems[1], "第5行：物品编号为空");
    EXPECT_EQ(fx.rows("select wp_mc from jc_wpinfo where wp_no = '6204'"), std::vector<std::string>{"深沟球轴承'改'"});
    // A name that looks like SQL is stored verbatim, and the table still holds its rows.
    EXPECT_EQ(fx.rows("select wp_mc from jc_wpinfo where wp_no = '6205'"), std::vector<std::string>{"x'); delete from jc_wpinfo; --"});
    EXPECT_EQ(fx.rows("select count(*) from jc_wpinfo where wp_no = '合计'"), std::vector<std::string>{"0"});
    // the names import: column B the number, C the name, from the second row
    data::Sheet names = {{"序", "编号", "名称"}, {"1", "30205", "圆锥滚子轴承"}, {"2", "6204", ""}};
    master::ImportResult n = master::ImportItemNames(&fx.conn(), names);
    // Row 1 updates 30205. Row 2 is refused because its name is empty, which leaves the name of
    // 6204 unchanged.
    EXPECT_EQ(n.updated, 1);
    EXPECT_EQ(n.refused, 1);
    EXPECT_EQ(fx.rows("select wp_mc from jc_wpinfo where wp_no = '30205'"), std::vector<std::string>{"圆锥滚子轴承"});
    // A file that does not exist throws AppError.
    EXPECT_THROW(data::ReadSpreadsheet(fx.app() + "missing.xlsx"), data::AppError);
}

TEST(ItemMerges, MergeRowsAndTheCacheLookup) {
    AppFixture fx;
    // The fixture's merge rows, in autoid order, point at items 6204 and 6205.
    EXPECT_EQ(fx.rows("select b.wp_no from jc_hpwpinfo a left join jc_wpinfo b on a.zwpid = b.id order by a.autoid"), (std::vector<std::string>{"6204", "6205"}));
    // A merge whose source and target are the same item, 38, is refused.
    EXPECT_FALSE(core::SaveInTransaction([&]() {
        master::TJC_HPWPINFO m(&fx.conn());
        m.set("SWPID", 38);
        m.set("ZWPID", 38);
        m.Save();
    }, QString()));
    core::Tsys_bdzlk cache(&fx.conn());
    // The global ChangeCache points at a local object. It is reset to nullptr at the end so no
    // later code reaches the destroyed cache.
    core::ChangeCache = &cache;
    TJC_WPINFO fromCache(&fx.conn(), 1, 38);
    // With the cache set, key 38 resolves to item 6204.
    EXPECT_EQ(fromCache.Text("WP_NO"), "6204");
    // A key with no item throws AppError from the constructor.
    EXPECT_THROW(TJC_WPINFO(&fx.conn(), 1, 987654), data::AppError);
    core::ChangeCache = nullptr;
}

} // namespace
