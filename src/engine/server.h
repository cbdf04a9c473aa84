#pragma once
// The embedded server: a data directory holding the master database and one file per database.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DatabaseEntry {
    std::string name, file, logicalData, logicalLog;
};

// An advisory lock on a file, seen by every process (flock): connections hold a database's lock
// shared for as long as they use it; RESTORE and DROP DATABASE need it alone; a backup or restore
// holds its temporary file alone while it writes it. Released when the object goes.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    FileLock& operator=(FileLock&& o) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Takes the lock without waiting; false when another holder keeps it (the file is made when missing).
    bool tryLock(const std::string& path, bool exclusive);
    bool held() const { return fd_ >= 0; }
    void release();
private:
    int fd_ = -1;
};

class Server {
public:
    // The server of a data directory; one instance per directory in the process.
    // A directory that is missing or holds no master database becomes a new server.
    static std::shared_ptr<Server> at(const std::string& dataDirectory);
    // Called once whenever a new server's master database has just been made.
    static void setInitializer(std::function<void(Server&)> init);

    const std::string& directory() const { return dir_; }
    std::string masterFile() const { return dir_ + "/master.mdf"; }
    bool isNew() const { return isNew_; }

    // The catalog keeps database files by their name in the server's directory, so that the directory
    // can be copied or moved as a whole; entries give the file's full path.
    std::optional<DatabaseEntry> find(const std::string& name) const;
    std::vector<DatabaseEntry> databases() const;
    void registerDatabase(const DatabaseEntry& e);
    void unregisterDatabase(const std::string& name);

    // Default file of a new database.
    std::string fileFor(const std::string& name) const { return dir_ + "/" + name + ".mdf"; }
    // The file whose lock tells who uses the database file.
    static std::string lockFileOf(const std::string& databaseFile) { return databaseFile + "-lock"; }

    // Temporary files of backups and restores are listed in the catalog while they are written; those
    // that a killed process left are removed when the server starts.
    void addPending(const std::string& file);
    void removePending(const std::string& file);

private:
    explicit Server(std::string dir);
    void createMaster();
    void removeLeftovers();
    std::string fullPath(const std::string& stored) const;
    std::string storedPath(const std::string& file) const;
    std::string dir_;
    bool isNew_ = false;
};

// A backup's or restore's temporary file: listed with the server and held alone until it goes
// (renamed into place or removed). Fails with the server's error when another process writes it.
class PendingFile {
public:
    PendingFile(Server& server, std::string path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    const std::string& path() const { return path_; }
private:
    Server& server_;
    std::string path_;
    FileLock lock_;
};

// Removes a database file with its journal files.
void removeDatabaseFiles(const std::string& file);

// Directory of the running executable, with a trailing separator.
std::string programDirectory();
// The default server: the program directory's data/.
std::string defaultDataDirectory();

// Database names: a letter, '_' or a non-ASCII character first, then letters, digits, '_', '@', '#', '$'
// or non-ASCII characters, at most 128 bytes. Throws SqlError otherwise.
void validateDatabaseName(const std::string& name);
// File names of backups: not empty, no control characters. Backslashes become slashes.
std::string normalizeFileName(const std::string& file, const std::string& relativeTo);

} // namespace engine
