// The spreadsheet reader against real and hostile workbooks: both formats read, crafted files
// refused with the file's name, and a fuzz run that must neither crash nor allocate beyond a bound.
#include "support/testserver.h"
#include "data/apperror.h"
#include "data/spreadsheet.h"
#include <QFile>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <random>
#include <sys/resource.h>
#include <xlsxwriter.h>
#include <zlib.h>

using testsupport::TempDir;

namespace {

// ---------- memory of the process ----------

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
    return 0;
}

// The peak resident memory a piece of work adds to the process.
class PeakGrowth {
public:
    PeakGrowth() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";   // the peak starts again from the current size
        before_ = statusKb("VmRSS:");
    }
    long kb() const { return statusKb("VmHWM:") - before_; }
private:
    long before_;
};

constexpr long kBoundKb = 64 * 1024;

// ---------- files ----------

QByteArray le16(unsigned v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
QByteArray le32(quint32 v) { return le16(v & 0xFFFF) + le16(v >> 16); }

void put16(QByteArray& b, qsizetype at, unsigned v) { b[at] = char(v & 0xFF); b[at + 1] = char((v >> 8) & 0xFF); }
void put32(QByteArray& b, qsizetype at, quint32 v) { put16(b, at, v & 0xFFFF); put16(b, at + 2, v >> 16); }

void writeFile(const std::string& path, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray deflateRaw(const QByteArray& data) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&s, data.size())), Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = data.size();
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = out.size();
    deflate(&s, Z_FINISH);
    out.resize(static_cast<qsizetype>(s.total_out));
    deflateEnd(&s);
    return out;
}

// A zip member as it is stored: compressed data, method, crc and inflated size.
struct Member {
    QByteArray name, data;
    unsigned method = 8;
    quint32 crc = 0, size = 0;
};

Member deflated(const QByteArray& name, const QByteArray& content) {
    return {name, deflateRaw(content), 8, static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), content.size())),
            static_cast<quint32>(content.size())};
}

// A zip archive written field by field, so that tests can set any field; central entries may point
// at the local entry of another member (overlap[i] = j).
QByteArray makeZip(const std::vector<Member>& members, const std::vector<int>& overlap = {}) {
    QByteArray out, central;
    std::vector<quint32> offsets;
    for (const Member& m : members) {
        offsets.push_back(static_cast<quint32>(out.size()));
        out += le32(0x04034b50) + le16(20) + le16(0) + le16(m.method) + le16(0) + le16(0) + le32(m.crc) + le32(m.data.size()) + le32(m.size) +
               le16(m.name.size()) + le16(0) + m.name + m.data;
    }
    for (size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        quint32 at = offsets[i < overlap.size() && overlap[i] >= 0 ? overlap[i] : i];
        central += le32(0x02014b50) + le16(20) + le16(20) + le16(0) + le16(m.method) + le16(0) + le16(0) + le32(m.crc) + le32(m.data.size()) +
                   le32(m.size) + le16(m.name.size()) + le16(0) + le16(0) + le16(0) + le16(0) + le32(0) + le32(at) + m.name;
    }
    quint32 cd = static_cast<quint32>(out.size());
    out += central;
    out += le32(0x06054b50) + le16(0) + le16(0) + le16(members.size()) + le16(members.size()) + le32(central.size()) + le32(cd) + le16(0);
    return out;
}

const char* kSharedStrings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"2\" uniqueCount=\"2\">"
    "<si><t>编号</t></si><si><r><t>深沟</t></r><r><t>球轴承</t></r><rPh><t>x</t></rPh></si></sst>";

