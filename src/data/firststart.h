#pragma once
// The first start on the embedded default server: the server's master tables of the program and
// the demonstration account set, so that a newcomer's first start shows it.
namespace data {

// Registers the set-up with the engine; call once at program start, before the first connection.
void InstallFirstStart();

// Name and full name of the demonstration account set made at the first start.
inline constexpr const char* kDemoDatabase = "demo";
inline constexpr const char* kDemoFullName = "演示";

// The statements that create MYCWZT and his_file in master (a failure means they exist).
const char* MasterTablesSql();

} // namespace data
