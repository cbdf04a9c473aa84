/*
 * Reads the first worksheet of an .xlsx or .xls file into dense text rows, and rejects files whose
 * declared layout would make the reader hold far more than their content. The .xlsx path opens the
 * archive through Zip, which inflates parts under a byte budget, then streams the sheet XML and
 * resolves shared strings. The .xls path first walks the compound-file container and its records
 * to compare declared sheet ranges with the cells present, and only then lets FreeXL load the
 * file. Both paths feed Cells, which gathers non-empty values sparsely and builds the rows only if
 * the sheet is proportionate.
 */
#include "data/spreadsheet.h"
#include "data/apperror.h"
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>
#include <vector>
#include <freexl.h>
#include <zip.h>

namespace data {

namespace {

// What a file may make the reader hold. A workbook's parts are inflated up to a multiple of the
// file's size (well above what real workbooks compress to) and never beyond an absolute cap.
constexpr qint64 kInflateFactor = 100;
constexpr qint64 kInflateFloor = qint64(16) << 20;
constexpr qint64 kInflateCap = qint64(256) << 20;
// The dense rows handed to callers: besides the cells that hold a value, at most this many empty
// slots (gaps before a cell, empty rows) plus three per cell.
constexpr qint64 kSpareSlots = 65536;
// Cells::take allows at most 4 slots per stored cell plus 65536; a sheet with 1000 cells may span
// 69536 slots.
constexpr qint64 kSlotsPerCell = 4;
// An .xls is read whole by FreeXL, which reserves every cell of a sheet's declared range: the
// range may exceed what the file holds by this factor, or a fixed allowance.
constexpr quint64 kXlsSlotsPerCell = 256;
// With 10 cell records an .xls may declare max(1048576, 2560) = 1048576 slots; with a million
// records, 256 million.
constexpr quint64 kXlsFreeSlots = quint64(1) << 20;
// The .xls container is read whole into memory for the census, hence the separate file-size limit.
constexpr qint64 kXlsMaxFile = qint64(256) << 20;

// Every failure in this reader ends here, as an AppError naming the file and the reason.
[[noreturn]] void fail(const QString& file, const QString& why) {
    throw AppError(QStringLiteral("无法读取文件 ") + file + QStringLiteral("：") + why);
}

// Cells as they are found, turned into rows at the end: a reference far out on the sheet costs
// nothing until the rows are built, and they are built only when the cells fill them reasonably.
class Cells {
public:
    Cells(const QString& file, qint64 maxRows, qint64 maxColumns) : file_(file), maxRows_(maxRows), maxColumns_(maxColumns) {}

    // Both coordinates must lie in [0, limit). The 2^40 values that columnOf, rowOf and the row
    // parser give for overlong references always fail here.
    void check(qint64 row, qint64 column) const {
        if (row < 0 || column < 0 || row >= maxRows_ || column >= maxColumns_)
            fail(file_, QStringLiteral("单元格超出了工作表的范围（最多%1行、%2列）").arg(maxRows_).arg(maxColumns_));
    }
    // A row that exists even when it holds no value.
    void touchRow(qint64 row) {
        // Only the row count grows; no cell is stored.
        check(row, 0);
        rows_ = std::max(rows_, row + 1);
    }
    void add(qint64 row, qint64 column, QString text) {
        check(row, column);
        rows_ = std::max(rows_, row + 1);
        // An empty value still counts its row but stores nothing, so it takes no slot unless a
        // later cell in the same row lies past it.
        if (text.isEmpty()) return;
        cells_.push_back({static_cast<int>(row), static_cast<int>(column), std::move(text)});
    }

