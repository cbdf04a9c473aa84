/*
 * Encrypts and decrypts setting values with single DES in ECB mode, eight bytes at a time. The key
 * is cut or zero-filled to eight bytes. Encryption pads the UTF-8 text with zero bytes to a whole
 * block, and decryption strips trailing zero bytes. That is why a text that itself ends in a zero
 * byte is refused.
 */
#define OPENSSL_SUPPRESS_DEPRECATED
#include "data/cipher.h"
#include "data/apperror.h"
#include <openssl/des.h>
#include <cstring>

namespace data {

namespace {
DES_key_schedule schedule(const QByteArray& key) {
    DES_cblock k;
    std::memset(k, 0, sizeof k);
    std::memcpy(k, key.constData(), std::min<size_t>(static_cast<size_t>(key.size()), 8));
    DES_key_schedule s;
    DES_set_key_unchecked(&k, &s);
    return s;
}
} // namespace

QString EncryptSettingHex(const QString& text, const QByteArray& key) {
    QByteArray plain = text.toUtf8();
    if (!plain.isEmpty() && plain.back() == '\0') throw AppError(QStringLiteral("Error: the last char is NULL char."));
    while (plain.size() % 8) plain.append('\0');
    DES_key_schedule s = schedule(key);
    QByteArray out(plain.size(), '\0');
    for (int i = 0; i < plain.size(); i += 8)
        DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(const_cast<char*>(plain.constData()) + i), reinterpret_cast<DES_cblock*>(out.data() + i), &s, DES_ENCRYPT);
    return QString::fromLatin1(out.toHex());
}

QString DecryptSettingHex(const QString& hex, const QByteArray& key) {
    QByteArray bytes;
    // Pairs of characters are decoded first. With an odd length, the last character is only
    // checked for being hex and is then ignored, so "abc" yields one byte.
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        auto nibble = [](QChar c) -> int {
            ushort u = c.unicode();
            if (u >= '0' && u <= '9') return u - '0';
            if (u >= 'a' && u <= 'f') return u - 'a' + 10;
            if (u >= 'A' && u <= 'F') return u - 'A' + 10;
            return -1;
        };
        int a = nibble(hex[i]), b = nibble(hex[i + 1]);
        if (a < 0 || b < 0) throw AppError(QStringLiteral("Error: not a Hex String"));
        bytes.append(static_cast<char>(a * 16 + b));
    }
    if (hex.size() % 2) {
        ushort u = hex.back().unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) throw AppError(QStringLiteral("Error: not a Hex String"));
    }
    // For example, 12 decoded bytes keep 8.
    bytes.truncate(bytes.size() - bytes.size() % 8);   // a trailing partial block is dropped
    DES_key_schedule s = schedule(key);
    QByteArray out(bytes.size(), '\0');
    for (int i = 0; i < bytes.size(); i += 8)
        DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(const_cast<char*>(bytes.constData()) + i), reinterpret_cast<DES_cblock*>(out.data() + i), &s, DES_DECRYPT);
    while (!out.isEmpty() && out.back() == '\0') out.chop(1);
    return QString::fromUtf8(out);
}

} // namespace data
