#pragma once
// The receipt/issue/balance report "库存收发存报表" and the stock status tree "库存状况": figures
// per node of the item tree for the login year, built in one pass over the year's lines and kept
// with the report; a tree level of JC_WPINFO is shown with them (and shown again, filtered, without
// another pass).
#include "engine/dataset.h"
#include "warehouse/stockscan.h"
#include <map>
#include <unordered_map>

namespace warehouse {

// The level below a node: codes of length L = 5 for "00000", otherwise len(node) div 5 × 5 + 5.
int LevelLength(const QString& node);

class StockBalanceReport {
public:
    explicit StockBalanceReport(engine::Connection& c);

    // Builds the figures of the level below node ("00000": the top level) for the period and the
    // header warehouses (empty: all). leaves: every item by its full code ("全部列表", whole tree).
    void Build(const QString& node, const QDate& from, const QDate& to, const std::vector<int>& stores, bool leaves = false,
               const ReportProgress& p = {});
    const QString& node() const { return node_; }
    bool leaves() const { return leaves_; }
    bool built() const { return built_; }

    // The rows of the built level with their figures (kept in memory); "查找" shows them again with
    // the item texts and the figure filter (0 "全部", 1 "只显示本期发生数量", 2 "只显示有库存数量",
    // 3 "只显示发生数、库存数量").
    void Show(engine::Dataset& rows) const { Find(rows, QString(), QString(), QString(), QString(), 0); }
    void Find(engine::Dataset& rows, const QString& no, const QString& name, const QString& model, const QString& spec, int filter) const;
    // The level's rows as a statement (figures null until filled).
    QString Statement() const;
    static QString FigureFilter(int filter);

    // Receipts, issues and the balance at each month's end of the login year, months 1 … the
    // period's last month, for a code of the built level (a row's wp_ccbm).
    struct Month {
        int month;
        double receipts, issues, balance;
    };
    std::vector<Month> Monthly(const QString& code) const;

    // The same figures as statements: the nine derived tables over VIEW_CRJL into #kc_sfc, and
    // the level shown from it.
    static QString StatementForm(const QString& node, const QDate& from, const QDate& to, const std::vector<int>& stores, int year, bool leaves = false);
    static QString ShowStatementForm(const QString& node, bool leaves = false);
    // The figure columns, in the order of #kc_sfc.
    static const QStringList& Columns();

    // The sums of one code: the figures in the order of Columns(), whether any line reached the
    // closing (the code has a row of figures), and per month receipts, issues and net movement.
    struct Figures {
        std::string code;
        bool closing = false;
        Sums<19> f;
        float month[12][3] = {};   // for the chart only
    };

private:
    engine::Connection& c_;
    QString node_ = QStringLiteral("00000");
    bool leaves_ = false, built_ = false;
    int lastMonth_ = 12;
    std::vector<Figures> figures_;
    std::unordered_map<std::string, size_t> byCode_;
};

class StockStatusReport {
public:
    explicit StockStatusReport(engine::Connection& c);
    // The level below node ("00000": top) for the login year, one header warehouse (0: all);
    // batches: one row per item and batch with the item's whole stock as zslc.
    void Build(const QString& node, int store, bool batches, const ReportProgress& p = {});
    // The level's rows with their stock (in batch mode one row per item and batch).
    void Show(engine::Dataset& rows) const;
    QString Statement() const;
    const QString& node() const { return node_; }
    // The stock of a code of the built level per warehouse (warehouse id, quantity), warehouses with stock.
    std::vector<std::pair<int, double>> ByWarehouse(const QString& code) const;
    // True when an item has children: the status tree descends into it.
    static bool HasChildren(engine::Connection& c, const QString& code);
    static QString StatementForm(const QString& node, int store, int year);

    struct Level {
        std::string code;
        Sum zsl, zje, zsl1;
        std::map<int, double> stores;
    };
    struct Batch {
        std::string batch;
        bool null = false;
        Sum zsl, zje, zsl1;
    };

private:
    engine::Connection& c_;
    QString node_ = QStringLiteral("00000");
    int store_ = 0;
    bool batchMode_ = false;
    std::vector<Level> levels_;
    std::unordered_map<std::string, size_t> byCode_;
    std::unordered_map<int, std::vector<Batch>> batches_;
};

} // namespace warehouse
