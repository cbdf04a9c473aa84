/*
 * Updates item rows of jc_wpinfo from spreadsheet rows. Each import function walks its own range
 * of rows, skips blank rows, refuses rows without an item number, and builds one UPDATE whose
 * values all pass through SqlText. runRow runs each statement in its own transaction scope. It
 * counts the row as updated or refused, and records a problem line with the 1-based sheet row
 * number. After at least one update, core::RaiseItemCounter is called once.
 */
#include "master/itemimport.h"
#include "core/helpers.h"
#include "core/changecache.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tool.h"

using data::SqlText;

namespace master {

// The header line gives both counts, followed by at most the first 20 problems; an ellipsis line
// shows that more were left out.
QString ImportResult::summary() const {
    QString s = QStringLiteral("导入完成：更新 %1 行，拒绝 %2 行").arg(updated).arg(refused);
    if (!problems.isEmpty()) s += QStringLiteral("\n") + problems.mid(0, 20).join(QLatin1Char('\n'));
    if (problems.size() > 20) s += QStringLiteral("\n……");
    return s;
}

namespace {
// One row's update in its own transaction (unless the caller holds one).
void runRow(engine::Connection* c, const QString& sql, int sheetRow, ImportResult& r) {
    // rowsAffected is read before commit, and an update that matches no row counts as refused,
    // with an "item number does not exist" message. A throw from any step skips commit, and the
    // row is refused with the exception's message.
    try {
        core::TransactionScope scope(c);
        data::TKWRTOOL tool(c);
        tool.ExecSql(sql);
        int64_t n = c->rowsAffected();
        scope.commit();
        if (n == 0) {
            ++r.refused;
            r.problems << QStringLiteral("第%1行：物品编号不存在").arg(sheetRow);
        } else {
            ++r.updated;
        }
    } catch (const std::exception& e) {
        ++r.refused;
        r.problems << QStringLiteral("第%1行：").arg(sheetRow) + data::MessageOf(e);
    }
}
} // namespace

ImportResult ImportItemNames(engine::Connection* c, const data::Sheet& sheet) {
    ImportResult r;
    // Index 0 is the header row. The row number reported is i + 1, because sheet rows count from
    // 1. QStringList::value gives an empty string for a missing column.
    for (size_t i = 1; i < sheet.size(); ++i) {
        QString number = sheet[i].value(1).trimmed(), name = sheet[i].value(2).trimmed();
        // A fully blank row is skipped without a message; a row with only one of number and name
        // is refused.
        if (number.isEmpty() && name.isEmpty()) continue;
        if (number.isEmpty() || name.isEmpty()) {
            ++r.refused;
            r.problems << QStringLiteral("第%1行：物品编号或名称为空").arg(i + 1);
            continue;
        }
        runRow(c, QStringLiteral("update jc_wpinfo set wp_mc = ") + SqlText(name) + QStringLiteral(" where wp_no = ") + SqlText(number), static_cast<int>(i + 1), r);
    }
    // Called only when some row was actually updated.
    if (r.updated) core::RaiseItemCounter(c);
    return r;
}

ImportResult ImportItems(engine::Connection* c, const data::Sheet& sheet) {
    ImportResult r;
    // Starts at index 2 and stops before the last row, so for a sheet of 5 rows indexes 2 and 3
    // are imported.
    for (size_t i = 2; i + 1 < sheet.size(); ++i) {
        const QStringList& row = sheet[i];
        QString number = row.value(0).trimmed();
        if (number.isEmpty()) {
            // A row with no number is refused only if some other cell has content; blank rows pass
            // silently.
            if (!row.join(QString()).trimmed().isEmpty()) {
                ++r.refused;
                r.problems << QStringLiteral("第%1行：物品编号为空").arg(i + 1);
            }
            continue;
        }
        // Empty name, model or specification cells are written as empty texts rather than skipped.
        runRow(c, QStringLiteral("update  jc_wpinfo set wp_mc= ") + SqlText(row.value(1).trimmed()) + QStringLiteral(",wp_xh=") + SqlText(row.value(2).trimmed()) +
                      QStringLiteral(",wp_gg=") + SqlText(row.value(3).trimmed()) + QStringLiteral(" where wp_no = ") + SqlText(number),
               static_cast<int>(i + 1), r);
    }
    if (r.updated) core::RaiseItemCounter(c);
    return r;
}

} // namespace master
