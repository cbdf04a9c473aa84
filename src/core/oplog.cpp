/*
 * Inserts one operation-log row. TXT_RZJL declares the XT_RZJL columns for the generic TRecord
 * load and write. WriteLog fills in the operator, the server date and both texts, and Save then
 * gives the row the next ID.
 */
#include "core/oplog.h"
#include "data/session.h"

namespace core {

const TableDef& TXT_RZJL::Def() {
    static const TableDef def(QStringLiteral("XT_RZJL"), QStringLiteral("ID"), Key::ProgramId,
                              {{"BZ", Col::Text}, {"mkxx", Col::Text}, {"CZRQ", Col::Date}, {"CZY", Col::Text}, {"ID", Col::Int}});
    return def;
}

// The entry always starts as new, so Save inserts it rather than updating it.
TXT_RZJL::TXT_RZJL(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }

void WriteLog(engine::Connection* c, const QString& module, const QString& content) {
    TXT_RZJL log(c);
    data::TKWRTOOL tool(c);
    log.set(QStringLiteral("CZY"), data::CurrentSession().operatorName);
    log.set(QStringLiteral("CZRQ"), tool.ServerDate());
    // the log keeps what its columns hold: a long description never fails the work it records
    log.set(QStringLiteral("mkxx"), data::ClipText(module, tool.ColumnLength(QStringLiteral("XT_RZJL"), QStringLiteral("mkxx"))));
    log.set(QStringLiteral("BZ"), data::ClipText(content, tool.ColumnLength(QStringLiteral("XT_RZJL"), QStringLiteral("BZ"))));
    log.Save();
}

} // namespace core
