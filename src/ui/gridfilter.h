#pragma once
// Dialogs over a grid's dataset: the column filter "对话框" and the field search "查找".
#include "engine/dataset.h"
#include <QString>

class QWidget;

namespace ui {

// "对话框": sort ("升序", "降序", "不排序") and filter or locate ("过滤", "定位") on one field.
// Returns false when cancelled. A filter the dataset cannot read is ignored.
bool GridFilterDialog(engine::Dataset& d, const QString& field, const QString& title, QWidget* parent = nullptr);
// The same without the dialog (what "确定" does).
void ApplyGridFilter(engine::Dataset& d, const QString& field, const QString& text, bool locate, int sort /*0 none, 1 asc, 2 desc*/);

// "查找": the search fields of a table from xt_tablefields; the chosen field, text and kind.
struct FieldSearch { QString field, text; bool locate = false; };
bool FindDialog(const QString& table, FieldSearch& out, QWidget* parent = nullptr);
// Applies a field search to a dataset: a filter "<field> like '%text%'" or a locate on equality.
void ApplyFieldSearch(engine::Dataset& d, const FieldSearch& s);

} // namespace ui
