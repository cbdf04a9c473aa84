#pragma once
// Reads the first worksheet of a spreadsheet (.xls through FreeXL, .xlsx from its zip and XML parts)
// as rows of texts. Cells are data, never statements: callers quote them before they reach SQL.
#include <QString>
#include <QStringList>
#include <vector>

namespace data {

using Sheet = std::vector<QStringList>;   // rows; a row holds the cells from column A

// Throws AppError with the reason when the file cannot be read.
Sheet ReadSpreadsheet(const QString& file);

} // namespace data
