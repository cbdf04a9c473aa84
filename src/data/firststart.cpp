#include "data/firststart.h"
#include "engine/connection.h"
#include "engine/dataset.h"
#include "engine/errors.h"
#include <cstdio>
#include <filesystem>

namespace data {

const char* MasterTablesSql() {
    return "create table MYCWZT (DBNAME varchar(20) collate Chinese_PRC_CI_AS null, DELZT tinyint null, "
           "FULLNAME varchar(50) collate Chinese_PRC_CI_AS null) on [PRIMARY]\n"
           "GO\n"
           "create table his_file (fname varchar(50) collate Chinese_PRC_CI_AS null, fver varchar(50) collate Chinese_PRC_CI_AS null, "
           "fnr image null, fname1 varchar(50) null, fname2 varchar(50) null, fname3 varchar(50) null, fname4 varchar(50) null, "
           "fname5 varchar(50) null, fname6 varchar(50) null, fname7 varchar(50) null, fname8 varchar(50) null) "
           "on [PRIMARY] textimage_on [PRIMARY]";
}

static void prepare(engine::Server& server) {
    namespace fs = std::filesystem;
    if (fs::path(server.directory()) != fs::path(engine::defaultDataDirectory()).lexically_normal()) return;
    engine::Connection m;
    m.open("Initial Catalog=master;Data Source=" + server.directory());
    std::string sql = MasterTablesSql();
    size_t go = sql.find("\nGO\n");
    m.execute(sql.substr(0, go));
    m.execute(sql.substr(go + 4));
    std::string tpl = engine::programDirectory() + "YSTPLBASE";
    if (!fs::exists(tpl)) {
        std::fprintf(stderr, "The demonstration template %s is missing: no demonstration account set was made.\n", tpl.c_str());
        return;
    }
    engine::Dataset files;
    files.open(m, "RESTORE FILELISTONLY FROM DISK = '" + tpl + "'");
    std::string dataName = files.value(0, 0).toString(), logName = files.value(1, 0).toString();
    std::string app = engine::programDirectory();
    m.execute(std::string("  RESTORE DATABASE  ") + kDemoDatabase + " FROM DISK = '" + tpl + "'  WITH MOVE '" + dataName + "' TO '" + app +
              kDemoDatabase + ".mdf', MOVE '" + logName + "' TO '" + app + kDemoDatabase + ".ldf'");
    m.execute(std::string("insert into MYCWZT(dbname,fullname) values('") + kDemoDatabase + "','" + kDemoFullName + "')");
}

void InstallFirstStart() {
    engine::Server::setInitializer([](engine::Server& s) {
        try {
            prepare(s);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The first start could not prepare the server: %s\n", e.what());
        }
    });
}

} // namespace data