    Sheet take() {
        // The sort is stable, so when one position is given twice, the later value is assigned
        // last below and wins.
        std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
        // One slot per row, plus for each row holding values its last column + 1. For example,
        // rows_ = 3 with cells at (0,2) and (2,0) gives 3 + 3 + 1 = 7.
        qint64 used = rows_;
        for (size_t i = 0; i < cells_.size(); ++i)
            if (i + 1 == cells_.size() || cells_[i + 1].row != cells_[i].row) used += cells_[i].column + 1;
        if (used > kSlotsPerCell * static_cast<qint64>(cells_.size()) + kSpareSlots)
            fail(file_, QStringLiteral("工作表的行列范围与其中的内容不相称，文件可能已损坏"));
        // Rows without values stay empty, and each other row is sized to its last cell's column +
        // 1, so rows can have different lengths.
        Sheet out(static_cast<size_t>(rows_));
        for (size_t i = 0; i < cells_.size(); ++i)
            if (i + 1 == cells_.size() || cells_[i + 1].row != cells_[i].row) out[cells_[i].row].resize(cells_[i].column + 1);
        for (Cell& c : cells_) out[c.row][c.column] = std::move(c.text);
        cells_.clear();
        return out;
    }

private:
    struct Cell {
        int row, column;
        QString text;
    };
    QString file_;
    qint64 maxRows_, maxColumns_, rows_ = 0;
    std::vector<Cell> cells_;
};

// ---------- .xlsx ----------

// Column of a reference such as "AB12" (0-based); -1 without letters, past the limit when too long.
qint64 columnOf(QStringView ref) {
    // Letters count in base 26 with A = 1, in either case: "AB12" gives 1×26 + 2 = 28, returned as
    // 27. With no leading letter c stays 0 and the result is -1.
    qint64 c = 0;
    int letters = 0;
    for (QChar ch : ref) {
        char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z') break;
        // More than four letters already exceeds any column limit, and stopping here keeps c from
        // overflowing.
        if (++letters > 4) return qint64(1) << 40;
        c = c * 26 + (u - 'A' + 1);
    }
    return c - 1;
}

// Row of a reference ("AB12" → 11); -1 without digits, past the limit when too large.
qint64 rowOf(QStringView ref) {
    // Leading letters are skipped and the rest must parse whole: "AB12" gives 11, "A0" gives -1,
    // and "A1x" or an overlong number gives 2^40.
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) ++i;
    QStringView digits = ref.mid(i);
    if (digits.isEmpty()) return -1;
    bool ok = false;
    qint64 r = digits.toLongLong(&ok);
    return ok ? r - 1 : qint64(1) << 40;
}

class Zip {
public:
    Zip(const QString& file) : file_(file) {
        QFileInfo info(file);
        if (!info.isFile()) fail(file, QStringLiteral("文件不存在"));
        // A 1 MB file gets min(256 MB, max(16 MB, 100 MB)) = 100 MB; a 10 KB file gets the 16 MB
        // floor.
        budget_ = std::min(kInflateCap, std::max(kInflateFloor, kInflateFactor * info.size()));
        int err = 0;
        QByteArray path = QFile::encodeName(file);
        // ZIP_CHECKCONS asks libzip to check the archive's consistency while opening it.
        z_ = zip_open(path.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!z_) {
            if (err == ZIP_ER_OPEN || err == ZIP_ER_READ || err == ZIP_ER_NOENT) fail(file, QStringLiteral("文件无法打开"));
            if (err == ZIP_ER_NOZIP) fail(file, QStringLiteral("不是Excel工作簿"));
            fail(file, QStringLiteral("文件已损坏"));
        }
    }
    ~Zip() { if (z_) zip_discard(z_); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // The name of the first worksheet part: sheet1 when present, else the first by name.
    QByteArray firstSheet() const {
        // Matched case-insensitively. Otherwise the byte-wise smallest name directly under
        // xl/worksheets/ is chosen; count('/') == 2 excludes subfolders, and "sheet10.xml" sorts
        // before "sheet2.xml".
        if (zip_name_locate(z_, "xl/worksheets/sheet1.xml", ZIP_FL_NOCASE) >= 0) return "xl/worksheets/sheet1.xml";
        QByteArray best;
        zip_int64_t n = zip_get_num_entries(z_, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* name = zip_get_name(z_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
            if (!name) continue;
            QByteArray s(name);
            if (s.startsWith("xl/worksheets/") && s.endsWith(".xml") && s.count('/') == 2 && (best.isEmpty() || s < best)) best = s;
        }
        return best;
    }

    // The inflated part; empty when the archive has no such part.
    QByteArray read(const char* name) {
        zip_int64_t index = zip_name_locate(z_, name, ZIP_FL_NOCASE);
        if (index < 0) return {};
        zip_file_t* f = zip_fopen_index(z_, static_cast<zip_uint64_t>(index), 0);
        if (!f) fail(file_, QStringLiteral("文件已损坏"));
        QByteArray out;
        char buffer[65536];
        for (;;) {
            zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
            if (n < 0) {
                zip_fclose(f);
                fail(file_, QStringLiteral("文件已损坏"));
            }
            if (n == 0) break;
            // The budget is shared by every part read through this Zip, so the sheet and the
            // shared strings together must fit. A chunk that would exceed it fails before it is
            // appended.
            if (n > budget_) {
                zip_fclose(f);
                fail(file_, QStringLiteral("解压后的内容超过了允许的大小，文件可能已损坏"));
            }
            budget_ -= n;
            out.append(buffer, static_cast<qsizetype>(n));
        }
        zip_fclose(f);
        return out;
    }

private:
    QString file_;
    zip_t* z_ = nullptr;
    qint64 budget_ = 0;
};

// Each si element becomes one list entry, its t runs joined (rich text splits a string into
// several runs). The list index is the number a cell of type "s" refers to.
QStringList sharedStrings(const QByteArray& xml, const QString& file) {
    QStringList shared;
    QXmlStreamReader x(xml);
    QString current;
    bool inSi = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si")) { inSi = true; current.clear(); }
        else if (x.isStartElement() && x.name() == QLatin1String("rPh")) x.skipCurrentElement();   // phonetic hints, not text
        else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) current += x.readElementText();
        else if (x.isEndElement() && x.name() == QLatin1String("si")) { shared << current; inSi = false; }
    }
    // A workbook with no shared-strings part passes an empty array, which the reader reports as an
    // error; the isEmpty test accepts it as an empty list.
    if (x.hasError() && !xml.isEmpty()) fail(file, QStringLiteral("共享文本已损坏"));
    return shared;
}

Sheet readXlsx(const QString& file) {
    Zip zip(file);
    QByteArray sheetName = zip.firstSheet();
    if (sheetName.isEmpty()) fail(file, QStringLiteral("没有工作表"));
    QByteArray sheetXml = zip.read(sheetName.constData());
    const QStringList shared = sharedStrings(zip.read("xl/sharedStrings.xml"), file);
    // The .xlsx sheet limits: 1048576 rows and 16384 columns.
    Cells cells(file, 1048576, 16384);
    QXmlStreamReader x(sheetXml);
    qint64 row = -1, column = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            const QXmlStreamAttributes attributes = x.attributes();
            QStringView r = attributes.value(QStringLiteral("r"));
            bool ok = false;
            qint64 n = r.toLongLong(&ok);
            // r is 1-based, so r="5" gives row 4. A missing r follows the previous row, and an
            // unparsable r gives 2^40, which touchRow rejects.
            row = ok ? n - 1 : (r.isEmpty() ? row + 1 : qint64(1) << 40);
            column = -1;
            cells.touchRow(row);
        } else if (x.isStartElement() && x.name() == QLatin1String("c") && row >= 0) {
            const QXmlStreamAttributes attributes = x.attributes();
            QStringView ref = attributes.value(QStringLiteral("r"));
            if (ref.isEmpty()) {
                // Without a reference a cell takes the next column, starting at 0 because each row
                // resets column to -1.
                ++column;
            } else {
                column = columnOf(ref);
                qint64 r = rowOf(ref);
                // The reference's row is only checked against the limits; the cell is still stored
                // in the enclosing row.
                if (r >= 0 && r != row) cells.check(r, 0);
            }
            bool sharedText = attributes.value(QStringLiteral("t")) == QLatin1String("s");
            QString value;
            // The cell is read to its end tag, joining v and inline t text and skipping phonetic
            // hints.
            while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("rPh")) x.skipCurrentElement();
                else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) value += x.readElementText();
            }
            // A non-numeric index reads as 0, and an index outside the list gives an empty string,
            // which is stored as no value.
            if (sharedText) value = shared.value(value.toInt());
            // A reference without letters gives column -1, and that cell is skipped.
            if (column < 0) continue;
            cells.add(row, column, std::move(value));
        }
    }
    if (x.hasError()) fail(file, QStringLiteral("工作表已损坏"));
    return cells.take();
}

