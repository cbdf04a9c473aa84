/*
 * Logs an operator in and out, keeping the global CurrentOperator and the shared session in step.
 * Login accepts only a name that LoginNames would list, then tries the password against each
 * matching row's stored value and re-hashes a legacy clear-text password. After that it loads the
 * operator and copies its name, number, prefixes and rights into the session. Logout frees the
 * operator and resets the session to a default-constructed one. AddMissingRights completes an
 * operator's rights from the sys_qxb template.
 */
#include "admin/login.h"
#include "admin/kh_yhyinfo.h"
#include "core/passwords.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"

using data::Tool;

namespace admin {

QStringList LoginNames() {
    engine::Dataset q;
    // Rows are sorted by kh_isgly ascending, then kh_no. kh_no is selected, but only kh_xm is
    // returned.
    Tool->OpenSql(q, QStringLiteral("  select kh_xm,kh_no from kh_yhyinfo where kh_isczy =1 order by kh_isgly,kh_no  "));
    QStringList names;
    for (int r = 0; r < q.recordCount(); ++r) names << data::fromStd(q.value(r, 0).toString());
    return names;
}

QString Login(const QString& name, const QString& password, int year) {
    // A name found only on rows whose kh_isczy is not 1 is refused here, before any password
    // check.
    if (!LoginNames().contains(name)) return QStringLiteral("输入的用户名不存在,请重新输入");
    data::TKWRTOOL::WriteSetting(QStringLiteral("system"), QStringLiteral("nf"), QString::number(year));
    data::Session& s = data::CurrentSession();
    s.LoginYear = year;
    s.LoginYearFilter = QStringLiteral(" where nf = ") + QString::number(year);
    s.LoginYearCondition = QStringLiteral(" (nf = ") + QString::number(year) + QStringLiteral(") and ");
    // only operators log in, and the password is checked here against its hash
    engine::Dataset q;
    // Several rows may share one name. The first row by autoid whose stored value verifies wins,
    // so two operators with the same name but different passwords each reach their own row.
    Tool->OpenSql(q, QStringLiteral("select autoid, kh_ps from kh_yhyinfo where kh_xm=") + data::SqlText(name) + QStringLiteral(" and kh_isczy = 1 order by autoid"));
    int key = 0;
    QString stored;
    for (int r = 0; r < q.recordCount(); ++r) {
        QString ps = data::fromStd(q.value(r, 1).toString());
        if (core::VerifyPassword(password, ps)) { key = static_cast<int>(q.value(r, 0).toInt()); stored = ps; break; }
    }
    // key stays 0 when no row verified.
    if (key <= 0) return QStringLiteral("密码不正确，请重新录入!!!");
    if (core::IsLegacyPassword(stored)) {
        // a password an older client stored in the clear is hashed at its first good login
        Tool->ExecSql(QStringLiteral("update kh_yhyinfo set kh_ps=") + data::SqlText(core::HashPassword(password)) + QStringLiteral(" where autoid= ") +
                      QString::number(key));
    }
    // Any previous operator is freed first; deleting a null pointer does nothing.
    delete CurrentOperator;
    CurrentOperator = new Tkh_yhyinfo(&data::DM->adoc, key);
    CurrentOperator->LoadLoginValues();
    s.operatorKey = key;
    s.operatorName = CurrentOperator->Text(QStringLiteral("kh_xm"));
    s.operatorNumber = CurrentOperator->Text(QStringLiteral("kh_no")).trimmed();
    s.SalesIssuePrefix = CurrentOperator->SalesIssuePrefix;
    s.ReceiptPrefix = CurrentOperator->ReceiptPrefix;
    s.rightJqgzde = CurrentOperator->jqgzde;
    s.rightWhgl = CurrentOperator->whgl;
    s.rightWhck = CurrentOperator->whck;
    engine::Value maxYear = Tool->Scalar(QStringLiteral(" select max(nf) from SYSCS "));
    // A null max(nf), for example on an empty SYSCS, leaves MaxFiscalYear as it was.
    if (!maxYear.isNull()) s.MaxFiscalYear = static_cast<int>(maxYear.toInt());
    return {};
}

void Logout() {
    delete CurrentOperator;
    CurrentOperator = nullptr;
    data::CurrentSession() = data::Session();
}

// Copies each sys_qxb row whose frmmc the operator has no row for yet, with qxzt 0 and a null
// btnmc stored as 0. Calling it again therefore adds nothing for any frmmc that is already
// present.
void AddMissingRights(int key) {
    QString k = QString::number(key);
    Tool->ExecSql(QStringLiteral("insert into sys_czyqxb(mk,qxmc,zymc,ryid,qxzt,frmmc,btnmc,qxbh) select mkmc,qxmc,zymc,") + k +
                  QStringLiteral(",0,frmmc,isnull(btnmc,0),0 from sys_qxb where frmmc not in (select frmmc from sys_czyqxb where ryid=") + k + QLatin1Char(')'));
}

} // namespace admin
