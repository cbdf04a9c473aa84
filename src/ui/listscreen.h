#pragma once
// The list screen every register and document list shares: a toolbar, an optional date range with
// "查找", an upper grid (headers or rows), an optional lower grid (lines) and a status bar showing
// "当前数据：【n/m】". A screen states its columns, its statements and its actions.
#include "ui/datagrid.h"
#include <QDate>
#include <QWidget>
#include <functional>
#include <map>

class QAction;
class QDialog;
class QLineEdit;
class QDateEdit;
class QLabel;
class QToolBar;
class QHBoxLayout;
class QSplitter;

namespace ui {

class ListScreen : public QWidget {
    Q_OBJECT
public:
    explicit ListScreen(const QString& caption, QWidget* parent = nullptr);
    // The grids' column widths, order and visibility are the operator's: read when the screen is first
    // shown and written when it goes (under the object name, or the caption).
    ~ListScreen() override;

    // A toolbar action, also in the upper grid's menu (menu key or right click).
    QAction* addAction(const QString& text, std::function<void()> f, const QString& icon = QString());
    void addSeparator();
    // The date range band (defaults: first day of the server date's month, the server date) and "查找".
    void enableDateRange(std::function<void()> search, const QString& fromLabel = QStringLiteral("日期从："),
                         const QString& toLabel = QStringLiteral("到："), const QString& searchText = QStringLiteral("查找"));
    QDate dateFrom() const;
    QDate dateTo() const;
    void setDates(const QDate& from, const QDate& to);   // a screen opened for a given range
    // The band above the grid (shown once a screen puts something into it); a second row below
    // the first one when a screen has more inputs than one row holds.
    QHBoxLayout* filterBand() const;
    QHBoxLayout* addBandRow();
    // A label and its input in the band: the label is the input's buddy and accessible name.
    template <class W> W* addBandField(const QString& label, W* input) {
        placeBandField(label, input);
        return input;
    }
    // A panel beside the grids (a tree on the left, a chart on the right) or below them (a chart).
    void addSidePanel(QWidget* panel, bool left);
    void addLowerPanel(QWidget* panel);
    // A second grid below the first one, for lines.
    DataGrid* addLowerGrid();
    // The second grid beside the first one (master on the left) instead of below it.
    void setSideBySide(bool on);
    // How the space is shared between the upper (or left) grid and the lower (or right) one.
    void setGridShares(int first, int second);
    // A pane (a tree, a panel) left of the grids.
    void addLeftPane(QWidget* pane, int stretch = 1);

    DataGrid* grid() const { return grid_; }
    DataGrid* lowerGrid() const { return lower_; }
    QToolBar* toolBar() const { return bar_; }
    void updateStatus();
    // Opens the statement into rows and shows them in a grid (the upper one unless told), with the status.
    void showRows(engine::Dataset& rows, const QString& sql, const engine::Params& params = {}, DataGrid* into = nullptr);
    // "导出Excel" (or the caption given) over the upper grid, or over the lower one (which may be
    // added after the action).
    void addExport(bool ofLowerGrid = false, const QString& text = QStringLiteral("导出Excel"));
    // "打印" and "导出Excel" over the upper grid with the given print title.
    void addPrintAndExport(const QString& printTitle);
    // "打印" through the report template pri/<name>.rmf — the upper grid's rows and totals, the
    // header values "title" and those `header` gives (the screen's inputs) — and "打印设计" of it.
    void addTemplatePrint(const QString& name, const QString& title, std::function<std::map<QString, QString>()> header = {});
    // Closing: a docked screen gives its tab back; a window closes.
    void closeScreen();
    // Shows the screen as a modal dialog (pick use); acceptPick() closes it with OK. `wire` connects
    // the screen's signals to the dialog before it runs.
    int execModal(QWidget* parent, QSize size = QSize(960, 600), const std::function<void(QDialog*)>& wire = {});
    // A labelled search text with "查找" in the band; Enter or the button runs the search.
    QLineEdit* addSearchField(const QString& label, std::function<void()> run);
    void acceptPick();
    // Called when the screen closes (layouts are saved then).
    std::function<void()> onClose;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void placeBandField(const QString& label, QWidget* input);
    QToolBar* bar_;
    QHBoxLayout* band_;
    QWidget* bandHost_;
    QSplitter* split_;
    QSplitter* outer_ = nullptr;
    DataGrid* grid_;
    DataGrid* lower_ = nullptr;
    QLabel* status_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    bool layoutRead_ = false;
    QString layoutName() const;
};

} // namespace ui
