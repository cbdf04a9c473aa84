#pragma once
// The operation log: one XT_RZJL row per save or delete that matters, written inside the caller's
// transaction so that a refused or rolled-back change leaves no entry.
#include "core/tbase.h"

namespace core {

// An operation log entry (table XT_RZJL).
class TXT_RZJL : public TRecord {
public:
    static const TableDef& Def();
    explicit TXT_RZJL(engine::Connection* c);
};

// Writes an entry for the current operator on the server date.
void WriteLog(engine::Connection* c, const QString& module, const QString& content);

} // namespace core
