#pragma once
// A refusal or failure the user is shown: the message is the system's own text ("错误:" + text for rules).
#include <QString>
#include <stdexcept>

namespace engine { class SqlError; }

namespace data {

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
private:
    QString message_;
};

// The message of any exception as the user should see it.
QString MessageOf(const std::exception& e);

// The clerk's words for the server's errors that an input can cause (a text longer than its field, a
// number beyond its field, a division by zero, a text that is no number or date); any other error as
// the server words it.
QString ClerkMessage(const engine::SqlError& e);

} // namespace data
