#pragma once
// Small behaviours every dialog shares.
class QWidget;

namespace ui {
// Enter in an input moves to the next control, as in every dialog of the program.
void EnterMovesFocus(QWidget* dialog);
}