// ---------- .xls ----------

// The BIFF records of an .xls, read from its compound-file container before FreeXL sees the file:
// the cells FreeXL will reserve (every declared sheet range) and the cell records actually present.
struct XlsCensus {
    // The sum of rows × columns over every sheet-range record, which is what FreeXL reserves.
    quint64 declared = 0;
    // Cell records present, with a multi-cell record counting each of its cells.
    quint64 cells = 0;
};

// Reads sectors straight from a byte array it holds by reference, so the array must outlive this
// object.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& b) : b_(b) {}

    // The workbook stream; nullopt when the container cannot be read.
    std::optional<QByteArray> workbook() {
        // At least the 512-byte header and the container signature are required.
        if (b_.size() < 512 || !b_.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return std::nullopt;
        // The sector-size exponent at offset 30 may only be 9 or 12, giving 512- or 4096-byte
        // sectors.
        int shift = u16(30);
        if (shift != 9 && shift != 12) return std::nullopt;
        sector_ = 1 << shift;
        // Sectors after the header, with a partial last sector rounded up: 512 + 1000 bytes with
        // 512-byte sectors gives 2.
        sectors_ = static_cast<quint32>((b_.size() - 512 + sector_ - 1) / sector_);
        // the sectors of the allocation table: 109 in the header, the rest in a chain of list sectors
        quint32 fatCount = u32(44);
        if (fatCount > sectors_) return std::nullopt;
        // Up to 109 allocation-table sector numbers come from the header at offset 76.
        for (int i = 0; i < 109 && fat_.size() < fatCount; ++i) fat_.push_back(u32(76 + 4 * i));
        quint32 difat = u32(68);
        // Each list sector holds sector_/4 − 1 numbers, and its last 4 bytes name the next list
        // sector. Needing more hops than there are sectors means the chain loops.
        for (quint32 hops = 0; fat_.size() < fatCount; ++hops) {
            if (hops > sectors_ || !valid(difat)) return std::nullopt;
            qint64 at = offset(difat);
            for (int i = 0; i < sector_ / 4 - 1 && fat_.size() < fatCount; ++i) fat_.push_back(u32(at + 4 * i));
            difat = u32(at + sector_ - 4);
        }
        for (quint32 s : fat_) if (!valid(s)) return std::nullopt;
        // The directory chain starts at the sector named at offset 48 and is capped at the
        // container's size.
        auto dir = chain(u32(48), qint64(sectors_) * sector_);
        if (!dir) return std::nullopt;
        // The two accepted stream names as two-byte characters, tried in this order; the first
        // match wins.
        const QByteArray names[] = {QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16), QByteArray("B\0o\0o\0k\0", 8)};
        for (const QByteArray& want : names) {
            for (qsizetype e = 0; e + 128 <= dir->size(); e += 128) {
                int len = static_cast<unsigned char>((*dir)[e + 64]) | (static_cast<unsigned char>((*dir)[e + 65]) << 8);
                // Entries are 128 bytes. The name length at offset 64 counts a two-byte
                // terminator, the byte at 66 must be 2, and the name compares case-insensitively.
                if ((*dir)[e + 66] != 2 || len != want.size() + 2 || dir->mid(e, want.size()).compare(want, Qt::CaseInsensitive) != 0) continue;
                quint32 start = le32(*dir, e + 116), size = le32(*dir, e + 120);
                // Streams below the cutoff at header offset 56 live in the mini stream, which
                // starts at the first directory entry's start sector.
                if (size < u32(56)) {
                    // a small stream lives in 64-byte pieces of the root entry's stream
                    auto mini = chain(le32(*dir, 116), qint64(sectors_) * sector_);
                    auto miniFat = chain(u32(60), qint64(sectors_) * sector_);
                    if (!mini || !miniFat) return std::nullopt;
                    QByteArray out;
                    quint32 s = start;
                    for (quint32 hops = 0; out.size() < qint64(size); ++hops) {
                        // Each piece must lie inside the mini stream, with hops bounded. A piece
                        // missing from the mini table gives the end marker, which then fails the
                        // bounds check if bytes are still needed.
                        if (hops > mini->size() / 64 || qint64(s) * 64 + 64 > mini->size()) return std::nullopt;
                        out += mini->mid(qint64(s) * 64, 64);
                        s = qint64(s) * 4 + 4 <= miniFat->size() ? le32(*miniFat, qint64(s) * 4) : 0xFFFFFFFE;
                    }
                    return out.left(size);
                }
                // The chain is capped at the stream's size and must reach it; left() drops the
                // last sector's padding.
                auto out = chain(start, size);
                if (!out || out->size() < qint64(size)) return std::nullopt;
                return out->left(size);
            }
        }
        return std::nullopt;
    }

