/*
 * Prepares the embedded default server on its first start. Master gets MYCWZT and his_file, then
 * the demo account set is restored from the YSTPLBASE backup and listed. A marker file is written
 * before the work and removed after the last step, so an interrupted start stays pending and the
 * next run repeats it, with each step skipping what exists. InstallFirstStart hooks this into the
 * engine's server initializer and also finishes a default server that was left half-done.
 */
#include "data/firststart.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include "engine/connection.h"
#include "engine/dataset.h"
#include "engine/errors.h"
#include "engine/server.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace data {

namespace fs = std::filesystem;

const char* MasterTablesSql() {
    return "create table MYCWZT (DBNAME varchar(20) collate Chinese_PRC_CI_AS null, DELZT tinyint null, "
           "FULLNAME varchar(50) collate Chinese_PRC_CI_AS null) on [PRIMARY]\n"
           "GO\n"
           "create table his_file (fname varchar(50) collate Chinese_PRC_CI_AS null, fver varchar(50) collate Chinese_PRC_CI_AS null, "
           "fnr image null, fname1 varchar(50) null, fname2 varchar(50) null, fname3 varchar(50) null, fname4 varchar(50) null, "
           "fname5 varchar(50) null, fname6 varchar(50) null, fname7 varchar(50) null, fname8 varchar(50) null) "
           "on [PRIMARY] textimage_on [PRIMARY]";
}

namespace {

// Present in the data directory while a first start is under way.
std::string markerOf(const std::string& dir) { return (fs::path(dir) / "firststart.pending").string(); }

std::string literal(const std::string& text) { return toStd(SqlText(fromStd(text))); }

bool hasTable(engine::Connection& m, const std::string& name) {
    try {
        // "where 1 = 0" reads no rows, so the statement fails only when the table is missing, and
        // that error counts as absence.
        m.scalar("select count(*) from " + name + " where 1 = 0");
        return true;
    } catch (const engine::SqlError&) {
        return false;
    }
}

void openMaster(engine::Connection& m, const std::string& dir) { m.open("Initial Catalog=master;Data Source=" + dir); }

// Runs the first start, reporting a failure on standard error: the program starts all the same.
void completeReporting(const std::string& dir, const std::string& templateFile) {
    try {
        CompleteFirstStart(dir, templateFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The first start could not prepare the server: %s\n", e.what());
    }
}

// A PostgreSQL server: its master tables and account sets are made in the account-set window.
bool onServer(const std::string& dataSource) { return engine::serverAddress(dataSource).has_value(); }

bool isDefaultServer(const std::string& dir) {
    return fs::path(dir) == fs::path(engine::defaultDataDirectory()).lexically_normal();
}

} // namespace

bool FirstStartPending(const std::string& dir) {
    if (onServer(dir)) return false;
    // A marker or a missing master.mdf answers without opening the server; only otherwise is
    // master opened to look for MYCWZT.
    if (fs::exists(markerOf(dir)) || !fs::exists(fs::path(dir) / "master.mdf")) return true;
    engine::Connection m;
    openMaster(m, dir);
    return !hasTable(m, "MYCWZT");
}

void CompleteFirstStart(const std::string& dir, const std::string& templateFile) {
    if (onServer(dir)) throw std::invalid_argument("the first start prepares a folder of the embedded server, not the server " + dir);
    engine::Connection m;
    openMaster(m, dir);
    std::string marker = markerOf(m.server().directory());
    {
        std::ofstream out(marker);
        if (!out) throw std::runtime_error("cannot write " + marker);
    }
    std::string sql = MasterTablesSql();
    // substr(go + 4) skips the four characters of "\nGO\n". Each table is created only when
    // missing, so a rerun after one was made goes on with the other.
    size_t go = sql.find("\nGO\n");
    if (!hasTable(m, "MYCWZT")) m.execute(sql.substr(0, go));
    if (!hasTable(m, "his_file")) m.execute(sql.substr(go + 4));
    // A missing template returns before the marker is removed, so the first start stays pending
    // and every later start tries again.
    if (!fs::exists(templateFile)) {
        std::fprintf(stderr, "The demonstration template %s is missing: no demonstration account set was made.\n", templateFile.c_str());
        return;
    }
    if (!m.server().find(kDemoDatabase)) {
        // an interrupted restore may have left its file behind, never registered: it is replaced
        engine::Dataset files;
        files.open(m, "RESTORE FILELISTONLY FROM DISK = " + literal(templateFile));
        // Rows 0 and 1 of the file list give the data file's and the log file's logical names.
        std::string dataName = files.value(0, 0).toString(), logName = files.value(1, 0).toString();
        const std::string target = engine::programDirectory() + kDemoDatabase;
        std::string restore = "  RESTORE DATABASE  ";
        restore += kDemoDatabase;
        restore += " FROM DISK = " + literal(templateFile);
        restore += "  WITH REPLACE, MOVE " + literal(dataName) + " TO " + literal(target + ".mdf");
        restore += ", MOVE " + literal(logName) + " TO " + literal(target + ".ldf");
        m.execute(restore);
    }
    // Listing is checked apart from the restore, so a database restored before an interruption is
    // still listed once.
    if (m.scalar("select count(*) from MYCWZT where dbname = " + literal(kDemoDatabase)).toInt() == 0)
        m.execute("insert into MYCWZT(dbname,fullname) values(" + literal(kDemoDatabase) + "," + literal(kDemoFullName) + ")");
    fs::remove(marker);
}

void InstallFirstStart() {
    const std::string templateFile = engine::programDirectory() + "YSTPLBASE";
    engine::Server::setInitializer([templateFile](engine::Server& s) {
        // Only the default data directory is prepared when the engine sets up a server. Failures
        // are printed, not thrown.
        if (isDefaultServer(s.directory())) completeReporting(s.directory(), templateFile);
    });
    // a server made before, whose first start was cut short, is completed now
    const std::string dir = fs::path(engine::defaultDataDirectory()).lexically_normal().string();
    // Without master.mdf there is no server yet; the initializer handles it when one is made.
    if (!fs::exists(fs::path(dir) / "master.mdf")) return;
    try {
        if (FirstStartPending(dir)) completeReporting(dir, templateFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The first start could not look at the server: %s\n", e.what());
    }
}

} // namespace data
