/*
 * Describes the kh_yhyinfo table for the TRecord base and loads, for one row, the values a session
 * needs at login. Def builds the table definition, keyed by the identity column autoid, and both
 * constructors pass it to TRecord. The one-argument constructor marks a new row, and the
 * two-argument one loads an existing row by key. LoadLoginValues must run only after a row is
 * loaded, because its rights query filters on Id(). It fills the public fields from JC_QTLX,
 * SYS_CS and sys_czyqxb.
 */
#include "admin/kh_yhyinfo.h"
#include "core/passwords.h"
#include "data/sqlliteral.h"

namespace admin {

// Login replaces it and Logout frees it and sets it to null, so readers must check it for null.
Tkh_yhyinfo* CurrentOperator = nullptr;

const core::TableDef& Tkh_yhyinfo::Def() {
    using core::Col;
    // This is a function-local static, so it is built on the first call and shared by every record
    // of this table afterwards.
    static const core::TableDef def(QStringLiteral("kh_yhyinfo"), QStringLiteral("autoid"), core::Key::Identity,
                                    {{"autoid", Col::Int}, {"kh_isgly", Col::Bool}, {"kh_iscx", Col::Bool}, {"kh_qx", Col::Text}, {"kh_isczy", Col::Bool},
                                     {"kh_ps", Col::Text}, {"kh_qy", Col::Text}, {"kh_lxdw", Col::Text}, {"kh_xm", Col::Text}, {"kh_no", Col::Text}});
    return def;
}

Tkh_yhyinfo::Tkh_yhyinfo(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }

Tkh_yhyinfo::Tkh_yhyinfo(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }

void Tkh_yhyinfo::SetPassword(const QString& plain) { set(QStringLiteral("kh_ps"), core::HashPassword(plain)); }

void Tkh_yhyinfo::LoadLoginValues() {
    engine::Dataset q;
    tool_.OpenSql(q, QStringLiteral(" select zdlx,svalue from JC_QTLX where zdlx = '销售出库单首字'"));
    // When no row matches, the prefix is empty; otherwise only the first row's svalue (column 1)
    // is used.
    SalesIssuePrefix = q.recordCount() ? data::fromStd(q.value(0, 1).toString()) : QString();
    tool_.OpenSql(q, QStringLiteral(" select zdlx,svalue from JC_QTLX where zdlx = '入库单首字'"));
    ReceiptPrefix = q.recordCount() ? data::fromStd(q.value(0, 1).toString()) : QString();
    tool_.OpenSql(q, QStringLiteral(" SELECT SNAME,SVALUE FROM SYS_CS "));
    // whdshyf falls back to 1 when SYS_CS has no such row, while the other three keep their
    // current values. Names are trimmed and lowercased, so " SCRWDHS" matches, and a non-numeric
    // value becomes 0.
    whdshyf = 1;
    for (int r = 0; r < q.recordCount(); ++r) {
        QString name = data::fromStd(q.value(r, 0).toString()).trimmed().toLower();
        int v = data::fromStd(q.value(r, 1).toString()).trimmed().toInt();
        if (name == QLatin1String("scrwdhs")) scrwdhs = v;
        else if (name == QLatin1String("scrwdzff")) scrwdzff = v;
        else if (name == QLatin1String("gxzdshf")) gxzdshf = v;
        else if (name == QLatin1String("whdshyf")) whdshyf = v;
    }
    tool_.OpenSql(q, QStringLiteral(" select qxmc,qxzt from sys_czyqxb where ryid=") + QString::number(Id()));
    for (int r = 0; r < q.recordCount(); ++r) {
        QString name = data::fromStd(q.value(r, 0).toString()).trimmed();
        // Any nonzero qxzt grants the right. Names are trimmed but compared case-sensitively,
        // unlike the SYS_CS names above.
        bool granted = q.value(r, 1).toInt() != 0;
        if (name == QLatin1String("jqgzde")) jqgzde = granted;
        else if (name == QLatin1String("whgl")) whgl = granted;
        else if (name == QLatin1String("whck")) whck = granted;
    }
}

} // namespace admin