QByteArray sheetXml(const QByteArray& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

QByteArray xlsxWithSheet(const QByteArray& sheet) {
    return makeZip({deflated("[Content_Types].xml", "<Types/>"), deflated("xl/sharedStrings.xml", kSharedStrings), deflated("xl/worksheets/sheet1.xml", sheet)});
}

// A BIFF8 workbook in a compound file: one sheet with its declared range and number cells.
QByteArray record(unsigned type, const QByteArray& data) { return le16(type) + le16(data.size()) + data; }

QByteArray xlsWorkbook(quint32 rows, unsigned columns, const std::vector<std::tuple<unsigned, unsigned, double>>& cells) {
    QByteArray bof = le16(0x0600) + le16(0x0005) + le32(0) + le32(0) + le32(0);
    QByteArray sheetBof = le16(0x0600) + le16(0x0010) + le32(0) + le32(0) + le32(0);
    QByteArray name = "Sheet1";
    auto boundSheet = [&](quint32 at) { return record(0x0085, le32(at) + le16(0) + char(name.size()) + char(0) + name); };
    QByteArray head = record(0x0809, bof) + record(0x0042, le16(0x04B0));
    qsizetype sheetAt = head.size() + boundSheet(0).size() + 4;
    QByteArray stream = head + boundSheet(static_cast<quint32>(sheetAt)) + record(0x000A, {});
    stream += record(0x0809, sheetBof) + record(0x0200, le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0));
    for (auto [r, c, v] : cells) {
        QByteArray num(8, '\0');
        std::memcpy(num.data(), &v, 8);
        stream += record(0x0203, le16(r) + le16(c) + le16(0) + num);
    }
    stream += record(0x000A, {});
    qsizetype size = stream.size();
    if (stream.size() < 4096) stream += QByteArray(4096 - stream.size(), '\0');
    int sectors = static_cast<int>((stream.size() + 511) / 512);
    stream += QByteArray(sectors * 512 - stream.size(), '\0');
    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + le16(0x3E) + le16(3) + le16(0xFFFE) + le16(9) + le16(6) +
                        QByteArray(6, '\0') + le32(0) + le32(1) + le32(1) + le32(0) + le32(0x1000) + le32(0xFFFFFFFE) + le32(0) + le32(0xFFFFFFFE) +
                        le32(0) + le32(0);
    for (int i = 1; i < 109; ++i) header += le32(0xFFFFFFFF);
    QByteArray fat = le32(0xFFFFFFFD) + le32(0xFFFFFFFE);
    for (int i = 0; i < sectors; ++i) fat += le32(i + 1 < sectors ? 3 + i : 0xFFFFFFFE);
    while (fat.size() < 512) fat += le32(0xFFFFFFFF);
    auto entry = [](const QString& n, int type, quint32 child, quint32 start, quint32 bytes) {
        QByteArray e(128, '\0');
        if (!n.isEmpty()) {
            for (int i = 0; i < n.size(); ++i) put16(e, 2 * i, n[i].unicode());
            put16(e, 64, (n.size() + 1) * 2);
        }
        e[66] = char(type);
        e[67] = 1;
        put32(e, 68, 0xFFFFFFFF);
        put32(e, 72, 0xFFFFFFFF);
        put32(e, 76, child);
        put32(e, 116, start);
        put32(e, 120, bytes);
        return e;
    };
    QByteArray dir = entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry("Workbook", 2, 0xFFFFFFFF, 2, static_cast<quint32>(std::max<qsizetype>(size, 4096))) +
                     entry({}, 0, 0xFFFFFFFF, 0, 0) + entry({}, 0, 0xFFFFFFFF, 0, 0);
    return header + fat + dir + stream;
}

// Reads the file; a refusal must be an AppError naming the file, and the work must stay within the bound.
// Returns the refusal's message, empty when the file was read.
QString readBounded(const std::string& path, long* grewKb = nullptr) {
    PeakGrowth peak;
    QString message;
    try {
        data::ReadSpreadsheet(QString::fromStdString(path));
    } catch (const data::AppError& e) {
        message = e.message();
        EXPECT_TRUE(message.contains(QString::fromStdString(path))) << message.toStdString();
    } catch (const std::exception& e) {
        ADD_FAILURE() << path << ": " << e.what();
    }
    long kb = peak.kb();
    if (grewKb) *grewKb = kb;
    EXPECT_LT(kb, kBoundKb) << path;
    return message;
}

TEST(Spreadsheet, ReadsBothFormatsWithGapsInPlace) {
    TempDir d;
    std::string xlsx = d.path() + "/book.xlsx";
    lxw_workbook* wb = workbook_new(xlsx.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "编号", nullptr);
    worksheet_write_string(ws, 0, 2, "名称", nullptr);
    worksheet_write_number(ws, 3, 1, 2.5, nullptr);
    worksheet_write_string(ws, 3, 3, "6204'改", nullptr);
    workbook_close(wb);
    data::Sheet s = data::ReadSpreadsheet(QString::fromStdString(xlsx));
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], (QStringList{"编号", "", "名称"}));
    EXPECT_TRUE(s[1].isEmpty());
    EXPECT_EQ(s[3], (QStringList{"", "2.5", "", "6204'改"}));

    // shared strings in rich runs, inline strings, cells without references, phonetic hints left out
    std::string crafted = d.path() + "/parts.xlsx";
    writeFile(crafted, xlsxWithSheet(sheetXml("<row r=\"2\"><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>行内</t></is></c>"
                                              "<c r=\"E2\"><v>7</v></c></row><row><c r=\"B3\" t=\"s\"><v>0</v></c></row>")));
    s = data::ReadSpreadsheet(QString::fromStdString(crafted));
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1], (QStringList{"深沟球轴承", "行内", "", "", "7"}));
    EXPECT_EQ(s[2], (QStringList{"", "编号"}));

    std::string xls = d.path() + "/book.xls";
    writeFile(xls, xlsWorkbook(5, 3, {{0, 0, 1.5}, {3, 2, 42}}));
    s = data::ReadSpreadsheet(QString::fromStdString(xls));
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0], QStringList{"1.5"});
    EXPECT_EQ(s[3], (QStringList{"", "", "42"}));
    EXPECT_TRUE(s[4].isEmpty());
}

