#pragma once
// The settings file's cipher: DES in ECB mode with a six-digit key, output as lowercase hex.
// It hides values from a casual reader of the file; it is not a protection of the values.
#include <QByteArray>
#include <QString>

namespace data {

// Throws AppError("Error: the last char is NULL char.") for a text whose last byte is zero.
QString EncryptSettingHex(const QString& text, const QByteArray& key);
// Throws AppError("Error: not a Hex String") for a character outside 0-9, A-F, a-f.
QString DecryptSettingHex(const QString& hex, const QByteArray& key);

} // namespace data
