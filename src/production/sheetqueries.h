#pragma once
// The statements and columns of the look-up screens of production rows: "加工卡查找及管理"
// (production plan status), "批号查询" (batch numbers), "生产领料单" (issues per worker) with
// "生产领料明细", "生产入库明细" and "领料报表".
#include "core/columns.h"
#include <QDate>
#include <QString>

namespace production {

// "加工卡查找及管理": date kind 0…4 = 下达日期, 计划开始, 计划结束, 实际开工日期, 实际完工日期.
struct PlanStatusFilter {
    QDate from, to;
    int dateKind = 0;
    QString part;
    bool includeFinished = false;
};
QString PlanStatusSql(const PlanStatusFilter& f);
const core::GridColumns& PlanStatusColumns();

// "批号查询": stock document lines and task orders whose batch number contains the text.
QString BatchLinesSql(const QString& text);
QString BatchOrdersSql(const QString& text);
const core::GridColumns& BatchLineColumns();

// column >= from and column <= to, the dates quoted.
QString DateRangeCondition(const QString& column, const QDate& from, const QDate& to);
// Sums of a row table (SC_LLD, SC_RKD) per worker, item and process dated in a range, with one "合计"
// row per worker (process "合计", item 0) holding the worker's sums; `sums` are the summed columns
// ("sum(isnull(x,0)) as x, …"); the search field 0 worker, 1 process code or name, 2 item number or name.
QString WorkerSummarySql(const QString& table, const QString& dateColumn, const QString& sums, const QDate& from, const QDate& to, int field, const QString& text);
// "生产领料单": issued quantity per worker, item and process with one "合计" row per worker; the
// search field 0 操作工, 1 工序号及工序名称, 2 部件号及部件名称.
QString IssueSummarySql(const QDate& from, const QDate& to, int field, const QString& text);
const core::GridColumns& IssueSummaryColumns();
// "生产领料明细": a worker's issues (exact name, or contained when `like`).
QString IssueDetailSql(const QDate& from, const QDate& to, const QString& worker, bool like);
const core::GridColumns& IssueDetailColumns();
// "生产入库明细": receipts of a period by worker (exact or like), process and item texts.
struct ReceiptDetailFilter {
    QDate from, to;
    QString worker, process, item;
    bool workerLike = false;
};
QString ReceiptDetailSql(const ReceiptDetailFilter& f);
const core::GridColumns& ReceiptDetailColumns();
// "领料报表": process lines with what is still to be issued; state 0 全部, 1 未领, 2 已领.
QString IssueReportSql(const QDate& from, const QDate& to, const QString& order, int state);
const core::GridColumns& IssueReportColumns();

} // namespace production
