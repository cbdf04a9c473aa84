#pragma once
#include <stdexcept>
#include <string>

namespace engine {
// A failure reported by the server, carrying the server's message text.
class SqlError : public std::runtime_error {
public:
    explicit SqlError(const std::string& msg, int code = 0) : std::runtime_error(msg), code_(code) {}
    int code() const { return code_; }
private:
    int code_;
};
} // namespace engine
