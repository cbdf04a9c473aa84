#include "core/columns.h"
#include <cstring>

namespace core {

namespace {
struct ItemCol { const char* field; const char* title; int width; };
const ItemCol kItemColumns[] = {
    {"wp_no", "物品编号", 100}, {"wp_mc", "物品名称", 140}, {"wp_xh", "型号", 80},
    {"wp_gg", "规格", 90},     {"wp_jldw", "计量单位", 60}, {"wp_fzdw", "辅助单位", 60},
};
} // namespace

GridColumn ItemColumn(const char* field, const char* title) {
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.title = c.field;
    for (const auto& i : kItemColumns)
        if (std::strcmp(i.field, field) == 0) {
            c.title = QString::fromUtf8(i.title);
            c.width = i.width;
        }
    if (title) c.title = QString::fromUtf8(title);
    return c;
}

GridColumn Editable(GridColumn c) {
    c.readOnly = false;
    return c;
}

GridColumn Picked(GridColumn c) {
    c.readOnly = false;
    c.pick = true;
    return c;
}

GridColumn Summed(GridColumn c) {
    c.footerSum = true;
    return c;
}

GridColumn SummedPerUnit(GridColumn c, const char* unitField) {
    c.footerSum = true;
    c.unitField = QString::fromUtf8(unitField);
    return c;
}

GridColumn Hidden(GridColumn c) {
    c.visible = false;
    return c;
}

GridColumn Column(const char* field, const char* title, int width, const char* format) {
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.format = QString::fromUtf8(format);
    return c;
}

} // namespace core
