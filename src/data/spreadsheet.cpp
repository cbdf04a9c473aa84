#include "data/spreadsheet.h"
#include "data/apperror.h"
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <cstring>
#include <freexl.h>
#include <zlib.h>

namespace data {

namespace {

[[noreturn]] void fail(const QString& file, const QString& why) {
    throw AppError(QStringLiteral("无法读取文件 ") + file + QStringLiteral("：") + why);
}

uint32_t u32(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 4 > b.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t u16(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The members of a zip archive, uncompressed (stored or deflated members only).
QMap<QString, QByteArray> unzip(const QByteArray& zip, const QString& file) {
    QMap<QString, QByteArray> out;
    qsizetype eocd = -1;
    for (qsizetype i = zip.size() - 22; i >= 0 && i >= zip.size() - 65557; --i)
        if (u32(zip, i) == 0x06054b50) { eocd = i; break; }
    if (eocd < 0) fail(file, QStringLiteral("不是Excel工作簿"));
    uint16_t entries = u16(zip, eocd + 10);
    qsizetype pos = u32(zip, eocd + 16);
    for (int e = 0; e < entries; ++e) {
        if (u32(zip, pos) != 0x02014b50) fail(file, QStringLiteral("文件已损坏"));
        uint16_t method = u16(zip, pos + 10);
        uint32_t csize = u32(zip, pos + 20), usize = u32(zip, pos + 24);
        uint16_t nlen = u16(zip, pos + 28), xlen = u16(zip, pos + 30), clen = u16(zip, pos + 32);
        uint32_t local = u32(zip, pos + 42);
        QString name = QString::fromUtf8(zip.constData() + pos + 46, nlen);
        pos += 46 + nlen + xlen + clen;
        if (u32(zip, local) != 0x04034b50) fail(file, QStringLiteral("文件已损坏"));
        qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        if (data + csize > zip.size() || usize > (256u << 20)) fail(file, QStringLiteral("文件已损坏"));
        if (!(name.startsWith(QStringLiteral("xl/")) && name.endsWith(QStringLiteral(".xml")))) continue;
        QByteArray body;
        if (method == 0) {
            body = zip.mid(data, csize);
        } else if (method == 8) {
            body.resize(usize);
            z_stream s;
            std::memset(&s, 0, sizeof s);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            s.avail_in = csize;
            s.next_out = reinterpret_cast<Bytef*>(body.data());
            s.avail_out = usize;
            if (inflateInit2(&s, -MAX_WBITS) != Z_OK) fail(file, QStringLiteral("无法解压"));
            int rc = inflate(&s, Z_FINISH);
            inflateEnd(&s);
            if (rc != Z_STREAM_END) fail(file, QStringLiteral("文件已损坏"));
        } else {
            continue;
        }
        out.insert(name, body);
    }
    return out;
}

int columnOf(const QString& ref) {
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter()) break;
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return c - 1;
}

Sheet readXlsx(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) fail(file, f.errorString());
    auto parts = unzip(f.readAll(), file);
    QStringList shared;
    {
        QXmlStreamReader x(parts.value(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) { inSi = true; current.clear(); }
            else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) current += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si")) { shared << current; inSi = false; }
        }
    }
    QString sheetName = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!parts.contains(sheetName)) {
        for (auto it = parts.begin(); it != parts.end(); ++it)
            if (it.key().startsWith(QStringLiteral("xl/worksheets/"))) { sheetName = it.key(); break; }
    }
    if (!parts.contains(sheetName)) fail(file, QStringLiteral("没有工作表"));
    Sheet rows;
    QXmlStreamReader x(parts.value(sheetName));
    int row = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            int r = x.attributes().value(QStringLiteral("r")).toInt() - 1;
            row = r >= 0 ? r : row + 1;
            while (static_cast<int>(rows.size()) <= row) rows.emplace_back();
        } else if (x.isStartElement() && x.name() == QLatin1String("c") && row >= 0) {
            int col = columnOf(x.attributes().value(QStringLiteral("r")).toString());
            QString type = x.attributes().value(QStringLiteral("t")).toString();
            QString value;
            while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) value += x.readElementText();
            }
            if (type == QLatin1String("s")) value = shared.value(value.toInt());
            if (col < 0) continue;
            QStringList& cells = rows[row];
            while (cells.size() <= col) cells << QString();
            cells[col] = value;
        }
    }
    if (x.hasError()) fail(file, x.errorString());
    return rows;
}

Sheet readXls(const QString& file) {
    const void* h = nullptr;
    QByteArray path = file.toLocal8Bit();
    if (freexl_open(path.constData(), &h) != FREEXL_OK) {
        freexl_close(h);
        fail(file, QStringLiteral("不是Excel 97工作簿"));
    }
    Sheet rows;
    unsigned int nrows = 0;
    unsigned short ncols = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &nrows, &ncols) != FREEXL_OK) {
        freexl_close(h);
        fail(file, QStringLiteral("没有工作表"));
    }
    for (unsigned int r = 0; r < nrows; ++r) {
        QStringList cells;
        for (unsigned short c = 0; c < ncols; ++c) {
            FreeXL_CellValue v;
            QString text;
            if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = QString::number(v.value.double_value, 'g', 15); break;
                case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME: case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(v.value.text_value);
                    break;
                default: break;
                }
            }
            cells << text;
        }
        rows.push_back(cells);
    }
    freexl_close(h);
    return rows;
}

} // namespace

Sheet ReadSpreadsheet(const QString& file) {
    if (file.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return readXls(file);
    return readXlsx(file);
}

} // namespace data
