// What follows a change of a process line's rows: the recomputation of the line (received against
// issued, the process ledger), its totals and the order's, and the stock documents of the line and
// of its processing cards.
#include "admin/kh_yhyinfo.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/sqlliteral.h"
#include "production/sc_lld.h"
#include "production/sc_rwd.h"
#include "production/sc_rwdsub_fb.h"
#include "warehouse/dbjl.h"
#include <cmath>
#include <map>

using core::Col;
using data::SqlText;
using data::TKWRTOOL;

namespace production {

namespace {
QString n(int v) { return QString::number(v); }
QString num(double v) { return QString::fromStdString(engine::formatNumber(v)); }
// Quantities are compared with a tolerance of 1e-9 rather than by exact equality.
bool same(double a, double b) { return std::fabs(a - b) < 1e-9; }
} // namespace

// ---------- the line ----------

void TSC_RWDSUB::RecomputeLine() {
    // Rebuilds everything derived from the line's rows: the issue coverage in SC_LLD, a possible
    // automatic audit, and the SC_DZ ledger. The old ledger rows are deleted first, so repeated
    // calls never duplicate them.
    const QString line = n(Id());
    tool_.ExecSql(QStringLiteral(" delete from sc_dz where  dz_fid = ") + line);
    // The received total counts the good, reused, scrap and sub_cztksl quantities of this line's
    // SC_rkd rows, with nulls counted as 0.
    const double received = QueryFloat(QStringLiteral("SELECT isnull(sum(isnull(sub_zpsl,0)+isnull(sub_hypsl,0)+isnull(sub_pfsl,0)+isnull(sub_cztksl,0)),0) as rksl "
                                                      "FROM SC_rkd where sub_fid=") + line);
    const double issued = QueryFloat(QStringLiteral(" select  isnull(sum(sub_llsl),0)  from SC_LLD where sub_fid=") + line);
    // Receiving more than was issued is refused, within the 1e-9 tolerance.
    if (issued < received - 1e-9) Fail(QStringLiteral("入库数量不能大于领料数量"));

    // the received quantity covers the issues in the order they were made; later ones are uncovered
    engine::Dataset issues;
    // Issues are walked in id order, which is the order in which coverage is assigned.
    tool_.OpenSql(issues, QStringLiteral(" SELECT id,sub_llsl,sub_rksl FROM SC_LLD where sub_fid= ") + line + QStringLiteral(" order by id"));
    QStringList updates;
    double rest = received;
    bool reached = false;
    for (int r = 0; r < issues.recordCount(); ++r) {
        const double qty = data::CellNumber(issues, r, "sub_llsl");
        double covered = 0;
        // For example, with 15 received and issues of 10, 8 and 5, rest first becomes 5, so the
        // first issue is fully covered at 10. Rest then drops to -3, so the second issue gets -3 +
        // 8 = 5 and reached is set, and the third gets 0. An issue that brings rest to exactly 0
        // is still fully covered.
        if (!reached) {
            rest -= qty;
            if (rest > 1e-9) covered = qty;
            else {
                covered = rest + qty;
                reached = true;
            }
        }
        // Only rows whose sub_rksl is null or differs from the computed value are updated, and all
        // the updates go out as one batch.
        if (issues.value(r, issues.fieldIndex("sub_rksl")).isNull() || !same(data::CellNumber(issues, r, "sub_rksl"), covered))
            updates << QStringLiteral(" update sc_lld set sub_rksl=") + num(covered) + QStringLiteral("  where id=") + n(data::CellInt(issues, r, "id"));
    }
    if (!updates.isEmpty()) tool_.ExecSql(updates.join(QStringLiteral(";\n\r")));

    // The line is audited automatically only when the current operator's gxzdshf is 1, received
    // equals issued, something was issued, and SUB_ZT is still 0.
    if (admin::CurrentOperator && admin::CurrentOperator->gxzdshf == 1 && same(received, issued) && issued > 0 && Int(QStringLiteral("SUB_ZT")) == 0) AuditLine();

    // the process ledger: one row per issue, one per receipt, with the route step's rate and deduction
    engine::Dataset step;
    // Finds the step of the item's route that has the line's process, and reads its gy_de and
    // gy_kkde from the first matching row.
    tool_.OpenSql(step, QStringLiteral("select gy_de, gy_kkde from JC_GXGY where gy_fid = (select wp_gyid from jc_wpinfo where id = ") + n(Int(QStringLiteral("sub_wpid"))) +
                            QStringLiteral(") and gy_gxbh = ") + SqlText(Text(QStringLiteral("SUB_GXBH"))));
    const QString rate = num(data::CellNumber(step, 0, "gy_de")), deduction = num(data::CellNumber(step, 0, "gy_kkde"));
    const QString cols = QStringLiteral(" insert into SC_DZ(dz_yssl,dz_sqq,dz_yskk,dz_cztksl,DZ_ZID,dz_czy,dz_wpid,dz_gxbh,dz_pfsl,dz_hypsl,dz_zpsl,dz_llsl,dz_lx,dz_fid,dz_rwdh,dz_rq) ");
    // Issue rows enter the ledger typed 领料, with the step's gy_de in dz_yskk and only the issued
    // quantity. Receipt rows enter typed 入库, with gy_kkde in dz_yskk, every received quantity, and
    // 0 issued. Both inserts run in one batch.
    tool_.ExecSql(cols + QStringLiteral("select 0,0,") + rate + QStringLiteral(",0,SUB_ZID,SUB_CZY,SUB_WPID,SUB_GXBH,0,0,0,isnull(SUB_LLSL,0),'领料',SUB_FID,SUB_RWDH,SUB_FLRQ "
                                                                         "from SC_LLD where sub_fid = ") + line + QStringLiteral(" order by id;\n\r") +
                  cols + QStringLiteral("select isnull(sub_yssl,0),isnull(sub_sqq,0),") + deduction +
                  QStringLiteral(",isnull(sub_cztksl,0),SUB_ZID,SUB_CZY,SUB_WPID,SUB_GXBH,isnull(SUB_PFSL,0),isnull(SUB_HYPSL,0),isnull(SUB_ZPSL,0),0,'入库',SUB_FID,SUB_RWDH,SUB_RKRQ "
                                 "from SC_RKD where sub_fid = ") + line + QStringLiteral(" order by id"));
}

void TSC_RWDSUB::RefreshTotals() {
    const QString line = n(Id());
    // The issued total goes to SUB_TLSL, and the receipt sums go to the four quantity fields
    // below.
    const double input = QueryFloat(QStringLiteral("  select sum(isnull(sub_llsl,0)) from SC_LLD where sub_fid=") + line);
    engine::Dataset out;
    tool_.OpenSql(out, QStringLiteral("select isnull(sum(sub_zpsl),0) as zp, isnull(sum(sub_hypsl),0) as hyp, isnull(sum(sub_pfsl),0) as pf, "
                                      "isnull(sum(sub_cztksl),0) as cztk from SC_RKD where sub_fid = ") + line);
    set(QStringLiteral("SUB_TLSL"), input);
    set(QStringLiteral("SUB_ZPSL"), data::CellNumber(out, 0, "zp"));
    set(QStringLiteral("SUB_HYPSL"), data::CellNumber(out, 0, "hyp"));
    set(QStringLiteral("SUB_PFSL"), data::CellNumber(out, 0, "pf"));
    set(QStringLiteral("sub_cztksl"), data::CellNumber(out, 0, "cztk"));
    // The totals are set on this record and also written directly to SC_RWDSUB, so the stored row
    // is current without saving the record.
    tool_.ExecSql(QStringLiteral("update SC_RWDSUB set SUB_TLSL=") + num(input) + QStringLiteral(",SUB_ZPSL=") + num(Float(QStringLiteral("SUB_ZPSL"))) +
                  QStringLiteral(",SUB_HYPSL=") + num(Float(QStringLiteral("SUB_HYPSL"))) + QStringLiteral(",SUB_PFSL=") + num(Float(QStringLiteral("SUB_PFSL"))) +
                  QStringLiteral(",sub_cztksl=") + num(Float(QStringLiteral("sub_cztksl"))) + QStringLiteral(" where id=") + line);

    // the order: the first line's input is the order's; the final-part lines' receipts are its output
    const QString order = n(Int(QStringLiteral("SUB_FID")));
    // Only the line with sub_jgxh 1 sets the order's sjtlsl.
    if (Int(QStringLiteral("sub_jgxh")) == 1) tool_.ExecSql(QStringLiteral("update SC_RWD set sjtlsl=") + num(input) + QStringLiteral(" where id=") + order);
    engine::Dataset fin;
    // The order's output sums the receipts of every line of the order flagged sub_endgx 1, not
    // just this line, so it stays right whichever final line changed.
    tool_.OpenSql(fin, QStringLiteral("select isnull(sum(sub_zpsl),0) as zp, isnull(sum(sub_hypsl),0) as hyp, isnull(sum(sub_pfsl),0) as pf, isnull(sum(sub_cztksl),0) as cztk "
                                      "from SC_RKD where sub_fid in (select id from SC_RWDSUB where sub_fid = ") + order + QStringLiteral(" and sub_endgx = 1)"));
    tool_.ExecSql(QStringLiteral("update SC_RWD set sjwgsl=") + num(data::CellNumber(fin, 0, "zp")) + QStringLiteral(",hypsl=") + num(data::CellNumber(fin, 0, "hyp")) +
                  QStringLiteral(",pfsl=") + num(data::CellNumber(fin, 0, "pf")) + QStringLiteral(",cztksl=") + num(data::CellNumber(fin, 0, "cztk")) +
                  QStringLiteral(" where id=") + order);
}

void TSC_RWDSUB::PostLineDocuments() {
    // Totals are refreshed before the documents are rebuilt.
    RefreshTotals();
    DocumentPosting p;
    // Only the line's own rows, those not on a processing card (sub_fbid null or 0), are posted
    // here; card rows are posted by Tsc_rwdsub_fb::PostDocuments.
    p.rows = QStringLiteral("sub_fid = ") + n(Id()) + QStringLiteral(" and isnull(sub_fbid,0) = 0");
    // glid ties the generated documents to this line, and PostDocuments uses it to remove them
    // before the next posting.
    p.glid = Id();
    p.issueStore = Int(QStringLiteral("sub_llck"));
    p.receiptStore = Int(QStringLiteral("sub_rkck"));
    p.scrapStore = Int(QStringLiteral("sub_pfck"));
    p.ringStore = Int(QStringLiteral("sub_sqqck"));
    PostDocuments(conn_, p);
}

// ---------- documents ----------

namespace {

// Holds the fixed settings of one kind of stock document: its type, store, link id, name, and the
// number series (key and digit count) passed to core::NextDocumentNumber.
struct NewDocument {
    engine::Connection* c;
    int type, store, glid;
    QString name, numberKey;
    int digits;
};

// One document of rows grouped under one year: header dated with the earliest row (or the card).
class DocumentWriter {
public:
    explicit DocumentWriter(const NewDocument& d) : d_(d) {}
    struct Line { int item; QDate date; double qty; QString note; };
    // std::map keeps the groups in ascending key order, so documents are written group by group in
    // that order.
    void add(int year, const Line& l) { groups_[year].push_back(l); }
    // Writes one header per group and one detail row per line; a writer with no lines writes
    // nothing.
    void write(const QDate& cardDate) {
        const warehouse::DocumentType* t = warehouse::FindDocumentType(d_.type);
        // Each detail row carries the document type's sign, or 1 when the type is not found.
        const int sign = t ? t->sign : 1;
        for (auto& [year, lines] : groups_) {
            (void)year;
            // A valid card date dates the header and every detail row. Otherwise the header takes
            // the earliest line date of its group, and each row keeps its own date.
            QDate date = cardDate;
            if (!date.isValid())
                for (const auto& l : lines)
                    if (!date.isValid() || l.date < date) date = l.date;
            warehouse::tdbjl h(d_.c);
            h.set(QStringLiteral("DJLX"), d_.type);
            h.set(QStringLiteral("DJRQ"), date);
            h.set(QStringLiteral("glid"), d_.glid);
            h.set(QStringLiteral("ckid"), d_.store);
            h.set(QStringLiteral("djmc"), d_.name);
            h.set(QStringLiteral("zdr"), data::CurrentSession().operatorName);
            // Each header draws the next number of its series, so two groups produce two numbers.
            h.set(QStringLiteral("djbh"), core::NextDocumentNumber(d_.digits, d_.numberKey));
            h.set(QStringLiteral("DWID"), 0);
            // The header is saved before its details so that h.Id() is available as their sub_id.
            h.Save();
            for (const auto& l : lines) {
                warehouse::tdbjlsub s(d_.c);
                s.set(QStringLiteral("sub_id"), h.Id());
                s.set(QStringLiteral("sub_ckid"), d_.store);
                s.set(QStringLiteral("sub_wpid"), l.item);
                s.set(QStringLiteral("sub_wpsl"), l.qty);
                s.set(QStringLiteral("sub_fg"), sign);
                s.set(QStringLiteral("sub_djrq"), cardDate.isValid() ? cardDate : l.date);
                s.set(QStringLiteral("sub_bz"), l.note);
                s.Save();
            }
        }
    }

private:
    NewDocument d_;
    std::map<int, std::vector<Line>> groups_;
};

} // namespace

void PostDocuments(engine::Connection* c, const DocumentPosting& p) {
    // The documents of the four types already linked to p.glid are removed first, so posting can
    // be repeated.
    DeleteGeneratedDocuments(c, p.glid, {p.issueType, p.ringType, p.scrapType, p.receiptType});
    data::TKWRTOOL tool(c);
    const bool card = p.cardDate.isValid();
    // With a card date every row falls into group 0, which gives at most one document per type.
    // Without one, rows are grouped by sub_nf, so rows with two different sub_nf values produce
    // two documents of that type.
    auto yearOf = [&](const engine::Dataset& d, int r) { return card ? 0 : data::CellInt(d, r, "sub_nf"); };

    engine::Dataset issues;
    // Only issues with a source item (sub_lywpid above 0) are posted.
    tool.OpenSql(issues, QStringLiteral("select sub_lywpid, SUB_FLRQ, SUB_LLSL, sub_nf from SC_LLD where ") + p.rows +
                             QStringLiteral(" and isnull(sub_lywpid,0) > 0 order by id"));
    // Issue documents use the LLD series with 3 digits, while all three receipt kinds share the
    // RKD1 series with 5 digits.
    DocumentWriter out(NewDocument{c, p.issueType, p.issueStore, p.glid, QStringLiteral("生产工序领料"), QStringLiteral("LLD"), 3});
    for (int r = 0; r < issues.recordCount(); ++r)
        out.add(yearOf(issues, r), {data::CellInt(issues, r, "sub_lywpid"), data::DateOf(issues.value(r, 1)), data::CellNumber(issues, r, "SUB_LLSL"), QString()});
    out.write(p.cardDate);

    engine::Dataset receipts;
    tool.OpenSql(receipts, QStringLiteral("select sub_rkwpid, SUB_RKRQ, isnull(SUB_ZPSL,0) as zp, isnull(SUB_HYPSL,0) as hyp, isnull(SUB_PFSL,0) as pf, "
                                          "isnull(sub_sqq,0) as sqq, sub_nf from SC_RKD where ") + p.rows +
                               QStringLiteral(" and isnull(sub_rkwpid,0) > 0 order by id"));
    DocumentWriter rings(NewDocument{c, p.ringType, p.ringStore, p.glid, QStringLiteral("深浅圈入库"), QStringLiteral("RKD1"), 5});
    DocumentWriter scrap(NewDocument{c, p.scrapType, p.scrapStore, p.glid, QStringLiteral("生产工序报废料入库"), QStringLiteral("RKD1"), 5});
    DocumentWriter goods(NewDocument{c, p.receiptType, p.receiptStore, p.glid, QStringLiteral("生产工序入库"), QStringLiteral("RKD1"), 5});
    // One receipt row can feed several documents: sqq goes to the ring document, pf to scrap, zp
    // to goods, and hyp to goods as a separate line noted 回用品. Zero quantities add nothing, and
    // hyp is added only when positive.
    for (int r = 0; r < receipts.recordCount(); ++r) {
        const int item = data::CellInt(receipts, r, "sub_rkwpid"), year = yearOf(receipts, r);
        const QDate d = data::DateOf(receipts.value(r, 1));
        const double ring = data::CellNumber(receipts, r, "sqq"), pf = data::CellNumber(receipts, r, "pf");
        const double zp = data::CellNumber(receipts, r, "zp"), hyp = data::CellNumber(receipts, r, "hyp");
        if (ring != 0) {
            // This refusal is raised midway, after the issue document has already been written.
            if (p.ringStore == 0) throw data::AppError(QStringLiteral("错误:深浅圈仓库不能为空"));
            rings.add(year, {item, d, ring, QString()});
        }
        if (pf != 0) scrap.add(year, {item, d, pf, QString()});
        if (zp != 0) goods.add(year, {item, d, zp, QString()});
        if (hyp > 0) goods.add(year, {item, d, hyp, QStringLiteral("回用品")});
    }
    // The receipt documents are written in the order rings, scrap, goods.
    rings.write(p.cardDate);
    scrap.write(p.cardDate);
    goods.write(p.cardDate);
}

// ---------- processing cards ----------

const core::TableDef& Tsc_rwdsub_fb::Def() {
    static const core::TableDef def(QStringLiteral("sc_rwdsub_fb"), QStringLiteral("ID"), core::Key::ProgramId, {
        {"shrq", Col::Date}, {"shy", Col::Text}, {"zdy", Col::Text}, {"sqqck", Col::Int}, {"hypck", Col::Int}, {"pfck", Col::Int}, {"rkck", Col::Int},
        {"llck", Col::Int}, {"xdrq", Col::Date}, {"djbh", Col::Text}, {"glid", Col::Int}, {"ID", Col::Int}});
    return def;
}

Tsc_rwdsub_fb::Tsc_rwdsub_fb(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
Tsc_rwdsub_fb::Tsc_rwdsub_fb(engine::Connection* c, int id) : TRecord(c, Def()) { Load(id); }

void Tsc_rwdsub_fb::CheckSave() {
    // A card must belong to a line through glid.
    FailIf(Int(QStringLiteral("glid")) == 0, QStringLiteral("查无此记录"));
    FailIf(TKWRTOOL::IsNullDate(Date(QStringLiteral("xdrq"))), QStringLiteral("下单时间不能为空"));
    // Cards of a line already audited (sub_zt 1) cannot be saved.
    FailIf(QueryInt(QStringLiteral("select isnull(sub_zt,0) from SC_RWDSUB where id = ") + n(Int(QStringLiteral("glid")))) == 1,
           QStringLiteral("此单已经审核过，故不能保存"));
}

// Posts only the card's rows (sub_fbid = card id), with glid set to the card itself, which keeps
// card documents apart from the line's own. The card's xdrq dates every document and detail row,
// so each type yields at most one document.
void Tsc_rwdsub_fb::PostDocuments() {
    DocumentPosting p;
    p.rows = QStringLiteral("sub_fbid = ") + n(Id());
    p.glid = Id();
    p.issueType = 20111;
    p.ringType = 11031;
    p.scrapType = 10111;
    p.receiptType = 101111;
    p.issueStore = Int(QStringLiteral("llck"));
    p.receiptStore = Int(QStringLiteral("rkck"));
    p.scrapStore = Int(QStringLiteral("pfck"));
    p.ringStore = Int(QStringLiteral("sqqck"));
    p.cardDate = Date(QStringLiteral("xdrq"));
    production::PostDocuments(conn_, p);
    TSC_RWDSUB line(conn_, Int(QStringLiteral("glid")));
    // The parent line's totals are refreshed afterwards, because the card's rows count toward
    // them.
    line.RefreshTotals();
}

void Tsc_rwdsub_fb::CheckDelete() {
    FailIf(QueryInt(QStringLiteral("select isnull(sub_zt,0) from SC_RWDSUB where id = ") + n(Int(QStringLiteral("glid")))) == 1,
           QStringLiteral("已经审核了，故不能删除!!!"));
    // The same four document types posted for the card are removed, then the card's issue and
    // receipt rows.
    DeleteGeneratedDocuments(conn_, Id(), {20111, 11031, 10111, 101111});
    tool_.ExecSql(QStringLiteral("delete from sc_lld where sub_fbid = ") + n(Id()) + QStringLiteral("; delete from sc_rkd where sub_fbid = ") + n(Id()));
}

void Tsc_rwdsub_fb::AfterDelete() {
    // With the card's rows gone, the parent line's coverage, ledger and totals are rebuilt from
    // the rows that remain.
    TSC_RWDSUB line(conn_, Int(QStringLiteral("glid")));
    line.RecomputeLine();
    line.RefreshTotals();
}

} // namespace production