// The hostile files found in the probe, each refused with the file's name and little memory.
TEST(Spreadsheet, CraftedFilesAreRefusedWithinTheBound) {
    TempDir d;
    QByteArray good = xlsxWithSheet(sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    // central directory name length pointing past the end of the file
    QByteArray longName = good;
    qsizetype cd = longName.lastIndexOf(QByteArray::fromHex("504b0102"));
    put16(longName, cd + 28, 0xFFFF);
    // a 250 MB member in a file of a few hundred kilobytes
    QByteArray bombSheet = sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    bombSheet.append(250 << 20, ' ');
    QByteArray bomb = makeZip({deflated("xl/worksheets/sheet1.xml", bombSheet)});
    bombSheet = QByteArray();
    // two members of the central directory sharing one local entry
    QByteArray overlapping = makeZip({deflated("xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")),
                                      deflated("xl/sharedStrings.xml", kSharedStrings)}, {0, 0});
    // many rows, each with one cell in the last column
    QByteArray wide;
    for (int r = 1; r <= 4000; ++r) wide += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";

    struct Case { const char* name; QByteArray bytes; const char* refusal; };
    const std::vector<Case> cases = {
        {"name-past-end.xlsx", longName, "文件已损坏"},
        {"far-row.xlsx", xlsxWithSheet(sheetXml("<row r=\"2147483000\"><c><v>1</v></c></row>")), "超出了工作表的范围"},
        {"far-column.xlsx", xlsxWithSheet(sheetXml("<row r=\"1\"><c r=\"ZZZZZZ1\"><v>1</v></c></row>")), "超出了工作表的范围"},
        {"past-last-row.xlsx", xlsxWithSheet(sheetXml("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>")), "超出了工作表的范围"},
        {"lone-last-cell.xlsx", xlsxWithSheet(sheetXml("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")), "不相称"},
        {"wide-rows.xlsx", xlsxWithSheet(sheetXml(wide)), "不相称"},
        {"bomb.xlsx", bomb, "超过了允许的大小"},
        {"overlapping.xlsx", overlapping, "文件已损坏"},
        {"declared-range.xls", xlsWorkbook(65535, 255, {{0, 0, 1}}), "不相称"},
        {"declared-rows.xls", xlsWorkbook(4000000000u, 255, {{0, 0, 1}}), "不相称"},
    };
    for (const Case& c : cases) {
        std::string path = d.path() + "/" + c.name;
        writeFile(path, c.bytes);
        QString message = readBounded(path);
        EXPECT_TRUE(message.startsWith(QStringLiteral("无法读取文件 ") + QString::fromStdString(path) + QStringLiteral("："))) << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.refusal))) << c.name << ": " << message.toStdString();
    }
    EXPECT_LT(bomb.size(), 1 << 20);
}

