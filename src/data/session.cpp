/*
 * Holds the single Session, created on the first call to CurrentSession, and cuts operator names
 * down to text usable in a file name.
 */
#include "data/session.h"

namespace data {

Session& CurrentSession() {
    static Session s;
    return s;
}

QString FileNamePart(const QString& name) {
    QString out;
    for (QChar c : name) {
        // Steps run in order: "a/../b" first loses the slash, giving "a..b", and then the "..",
        // giving "ab".
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?') ||
            c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|') || c.unicode() < 0x20)
            continue;
        out += c;
    }
    out.replace(QStringLiteral(".."), QString());
    return out;
}

} // namespace data
