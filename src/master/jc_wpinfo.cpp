/*
 * Keeps the item tree of JC_WPINFO, its material categories (JC_WLLB) and item merges
 * (JC_HPWPINFO) consistent through TRecord's save and delete hooks. New items get a hierarchy code
 * from their parent's code in CheckSave, and AfterSave then checks that the item number is unique,
 * refreshes the parent's child count and flag, and rebuilds the item's piece rates from its route.
 * MoveUnder gives an item and its direct children new codes, and the moving_ flag stops CheckSave
 * from assigning codes again while it runs. CheckDelete refuses to delete items that documents
 * still reference, and it drops a route that no other item uses.
 */
#include "master/jc_wpinfo.h"
#include "core/helpers.h"
#include "core/changecache.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"

using data::SqlText;

namespace master {

// The table definition is built once, on the first call, and every TJC_WPINFO shares it. Its key
// is ID, and the ProgramId key kind is given to TRecord.
const core::TableDef& TJC_WPINFO::Def() {
    using core::Col;
    static const core::TableDef def(QStringLiteral("JC_WPINFO"), QStringLiteral("ID"), core::Key::ProgramId, {
        {"ID", Col::Int}, {"WP_NO", Col::Text}, {"WP_MC", Col::Text}, {"WP_XH", Col::Text}, {"WP_GG", Col::Text}, {"WP_JLDW", Col::Text},
        {"WP_CCBM", Col::Text}, {"WP_SJBM", Col::Text}, {"WP_CS", Col::Int}, {"WP_XJCS", Col::Int}, {"WP_LSJG", Col::Float},
        {"WP_TYF", Col::Bool}, {"WP_SFXJ", Col::Text}, {"wp_cbjg", Col::Float}, {"WP_RGFY", Col::Float}, {"WP_BZ", Col::Text},
        {"WP_ISCPF", Col::Bool}, {"wp_fdbl", Col::Float}, {"wp_cpbz", Col::Text}, {"wp_x1", Col::Float}, {"wp_x2", Col::Float},
        {"wp_x3", Col::Float}, {"wp_x4", Col::Float}, {"wp_cl", Col::Text}, {"wp_cplb", Col::Text}, {"wp_gyid", Col::Int},
        {"wp_mjbh", Col::Text}, {"wp_gxbh", Col::Text}, {"wp_dj", Col::Float}, {"wp_dywpid", Col::Int}, {"wp_yl", Col::Float},
        {"wp_fzdw", Col::Text}, {"wp_ckid", Col::Int}, {"wp_hsgx", Col::Float}, {"wp_fdw", Col::Text}, {"wp_lx", Col::Text},
        {"wp_de", Col::Float}, {"wp_de1", Col::Float}, {"wp_fgde", Col::Float}, {"wp_fgde1", Col::Float}, {"wp_de2", Col::Float},
        {"wp_wphp", Col::Int}, {"wp_wlsx", Col::Text}, {"wp_lb1", Col::Text}, {"wp_lb2", Col::Text}, {"wp_lb3", Col::Text},
        {"wp_aqkc", Col::Float}, {"wp_tj", Col::Text}, {"wp_th", Col::Text}, {"wp_kgs", Col::Float}});
    return def;
}

// A new item starts with IsNew = 1 and the defaults from InitDefaults, so an item that is never
// placed is a top-level item.
TJC_WPINFO::TJC_WPINFO(engine::Connection* c) : TRecord(c, Def()) {
    IsNew = 1;
    InitDefaults();
}

// Any mode other than 0 reads the row with IsNew = 0 from the program's change cache when one
// exists, and from the table otherwise. If neither has the key, the constructor fails with the
// same message.
TJC_WPINFO::TJC_WPINFO(engine::Connection* c, int mode, int key) : TRecord(c, Def()) {
    if (mode == 0) {
        Load(key);
        return;
    }
    IsNew = 0;
    if (core::ChangeCache) {
        if (core::ChangeCache->LocateItem(key) < 0) Fail(QStringLiteral("查无此记录"));
        // LocateItem positions the cache on the key, so LoadFromQuery reads the row it found.
        LoadFromQuery(core::ChangeCache->items(), false);
        return;
    }
    // without the program's cache the table itself answers
    engine::Dataset q;
    tool_.OpenSql(q, QStringLiteral(" select * from JC_WPINFO where ID=") + QString::number(key));
    if (q.recordCount() == 0) Fail(QStringLiteral("查无此记录"));
    LoadFromQuery(q);
}

// The parent code "00000" marks the top level, and the child flag starts empty until a child is
// saved under the item.
void TJC_WPINFO::InitDefaults() {
    set(QStringLiteral("WP_SJBM"), QStringLiteral("00000"));
    set(QStringLiteral("WP_SFXJ"), QString());
}

void NumberPrefixes(const QString& number, QString& lb1, QString& lb2, QString& lb3) {
    QString n = number.trimmed();
    // The loop finds the dots-th dot by searching each time after the previous position. If the
    // number has fewer dots, the whole number is returned.
    auto upTo = [&](int dots) {
        int pos = -1;
        for (int i = 0; i < dots; ++i) {
            pos = n.indexOf(QLatin1Char('.'), pos + 1);
            if (pos < 0) return n;
        }
        return n.left(pos);
    };
    lb1 = upTo(1);
    lb2 = upTo(2);
    lb3 = upTo(3);
}

// This runs from CheckSave on every save, so wp_lb1..wp_lb3 always follow the WP_NO that is being
// saved.
void TJC_WPINFO::RecalcNumberPrefixes() {
    QString a, b, c;
    NumberPrefixes(Text(QStringLiteral("WP_NO")), a, b, c);
    set(QStringLiteral("wp_lb1"), a);
    set(QStringLiteral("wp_lb2"), b);
    set(QStringLiteral("wp_lb3"), c);
}

void TJC_WPINFO::SetName(const QString& name) {
    if (name.isEmpty()) Fail(QStringLiteral("物品名称为空,故不能保存!!!"));
    set(QStringLiteral("WP_MC"), name.trimmed());
}

// For a top-level item, the next code is the largest top-level WP_CCBM plus 1, so 00012 gives 13.
// Under another parent, the five characters after the parent's code are read, so children
// "0000300001" and "0000300004" of "00003" give 4 + 1 = 5, which is appended to "00003".
QString NextChildCode(data::TKWRTOOL& tool, const QString& parent) {
    if (parent == QStringLiteral("00000")) {
        int next = tool.ScalarInt(QStringLiteral("select isnull(max(wp_ccbm),0)+1 from JC_WPINFO where wp_sjbm='00000'"));
        return data::TKWRTOOL::ZeroPad(QString::number(next), 5);
    }
    int n = tool.ScalarInt(QStringLiteral("select count(*) from JC_WPINFO where wp_sjbm=") + SqlText(parent));
    // A parent with no children starts at suffix 00001, without asking for the maximum.
    if (n == 0) return parent + QStringLiteral("00001");
    int next = tool.ScalarInt(QStringLiteral("select isnull(max(substring(wp_ccbm,") + QString::number(parent.size() + 1) +
                              QStringLiteral(",5)),0)+1 from JC_WPINFO where wp_sjbm=") + SqlText(parent));
    return parent + data::TKWRTOOL::ZeroPad(QString::number(next), 5);
}

// The top level uses an empty base, so the codes found there are five characters long. If no code
// is free, an AppError is thrown instead of a code being returned.
QString FirstFreeCode(data::TKWRTOOL& tool, const QString& parent) {
    QString base = parent == QStringLiteral("00000") ? QString() : parent;
    QString code = core::LowestFreeChildCode(tool, QStringLiteral("select wp_ccbm from JC_WPINFO where wp_sjbm=") + SqlText(parent), base);
    if (code.isEmpty()) throw data::AppError(QStringLiteral("错误:下级编码已满"));
    return code;
}

// The parent code decides the item's code and level, so it is fixed first.
void TJC_WPINFO::CheckSave() {
    QString parent = Text(QStringLiteral("WP_SJBM"));
    // An empty parent is stored as "00000", so the item is saved at the top level.
    if (parent.isEmpty()) parent = QStringLiteral("00000"), set(QStringLiteral("WP_SJBM"), parent);
    // Codes are assigned only to new items. During MoveUnder, moving_ is set, so the free code
    // chosen there is kept.
    if (IsNew == 1 && !moving_) {
        int parentKey = QueryInt(QStringLiteral("select id from jc_wpinfo where wp_ccbm=") + SqlText(parent));
        // A parent item that business documents (dbjlsub) already use cannot become a category.
        if (parent != QStringLiteral("00000") &&
            QueryInt(QStringLiteral(" select count(autoid) from dbjlsub where sub_wpid = ") + QString::number(parentKey)) > 0)
            Fail(QStringLiteral("在业务单据中发生了,故不能分类"));
        // The parent becomes a category here, so its own piece rates in jc_gxdeinfo are removed.
        if (parent != QStringLiteral("00000"))
            tool_.ExecSql(QStringLiteral(" delete from jc_gxdeinfo where wpid in (select id from jc_wpinfo where wp_ccbm=") + SqlText(parent) + QLatin1Char(')'));
        // WP_CS is the level: "0000300005" has 10 characters, so the level is 2.
        QString code = NextChildCode(tool_, parent);
        set(QStringLiteral("WP_CCBM"), code);
        set(QStringLiteral("WP_CS"), code.size() / 5);
    }
    RecalcNumberPrefixes();
}

// The parent's WP_XJCS is set to its number of children, and WP_SFXJ is set to '*' when it has any
// and to '' when it has none. Top-level items have no parent row, so nothing is updated for them.
void TJC_WPINFO::recountChildren(const QString& parentCode) {
    if (parentCode.isEmpty() || parentCode == QStringLiteral("00000")) return;
    int n = QueryInt(QStringLiteral("select count(*) from jc_wpinfo where wp_sjbm=") + SqlText(parentCode));
    tool_.ExecSql(QStringLiteral("update jc_wpinfo set WP_XJCS=") + QString::number(n) + QStringLiteral(", WP_SFXJ=") +
                  (n > 0 ? QStringLiteral("'*'") : QStringLiteral("''")) + QStringLiteral(" where wp_ccbm=") + SqlText(parentCode));
}

// These checks run after the row is written, so the item's own row counts once. The number is
// unique only while the count is at most 1.
void TJC_WPINFO::AfterSave() {
    QString number = Text(QStringLiteral("WP_NO"));
    QString sql = QStringLiteral(" select count(id)  from jc_wpinfo where wp_no = ") + SqlText(number);
    // The failure message includes the query, so the number that was checked can be seen.
    if (QueryInt(sql) > 1) Fail(QStringLiteral("物料编号重复不能保存 ") + sql);
    recountChildren(Text(QStringLiteral("WP_SJBM")));
    int route = Int(QStringLiteral("wp_gyid"));
    // Only this item's rates are rebuilt, from every process of its route.
    if (route > 0) RegenerateRouteRates(tool_, route, Id());
    // RaiseItemCounter is called after every item save and delete.
    core::RaiseItemCounter(conn_);
}

// If item is 0, the rows of every item whose wp_gyid is the route are selected. A non-empty
// process limits both the delete and the insert to that process.
void RegenerateRouteRates(data::TKWRTOOL& tool, int route, int item, const QString& process) {
    const QString r = QString::number(route);
    QString items = item ? QStringLiteral(" wpid = ") + QString::number(item) : QStringLiteral(" wpid in (select id from jc_wpinfo where wp_gyid = ") + r + QLatin1Char(')');
    QString onlyProcess = process.isEmpty() ? QString() : QStringLiteral(" and gxbh = ") + SqlText(process);
    tool.ExecSql(QStringLiteral(" delete from jc_gxdeinfo where") + items + onlyProcess);
    // A route of 0 or less only deletes rows and inserts nothing.
    if (route <= 0) return;
    // one row per (item, process): the step of the process that comes first on the route
    tool.ExecSql(QStringLiteral(" INSERT INTO JC_GXDEINFO(gxbh, wpid, djje, bfje) select b.gy_gxbh, a.id, isnull(b.gy_de,0), 0 from JC_WPINFO a "
                                "inner join jc_gxgy b on a.wp_gyid = b.gy_fid where a.wp_gyid = ") + r +
                 (item ? QStringLiteral(" and a.id = ") + QString::number(item) : QString()) +
                 (process.isEmpty() ? QString() : QStringLiteral(" and b.gy_gxbh = ") + SqlText(process)) +
                 QStringLiteral(" and not exists (select 1 from jc_gxgy c where c.gy_fid = b.gy_fid and c.gy_gxbh = b.gy_gxbh and "
                                "(isnull(c.gy_xh,0) < isnull(b.gy_xh,0) or (isnull(c.gy_xh,0) = isnull(b.gy_xh,0) and c.id < b.id)))"));
}

// A route that only this item uses is deleted with its steps and rates. If any other item shares
// the route, the route is kept.
void TJC_WPINFO::CheckDelete() {
    QString k = QString::number(Id());
    int route = Int(QStringLiteral("wp_gyid"));
    if (route > 0 && QueryInt(QStringLiteral("select count(*) from jc_wpinfo where wp_gyid=") + QString::number(route) + QStringLiteral(" and id<>") + k) == 0) {
        // the route goes with its only item; a route other items use stays
        tool_.ExecSql(QStringLiteral("delete from jc_gxdeinfo where wpid in (select id from jc_wpinfo where wp_gyid=") + QString::number(route) + QLatin1Char(')'));
        tool_.ExecSql(QStringLiteral("delete from jc_gxgy where gy_fid=") + QString::number(route));
        tool_.ExecSql(QStringLiteral("delete from jc_gyinfo where id=") + QString::number(route));
    }
    // Each pair is a count query and the message that FailIfCount reports for it. They run in the
    // listed order, which covers documents, templates, child items (by WP_CCBM) and items that
    // point to this one through wp_dywpid.
    struct Check { QString sql, message; };
    const Check checks[] = {
        {" select count(autoid) from T_WHZL where clwpid = " + k, "在委外加工单已经发生了,故不能删除"},
        {" select count(autoid) from T_WHZL where qwpid = " + k, "在委外加工单已经发生了,故不能删除"},
        {"select count(autoid) from xs_ddsub where SUB_WPID = " + k, "在销售订单中已经发生了，故不能删除"},
        {" select count(id) from sc_lld where sub_wpid =" + k, "在工序领料单已经发生了，故不能删除"},
        {"select count(autoid) from sc_fzlld where sub_wpid = " + k, "在附件工序领料单已经发生了，故不能删除"},
        {"  select count(autoid) from  dbjlsub where sub_wpid =  " + k, "在经营历程的单据中，已经有发生的记录"},
        {" select count(id) from jc_wpzc where wpsubid = " + k, "在生产模板中已有发生的记录，故不能删除"},
        {"  select count(id) from sc_rkd where sub_wpid = " + k, "在工序生产入库单中已经发生了，故不能删除"},
        {"select count(id) from sc_zpd where wpid=" + k, "在生产组装单中已经发生了，故不能删除"},
        {"select count(autoid) from sc_zpdsub1 where sub_wpid=" + k, "在生产组装单中已经发生了，故不能删除"},
        {"  SELECT count(id) FROM JC_WPINFO where wp_sjbm=" + SqlText(Text(QStringLiteral("WP_CCBM"))), "有下级节点，故不能删除!!!"},
        {" SELECT count(id) FROM SC_RWD where wpid=" + k, "删除在生产任务单中发生了，故不能删除!!!"},
        {" select count(id) from jc_wpinfo where wp_dywpid = " + k, "已经在自制件对应的材料中引用了，故不能删除!!!"},
    };
    for (const auto& c : checks) FailIfCount(c.sql, c.message);
}

void TJC_WPINFO::AfterDelete() {
    // the item's own rates go with it (the next item would otherwise inherit them through its key)
    tool_.ExecSql(QStringLiteral("delete from jc_gxdeinfo where wpid=") + QString::number(Id()));
    // The parent's child count and flag are refreshed after the item is gone.
    recountChildren(Text(QStringLiteral("WP_SJBM")));
    core::RaiseItemCounter(conn_);
}

// Only one level is moved. If any child of this item is itself a category (flag '*'), the move is
// refused.
void TJC_WPINFO::MoveUnder(const QString& parentCode) {
    QString oldCode = Text(QStringLiteral("WP_CCBM"));
    if (QueryInt(QStringLiteral(" select count(*) from jc_wpinfo where wp_sjbm = ") + SqlText(oldCode) + QStringLiteral(" and wp_sfxj = '*'")) > 0)
        Fail(QStringLiteral("含有下级目录不能复制"));
    set(QStringLiteral("WP_SJBM"), parentCode);
    // The item takes the lowest free code under the new parent, and WP_CS is set to its new level.
    QString code = FirstFreeCode(tool_, parentCode);
    set(QStringLiteral("WP_CCBM"), code);
    set(QStringLiteral("WP_CS"), code.size() / 5);
    // moving_ is set only around Save, so CheckSave keeps the code chosen here and skips the
    // checks for new items.
    moving_ = true;
    Save();
    moving_ = false;
    engine::Dataset kids;
    // The children are found by the old code and taken in old-code order. Each one gets the lowest
    // free code under the new code, so their relative order is kept.
    tool_.OpenSql(kids, QStringLiteral("select ID from JC_WPINFO where wp_sjbm=") + SqlText(oldCode) + QStringLiteral(" order by wp_ccbm"));
    for (int r = 0; r < kids.recordCount(); ++r) {
        // Mode 0 loads each child from its row, and moving_ lets its Save keep the code set here.
        TJC_WPINFO child(conn_, 0, static_cast<int>(kids.value(r, 0).toInt()));
        child.set(QStringLiteral("WP_SJBM"), code);
        QString cc = FirstFreeCode(tool_, code);
        child.set(QStringLiteral("WP_CCBM"), cc);
        child.set(QStringLiteral("WP_CS"), cc.size() / 5);
        child.moving_ = true;
        child.Save();
    }
}

// ---------- categories ----------

const core::TableDef& TJC_WLLB::Def() {
    using core::Col;
    // The key lbbh is typed by the user (Key::Typed) and is not generated.
    static const core::TableDef def(QStringLiteral("JC_WLLB"), QStringLiteral("lbbh"), core::Key::Typed,
                                    {{"gdf", Col::Int}, {"lbmc", Col::Text}, {"lbbh", Col::Text}});
    return def;
}

TJC_WLLB::TJC_WLLB(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_WLLB::TJC_WLLB(engine::Connection* c, const QString& code) : TRecord(c, Def()) { Load(code); }

// Both the name and the code must have text after trimming.
void TJC_WLLB::CheckSave() {
    FailIf(Text(QStringLiteral("lbmc")).trimmed().isEmpty(), QStringLiteral("类别名称不能为空"));
    FailIf(Text(QStringLiteral("lbbh")).trimmed().isEmpty(), QStringLiteral("类别编号不能为空"));
}

// The code as it was loaded is checked, so an unsaved edit of lbbh does not hide items that still
// use the stored category.
void TJC_WLLB::CheckDelete() {
    FailIfCount(QStringLiteral(" select count(*) from jc_wpinfo where wp_wlsx = ") + SqlText(loaded(QStringLiteral("lbbh")).toString()),
                QStringLiteral("已经在物料信息库中发生了，故不能删除"));
}

// ---------- merges ----------

const core::TableDef& TJC_HPWPINFO::Def() {
    using core::Col;
    // AUTOID is an identity key, so the database assigns it.
    static const core::TableDef def(QStringLiteral("JC_HPWPINFO"), QStringLiteral("AUTOID"), core::Key::Identity,
                                    {{"AUTOID", Col::Int}, {"SWPID", Col::Int}, {"ZWPID", Col::Int}});
    return def;
}

TJC_HPWPINFO::TJC_HPWPINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_HPWPINFO::TJC_HPWPINFO(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }

// SWPID must be a chosen item (above 0), and it must differ from ZWPID.
void TJC_HPWPINFO::CheckSave() {
    FailIf(Int(QStringLiteral("SWPID")) <= 0, QStringLiteral("请选择合并的物料"));
    FailIf(Int(QStringLiteral("SWPID")) == Int(QStringLiteral("ZWPID")), QStringLiteral("物料不能合并到自身"));
}

} // namespace master
