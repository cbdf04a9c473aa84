#pragma once
// A Qt table model over an engine dataset, showing the declared columns.
#include "engine/dataset.h"
#include "ui/gridcolumn.h"
#include <QAbstractTableModel>
#include <functional>

namespace ui {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setDataset(engine::Dataset* d);
    engine::Dataset* dataset() const { return ds_; }
    void setColumns(const GridColumns& c);
    const GridColumns& columns() const { return cols_; }
    GridColumns& columnsRef() { return cols_; }
    // The dataset changed under the model (reopened, filtered, sorted, row added or removed).
    void reset();
    // New values in the same rows: the views repaint without a reset (open editors stay); false
    // when rows came or went and a reset is needed.
    bool refreshValues();
    bool committing() const { return committing_; }   // inside the reaction to an edited cell
    int fieldOf(int column) const;   // dataset field index, -1 when missing

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The shown text of a cell, formatted by its column (also used by exports and printouts).
    static QString cellText(const engine::Dataset& d, int row, int field, const GridColumn& col);
    double sumOf(int column) const;
    // Colours of whole rows (Qt::BackgroundRole / Qt::ForegroundRole), by row.
    void setRowStyler(std::function<QVariant(int row, int role)> f) { styler_ = std::move(f); }

signals:
    void valueEdited(int row, const QString& field);

private:
    int shownRows_ = 0;
    bool committing_ = false;
    engine::Dataset* ds_ = nullptr;
    GridColumns cols_;
    std::vector<int> fieldIdx_;
    std::function<QVariant(int, int)> styler_;
    void mapFields();
};

QVariant toVariant(const engine::Value& v);
// A number as a column format says ("0.00": two decimals; "0.####": up to four; empty: as it is).
QString FormatNumber(double v, const QString& format);
// The total of a column over the rows, formatted; with a unit field, one total per unit when the
// rows hold several ("120件 35.5千克") so that kilograms are never added to pieces.
QString ColumnTotal(const engine::Dataset& d, const GridColumn& column);
engine::Value fromVariant(const QVariant& v);

} // namespace ui