private:
    quint32 u16(qint64 at) const { return at + 2 <= b_.size() ? static_cast<unsigned char>(b_[at]) | (static_cast<unsigned char>(b_[at + 1]) << 8) : 0; }
    quint32 u32(qint64 at) const { return le32(b_, at); }
    static quint32 le32(const QByteArray& b, qint64 at) {
        // Reads past the array give 0xFFFFFFFF instead of touching memory beyond it.
        if (at < 0 || at + 4 > b.size()) return 0xFFFFFFFF;
        const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24);
    }
    bool valid(quint32 s) const { return s < sectors_; }
    qint64 offset(quint32 s) const { return 512 + qint64(s) * sector_; }
    quint32 next(quint32 s) const {
        quint32 per = static_cast<quint32>(sector_ / 4);
        // With 512-byte sectors per = 128, so sector 300's successor is entry 44 of table sector
        // fat_[2]. A sector beyond the table ends the chain.
        return s / per < fat_.size() ? u32(offset(fat_[s / per]) + 4 * (s % per)) : 0xFFFFFFFE;
    }
    // The sectors of a chain up to its end (or max bytes); nullopt on a broken or looping chain.
    std::optional<QByteArray> chain(quint32 s, qint64 max) const {
        QByteArray out;
        // The walk stops at the end marker 0xFFFFFFFE or once max bytes are gathered. Taking more
        // hops than there are sectors means a loop.
        for (quint32 hops = 0; s != 0xFFFFFFFE && out.size() < max; ++hops) {
            if (hops > sectors_ || !valid(s)) return std::nullopt;
            out += b_.mid(offset(s), sector_);
            s = next(s);
        }
        return out;
    }

    const QByteArray& b_;
    int sector_ = 512;
    quint32 sectors_ = 0;
    std::vector<quint32> fat_;
};

