/*
 * Builds a program environment for tests. It points the program's path at a scratch folder,
 * restores a template into the account set acct on the scratch server, and creates his_file in
 * master. It then writes the server and database settings with user sa and an empty password, and
 * creates the data module. Unless told not to, it logs the administrator in and throws the login's
 * message if that fails. The destructor logs out and drops the data module before clearing the
 * path; the remaining members then go in reverse order, so the prompter is uninstalled and the
 * scratch folder removed last.
 */
#pragma once
// A running program without its windows: a scratch program directory and server, an account set
// restored from the demonstration template, the data module, and (optionally) the administrator logged in.
#include "support/scriptedprompter.h"
#include "support/testserver.h"
#include "admin/login.h"
#include "data/tdm.h"
#include "data/tool.h"
#include <memory>

#ifndef PMAIN_PROGRAM_DIR
#error "tests using the application fixture define PMAIN_PROGRAM_DIR"
#endif

namespace testsupport {

struct AppFixture {
    TempDir dir;
    ScriptedPrompter prompter;
    std::unique_ptr<data::TDM> dm;
    QString app() const { return QString::fromStdString(dir.path()) + "/"; }
    // The server lives in the data subfolder, or on the test cluster when one is set.
    std::string server() const { return testsupport::serverOf(dir.path() + "/data"); }

    explicit AppFixture(bool login = true, const char* tpl = "YSTPLBASE") {
        data::TKWRTOOL::SetAppPath(app());
        {
            engine::Connection m;
            m.open(connectionString(server(), "master"));
            std::string file = std::string(PMAIN_PROGRAM_DIR) + tpl;
            engine::Dataset names;
            names.open(m, "RESTORE FILELISTONLY FROM DISK = '" + file + "'");
            m.execute("RESTORE DATABASE acct FROM DISK = '" + file + "' WITH MOVE '" + names.value(0, 0).toString() + "' TO 'acct.mdf', MOVE '" +
                      names.value(1, 0).toString() + "' TO 'acct.ldf'");
            m.execute("create table his_file (fname varchar(50), fver varchar(50), fnr image)");
        }
        data::TKWRTOOL::WriteServerSettings({QString::fromStdString(server()), "sa", ""});
        data::TKWRTOOL::WriteDatabaseSetting("acct");
        dm = std::make_unique<data::TDM>("pmain", "1.0");
        dm->Create();
        if (login) {
            QString failure = admin::Login(QStringLiteral("管理员"), QString(), 2026);
            if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
        }
    }
    ~AppFixture() {
        admin::Logout();
        dm.reset();
        data::TKWRTOOL::SetAppPath(QString());
    }
    engine::Connection& conn() { return dm->adoc; }
    std::vector<std::string> rows(const std::string& sql) { return testsupport::rows(dm->adoc, sql); }
};

} // namespace testsupport
