/*
 * Holds the record classes for partners, warehouses, people, processes, short lists, accounts and
 * stock limits. Each class uses TRecord's hooks for its checks: rights through CheckRight,
 * required fields, uniqueness, and usage in documents before a delete or a key change. Partners
 * form a code tree like the item tree. New partners get their code in CheckSave, AfterSave and
 * AfterDelete refresh the parent's child flag, and MoveUnder re-codes a partner and its direct
 * children. The people and process records share refuseKeyChangeInUse, which refuses a new key
 * while the old key is still used.
 */
#include "master/lists.h"
#include "core/helpers.h"
#include "core/oplog.h"
#include "data/sqlliteral.h"

using core::Col;
using data::SqlText;

namespace master {

// ---------- partners ----------

const core::TableDef& TJC_DWINFO::Def() {
    // The definition is built once and shared. Its key is ID, and the ProgramId key kind is given
    // to TRecord.
    static const core::TableDef def(QStringLiteral("JC_DWINFO"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"dw_lxdh", Col::Text}, {"dw_lxr", Col::Text}, {"dw_mc", Col::Text}, {"dw_no", Col::Text}, {"ID", Col::Int},
                                     {"dw_lx", Col::Text}, {"dw_bcbm", Col::Text}, {"dw_sjbm", Col::Text}, {"dw_sfxj", Col::Text},
                                     {"dw_tyf", Col::Bool}, {"dw_jsr", Col::Text}, {"dw_tgwl", Col::Text}, {"dw_dwdz", Col::Text}});
    return def;
}

// A new partner starts at the top level ("00000") with a fixed dw_tgwl default from InitDefaults.
TJC_DWINFO::TJC_DWINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; InitDefaults(); }
TJC_DWINFO::TJC_DWINFO(engine::Connection* c, int key) : TRecord(c, Def()) { Load(key); }

void TJC_DWINFO::InitDefaults() {
    set(QStringLiteral("dw_sjbm"), QStringLiteral("00000"));
    set(QStringLiteral("dw_tgwl"), QStringLiteral("无"));
}

// The name is stored as given, not trimmed. A name that is blank after trimming fails first.
void TJC_DWINFO::SetName(const QString& name) {
    if (name.trimmed().isEmpty()) Fail(QStringLiteral("单位名称不能为空!!!"));
    // A new partner must not share its name with any row. An existing partner excludes rows that
    // have its loaded name, so keeping its own name passes.
    QString sql = IsNew ? QStringLiteral("select count(id) from jc_dwinfo where dw_mc = ") + SqlText(name)
                        : QStringLiteral(" select count(id) from jc_dwinfo where dw_mc = ") + SqlText(name) + QStringLiteral(" and dw_mc <>") +
                              SqlText(loaded(QStringLiteral("dw_mc")).toString());
    if (QueryInt(sql) > 0) Fail(QStringLiteral("单位名称不能重复!!!"));
    set(QStringLiteral("dw_mc"), name);
}

void TJC_DWINFO::SetKind(const QString& kind) {
    if (kind.trimmed().isEmpty()) Fail(QStringLiteral("单位类型必须选择"));
    set(QStringLiteral("dw_lx"), kind.trimmed());
}

// The code scheme is the same as for items. A top-level partner gets the largest top-level dw_bcbm
// plus 1, and a first child gets parent + "00001". Otherwise the maximum of the five characters
// after each row's own dw_sjbm, plus 1, is appended to the parent.
QString NextPartnerCode(data::TKWRTOOL& tool, const QString& parent) {
    if (parent == QStringLiteral("00000"))
        return data::TKWRTOOL::ZeroPad(QString::number(tool.ScalarInt(QStringLiteral("   select isnull( max(dw_bcbm),0)+1 from jc_dwinfo where dw_sjbm='00000'"))), 5);
    if (tool.ScalarInt(QStringLiteral(" select count(id) from jc_dwinfo where dw_sjbm=") + SqlText(parent)) < 1) return parent + QStringLiteral("00001");
    int next = tool.ScalarInt(QStringLiteral(" SELECT isnull( max(substring(dw_bcbm,len(dw_sjbm)+1,5)),0)+1 FROM jc_dwinfo where dw_sjbm=") + SqlText(parent));
    return parent + data::TKWRTOOL::ZeroPad(QString::number(next), 5);
}