std::optional<XlsCensus> censusOf(const QByteArray& file) {
    auto stream = CompoundFile(file).workbook();
    if (!stream) return std::nullopt;
    XlsCensus c;
    bool biff8 = true;
    const auto* p = reinterpret_cast<const unsigned char*>(stream->constData());
    // Each record has a 4-byte header with a little-endian type and length, followed by its body;
    // a record running past the stream ends the walk.
    for (qsizetype at = 0; at + 4 <= stream->size();) {
        quint32 type = p[at] | (p[at + 1] << 8), len = p[at + 2] | (p[at + 3] << 8);
        const unsigned char* r = p + at + 4;
        if (at + 4 + len > stream->size()) break;
        // This record switches between the two range layouts read below, depending on whether its
        // first field is 0x0600.
        if (type == 0x0809 && len >= 2) biff8 = (r[0] | (r[1] << 8)) == 0x0600;
        if (type == 0x0200) {
            quint64 rows = 0, columns = 0;
            // In one layout rows come from bytes 4–7 and columns from bytes 10–11, in the other
            // from bytes 2–3 and 6–7. 65536 rows × 256 columns adds 16777216 to declared.
            if (biff8 && len >= 14) {
                rows = r[4] | (r[5] << 8) | (r[6] << 16) | (quint64(r[7]) << 24);
                columns = r[10] | (r[11] << 8);
            } else if (!biff8 && len >= 10) {
                rows = r[2] | (r[3] << 8);
                columns = r[6] | (r[7] << 8);
            }
            c.declared += rows * columns;
        }
        switch (type) {
        case 0x0203: case 0x027E: case 0x00FD: case 0x0204: case 0x0006: case 0x0205: case 0x0201: case 0x00D6: ++c.cells; break;
        // One record holds several values: length 24 counts (24 − 6)/6 = 3 numbers, and for the
        // next type length 12 counts (12 − 6)/2 = 3 empty cells.
        case 0x00BD: c.cells += len > 6 ? (len - 6) / 6 : 0; break;   // several numbers in one record
        case 0x00BE: c.cells += len > 6 ? (len - 6) / 2 : 0; break;   // several empty cells in one record
        default: break;
        }
        at += 4 + len;
    }
    return c;
}

