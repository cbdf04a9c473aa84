// Other receipts and issues: saving through the document object, kinds and types, the issue's
// partner rule, line import and the truncated receipt quantity.
#include "support/appfixture.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "warehouse/dbjl.h"
#include "warehouse/otherdocs.h"
#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace warehouse;
using testsupport::AppFixture;

namespace {

// Looks up an item key by its number; at(0) throws if no such item exists.
int itemId(AppFixture& fx, const char* no) { return std::stoi(fx.rows(std::string("select id from jc_wpinfo where wp_no = '") + no + "'").at(0)); }
// Takes the lowest-id partner of dw_lx 'K' whose dw_sfxj is not '*'.
int partnerId(AppFixture& fx) { return std::stoi(fx.rows("select top 1 id from jc_dwinfo where dw_lx = 'K' and isnull(dw_sfxj,'') <> '*' order by id").at(0)); }

// Builds a document in warehouse 2 dated 2026-04-02, signed by the current operator; the caller
// chooses receipt or issue, number, kind and lines.
OtherDocument doc(AppFixture& fx, bool receipt, const QString& number, const QString& kind, std::vector<OtherLine> lines) {
    OtherDocument d;
    d.receipt = receipt;
    d.fjsm = kind;
    d.dwid = partnerId(fx);
    d.ckid = 2;
    d.djrq = QDate(2026, 4, 2);
    d.djbh = number;
    d.zdr = data::CurrentSession().operatorName;
    d.lines = std::move(lines);
    return d;
}

} // namespace

TEST(OtherDocuments, KindsGiveTheirTypesAndStockFollowsEditsAndDeletes) {
    AppFixture fx;
    int a = itemId(fx, "6204"), b = itemId(fx, "6205");
    // The kind text decides the stored type; the sign is +1 for receipts and -1 for issues and
    // becomes each line's sub_fg.
    struct K { bool receipt; const char* kind; int type; int sign; } kinds[] = {
        {true, "其他入库", 13, 1}, {true, "返工入库", 2302, 1}, {true, "采购入库", 2303, 1}, {false, "其他出库", 23, -1}, {false, "返工出库", 2301, -1},
    };
    for (const K& k : kinds) {
        SCOPED_TRACE(k.kind);
        QString no = QStringLiteral("OD%1").arg(k.type);
        // The third line has item 0 and must be skipped, so two lines are stored.
        OtherDocument d = doc(fx, k.receipt, no, k.kind, {{a, 10, 5}, {b, 4, 2.5}, {0, 99, 1}});
        int id = SaveOtherDocument(&fx.conn(), d);
        std::string sid = std::to_string(id);
        // The saved header carries the type for its kind and sh = 1.
        EXPECT_EQ(fx.rows("select djlx, sh from dbjl where id = " + sid), std::vector<std::string>{std::to_string(k.type) + "|1"});
        // the row without an item is skipped; every line carries its cost
        EXPECT_EQ(fx.rows("select count(*) from dbjlsub where sub_id = " + sid + " and sub_cbj = sub_wpdj and sub_fg = " + std::to_string(k.sign)),
                  std::vector<std::string>{"2"});
        EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a), 10 * k.sign);
        d.id = id;
        // Saving again with the same id replaces the lines: a drops from 10 to 3 and b, now
        // without a line, falls back to 0.
        d.lines = {{a, 3, 5}};
        EXPECT_EQ(SaveOtherDocument(&fx.conn(), d), id);
        EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a), 3 * k.sign);
        EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, b), 0);
        // Deleting inside a transaction removes the document and takes back its remaining 3 units.
        core::SaveInTransaction([&]() { tdbjl h(&fx.conn(), id); h.Delete(); }, QString());
        EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a), 0);
    }
    // Every loop's document was deleted, so no header numbered OD remains.
    EXPECT_EQ(fx.rows("select count(*) from dbjl where djbh like 'OD%'"), std::vector<std::string>{"0"});
}

