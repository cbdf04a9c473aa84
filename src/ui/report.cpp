/*
 * Turns a header dataset and a lines dataset into maps of strings. These are rendered through a
 * mustache HTML template read from pri/<name>.rmf, and the resulting HTML is laid out page by page
 * on an A4 QPrinter with a page-number footer. The same rendering serves PDF export and the print
 * preview, which repaints on demand and adds a PDF action to its toolbar. It also serves the
 * designer, which re-renders the editor text 300 ms after typing stops and can save that text back
 * to the template file. Every key is lower-cased, so templates name fields in lower case.
 */
#include "ui/report.h"
#include "ui/files.h"
#include "data/tool.h"
#include "ui/datasetmodel.h"
#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPageSize>
#include <QMarginsF>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <mstch/mstch.hpp>

namespace ui {

// Returned in std::map order, which sorts the keys by QString comparison rather than by the
// dataset's field order.
QStringList ReportData::headerFields() const {
    QStringList f;
    for (auto& h : header) f << h.first;
    return f;
}

// Only the first line's keys are read. Every line gets the same keys (all fields plus "row"), so
// these stand for all lines. With no lines the list is empty, and the designer then offers no line
// fields.
QStringList ReportData::lineFields() const {
    QStringList f;
    if (!lines.empty())
        for (auto& c : lines.front()) f << c.first;
    return f;
}

ReportData MakeReportData(const engine::Dataset& header, const engine::Dataset& lines, const GridColumns& cols) {
    ReportData d;
    // The header values come from the dataset's current row. A position below zero (for example
    // -1) is clamped to row 0. An empty header dataset gives an empty string for every field.
    // Header cells use a GridColumn that carries only the field name.
    int pos = std::max(0, header.position());
    for (int f = 0; f < header.fieldCount(); ++f) {
        GridColumn plain;
        plain.field = data::fromStd(header.field(f).name);
        d.header[plain.field.toLower()] = header.recordCount() ? DatasetModel::cellText(header, pos, f, plain) : QString();
    }
    // These keys are set after the dataset's fields, so a header field named company or printdate
    // is overwritten.
    d.header[QStringLiteral("company")] = data::TKWRTOOL::ReadSetting(QStringLiteral("system"), QStringLiteral("sydw"));
    d.header[QStringLiteral("printdate")] = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int r = 0; r < lines.recordCount(); ++r) {
        std::map<QString, QString> row;
        // The row number is 1-based. It is set before the fields, so a lines field named row
        // replaces it.
        row[QStringLiteral("row")] = QString::number(r + 1);
        for (int f = 0; f < lines.fieldCount(); ++f) {
            QString name = data::fromStd(lines.field(f).name).toLower();
            GridColumn fmt;
            fmt.field = name;
            // The loop keeps reassigning, so the last matching column wins. With no match, the
            // cell is formatted by a GridColumn holding only the name.
            for (const auto& c : cols)
                if (c.field.compare(name, Qt::CaseInsensitive) == 0) fmt = c;
            row[name] = DatasetModel::cellText(lines, r, f, fmt);
        }
        d.lines.push_back(row);
    }
    // Only columns flagged footerSum get a total, keyed "total_" plus the lower-cased field. For
    // example, a column "Je" becomes {{total_je}}.
    for (const auto& c : cols)
        if (c.footerSum) d.totals[QStringLiteral("total_") + c.field.toLower()] = ColumnTotal(lines, c);
    // Set last, so it overrides any header field named linecount.
    d.header[QStringLiteral("linecount")] = QString::number(lines.recordCount());
    return d;
}

QString ReportTemplateFile(const QString& name) { return data::TKWRTOOL::AppPath() + QStringLiteral("pri/") + name + QStringLiteral(".rmf"); }

QString RenderReport(const QString& templateText, const ReportData& d) {
    mstch::map root;
    // Header and totals share one root map. Totals are written second, so a total overrides a
    // header key of the same name.
    for (auto& h : d.header) root[h.first.toStdString()] = h.second.toStdString();
    for (auto& t : d.totals) root[t.first.toStdString()] = t.second.toStdString();
    mstch::array lines;
    for (auto& l : d.lines) {
        mstch::map row;
        for (auto& c : l) row[c.first.toStdString()] = c.second.toStdString();
        lines.push_back(row);
    }
    // The lines array sits under "lines" and replaces any header value with that key. The template
    // iterates it with {{#lines}} … {{/lines}}.
    root["lines"] = lines;
    try {
        return QString::fromStdString(mstch::render(templateText.toStdString(), root));
    } catch (const std::exception& e) {
        // Any std::exception from rendering becomes a short HTML paragraph with the message
        // escaped. Preview, PDF and designer therefore show the error in place of the report.
        return QStringLiteral("<p>模板错误：") + QString::fromUtf8(e.what()).toHtmlEscaped() + QStringLiteral("</p>");
    }
}

