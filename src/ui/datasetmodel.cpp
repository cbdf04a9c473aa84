/*
 * Exposes an engine dataset to Qt views as a table whose columns are the declared grid columns,
 * each mapped once to a dataset field index so that cells are not looked up by name. Display text
 * comes from cellText, which formats dates, bit fields and numbers by the column format through
 * FormatNumber; edits go back through fromVariant into the dataset, after which the model emits
 * dataChanged and then valueEdited with committing set. setDataset, setColumns and reset rebuild
 * the field map inside a model reset, while refreshValues repaints only when the row count still
 * matches the one remembered at the last reset. ColumnTotal and sumOf add a column up over all
 * rows.
 */
#include "ui/datasetmodel.h"
#include "data/tool.h"
#include <QColor>
#include <QDate>
#include <QFont>
#include <cmath>

namespace ui {

// Int values are wrapped as qlonglong and Blob bytes go into a QByteArray; any other type gives an
// invalid QVariant.
QVariant toVariant(const engine::Value& v) {
    switch (v.type()) {
    case engine::Value::Int: return QVariant::fromValue<qlonglong>(v.toInt());
    case engine::Value::Float: return v.toDouble();
    case engine::Value::Text: return data::fromStd(v.rawText());
    case engine::Value::Blob: return QByteArray::fromStdString(v.rawText());
    default: return {};
    }
}

// An invalid or null variant becomes a default-constructed Value; bools are stored as 1 or 0,
// dates and date-times as text, and any type not listed falls back to its string form.
engine::Value fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return engine::Value::integer(v.toBool() ? 1 : 0);
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: return engine::Value::integer(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float: return engine::Value::real(v.toDouble());
    case QMetaType::QDate: return engine::Value::text(v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    case QMetaType::QDateTime: return engine::Value::text(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
    case QMetaType::QByteArray: return engine::Value::blob(v.toByteArray().toStdString());
    default: return engine::Value::text(v.toString().toStdString());
    }
}

// mapFields runs between begin and end of the reset so that views re-reading rows and columns
// already see the new index map.
void DatasetModel::setDataset(engine::Dataset* d) {
    beginResetModel();
    ds_ = d;
    mapFields();
    endResetModel();
}

void DatasetModel::setColumns(const GridColumns& c) {
    beginResetModel();
    cols_ = c;
    mapFields();
    endResetModel();
}

void DatasetModel::mapFields() {
    fieldIdx_.clear();
    // Fields are resolved only while the dataset is open; otherwise, or when the dataset lacks the
    // field, the column maps to -1, and data and flags treat such a column as empty and not
    // editable.
    for (const auto& c : cols_) fieldIdx_.push_back(ds_ && ds_->isOpen() ? ds_->fieldIndex(data::toStd(c.field)) : -1);
}

void DatasetModel::reset() {
    beginResetModel();
    mapFields();
    endResetModel();
    // Taken after the reset, so a closed dataset records 0 rows; refreshValues compares against
    // this count.
    shownRows_ = rowCount();
}

bool DatasetModel::refreshValues() {
    // False tells the caller to reset instead: the dataset is closed, the row count differs from
    // the last reset, or there are no rows and no valid range to repaint.
    if (!ds_ || !ds_->isOpen() || ds_->recordCount() != shownRows_ || shownRows_ == 0) return false;
    emit dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1));
    return true;
}

int DatasetModel::fieldOf(int column) const { return column >= 0 && column < static_cast<int>(fieldIdx_.size()) ? fieldIdx_[column] : -1; }

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !ds_ || !ds_->isOpen()) return 0;
    return ds_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(cols_.size()); }

