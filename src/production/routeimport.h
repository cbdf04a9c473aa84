#pragma once
// Routes from a spreadsheet ("导入" of the route manager). Row 0 holds the titles; from row 1 on,
// by column: A sequence number, B the process as "工种名称 -- 工序名称", D the issued item's number,
// F the received item's number, I the product's number. Per row whose product is found: the route
// whose drawing number is the product's number (made when missing) is bound to the product when it
// has none, and the step is added when its process and both items are found and the route has no
// such step yet. Every cell is quoted before it reaches SQL. There is no surrounding transaction: a
// failing row stops the import and the rows before it stay.
#include "data/spreadsheet.h"
#include "engine/connection.h"
#include <QStringList>

namespace production {

struct RouteImportResult {
    int routesMade = 0, stepsAdded = 0, rowsSkipped = 0;
    QStringList problems;   // "第n行：reason" (n as the spreadsheet counts rows)
    bool stopped = false;   // a row failed; the rows after it were not read
    QString summary() const;
};

RouteImportResult ImportRoutes(engine::Connection* c, const data::Sheet& sheet);

} // namespace production