static QString readTemplate(const QString& name) {
    QFile f(ReportTemplateFile(name));
    // A missing or unreadable template gives a small template that shows {{company}} and names the
    // missing file. The name is HTML-escaped because it is placed into HTML. The designer loads
    // this same text, and saving it creates the file.
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<h2>{{company}}</h2><p>模板文件 pri/") + name.toHtmlEscaped() + QStringLiteral(".rmf 不存在</p>");
    return QString::fromUtf8(f.readAll());
}

QString RenderReportFile(const QString& name, const ReportData& data) { return RenderReport(readTemplate(name), data); }

// Prints a document page by page with "第 n 页 / 共 m 页" at the foot of every page.
QString PrintFontFamily() { return QStringLiteral("Droid Sans Fallback"); }

// A4 with the margins a binder leaves room for.
static void preparePrinter(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    // QMarginsF takes left, top, right, bottom: 18 mm on the left and 15 mm elsewhere.
    printer.setPageMargins(QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter);
}

// The body of each page is the printable height minus a footer band of 0.35 inch, which is
// resolution*0.35 device pixels (420 at 1200 dpi). The document is paginated at the body size.
// Each page is then drawn by shifting the painter up by i body heights and clipping to that slice,
// and the page number goes into the band below.
static void printWithPageNumbers(const QString& html, QPrinter* printer) {
    QTextDocument doc;
    doc.setDefaultFont(QFont(PrintFontFamily(), 9));
    doc.setHtml(html);
    QPainter p(printer);
    QRectF page = printer->pageRect(QPrinter::DevicePixel);
    double footer = printer->resolution() * 0.35;
    QSizeF body(page.width(), page.height() - footer);
    // lay out at the printer's resolution
    doc.documentLayout()->setPaintDevice(printer);
    // The layout's paint device is set before the page size so the document is measured in printer
    // pixels. The body size, which is also in printer pixels, then yields the same page breaks
    // that are painted.
    doc.setPageSize(body);
    int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        // The painter opens on the first page, so newPage is called only between pages.
        if (i) printer->newPage();
        p.save();
        p.translate(0, -i * body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        // The clip is in document coordinates, as the translation is already applied. It keeps the
        // first lines of page i+1 from drawing into the footer band.
        ctx.clip = QRectF(0, i * body.height(), body.width(), body.height());
        p.setClipRect(ctx.clip);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        // This comes after restore(), so the footer is drawn untranslated and unclipped, in page
        // coordinates.
        p.setFont(QFont(PrintFontFamily(), 8));
        p.drawText(QRectF(0, body.height(), body.width(), footer), Qt::AlignCenter, QStringLiteral("第 %1 页 / 共 %2 页").arg(i + 1).arg(pages));
    }
}

bool WriteReportPdf(const QString& name, const ReportData& data, const QString& pdfFile) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    printWithPageNumbers(RenderReportFile(name, data), &printer);
    // The painter in printWithPageNumbers ends the print job when it is destroyed. The result here
    // is only whether the file exists afterwards.
    return QFile::exists(pdfFile);
}