// Truncations, byte flips, extreme header fields and crafted sheet XML over a real workbook of each
// format: every variant is read or refused, within the memory bound, in a few seconds.
TEST(Spreadsheet, FuzzedWorkbooksNeverCrashNorGrow) {
    // a regression that allocates without bound fails here instead of swapping the machine
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    rlimit tight = limit;
    tight.rlim_cur = static_cast<rlim_t>(statusKb("VmSize:") + 2L * 1024 * 1024) * 1024;
    setrlimit(RLIMIT_AS, &tight);

    TempDir d;
    std::string base = d.path() + "/base.xlsx";
    {
        lxw_workbook* wb = workbook_new(base.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 6; ++c) {
                if (c % 2) worksheet_write_number(ws, r, c, r * 10 + c, nullptr);
                else worksheet_write_string(ws, r, c, ("物品" + std::to_string(r * c)).c_str(), nullptr);
            }
        workbook_close(wb);
    }
    QFile f(QString::fromStdString(base));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xlsx = f.readAll();
    const QByteArray xls = xlsWorkbook(40, 6, {{0, 0, 1}, {10, 3, 2.5}, {39, 5, -7}});
    QByteArray rows;
    for (int r = 1; r <= 30; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\" t=\"s\"><v>1</v></c><c r=\"C" + QByteArray::number(r) +
                "\"><v>" + QByteArray::number(r * 3) + "</v></c></row>";
    const QByteArray xml = sheetXml(rows);

    std::mt19937 rng(20260101);
    int n = 0;
    auto run = [&](const char* ext, const QByteArray& bytes) {
        std::string path = d.path() + "/case" + std::to_string(n++) + ext;
        writeFile(path, bytes);
        readBounded(path);
        std::remove(path.c_str());
    };
    auto flips = [&](QByteArray b, int count) {
        for (int i = 0; i < count; ++i) b[rng() % b.size()] ^= char(1 + rng() % 255);
        return b;
    };
    for (const auto& [ext, file] : {std::pair{".xlsx", xlsx}, std::pair{".xls", xls}}) {
        for (qsizetype len = 0; len < file.size(); len += 97) run(ext, file.left(len));
        for (int i = 0; i < 250; ++i) run(ext, flips(file, 1 + i % 4));
    }
    // the fields that say where and how large things are, set to extremes
    const quint32 extremes[] = {0, 1, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    for (qsizetype at = xlsx.indexOf(QByteArray::fromHex("504b0102")); at >= 0; at = xlsx.indexOf(QByteArray::fromHex("504b0102"), at + 1))
        for (int field : {10, 20, 24, 28, 30, 32, 42})
            for (quint32 v : extremes) {
                QByteArray b = xlsx;
                if (field >= 28 && field <= 32) put16(b, at + field, v & 0xFFFF);
                else put32(b, at + field, v);
                run(".xlsx", b);
            }
    qsizetype eocd = xlsx.lastIndexOf(QByteArray::fromHex("504b0506"));
    for (int field : {8, 10, 12, 16})
        for (quint32 v : extremes) {
            QByteArray b = xlsx;
            if (field <= 10) put16(b, eocd + field, v & 0xFFFF);
            else put32(b, eocd + field, v);
            run(".xlsx", b);
        }
    for (int field : {30, 44, 48, 56, 60, 64, 68, 72, 76, 512, 516, 1024 + 128 + 116, 1024 + 128 + 120, 1024 + 116})
        for (quint32 v : extremes) {
            QByteArray b = xls;
            if (field == 30) put16(b, field, v & 0xFFFF);
            else put32(b, field, v);
            run(".xls", b);
        }
    // the sheet's XML mangled inside a sound archive
    for (int i = 0; i < 200; ++i) {
        QByteArray x = i % 3 == 0 ? xml.left(rng() % xml.size()) : flips(xml, 1 + i % 6);
        run(".xlsx", xlsxWithSheet(x));
    }
    // numbers grown in place: rows and columns far out, shared-string indexes past the table
    for (int i = 0; i < 100; ++i) {
        QByteArray x = xml;
        qsizetype at = xml.indexOf("r=\"", rng() % xml.size());
        if (at < 0) at = xml.indexOf("r=\"");
        x.insert(at + 3 + (i % 2) * (1 + rng() % 2), QByteArray::number(static_cast<qulonglong>(rng() % 100000000)));
        run(".xlsx", xlsxWithSheet(x));
    }
    for (const char* x : {"<row r=\"-1\"><c><v>1</v></c></row>", "<row r=\"x\"><c r=\"A\"><v>1</v></c></row>", "<row><c r=\"A99999999999999999999\"><v>1</v></c></row>",
                          "<row><c r=\"1A\"><v>1</v></c><c><v>2</v></c></row>", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-5</v></c><c t=\"s\"><v>99999999999</v></c></row>",
                          "<c r=\"A1\"><v>1</v></c>", "<row r=\"3\"><c r=\"B3\"><v><![CDATA[x]]></v><f>SUM(</f></c></row>"})
        run(".xlsx", xlsxWithSheet(sheetXml(x)));
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    for (char c = 'b'; c <= 'k'; ++c) laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
    laughs += "]><worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&k;</t></is></c></row></sheetData></worksheet>";
    run(".xlsx", xlsxWithSheet(laughs));

    setrlimit(RLIMIT_AS, &limit);
}

} // namespace
