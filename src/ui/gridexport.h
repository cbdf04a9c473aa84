#pragma once
// Grids leave the program as Excel workbooks and printed (or PDF) pages.
#include "engine/dataset.h"
#include "ui/gridcolumn.h"
#include <QString>

class QWidget;

namespace ui {

class DataGrid;

// Writes the visible columns (titles, widths) and every row of the view to an .xlsx workbook:
// font "宋体" 9, numbers as numbers, dates as dates. Returns an error text, empty on success.
QString WriteWorkbook(const QString& file, const GridColumns& columns, const engine::Dataset& d);
// The Excel export of a grid with its questions: empty grid, file name, overwrite.
void ExportGridToExcel(DataGrid& grid, QWidget* parent = nullptr);

// The printout of a grid as HTML: centred page header (title, empty line, date), then the table.
QString GridHtml(const GridColumns& columns, const engine::Dataset& d, const QString& title);
// Writes the printout to a PDF file; false when it cannot be written.
bool WriteGridPdf(const QString& file, const GridColumns& columns, const engine::Dataset& d, const QString& title);
// Print preview of a grid (with export to PDF); "没有要打印的记录" for an empty grid.
void PrintGrid(DataGrid& grid, const QString& title, QWidget* parent = nullptr);

} // namespace ui