TEST(OtherDocuments, IssuesNeedAPartnerAndRefusalsLeaveNothing) {
    AppFixture fx;
    int a = itemId(fx, "6204");
    // Returns the header count and the line count in one row.
    auto count = [&]() { return fx.rows("select count(*), (select count(*) from dbjlsub) from dbjl"); };
    auto before = count();
    OtherDocument d = doc(fx, false, "NOP", "其他出库", {{a, 1, 1}});
    // An issue without a partner is refused with the message checked below.
    d.dwid = 0;
    try {
        SaveOtherDocument(&fx.conn(), d);
        FAIL() << "saved without a partner";
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单位名称为空，故不能保存!!!"));
    }
    // a receipt without a partner is allowed; a store refusal (a date outside the years) rolls everything back
    OtherDocument r = doc(fx, true, "NOPR", "其他入库", {{a, 1, 1}});
    r.dwid = 0;
    // A date in 2019 falls outside the configured years; the refusal must leave both counts as
    // they were.
    r.djrq = QDate(2019, 1, 5);
    EXPECT_THROW(SaveOtherDocument(&fx.conn(), r), data::AppError);
    EXPECT_EQ(count(), before);
    r.djrq = QDate(2026, 1, 5);
    EXPECT_GT(SaveOtherDocument(&fx.conn(), r), 0);
    // an empty number is given the next one
    r.djbh.clear();
    // Saving with an empty number gives the next number, so both partnerless receipts end up
    // numbered.
    EXPECT_GT(SaveOtherDocument(&fx.conn(), r), 0);
    EXPECT_EQ(fx.rows("select count(*) from dbjl where dwid = 0 and djbh <> ''"), std::vector<std::string>{"2"});
}

TEST(OtherDocuments, IssueCostKeepsTheAverage) {
    AppFixture fx;
    int a = itemId(fx, "6204");
    SaveOtherDocument(&fx.conn(), doc(fx, true, "AVG1", "其他入库", {{a, 10, 5}}));
    SaveOtherDocument(&fx.conn(), doc(fx, true, "AVG2", "其他入库", {{a, 10, 7}}));
    double cost = AverageCost(&fx.conn(), 2, a);
    // Ten at 5 and ten at 7 average to (50 + 70) / 20 = 6.
    EXPECT_DOUBLE_EQ(cost, 6);
    // Issuing 5 at cost 6 leaves (120 - 30) / 15 = 6, so the average is unchanged.
    SaveOtherDocument(&fx.conn(), doc(fx, false, "AVG3", "其他出库", {{a, 5, cost}}));
    EXPECT_DOUBLE_EQ(AverageCost(&fx.conn(), 2, a), 6);
}

TEST(OtherDocuments, TruncatedQuantity) {
    // 120 × 2.51 = 301.2 becomes 301; 100 × 2.01 is slightly under 201 in double arithmetic, yet
    // must give 201; 0.07 and 0.9999 both give 0.
    struct C { double a, b, expected; } cases[] = {{120, 2.5, 300}, {120, 2.51, 301}, {100, 2.01, 201}, {0.1, 0.7, 0}, {3, 0.3333, 0}};
    for (const C& c : cases) EXPECT_DOUBLE_EQ(TruncatedQuantity(c.a, c.b), c.expected) << c.a << "×" << c.b;
}