// base + "_____" matches every code that is five characters longer than the base and starts with
// it, whatever its dw_sjbm is. The top level uses an empty base, so it matches every
// five-character code.
QString FirstFreePartnerCode(data::TKWRTOOL& tool, const QString& parent) {
    QString base = parent == QStringLiteral("00000") ? QString() : parent;
    // every code of the right length under the base, wherever it hangs: one statement, not one per candidate
    QString code = core::LowestFreeChildCode(tool, QStringLiteral(" SELECT dw_bcbm FROM jc_dwinfo where dw_bcbm like ") + SqlText(base + QStringLiteral("_____")), base);
    // If no code is free, base + "99999" is returned instead of failing.
    return code.isEmpty() ? base + QStringLiteral("99999") : code;
}

// The parent code decides the kind check and the new code, so it is fixed first.
void TJC_DWINFO::CheckSave() {
    QString own = Text(QStringLiteral("dw_bcbm")), parent = Text(QStringLiteral("dw_sjbm"));
    // An empty parent is stored as "00000", so the partner is saved at the top level.
    if (parent.isEmpty()) parent = QStringLiteral("00000"), set(QStringLiteral("dw_sjbm"), parent);
    if (Text(QStringLiteral("dw_lx")).trimmed().isEmpty()) Fail(QStringLiteral("单位类型必须选择"));
    // A saved partner that has children keeps its kind. The edited dw_lx is compared with the
    // loaded one.
    if (IsNew == 0 && QueryInt(QStringLiteral(" SELECT count(id)  FROM JC_DWINFO   WHERE (dw_sjbm = ") + SqlText(own) + QStringLiteral(")")) > 0 &&
        Text(QStringLiteral("dw_lx")) != loaded(QStringLiteral("dw_lx")).toString())
        Fail(QStringLiteral("有下代码，单位性质不能修改"));
    // A partner must have the kind of the top-level partner of its branch, which is found by the
    // first five characters of the parent. For example, parent "0000200007" is checked against
    // "00002".
    if (parent != QStringLiteral("00000")) {
        engine::Value top = tool_.Scalar(QStringLiteral("select dw_lx from jc_dwinfo where dw_bcbm=") + SqlText(parent.left(5)));
        if (data::fromStd(top.toString()) != Text(QStringLiteral("dw_lx"))) Fail(QStringLiteral("单位类型不对，"));
    }
    // Only new partners get a code here. MoveUnder's records are loaded, so the code it sets is
    // kept.
    if (IsNew == 1) set(QStringLiteral("dw_bcbm"), NextPartnerCode(tool_, parent));
}

// The parent's dw_sfxj is set to '*' when it has children and to '' when it has none.
void TJC_DWINFO::reflagParent(const QString& parent) {
    int n = QueryInt(QStringLiteral("select count(*) from jc_dwinfo where dw_sjbm =") + SqlText(parent));
    tool_.ExecSql(QStringLiteral("update jc_dwinfo set dw_sfxj= ") + (n > 0 ? QStringLiteral("'*'") : QStringLiteral("''")) + QStringLiteral(" where dw_bcbm=") + SqlText(parent));
}

// Both hooks refresh the parent that is stored in the record.
void TJC_DWINFO::AfterSave() { reflagParent(Text(QStringLiteral("dw_sjbm"))); }
void TJC_DWINFO::AfterDelete() { reflagParent(Text(QStringLiteral("dw_sjbm"))); }

// A referencing sales order is named by its number. The children (by dw_bcbm) and the documents in
// dbjl are then counted in that order.
void TJC_DWINFO::CheckDelete() {
    QString k = QString::number(Id());
    // Any row in xs_dd with this partner's dwid blocks the delete, and its djbh appears in the
    // message.
    engine::Value order = tool_.Scalar(QStringLiteral(" select djbh from xs_dd where dwid = ") + k);
    if (!order.isNull()) Fail(QStringLiteral("销售订单号：") + data::fromStd(order.toString()) + QStringLiteral(" 已经发生了，故不能删除"));
    FailIfCount(QStringLiteral("  SELECT count(id) FROM JC_dwINFO where dw_sjbm=") + SqlText(Text(QStringLiteral("dw_bcbm"))), QStringLiteral("有下级节点，故不能删除!!!"));
    FailIfCount(QStringLiteral("select count(id) from dbjl where dwid=") + k, QStringLiteral(" 已经在单据中发生，故不能删除!!!"));
}

