// The account set's database as the templates deliver it.
#include "support/testserver.h"
#include "engine/errors.h"
#include <gtest/gtest.h>
#include <fstream>
#include <set>
#include <sstream>

using testsupport::connectionString;
using testsupport::rows;
using testsupport::TempDir;

namespace {

// A server holding a fresh account set "acct" restored from a template.
struct Restored {
    // Declared before conn, so the connection is closed before the scratch folder and its
    // databases are removed.
    TempDir dir;
    engine::Connection conn;
    // Restores into acct through a local connection to master that is gone once the restore is
    // done; conn only opens afterwards, when acct exists.
    explicit Restored(const std::string& tpl) {
        engine::Connection m;
        m.open(connectionString(dir.path(), "master"));
        // Joined with no separator, so PMAIN_PROGRAM_DIR has to end in one.
        std::string file = std::string(PMAIN_PROGRAM_DIR) + tpl;
        engine::Dataset names;
        // Lists the logical files held in the backup; the code takes column 0 as the logical name,
        // the first row as the data file and the second row as the log.
        names.open(m, "RESTORE FILELISTONLY FROM DISK = '" + file + "'");
        // Each logical file is moved into this test's own scratch folder, so restores of the same
        // template in different tests do not share data files.
        m.execute("  RESTORE DATABASE  acct FROM DISK = '" + file + "'  WITH MOVE '" + names.value(0, 0).toString() + "' TO '" + dir.path() +
                  "/acct.mdf', MOVE '" + names.value(1, 0).toString() + "' TO '" + dir.path() + "/acct.ldf'");
        conn.open(connectionString(dir.path(), "acct"));
    }
};

// Reads a list kept beside the tests, dropping blank lines and lines that start with '#'; a file
// that cannot be opened gives an empty list, which the callers' size checks catch.
std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(std::string(SCHEMA_TEST_DIR) + file);
    std::vector<std::string> out;
    std::string l;
    while (std::getline(in, l)) if (!l.empty() && l[0] != '#') out.push_back(l);
    return out;
}

TEST(Templates, BothRestoreIntoWorkingAccountSets) {
    for (const char* tpl : {"NEWTPLBASE", "YSTPLBASE"}) {
        Restored r(tpl);
        // Each template holds the row with ID 1 in sys_bdzlk exactly once.
        EXPECT_EQ(rows(r.conn, "select count(*) from sys_bdzlk where ID=1"), std::vector<std::string>{"1"}) << tpl;
        r.conn.beginTransaction();
        // The doubled quote is SQL's escape, so the stored name carries one apostrophe, as checked
        // below; the write runs in an explicit transaction so commit is exercised on the restored
        // set.
        r.conn.execute("insert into JC_CKINFO(ID, ck_no, ck_mc) values (900, '900', 'x''s store')");
        r.conn.commit();
        EXPECT_EQ(rows(r.conn, "select ck_mc from JC_CKINFO where ID = 900"), std::vector<std::string>{"x's store"}) << tpl;
    }
}

// Each line of expected_tables.txt is a table name, a colon, then comma-separated column names.
TEST(Schema, EveryTableHasTheColumnsTheProgramUses) {
    Restored r("NEWTPLBASE");
    auto expected = lines("expected_tables.txt");
    ASSERT_GT(expected.size(), 50u);
    for (const std::string& line : expected) {
        auto colon = line.find(':');
        std::string table = line.substr(0, colon);
        engine::Dataset d;
        try {
            // 'where 1 = 0' returns no rows but still the column list, so empty tables are checked
            // too; a missing table raises SqlError, which is recorded and skipped so the remaining
            // tables are still checked.
            d.open(r.conn, "select * from " + table + " where 1 = 0");
        } catch (const engine::SqlError& e) {
            ADD_FAILURE() << table << ": " << e.what();
            continue;
        }
        std::stringstream cols(line.substr(colon + 1));
        std::string col;
        while (std::getline(cols, col, ',')) {
            // Trims spaces on both sides, so ' wp_no ' becomes 'wp_no'; a piece made only of
            // spaces ends empty and is skipped.
            col.erase(0, col.find_first_not_of(' '));
            col.erase(col.find_last_not_of(' ') + 1);
            // A negative fieldIndex means the column is absent.
            if (!col.empty()) EXPECT_GE(d.fieldIndex(col), 0) << table << "." << col;
        }
    }
}