TEST(OtherDocuments, ImportedRowsAndRefusals) {
    AppFixture fx;
    QString file = fx.app() + "lines.xlsx";
    lxw_workbook* wb = workbook_new(file.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    struct Row { const char* no; const char* qty; const char* fz; } rows[] = {
        {"6204", "12", "3"}, {"NOSUCH", "1", ""}, {"6205", "abc", ""}, {"", "5", ""}, {"6205", "7.5", ""},
    };
    // Row 0 holds the header; item numbers go in column 2, quantities in column 20 and secondary
    // quantities in column 21.
    worksheet_write_string(ws, 0, 2, "物品编号", nullptr);
    for (int i = 0; i < 5; ++i) {
        // An empty number leaves its cell unwritten, so that row's number cell is blank.
        if (*rows[i].no) worksheet_write_string(ws, i + 1, 2, rows[i].no, nullptr);
        worksheet_write_string(ws, i + 1, 20, rows[i].qty, nullptr);
        worksheet_write_string(ws, i + 1, 21, rows[i].fz, nullptr);
    }
    workbook_close(wb);
    QStringList problems;
    auto lines = ReadReceiptLines(&fx.conn(), data::ReadSpreadsheet(file), &problems);
    ASSERT_EQ(lines.size(), 1u);   // the row after the bad quantity is not read
    EXPECT_EQ(lines[0].number, "6204");
    EXPECT_DOUBLE_EQ(lines[0].qty, 12);
    EXPECT_DOUBLE_EQ(lines[0].fzsl, 3);
    // Problem rows are numbered as in the sheet, the header being row 1; the import stops at the
    // bad quantity in row 4.
    EXPECT_EQ(problems, (QStringList{"第3行：物品编号 NOSUCH 不存在", "第4行：数量不是数字，导入停止"}));
    // a quote in a number is only a number that is not found
    problems.clear();
    EXPECT_TRUE(ReadReceiptLines(&fx.conn(), data::Sheet{{}, {"", "", "x' or '1'='1", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "1"}}, &problems).empty());
    EXPECT_EQ(problems.size(), 1);

    QString failure;
    // Different line counts for numbers and quantities give no lines and a failure message.
    EXPECT_TRUE(ReadPastedLines(&fx.conn(), {"6204", "6205"}, {"1"}, &failure).empty());
    EXPECT_EQ(failure, "物品编号与数量的行数不一致");
    failure.clear();
    // An unknown number is dropped without a failure message; the other lines keep their own
    // quantities, so 6205 gets 4.
    auto pasted = ReadPastedLines(&fx.conn(), {"6204", "NOSUCH", "6205"}, {"2", "3", "4"}, &failure);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_DOUBLE_EQ(pasted[1].qty, 4);
    EXPECT_TRUE(failure.isEmpty());
}

TEST(OtherDocuments, TheReceiptRightGatesType13Only) {
    AppFixture fx;
    int a = itemId(fx, "6204");
    // Turns off right '02.01.01' for the current operator; only the type 13 receipt is refused by
    // it.
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where frmmc = '02.01.01' and ryid = " + std::to_string(data::CurrentSession().operatorKey));
    try {
        SaveOtherDocument(&fx.conn(), doc(fx, true, "RG1", "其他入库", {{a, 1, 1}}));
        ADD_FAILURE() << "type 13 saved without its right";
    } catch (const data::AppError& e) {
        EXPECT_EQ(e.message(), "错误:无此权限");
    }
    EXPECT_GT(SaveOtherDocument(&fx.conn(), doc(fx, true, "RG2", "返工入库", {{a, 1, 1}})), 0);
    int bought = SaveOtherDocument(&fx.conn(), doc(fx, true, "RG3", "采购入库", {{a, 1, 1}}));
    EXPECT_EQ(fx.rows("select djlx, djmc from dbjl where id = " + std::to_string(bought)), std::vector<std::string>{"2303|采购入库"});
    // The refused receipt left no header behind.
    EXPECT_EQ(fx.rows("select count(*) from dbjl where djbh = 'RG1'"), std::vector<std::string>{"0"});
}

TEST(OtherDocuments, OutsourcedBatchesComeBackOnlyFromTheirPartner) {
    AppFixture fx;
    int a = itemId(fx, "6204");
    // A second partner, the highest-id one of dw_lx 'G', used to return goods from the wrong
    // partner.
    int other = std::stoi(fx.rows("select top 1 id from jc_dwinfo where dw_lx = 'G' and isnull(dw_sfxj,'') <> '*' order by id desc").at(0));
    OtherLine out{a, 50, 2};
    out.batch = "B1";
    // Issues 50 in batch B1 to the partner from doc(); the receipt of the same batch from the same
    // partner is accepted.
    SaveOtherDocument(&fx.conn(), doc(fx, false, "WW1", "委外出库", {out}));
    OtherDocument back = doc(fx, true, "WW2", "委外入库", {out});
    EXPECT_GT(SaveOtherDocument(&fx.conn(), back), 0);
    // another batch, or the same batch from another partner, has no outsourcing issue to return to
    OtherLine wrong = out;
    wrong.batch = "B2";
    OtherDocument bad = doc(fx, true, "WW3", "委外入库", {wrong});
    EXPECT_THROW(SaveOtherDocument(&fx.conn(), bad), data::AppError);
    bad.lines = {out};
    bad.dwid = other;
    EXPECT_THROW(SaveOtherDocument(&fx.conn(), bad), data::AppError);
    EXPECT_EQ(fx.rows("select count(*) from dbjl where djbh = 'WW3'"), std::vector<std::string>{"0"});
    // The issue of 50 and the return of 50 leave stock at 0, and neither refused receipt added
    // any.
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a), 0);
}
