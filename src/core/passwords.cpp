/*
 * Produces and checks stored password values. HashPassword derives a 32-byte PBKDF2-SHA256 key
 * from a fresh 16-byte random salt and writes the iteration count, salt and key as one
 * '$'-separated string. VerifyPassword splits that string, derives again with the stored salt and
 * count, and compares the two keys in constant time. A value without the prefix is compared as it
 * stands.
 */
#include "core/passwords.h"
#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace core {

namespace {
constexpr int kIterations = 60000;

QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations) {
    QByteArray out(32, '\0');
    PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                      static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}
} // namespace

QString HashPassword(const QString& password) {
    // An empty password yields an empty stored value, and VerifyPassword matches that only against
    // an empty password.
    if (password.isEmpty()) return {};
    QByteArray salt(16, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size()));
    QByteArray hash = derive(password.toUtf8(), salt, kIterations);
    return QStringLiteral("pbkdf2$%1$%2$%3").arg(kIterations).arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool IsLegacyPassword(const QString& stored) { return !stored.isEmpty() && !stored.startsWith(QStringLiteral("pbkdf2$")); }

bool VerifyPassword(const QString& password, const QString& stored) {
    if (stored.isEmpty()) return password.isEmpty();
    if (IsLegacyPassword(stored)) return password == stored;
    QStringList parts = stored.split(QLatin1Char('$'));
    // A value like "pbkdf2$60000$salt$hash" splits into exactly four parts, because base64 never
    // contains '$'; any other count is refused.
    if (parts.size() != 4) return false;
    int iterations = parts[1].toInt();
    // A count that does not parse (toInt gives 0) or is negative is refused before any derivation
    // runs.
    if (iterations <= 0) return false;
    QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1()), expected = QByteArray::fromBase64(parts[3].toLatin1());
    QByteArray got = derive(password.toUtf8(), salt, iterations);
    return got.size() == expected.size() && CRYPTO_memcmp(got.constData(), expected.constData(), static_cast<size_t>(got.size())) == 0;
}

} // namespace core