Sheet readXls(const QString& file) {
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) fail(file, QStringLiteral("文件无法打开"));
        // The size is checked before readAll loads the whole file.
        if (f.size() > kXlsMaxFile) fail(file, QStringLiteral("文件超过了允许的大小"));
        auto census = censusOf(f.readAll());
        if (!census) fail(file, QStringLiteral("不是Excel 97工作簿"));
        // A file with 100 cell records may declare up to max(1048576, 25600) = 1048576 slots
        // before FreeXL is allowed to reserve them.
        if (census->declared > std::max(kXlsFreeSlots, kXlsSlotsPerCell * census->cells))
            fail(file, QStringLiteral("工作表的行列范围与其中的内容不相称，文件可能已损坏"));
    }
    const void* h = nullptr;
    QByteArray path = QFile::encodeName(file);
    if (freexl_open(path.constData(), &h) != FREEXL_OK) {
        freexl_close(h);
        fail(file, QStringLiteral("不是Excel 97工作簿"));
    }
    unsigned int nrows = 0;
    unsigned short ncols = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &nrows, &ncols) != FREEXL_OK) {
        freexl_close(h);
        fail(file, QStringLiteral("没有工作表"));
    }
    // The .xls sheet limits: 65536 rows and 256 columns.
    Cells cells(file, 65536, 256);
    try {
        // Touching the last declared row rejects an oversized range before the loop, and keeps
        // trailing empty rows in the result.
        if (nrows > 0) cells.touchRow(nrows - 1);
        for (unsigned int r = 0; r < nrows; ++r) {
            for (unsigned short c = 0; c < ncols; ++c) {
                FreeXL_CellValue v;
                // A cell FreeXL cannot return is left empty.
                if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) continue;
                switch (v.type) {
                case FREEXL_CELL_INT: cells.add(r, c, QString::number(v.value.int_value)); break;
                // Fifteen significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
                case FREEXL_CELL_DOUBLE: cells.add(r, c, QString::number(v.value.double_value, 'g', 15)); break;
                // FreeXL returns dates and times as text, and that text is kept as it is.
                case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME: case FREEXL_CELL_TIME:
                    cells.add(r, c, QString::fromUtf8(v.value.text_value));
                    break;
                default: break;
                }
            }
        }
    } catch (...) {
        // Cells reports limit errors by throwing, so the handle is closed before the exception
        // passes on.
        freexl_close(h);
        throw;
    }
    freexl_close(h);
    return cells.take();
}

} // namespace

Sheet ReadSpreadsheet(const QString& file) {
    // Only a ".xls" suffix, in any case, goes to FreeXL; every other name is opened as a zip
    // workbook.
    if (file.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return readXls(file);
    return readXlsx(file);
}

} // namespace data
