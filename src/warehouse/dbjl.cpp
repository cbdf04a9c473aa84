/*
 * Saves and deletes stock documents (dbjl headers) and their lines (dbjlsub), and reads stock
 * quantity and average cost from the lines. A header's CheckSave, WriteRow and AfterSave refuse
 * dates in closed months, unopened or foreign fiscal years, duplicate numbers and partners that
 * are not leaf nodes, and they number a document when its type asks. Each line reaches its header
 * through Header(). After a save it recounts the order lines it was received against, then refuses
 * negative stock in warehouses that forbid it. Re-saving a document goes through DeleteLines,
 * which keeps the dropped lines for RebuildPartnerStock to check and then to rebuild the partner
 * ledger t_dwkc. Every refusal is raised through Fail or AppError with a message text.
 */
#include "warehouse/dbjl.h"
#include "core/changecache.h"
#include "core/helpers.h"
#include "core/oplog.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "warehouse/transferdocs.h"
#include <algorithm>
#include <map>

using core::Col;
using data::SqlText;
using data::TKWRTOOL;

namespace warehouse {

namespace {
// Formats with no decimals, for whole-number keys such as sxh or sub_order; for example
// 2024030008.0 becomes "2024030008".
QString num(double v) { return QString::number(v, 'f', 0); }
QString n(int v) { return QString::number(v); }

// Whether a warehouse refuses negative stock: read once per warehouse and transaction, since a
// document's lines ask it line by line.
bool RefusesNegativeStock(engine::Connection* c, int store) {
    // The cache belongs to one transaction id and is cleared when the id changes. With id 0 (no
    // transaction) nothing is cached and the warehouse is read on every call.
    static uint64_t readIn = 0;
    static std::map<int, bool> known;
    uint64_t t = c->transactionId();
    if (t != readIn) { known.clear(); readIn = t; }
    if (t != 0)
        if (auto it = known.find(store); it != known.end()) return it->second;
    // A warehouse refuses negative stock when its ck_yxfs is 0 or null; an unknown warehouse id
    // counts as allowing it.
    bool refuses = c->scalar("select count(*) from jc_ckinfo where id = " + std::to_string(store) + " and isnull(ck_yxfs,0) = 0").toInt() > 0;
    if (t != 0) known[store] = refuses;
    return refuses;
}
}

// ---------- header ----------

const core::TableDef& tdbjl::Def() {
    // The header table dbjl is keyed on ID, and the key is assigned by the program.
    static const core::TableDef def(QStringLiteral("dbjl"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"sh", Col::Int}, {"DJRQ", Col::Date}, {"DWID", Col::Int}, {"DJLX", Col::Int}, {"ID", Col::Int}, {"djbh", Col::Text},
                                     {"bz", Col::Text}, {"ckid", Col::Int}, {"zkid", Col::Int}, {"sfje", Col::Float}, {"yhje", Col::Float}, {"zdr", Col::Text},
                                     {"djmc", Col::Text}, {"fjsm", Col::Text}, {"glid", Col::Int}, {"xsh", Col::Int}, {"cldwid", Col::Int}, {"yjbz", Col::Int},
                                     {"nf", Col::Int}, {"fbid", Col::Int}});
    return def;
}