void PreviewReport(const QString& name, const ReportData& data, QWidget* parent) {
    // Rendered once and captured by value. Each paintRequested (page setup, re-layout) repaints
    // the same HTML without reading the template again.
    QString html = RenderReportFile(name, data);
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("打印预览 - ") + name);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [html](QPrinter* p) { printWithPageNumbers(html, p); });
    // The PDF action is added to the first QToolBar child of the preview dialog. If there is none,
    // the preview offers no PDF export.
    if (auto* bar = preview.findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction(QStringLiteral("导出PDF"));
        // The lambda captures name and data by reference. It can only fire during preview.exec(),
        // while both are still alive.
        QObject::connect(pdf, &QAction::triggered, &preview, [&]() {
            auto number = data.header.find(QStringLiteral("djbh"));
            // With a non-empty djbh in the header, the proposal is built from name_djbh, for
            // example "ckd" and "A001" give "ckd_A001" before ".pdf". Otherwise it is built from
            // the name alone.
            QString proposed = number != data.header.end() && !number->second.isEmpty() ? FileNameFor(name + QLatin1Char('_') + number->second, false) : FileNameFor(name);
            QString file = ChooseSaveFile(&preview, QStringLiteral("导出PDF"), proposed + QStringLiteral(".pdf"), QStringLiteral("PDF文件 (*.pdf)"), QStringLiteral("pdf"));
            if (file.isEmpty()) return;
            // The PDF is rendered again from the template file rather than from the captured
            // preview HTML.
            if (WriteReportPdf(name, data, file)) TellWritten(file);
            else data::TKWRTOOL::Inform(QStringLiteral("无法写入文件 ") + file);
        });
    }
    preview.resize(1000, 760);
    preview.exec();
}

void DesignReport(const QString& name, const ReportData& data, QWidget* parent) {
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("打印设计 - ") + name);
    dlg.resize(1200, 760);
    // Every widget below is parented to the dialog or the splitter and goes away with the dialog
    // when this function returns.
    auto* l = new QVBoxLayout(&dlg);
    auto* split = new QSplitter(&dlg);
    auto* fields = new QListWidget(split);
    fields->setAccessibleName(QStringLiteral("可用字段"));
    fields->addItem(QStringLiteral("— 表头 —"));
    for (const QString& f : data.headerFields()) fields->addItem(QStringLiteral("{{") + f + QStringLiteral("}}"));
    fields->addItem(QStringLiteral("— 明细（在 {{#lines}} … {{/lines}} 之间）—"));
    for (const QString& f : data.lineFields()) fields->addItem(QStringLiteral("{{") + f + QStringLiteral("}}"));
    fields->addItem(QStringLiteral("— 合计 —"));
    for (auto& t : data.totals) fields->addItem(QStringLiteral("{{") + t.first + QStringLiteral("}}"));
    auto* editor = new QPlainTextEdit(split);
    editor->setAccessibleName(QStringLiteral("模板"));
    editor->setPlainText(readTemplate(name));
    editor->setFont(QFont(QStringLiteral("monospace"), 9));
    auto* view = new QTextBrowser(split);
    view->setAccessibleName(QStringLiteral("预览"));
    // The splitter widths are 1:3:3 for the field list, the template editor and the rendered
    // preview.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 3);
    l->addWidget(split, 1);
    // [=] copies the ReportData, so the preview renders from the dialog's own copy on every
    // refresh.
    auto refresh = [=]() { view->setHtml(RenderReport(editor->toPlainText(), data)); };
    auto* timer = new QTimer(&dlg);
    timer->setSingleShot(true);
    timer->setInterval(300);
    // Each textChanged restarts the single-shot 300 ms timer. The preview therefore re-renders
    // only once typing has paused for 300 ms.
    QObject::connect(editor, &QPlainTextEdit::textChanged, timer, qOverload<>(&QTimer::start));
    QObject::connect(timer, &QTimer::timeout, &dlg, refresh);
    // Only "{{…}}" entries are inserted at the cursor. The section captions in the list are
    // ignored.
    QObject::connect(fields, &QListWidget::itemDoubleClicked, editor, [editor](QListWidgetItem* i) {
        if (i->text().startsWith(QStringLiteral("{{"))) editor->insertPlainText(i->text());
    });
    // The preview is rendered once before exec so it is not empty when the dialog opens.
    refresh();
    auto* buttons = new QDialogButtonBox(&dlg);
    auto* save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    auto* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::reject);
    // Nothing connects the box's accepted signal, so saving leaves the dialog open. QSaveFile
    // replaces the template only when commit() succeeds, and the success message depends on that
    // result.
    QObject::connect(save, &QPushButton::clicked, &dlg, [&]() {
        QSaveFile f(ReportTemplateFile(name));
        if (!f.open(QIODevice::WriteOnly)) {
            data::TKWRTOOL::Inform(QStringLiteral("无法保存模板文件 ") + ReportTemplateFile(name));
            return;
        }
        f.write(editor->toPlainText().toUtf8());
        if (f.commit()) data::TKWRTOOL::Inform(QStringLiteral("保存成功"));
    });
    l->addWidget(buttons);
    dlg.exec();
}

} // namespace ui
