#pragma once
// Grid columns are declared as data (core/columns.h); the screens use them under these names.
#include "core/columns.h"

namespace ui {
using core::GridColumn;
using core::GridColumns;
} // namespace ui
