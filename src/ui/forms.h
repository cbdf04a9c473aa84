#pragma once
// Small behaviours every dialog shares.
class QDialog;
class QLineEdit;
class QString;
class QWidget;

namespace ui {

class DataGrid;

// A dialog that edits a table in a grid: the grid fills it, "关闭" closes it.
void LayoutGridDialog(QDialog* dialog, DataGrid* grid);
// Enter in an input moves to the next control, as in every dialog of the program.
void EnterMovesFocus(QWidget* dialog);
// The input takes no more characters than the column of the account set holds.
void LimitToColumn(QLineEdit* input, const QString& table, const QString& column);
}
