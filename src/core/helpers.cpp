#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include <cmath>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;

namespace core {

bool HasRight(int operatorKey, const QString& code) {
    engine::Dataset q;
    Tool->OpenSql(q, QStringLiteral(" SELECT isnull(qxzt, 0) FROM SYS_CZYQXB WHERE ryid =") + QString::number(operatorKey) +
                         QStringLiteral(" AND frmmc=") + SqlText(code));
    return q.recordCount() > 0 && q.value(0, 0).toInt() != 0;
}

QString NoRightText(const QString& code) {
    QString name;
    if (code == QLatin1String("00")) name = QStringLiteral("系统管理员");
    else if (code == QLatin1String("whgl")) name = QStringLiteral("委外管理");
    else if (code == QLatin1String("whck")) name = QStringLiteral("委外出库");
    else if (Tool) {
        engine::Dataset q;
        Tool->OpenSql(q, QStringLiteral("select qxmc from sys_qxb where frmmc = ") + SqlText(code));
        if (!q.isEmpty()) name = data::CellText(q, 0, "qxmc");
    }
    return QStringLiteral("无权限\n（需要权限：") + (code == QLatin1String("00") || code.startsWith(QLatin1String("wh")) ? name : code + QLatin1Char(' ') + name) +
           QStringLiteral("）");
}

bool RequireRight(const QString& code) {
    if (HasRight(data::CurrentSession().operatorKey, code)) return true;
    TKWRTOOL::Inform(NoRightText(code), QStringLiteral("提示"));
    return false;
}

void CheckDateOpen(const QDate& date) {
    QString d = TKWRTOOL::SqlDate(date), message;
    if (Tool->ScalarInt(QStringLiteral(" select count(*) from sj_yj where start1 <= ") + d + QStringLiteral(" and end1 >= ") + d) > 0)
        message += QStringLiteral("当前录入日期已经月结处理;");
    engine::Dataset q;
    Tool->OpenSql(q, QStringLiteral(" select jwf from SYSCS where ksrq <= ") + d + QStringLiteral(" and jsrq>=") + d);
    if (q.recordCount() == 0) message += QStringLiteral(" 当前录入单据不在设置的年结区间内");
    else if (q.value(0, 0).toInt() == 1) message += QStringLiteral(" 当前录入单据已经年结了");
    if (!message.isEmpty()) throw data::AppError(QStringLiteral("错误:") + message);
}

int FiscalYearOf(const QDate& date) {
    engine::Dataset& y = data::DM->q_syscs;
    int fk = y.fieldIndex("ksrq"), fj = y.fieldIndex("jsrq"), fn = y.fieldIndex("nf");
    for (int r = 0; r < y.recordCount(); ++r) {
        QDate a = data::DateOf(y.value(r, fk)), b = data::DateOf(y.value(r, fj));
        if (a.isValid() && b.isValid() && a <= date && date <= b) return static_cast<int>(y.value(r, fn).toInt());
    }
    return 0;
}

int YearOpened(int year) {
    engine::Dataset& y = data::DM->q_syscs;
    int fn = y.fieldIndex("nf"), fv = y.fieldIndex("value1");
    for (int r = 0; r < y.recordCount(); ++r)
        if (y.value(r, fn).toInt() == year) return static_cast<int>(y.value(r, fv).toInt());
    return 0;
}

namespace {
// Numbers and counters drawn outside a save hold the write lock for the moment they take.
template <class F> auto underWriteLock(F f) {
    TransactionScope scope;
    auto r = f();
    scope.commit();
    return r;
}
} // namespace

QString NextDocumentNumber(int digits, const QString& key) {
    return underWriteLock([&]() {
        QString today = TKWRTOOL::DateKey(Tool->ServerDate());
        engine::Dataset q;
        Tool->OpenSql(q, QStringLiteral("select * from xt_js where js_tb=") + SqlText(key));
        if (q.recordCount() == 0) throw data::AppError(QStringLiteral("错误:单据编号规则 ") + key + QStringLiteral(" 不存在"));
        QString prefix = data::CellText(q, 0, "js_zy");
        QString hm = data::CellText(q, 0, "js_hm");
        QString first = today + TKWRTOOL::ZeroPad(QStringLiteral("1"), digits);
        if (hm.isEmpty() || hm.size() != digits + 8 || hm.left(8) != today) {
            Tool->ExecSql(QStringLiteral("update xt_js set js_hm=") + first + QStringLiteral(" where js_tb=") + SqlText(key));
            return prefix + first;
        }
        // the daily serial is full: the next number would carry into the date digits and the one
        // after would start today's numbers again
        if (hm.mid(8) == QString(digits, QLatin1Char('9')))
            throw data::AppError(QStringLiteral("错误:今日单据编号已用完（") + prefix + hm + QStringLiteral("），请明日再录入或与管理员联系"));
        Tool->ExecSql(QStringLiteral("update xt_js set js_hm=js_hm+1 where js_tb=") + SqlText(key));
        return prefix + QString::number(hm.toLongLong() + 1);
    });
}

int NextSequenceId(const QString& table, const QString& column) {
    return underWriteLock([&]() {
        engine::Dataset q;
        Tool->OpenSql(q, QStringLiteral("select js from sys_js where bm = ") + SqlText(table));
        if (q.recordCount() == 0) {
            int next = Tool->ScalarInt(QStringLiteral(" select isnull(max(") + column + QStringLiteral("),0)+1 from ") + table);
            int id = Tool->ScalarInt(QStringLiteral("select isnull(max(id),0)+1 from sys_js"));
            Tool->ExecSql(QStringLiteral("insert into sys_js(id,bm,js) values(") + QString::number(id) + QLatin1Char(',') + SqlText(table) +
                          QLatin1Char(',') + QString::number(next) + QLatin1Char(')'));
            return next;
        }
        int js = static_cast<int>(q.value(0, 0).toInt());
        if (js == 0) {
            int next = Tool->ScalarInt(QStringLiteral(" select isnull(max(") + column + QStringLiteral("),0)+1 from ") + table);
            Tool->ExecSql(QStringLiteral(" update sys_js set js=") + QString::number(next) + QStringLiteral(" where bm = ") + SqlText(table));
            return next;
        }
        Tool->ExecSql(QStringLiteral(" update sys_js set js=js+1 where bm = ") + SqlText(table));
        return js + 1;
    });
}

double RoundTo(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    // the product of a four-place price and quantity is exact at eight places
    double exact = std::round(v * 1e8) / 1e8;
    double r = std::round(exact * scale) / scale;
    return r == 0 ? 0.0 : r;
}

QString ItemSearchCondition(const QString& text) {
    QString like = data::SqlLikeText(text.trimmed());
    return QStringLiteral(" and (wp_no like ") + like + QStringLiteral(" or wp_mc like ") + like + QStringLiteral(" or isnull(wp_gg,'') like ") + like +
           QStringLiteral(" or isnull(wp_xh,'') like ") + like + QStringLiteral(" or wp_wlsx in (select lbbh from jc_wllb where lbmc like ") + like + QStringLiteral("))");
}

QString LowestFreeChildCode(data::TKWRTOOL& tool, const QString& usedCodesSql, const QString& base) {
    engine::Dataset used;
    tool.OpenSql(used, usedCodesSql);
    std::vector<bool> taken(100000, false);
    for (int r = 0; r < used.recordCount(); ++r) {
        QString code = data::fromStd(used.value(r, 0).toString());
        if (code.size() == base.size() + 5 && code.startsWith(base)) {
            bool ok = false;
            int n = code.right(5).toInt(&ok);
            if (ok && n > 0) taken[n] = true;
        }
    }
    for (int n = 1; n <= 99999; ++n)
        if (!taken[n]) return base + data::TKWRTOOL::ZeroPad(QString::number(n), 5);
    return QString();
}

double PendingDeliveryQty(int item) {
    engine::Value v = Tool->Scalar(QStringLiteral("  SELECT sum( sub_jlsl - sub_sjcks) FROM XS_FHTZDSUB  where  sub_wpid = ") + QString::number(item) +
                                   QStringLiteral("  and  sub_fid in (select  id from xs_fhtzd where ckzt = 0 ) "));
    return v.isNull() ? 0 : v.toDouble();
}

int WarehouseIdByName(const QString& name) {
    if (name.isEmpty()) return 0;
    return Tool->ScalarInt(QStringLiteral("SELECT id  FROM JC_CKINFO where ck_mc=") + SqlText(name));
}

double PieceRate(int mode, const QString& process, int item) {
    if (mode == 1) {
        engine::Value v = Tool->Scalar(QStringLiteral("select xsgz from JC_GXINFO where gxbh = ") + SqlText(process));
        return v.isNull() ? 0 : v.toDouble();
    }
    int route = Tool->ScalarInt(QStringLiteral("select wp_gyid from JC_WPINFO where id = ") + QString::number(item));
    engine::Value v = Tool->Scalar(QStringLiteral("  select  gy_de  from JC_GXGY where gy_fid = ") + QString::number(route) + QStringLiteral(" and gy_gxbh= ") +
                                   SqlText(process));
    return v.isNull() ? 0 : v.toDouble();
}

void PostPending(engine::Dataset& header, engine::Dataset& lines) {
    if (header.state() != engine::Dataset::Browse) header.post();
    if (lines.state() != engine::Dataset::Browse) lines.post();
    lines.setFilter("");
}

TransactionScope::TransactionScope() : TransactionScope(&data::DM->adoc) {}
TransactionScope::TransactionScope(engine::Connection* c) : c_(c), own_(!c->inTransaction()) {
    if (own_) c_->beginTransaction();
}
TransactionScope::~TransactionScope() {
    if (own_ && !done_ && c_->inTransaction()) c_->rollback();
}
void TransactionScope::commit() {
    if (own_) c_->commit();
    done_ = true;
}

bool SaveInTransaction(const std::function<void()>& body, const QString& success) {
    try {
        TransactionScope scope;
        body();
        scope.commit();
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return false;
    }
    if (!success.isEmpty()) TKWRTOOL::Inform(success, QStringLiteral("提示"));
    return true;
}

} // namespace core