// Only one level is moved. If any child is itself a category (flag '*'), the move is refused.
void TJC_DWINFO::MoveUnder(const QString& parentCode) {
    QString old = Text(QStringLiteral("dw_bcbm"));
    if (QueryInt(QStringLiteral(" select count(*) from jc_dwinfo where dw_sjbm = ") + SqlText(old) + QStringLiteral(" and dw_sfxj = '*'")) > 0)
        Fail(QStringLiteral("含有下级目录不能复制"));
    set(QStringLiteral("dw_sjbm"), parentCode);
    // The partner takes the lowest free code under the new parent before it is saved.
    QString code = FirstFreePartnerCode(tool_, parentCode);
    set(QStringLiteral("dw_bcbm"), code);
    Save();
    engine::Dataset kids;
    // The children are found by the old code. Each one gets the lowest free code under the new
    // code, and their saves run the kind check against the new branch.
    tool_.OpenSql(kids, QStringLiteral("select  id from jc_dwinfo where dw_sjbm = ") + SqlText(old));
    for (int r = 0; r < kids.recordCount(); ++r) {
        TJC_DWINFO child(conn_, static_cast<int>(kids.value(r, 0).toInt()));
        child.set(QStringLiteral("dw_sjbm"), code);
        child.set(QStringLiteral("dw_bcbm"), FirstFreePartnerCode(tool_, code));
        child.Save();
    }
}

// ---------- warehouses ----------

const core::TableDef& TJC_CKINFO::Def() {
    static const core::TableDef def(QStringLiteral("JC_CKINFO"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"CK_MC", Col::Text}, {"CK_NO", Col::Text}, {"ID", Col::Int}, {"ck_zhf", Col::Bool}, {"ck_gdcxf", Col::Bool},
                                     {"ck_tyf", Col::Bool}, {"ck_yxfs", Col::Bool}});
    return def;
}
TJC_CKINFO::TJC_CKINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_CKINFO::TJC_CKINFO(engine::Connection* c, int key) : TRecord(c, Def()) { Load(key); }
// New and edited warehouses need different rights.
void TJC_CKINFO::CheckSave() { CheckRight(IsNew ? QStringLiteral("01.08.01") : QStringLiteral("01.08.02")); }
void TJC_CKINFO::CheckDelete() {
    // Deleting needs its own right, and it is refused once any dbjl row uses the warehouse.
    CheckRight(QStringLiteral("01.08.03"));
    FailIfCount(QStringLiteral(" SELECT count(id) FROM dbjl where ckid=") + QString::number(Id()), QStringLiteral("单据已经发生，估不能删除!!!"));
}

// ---------- people ----------

const core::TableDef& TJC_RYINFO::Def() {
    static const core::TableDef def(QStringLiteral("JC_RYINFO"), QStringLiteral("rybh"), core::Key::Typed,
                                    {{"ryxm", Col::Text}, {"rybh", Col::Text}, {"iswxdwf", Col::Bool}, {"tyf", Col::Bool}});
    return def;
}
TJC_RYINFO::TJC_RYINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_RYINFO::TJC_RYINFO(engine::Connection* c, const QString& number) : TRecord(c, Def()) { Load(number); }

// Only a saved record whose key text differs from its loaded value is checked. Each usage query is
// completed with the old key, because references still hold that key.
static void refuseKeyChangeInUse(core::TRecord& r, const QString& keyColumn, const std::vector<std::pair<QString, QString>>& uses) {
    QString before = r.loaded(keyColumn).toString(), now = r.Text(keyColumn);
    if (r.IsNew || before == now) return;
    for (const auto& u : uses) r.FailIfCount(u.first + SqlText(before), u.second);
}

