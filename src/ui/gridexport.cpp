#include "ui/gridexport.h"
#include "ui/files.h"
#include "ui/report.h"
#include "data/tool.h"
#include "ui/charts.h"
#include "ui/datagrid.h"
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>
#include <xlsxwriter.h>

namespace ui {

QString TitleGroup(const QString& title) { return title.contains(QLatin1Char('|')) ? title.section(QLatin1Char('|'), 0, 0) : QString(); }
QString TitleLeaf(const QString& title) { return title.contains(QLatin1Char('|')) ? title.section(QLatin1Char('|'), 1) : title; }

namespace {
// The heading cells of two-level titles: runs of neighbouring columns of one group share a cell.
struct GroupCell {
    QString text;
    int first, span;
};
std::vector<GroupCell> groupCells(const std::vector<const GridColumn*>& shown) {
    std::vector<GroupCell> cells;
    for (int c = 0; c < static_cast<int>(shown.size()); ++c) {
        QString g = TitleGroup(shown[static_cast<size_t>(c)]->title);
        if (!g.isEmpty() && !cells.empty() && cells.back().text == g && cells.back().first + cells.back().span == c) ++cells.back().span;
        else cells.push_back({g, c, 1});
    }
    return cells;
}
bool twoLevels(const std::vector<const GridColumn*>& shown) {
    for (auto* c : shown)
        if (c->title.contains(QLatin1Char('|'))) return true;
    return false;
}


// The date of a date field's value in the dataset's form ("yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss",
// ".zzz" optional); false for any other text.
bool dateOf(std::string_view s, lxw_datetime& out) {
    auto number = [&](size_t at, size_t n, int& v) {
        if (at + n > s.size()) return false;
        v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    double fraction = 0;
    if (s.size() < 10 || s[4] != '-' || s[7] != '-' || !number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d)) return false;
    if (s.size() > 10) {
        if (s.size() < 19 || s[10] != ' ' || s[13] != ':' || s[16] != ':' || !number(11, 2, h) || !number(14, 2, mi) || !number(17, 2, sec)) return false;
        if (s.size() > 19) {
            if (s[19] != '.') return false;
            double scale = 0.1;
            for (size_t i = 20; i < s.size(); ++i, scale /= 10) {
                if (s[i] < '0' || s[i] > '9') return false;
                fraction += (s[i] - '0') * scale;
            }
        }
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59) return false;
    out = {y, mo, d, h, mi, sec + fraction};
    return true;
}

} // namespace

QString WriteWorkbook(const QString& file, const GridColumns& columns, const engine::Dataset& d) {
    QByteArray path = file.toUtf8();
    // rows go out as they are written, so a large grid needs no more memory than a small one
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
    if (!wb) return QStringLiteral("无法创建文件 ") + file;
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    auto font = [wb]() {
        lxw_format* f = workbook_add_format(wb);
        format_set_font_name(f, "宋体");
        format_set_font_size(f, 9);
        return f;
    };
    lxw_format* text = font();
    lxw_format* head = font();
    format_set_bold(head);
    lxw_format* date = font();
    format_set_num_format(date, "yyyy-mm-dd");
    struct Shown {
        const GridColumn* column;
        int field;
        engine::SqlType::Kind kind;
        lxw_format* number;
    };
    std::vector<Shown> shown;
    for (const auto& c : columns) {
        if (!c.visible) continue;
        int f = d.fieldIndex(data::toStd(c.field));
        lxw_format* nf = font();
        engine::SqlType::Kind kind = f >= 0 ? d.field(f).type.kind : engine::SqlType::Unknown;
        if (!c.format.isEmpty() && c.format.startsWith(QLatin1Char('0'))) format_set_num_format(nf, c.format.toUtf8().constData());
        else if (kind == engine::SqlType::Decimal) format_set_num_format(nf, "0.####");
        shown.push_back({&c, f, kind, nf});
    }
    std::vector<const GridColumn*> cols;
    for (const Shown& s : shown) cols.push_back(s.column);
    const bool two = twoLevels(cols);
    const int top = two ? 1 : 0;
    // Rows are written once, top to bottom (constant memory): the group row with its spans first, then the
    // row of leaf titles; a column without a group spans both rows, merged once its text stands in the top row.
    std::vector<GroupCell> groups = two ? groupCells(cols) : std::vector<GroupCell>{};
    for (const GroupCell& g : groups) {
        auto c0 = static_cast<lxw_col_t>(g.first), c1 = static_cast<lxw_col_t>(g.first + g.span - 1);
        QByteArray text = (g.text.isEmpty() ? TitleLeaf(cols[static_cast<size_t>(g.first)]->title) : g.text).toUtf8();
        if (g.span > 1) worksheet_merge_range(ws, 0, c0, 0, c1, text.constData(), head);
        else worksheet_write_string(ws, 0, c0, text.constData(), head);
    }
    for (size_t c = 0; c < shown.size(); ++c) {
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), std::max(4.0, shown[c].column->width / 7.0), nullptr);
        const QString& title = shown[c].column->title;
        if (two && TitleGroup(title).isEmpty()) worksheet_write_blank(ws, static_cast<lxw_row_t>(top), static_cast<lxw_col_t>(c), head);
        else worksheet_write_string(ws, static_cast<lxw_row_t>(top), static_cast<lxw_col_t>(c), TitleLeaf(title).toUtf8().constData(), head);
    }
    for (const GroupCell& g : groups)
        if (g.text.isEmpty()) worksheet_merge_range(ws, 0, static_cast<lxw_col_t>(g.first), 1, static_cast<lxw_col_t>(g.first), "", head);
    std::string buffer;
    lxw_datetime when{};
    for (int r = 0; r < d.recordCount(); ++r) {
        auto row = static_cast<lxw_row_t>(r + 1 + top);
        for (size_t c = 0; c < shown.size(); ++c) {
            const Shown& s = shown[c];
            if (s.field < 0) continue;
            engine::CellRef cell = d.cell(r, s.field);
            if (cell.isNull()) continue;
            auto col = static_cast<lxw_col_t>(c);
            if (s.kind == engine::SqlType::Date && cell.type == engine::Value::Text && dateOf(cell.s, when)) {
                worksheet_write_datetime(ws, row, col, &when, date);
            } else if (cell.type == engine::Value::Int || cell.type == engine::Value::Float) {
                worksheet_write_number(ws, row, col, cell.number(), s.number);
            } else if (cell.type == engine::Value::Text && s.kind != engine::SqlType::Date && s.kind != engine::SqlType::Bit) {
                buffer.assign(cell.s);
                worksheet_write_string(ws, row, col, buffer.c_str(), text);
            } else {
                worksheet_write_string(ws, row, col, DatasetModel::cellText(d, r, s.field, *s.column).toUtf8().constData(), text);
            }
        }
    }
    lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) return QStringLiteral("无法写入文件 ") + file + QStringLiteral("：") + QString::fromUtf8(lxw_strerror(err));
    return {};
}

