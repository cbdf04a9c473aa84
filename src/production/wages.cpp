/*
 * Computes and guards piecework wages. PieceWage and AssemblyShareWage hold the arithmetic, and
 * Tsys_yj stores wage periods and drives their approval. RerateReceipts recomputes the receipts of
 * a period's range. Approve opens a transaction, sets djzt through writeState, re-rates the
 * receipts, then runs each step from the file-local registry that RegisterPeriodWageStep fills; it
 * commits only after all of them succeed. ChangeReceiptCoefficient and ApproveLineCoefficients
 * wrap record calls on TSC_RKD and TSC_RWDSUB in their own transactions.
 */
#include "production/wages.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "production/sc_lld.h"
#include "production/sc_rwd.h"
#include "production/sheetqueries.h"
#include <cmath>
#include <map>
#include <utility>

using core::Col;
using data::TKWRTOOL;

namespace production {

namespace {
QString n(int v) { return QString::number(v); }

QString receiptRange(const QDate& from, const QDate& to) { return DateRangeCondition(QStringLiteral("sub_rkrq"), from, to); }

// A function-local static is created on first use, so registering from any module's startup code
// finds it ready. Register, Remove and Approve all share this one list.
std::vector<PeriodWageStep>& steps() {
    static std::vector<PeriodWageStep> s;
    return s;
}

// Values within 1e-7 count as equal, so floating-point noise alone never rewrites a receipt.
bool same(double a, double b) { return std::fabs(a - b) < 1e-7; }
} // namespace

double PieceWage(int method, double rate, double hours, double goodParts, double coefficient) {
    // Method 0 multiplies good parts, and any other method multiplies hours. For example, 12 parts
    // × 1.5 × 0.8 gives 14.4.
    return core::RoundMoney((method != 0 ? hours : goodParts) * rate * coefficient);
}

double AssemblyShareWage(double quantity, double rate, double coefficient, int shares) {
    // Zero or negative shares return 0 instead of dividing. The result is not rounded: 100 × 0.3 ×
    // 1 / 4 gives 7.5.
    if (shares <= 0) return 0;
    return quantity * rate * (coefficient == 0 ? 1 : coefficient) / shares;
}

// ---------- wage periods ----------

const core::TableDef& Tsys_yj::Def() {
    static const core::TableDef def(QStringLiteral("sys_yj"), QStringLiteral("autoid"), core::Key::Identity,
                                    {{"autoid", Col::Int}, {"qsrq", Col::Date}, {"jsrq", Col::Date}, {"djzt", Col::Int}});
    return def;
}

Tsys_yj::Tsys_yj(engine::Connection* c) : TRecord(c, Def()) {
    // djzt starts at 0, so a new period is open.
    IsNew = 1;
    InitDefaults();
}
Tsys_yj::Tsys_yj(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void Tsys_yj::InitDefaults() { set(QStringLiteral("djzt"), 0); }

// A new period learns its key as the table gives it, read inside the save's transaction.
void Tsys_yj::WriteRow() {
    // Captured before the base write, because only an insert needs its key read back.
    const bool inserting = IsNew != 0;
    TRecord::WriteRow();
    if (!inserting) return;
    set(QStringLiteral("autoid"), QueryInt(QStringLiteral(" select  max(autoid) from sys_yj")));
    // Copying values_ makes the loaded snapshot include the new key.
    loaded_ = values_;
}

void Tsys_yj::CheckSave() {
    // The check uses the loaded djzt, so changing djzt in memory cannot get an approved period
    // saved.
    FailIf(!IsNew && loaded(QStringLiteral("djzt")).toInt() == 1, QStringLiteral("此期间已经审核了,不能保存"));
}

void Tsys_yj::writeState(int state, const QString& refusal) {
    // the stored state decides (another client may have changed it meanwhile)
    FailIf(IsNew || QueryInt(QStringLiteral("select isnull(djzt,0) from sys_yj where autoid = ") + n(Id())) == state, refusal);
    set(QStringLiteral("djzt"), state);
    // The dates in memory are written along with the state.
    tool_.ExecSql(QStringLiteral("update sys_yj set djzt=") + n(state) + QStringLiteral(",jsrq=") + TKWRTOOL::SqlDate(To()) + QStringLiteral(",qsrq=") +
                  TKWRTOOL::SqlDate(From()) + QStringLiteral(" where autoid= ") + n(Id()));
    // No row updated means the period is gone; the throw leaves the transaction uncommitted.
    FailIf(conn_->rowsAffected() == 0, QStringLiteral("查无此记录"));
}

int Tsys_yj::Approve(const data::ReportProgress& progress) {
    // Commit is reached only if every step below returns without throwing.
    core::TransactionScope scope(conn_);
    writeState(1, QStringLiteral("此单已经审核了,故不能再次审核"));
    const int receipts = RerateReceipts(conn_, From(), To(), progress);
    // Steps run in registration order after the receipts, on the same connection and with the same
    // range.
    for (const PeriodWageStep& step : steps()) step.approve(conn_, From(), To());
    scope.commit();
    // The snapshot refreshes only after commit, so later CheckSave calls see djzt 1.
    loaded_ = values_;
    return receipts;
}

void Tsys_yj::Revoke() {
    core::TransactionScope scope(conn_);
    writeState(0, QStringLiteral("此单已经取消审核了,故不能再次取消审核"));
    // Only the approval mark is cleared; rates and wages stay as Approve wrote them.
    tool_.ExecSql(QStringLiteral(" update sc_rkd set  sub_gzsh=0 where ") + receiptRange(From(), To()));
    scope.commit();
    loaded_ = values_;
}

void RegisterPeriodWageStep(const PeriodWageStep& step) {
    // A step with the same name is replaced in place and keeps its position in the run order.
    for (PeriodWageStep& s : steps())
        if (s.name == step.name) {
            s = step;
            return;
        }
    steps().push_back(step);
}

void RemovePeriodWageStep(const QString& name) {
    auto& s = steps();
    // Removes every step of that name; an unknown name changes nothing.
    s.erase(std::remove_if(s.begin(), s.end(), [&](const PeriodWageStep& p) { return p.name == name; }), s.end());
}

// ---------- re-rating receipts ----------

int RerateReceipts(engine::Connection* c, const QDate& from, const QDate& to, const data::ReportProgress& progress) {
    data::TKWRTOOL tool(c);
    const QString range = receiptRange(from, to);
    // the rates as PieceRate gives them: hourly wages per process, and per route the first step of
    // each process
    std::map<QString, double> hourly;
    // emplace keeps the first rate if a process code repeats.
    data::ForEachRow(*c, QStringLiteral("select gxbh, isnull(xsgz,0) from JC_GXINFO"),
                     [&](const data::RowCursor& r) { hourly.emplace(QString::fromUtf8(r.text(0).data(), static_cast<int>(r.text(0).size())), r.number(1)); });
    std::map<std::pair<long long, QString>, double> stepRate;
    // Only routes of items received in the range are read. Ordering by gy_xh lets emplace keep
    // each process's first step on a route.
    data::ForEachRow(*c,
                     QStringLiteral("select gy_fid, gy_gxbh, isnull(gy_de,0) from JC_GXGY where gy_fid in (select b.wp_gyid from SC_RKD a, jc_wpinfo b where b.id = a.sub_wpid and a.") +
                         range + QStringLiteral(") order by gy_fid, gy_xh, id"),
                     [&](const data::RowCursor& r) {
                         stepRate.emplace(std::make_pair(r.integer(0), QString::fromUtf8(r.text(1).data(), static_cast<int>(r.text(1).size()))), r.number(2));
                     });
    struct Receipt { long long id; double rate, wage; };
    // Changes are collected during the scan and written after it.
    std::vector<Receipt> changed;
    int count = 0;
    data::ForEachRow(*c,
                     QStringLiteral("select a.ID, isnull(a.sub_jsfs,0), isnull(a.sub_lrgz,0), isnull(a.SUB_ZPSL,0), isnull(a.sub_ljsj,0), isnull(a.sub_jqbl,0), "
                                    "a.SUB_GXBH, isnull(b.wp_gyid,0), isnull(a.sub_jqdj,0), isnull(a.sub_jqgz,0) "
                                    "from SC_RKD a left join jc_wpinfo b on a.SUB_WPID = b.id where a.") +
                         range,
                     [&](const data::RowCursor& r) {
                         ++count;
                         const int method = static_cast<int>(r.integer(1));
                         // A null process becomes an empty code, which normally finds no rate.
                         const QString process = r.isNull(6) ? QString() : QString::fromUtf8(r.text(6).data(), static_cast<int>(r.text(6).size()));
                         double looked = 0;
                         // Method 1 uses the hourly rate; every other value uses the route step
                         // rate keyed by route id and process.
                         if (method == 1) {
                             auto h = hourly.find(process);
                             looked = h == hourly.end() ? 0 : h->second;
                         } else {
                             auto s = stepRate.find({r.integer(7), process});
                             looked = s == stepRate.end() ? 0 : s->second;
                         }
                         const double rate = ReceiptRate(r.number(2), looked);
                         const double wage = PieceWage(method, rate, r.number(4), r.number(3), r.number(5));
                         if (!same(rate, r.number(8)) || !same(wage, r.number(9))) changed.push_back({r.integer(0), rate, wage});
                     });
    // Every receipt in the range is marked approved, including unchanged ones.
    tool.ExecSql(QStringLiteral("update SC_RKD set sub_gzsh = 1 where ") + range);
    const long long total = static_cast<long long>(changed.size());
    long long done = 0;
    const std::string update = "update SC_RKD set sub_jqdj = :dj, sub_jqgz = :gz where ID = :id";
    for (const Receipt& r : changed) {
        c->execute(update, {{"dj", engine::Value::real(r.rate)}, {"gz", engine::Value::real(r.wage)}, {"id", engine::Value::integer(r.id)}});
        // Progress is reported every 500 updates and at the last one; for example, 1200 changes
        // report at 500, 1000 and 1200. A false return throws ReportCancelled and unwinds the
        // caller's transaction.
        if (progress && (++done % 500 == 0 || done == total) && !progress(done, total)) throw data::ReportCancelled();
    }
    // With nothing to write, one call still reports completion and gives the caller a chance to
    // cancel.
    if (progress && total == 0 && !progress(1, 1)) throw data::ReportCancelled();
    // The count covers every receipt scanned, not only the changed ones.
    return count;
}

void ChangeReceiptCoefficient(engine::Connection* c, int receipt, double coefficient) {
    core::TransactionScope scope(c);
    TSC_RKD r(c, receipt);
    // Both checks throw before anything is set, leaving the row untouched.
    r.FailIf(!r.IsLoaded(), QStringLiteral("查无此记录"));
    r.FailIf(coefficient < 0, QStringLiteral("计件系数不能小于零"));
    r.set(QStringLiteral("sub_jqbl"), coefficient);
    r.SettleWage(false);
    r.Write();
    scope.commit();
}

QStringList ApproveLineCoefficients(engine::Connection* c, const std::vector<int>& lines, bool approve) {
    QStringList failures;
    for (int id : lines) {
        // Declared outside the try so the catch can name the line; it stays empty if loading threw
        // first.
        QString label;
        try {
            // One scope per line, so a failure rolls back only that line.
            core::TransactionScope scope(c);
            TSC_RWDSUB l(c, id);
            label = l.Text(QStringLiteral("sub_rwdh")) + QLatin1Char(' ') + l.Text(QStringLiteral("SUB_GXBH"));
            l.FailIf(!l.IsLoaded(), QStringLiteral("查无此记录"));
            approve ? l.ApproveCoefficient() : l.RevokeCoefficient();
            scope.commit();
        } catch (const std::exception& e) {
            failures << label + QStringLiteral("：") + data::MessageOf(e);
        }
    }
    return failures;
}

} // namespace production