// Rights are checked first, then the number, then the changes to a saved record. The log entry is
// written only after every check has passed.
void TJC_RYINFO::CheckSave() {
    CheckRight(IsNew ? QStringLiteral("01.01.01") : QStringLiteral("01.01.02"));
    if (Text(QStringLiteral("rybh")).trimmed().isEmpty()) Fail(QStringLiteral("人员编号不能为空"));
    if (IsNew == 0) {
        // iswxdwf may switch only when none of the person's stock-in (sc_rkd) or material (sc_lld)
        // rows belong to task lines of the kind being left. sub_whf = 0 is checked when switching
        // on, and sub_whf = 1 when switching off. Rows are matched by the loaded name in sub_czy.
        bool was = loaded(QStringLiteral("iswxdwf")).toBool(), now = Bool(QStringLiteral("iswxdwf"));
        QString name = SqlText(loaded(QStringLiteral("ryxm")).toString());
        if (!was && now &&
            (QueryInt(QStringLiteral("select count(*)  from sc_rkd where sub_fid in (select id from sc_rwdsub where sub_whf=0) and sub_czy=") + name) > 0 ||
             QueryInt(QStringLiteral("select count(*)  from sc_lld where sub_fid in (select id from sc_rwdsub where sub_whf=0) and sub_czy=") + name) > 0))
            Fail(QStringLiteral("已经有发生的单据，不能把属性改成委外!!!"));
        if (was && !now &&
            (QueryInt(QStringLiteral("select count(*)  from sc_rkd where sub_fid in (select id from sc_rwdsub where sub_whf=1) and sub_czy=") + name) > 0 ||
             QueryInt(QStringLiteral("select count(*)  from sc_lld where sub_fid in (select id from sc_rwdsub where sub_whf=1) and sub_czy=") + name) > 0))
            Fail(QStringLiteral("已经有发生的单据，不能把属性改成其他的!!!"));
        refuseKeyChangeInUse(*this, QStringLiteral("rybh"), {{QStringLiteral("  SELECT count(*)  FROM JC_WHDEINFO where sub_rybh="), QStringLiteral("已经有发生的记录，估不能修改编号!!!")}});
    }
    core::WriteLog(conn_, QStringLiteral("人员名册及委外单位"), (IsNew ? QStringLiteral("新增 ") : QStringLiteral("编辑 ")) + Text(QStringLiteral("ryxm")));
}

void TJC_RYINFO::CheckDelete() {
    CheckRight(QStringLiteral("01.01.03"));
    // Usage is checked with the loaded number, so an unsaved edit of rybh does not hide the
    // records that use it.
    FailIfCount(QStringLiteral("  SELECT count(*)  FROM JC_WHDEINFO where sub_rybh=") + SqlText(loaded(QStringLiteral("rybh")).toString()), QStringLiteral("已经有发生的记录，估不能删除!!!"));
    core::WriteLog(conn_, QStringLiteral("人员名册及委外单位"), QStringLiteral("删除 ") + Text(QStringLiteral("ryxm")));
}

// ---------- processes ----------

const core::TableDef& TJC_GXINFO::Def() {
    static const core::TableDef def(QStringLiteral("JC_GXINFO"), QStringLiteral("GXBH"), core::Key::Typed,
                                    {{"GXMC", Col::Text}, {"GXBH", Col::Text}, {"xsgz", Col::Int}, {"gzmc", Col::Text}, {"ljmc", Col::Text}, {"whf", Col::Bool}});
    return def;
}
TJC_GXINFO::TJC_GXINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_GXINFO::TJC_GXINFO(engine::Connection* c, const QString& number) : TRecord(c, Def()) { Load(number); }

// The number and the content are trimmed before they are stored. Blank values fail before anything
// is set.
void TJC_GXINFO::SetNumber(const QString& n) {
    if (n.trimmed().isEmpty()) Fail(QStringLiteral("工序编号不能为空!!!"));
    set(QStringLiteral("GXBH"), n.trimmed());
}
void TJC_GXINFO::SetContent(const QString& c) {
    if (c.trimmed().isEmpty()) Fail(QStringLiteral("工序名称不能为空!!!"));
    set(QStringLiteral("GXMC"), c.trimmed());
}

