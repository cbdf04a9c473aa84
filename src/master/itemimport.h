#pragma once
// Item updates from spreadsheets. Every cell is quoted before it reaches SQL; a row that fails is
// reported with its spreadsheet row number and the next row follows.
#include "data/spreadsheet.h"
#include "engine/connection.h"
#include <QStringList>

namespace master {

struct ImportResult {
    int updated = 0, refused = 0;
    QStringList problems;   // "第n行：reason"
    QString summary() const;
};

// "导入EXCEL" of the item manager: from the second row on, column B is the item number, C the new name.
ImportResult ImportItemNames(engine::Connection* c, const data::Sheet& sheet);
// The import dialog: from the third row to the second-to-last, A number, B name, C model, D specification;
// each row in a transaction of its own.
ImportResult ImportItems(engine::Connection* c, const data::Sheet& sheet);

} // namespace master
