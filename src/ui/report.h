#pragma once
// Printed documents: a report template per printable document (pri/<name>.rmf, a mustache HTML
// template of ours) rendered with the document's header, lines and totals, previewed, printed or
// written to PDF, and edited in the template designer with a live preview.
#include "engine/dataset.h"
#include "ui/gridcolumn.h"
#include <QString>
#include <map>
#include <vector>

class QWidget;

namespace ui {

struct ReportData {
    std::map<QString, QString> header;                 // {{field}}
    std::vector<std::map<QString, QString>> lines;    // {{#lines}} … {{/lines}}
    std::map<QString, QString> totals;                 // {{total_field}}
    QStringList headerFields() const;
    QStringList lineFields() const;
};

// The header row (current row of the dataset) and every line, formatted as the columns say
// (lines also carry {{row}}, the line number); totals of the columns with a sum footer.
ReportData MakeReportData(const engine::Dataset& header, const engine::Dataset& lines, const GridColumns& lineColumns);

QString ReportTemplateFile(const QString& name);   // AppPath + "pri/" + name + ".rmf"
// The one font family of every print-out: Chinese and Latin on one baseline, and a PDF whose text
// can be copied and searched as printed.
QString PrintFontFamily();
// Renders the template with the data; values are HTML-escaped. Errors give an error page.
QString RenderReport(const QString& templateText, const ReportData& data);
QString RenderReportFile(const QString& name, const ReportData& data);

bool WriteReportPdf(const QString& name, const ReportData& data, const QString& pdfFile);
// "打印" / "打印预览": the preview with printing and "导出PDF".
void PreviewReport(const QString& name, const ReportData& data, QWidget* parent);
// "打印设计": the template in an editor with the available fields and a live preview; saving writes the file.
void DesignReport(const QString& name, const ReportData& data, QWidget* parent);

} // namespace ui
