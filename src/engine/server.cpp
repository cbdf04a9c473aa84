/*
 * Keeps one Server per normalized data directory in a process-wide registry and manages its SQLite
 * catalog, master.mdf, which lists databases in sysdatabases and temporary backup and restore
 * files in syspending. Advisory flock locks tell processes apart: PendingFile registers its path,
 * then holds it exclusively, and unlists it when it is destroyed. When a server whose master file
 * already exists is built, it removes whatever a killed process left behind. Catalog paths are
 * stored relative to the directory when possible, so a copied directory still finds its files.
 */
#include "engine/server.h"
#include "engine/sqlitehandle.h"
#include "engine/errors.h"
#include "engine/value.h"
#include <sqlite3.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {
std::mutex gRegistryMu;
// Weak references let a server that no caller holds any longer be rebuilt by the next at().
std::map<std::string, std::weak_ptr<Server>> gServers;
std::function<void(Server&)> gInit;

struct Db : SqliteHandle {
    explicit Db(const std::string& file, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
        : SqliteHandle(file, flags, "Unable to open the master database file", 5120) {}
    // Runs one statement with its text values ?1, ?2, …; SQLITE_DONE when it ran.
    int run(const char* sql, std::initializer_list<std::string> values) {
        sqlite3_stmt* st = nullptr;
        // Binds each value as text in order (?1, ?2, …) and returns the step code, so callers
        // compare it against SQLITE_DONE.
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        int k = 1;
        for (const auto& v : values) sqlite3_bind_text(st, k++, v.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        return rc;
    }
};
} // namespace

FileLock::~FileLock() { release(); }

FileLock& FileLock::operator=(FileLock&& o) noexcept {
    if (this != &o) {
        // The lock this object holds is released before it takes over the other's descriptor.
        release();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

void FileLock::release() {
    if (fd_ >= 0) ::close(fd_);   // closing lets the lock go
    fd_ = -1;
}

bool FileLock::tryLock(const std::string& path, bool exclusive) {
    // Any lock already held is released first, even when the new attempt fails; LOCK_NB makes a
    // lock held elsewhere return false at once.
    release();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void removeDatabaseFiles(const std::string& file) {
    std::error_code ec;
    // The error_code overload lets missing files be skipped without throwing.
    fs::remove(file, ec);
    fs::remove(file + "-wal", ec);
    fs::remove(file + "-shm", ec);
    fs::remove(file + "-journal", ec);
}

std::string programDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    std::string d = exe.parent_path().string();
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

std::string defaultDataDirectory() { return programDirectory() + "data"; }

void Server::setInitializer(std::function<void(Server&)> init) {
    std::lock_guard<std::mutex> g(gRegistryMu);
    gInit = std::move(init);
}

// The key is absolute and normalized, with trailing slashes dropped, so "data/./srv/" and
// "data/srv" share one instance.
std::shared_ptr<Server> Server::at(const std::string& dataDirectory) {
    std::error_code ec;
    fs::path p = fs::absolute(dataDirectory, ec);
    std::string key = p.lexically_normal().string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    std::function<void(Server&)> init;
    std::shared_ptr<Server> s;
    {
        std::lock_guard<std::mutex> g(gRegistryMu);
        auto it = gServers.find(key);
        if (it != gServers.end())
            if (auto live = it->second.lock()) return live;
        s = std::shared_ptr<Server>(new Server(key));
        gServers[key] = s;
        init = gInit;
    }
    // The initializer is copied under the lock and called after it is released, so it may itself
    // call into the registry; it runs only for a directory that had no master file.
    if (s->isNew_ && init) init(*s);
    return s;
}

Server::Server(std::string dir) : dir_(std::move(dir)) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) throw SqlError("Cannot create the server directory '" + dir_ + "': " + ec.message(), 5123);
    // An existing catalog is only cleaned up; a new one marks the server as new, which is what
    // at() checks.
    if (!fs::exists(masterFile())) {
        createMaster();
        isNew_ = true;
    } else {
        try {
            removeLeftovers();
        } catch (const SqlError&) {
            // a catalog that cannot be written (a read-only directory) still serves; the files wait
        }
    }
}

static const char* kPendingTable = "CREATE TABLE IF NOT EXISTS syspending (path TEXT PRIMARY KEY)";

void Server::createMaster() {
    // The catalog is built under ".new" and renamed only after Db closes it, so master.mdf never
    // appears half made; a stale ".new" is removed first.
    std::string tmp = masterFile() + ".new";
    fs::remove(tmp);
    {
        Db db(tmp);
        db.exec("PRAGMA journal_mode=WAL");
        db.exec("CREATE TABLE sysdatabases (name TEXT PRIMARY KEY COLLATE NOCASE, filename TEXT NOT NULL, "
                "logical_data TEXT, logical_log TEXT, created TEXT)");
        db.exec(kPendingTable);
    }
    fs::rename(tmp, masterFile());
}

// A temporary file that no live process holds is what a killed backup or restore left.
static bool removeIfAbandoned(const std::string& file) {
    // A missing file still has its journal siblings removed, and counts as handled, so its entry
    // is dropped.
    if (!fs::exists(file)) {
        removeDatabaseFiles(file);
        return true;
    }
    FileLock lock;
    // Failing to get the exclusive lock means a live process still writes the file, so it and its
    // listing stay.
    if (!lock.tryLock(file, true)) return false;
    removeDatabaseFiles(file);
    return true;
}

void Server::removeLeftovers() {
    std::vector<std::string> pending;
    {
        Db db(masterFile());
        // Creating syspending if it is missing covers catalogs that were made without it; the
        // catalog is closed before any file is removed.
        db.exec(kPendingTable);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.h, "SELECT path FROM syspending", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) pending.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    for (const auto& f : pending)
        if (removeIfAbandoned(f)) removePending(f);
    // leftovers in the server's own directory, also of versions that did not list them
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_, ec)) {
        std::string name = e.path().filename().string();
        // The name must be longer than the suffix, so a file named exactly ".part" is left alone;
        // this pass does not touch syspending.
        auto ends = [&](const std::string& x) { return name.size() > x.size() && name.compare(name.size() - x.size(), x.size(), x) == 0; };
        if (ends(".restore") || ends(".part") || name == "master.mdf.new") removeIfAbandoned(e.path().string());
    }
}

