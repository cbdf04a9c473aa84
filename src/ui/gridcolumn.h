#pragma once
// A grid column declared as data: the same table drives the grid, the export and the printout.
#include <QString>
#include <vector>

namespace ui {

struct GridColumn {
    QString field;           // dataset field
    QString title;           // column title
    int width = 90;          // pixels
    bool visible = true;
    bool readOnly = true;
    QString format;          // numbers: "0.00", "0.####"; dates: "yyyy-MM-dd"; empty: by the field's type
    bool footerSum = false;  // sum of the column in the footer
    bool pick = false;       // the editor offers a pick button
    int tag = 0;             // 1: always a sum footer (stored column settings)
    bool hideRepeats = false;  // a value equal to the row above is not shown again
};

using GridColumns = std::vector<GridColumn>;

} // namespace ui
