#pragma once
// The embedded server: a data directory holding the master database and one file per database.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DatabaseEntry {
    std::string name, file, logicalData, logicalLog;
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

    std::optional<DatabaseEntry> find(const std::string& name) const;
    std::vector<DatabaseEntry> databases() const;
    void registerDatabase(const DatabaseEntry& e);
    void unregisterDatabase(const std::string& name);

    // Connections of this process per database, for the exclusive-access checks.
    void attach(const std::string& db);
    void detach(const std::string& db);
    int users(const std::string& db) const;

    // Default file of a new database.
    std::string fileFor(const std::string& name) const { return dir_ + "/" + name + ".mdf"; }

private:
    explicit Server(std::string dir);
    void createMaster();
    std::string dir_;
    bool isNew_ = false;
    mutable std::mutex mu_;
    std::vector<std::pair<std::string, int>> users_;
};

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
