#pragma once
// The summary lists of the warehouse reports. Those that sum a year (or a period) of stock lines
// make their rows in one pass and keep them in memory (List…); each also has the statement form
// of the same figures (…Form), which the checks compare with the pass. Lists that read few lines
// through an index are plain statements. Stock figures are of the login year; the warehouse of a
// movement is its document's header warehouse unless a list says otherwise.
#include "engine/dataset.h"
#include "warehouse/stockscan.h"

namespace warehouse {

// "物品库存": every item and batch with stock over every year's lines (batches are not carried
// into a new year). Texts empty: "查询"; otherwise "查找" by number, model and name. kysl is the
// item's stock over all batches less what open delivery notices still announce.
void ListItemStock(engine::Connection& c, engine::Dataset& rows, const QString& no, const QString& model, const QString& name, const ReportProgress& p = {});
QString ItemStockForm(const QString& no, const QString& model, const QString& name);

// "库存分布状况": stock per item (or per model) in each chosen line warehouse (column a<id>) and
// 合计, up to the date (or of that date only), of one material category (empty: all).
// Raises "错误:请选择仓库" without a warehouse.
void ListStockSpread(engine::Connection& c, engine::Dataset& rows, const std::vector<int>& stores, const QString& category, const QDate& date, bool dayOnly,
                     bool byModel, const ReportProgress& p = {});
QString StockSpreadForm(const std::vector<int>& stores, const QString& category, const QDate& date, bool dayOnly, bool byModel, int year);

// "单个库存查询": stock of the items whose number, name, model or specification contains the
// text, in the line warehouses without ck_gdcxf; and one item's stock per such warehouse.
void ListSingleStock(engine::Connection& c, engine::Dataset& rows, const QString& text, const QString& category, const ReportProgress& p = {});
QString SingleStockForm(const QString& text, const QString& category, int year);
QString StockPerWarehouseStatement(int item, int year);

// "库存上下限报警": items of a warehouse whose stock is below their lower limit.
void ListStockAlarm(engine::Connection& c, engine::Dataset& rows, int store, const ReportProgress& p = {});
QString StockAlarmForm(int store, int year);

// "物料型号汇总表": per specification wp_gg, opening, receipts and issues by kind, closing.
void ListSpecSummary(engine::Connection& c, engine::Dataset& rows, const QDate& from, const QDate& to, const std::vector<int>& stores, const ReportProgress& p = {});
QString SpecSummaryForm(const QDate& from, const QDate& to, const std::vector<int>& stores, int year);
// Its "过滤": rows with a closing quantity, of the chosen size (规格) when one is chosen.
QString SpecSummaryFilter(const QString& spec);

// "物料分类汇总表" of one specification: per item, opening, receipts, issues, closing.
void ListSpecItems(engine::Connection& c, engine::Dataset& rows, const QString& spec, const QDate& from, const QDate& to, const ReportProgress& p = {});
QString SpecItemsForm(const QString& spec, const QDate& from, const QDate& to, int year);
// Its "过滤": item text, then 0 none, 1 "只显示有库存及发生数", 2 "只显示有库存数量".
QString SpecItemsFilter(const QString& text, int choice);

// "物料分类汇总表" by class WP_LB1/2/3, approved documents only.
void ListClassSummary(engine::Connection& c, engine::Dataset& rows, int level, const QDate& from, const QDate& to, const std::vector<int>& stores,
                      const ReportProgress& p = {});
QString ClassSummaryForm(int level, const QDate& from, const QDate& to, const std::vector<int>& stores, int year);

// "领料汇总表": issues of the period per item (one warehouse, or 0 for all).
void ListIssueSummary(engine::Connection& c, engine::Dataset& rows, int store, const QDate& from, const QDate& to, const ReportProgress& p = {});
QString IssueSummaryForm(int store, const QDate& from, const QDate& to);

// "单位领料明细表": the movements of one partner (0: every partner) in one direction (fg ±1), by
// partner, date and item (sorted in memory: an ORDER BY on the partner would lead the server away
// from the date index).
void ListPartnerMoves(engine::Connection& c, engine::Dataset& rows, int store, int partner, int fg, const QDate& from, const QDate& to);
QString PartnerMovesStatement(int store, int partner, int fg, const QDate& from, const QDate& to);

// "仓库单位资料汇总表": per partner and item, with a total row per partner (wp_no "合计", xh "1").
void ListPartnerItems(engine::Connection& c, engine::Dataset& rows, int store, int partner, int fg, const QDate& from, const QDate& to, bool totalsOnly,
                      const ReportProgress& p = {});
QString PartnerItemsForm(int store, int partner, int fg, const QDate& from, const QDate& to);

// "其他出入库明细账": other receipts (13) and issues (23) of one partner per item.
QString OtherPartnerLedgerStatement(int partner, const QDate& from, const QDate& to, const QString& item);

// "出入汇总表": other receipts and issues per partner whose name contains the text.
void ListOtherPartners(engine::Connection& c, engine::Dataset& rows, const QDate& from, const QDate& to, const QString& partner, const ReportProgress& p = {});
QString OtherPartnersForm(const QDate& from, const QDate& to, const QString& partner);

} // namespace warehouse
