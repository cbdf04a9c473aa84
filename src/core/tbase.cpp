/*
 * Implements the business-object base. Tbase turns failed rule checks into an AppError and runs
 * scalar queries through its tool. TRecord keeps one row as typed QVariants in the TableDef's
 * column order, plus a copy of the values as last loaded or written. Load and LoadFromQuery fill
 * both copies, set changes only the current one, and WriteRow builds SQL from literal() and then
 * makes the copies equal again. The key kind decides how an inserted row gets its key and which
 * copy of the key an update or delete addresses.
 */
#include "core/tbase.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"

namespace core {

// A key that is not among the declared columns is inserted first as an Int, so keyIndex always
// names a real column. For example, key ID with columns [BZ] becomes [ID, BZ] with keyIndex 0.
TableDef::TableDef(QString t, QString k, Key kind_, std::initializer_list<ColumnDef> cols) : table(std::move(t)), key(std::move(k)), kind(kind_), columns(cols) {
    keyIndex = indexOf(key);
    if (keyIndex < 0) {
        columns.insert(columns.begin(), ColumnDef{key, Col::Int});
        keyIndex = 0;
    }
}

int TableDef::indexOf(const QString& column) const {
    // (a name of another length is another name: case folds one character into one)
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.size() == column.size() && columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

Tbase::Tbase(engine::Connection* connection) : conn_(connection), tool_(connection) {}

// The rule text is kept for LastFailure and then thrown, so no caller code after a failed check
// runs.
void Tbase::Fail(const QString& text) {
    lastFailure_ = QStringLiteral("错误: ") + text;
    throw data::AppError(QStringLiteral("错误:") + text);
}

void Tbase::FailIfCount(const QString& statement, const QString& text) {
    if (QueryInt(statement) > 0) Fail(text);
}

// A null scalar counts as 0, so FailIfCount treats it as no conflict.
int Tbase::QueryInt(const QString& statement) {
    engine::Value v = tool_.Scalar(statement);
    return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

double Tbase::QueryFloat(const QString& statement) {
    engine::Value v = tool_.Scalar(statement);
    return v.isNull() ? 0 : v.toDouble();
}

void Tbase::CheckRight(const QString& code) {
    if (!HasRight(data::CurrentSession().operatorKey, code)) Fail(QStringLiteral("无此权限"));
}

void Tbase::CheckPeriodOpen(const QDate& date) {
    // as the rule reads: a closed range lying inside the date (a single-day range on that very day)
    QString d = data::TKWRTOOL::SqlDate(date);
    engine::Dataset q;
    tool_.OpenSql(q, QStringLiteral(" select autoid from sj_yj where start1 >= ") + d + QStringLiteral(" and end1 <= ") + d);
    if (q.recordCount() > 0)
        Fail(QStringLiteral("当前单据登记日期：'") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 已经月结了'"));
}

// ---------- TRecord ----------

TRecord::TRecord(engine::Connection* connection, const TableDef& def) : Tbase(connection), def_(def) {
    // Each column starts at its type's empty value (0, 0.0, false, empty text, null date). loaded_
    // copies these, so a fresh object shows no change.
    values_.resize(def_.columns.size());
    for (size_t i = 0; i < def_.columns.size(); ++i) {
        switch (def_.columns[i].type) {
        case Col::Int: values_[i] = 0; break;
        case Col::Float: values_[i] = 0.0; break;
        case Col::Bool: values_[i] = false; break;
        case Col::Text: values_[i] = QString(); break;
        case Col::Date: values_[i] = QDate(); break;
        }
    }
    loaded_ = values_;
}

// A Text key is quoted through SqlText; every other key is written as a 64-bit integer.
QString TRecord::keyLiteral(const QVariant& key) const {
    if (def_.columns[def_.keyIndex].type == Col::Text) return data::SqlText(key.toString());
    return QString::number(key.toLongLong());
}

void TRecord::Load(const QVariant& key) {
    engine::Dataset q;
    tool_.OpenSql(q, QStringLiteral(" select * from ") + def_.table + QStringLiteral(" where ") + def_.key + QLatin1Char('=') + keyLiteral(key));
    IsNew = 0;   // an object made for a key stands for that row, found or not
    // With no matching row, LoadFromQuery returns at once and leaves the values and isLoaded_ as
    // they were.
    LoadFromQuery(q);
}

// Values go through set(), so each one is converted to its declared type. Columns the dataset
// lacks keep their values, and loaded_ is not touched, so the copied values count as changes.
void TRecord::assignFrom(const engine::Dataset& d, int row, const QStringList& except) {
    for (size_t i = 0; i < def_.columns.size(); ++i) {
        if (static_cast<int>(i) == def_.keyIndex) continue;
        const QString& name = def_.columns[i].name;
        if (except.contains(name, Qt::CaseInsensitive)) continue;
        int f = d.fieldIndex(data::toStd(name));
        if (f < 0) continue;
        engine::Value v = d.value(row, f);
        switch (def_.columns[i].type) {
        case Col::Int: set(name, static_cast<int>(v.toInt())); break;
        case Col::Float: set(name, v.toDouble()); break;
        case Col::Bool: set(name, v.toInt() != 0 || v.toString() == "True"); break;
        case Col::Text: set(name, data::fromStd(v.toString())); break;
        case Col::Date: set(name, data::DateOf(v)); break;
        }
    }
}

void TRecord::LoadFromQuery(engine::Dataset& q, bool close) {
    // Zero rows or several rows leave the object unchanged, and the dataset is then not closed.
    if (q.recordCount() != 1) return;
    isLoaded_ = true;
    for (size_t i = 0; i < def_.columns.size(); ++i) {
        int f = q.fieldIndex(data::toStd(def_.columns[i].name));
        engine::Value v = f >= 0 ? q.value(0, f) : engine::Value();   // row 0 of the view (a filtered cache too)
        switch (def_.columns[i].type) {
        case Col::Int: values_[i] = static_cast<int>(v.toInt()); break;
        case Col::Float: values_[i] = v.toDouble(); break;
        case Col::Bool: values_[i] = v.toInt() != 0 || v.toString() == "True"; break;
        case Col::Text: values_[i] = data::fromStd(v.toString()); break;
        case Col::Date: values_[i] = data::DateOf(v); break;
        }
    }
    loaded_ = values_;
    if (close) q.close();
}

// Mode 0 clears isLoaded_ first, so a row that is no longer there shows as not loaded. Any other
// mode acts as mode 1 and leaves a loaded object alone.
void TRecord::Reload(int mode) {
    if (mode == 0) {
        QVariant key = keyValue();
        isLoaded_ = false;
        Load(key);
        return;
    }
    if (!isLoaded_) {
        IsNew = 1;
        InitDefaults();
    }
}

QVariant TRecord::value(const QString& column) const {
    int i = def_.indexOf(column);
    return i < 0 ? QVariant() : values_[i];
}

QVariant TRecord::loaded(const QString& column) const {
    int i = def_.indexOf(column);
    return i < 0 ? QVariant() : loaded_[i];
}

// An unknown column throws rather than being ignored. The value is converted to the column's type:
// on an Int column, "12" stores 12 and "abc" stores 0.
void TRecord::set(const QString& column, const QVariant& v) {
    int i = def_.indexOf(column);
    if (i < 0) throw data::AppError(QStringLiteral("错误:") + def_.table + QStringLiteral(" 没有字段 ") + column);
    switch (def_.columns[i].type) {
    case Col::Int: values_[i] = v.toInt(); break;
    case Col::Float: values_[i] = v.toDouble(); break;
    case Col::Bool: values_[i] = v.toBool(); break;
    case Col::Text: values_[i] = v.toString(); break;
    case Col::Date: values_[i] = v.toDate(); break;
    }
}

QString TRecord::literal(int i) const {
    const QVariant& v = values_[i];
    switch (def_.columns[i].type) {
    case Col::Int: return QString::number(v.toLongLong());
    case Col::Float: return QString::fromStdString(engine::formatNumber(v.toDouble()));
    case Col::Bool: return data::TKWRTOOL::BoolText(v.toBool());
    case Col::Text: return data::SqlText(v.toString());
    case Col::Date: return data::TKWRTOOL::SqlDate(v.toDate());
    }
    return QStringLiteral("null");
}

// IsNew chooses between update and insert. The update sets every column except an identity key
// and, for a Typed key, addresses the as-loaded key so a key the user changed still finds its row.
// The insert first gives a ProgramId key max+1: with rows 1, 2 and 7 the new row gets 8, and an
// empty table gives 1.
void TRecord::WriteRow() {
    const int k = def_.keyIndex;
    if (IsNew == 0) {
        QString sets;
        for (size_t i = 0; i < def_.columns.size(); ++i) {
            if (def_.kind == Key::Identity && static_cast<int>(i) == k) continue;
            if (!sets.isEmpty()) sets += QLatin1Char(',');
            sets += def_.columns[i].name + QLatin1Char('=') + literal(static_cast<int>(i));
        }
        QVariant where = def_.kind == Key::Typed ? loaded_[k] : values_[k];
        tool_.ExecSql(QStringLiteral("update ") + def_.table + QStringLiteral(" set ") + sets + QStringLiteral(" where ") + def_.key +
                      QStringLiteral("= ") + keyLiteral(where));
        // When no row matched, the method refuses with 查无此记录 and throws before loaded_ is updated.
        if (conn_->rowsAffected() == 0) Fail(QStringLiteral("查无此记录"));
    } else {
        if (def_.kind == Key::ProgramId)
            values_[k] = QueryInt(QStringLiteral(" select isnull(max(") + def_.key + QStringLiteral("),0)+1 from ") + def_.table);
        tool_.ExecSql(InsertStatement());
        if (def_.kind == Key::Identity) values_[k] = static_cast<int>(conn_->lastIdentity());   // the key the insert gave
        IsNew = 0;
        isLoaded_ = true;
    }
    // After either path the current values become the as-loaded copy, so the next update or delete
    // of a Typed key addresses its new value.
    loaded_ = values_;
}

QString TRecord::InsertStatement() const {
    QString cols, vals;
    for (size_t i = 0; i < def_.columns.size(); ++i) {
        if (def_.kind == Key::Identity && static_cast<int>(i) == def_.keyIndex) continue;
        if (!cols.isEmpty()) { cols += QLatin1Char(','); vals += QLatin1Char(','); }
        cols += def_.columns[i].name;
        vals += literal(static_cast<int>(i));
    }
    return QStringLiteral("insert into ") + def_.table + QLatin1Char('(') + cols + QStringLiteral(") values(") + vals + QLatin1Char(')');
}

void TRecord::DeleteRow() {
    // A Typed key deletes by its as-loaded key, so an edited but unsaved key does not point the
    // delete at another row.
    tool_.ExecSql(QStringLiteral(" delete from ") + def_.table + QStringLiteral(" where ") + def_.key + QLatin1Char('=') + keyLiteral(def_.kind == Key::Typed ? loaded_[def_.keyIndex] : keyValue()));
}

} // namespace core