// The key-change check and the delete check share these usages, so both refuse in the same cases:
// route steps and task lines.
static const std::vector<std::pair<QString, QString>>& processUses() {
    static const std::vector<std::pair<QString, QString>> u = {
        {QStringLiteral("select count(*) from jc_gxgy where gy_gxbh="), QStringLiteral("在工艺路线表中已经有发生的记录，故不能删除")},
        {QStringLiteral(" select count(*) from sc_rwdsub where sub_gxbh="), QStringLiteral("已经在部件加工卡中发生，故不能删除")},
    };
    return u;
}

// The stored number and name are checked as they are, not trimmed.
void TJC_GXINFO::CheckSave() {
    CheckRight(IsNew ? QStringLiteral("01.02.01") : QStringLiteral("01.02.02"));
    if (Text(QStringLiteral("GXBH")).isEmpty()) Fail(QStringLiteral("工序编号不能为空!!!"));
    if (Text(QStringLiteral("GXMC")).isEmpty()) Fail(QStringLiteral("工序名称不能为空!!!"));
    refuseKeyChangeInUse(*this, QStringLiteral("GXBH"), processUses());
}

// This runs after the write, so the saved row counts once. A count above 1 means another process
// has the same GXMC and gzmc.
void TJC_GXINFO::AfterSave() {
    FailIf(QueryInt(QStringLiteral(" select count(*) from JC_GXINFO where gxmc = ") + SqlText(Text(QStringLiteral("GXMC"))) + QStringLiteral("  and gzmc=") +
                    SqlText(Text(QStringLiteral("gzmc")))) > 1,
           QStringLiteral("加工内容不能重复!!!"));
}

void TJC_GXINFO::CheckDelete() {
    CheckRight(QStringLiteral("01.02.03"));
    for (const auto& u : processUses()) FailIfCount(u.first + SqlText(loaded(QStringLiteral("GXBH")).toString()), u.second);
}

// ---------- short lists, accounts, limits ----------

const core::TableDef& TJC_QTLX::Def() {
    static const core::TableDef def(QStringLiteral("JC_QTLX"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"ZDLX", Col::Text}, {"SVALUE", Col::Text}, {"ID", Col::Int}});
    return def;
}
TJC_QTLX::TJC_QTLX(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_QTLX::TJC_QTLX(engine::Connection* c, int key) : TRecord(c, Def()) { Load(key); }

const core::TableDef& TJC_ZKINFO::Def() {
    static const core::TableDef def(QStringLiteral("JC_ZKINFO"), QStringLiteral("ID"), core::Key::ProgramId,
                                    {{"zk_lx", Col::Text}, {"zk_mc", Col::Text}, {"ID", Col::Int}});
    return def;
}
TJC_ZKINFO::TJC_ZKINFO(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TJC_ZKINFO::TJC_ZKINFO(engine::Connection* c, int key) : TRecord(c, Def()) { Load(key); }

const core::TableDef& TCK_CKXX::Def() {
    static const core::TableDef def(QStringLiteral("CK_CKXX"), QStringLiteral("autoid"), core::Key::Identity,
                                    {{"autoid", Col::Int}, {"sub_xx2", Col::Float}, {"sub_xx1", Col::Float}, {"sub_ckid", Col::Int}, {"sub_wpid", Col::Int}});
    return def;
}
TCK_CKXX::TCK_CKXX(engine::Connection* c) : TRecord(c, Def()) { IsNew = 1; }
TCK_CKXX::TCK_CKXX(engine::Connection* c, int autoid) : TRecord(c, Def()) { Load(autoid); }
// Every row with this item and warehouse is counted, including this record's own saved row. So the
// function is also true for a loaded record.
bool TCK_CKXX::PairExists() {
    return QueryInt(QStringLiteral(" SELECT count(*) FROM ck_ckxx where sub_wpid = ") + QString::number(Int(QStringLiteral("sub_wpid"))) +
                    QStringLiteral(" and sub_ckid = ") + QString::number(Int(QStringLiteral("sub_ckid")))) > 0;
}

} // namespace master