void Server::addPending(const std::string& file) {
    Db db(masterFile());
    // INSERT OR REPLACE keeps a path listed once, however often it is added.
    if (db.run("INSERT OR REPLACE INTO syspending (path) VALUES (?1)", {file}) != SQLITE_DONE)
        throw SqlError(std::string("Cannot register the file: ") + sqlite3_errmsg(db.h));
}

void Server::removePending(const std::string& file) {
    try {
        Db db(masterFile());
        db.run("DELETE FROM syspending WHERE path = ?1", {file});
    } catch (const SqlError&) {
        // listed until the next start, which finds it gone
    }
}

// The path is listed before it is locked, so a process killed in between still leaves a listed
// file for the next start; when the lock fails, the listing is undone before throwing.
PendingFile::PendingFile(Server& server, std::string path) : server_(server), path_(std::move(path)) {
    server_.addPending(path_);
    if (!lock_.tryLock(path_, true)) {
        server_.removePending(path_);
        throw SqlError("Cannot open backup device '" + path_ +
                       "'. Operating system error 32(The process cannot access the file because it is being used by another process.).", 3201);
    }
    // a leftover of an earlier attempt starts empty
    if (::truncate(path_.c_str(), 0) != 0) {}
    std::error_code ec;
    // Journal files of an earlier attempt are removed, so none remain beside the emptied file.
    fs::remove(path_ + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
    fs::remove(path_ + "-journal", ec);
}

PendingFile::~PendingFile() {
    std::error_code ec;
    // A file already renamed into place is gone and left untouched; removal comes before the lock
    // is released, so no other process can take the file midway.
    if (fs::exists(path_, ec)) removeDatabaseFiles(path_);
    lock_.release();
    server_.removePending(path_);
}

std::string Server::fullPath(const std::string& stored) const {
    fs::path p(stored);
    // Relative names are joined to the directory. An absolute name outside it, such as
    // "/old/srv/sales.mdf" with the directory "/new/srv", becomes "/new/srv/sales.mdf" when that
    // file exists, and stays as stored otherwise.
    if (p.is_relative()) return (fs::path(dir_) / p).lexically_normal().string();
    // an absolute name of an earlier version: a copied or moved directory holds its own file of that name
    fs::path own = fs::path(dir_) / p.filename();
    if (p.parent_path().lexically_normal() != fs::path(dir_).lexically_normal()) {
        std::error_code ec;
        if (fs::exists(own, ec)) return own.string();
    }
    return stored;
}

std::string Server::storedPath(const std::string& file) const {
    fs::path p = fs::path(file).lexically_normal();
    // Only files directly in the directory are shortened: "<dir>/a.mdf" is stored as "a.mdf",
    // while subdirectories and other places keep the full name.
    if (p.parent_path() == fs::path(dir_).lexically_normal()) return p.filename().string();
    return file;
}

std::optional<DatabaseEntry> Server::find(const std::string& name) const {
    // master has no row in sysdatabases, so its entry is built here.
    if (equalsNoCase(name, "master")) return DatabaseEntry{"master", masterFile(), "master", "mastlog"};
    Db db(masterFile(), SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    // The name column is declared COLLATE NOCASE, so the match ignores case.
    sqlite3_prepare_v2(db.h, "SELECT name, filename, logical_data, logical_log FROM sysdatabases WHERE name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<DatabaseEntry> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        auto col = [&](int i) { auto* t = sqlite3_column_text(st, i); return std::string(t ? reinterpret_cast<const char*>(t) : ""); };
        out = DatabaseEntry{col(0), fullPath(col(1)), col(2), col(3)};
    }
    sqlite3_finalize(st);
    return out;
}

std::vector<DatabaseEntry> Server::databases() const {
    Db db(masterFile(), SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.h, "SELECT name, filename, logical_data, logical_log FROM sysdatabases ORDER BY name", -1, &st, nullptr);
    std::vector<DatabaseEntry> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto col = [&](int i) { auto* t = sqlite3_column_text(st, i); return std::string(t ? reinterpret_cast<const char*>(t) : ""); };
        out.push_back({col(0), fullPath(col(1)), col(2), col(3)});
    }
    sqlite3_finalize(st);
    return out;
}

void Server::registerDatabase(const DatabaseEntry& e) {
    Db db(masterFile());
    // Registering a name again, in any case, replaces its row and resets its created time.
    if (db.run("INSERT OR REPLACE INTO sysdatabases (name, filename, logical_data, logical_log, created) VALUES (?1, ?2, ?3, ?4, ?5)",
               {e.name, storedPath(e.file), e.logicalData, e.logicalLog, nowText()}) != SQLITE_DONE)
        throw SqlError(std::string("Cannot register the database: ") + sqlite3_errmsg(db.h));
}

void Server::unregisterDatabase(const std::string& name) {
    Db db(masterFile());
    db.run("DELETE FROM sysdatabases WHERE name = ?1", {name});
}

void validateDatabaseName(const std::string& name) {
    auto bad = [&]() {
        throw SqlError("'" + name + "' is not a valid database name: use letters, digits and '_', starting with a letter.", 15151);
    };
    // The size counts bytes; "1db" and "#x" fail on their first character, while "db#1" passes.
    if (name.empty() || name.size() > 128) bad();
    unsigned char first = name[0];
    if (!(std::isalpha(first) || first == '_' || first >= 0x80)) bad();
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '@' || c == '#' || c == '$' || c >= 0x80)) bad();
}

std::string normalizeFileName(const std::string& file, const std::string& relativeTo) {
    if (file.empty()) throw SqlError("A backup file name is required.", 3201);
    std::string f = file;
    for (auto& c : f) {
        if (static_cast<unsigned char>(c) < 0x20) throw SqlError("Cannot open backup device '" + file + "': the name holds a control character.", 3201);
        if (c == '\\') c = '/';
    }
    fs::path p(f);
    // Backslashes have become slashes by this point, so "backups\a.bak" relative to "/srv" gives
    // "/srv/backups/a.bak".
    if (p.is_relative()) p = fs::path(relativeTo) / p;
    return p.lexically_normal().string();
}

} // namespace engine