TEST(Schema, RightsCatalogueHoldsEveryCode) {
    Restored r("NEWTPLBASE");
    std::set<std::string> have;
    // A set, so a code listed twice in sys_qxb counts once.
    for (auto& c : rows(r.conn, "select frmmc from sys_qxb")) have.insert(c);
    auto codes = lines("rights_codes.txt");
    // The size floor keeps an emptied or unread list from passing.
    ASSERT_GT(codes.size(), 100u);
    for (auto& c : codes) EXPECT_TRUE(have.count(c)) << "missing right " << c;
}

TEST(Schema, DemonstrationDataIsThere) {
    Restored r("YSTPLBASE");
    EXPECT_EQ(rows(r.conn, "select kh_xm from kh_yhyinfo where kh_no = '00' and kh_isczy = 1"), std::vector<std::string>{"管理员"});
    // The administrator holds an enabled right (qxzt 1) for as many rows as the catalogue has; the
    // counts are compared, not the codes.
    EXPECT_EQ(rows(r.conn, "select count(*) from sys_czyqxb where ryid = (select autoid from kh_yhyinfo where kh_no = '00') and qxzt = 1"),
              rows(r.conn, "select count(*) from sys_qxb"));
    for (const char* t : {"JC_WPINFO", "JC_CKINFO", "JC_GXINFO", "JC_RYINFO", "JC_DWINFO", "JC_ZKINFO", "SYSCS"})
        EXPECT_NE(rows(r.conn, std::string("select count(*) from ") + t), std::vector<std::string>{"0"}) << t;
    // Each of these item numbers appears exactly once.
    for (const char* bearing : {"6204", "6205", "30205"})
        EXPECT_EQ(rows(r.conn, std::string("select count(*) from JC_WPINFO where wp_no = '") + bearing + "'"), std::vector<std::string>{"1"}) << bearing;
}

TEST(Schema, ViewsJoinTheirRows) {
    Restored r("YSTPLBASE");
    auto& c = r.conn;
    std::string item = rows(c, "select top 1 ID from JC_WPINFO where wp_no = '6204'")[0];
    // The highest-ID unit whose dw_tyf is 0 or null.
    std::string customer = rows(c, "select top 1 ID from JC_DWINFO where isnull(dw_tyf,0) = 0 order by ID desc")[0];
    c.execute("insert into DBJL(ID, DJLX, DWID, DJRQ, djbh, ckid, nf, sh) values (9001, 21, " + customer + ", '2026-03-02', 'XS-T1', 1, 2026, 1)");
    // sub_id ties the line to document 9001; quantity 5 with sub_fg -1 reads as -5 through the
    // view, as checked below.
    c.execute("insert into DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_ckid, sub_nf) values (9001, " + item + ", 5, -1, 1, 2026)");
    EXPECT_EQ(rows(c, "select djbh, wp_no, sub_wpsl*sub_fg from view_crjl where ID = 9001"), std::vector<std::string>{"XS-T1|6204|-5"});
    c.execute("insert into XS_DD(ID, DWID, DJRQ, DJBH, DJZT, shzt) values (9001, " + customer + ", '2026-03-01', 'DD-T1', 0, '已审')");
    c.execute("insert into XS_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_FHSL, SUB_THSL) values (9001, " + item + ", 10, 4, 0)");
    // Ordered 10, shipped 4, returned 0: 10 > 4 - 0, so the line still counts as open and appears
    // once.
    auto order = rows(c, "select DJBH, WP_NO, dw_mc from view_xsdd where SUB_FID = 9001 and sub_ddsl>sub_fhsl-sub_thsl and shzt = '已审'");
    ASSERT_EQ(order.size(), 1u);
    // Only the prefix is checked, since the unit name comes from the demonstration data; rfind at
    // position 0 returning 0 means the text starts with it.
    EXPECT_EQ(order[0].rfind("DD-T1|6204|", 0), 0u) << order[0];
    c.execute("insert into T_DWKC(dwid, wpid, sxh, djrq, djbh, RKSL, CKSL, KPSL) values (" + customer + ", " + item + ", 1, '2026-03-02', 'XS-T1', 5, 0, 0)");
    // The row inserted into T_DWKC is seen through VIEW_DWKC for that item.
    EXPECT_EQ(rows(c, "select djbh, RKSL from VIEW_DWKC where wpid = " + item), std::vector<std::string>{"XS-T1|5"});
    // This view only has to run without error.
    EXPECT_NO_THROW(rows(c, "select * from View_whcrhzb"));
}

} // namespace
