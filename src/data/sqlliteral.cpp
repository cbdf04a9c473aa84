/*
 * Builds quoted SQL text literals by doubling single quotes, and checks database names byte by
 * byte on their UTF-8 form.
 */
#include "data/sqlliteral.h"

namespace data {

QString SqlText(const QString& text) {
    QString r = text;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString SqlLikeText(const QString& text) { return SqlText(QLatin1Char('%') + text + QLatin1Char('%')); }

bool IsValidDatabaseName(const QString& name) {
    QByteArray u = name.toUtf8();
    if (u.isEmpty() || u.size() > 128) return false;
    auto ch = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; };
    // The first byte must be a letter, an underscore or a non-ASCII byte; later bytes may also be
    // digits, '@', '#' or '$'; so "_a1" passes and "1a" fails.
    if (!ch(static_cast<unsigned char>(u[0]))) return false;
    for (unsigned char c : u)
        if (!(ch(c) || (c >= '0' && c <= '9') || c == '@' || c == '#' || c == '$')) return false;
    return true;
}

} // namespace data
