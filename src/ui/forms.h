#pragma once
// Small behaviours every dialog shares.
#include <QDateEdit>
#include <functional>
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
// Enter in the input runs f (a search band's dates run the search).
void EnterRuns(QWidget* input, std::function<void()> f);

// A date typed as yyyy-MM-dd with its calendar: "2025-03-07", "20250307" and "2025-3-7" all give the
// same date (a separator typed where a full part already moved on is passed over).
class DateEdit : public QDateEdit {
public:
    explicit DateEdit(QWidget* parent = nullptr);
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// A date that may stay empty: it shows blank at its lowest date. Typing a digit into the blank field
// starts from today's date with the year selected, the calendar opens on the current month, and
// Delete or Backspace over the whole text empties it again.
class BlankableDateEdit : public DateEdit {
public:
    explicit BlankableDateEdit(QWidget* parent = nullptr);
    bool isBlank() const { return date() == minimumDate(); }
    void setBlank() { setDate(minimumDate()); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void showTodayInCalendar(bool wasBlank);
};
}