void ExportGridToExcel(DataGrid& grid, QWidget* parent) {
    engine::Dataset* d = grid.dataset();
    if (!d || !d->isOpen() || d->isEmpty()) {
        data::TKWRTOOL::Inform(QStringLiteral("空记录不能导入"));
        return;
    }
    QWidget* owner = parent ? parent : &grid;
    QString file = ChooseSaveFile(owner, QStringLiteral("导出Excel"), FileNameFor(ScreenCaption(&grid)) + QStringLiteral(".xlsx"),
                                  QStringLiteral("EXCEL文件 (*.xlsx)"), QStringLiteral("excel"));
    if (file.isEmpty()) return;
    if (!file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) file += QStringLiteral(".xlsx");
    if (QFileInfo::exists(file) && !data::TKWRTOOL::Confirm(QStringLiteral("此文件已经存在了,覆盖吗？"))) return;
    grid.readColumnGeometry();
    QString err = WriteWorkbook(file, grid.columns(), *d);
    if (!err.isEmpty()) data::TKWRTOOL::Inform(err);
    else TellWritten(file);
}

static QString esc(const QString& s) { return s.toHtmlEscaped(); }

QString GridHtml(const GridColumns& columns, const engine::Dataset& d, const QString& title, const QImage& chart) {
    QString h;
    h += QStringLiteral("<html><body style=\"font-family:'") + PrintFontFamily() + QStringLiteral("'; font-size:9pt\">");
    h += QStringLiteral("<div align=\"center\" style=\"font-size:10pt\">") + esc(title) + QStringLiteral("<br><br>") +
         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("</div><br>");
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" style=\"border-collapse:collapse\"><thead><tr>");
    std::vector<std::pair<const GridColumn*, int>> shown;
    std::vector<const GridColumn*> cols;
    for (const auto& c : columns)
        if (c.visible) {
            shown.emplace_back(&c, d.fieldIndex(data::toStd(c.field)));
            cols.push_back(&c);
        }
    if (twoLevels(cols)) {
        for (const GroupCell& g : groupCells(cols)) {
            if (g.text.isEmpty()) h += QStringLiteral("<th rowspan=\"2\" bgcolor=\"#e8eef5\">") + esc(TitleLeaf(cols[static_cast<size_t>(g.first)]->title)) + QStringLiteral("</th>");
            else h += QStringLiteral("<th colspan=\"%1\" bgcolor=\"#e8eef5\">").arg(g.span) + esc(g.text) + QStringLiteral("</th>");
        }
        h += QStringLiteral("</tr><tr>");
        for (auto* c : cols)
            if (!TitleGroup(c->title).isEmpty()) h += QStringLiteral("<th bgcolor=\"#e8eef5\">") + esc(TitleLeaf(c->title)) + QStringLiteral("</th>");
    } else {
        for (auto& s : shown) h += QStringLiteral("<th bgcolor=\"#e8eef5\">") + esc(s.first->title) + QStringLiteral("</th>");
    }
    h += QStringLiteral("</tr></thead>");
    for (int r = 0; r < d.recordCount(); ++r) {
        h += QStringLiteral("<tr>");
        for (auto& s : shown) {
            bool num = s.second >= 0 && d.field(s.second).type.isNumeric() && d.field(s.second).type.kind != engine::SqlType::Bit;
            h += num ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            h += esc(DatasetModel::cellText(d, r, s.second, *s.first)) + QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>");
    }
    h += QStringLiteral("</table>");
    if (!chart.isNull()) h += QStringLiteral("<br><div align=\"center\">") + ImageHtml(chart, 640) + QStringLiteral("</div>");
    h += QStringLiteral("</body></html>");
    return h;
}

