#pragma once
// The statements and columns of the wage screens: "计件工资处理" (periods and their receipts),
// "计件系数审核管理" (process lines and their coefficient approval), "生产入库汇总表" (receipts per
// worker, item and process), "计件工资汇总表" / "计件工资明细表" (wages per worker) and
// "操作工台账汇总表" / "操作工台账明细" (the material each worker still holds, from the process ledger).
#include "core/columns.h"
#include <QDate>
#include <QString>

namespace production {

// "计件工资处理": the periods (with the state text ztmc) and the receipts of one; zeroRate keeps
// the receipts without a rate ("显示计件为零").
QString WagePeriodsSql();
const core::GridColumns& WagePeriodColumns();
QString PeriodReceiptsSql(const QDate& from, const QDate& to, bool zeroRate);
const core::GridColumns& PeriodReceiptColumns();   // "计件系数" is the editable one

// "计件系数审核管理": lines issued in the range (approved ones only unless includeOpen), with the
// tick column xz (a bit column of the line, for the screen to clear and tick in memory).
QString CoefficientLinesSql(const QDate& from, const QDate& to, bool includeOpen);
const core::GridColumns& CoefficientLineColumns();

// "生产入库汇总表": per worker, item and process, plus one "合计" row per worker; the search field
// 0 操作员, 1 工种号及工序名称, 2 部件号及部件名称.
QString ReceiptSummarySql(const QDate& from, const QDate& to, int field, const QString& text);
const core::GridColumns& ReceiptSummaryColumns();

// "计件工资汇总表": per worker, with the employee number and the inspection deduction kkje;
// kind 0 全部, 1 自制 (lines not outsourced), 2 委外.
QString WageSummarySql(const QDate& from, const QDate& to, int kind);
const core::GridColumns& WageSummaryColumns();
// "计件工资明细表": the worker's receipts, and the same summed per received item and process.
QString WageDetailSql(const QDate& from, const QDate& to, const QString& worker);
const core::GridColumns& WageDetailColumns();
QString WageDetailByItemSql(const QDate& from, const QDate& to, const QString& worker);
const core::GridColumns& WageDetailByItemColumns();

// "操作工台账汇总表": the process ledger per worker, item and process; the balance in hand yl and
// its value ylje. Filters are contained texts; outsourcedOnly keeps outsourcing partners.
struct WorkerLedgerFilter {
    QDate from, to;
    QString process, worker, size;
    bool outsourcedOnly = false;
};
QString WorkerLedgerSql(const WorkerLedgerFilter& f);
const core::GridColumns& WorkerLedgerColumns();
// "操作工台账明细": one item, process and worker; kind 0 全部, 1 入库, 2 领料; each row with the
// running balance over all the ledger rows up to it.
QString WorkerLedgerDetailSql(const QDate& from, const QDate& to, int item, const QString& process, const QString& worker, int kind);
const core::GridColumns& WorkerLedgerDetailColumns();

} // namespace production
