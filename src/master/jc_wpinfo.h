#pragma once
// Items (JC_WPINFO) with their hierarchical codes, material categories (JC_WLLB) and merges (JC_HPWPINFO).
#include "core/tbase.h"

namespace master {

// An item of the item tree (table JC_WPINFO): codes, moves, rates copied from its route.
class TJC_WPINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_WPINFO(engine::Connection* c);
    // mode 0: the row of the key; mode 1: from the item cache ("查无此记录" when it has no such row)
    TJC_WPINFO(engine::Connection* c, int mode, int key);

    // The name is required and kept trimmed: an empty one fails at once.
    void SetName(const QString& name);
    // Moves the item (and its direct children) under another parent, taking the first free codes.
    void MoveUnder(const QString& parentCode);
    // wp_lb1..wp_lb3 from the item number.
    void RecalcNumberPrefixes();

protected:
    void InitDefaults() override;
    void CheckSave() override;
    void AfterSave() override;
    void CheckDelete() override;
    void AfterDelete() override;

private:
    void recountChildren(const QString& parentCode);
    bool moving_ = false;
};

// Codes: the next child code of a parent (max suffix + 1; "00000": the next top-level code), and
// the first free code under a parent (the lowest unused suffix).
QString NextChildCode(data::TKWRTOOL& tool, const QString& parentCode);
QString FirstFreeCode(data::TKWRTOOL& tool, const QString& parentCode);
// The number's prefixes up to its first, second and third ".".
void NumberPrefixes(const QString& number, QString& lb1, QString& lb2, QString& lb3);

// The piece rates (JC_GXDEINFO) of the items on a route made again from its steps: the rows of one
// item (or of every item on the route when 0) for one process (or every process when empty) are
// deleted, then one row per (item, process) is inserted with the rate of the process's first step,
// so a route that holds a process twice never gives an item two rows for it.
void RegenerateRouteRates(data::TKWRTOOL& tool, int route, int item = 0, const QString& process = QString());

// An item category (table JC_WLLB).
class TJC_WLLB : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_WLLB(engine::Connection* c);
    TJC_WLLB(engine::Connection* c, const QString& code);
protected:
    void CheckSave() override;
    void CheckDelete() override;
};

// An item merged into another one (table JC_HPWPINFO).
class TJC_HPWPINFO : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_HPWPINFO(engine::Connection* c);
    TJC_HPWPINFO(engine::Connection* c, int autoid);
protected:
    void CheckSave() override;
};

} // namespace master
