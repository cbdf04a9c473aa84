#pragma once
// The header of a backup file: which database it holds and the logical names of its files.
#include <string>

namespace engine {

struct BackupHeader { std::string database, logicalData, logicalLog, date; };

// Fails with the server's error when the file is missing or is no backup.
BackupHeader readBackupHeader(const std::string& file);

} // namespace engine
