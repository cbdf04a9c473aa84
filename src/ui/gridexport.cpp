#include "ui/gridexport.h"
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
}

QString WriteWorkbook(const QString& file, const GridColumns& columns, const engine::Dataset& d) {
    QByteArray path = file.toUtf8();
    lxw_workbook* wb = workbook_new(path.constData());
    if (!wb) return QStringLiteral("无法创建文件 ") + file;
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* text = workbook_add_format(wb);
    format_set_font_name(text, "宋体");
    format_set_font_size(text, 9);
    lxw_format* head = workbook_add_format(wb);
    format_set_font_name(head, "宋体");
    format_set_font_size(head, 9);
    format_set_bold(head);
    lxw_format* date = workbook_add_format(wb);
    format_set_font_name(date, "宋体");
    format_set_font_size(date, 9);
    format_set_num_format(date, "yyyy-mm-dd");
    std::vector<const GridColumn*> shown;
    std::vector<int> fields;
    std::vector<lxw_format*> numberFormats;
    for (const auto& c : columns) {
        if (!c.visible) continue;
        int f = d.fieldIndex(data::toStd(c.field));
        shown.push_back(&c);
        fields.push_back(f);
        lxw_format* nf = workbook_add_format(wb);
        format_set_font_name(nf, "宋体");
        format_set_font_size(nf, 9);
        if (!c.format.isEmpty() && c.format.startsWith(QLatin1Char('0'))) format_set_num_format(nf, c.format.toUtf8().constData());
        else if (f >= 0 && d.field(f).type.kind == engine::SqlType::Decimal) format_set_num_format(nf, "0.####");
        numberFormats.push_back(nf);
    }
    const bool two = twoLevels(shown);
    const int top = two ? 1 : 0;
    for (size_t c = 0; c < shown.size(); ++c) {
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), std::max(4.0, shown[c]->width / 7.0), nullptr);
        worksheet_write_string(ws, static_cast<lxw_row_t>(top), static_cast<lxw_col_t>(c), TitleLeaf(shown[c]->title).toUtf8().constData(), head);
    }
    if (two) {
        for (const GroupCell& g : groupCells(shown)) {
            auto c0 = static_cast<lxw_col_t>(g.first), c1 = static_cast<lxw_col_t>(g.first + g.span - 1);
            if (g.text.isEmpty()) worksheet_merge_range(ws, 0, c0, 1, c1, TitleLeaf(shown[static_cast<size_t>(g.first)]->title).toUtf8().constData(), head);
            else if (g.span > 1) worksheet_merge_range(ws, 0, c0, 0, c1, g.text.toUtf8().constData(), head);
            else worksheet_write_string(ws, 0, c0, g.text.toUtf8().constData(), head);
        }
    }
    for (int r = 0; r < d.recordCount(); ++r) {
        for (size_t c = 0; c < shown.size(); ++c) {
            int f = fields[c];
            if (f < 0) continue;
            engine::CellRef cell = d.cell(r, f);
            if (cell.isNull()) continue;
            auto row = static_cast<lxw_row_t>(r + 1 + top);
            auto col = static_cast<lxw_col_t>(c);
            const engine::SqlType& t = d.field(f).type;
            if (t.kind == engine::SqlType::Date && cell.type == engine::Value::Text) {
                QString s = data::fromStd(std::string(cell.s));
                QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                if (!dt.isValid()) dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
                lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(), static_cast<double>(dt.time().second())};
                worksheet_write_datetime(ws, row, col, &x, date);
            } else if (cell.type == engine::Value::Int || cell.type == engine::Value::Float) {
                worksheet_write_number(ws, row, col, cell.number(), numberFormats[c]);
            } else {
                worksheet_write_string(ws, row, col, DatasetModel::cellText(d, r, f, *shown[c]).toUtf8().constData(), text);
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
    QString file = QFileDialog::getSaveFileName(parent ? parent : &grid, QStringLiteral("导出Excel"), QString(), QStringLiteral("EXCEL文件 (*.xlsx)"));
    if (file.isEmpty()) return;
    if (!file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) file += QStringLiteral(".xlsx");
    if (QFileInfo::exists(file) && !data::TKWRTOOL::Confirm(QStringLiteral("此文件已经存在了,覆盖吗？"))) return;
    grid.readColumnGeometry();
    QString err = WriteWorkbook(file, grid.columns(), *d);
    if (!err.isEmpty()) data::TKWRTOOL::Inform(err);
}

static QString esc(const QString& s) { return s.toHtmlEscaped(); }

QString GridHtml(const GridColumns& columns, const engine::Dataset& d, const QString& title, const QImage& chart) {
    QString h;
    h += QStringLiteral("<html><body style=\"font-family:'宋体','Noto Sans CJK SC'; font-size:9pt\">");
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
            QString file = QFileDialog::getSaveFileName(&preview, QStringLiteral("导出PDF"), title + QStringLiteral(".pdf"), QStringLiteral("PDF文件 (*.pdf)"));
            if (!file.isEmpty()) WriteGridPdf(file, cols, *d, title, chart);
        });
    }
    preview.exec();
}

} // namespace ui
