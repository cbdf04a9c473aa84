/*
 * Imports production routes from a spreadsheet, one row at a time starting below the title row,
 * and reports the outcome as a RouteImportResult. For each row, ImportRoutes finds the product,
 * then finds or makes its route, then binds that route to the product when the product has none.
 * It then resolves the process and both items and adds the step unless the route already has it.
 * Each statement is sent as it is built, so the work of earlier rows stays when a later row
 * throws. summary turns the counters and problem texts into one message.
 */
#include "production/routeimport.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include "production/jc_gyinfo.h"

using data::SqlText;

namespace production {

// The message lists at most the first 20 problems; with 25 problems it shows 20 lines and then
// "……".
QString RouteImportResult::summary() const {
    QString s = stopped ? QStringLiteral("导入中止") : QStringLiteral("导入成功");
    s += QStringLiteral("：新建工艺路线 %1 条，新增工序 %2 道，未导入 %3 行").arg(routesMade).arg(stepsAdded).arg(rowsSkipped);
    if (!problems.isEmpty()) s += QStringLiteral("\n") + problems.mid(0, 20).join(QLatin1Char('\n'));
    if (problems.size() > 20) s += QStringLiteral("\n……");
    return s;
}

RouteImportResult ImportRoutes(engine::Connection* c, const data::Sheet& sheet) {
    RouteImportResult r;
    data::TKWRTOOL tool(c);
    // Looks up an item by its number. A result of 0 is treated below as "not found".
    auto itemId = [&](const QString& number) { return tool.ScalarInt(QStringLiteral("select id from jc_wpinfo where wp_no = ") + SqlText(number)); };
    // Index 0 is the title row. The reported row number is i + 1, so i = 1 is spreadsheet row 2.
    for (size_t i = 1; i < sheet.size(); ++i) {
        const QStringList& row = sheet[i];
        const int line = static_cast<int>(i) + 1;
        const QString product = row.value(8).trimmed();
        // Only fully blank rows are skipped silently. A row with text but no product number goes
        // on and is reported as an unknown product.
        if (product.isEmpty() && row.join(QString()).trimmed().isEmpty()) continue;
        try {
            engine::Dataset p;
            tool.OpenSql(p, QStringLiteral(" select id,wp_gyid from jc_wpinfo where wp_no = ") + SqlText(product));
            if (p.isEmpty()) {
                ++r.rowsSkipped;
                r.problems << QStringLiteral("第%1行：产品编号「%2」不存在").arg(line).arg(product);
                continue;
            }
            const int productId = static_cast<int>(p.value(0, 0).toInt());
            // The route is matched by drawing number equal to the product's number. When there is
            // none, a route is made and counted.
            int route = tool.ScalarInt(QStringLiteral(" select id from JC_GYINFO where gy_gyth = ") + SqlText(product));
            if (route == 0) {
                route = NewRouteForItem(c, productId);
                ++r.routesMade;
            }
            // Only a product with no route (wp_gyid 0) is bound. A product already bound to
            // another route keeps it.
            if (p.value(0, 1).toInt() == 0)
                tool.ExecSql(QStringLiteral("update jc_wpinfo set wp_gyid = ") + QString::number(route) + QStringLiteral(" where id = ") + QString::number(productId));

            const QString processText = row.value(1).trimmed(), issuedNo = row.value(3).trimmed(), receivedNo = row.value(5).trimmed();
            // The process is matched on the combined text "工种名称 -- 工序名称". No match gives an empty
            // code, which is reported below.
            engine::Value g = tool.Scalar(QStringLiteral(" select gxbh from jc_gxinfo WHERE gzmc+' -- '+gxmc = ") + SqlText(processText));
            const QString process = g.isNull() ? QString() : data::fromStd(g.toString());
            const int issued = itemId(issuedNo), received = itemId(receivedNo);
            bool sequenceOk = false;
            // The sequence is parsed as a number and truncated, so "3.7" becomes 3. Text that is
            // not a number is reported instead.
            const int sequence = static_cast<int>(row.value(0).trimmed().toDouble(&sequenceOk));
            QStringList missing;
            if (process.isEmpty()) missing << QStringLiteral("工序「%1」不存在").arg(processText);
            if (issued == 0) missing << QStringLiteral("领料物品「%1」不存在").arg(issuedNo);
            if (received == 0) missing << QStringLiteral("入库物品「%1」不存在").arg(receivedNo);
            if (!sequenceOk) missing << QStringLiteral("序号「%1」不是数字").arg(row.value(0).trimmed());
            // All reasons of one row go into a single problem line, and the row counts once as
            // skipped.
            if (!missing.isEmpty()) {
                ++r.rowsSkipped;
                r.problems << QStringLiteral("第%1行：").arg(line) + missing.join(QStringLiteral("，"));
                continue;
            }
            // A step with the same route, process and both items is skipped. It is not counted as
            // skipped and no problem is recorded.
            if (tool.ScalarInt(QStringLiteral(" select id from JC_GXGY where gy_rkwpid = ") + QString::number(received) + QStringLiteral("  and gy_gxbh=") +
                               SqlText(process) + QStringLiteral(" and gy_fid= ") + QString::number(route) + QStringLiteral(" and gy_ckwpid= ") +
                               QString::number(issued)) > 0)
                continue;   // the route has the step already
            // New steps start with a rate (gy_de) of 0.
            TJC_GXGY step(c);
            step.set(QStringLiteral("gy_xh"), sequence);
            step.set(QStringLiteral("GY_fID"), route);
            step.set(QStringLiteral("GY_GXBH"), process);
            step.set(QStringLiteral("gy_de"), 0.0);
            step.set(QStringLiteral("gy_ckwpid"), issued);
            step.set(QStringLiteral("gy_rkwpid"), received);
            step.Save();
            ++r.stepsAdded;
        } catch (const std::exception& e) {
            r.problems << QStringLiteral("第%1行：").arg(line) + data::MessageOf(e);
            r.stopped = true;
            break;
        }
    }
    return r;
}

} // namespace production