tdbjl::tdbjl(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
tdbjl::tdbjl(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

// Numbers a document from its date: the prefix comes from the session, and the base is the count
// of same-kind documents already in that month.
void tdbjl::autoNumber() {
    int type = Type();
    QString prefix;
    QString count;
    QDate d = Date(QStringLiteral("DJRQ"));
    QString y = n(d.year()), m = n(d.month());
    // Type 21 has its own counter; the receipt-like types 100, 13, 2302 and 2303 share the receipt
    // prefix and count; every other type that asks for a number also uses that receipt counter.
    if (type == 21) {
        prefix = data::CurrentSession().SalesIssuePrefix;
        count = QStringLiteral("select count(*) from dbjl where djlx = 21 and year(djrq) = '") + y + QStringLiteral("' and MONTH(DJRQ) = '") + m + QLatin1Char('\'');
    } else {
        prefix = data::CurrentSession().ReceiptPrefix;
        count = QStringLiteral("select count(*) from dbjl where (djlx = 100 or djlx = 13 or djlx = 2302 or djlx = 2303)  and year(djrq) = '") + y +
                QStringLiteral("' and MONTH(DJRQ) = '") + m + QLatin1Char('\'');
    }
    // For example, on 2024-03-15 with 7 documents already in March, base = 2024*1000000 + 3*10000
    // + 7 = 2024030007, so the first number tried is prefix + "2024030008".
    long long base = static_cast<long long>(d.year()) * 1000000 + d.month() * 10000 + QueryInt(count);
    // Tries up to 100 numbers after the base and takes the first one not used by any dbjl row. If
    // all are taken, djbh stays blank, and WriteRow then refuses the blank number.
    for (int i = 1; i <= 100; ++i) {
        QString candidate = prefix + QString::number(base + i);
        if (QueryInt(QStringLiteral("select count(*) from dbjl where djbh = ") + SqlText(candidate)) == 0) {
            set(QStringLiteral("djbh"), candidate);
            return;
        }
    }
}

void tdbjl::CheckSave() {
    const DocumentType* t = TypeInfo();
    bool production = t && t->production;
    // The right is checked only when the type has a non-empty rightNew; a new document is checked
    // against rightNew and an edited one against rightEdit.
    if (t && *t->rightNew) CheckRight(QString::fromUtf8(IsNew ? t->rightNew : t->rightEdit));
    // Production documents skip the open-period check and, in WriteRow, the closed-month and
    // login-year checks.
    if (!production) CheckPeriodOpen(Date(QStringLiteral("DJRQ")));
    if (TKWRTOOL::IsNullDate(Date(QStringLiteral("DJRQ")))) Fail(QStringLiteral("登记日期不能为空"));
    if (t && *t->name) set(QStringLiteral("djmc"), QString::fromUtf8(t->name));
    // Runs before the duplicate check, so a generated number is checked as well.
    if (t && t->autoNumber && Text(QStringLiteral("djbh")).trimmed().isEmpty()) autoNumber();
    if (t && t->duplicateCheck) {
        QString bh = SqlText(Text(QStringLiteral("djbh")));
        // When editing, rows carrying the number the document was loaded with are left out, so
        // saving under an unchanged number passes.
        QString sql = IsNew ? QStringLiteral("select count(*) from dbjl where djbh = ") + bh
                            : QStringLiteral("select count(*) from dbjl where djbh = ") + bh + QStringLiteral(" and djbh <> ") + SqlText(loaded(QStringLiteral("djbh")).toString());
        if (QueryInt(sql) > 0) Fail(QStringLiteral("单据编号有重复!!!"));
    }
    // A document without type info is always logged; a typed one is logged only when its type sets
    // logged.
    if (!t || t->logged)
        core::WriteLog(conn_, Text(QStringLiteral("djmc")), (IsNew ? QStringLiteral("新增 ") : QStringLiteral("编辑 ")) + Text(QStringLiteral("djbh")));
}

// Ends with all header checks: sh is set to 1 only after every refusal has passed, just before the
// base write.
void tdbjl::WriteRow() {
    const DocumentType* t = TypeInfo();
    bool production = t && t->production;
    QDate d = Date(QStringLiteral("DJRQ"));
    if (Text(QStringLiteral("djbh")).trimmed().isEmpty()) Fail(QStringLiteral("单据编号为空的不能保存"));
    // yjbz is set when a month is closed, so a closed document cannot be written again.
    if (Int(QStringLiteral("yjbz")) > 0) Fail(QStringLiteral("当前单据已经月结处理了，不能更改"));
    QString ds = TKWRTOOL::SqlDate(d);
    if (!production && QueryInt(QStringLiteral("select count(*) from sj_yj where start1 <= ") + ds + QStringLiteral(" and end1 >= ") + ds) > 0)
        Fail(QStringLiteral("当前单据的登记日期处于月结范围内"));
    // Type 100 keeps the nf it was given, and the nf check below then requires that the caller set
    // one. Other types take nf from the fiscal year of their date.
    if (Type() != 100) {
        int y = core::FiscalYearOf(d);
        if (y == 0) Fail(QStringLiteral("当前登记日期不在年度区间内"));
        // A non-production document must fall in the login year. If the date's year has its books
        // opened, the date is reported as outside the year; otherwise the books are reported as
        // not opened.
        if (!production && y != data::CurrentSession().LoginYear) {
            if (core::YearOpened(y) != 0) Fail(QStringLiteral("当前登记日期不在年度区间内"));
            Fail(QStringLiteral("还没开账不能做单"));
        }
        set(QStringLiteral("nf"), y);
    }
    if (Int(QStringLiteral("nf")) == 0) Fail(QStringLiteral("没有设置年份不能保存"));
    set(QStringLiteral("sh"), 1);
    TRecord::WriteRow();
}

void tdbjl::AfterSave() {
    int type = Type();
    // For partner document types 11, 12, 21 and 22, a partner whose dw_sfxj is "*" is refused; the
    // error says it is not a lower node.
    if (type == 11 || type == 12 || type == 21 || type == 22) {
        engine::Value flag = tool_.Scalar(QStringLiteral("select dw_sfxj from jc_dwinfo where id=") + n(Int(QStringLiteral("DWID"))));
        if (data::fromStd(flag.toString()) == QStringLiteral("*")) Fail(QStringLiteral("不是下个节点,故不能新增"));
    }
    // A settled amount needs an account (zkid) to be charged.
    if (Float(QStringLiteral("sfje")) != 0 && Int(QStringLiteral("zkid")) == 0) Fail(QStringLiteral("请选择账户余额!!!"));
}

// One query for the ids, then each line is loaded by its autoid in autoid order.
std::vector<std::unique_ptr<tdbjlsub>> tdbjl::Lines() {
    std::vector<std::unique_ptr<tdbjlsub>> out;
    engine::Dataset q;
    tool_.OpenSql(q, QStringLiteral("select autoid from dbjlsub where sub_id=") + n(Id()) + QStringLiteral(" order by autoid"));
    for (int r = 0; r < q.recordCount(); ++r) out.push_back(std::make_unique<tdbjlsub>(conn_, static_cast<int>(q.value(r, 0).toInt())));
    return out;
}

// Also clears the t_whzl rows of the document. The deleted lines are kept in deleted_ so that
// RebuildPartnerStock, run afterwards, can check their warehouse and item pairs.
void tdbjl::DeleteLines() {
    tool_.ExecSql(QStringLiteral("delete from t_whzl where fid = ") + n(Id()));
    for (auto& line : Lines()) {
        line->Delete();
        deleted_.push_back(std::move(line));
    }
}

// Only types 21 and 22 post to the partner ledger t_dwkc: 21 as incoming (RKSL) and 22 as outgoing
// (CKSL). The document's old rows are removed first, so a re-save leaves one row per current line.
void tdbjl::RebuildPartnerStock() {
    // lines a re-save dropped must not leave stock negative where the warehouse forbids it
    if (!deleted_.empty()) {
        std::vector<std::pair<int, int>> dropped;
        // Pairs are taken before deleted_ is cleared, so each dropped line is checked only once,
        // on the first call after DeleteLines.
        for (auto& l : deleted_) dropped.emplace_back(l->Int(QStringLiteral("sub_ckid")), l->Int(QStringLiteral("sub_wpid")));
        deleted_.clear();
        QString message = NegativeStockList(conn_, dropped);
        if (!message.isEmpty()) Fail(QStringLiteral("不允许出现负数，") + message);
    }
    int type = Type();
    if (type != 21 && type != 22) return;
    tool_.ExecSql(QStringLiteral("delete from t_dwkc where djlx = ") + n(type) + QStringLiteral(" and djid = ") + n(Id()));
    QDate d = Date(QStringLiteral("DJRQ"));
    QString key = TKWRTOOL::DateKey(d);
    for (auto& l : Lines()) {
        // Serial numbers are per date. With no row on that date, the number is the date key
        // followed by "0000", plus 1; each later line takes the current maximum plus 1.
        double next = QueryFloat(QStringLiteral("select isnull(max(sxh), ") + key + QStringLiteral("0000) + 1 from t_dwkc where djrq = ") + TKWRTOOL::SqlDate(d));
        QString q = QString::fromStdString(engine::formatNumber(l->Float(QStringLiteral("sub_wpsl"))));
        QString p = QString::fromStdString(engine::formatNumber(l->Float(QStringLiteral("sub_wpdj"))));
        QString a = QString::fromStdString(engine::formatNumber(l->Float(QStringLiteral("sub_wpje"))));
        QString cols = type == 21 ? QStringLiteral("RKSL,rkdj,rkje") : QStringLiteral("CKSL,ckdj,ckje");
        tool_.ExecSql(QStringLiteral("insert into t_dwkc(DJRQ,DWID,WPID,") + cols + QStringLiteral(",DJLX,DJID,djbh,sxh) values(") + TKWRTOOL::SqlDate(d) + QLatin1Char(',') +
                      n(Int(QStringLiteral("DWID"))) + QLatin1Char(',') + n(l->Int(QStringLiteral("sub_wpid"))) + QLatin1Char(',') + q + QLatin1Char(',') + p +
                      QLatin1Char(',') + a + QLatin1Char(',') + n(type) + QLatin1Char(',') + n(Id()) + QLatin1Char(',') + SqlText(Text(QStringLiteral("djbh"))) +
                      QLatin1Char(',') + num(next) + QLatin1Char(')'));
    }
}

// Deletion checks run before the lines go. Non-production documents must be in an open period and
// outside any closed month, whether that is marked by yjbz or by an sj_yj date range.
void tdbjl::CheckDelete() {
    const DocumentType* t = TypeInfo();
    bool production = t && t->production;
    if (!production) {
        CheckPeriodOpen(Date(QStringLiteral("DJRQ")));
        QString ds = TKWRTOOL::SqlDate(Date(QStringLiteral("DJRQ")));
        // a document of a closed month stays as it was closed
        if (Int(QStringLiteral("yjbz")) > 0 ||
            QueryInt(QStringLiteral("select count(*) from sj_yj where start1 <= ") + ds + QStringLiteral(" and end1 >= ") + ds) > 0)
            Fail(QStringLiteral("当前单据已经月结处理了，不能更改"));
    }
    // A 301 document cannot go while a 302 document has lines pointing at it through sub_ddid.
    if (Type() == 301 &&
        QueryInt(QStringLiteral("select count(*) from dbjlsub where sub_ddid = ") + n(Id()) + QStringLiteral(" and sub_id in (select id from dbjl where djlx = 302)")) > 0)
        Fail(QStringLiteral("在委外出库单已经发生了，故不能删除"));
    // The lines are deleted first, so the stock sums below already leave them out.
    auto lines = Lines();
    for (auto& l : lines) l->Delete();
    QString message;
    for (auto& l : lines) {
        int item = l->Int(QStringLiteral("sub_wpid")), store = l->Int(QStringLiteral("sub_ckid"));
        // Recomputes login-year stock of each deleted line's item in its warehouse, counting only
        // warehouses that forbid negative stock; a negative result is added to the message.
        engine::Value v = tool_.Scalar(QStringLiteral("select sum(sub_fg*sub_wpsl) from dbjlsub where sub_id in (select id from dbjl where nf = ") +
                                       n(data::CurrentSession().LoginYear) + QStringLiteral(") and sub_wpid= ") + n(item) +
                                       QStringLiteral("  and sub_ckid in (select id from jc_ckinfo where isnull(ck_yxfs,0)=0) and sub_ckid = ") + n(store));
        if (!v.isNull() && v.toDouble() < 0) {
            engine::Dataset info;
            tool_.OpenSql(info, QStringLiteral("select b.CK_MC, a.wp_no, a.wp_mc from jc_wpinfo a, jc_ckinfo b where a.id = ") + n(item) + QStringLiteral(" and b.id = ") + n(store));
            if (info.recordCount())
                message += QStringLiteral("(") + data::fromStd(info.value(0, 0).toString()) + QLatin1Char(',') + data::fromStd(info.value(0, 1).toString()) +
                           QLatin1Char(',') + data::fromStd(info.value(0, 2).toString()) + QStringLiteral(", 实际库存数量:") + QString::fromStdString(engine::formatNumber(v.toDouble())) +
                           QLatin1Char(')');
        }
    }
    // The negative-stock refusal is raised only when DeleteMode is "删除", as set by
    // DeleteDocumentFromList.
    if (DeleteMode == QStringLiteral("删除") && !message.isEmpty()) Fail(QStringLiteral("不允许出现负数，") + message);
    core::WriteLog(conn_, Text(QStringLiteral("djmc")), QStringLiteral("删除 ") + Text(QStringLiteral("djbh")));
}

// Removes what the document left in t_whzl and in the partner ledger t_dwkc.
void tdbjl::AfterDelete() {
    tool_.ExecSql(QStringLiteral("delete from t_whzl where fid = ") + n(Id()));
    tool_.ExecSql(QStringLiteral("delete from t_dwkc where (djlx = 21 or djlx = 22)  and djid = ") + n(Id()));
}

// ---------- lines ----------

const core::TableDef& tdbjlsub::Def() {
    // The line table dbjlsub is keyed on autoid, which the database assigns.
    static const core::TableDef def(QStringLiteral("dbjlsub"), QStringLiteral("autoid"), core::Key::Identity,
                                    {{"autoid", Col::Int}, {"sub_fg", Col::Int}, {"sub_cbj", Col::Float}, {"sub_bz", Col::Text}, {"sub_wpje", Col::Float},
                                     {"sub_wpdj", Col::Float}, {"sub_wpsl", Col::Float}, {"sub_wpid", Col::Int}, {"sub_id", Col::Int}, {"sub_dfb", Col::Float},
                                     {"sub_ckdj", Col::Float}, {"sub_js", Col::Float}, {"sub_ddid", Col::Int}, {"sub_ddsubid", Col::Int}, {"sub_ddbh", Col::Text},
                                     {"sub_scph", Col::Text}, {"sub_a1", Col::Text}, {"sub_fzsl", Col::Float}, {"sub_ckid", Col::Int}, {"sub_fzwpid", Col::Int},
                                     {"sub_jgsl", Col::Float}, {"sub_jgrks", Col::Float}, {"sub_wprks", Col::Float}, {"sub_dgqs", Col::Float},
                                     {"sub_djrq", Col::Date}, {"sub_xh", Col::Int}, {"sub_order", Col::Float}, {"sub_fhid", Col::Int}, {"sub_fhsubid", Col::Int},
                                     {"sub_fhbh", Col::Text}, {"sub_jzxh", Col::Int}, {"sub_yjbz", Col::Int}, {"sub_qcsjf", Col::Int}, {"sub_cgddid", Col::Int},
                                     {"sub_cgddsubid", Col::Int}, {"sub_cgddh", Col::Text}, {"sub_kgs", Col::Float}, {"sub_zzl", Col::Float}, {"sub_nf", Col::Int}});
    return def;
}

tdbjlsub::tdbjlsub(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
tdbjlsub::tdbjlsub(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }

void tdbjlsub::SetItem(int item) {
    // Item 0 is refused here, and again in CheckSave.
    if (item == 0) Fail(QStringLiteral("1物品编号不能为空!!!"));
    set(QStringLiteral("sub_wpid"), item);
}

tdbjl& tdbjlsub::Header() {
    // Uses the shared header when its Id matches sub_id. Otherwise it loads the header once and
    // keeps it in header_ for later calls.
    if (shared_ && shared_->Id() == Int(QStringLiteral("sub_id"))) return *shared_;
    if (!header_) header_ = std::make_unique<tdbjl>(conn_, Int(QStringLiteral("sub_id")));
    return *header_;
}

// sub_order comes from the line date; AverageCost compares against it to take only the lines
// before a point in time.
double OrderKey(const QDate& d) { return TKWRTOOL::TimeStampNumber(d); }

void tdbjlsub::CheckSave() {
    tdbjl& h = Header();
    QString batch = Text(QStringLiteral("sub_scph"));
    // A 委外入库 line needs a 委外出库 line for the same partner, batch and item.
    if (h.Text(QStringLiteral("fjsm")) == QStringLiteral("委外入库") &&
        QueryInt(QStringLiteral("select  count(*) from dbjlsub where sub_id in (select id from dbjl  where fjsm = '委外出库' and dwid = ") + n(h.Int(QStringLiteral("DWID"))) +
                 QStringLiteral(") and sub_scph = ") + SqlText(batch) + QStringLiteral(" and sub_wpid = ") + n(Int(QStringLiteral("sub_wpid")))) == 0)
        Fail(QStringLiteral("批号:") + batch + QStringLiteral(" 没有对应的委外入库"));
    if (h.Type() == 301) {
        // A 301 line needs a matching coil item (sub_fzwpid) and a non-zero fixed coil count
        // (sub_dgqs).
        if (Int(QStringLiteral("sub_fzwpid")) == 0) Fail(QStringLiteral("钢材对应的圈不能为空!!!"));
        if (Float(QStringLiteral("sub_dgqs")) == 0) Fail(QStringLiteral("固定圈数不能为零!!"));
    }
    if (Int(QStringLiteral("sub_ckid")) == 0) Fail(QStringLiteral("仓库名称不能为空"));
    if (Int(QStringLiteral("sub_wpid")) == 0) Fail(QStringLiteral("1物品编号不能为空!!!"));
    set(QStringLiteral("sub_nf"), h.Int(QStringLiteral("nf")));
    set(QStringLiteral("sub_order"), OrderKey(Date(QStringLiteral("sub_djrq"))));
    set(QStringLiteral("sub_wpje"), core::RoundMoney(Float(QStringLiteral("sub_wpsl")) * Float(QStringLiteral("sub_wpdj"))));
}

// Writes onto a 301 order line the totals of sub_wpsl and sub_jgsl over every 302 line pointing at
// it. The totals are recomputed in full, so saves and deletes stay consistent.
void tdbjlsub::refreshOrderLine(int orderLine) {
    if (orderLine <= 0) return;
    engine::Dataset sums;
    tool_.OpenSql(sums, QStringLiteral("select sum(sub_wpsl) as sub_wpsl,sum(sub_jgsl) as sub_jgsl from    dbjlsub where sub_ddsubid = ") + n(orderLine) +
                            QStringLiteral(" and sub_id in (select id from dbjl where djlx = 302)"));
    double wp = sums.recordCount() ? sums.value(0, 0).toDouble() : 0, jg = sums.recordCount() ? sums.value(0, 1).toDouble() : 0;
    tool_.ExecSql(QStringLiteral("update dbjlsub set sub_wprks = ") + QString::fromStdString(engine::formatNumber(wp)) + QStringLiteral(", sub_jgrks = ") +
                  QString::fromStdString(engine::formatNumber(jg)) + QStringLiteral(" where autoid = ") + n(orderLine));
}

// A purchase order line's received quantity: every purchase receipt line against it.
void tdbjlsub::recountPurchaseLine(int orderLine) {
    // Recounts from every 102 receipt line, so repeated calls give the same sub_rksl.
    if (orderLine <= 0) return;
    double received = QueryFloat(QStringLiteral("select sum(sub_wpsl) from dbjlsub where sub_cgddsubid = ") + n(orderLine) +
                                 QStringLiteral(" and sub_id in (select id from dbjl where djlx = 102)"));
    tool_.ExecSql(QStringLiteral("update cg_ddsub set sub_rksl = ") + QString::fromStdString(engine::formatNumber(received)) + QStringLiteral(" where autoid = ") +
                  n(orderLine));
}

void tdbjlsub::AfterSave() {
    tdbjl& h = Header();
    core::RaiseStockCounter(conn_);
    // When a 301 line was re-created under a new autoid, the 302 lines that pointed at the old
    // autoid are moved to the new one before its totals are refreshed.
    if (h.Type() == 301 && PreviousAutoid > 0) {
        tool_.ExecSql(QStringLiteral("update dbjlsub set  sub_ddsubid = ") + n(Id()) + QStringLiteral(" where sub_ddsubid = ") + n(PreviousAutoid) +
                      QStringLiteral(" and sub_id in (select id from dbjl where djlx = 302)"));
        refreshOrderLine(Id());   // the re-created line keeps what was received against it
    }
    if (h.Type() == 302) refreshOrderLine(Int(QStringLiteral("sub_ddsubid")));
    if (h.Type() == 102) recountPurchaseLine(Int(QStringLiteral("sub_cgddsubid")));
    int store = Int(QStringLiteral("sub_ckid")), item = Int(QStringLiteral("sub_wpid"));
    // Runs after the write, so StockQty already includes this line. Warehouses that allow negative
    // stock, and lines marked SkipStockCheck, are not checked.
    if (!SkipStockCheck && RefusesNegativeStock(conn_, store) && StockQty(conn_, store, item) < 0) {
        engine::Dataset info;
        tool_.OpenSql(info, QStringLiteral("select wp_no, wp_mc from jc_wpinfo where id = ") + n(item));
        Fail(QStringLiteral("物品编号 ： ") + (info.recordCount() ? data::fromStd(info.value(0, 0).toString()) : QString()) + QStringLiteral(", ") +
             (info.recordCount() ? data::fromStd(info.value(0, 1).toString()) : QString()) + QStringLiteral("  负数不能保存 "));
    }
}

// A 委外出库 line with a batch is held when any incoming line (sub_fg = 1) of the same item carries
// that batch. Lines without a batch are never held here.
void tdbjlsub::CheckDelete() {
    tdbjl& h = Header();
    QString batch = Text(QStringLiteral("sub_scph"));
    // only a batch that went out can have come back: lines without a batch are never held
    if (h.Text(QStringLiteral("fjsm")) == QStringLiteral("委外出库") && !batch.trimmed().isEmpty() &&
        QueryInt(QStringLiteral("select count(*) from dbjlsub where sub_wpid = ") + n(Int(QStringLiteral("sub_wpid"))) + QStringLiteral(" and sub_scph= ") + SqlText(batch) +
                 QStringLiteral(" and sub_fg = 1 ")) > 0)
        Fail(QStringLiteral("批号:") + batch + QStringLiteral(" 在委外入库单中已经发生了"));
}

// Recounts the order lines after the line is gone, so the totals leave it out.
void tdbjlsub::AfterDelete() {
    core::RaiseStockCounter(conn_);
    if (Header().Type() == 302) refreshOrderLine(Int(QStringLiteral("sub_ddsubid")));
    if (Header().Type() == 102) recountPurchaseLine(Int(QStringLiteral("sub_cgddsubid")));
}

// ---------- deleting from a list ----------

void DeleteDocumentFromList(engine::Connection* c, int id) {
    // Everything below shares one transaction scope. Each throw leaves before commit, so a refused
    // delete writes nothing.
    core::TransactionScope scope(c);
    tdbjl h(c, id);
    if (!h.IsLoaded()) throw data::AppError(QStringLiteral("错误:查无此记录"));
    if (!core::HasRight(data::CurrentSession().operatorKey, QStringLiteral("01.10")))
        throw data::AppError(QStringLiteral("错误:无权限（01.10 经营历程）"));
    // Document types produced by production steps cannot be deleted from a list.
    static const int generated[] = {201, 101, 1011, 1012, 1103, 20111, 11031, 10111, 101111};
    if (std::find(std::begin(generated), std::end(generated), h.Type()) != std::end(generated))
        throw data::AppError(QStringLiteral("错误:与生产工序关联的不能删除"));
    // Only documents of the login year can be deleted.
    if (h.Int(QStringLiteral("nf")) != data::CurrentSession().LoginYear)
        throw data::AppError(QStringLiteral("错误:只能删除登录年度（%1年）的单据").arg(data::CurrentSession().LoginYear));
    // one document of a transfer or an exchange: the whole transfer or exchange goes
    if (h.Type() == 501 || h.Type() == 502 || h.Type() == 701) {
        // 701 removes the exchange the document belongs to; 501 and 502 remove the transfer, so
        // its paired documents are not left alone.
        if (h.Type() == 701) DeleteExchangeOfDocument(*c, id);
        else DeleteTransferOfDocument(*c, id);
        scope.commit();
        return;
    }
    // Setting this mode makes CheckDelete raise when the delete would leave stock negative.
    h.DeleteMode = QStringLiteral("删除");
    h.Delete();
    scope.commit();
}

QString DocumentLabel(engine::Connection* c, int id) {
    data::TKWRTOOL tool(c);
    engine::Dataset q;
    tool.OpenSql(q, QStringLiteral("select djbh, djmc from dbjl where id = ") + QString::number(id));
    if (q.isEmpty()) return QString();
    QString name = data::CellText(q, 0, "djmc");
    // Gives "djbh（djmc）", or djbh alone when djmc is empty, or an empty string when no document
    // has that id.
    return data::CellText(q, 0, "djbh") + (name.isEmpty() ? QString() : QStringLiteral("（") + name + QStringLiteral("）"));
}

// ---------- stock and cost ----------

QString NegativeStockList(engine::Connection* c, const std::vector<std::pair<int, int>>& storeItems) {
    data::TKWRTOOL tool(c);
    QString message;
    std::vector<std::pair<int, int>> seen;
    for (const auto& si : storeItems) {
        // Each warehouse and item pair is checked once, even when several dropped lines share it.
        if (std::find(seen.begin(), seen.end(), si) != seen.end()) continue;
        seen.push_back(si);
        auto [store, item] = si;
        // Pairs in warehouses that allow negative stock, and pairs with zero or positive stock,
        // add nothing.
        if (!RefusesNegativeStock(c, store)) continue;
        double q = StockQty(c, store, item);
        if (q >= 0) continue;
        engine::Dataset info;
        tool.OpenSql(info, QStringLiteral("select b.CK_MC, a.wp_no, a.wp_mc from jc_wpinfo a, jc_ckinfo b where a.id = ") + n(item) + QStringLiteral(" and b.id = ") + n(store));
        // Names come from a join of item and warehouse; if either id is missing, the negative pair
        // is left out of the message.
        if (info.recordCount())
            message += QStringLiteral("(") + data::fromStd(info.value(0, 0).toString()) + QLatin1Char(',') + data::fromStd(info.value(0, 1).toString()) +
                       QLatin1Char(',') + data::fromStd(info.value(0, 2).toString()) + QStringLiteral(", 实际库存数量:") + QString::number(q) + QLatin1Char(')');
    }
    return message;
}


// Stock is the sum of sub_fg*sub_wpsl over the login year's lines for the item in the warehouse;
// no lines gives 0.
double StockQty(engine::Connection* c, int warehouse, int item, const QString& batch) {
    data::TKWRTOOL tool(c);
    QString sql = QStringLiteral("SELECT sum(sub_fg*sub_wpsl) FROM dbjlsub  where   sub_id in (select id from dbjl where nf = ") + n(data::CurrentSession().LoginYear) +
                  QStringLiteral(") and sub_wpid=") + n(item) + QStringLiteral("  and sub_ckid=") + n(warehouse);
    // A batch is matched after trimming, and null sub_scph counts as an empty batch; a blank batch
    // means all batches.
    if (!batch.trimmed().isEmpty()) sql += QStringLiteral(" and isnull(sub_scph,'')=") + SqlText(batch.trimmed());
    engine::Value v = tool.Scalar(sql);
    return v.isNull() ? 0 : v.toDouble();
}

// A weighted average over every year's lines before orderKey, or over all lines when orderKey <=
// 0. For example: in 10 at 5, in 10 at 7, out 5 at 6 gives sl = 15, je = 50 + 70 - 30 = 90, cost
// 6.
double AverageCost(engine::Connection* c, int warehouse, int item, double orderKey) {
    data::TKWRTOOL tool(c);
    QString before = orderKey > 0 ? QStringLiteral("sub_order < ") + num(orderKey) + QStringLiteral(" and ") : QString();
    engine::Dataset q;
    tool.OpenSql(q, QStringLiteral("select sum(sub_wpsl * sub_fg) as sl ,sum(sub_cbj * sub_wpsl *sub_fg) as je from dbjlsub  where ") + before +
                        QStringLiteral("sub_wpid = ") + n(item) + QStringLiteral(" and sub_ckid = ") + n(warehouse));
    double sl = q.recordCount() ? q.value(0, 0).toDouble() : 0, je = q.recordCount() ? q.value(0, 1).toDouble() : 0;
    if (sl > 0) return je / sl;
    // When stock up to that point is zero or negative, it falls back to the cost of the latest
    // line before the key, and to 0 when there is none.
    engine::Value last = tool.Scalar(QStringLiteral("select  top 1 sub_cbj from dbjlsub where  sub_wpid=") + n(item) + QStringLiteral(" and ") + before +
                                     QStringLiteral("sub_ckid = ") + n(warehouse) + QStringLiteral(" order by sub_order desc"));
    return last.isNull() ? 0 : last.toDouble();
}

} // namespace warehouse
