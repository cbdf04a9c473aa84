#pragma once
// Partners (JC_DWINFO), warehouses (JC_CKINFO), people and outside workshops (JC_RYINFO), processes
// (JC_GXINFO), short value lists (JC_QTLX), money accounts (JC_ZKINFO) and stock limits (CK_CKXX).
#include "core/tbase.h"

namespace master {

// A partner: customer, supplier or processor, in its code tree (table JC_DWINFO).
class TJC_DWINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_DWINFO(engine::Connection* c);
    TJC_DWINFO(engine::Connection* c, int key);
    void SetName(const QString& name);   // required, unique
    void SetKind(const QString& kind);   // "G" or "K", required
    void MoveUnder(const QString& parentCode);
protected:
    void InitDefaults() override;
    void CheckSave() override;
    void AfterSave() override;
    void CheckDelete() override;
    void AfterDelete() override;
private:
    void reflagParent(const QString& parent);
};

// A warehouse (table JC_CKINFO).
class TJC_CKINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_CKINFO(engine::Connection* c);
    TJC_CKINFO(engine::Connection* c, int key);
protected:
    void CheckSave() override;
    void CheckDelete() override;
};

// A worker or an outside workshop (table JC_RYINFO).
class TJC_RYINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_RYINFO(engine::Connection* c);
    TJC_RYINFO(engine::Connection* c, const QString& number);
protected:
    void CheckSave() override;
    void CheckDelete() override;
};

// A machining process of a work type (table JC_GXINFO).
class TJC_GXINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_GXINFO(engine::Connection* c);
    TJC_GXINFO(engine::Connection* c, const QString& number);
    void SetNumber(const QString& n);
    void SetContent(const QString& c);
protected:
    void CheckSave() override;
    void AfterSave() override;
    void CheckDelete() override;
};

// A value of a short list such as the specifications (table JC_QTLX).
class TJC_QTLX : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_QTLX(engine::Connection* c);
    TJC_QTLX(engine::Connection* c, int key);
};

// A money account (table JC_ZKINFO).
class TJC_ZKINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_ZKINFO(engine::Connection* c);
    TJC_ZKINFO(engine::Connection* c, int key);
};

// The lower and upper stock limit of an item in a warehouse (table CK_CKXX).
class TCK_CKXX : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TCK_CKXX(engine::Connection* c);
    TCK_CKXX(engine::Connection* c, int autoid);
    // true when a row for the item and warehouse exists already
    bool PairExists();
};

// The next code under a parent ("00000": top level) and the first free code, for the partner tree.
QString NextPartnerCode(data::TKWRTOOL& tool, const QString& parent);
QString FirstFreePartnerCode(data::TKWRTOOL& tool, const QString& parent);

} // namespace master
