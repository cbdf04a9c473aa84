#pragma once
// Operator passwords are kept as salted PBKDF2-HMAC-SHA256 hashes ("pbkdf2$iterations$salt$hash").
// An empty stored value is an operator whose password was never set: only the empty password matches.
#include <QString>

namespace core {

QString HashPassword(const QString& password);
bool VerifyPassword(const QString& password, const QString& stored);
// A stored value that is neither empty nor a hash: written by an older client, to be hashed anew.
bool IsLegacyPassword(const QString& stored);

} // namespace core
