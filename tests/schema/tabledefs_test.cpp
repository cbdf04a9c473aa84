// Every business class's column declaration against the account set's tables: a misspelled or
// missing column, or a declaration nobody checks, fails here and not at a clerk's save.
#include "support/testserver.h"
#include "admin/kh_yhyinfo.h"
#include "core/tbase.h"
#include "master/jc_wpinfo.h"
#include "master/lists.h"
#include "purchasing/cg_dd.h"
#include "purchasing/jc_mhqzs.h"
#include "purchasing/fees.h"
#include "purchasing/t_whzl.h"
#include "purchasing/wh_dzd.h"
#include "purchasing/wh_ll.h"
#include "production/jc_gyinfo.h"
#include "production/sc_lld.h"
#include "production/sc_rwd.h"
#include "warehouse/closing.h"
#include "production/sc_rwdsub_fb.h"
#include "production/wages.h"
#include "warehouse/dbjl.h"
#include "warehouse/stockcount.h"
#include "warehouse/transferdocs.h"
#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <set>

namespace {

// The declarations of every business class, made by asking each class for its own.
std::vector<std::pair<std::string, const core::TableDef*>> declared() {
    // Each pair is a class name and the definition its Def() returns; the name must match the
    // class exactly, since EveryBusinessClassIsHeldHere compares it with the names found in the
    // headers. TCK_THDSUB is listed with Def(1) and Def(2), so both of its declarations are
    // checked.
    return {
        {"Tkh_yhyinfo", &admin::Tkh_yhyinfo::Def()}, {"TJC_WPINFO", &master::TJC_WPINFO::Def()}, {"TJC_WLLB", &master::TJC_WLLB::Def()},
        {"TJC_HPWPINFO", &master::TJC_HPWPINFO::Def()}, {"TJC_DWINFO", &master::TJC_DWINFO::Def()}, {"TJC_CKINFO", &master::TJC_CKINFO::Def()},
        {"TJC_RYINFO", &master::TJC_RYINFO::Def()},     {"TJC_GXINFO", &master::TJC_GXINFO::Def()}, {"TJC_QTLX", &master::TJC_QTLX::Def()},
        {"TJC_ZKINFO", &master::TJC_ZKINFO::Def()},     {"TCK_CKXX", &master::TCK_CKXX::Def()},     {"tdbjl", &warehouse::tdbjl::Def()},
        {"tdbjlsub", &warehouse::tdbjlsub::Def()},      {"TCG_DD", &purchasing::TCG_DD::Def()},     {"TCG_DDSUB", &purchasing::TCG_DDSUB::Def()},
        {"TJC_MHQZS", &purchasing::TJC_MHQZS::Def()},  {"TT_WHZL", &purchasing::TT_WHZL::Def()},
        {"TWH_DZD", &purchasing::TWH_DZD::Def()},      {"TWH_LL", &purchasing::TWH_LL::Def()},
        {"TJC_WPJGB", &purchasing::TJC_WPJGB::Def()},  {"TJC_WHDEINFO", &purchasing::TJC_WHDEINFO::Def()},
        {"tdbjlsub", &warehouse::tdbjlsub::Def()},
        {"TJC_GYINFO", &production::TJC_GYINFO::Def()}, {"TJC_GXGY", &production::TJC_GXGY::Def()}, {"TJC_GXDEINFO", &production::TJC_GXDEINFO::Def()},
        {"TSC_RWD", &production::TSC_RWD::Def()},       {"TSC_RWDSUB", &production::TSC_RWDSUB::Def()},
        {"TSYSCS", &warehouse::TSYSCS::Def()},          {"TSJ_YJ", &warehouse::TSJ_YJ::Def()},      {"TSYS_NJ", &warehouse::TSYS_NJ::Def()},
        {"TSC_LLD", &production::TSC_LLD::Def()},       {"TSC_RKD", &production::TSC_RKD::Def()},
        {"Tsc_rwdsub_fb", &production::Tsc_rwdsub_fb::Def()},     {"Tsys_yj", &production::Tsys_yj::Def()},
        {"TCK_TBD", &warehouse::TCK_TBD::Def()},        {"TCK_TBDSUB", &warehouse::TCK_TBDSUB::Def()}, {"TCK_THD", &warehouse::TCK_THD::Def()},
        {"TCK_THDSUB", &warehouse::TCK_THDSUB::Def(1)}, {"TCK_THDSUB", &warehouse::TCK_THDSUB::Def(2)}, {"TCK_PDDA", &warehouse::TCK_PDDA::Def()},
    };
}

// Restores NEWTPLBASE into acct; the inner block closes the master connection before acct is
// opened.
TEST(TableDeclarations, EveryColumnExistsInTheSchema) {
    testsupport::TempDir dir;
    engine::Connection conn;
    {
        engine::Connection m;
        m.open(testsupport::connectionString(dir.path(), "master"));
        std::string file = std::string(PMAIN_PROGRAM_DIR) + "NEWTPLBASE";
        engine::Dataset names;
        names.open(m, "RESTORE FILELISTONLY FROM DISK = '" + file + "'");
        m.execute("RESTORE DATABASE acct FROM DISK = '" + file + "' WITH MOVE '" + names.value(0, 0).toString() + "' TO 'acct.mdf', MOVE '" +
                  names.value(1, 0).toString() + "' TO 'acct.ldf'");
    }
    conn.open(testsupport::connectionString(dir.path(), "acct"));
    // Columns are checked one at a time, so one wrong name is reported on its own and does not
    // hide the others in that table.
    for (const auto& [cls, def] : declared()) {
        for (const auto& c : def->columns) {
            engine::Dataset d;
            try {
                // Selecting only that column with 'where 1 = 0' fails when the table or the column
                // is missing, and otherwise returns no rows.
                d.open(conn, "select " + c.name.toStdString() + " from " + def->table.toStdString() + " where 1 = 0");
            } catch (const std::exception& e) {
                ADD_FAILURE() << cls << ": " << def->table.toStdString() << "." << c.name.toStdString() << ": " << e.what();
            }
        }
    }
}

TEST(TableDeclarations, EveryBusinessClassIsHeldHere) {
    std::set<std::string> held;
    for (const auto& d : declared()) held.insert(d.first);
    // Matches 'class Name : public core::TRecord' with any whitespace, line breaks included; a
    // class with anything such as 'final' between its name and the colon, or with another spelling
    // of the base, is not matched.
    QRegularExpression cls(QStringLiteral("class\\s+(\\w+)\\s*:\\s*public\\s+core::TRecord"));
    // PMAIN_SOURCE_DIR is joined to "src" with no separator, so it has to end in one; every .h
    // file below src is searched, subfolders included.
    QDirIterator it(QStringLiteral(PMAIN_SOURCE_DIR "src"), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    int seen = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        // An unreadable header stops the test.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        auto m = cls.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) {
            std::string name = m.next().captured(1).toStdString();
            // Counted so that a wrong source folder, where nothing matches, fails below instead of
            // passing with no checks.
            ++seen;
            EXPECT_TRUE(held.count(name)) << name << " (" << f.fileName().toStdString() << ") declares columns that no test holds against the schema";
        }
    }
    EXPECT_GT(seen, 0);
}

} // namespace
