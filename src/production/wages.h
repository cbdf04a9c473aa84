#pragma once
// Piecework wages. Every receipt row (SC_RKD) carries its wage, settled when the row is saved
// (TSC_RKD::SettleWage): the rate is the per-piece wage typed on the line, else the route step's
// rate (piece work) or the process's hourly wage (time work); the wage is good parts (or hours)
// × rate × coefficient. Scrap and loss earn nothing; their deductions are kept beside the wage
// (sub_pfkk typed per row, sub_yskk per lost part) and shown by the reports.
//
// Two approvals guard the wage:
//   - the coefficient of a process line ("计件系数审核"): TSC_RWDSUB::ApproveCoefficient /
//     RevokeCoefficient, run over ticked lines by ApproveLineCoefficients (a failing line is
//     reported and the others go on);
//   - the wage period (sys_yj, "计件工资处理"): Tsys_yj::Approve re-rates every receipt of the
//     range with the current rates and marks it approved (later sheet saves keep its rate), then
//     runs the registered period steps (assembly sheets, inspection records); Tsys_yj::Revoke
//     takes the approval back. Each runs in ONE transaction: a failure or a cancel leaves the
//     period and every row as they were.
#include "core/tbase.h"
#include "data/reportrows.h"
#include <QDate>
#include <QStringList>
#include <functional>
#include <vector>

namespace production {

// The wage of a receipt: hours (any wage method but 0, piece work) or good parts × rate ×
// coefficient, rounded to the cent.
double PieceWage(int method, double rate, double hours, double goodParts, double coefficient);
// The rate of a receipt: the per-piece wage typed on its line when above 0, else the rate looked up.
inline double ReceiptRate(double typedWage, double lookedUp) { return typedWage > 0 ? typedWage : lookedUp; }
// A worker's share of an assembly product line at a period approval: quantity × rate × the line's
// coefficient (0 counts as 1) ÷ the number of shares — the same share the assembly sheet's save
// gives, so that approving a period never changes a crew's pay by leaving the coefficient out.
double AssemblyShareWage(double quantity, double rate, double coefficient, int shares);

// A wage period (table sys_yj): djzt 0 open, 1 approved.
class Tsys_yj : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit Tsys_yj(engine::Connection* c);
    Tsys_yj(engine::Connection* c, int id);

    bool Approved() const { return Int(QStringLiteral("djzt")) == 1; }
    QDate From() const { return Date(QStringLiteral("qsrq")); }
    QDate To() const { return Date(QStringLiteral("jsrq")); }

    // "审核": refused when approved ("此单已经审核了,故不能再次审核"); the period marked approved,
    // the receipts of its range re-rated and approved (RerateReceipts), then every registered
    // period step. One transaction (joining the caller's); the progress reports the receipts
    // written, and cancelling it rolls everything back. Returns the receipts of the range.
    int Approve(const data::ReportProgress& progress = {});
    // "反审": refused when open ("此单已经取消审核了,故不能再次取消审核"); the period open again and
    // the receipts of its range lose their approval. One transaction.
    void Revoke();

protected:
    void InitDefaults() override;
    void CheckSave() override;   // an approved period keeps its dates: "此期间已经审核了,不能保存"
    void WriteRow() override;

private:
    // The period written in the state (refused when the stored one is that already).
    void writeState(int state, const QString& refusal);
};

// What a period approval does besides the receipts: the assembly sheets and the inspection records
// of the range are re-rated by steps registered here by their own modules (AssemblyShareWage is the
// assembly share). Each runs inside the approval's transaction; a failure undoes the approval.
struct PeriodWageStep {
    QString name;
    std::function<void(engine::Connection* c, const QDate& from, const QDate& to)> approve;
};
// Adds the step, or replaces the one of the same name; steps run in the order they were added.
void RegisterPeriodWageStep(const PeriodWageStep& step);
void RemovePeriodWageStep(const QString& name);

// Every receipt dated in the range: rate = the typed per-piece wage or the current rate (approved
// rows too), wage recomputed, approved. Rows whose figures did not change are only marked. In the
// caller's transaction. Returns the number of receipts.
int RerateReceipts(engine::Connection* c, const QDate& from, const QDate& to, const data::ReportProgress& progress = {});

// "计件系数" edited on a receipt of "计件工资处理": the coefficient set, rate (even of an approved
// row) and wage settled again, written. One transaction; a negative coefficient is refused.
void ChangeReceiptCoefficient(engine::Connection* c, int receipt, double coefficient);

// "审核" / "反审" of "计件系数审核管理" over the ticked lines: each line on its own; a line that
// fails ("已经审核!!!", "已经取消审核!!!") gives one text (order number, process: message) and the
// others go on.
QStringList ApproveLineCoefficients(engine::Connection* c, const std::vector<int>& lines, bool approve);

} // namespace production
