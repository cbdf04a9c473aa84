// pmain-sql: a command-line client of the account-set server, in the manner of sqlcmd.
//   pmain-sql [-S server] [-d database] [-U login] [-P password] (-Q "text" | -i file)
#include "data/firststart.h"
#include "engine/connection.h"
#include "engine/errors.h"
#include <sqlite3.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Prints the synopsis and option notes to standard error and returns exit status 2, which main
// hands back directly for an unknown option or when both or neither of -Q and -i are given.
int usage() {
    std::fprintf(stderr, "usage: pmain-sql [-S server] [-d database] [-U login] [-P password] (-Q \"text\" | -i file)\n"
                         "  -S  the server: a data directory (default: the program directory's data/)\n"
                         "  -d  the database (default: master)\n"
                         "  -Q  run the text; -i  run the file (- : standard input). Batches are separated by lines holding only GO.\n");
    return 2;
}

// Prints every result set as tab-separated text with a header line.
class Printer : public engine::ResultSink {
public:
    // Called once per result set: every set after the first is preceded by a blank line, then the
    // column names go out tab-separated. The column count is kept in n_ so row() prints the same
    // number of values, and every set is accepted by returning true.
    bool begin(const engine::ResultMeta& meta) override {
        if (sets_++) std::fputc('\n', stdout);
        n_ = static_cast<int>(meta.names.size());
        for (int i = 0; i < n_; ++i) {
            if (i) std::fputc('\t', stdout);
            std::fputs(meta.names[i].c_str(), stdout);
        }
        std::fputc('\n', stdout);
        return true;
    }
    // Each value is written according to its storage type in the current row: NULL as the word
    // NULL, integers in full 64-bit form, floats through engine::formatNumber, and blobs as 0x
    // followed by two uppercase hex digits per byte (bytes 0A and FF print as 0x0AFF).
    void row(sqlite3_stmt* st) override {
        for (int i = 0; i < n_; ++i) {
            if (i) std::fputc('\t', stdout);
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL: std::fputs("NULL", stdout); break;
            case SQLITE_INTEGER: std::fprintf(stdout, "%lld", static_cast<long long>(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: std::fputs(engine::formatNumber(sqlite3_column_double(st, i)).c_str(), stdout); break;
            case SQLITE_BLOB: {
                const unsigned char* b = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
                int len = sqlite3_column_bytes(st, i);
                std::fputs("0x", stdout);
                for (int k = 0; k < len; ++k) std::fprintf(stdout, "%02X", b[k]);
                break;
            }
            // The remaining type here is text, printed as SQLite returns it.
            default: std::fputs(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), stdout); break;
            }
        }
        std::fputc('\n', stdout);
    }
private:
    // n_ is the column count of the current set; sets_ counts the sets begun so far, and only its
    // first value of zero skips the blank separator line.
    int n_ = 0;
    int sets_ = 0;
};

// Cuts the script at lines whose trimmed text is GO in any letter case, dropping those lines:
// "select 1\nGO\nselect 2" gives "select 1\n" and "select 2\n". The text after the last GO is
// always pushed as the final element, even when it is empty, so callers skip blank batches.
std::vector<std::string> splitBatches(const std::string& text) {
    std::vector<std::string> out;
    std::string cur, line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        std::string t = line;
        // A CRLF file leaves '\r' at each line end; it is removed only for the GO test, while the
        // batch keeps the line exactly as read.
        if (!t.empty() && t.back() == '\r') t.pop_back();
        size_t b = t.find_first_not_of(" \t"), e = t.find_last_not_of(" \t");
        std::string w = b == std::string::npos ? "" : t.substr(b, e - b + 1);
        if (engine::equalsNoCase(w, "GO")) { out.push_back(cur); cur.clear(); continue; }
        cur += line;
        cur += '\n';
    }
    out.push_back(cur);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::string server, database = "master", user, password, query, file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option with no value after it prints the usage and exits with status 2 from inside
        // the lambda; otherwise i moves past the value so the loop does not read it as an option.
        auto next = [&]() -> std::string { if (i + 1 >= argc) { usage(); std::exit(2); } return argv[++i]; };
        if (a == "-S") server = next();
        else if (a == "-d") database = next();
        else if (a == "-U") user = next();
        else if (a == "-P") password = next();
        else if (a == "-Q") query = next();
        else if (a == "-i") file = next();
        else return usage();
    }
    // Exactly one of -Q and -i is required: both empty or both set are usage errors.
    if (query.empty() == file.empty()) return usage();
    std::string text = query;
    // With "-i -" the file is not read here; standard input is consumed line by line below, so
    // each batch runs as soon as its GO line arrives.
    bool interactive = file == "-";
    if (!file.empty() && !interactive) {
        std::ifstream in(file, std::ios::binary);
        if (!in) { std::fprintf(stderr, "Cannot open the input file '%s'.\n", file.c_str()); return 1; }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    // pmain-sql builds the templates too: only the program's own default server gets the first-start set-up
    data::InstallFirstStart();
    try {
        engine::Connection conn;
        // -S host[:port] with a login names a PostgreSQL server; a folder names the embedded server
        std::string source = server;
        // A server name with a login that engine::serverAddress does not accept, that is not an
        // existing directory and has no slash gets the "pg:" prefix: "-S dbhost -U sa" becomes
        // "pg:dbhost", while "-S ./data" is passed unchanged.
        if (!user.empty() && !source.empty() && !engine::serverAddress(source) && !std::filesystem::is_directory(source) &&
            source.find('/') == std::string::npos)
            source = "pg:" + source;
        conn.open("Provider=SQLOLEDB.1;User ID=" + user + ";Password=" + password + ";Initial Catalog=" + database + ";Data Source=" + source);
        Printer printer;
        if (interactive) {
            // statements from standard input, run at each GO line; an error is shown and the session goes on
            int rc = 0;
            std::string batch, line;
            // flush runs the gathered text only if it holds something besides whitespace. A
            // failure flushes the printed rows first, then writes the message to standard error
            // and sets rc to 1 without ending the session.
            auto flush = [&]() {
                if (batch.find_first_not_of(" \t\r\n") != std::string::npos) {
                    try { conn.run(batch, {}, &printer); }
                    catch (const std::exception& e) { std::fflush(stdout); std::fprintf(stderr, "%s\n", e.what()); rc = 1; }
                }
                batch.clear();
                std::fflush(stdout);
            };
            while (std::getline(std::cin, line)) {
                std::string w = line;
                // On a blank or all-whitespace line find_first_not_of gives npos and the first
                // erase empties w; the second then finds npos, and npos + 1 wraps to 0, so the
                // erase is harmless.
                w.erase(0, w.find_first_not_of(" \t\r"));
                w.erase(w.find_last_not_of(" \t\r") + 1);
                if (engine::equalsNoCase(w, "GO")) flush(); else batch += line + "\n";
            }
            // Statements after the last GO still run at end of input; the exit status is 1 if any
            // batch failed.
            flush();
            return rc;
        }
        // In script mode the first failing batch throws to the outer catch, so the batches after
        // it do not run and the exit status is 1.
        for (auto& batch : splitBatches(text)) {
            if (batch.find_first_not_of(" \t\r\n") == std::string::npos) continue;
            conn.run(batch, {}, &printer);
        }
        std::fflush(stdout);
    } catch (const std::exception& e) {
        // Flushing standard output before the message keeps the rows already printed ahead of the
        // error text.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
