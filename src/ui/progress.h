#pragma once
// A long report's progress: after a moment a window with a bar and "取消" appears; the report's
// pass reports to it every few thousand lines and stops when the user cancels.
#include "data/reportrows.h"
#include <QString>
#include <functional>

class QWidget;

namespace ui {

// Runs the work with a progress window. A cancelled run returns false quietly; a failure is shown
// (the screen keeps what it showed before) and returns false.
bool RunWithProgress(QWidget* parent, const QString& text, const std::function<void(const data::ReportProgress&)>& work);

} // namespace ui