bool WriteGridPdf(const QString& file, const GridColumns& columns, const engine::Dataset& d, const QString& title, const QImage& chart) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    QTextDocument doc;
    doc.setHtml(GridHtml(columns, d, title, chart));
    doc.print(&printer);
    return QFileInfo::exists(file);
}

void PrintGrid(DataGrid& grid, const QString& title, QWidget* parent, const QImage& chart) {
    engine::Dataset* d = grid.dataset();
    if (!d || !d->isOpen() || d->isEmpty()) {
        data::TKWRTOOL::Inform(QStringLiteral("没有要打印的记录"));
        return;
    }
    grid.readColumnGeometry();
    QString html = GridHtml(grid.columns(), *d, title, chart);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, parent ? parent : &grid);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [html](QPrinter* p) {
        QTextDocument doc;
        doc.setHtml(html);
        doc.print(p);
    });
    if (auto* bar = preview.findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction(QStringLiteral("导出PDF"));
        const GridColumns cols = grid.columns();
        QObject::connect(pdf, &QAction::triggered, &preview, [&preview, cols, d, title, chart]() {
            QString file = ChooseSaveFile(&preview, QStringLiteral("导出PDF"), FileNameFor(title) + QStringLiteral(".pdf"), QStringLiteral("PDF文件 (*.pdf)"), QStringLiteral("pdf"));
            if (file.isEmpty()) return;
            if (WriteGridPdf(file, cols, *d, title, chart)) TellWritten(file);
            else data::TKWRTOOL::Inform(QStringLiteral("无法写入文件 ") + file);
        });
    }
    preview.exec();
}

} // namespace ui
