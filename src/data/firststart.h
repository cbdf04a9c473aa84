#pragma once
// The first start on the embedded default server: the server's master tables of the program and
// the demonstration account set, so that a newcomer's first start shows it.
#include <string>

namespace data {

// Registers the set-up with the engine; call once at program start, before the first connection.
// A default server whose first start was interrupted is completed here.
void InstallFirstStart();

// Name and full name of the demonstration account set made at the first start.
inline constexpr const char* kDemoDatabase = "demo";
inline constexpr const char* kDemoFullName = "演示";

// The statements that create MYCWZT and his_file in master (a failure means they exist).
const char* MasterTablesSql();

// Whether the server in the data directory still has its first start to complete: a new server,
// one whose first start was interrupted, or one without the program's account-set list. Never for a
// PostgreSQL server ("pg:host:port"): there the account-set window makes the master tables.
bool FirstStartPending(const std::string& dataDirectory);

// The first start of the server in the data directory: the master tables, then the demonstration
// account set restored from the template backup and listed. A step already done is skipped, and
// the server remembers that its first start is under way until every step is done, so that an
// interrupted first start is completed by the next. Throws on a failure (the next start retries),
// and std::invalid_argument for a PostgreSQL server.
void CompleteFirstStart(const std::string& dataDirectory, const std::string& templateFile);

} // namespace data