QString DatasetModel::cellText(const engine::Dataset& d, int row, int field, const GridColumn& col) {
    if (field < 0) return {};
    engine::CellRef c = d.cell(row, field);
    if (c.isNull()) return {};
    const engine::SqlType& t = d.field(field).type;
    if (t.kind == engine::SqlType::Date) {
        QString s = data::fromStd(std::string(c.s));
        // Without a format, or with text shorter than 10 characters, the stored text is only cut:
        // to 19 characters when the format contains 'h', else to 10.
        if (col.format.isEmpty() || s.size() < 10) return s.left(col.format.contains(QLatin1Char('h')) ? 19 : 10);
        // The text is padded to 19 characters for the date-time parse; when that fails, the first
        // 10 characters are read as a date at midnight.
        QDateTime dt = QDateTime::fromString(s.left(19).leftJustified(19, QLatin1Char(' ')), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!dt.isValid()) dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return dt.toString(col.format);
    }
    if (t.kind == engine::SqlType::Bit) return c.number() != 0 ? QStringLiteral("√") : QString();
    if (c.type == engine::Value::Text) return data::fromStd(std::string(c.s));
    // With no format, an integer shows as plain digits and a float goes through FormatNumber's
    // empty-format case.
    if (col.format.isEmpty()) return c.type == engine::Value::Int ? QString::number(c.i) : FormatNumber(c.number(), col.format);
    // a figure with declared decimals (an amount, a quantity) is read with its thousands grouped;
    // keys, years and numbers come without a format and stay as they are
    if (col.format.contains(QLatin1Char(','))) return FormatNumber(c.number(), col.format);
    // Example: format "0.00" and 1234.5 become "#,0.00", which FormatNumber turns into "1,234.50".
    return FormatNumber(c.number(), QStringLiteral("#,") + col.format);
}

