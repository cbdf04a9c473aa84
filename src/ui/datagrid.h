#pragma once
// The data grid of every screen: declared columns over a dataset, title-click sorting, sum footer,
// multi-row selection, Enter navigation, in-place editors by type, layouts and column settings.
#include "engine/dataset.h"
#include "ui/datasetmodel.h"
#include "ui/gridcolumn.h"
#include <QTableView>
#include <QWidget>
#include <functional>

class QLabel;

namespace ui {

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setColumns(const GridColumns& columns);
    const GridColumns& columns() const { return model_->columns(); }
    void setDataset(engine::Dataset* d);
    engine::Dataset* dataset() const { return model_->dataset(); }
    // The dataset was reopened, filtered or sorted: show it again.
    void refresh();
    void setEditable(bool on);   // in-place editing of the columns that are not read-only
    void setSortOnTitleClick(bool on) { sortOnClick_ = on; }
    void setFooterVisible(bool on);
    // Pick buttons of pick columns call this with the row.
    void setPickHandler(std::function<void(int row, const QString& field)> h) { pick_ = std::move(h); }
    std::function<void(int, const QString&)> pickHandler() const { return pick_; }
    // Enter on the last column of the last row (or of a new row) asks for a new row through this.
    void setAppendHandler(std::function<void()> h) { append_ = std::move(h); }
    // Enter in this field goes on to the next line (the rest of the line is reached with Tab).
    void setLineEndField(const QString& field) { lineEnd_ = field; }
    // Pick cells open their editor (with its "...") as soon as they become current.
    void setOpenPickEditors(bool on) { openPickEditors_ = on; }
    // The current cell by row and field.
    void setCurrentCell(int row, const QString& field);
    // The first editable cell of a row becomes current (the grid takes the focus).
    void enterLine(int row);
    // An open cell editor hands its text to the dataset (before a save).
    void commitEditor();

    QTableView* view() const { return view_; }
    DatasetModel* model() const { return model_; }
    int currentRow() const;
    void setCurrentRow(int row);
    void applyColumnGeometry();   // widths, visibility and order from the column declarations
    void readColumnGeometry();    // the other way round: what the user changed on screen
    void updateFooter();
    // Enter-key navigation: the next visible, editable column; from the last one the next row.
    void enterNext();

signals:
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);
    void valueEdited(int row, const QString& field);
    void footerUpdated();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QTableView* view_;
    QTableView* footer_;
    DatasetModel* model_;
    class FooterModel* footerModel_;
    bool sortOnClick_ = true;
    bool openPickEditors_ = false;
    QString lineEnd_;
    std::function<void(int, const QString&)> pick_;
    std::function<void()> append_;
};

// Multi-selection: the field's value of every selected row (the current row stays where it was).
QStringList SelectedValues(const DataGrid& grid, const QString& field);

// Layout files: AppPath + name + "_" + operator name, section "TDataGrid".
void SaveGridLayout(const QString& name, DataGrid& grid);
void RestoreGridLayout(const QString& name, DataGrid& grid);
// The column chooser "字段设置": titles, widths and visibility; true on OK.
bool ChooseColumns(DataGrid& grid, QWidget* parent = nullptr);
// Column settings per operator in JC_FIELDSMC.
void StoreColumns(const QString& name, DataGrid& grid);
void ApplyStoredColumns(const QString& name, const QString& op, DataGrid& grid);
void ApplyColumnSettings(const QString& name, const QString& op, DataGrid& grid);

} // namespace ui
