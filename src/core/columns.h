#pragma once
// A grid column declared as data: the same table drives the grid, the export and the printout.
// Business code declares the columns of its documents here; the screens show them.
#include <QString>
#include <initializer_list>
#include <vector>

namespace core {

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
    QString unitField;       // quantities: the line field holding the unit; totals are shown per unit
};

using GridColumns = std::vector<GridColumn>;

// The item columns every document line shows, one catalogue: wp_no "物品编号", wp_mc "物品名称",
// wp_xh "型号", wp_gg "规格", wp_jldw "计量单位", wp_fzdw "辅助单位" (read-only, with their widths);
// a window may give its own title.
GridColumn ItemColumn(const char* field, const char* title = nullptr);

// Column builders for the declarations of document lines.
GridColumn Editable(GridColumn c);
GridColumn Picked(GridColumn c);      // editable with a pick button
GridColumn Summed(GridColumn c);      // with a sum in the footer
// A quantity summed per unit: lines of different units are never added together.
GridColumn SummedPerUnit(GridColumn c, const char* unitField = "wp_jldw");
GridColumn Hidden(GridColumn c);      // kept in the data and the column chooser, not shown
GridColumn Column(const char* field, const char* title, int width, const char* format = "");

} // namespace core
