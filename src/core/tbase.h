#pragma once
// The business-object base: every business class stands for one row of its table. The columns of a
// class are declared once (a TableDef) and drive loading, the as-loaded copy, the insert and the update.
#include "data/tool.h"
#include "engine/connection.h"
#include "engine/dataset.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

namespace core {

enum class Col { Int, Float, Date, Text, Bool };
enum class Key { ProgramId, Identity, Typed };   // max(ID)+1 before the insert / identity read back / typed by the user

struct ColumnDef { QString name; Col type; };

struct TableDef {
    TableDef(QString table, QString key, Key kind, std::initializer_list<ColumnDef> cols);
    QString table, key;
    Key kind;
    std::vector<ColumnDef> columns;   // the key is one of them
    int indexOf(const QString& column) const;   // -1 when the table has no such column
    int keyIndex = -1;
};

// The base of every business object: check, write and follow up one row.
class Tbase {
public:
    explicit Tbase(engine::Connection* connection);
    virtual ~Tbase() = default;

    bool IsLoaded() const { return isLoaded_; }
    int IsNew = 1;
    const QString& LastFailure() const { return lastFailure_; }

    [[noreturn]] void Fail(const QString& text);
    void FailIf(bool condition, const QString& text) { if (condition) Fail(text); }
    void FailIfCount(const QString& statement, const QString& text);
    int QueryInt(const QString& statement);
    double QueryFloat(const QString& statement);
    void CheckRight(const QString& code);
    void CheckPeriodOpen(const QDate& date);

    void Save() { CheckSave(); WriteRow(); AfterSave(); }
    void Delete() { CheckDelete(); DeleteRow(); AfterDelete(); }

protected:
    virtual void CheckSave() {}
    virtual void WriteRow() = 0;
    virtual void AfterSave() {}
    virtual void CheckDelete() {}
    virtual void DeleteRow() = 0;
    virtual void AfterDelete() {}

    engine::Connection* conn_;
    data::TKWRTOOL tool_;
    bool isLoaded_ = false;
    QString lastFailure_;
};

// A business object over a declared table: typed values by column name, generic load and write.
class TRecord : public Tbase {
public:
    TRecord(engine::Connection* connection, const TableDef& def);

    // Loads the row of the key; an unknown key leaves a new object with its defaults.
    void Load(const QVariant& key);
    // Only when the dataset holds exactly one row; the dataset is closed afterwards unless told otherwise.
    void LoadFromQuery(engine::Dataset& d, bool close = true);
    // 0: read the row again by the key and mark it existing; 1: when nothing was loaded, become a new object.
    void Reload(int mode);
    // Copies the columns of the class that a dataset row holds (by name), except the key and the
    // columns named in `except`; a document's lines are handed over this way.
    void assignFrom(const engine::Dataset& d, int row, const QStringList& except = {});

    const TableDef& def() const { return def_; }
    QVariant value(const QString& column) const;
    int Int(const QString& c) const { return value(c).toInt(); }
    double Float(const QString& c) const { return value(c).toDouble(); }
    QString Text(const QString& c) const { return value(c).toString(); }
    bool Bool(const QString& c) const { return value(c).toBool(); }
    QDate Date(const QString& c) const { return value(c).toDate(); }
    QVariant loaded(const QString& column) const;
    void set(const QString& column, const QVariant& v);
    QVariant keyValue() const { return values_[def_.keyIndex]; }
    int Id() const { return keyValue().toInt(); }

    // The SQL literal of a column's current value.
    QString literal(int column) const;
    // The insert of the current values (the key as set; an identity key left out), for callers
    // that collect the rows of a batch and run them together.
    QString InsertStatement() const;

protected:
    virtual void InitDefaults() {}
    void WriteRow() override;
    void DeleteRow() override;
    QString keyLiteral(const QVariant& key) const;

    const TableDef& def_;
    std::vector<QVariant> values_, loaded_;
};

} // namespace core