QString FormatNumber(double v, const QString& format) {
    if (format.isEmpty()) return QString::fromStdString(engine::formatNumber(v));
    int dot = format.indexOf(QLatin1Char('.'));
    int fixed = 0, optional = 0;
    if (dot >= 0)
        for (QChar ch : format.mid(dot + 1)) { if (ch == QLatin1Char('0')) ++fixed; else if (ch == QLatin1Char('#')) ++optional; }
    // half away from zero at the shown decimals, as the books round
    double scale = std::pow(10.0, fixed + optional);
    double r = std::round(v * scale) / scale;
    // A result of zero (including -0.0) is printed as 0.0 so it never shows a minus sign.
    QString s = QString::number(r == 0 ? 0.0 : r, 'f', fixed + optional);
    if (optional > 0) {
        int keepTo = s.indexOf(QLatin1Char('.')) + fixed;
        while (s.size() - 1 > keepTo && s.endsWith(QLatin1Char('0'))) s.chop(1);
        // Example: "0.##" and 3 print "3.00", zeros are chopped down to "3.", and the bare dot is
        // dropped, giving "3".
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // a comma in the whole part of the format groups thousands: "#,##0.00"
    if (format.left(dot < 0 ? format.size() : dot).contains(QLatin1Char(','))) {
        int end = s.indexOf(QLatin1Char('.'));
        if (end < 0) end = s.size();
        // A leading minus is skipped: -1234567.5 with "#,0.0" gets commas inserted at positions 5
        // and 2, giving "-1,234,567.5".
        const int start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (int i = end - 3; i > start; i -= 3) s.insert(i, QLatin1Char(','));
    }
    return s;
}

QString ColumnTotal(const engine::Dataset& d, const GridColumn& col) {
    if (!d.isOpen()) return {};
    int f = d.fieldIndex(data::toStd(col.field));
    if (f < 0) return {};
    int u = col.unitField.isEmpty() ? -1 : d.fieldIndex(data::toStd(col.unitField));
    // totals are read as a bookkeeper reads them: thousands grouped
    QString format = col.format.isEmpty() ? QStringLiteral("0.##") : col.format;
    if (!format.contains(QLatin1Char(','))) format.prepend(QStringLiteral("#,"));
    std::vector<std::pair<QString, double>> sums;   // in the order the units first come
    for (int r = 0; r < d.recordCount(); ++r) {
        engine::CellRef c = d.cell(r, f);
        // Null and zero rows are skipped, so they add no unit of their own to the list.
        if (c.isNull() || c.number() == 0) continue;   // an empty line names no unit
        // Without a unit field every row shares the empty unit, so one plain total results.
        QString unit = u < 0 ? QString() : data::fromStd(d.cell(r, u).text()).trimmed();
        auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == unit; });
        if (it == sums.end()) sums.emplace_back(unit, c.number());
        else it->second += c.number();
    }
    // No counted rows show a formatted zero; a single unit shows its total without the unit text;
    // several units show each total followed by its unit, joined by spaces.
    if (sums.empty()) return FormatNumber(0, format);
    if (sums.size() == 1) return FormatNumber(sums.front().second, format);
    QStringList parts;
    for (const auto& s : sums) parts << FormatNumber(s.second, format) + s.first;
    return parts.join(QLatin1Char(' '));
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!ds_ || !index.isValid()) return {};
    int f = fieldOf(index.column());
    const GridColumn& col = cols_[index.column()];
    if (f < 0) return {};
    const engine::SqlType& t = ds_->field(f).type;
    switch (role) {
    case Qt::DisplayRole: {
        // Bit cells carry no text; their value is shown through CheckStateRole.
        if (t.kind == engine::SqlType::Bit) return {};
        QString text = cellText(*ds_, index.row(), f, col);
        // Repeats are judged by the formatted text of the row above, so values that format alike
        // are hidden too.
        if (col.hideRepeats && index.row() > 0 && cellText(*ds_, index.row() - 1, f, col) == text) return QString();
        return text;
    }
    case Qt::BackgroundRole: case Qt::ForegroundRole:
        return styler_ ? styler_(index.row(), role) : QVariant();
    case Qt::EditRole: {
        engine::Value v = ds_->value(index.row(), f);
        if (t.kind == engine::SqlType::Date) return data::DateOf(v);
        if (t.kind == engine::SqlType::Bit) return v.toInt() != 0;
        return toVariant(v);
    }
    case Qt::CheckStateRole:
        if (t.kind == engine::SqlType::Bit) return ds_->cell(index.row(), f).number() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (t.isNumeric() && t.kind != engine::SqlType::Bit) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // UserRole gives the dataset field index behind the column.
    case Qt::UserRole: return f;
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && section >= 0 && section < static_cast<int>(cols_.size())) {
        // a two-level title "group|column" stands on two lines
        if (role == Qt::DisplayRole) return QString(cols_[section].title).replace(QLatin1Char('|'), QLatin1Char('\n'));
        if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    }
    // Row headers count from 1.
    if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!ds_ || !index.isValid()) return f;
    int fi = fieldOf(index.column());
    bool editable = !cols_[index.column()].readOnly && fi >= 0;
    if (editable) {
        // Bit fields are toggled through the check box, so setData receives them with
        // CheckStateRole, not EditRole.
        if (ds_->field(fi).type.kind == engine::SqlType::Bit) f |= Qt::ItemIsUserCheckable;
        else f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!ds_ || !index.isValid()) return false;
    int f = fieldOf(index.column());
    if (f < 0 || cols_[index.column()].readOnly) return false;
    engine::Value v;
    if (role == Qt::CheckStateRole) v = engine::Value::integer(value.toInt() == Qt::Checked ? 1 : 0);
    else if (role == Qt::EditRole) v = fromVariant(value);
    else return false;
    // setValue takes no row, so the dataset is first moved to the edited row.
    ds_->moveTo(index.row());
    ds_->setValue(f, v);
    emit dataChanged(index, index);
    // committing() is true only while valueEdited is being delivered, so slots can tell they run
    // inside an edit's reaction.
    committing_ = true;
    emit valueEdited(index.row(), cols_[index.column()].field);
    committing_ = false;
    return true;
}

// Adds number() over every row with no unit split or formatting, unlike ColumnTotal; an unmapped
// column sums to 0.
double DatasetModel::sumOf(int column) const {
    int f = fieldOf(column);
    if (!ds_ || f < 0) return 0;
    double s = 0;
    for (int r = 0; r < ds_->recordCount(); ++r) s += ds_->cell(r, f).number();
    return s;
}

} // namespace ui
