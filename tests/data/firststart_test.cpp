// The first start of the default server: completed by the next start wherever it was cut short,
// and safe in a program folder whose path holds a quote.
#include "support/testserver.h"
#include "data/firststart.h"
#include <QProcess>
#include <fstream>

#ifndef PMAIN_PROGRAM_DIR
#error "PMAIN_PROGRAM_DIR names the build's program folder"
#endif

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// A program folder named o'q holding the demonstration template, its server in data/.
struct ProgramFolder {
    TempDir tmp;
    std::string app = tmp.path() + "/o'q/";
    std::string server = app + "data";
    std::string tpl = app + "YSTPLBASE";
    ProgramFolder() {
        fs::create_directories(server);
        fs::copy_file(std::string(PMAIN_PROGRAM_DIR) + "YSTPLBASE", tpl);
    }
    std::vector<std::string> rows(const std::string& sql, const std::string& db = "master") {
        engine::Connection c;
        c.open(testsupport::connectionString(server, db));
        return testsupport::rows(c, sql);
    }
    void execute(const std::string& sql) {
        engine::Connection c;
        c.open(testsupport::connectionString(server, "master"));
        c.execute(sql);
    }
    // A first start under way that has made the first n master tables.
    void tables(int n) {
        std::ofstream(server + "/firststart.pending");
        std::string sql = data::MasterTablesSql();
        size_t go = sql.find("\nGO\n");
        execute(sql.substr(0, go));
        if (n > 1) execute(sql.substr(go + 4));
    }
    void restoreDemo() {
        engine::Connection c;
        c.open(testsupport::connectionString(server, "master"));
        engine::Dataset names;
        names.open(c, "RESTORE FILELISTONLY FROM DISK = '" + std::string(PMAIN_PROGRAM_DIR) + "YSTPLBASE'");
        c.execute("RESTORE DATABASE demo FROM DISK = '" + std::string(PMAIN_PROGRAM_DIR) + "YSTPLBASE' WITH MOVE '" + names.value(0, 0).toString() +
                  "' TO 'demo.mdf', MOVE '" + names.value(1, 0).toString() + "' TO 'demo.ldf'");
    }
    // The state a complete first start leaves.
    void expectComplete() {
        EXPECT_FALSE(data::FirstStartPending(server));
        EXPECT_FALSE(fs::exists(server + "/firststart.pending"));
        EXPECT_EQ(rows("select DBNAME, FULLNAME from MYCWZT"), std::vector<std::string>{"demo|演示"});
        EXPECT_EQ(rows("select count(*) from his_file"), std::vector<std::string>{"0"});
        EXPECT_EQ(rows("select count(*) from sys_qxb", "demo"), std::vector<std::string>{"150"});
    }
};

// Each point where a first start can be cut short, as the state it leaves behind.
TEST(FirstStart, AnInterruptedFirstStartIsCompletedByTheNext) {
    struct Case {
        const char* point;
        std::function<void(ProgramFolder&)> leave;
    };
    const std::vector<Case> cases = {
        {"before anything", [](ProgramFolder&) {}},
        {"master made, nothing else", [](ProgramFolder& p) { p.rows("select 1"); }},
        {"catalogue table made", [](ProgramFolder& p) { p.tables(1); }},
        {"both master tables made", [](ProgramFolder& p) { p.tables(2); }},
        {"restore copying", [](ProgramFolder& p) {
             p.tables(2);
             std::ofstream(p.server + "/demo.mdf.restore") << "half a copy";
         }},
        {"restored file in place, not yet registered", [](ProgramFolder& p) {
             p.tables(2);
             std::ofstream(p.server + "/demo.mdf") << "not a database";
         }},
        {"restored, not listed", [](ProgramFolder& p) {
             p.tables(2);
             p.restoreDemo();
         }},
        {"listed, marker not yet removed", [](ProgramFolder& p) {
             p.tables(2);
             p.restoreDemo();
             p.execute("insert into MYCWZT(dbname,fullname) values('demo','演示')");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        ProgramFolder p;
        c.leave(p);
        EXPECT_TRUE(data::FirstStartPending(p.server));
        data::CompleteFirstStart(p.server, p.tpl);
        p.expectComplete();
        data::CompleteFirstStart(p.server, p.tpl);   // once more: nothing doubles
        p.expectComplete();
    }
}

TEST(FirstStart, ADoneServerIsLeftAsTheOperatorLeftIt) {
    ProgramFolder p;
    data::CompleteFirstStart(p.server, p.tpl);
    p.execute("delete from MYCWZT where dbname = 'demo'");
    EXPECT_FALSE(data::FirstStartPending(p.server));
}

// A PostgreSQL server is no folder of the embedded server: nothing is pending there, and a first start
// asked of it is refused before it connects (the server has no directory for the first start's marker).
TEST(FirstStart, AServerIsNoFolder) {
    ProgramFolder p;
    for (const char* server : {"pg:127.0.0.1:1", "127.0.0.1:5432"}) {
        EXPECT_FALSE(data::FirstStartPending(server)) << server;
        EXPECT_THROW(data::CompleteFirstStart(server, p.tpl), std::invalid_argument) << server;
    }
}

// The program itself in a folder named o'q: its first start, and the completion of one cut short
// after the server's master was made.
TEST(FirstStart, TheProgramInAFolderWithAQuote) {
    for (bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut short" : "fresh");
        ProgramFolder p;
        fs::copy_file(PMAIN_SQL, p.app + "pmain-sql");
        if (cutShort) p.rows("select 1");
        QProcess sql;
        sql.start(QString::fromStdString(p.app + "pmain-sql"), {"-Q", "select DBNAME, FULLNAME from MYCWZT"});
        ASSERT_TRUE(sql.waitForFinished(60000));
        EXPECT_EQ(sql.exitCode(), 0) << sql.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(sql.readAllStandardOutput()), QStringLiteral("DBNAME\tFULLNAME\ndemo\t演示\n"));
        EXPECT_EQ(QString::fromUtf8(sql.readAllStandardError()), QString());
        p.expectComplete();
    }
}

} // namespace
