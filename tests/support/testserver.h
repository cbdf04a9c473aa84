#pragma once
// A scratch server in a temporary directory, removed when the test ends.
#include "engine/connection.h"
#include "engine/dataset.h"
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// The PostgreSQL cluster the tests run on (PMAIN_TEST_PG: the folder scripts/server.sh started it in),
// or none: the tests run on the embedded server.
inline std::optional<std::string> testCluster() {
    const char* dir = std::getenv("PMAIN_TEST_PG");
    if (!dir || !*dir) return std::nullopt;
    std::ifstream in(std::string(dir) + "/port");
    std::string port;
    if (!(in >> port)) throw std::runtime_error(std::string("no PostgreSQL cluster runs in ") + dir);
    return "127.0.0.1:" + port;
}

// On the cluster, the databases of one scratch server are named after its temporary folder.
inline std::string clusterPrefix(const std::string& path) {
    auto at = path.find("pmain-test-");
    std::string id = at == std::string::npos ? path : path.substr(at + 11, 6);
    std::string p = "t_";
    for (char c : id) p += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : '_';
    return p + "_";
}

// The data source of the scratch server in folder dir: the folder itself, or its part of the cluster.
inline std::string serverOf(const std::string& dir) {
    if (auto c = testCluster()) return "pg:" + *c + "/" + clusterPrefix(dir);
    return dir;
}

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "pmain-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        if (auto c = testCluster()) {
            // the scratch server's databases go with it
            try {
                engine::PgAddress a = *engine::serverAddress("pg:" + *c);
                a.user = "sa";
                engine::PgSession s(a, "postgres", true);
                engine::PgResult r = s.exec("SELECT datname FROM pg_database WHERE starts_with(datname, '" + clusterPrefix(path_) + "')");
                for (int i = 0; i < r.rows(); ++i) s.exec("DROP DATABASE IF EXISTS \"" + r.text(i, 0) + "\" WITH (FORCE)");
            } catch (const std::exception&) {
            }
        }
    }
    const std::string& path() const { return path_; }
private:
    std::string path_;
};

inline std::string connectionString(const std::string& dir, const std::string& db) {
    std::string source = dir.rfind("pg:", 0) == 0 ? dir : serverOf(dir);
    return "Provider=SQLOLEDB.1;User ID=sa;password=;Initial Catalog=" + db + ";Data Source=" + source;
}

// Rows of a result as printed texts ("NULL" for null), columns joined with '|'.
inline std::vector<std::string> rows(engine::Connection& c, const std::string& sql, const engine::Params& p = {}) {
    engine::Dataset d;
    d.open(c, sql, p);
    std::vector<std::string> out;
    for (int r = 0; r < d.recordCount(); ++r) {
        std::string line;
        for (int f = 0; f < d.fieldCount(); ++f) {
            if (f) line += "|";
            engine::CellRef cell = d.cell(r, f);
            line += cell.isNull() ? "NULL" : cell.text();
        }
        out.push_back(line);
    }
    return out;
}

// A server with one empty database "acct", connected.
struct Fixture {
    TempDir dir;
    engine::Connection conn;
    explicit Fixture(const std::string& ddl = {}) {
        {
            engine::Connection m;
            m.open(connectionString(dir.path(), "master"));
            m.execute("create database acct");
        }
        conn.open(connectionString(dir.path(), "acct"));
        if (!ddl.empty()) conn.execute(ddl);
    }
};

} // namespace testsupport
