#pragma once
// A scratch server in a temporary directory, removed when the test ends.
#include "engine/connection.h"
#include "engine/dataset.h"
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "pmain-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::error_code ec; std::filesystem::remove_all(path_, ec); }
    const std::string& path() const { return path_; }
private:
    std::string path_;
};

inline std::string connectionString(const std::string& dir, const std::string& db) {
    return "Provider=SQLOLEDB.1;User ID=sa;password=;Initial Catalog=" + db + ";Data Source=" + dir;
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
