#pragma once
// Grids leave the program as Excel workbooks and printed (or PDF) pages.
#include "engine/dataset.h"
#include "ui/gridcolumn.h"
#include <QImage>
#include <QString>

class QWidget;

namespace ui {

class DataGrid;

// Writes the visible columns (titles, widths) and every row of the view to an .xlsx workbook:
// font "宋体" 9, numbers as numbers, dates as dates; titles "组|列" become a group heading over
// its columns. Returns an error text, empty on success.
QString WriteWorkbook(const QString& file, const GridColumns& columns, const engine::Dataset& d);
// The Excel export of a grid with its questions: empty grid, file name, overwrite.
void ExportGridToExcel(DataGrid& grid, QWidget* parent = nullptr);

// The printout of a grid as HTML: centred page header (title, empty line, date), then the table,
// then the chart of the report when it has one.
QString GridHtml(const GridColumns& columns, const engine::Dataset& d, const QString& title, const QImage& chart = QImage());
// Writes the printout to a PDF file; false when it cannot be written.
bool WriteGridPdf(const QString& file, const GridColumns& columns, const engine::Dataset& d, const QString& title, const QImage& chart = QImage());
// Print preview of a grid (with export to PDF); "没有要打印的记录" for an empty grid.
void PrintGrid(DataGrid& grid, const QString& title, QWidget* parent = nullptr, const QImage& chart = QImage());

// Titles "组|列": the group (empty when none) and the column's own title.
QString TitleGroup(const QString& title);
QString TitleLeaf(const QString& title);

} // namespace ui
