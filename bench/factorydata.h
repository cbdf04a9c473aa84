/*
 * Generates, or reuses when kept, one fixed SQLite account set for the benchmarks: master data
 * first, then five years of stock documents written straight into the restored template through
 * prepared statements. Prepare restores the template through RestoreBenchAccountSet and drops the
 * document indexes. It then fills items, warehouses, partners and limits through makeMaster and
 * lets one Writer fill each year through makeYear, before it recreates the indexes and commits. A
 * fixed-seed Rng shared by every step makes the data repeat from run to run, and a stamp file
 * decides whether a kept folder may be reused. ParseOptions and Finish bracket a benchmark's use
 * of the folder.
 */
#pragma once
// The factory-volume account set every benchmark shares: a bearing factory's item tree of 50,000
// rows (8 top groups, 80 sub-groups, 400 third-level groups, the rest items), 8 warehouses, 400
// partners, 2,000,000 stock lines over the five fiscal years 2022–2026 with 400,000 in the login
// year 2026, in the document types the factory writes (openings, production issues and receipts,
// purchases, outsourcing, sales, transfers, assembly, overflow and loss, other receipts and
// issues), stock limits and size texts.
//
// Deterministic: the same data on every machine and every run. The account set is the empty
// template restored as "bench" into <folder>/data; with --keep <folder> it stays there and the next
// run reuses it (it is made again when the template or this generator changed).
//
//   factory::Options o = factory::ParseOptions(argc, argv, "pmain-stockreports-bench");
//   factory::Summary s = factory::Prepare(o);     // generates or reuses
//   ... TDM on o.folder/data, database "bench", login year factory::kLoginYear ...
#include "benchsupport.h"
#include <sqlite3.h>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace factory {

// Years run from kFirstYear for kYears; makeYear writes years before kLoginYear as closed.
constexpr int kFirstYear = 2022;
constexpr int kLoginYear = 2026;
constexpr int kYears = 5;
// makeYear writes exactly this many lines per year, openings included, so five years give
// 2,000,000.
constexpr int kLinesPerYear = 400000;
constexpr int kWarehouses = 8;
// Fan-out per parent: 8 top groups, 10 sub-groups each and 5 third-level groups under each
// sub-group, 488 groups in all.
constexpr int kTopGroups = 8, kSubGroups = 10, kThirdGroups = 5;      // per parent
constexpr int kItemRows = 50000;                                        // groups and items, without the root
constexpr int kPartners = 400;
// Part of the stamp, so changing it forces a kept folder to be generated again.
constexpr const char* kVersion = "factory-1";

struct Options {
    std::string folder;     // holds data/bench.mdf
    bool keep = false;      // reuse and keep the folder
};

// Filled from counts of the database when a kept folder is reused, otherwise from the generator's
// own totals.
struct Summary {
    bool generated = false;
    double seconds = 0;
    int items = 0, leaves = 0, documents = 0, lines = 0;
};

// --keep <folder> (or --keep alone: a fixed folder under the temporary directory).
inline Options ParseOptions(int argc, char** argv, const char* defaultName) {
    Options o;
    o.folder = (std::filesystem::temp_directory_path() / defaultName).string();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--keep") {
            o.keep = true;
            // The next argument becomes the folder unless it starts with '-': "--keep dir" sets
            // the folder, "--keep --x" keeps the default; other arguments are ignored here.
            if (i + 1 < argc && argv[i + 1][0] != '-') o.folder = argv[++i];
        }
    }
    return o;
}

namespace detail {

// A small deterministic generator (the standard distributions differ between libraries).
struct Rng {
    // mt19937_64's output sequence is fixed by the C++ standard, so the helpers build values from
    // raw draws only. skewed squares a unit draw: for n = 100, u = 0.5 gives 25, and since u² <
    // 0.25 for half of all draws, half the results fall in the first quarter.
    std::mt19937_64 g;
    explicit Rng(uint64_t seed) : g(seed) {}
    uint64_t next() { return g(); }
    // Plain modulo of a raw draw; n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // Keeps the top 53 bits of the draw and scales them into [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }
    // skewed towards the start: a few items move a lot, most a little
    int skewed(int n) { double u = unit(); return std::min(n - 1, static_cast<int>(n * u * u)); }
};

// Binds parameters in call order: k is the last bound index, so each chain must supply exactly the
// placeholders in SQL order. run steps once, resets and rewinds k so the next row binds from index
// 1 again. The constructor throws SQLite's message when the SQL does not prepare.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    int k = 0;
    Stmt(sqlite3* h, const char* sql) {
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(h));
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt& i(long long v) { sqlite3_bind_int64(s, ++k, v); return *this; }
    Stmt& d(double v) { sqlite3_bind_double(s, ++k, v); return *this; }
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as fmt results may end
    // right after the call.
    Stmt& t(const std::string& v) { sqlite3_bind_text(s, ++k, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT); return *this; }
    void run() {
        sqlite3_step(s);
        sqlite3_reset(s);
        k = 0;
    }
};

// Runs one or more statements; on failure it throws the SQLite message with the first 120
// characters of the SQL.
inline void exec(sqlite3* h, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(m + " in " + sql.substr(0, 120));
    }
}

// Formats one integer; since the argument is long long, every format passed uses an ll conversion.
inline std::string fmt(const char* f, long long a) {
    char b[64];
    std::snprintf(b, sizeof b, f, a);
    return b;
}

// Rounds half away from zero to cents: 2.346 gives 235 / 100 = 2.35, -1.236 gives -124 / 100 =
// -1.24.
inline double round2(double v) { return static_cast<double>(static_cast<long long>(v * 100 + (v >= 0 ? 0.5 : -0.5))) / 100; }

// Every index of the template's DBJL/DBJLSUB, so that they can be dropped for the bulk load and made again.
inline std::vector<std::pair<std::string, std::string>> storeIndexes(sqlite3* h) {
    // Automatic indexes have null sql and are excluded, so each returned name can be dropped and
    // its CREATE text run again; lower() matches the table names in any case.
    std::vector<std::pair<std::string, std::string>> out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND lower(tbl_name) IN ('dbjl','dbjlsub')", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    return out;
}

// What the kept folder was made from: this generator and the template's schema.
inline std::string stamp() {
    sqlite3* h = nullptr;
    // PMAIN_PROGRAM_DIR is joined without a separator, so it has to end in one.
    std::string tpl = std::string(PMAIN_PROGRAM_DIR) + "NEWTPLBASE";
    std::string all = kVersion;
    // When the template cannot be opened, the hash covers kVersion alone.
    if (sqlite3_open_v2(tpl.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT ifnull(sql,'') FROM sqlite_master ORDER BY name", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) all += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    // The stamp is the version followed by a hash of the version plus all schema SQL in name
    // order.
    return std::string(kVersion) + " " + std::to_string(std::hash<std::string>{}(all));
}

// Master data ------------------------------------------------------------------------------------

struct Item {
    // top is the index of the leaf's top group, which storeOf maps to its warehouse; secondary
    // drives the secondary quantity in Writer::line.
    int id;
    int top;          // 0..7
    double cost;
    bool secondary;   // has a secondary unit
};

struct Master {
    // items holds leaves only; byTop stores indexes into items, not item ids.
    std::vector<Item> items;                  // leaves only
    std::vector<std::vector<int>> byTop;      // leaf indexes per top group
    // Partner ids per group from makeMaster, 99 in each.
    std::vector<int> suppliers, processors, customers, departments;
};

inline const char* const kTopNames[kTopGroups] = {"原材料", "锻件及车件", "套圈半成品", "成品轴承", "工量具", "辅助材料", "包装材料", "备品备件"};
inline const char* const kTopNo[kTopGroups] = {"YCL", "DJ", "TQ", "CP", "GJ", "FL", "BZ", "BJ"};
inline const char* const kLeafNames[kTopGroups][4] = {
    {"轴承钢圆钢", "轴承钢管", "钢球", "保持架"},        {"内圈锻件", "外圈锻件", "内圈车件", "外圈车件"},
    {"内圈", "外圈", "滚子", "密封圈"},                  {"深沟球轴承", "圆锥滚子轴承", "圆柱滚子轴承", "调心球轴承"},
    {"车刀", "砂轮", "内径量表", "卡规"},                {"切削液", "防锈油", "研磨膏", "清洗剂"},
    {"纸箱", "塑料袋", "防锈纸", "托盘"},                {"轴承座", "皮带", "电机", "液压件"}};
inline const char* const kUnits[kTopGroups] = {"千克", "件", "件", "套", "把", "千克", "个", "件"};
inline const char* const kStores[kWarehouses] = {"原材料库", "锻件库", "半成品库", "成品库", "工具库", "辅料库", "包装库", "备件库"};

inline std::string model(int k) {
    static const char* series[] = {"60", "62", "63", "302", "322", "NU2", "NJ3", "12"};
    return series[k % 8] + fmt("%02lld", 4 + (k / 8) % 17);
}
inline std::string size(int k) { return fmt("%lld", 10 + k % 90) + "×" + fmt("%lld", 30 + (k * 7) % 120) + "×" + fmt("%lld", 8 + (k * 3) % 30); }

inline Master makeMaster(sqlite3* h, Rng& rng) {
    Master m;
    m.byTop.resize(kTopGroups);
    Stmt it(h, "INSERT INTO JC_WPINFO(ID,WP_NO,WP_MC,WP_XH,WP_GG,WP_JLDW,WP_CCBM,WP_SJBM,WP_CS,WP_XJCS,WP_LSJG,WP_TYF,WP_SFXJ,wp_cbjg,WP_RGFY,WP_BZ,"
               "WP_ISCPF,wp_fzdw,wp_lb1,wp_lb2,wp_lb3,wp_tj,wp_kgs,wp_wlsx,wp_chk,wp_sccxf,wp_dj) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,0,?,?,?,0,'',?,?,?,?,?,?,?,'01',0,0,?)");
    // Ids start at 2, after the root row that Prepare subtracts when counting; one counter serves
    // groups and leaves, so ids follow depth-first tree order.
    int id = 2;
    // 8 + 80 + 400 = 488 groups, leaving 49,512 leaves for the 400 third-level groups.
    const int groups = kTopGroups + kTopGroups * kSubGroups + kTopGroups * kSubGroups * kThirdGroups;
    const int leaves = kItemRows - groups;
    const int third = kTopGroups * kSubGroups * kThirdGroups;
    // Group rows get "*" in WP_SFXJ, which Prepare's leaf count excludes, and their number of
    // children in WP_XJCS; the binding order follows the INSERT's placeholders.
    auto group = [&](const std::string& no, const std::string& name, const std::string& code, const std::string& parent, int level, int children,
                     const std::string& lb1, const std::string& lb2) {
        it.i(id++).t(no).t(name).t("").t("").t("").t(code).t(parent).i(level).i(children).i(0).t("*").d(0).i(0).t("").t(lb1).t(lb2).t(lb2).t("").d(0).d(0).run();
    };
    int leafIndex = 0;
    for (int a = 0; a < kTopGroups; ++a) {
        // Codes chain 5-digit segments: top 1 is 00001, its second sub-group 0000100002, and a
        // leaf adds a fourth segment; tops have the parent 00000.
        std::string ca = fmt("%05lld", a + 1);
        group(kTopNo[a], kTopNames[a], ca, "00000", 1, kSubGroups, kTopNo[a], kTopNo[a]);
        for (int b = 0; b < kSubGroups; ++b) {
            std::string cb = ca + fmt("%05lld", b + 1), nb = std::string(kTopNo[a]) + fmt(".%02lld", b + 1);
            group(nb, std::string(kLeafNames[a][b % 4]) + fmt("%lld类", b + 1), cb, ca, 2, kThirdGroups, kTopNo[a], nb);
            for (int c = 0; c < kThirdGroups; ++c) {
                std::string cc = cb + fmt("%05lld", c + 1), nc = nb + fmt(".%lld", c + 1);
                int g = (a * kSubGroups + b) * kThirdGroups + c;
                // 49,512 / 400 is 123 with remainder 312, so third-level groups 0 to 311 get 124
                // leaves and the rest 123.
                int count = leaves / third + (g < leaves % third ? 1 : 0);
                group(nc, std::string(kLeafNames[a][b % 4]) + model(g), cc, cb, 3, count, kTopNo[a], nb);
                for (int k = 0; k < count; ++k, ++leafIndex) {
                    // A base cost per top group times 0.5 to 2.5: top 3 with a unit draw of 0.5
                    // gives 40 × 1.5 = 60.
                    double cost = round2((a == 0 ? 6 : a == 3 ? 40 : a == 4 ? 25 : 3) * (0.5 + rng.unit() * 2));
                    // Tops 0 and 5 always have a secondary unit, the other tops only on every
                    // seventh leaf of a third-level group.
                    bool sec = a == 0 || a == 5 || (k % 7 == 0);
                    std::string tj = a == 3 ? (k % 10 == 0 ? "精品" : k % 10 == 1 ? "P6" : "") : "";
                    // Leaf rows: level 4, no children, empty WP_SFXJ, WP_TYF set on every 97th
                    // leaf, and the leaf's code as a fourth segment under its third-level code.
                    it.i(id).t(nc + fmt(".%03lld", k + 1)).t(kLeafNames[a][b % 4]).t(model(g + k)).t(size(leafIndex)).t(kUnits[a]).t(cc + fmt("%05lld", k + 1))
                        .t(cc).i(4).i(0).i(leafIndex % 97 == 0 ? 1 : 0).t("").d(cost).i(a == 3 ? 1 : 0).t(sec ? "千克" : "").t(kTopNo[a]).t(nb).t(model(g))
                        .t(tj).d(sec ? round2(0.1 + rng.unit() * 3) : 0).d(cost).run();
                    // Records the id just bound; it is advanced only after this.
                    m.items.push_back({id, a, cost, sec});
                    m.byTop[a].push_back(leafIndex);
                    ++id;
                }
            }
        }
    }
    // warehouses: every one allows negative stock, so later benchmark writes never fail on it
    Stmt ck(h, "INSERT INTO JC_CKINFO(ID,CK_NO,CK_MC,ck_zhf,ck_gdcxf,ck_tyf,ck_yxfs,ck_chk,ck_jsf) VALUES (?,?,?,0,?,0,1,0,?)");
    // Ids 1 to 8 match storeOf; ck_zhf is 1 only for warehouse 8 and ck_gdcxf only for warehouse
    // 4.
    for (int w = 0; w < kWarehouses; ++w) ck.i(w + 1).t(fmt("%02lld", w + 1)).t(kStores[w]).i(w == 7 ? 1 : 0).i(w == 3 ? 1 : 0).run();
    // partners under four groups (ids 1 and 2 are the template's own)
    Stmt dw(h, "INSERT INTO JC_DWINFO(ID,dw_no,dw_mc,dw_lxr,dw_lxdh,dw_lx,dw_sjbm,dw_bcbm,dw_sfxj,dw_tyf,dw_jsr,dw_tgwl,dw_dwdz) VALUES (?,?,?,'','',?,?,?,?,0,'','','')");
    const char* gno[4] = {"G", "J", "K", "B"};
    const char* gname[4] = {"供应商", "外协加工商", "客户", "车间班组"};
    const char* glx[4] = {"G", "G", "K", "G"};
    const char* place[10] = {"杭州", "宁波", "无锡", "常州", "上海", "苏州", "济南", "洛阳", "瓦房店", "襄阳"};
    const char* kind[4] = {"钢材贸易公司", "轴承套圈加工厂", "机电设备公司", "车间"};
    int pid = 3;
    // (400 - 4) / 4 = 99 partners per group, so four group rows and 396 partners give 400 rows
    // with ids 3 to 402.
    int per = (kPartners - 4) / 4;
    for (int g = 0; g < 4; ++g) {
        // Group codes run from 00003 to 00006; each partner code adds a 5-digit segment to its
        // group's code.
        std::string gcode = fmt("%05lld", g + 3);
        dw.i(pid++).t(gno[g]).t(gname[g]).t(glx[g]).t("00000").t(gcode).t("*").run();
        for (int k = 0; k < per; ++k) {
            std::string name = g == 3 ? std::string("第") + fmt("%lld", k + 1) + "生产班组" : std::string(place[k % 10]) + fmt("%lld", k + 1) + "号" + kind[g];
            dw.i(pid).t(std::string(gno[g]) + fmt("%03lld", k + 1)).t(name).t(glx[g]).t(gcode).t(gcode + fmt("%05lld", k + 1)).t("").run();
            (g == 0 ? m.suppliers : g == 1 ? m.processors : g == 2 ? m.customers : m.departments).push_back(pid);
            ++pid;
        }
    }
    // fiscal years, size texts, stock limits
    Stmt sy(h, "INSERT INTO SYSCS(ID,CSMC,VALUE1,ksrq,jsrq,nf,jwf) VALUES (?,'开账标志',1,?,?,?,0)");
    // One row per fiscal year, from its first to its last day.
    for (int y = 0; y < kYears; ++y) sy.i(y + 1).t(fmt("%lld-01-01", kFirstYear + y)).t(fmt("%lld-12-31", kFirstYear + y)).i(kFirstYear + y).run();
    Stmt qt(h, "INSERT INTO JC_QTLX(ID,ZDLX,SVALUE) VALUES (?,'规格',?)");
    // 300 size texts with ids 1000 to 1299, the same texts that size() gives the first 300 leaves.
    for (int k = 0; k < 300; ++k) qt.i(1000 + k).t(size(k)).run();
    Stmt xx(h, "INSERT INTO CK_CKXX(sub_wpid,sub_ckid,sub_xx1,sub_xx2) VALUES (?,?,?,?)");
    // A limit on every tenth leaf, in the warehouse of its top group: a lower value of 50 to 549
    // and an upper one of 5000.
    for (size_t k = 0; k < m.items.size(); k += 10) {
        const Item& x = m.items[k];
        xx.i(x.id).i(x.top + 1).d(50 + rng.below(500)).d(5000).run();
    }
    return m;
}

// Stock documents ------------------------------------------------------------------------------

struct DocType {
    // sign is the line direction passed as sub_fg (0 for the twin types, which set their own);
    // weight is the type's relative chance; tops lists up to three groups, a -1 ending the list
    // early.
    int djlx, sign, weight;
    const char* djmc;
    const char* fjsm;
    const char* prefix;
    int tops[3];       // item groups it moves (-1: none)
    int partnerKind;   // 0 supplier, 1 processor, 2 customer, 3 department, 4 the workshop (2)
};

// per 1,000 documents of a year
inline const DocType kDocTypes[] = {
    {13, 1, 50, "其他入库单", "其他入库", "RK", {5, 6, 7}, 0},      {23, -1, 80, "其他出库单", "其他出库", "CK", {4, 5, 6}, 3},
    {2301, -1, 10, "返工出库", "返工出库", "FC", {2, 3, -1}, 3},       {2302, 1, 10, "返工入库", "返工入库", "FR", {2, 3, -1}, 3},
    {2303, 1, 40, "采购入库", "采购入库", "CG", {0, 5, 7}, 0},         {301, -1, 20, "委外加工单出库单", "", "WJ", {0, -1, -1}, 1},
    {302, 1, 40, "委外加工单入库单", "", "WR", {1, -1, -1}, 1},       {101, 1, 160, "生产工序入库", "", "RKD", {1, 2, 3}, 4},
    {201, -1, 160, "生产工序领料", "", "LLD", {0, 1, 2}, 4},           {1011, 1, 20, "生产工序报废料入库", "", "BF", {1, 2, -1}, 4},
    {1103, 1, 20, "深浅圈入库", "", "SQ", {2, -1, -1}, 4},              {21, -1, 120, "销售出库单", "", "XS", {3, -1, -1}, 2},
    {22, 1, 10, "销售退货单", "", "XT", {3, -1, -1}, 2},               {501, 0, 60, "调拨单", "", "DB", {0, 2, 3}, 4},
    {801, 1, 10, "生产报溢单", "", "BY", {2, 3, 4}, 4},                {802, -1, 10, "生产报损单", "", "BS", {2, 3, 4}, 4},
    {401, 0, 40, "生产组装单", "", "ZP", {3, -1, -1}, 4},              {701, 0, 10, "调换单", "", "DH", {3, -1, -1}, 2},
};

// Top group g lives in warehouse g + 1.
inline int storeOf(int top) {
    static const int s[kTopGroups] = {1, 2, 3, 4, 5, 6, 7, 8};
    return s[top];
}

class Writer {
public:
    // Both statements are prepared once and rebound for every row.
    Writer(sqlite3* h, const Master& m, Rng& rng)
        : m_(m), rng_(rng),
          head_(h, "INSERT INTO DBJL(ID,DJLX,DWID,DJRQ,sh,djbh,bz,ckid,zkid,sfje,yhje,zdr,djmc,fjsm,glid,xsh,cldwid,yjbz,nf,fbid) "
                   "VALUES (?,?,?,?,1,?,?,?,0,0,0,?,?,?,?,?,0,?,?,0)"),
          line_(h, "INSERT INTO DBJLSUB(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_wpdj,sub_wpje,sub_cbj,sub_bz,sub_ckid,sub_scph,sub_a1,sub_fzsl,sub_fzwpid,"
                   "sub_jgsl,sub_jgrks,sub_wprks,sub_dgqs,sub_ddid,sub_ddsubid,sub_ddbh,sub_fhid,sub_fhsubid,sub_fhbh,sub_cgddid,sub_cgddsubid,sub_cgddh,"
                   "sub_dfb,sub_ckdj,sub_js,sub_kgs,sub_zzl,sub_djrq,sub_order,sub_xh,sub_jzxh,sub_yjbz,sub_qcsjf,sub_nf) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,'',?,0,0,0,0,0,0,0,'',0,0,'',0,0,'',0,0,0,0,0,?,?,0,0,0,?,?)") {}

    // Running totals over all years; documents also gives the next header id.
    int documents = 0, lines = 0;

    // One header; returns its id.
    int header(int djlx, int partner, const std::string& date, const std::string& djbh, const std::string& bz, int store, const char* djmc, const char* fjsm,
               int glid, int xsh, int yjbz, int year) {
        // Ids are 1, 2, 3 … in write order; the maker name rotates over three values by id.
        int id = ++documents;
        head_.i(id).i(djlx).i(partner).t(date).t(djbh).t(bz).i(store).t(zdr_[id % 3]).t(djmc).t(fjsm).i(glid).i(xsh).i(yjbz).i(year).run();
        return id;
    }
    void line(int doc, const Item& x, double qty, int fg, double price, int store, const std::string& date, int dateKey, int year, bool opening) {
        // The line cost is the item cost ±10%, rounded to cents.
        double cost = round2(x.cost * (0.9 + rng_.unit() * 0.2));
        // 30% of lines get a batch: "P", the last four digits of year and month (dateKey / 100 %
        // 10000), and three digits below 200.
        std::string batch = rng_.chance(0.3) ? "P" + std::to_string(dateKey / 100 % 10000) + fmt("%03lld", rng_.below(200)) : std::string();
        // The date key times 10^7 plus a running serial orders lines by date and then by write
        // order; the serial wraps only after 10,000,000 lines.
        double order = static_cast<double>(dateKey) * 1e7 + (++serial_ % 10000000);
        // The amount is rounded to four decimals; items with a secondary unit get a secondary
        // quantity of 0.37 times the quantity.
        line_.i(doc).i(x.id).d(qty).i(fg).d(price).d(std::round(qty * price * 10000) / 10000).d(cost).t(rng_.chance(0.05) ? "回用品" : "").i(store).t(batch)
            .d(x.secondary ? round2(qty * 0.37) : 0).t(date).d(order).i(opening ? 1 : 0).i(year).run();
        ++lines;
    }

private:
    const Master& m_;
    Rng& rng_;
    Stmt head_, line_;
    long long serial_ = 0;
    const char* zdr_[3] = {"管理员", "仓库主管", "保管员"};
};

inline std::string dateText(int y, int mo, int d) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, mo, d);
    return b;
}

inline int daysIn(int y, int mo) {
    static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return d[mo - 1] + (mo == 2 && y % 4 == 0 ? 1 : 0);
}

// Writes one year: the openings first, then documents day by day until the year holds exactly
// kLinesPerYear lines.
inline void makeYear(Writer& w, const Master& m, Rng& rng, int year) {
    const int target = kLinesPerYear;
    int startLines = w.lines;
    std::string jan1 = dateText(year, 1, 1);
    int closed = year < kLoginYear ? 1 : 0;
    // opening documents: one per warehouse, the carried-forward stock of its group's busiest items
    for (int s = 0; s < kWarehouses; ++s) {
        // Warehouse s is filled from top group s, since warehouses and top groups pair one to one;
        // every opening line uses partner 1 and the key YYYY0101.
        int doc = w.header(100, 1, jan1, fmt("QC%lld", year) + fmt("%04lld", s + 1), "上年结转", s + 1, "库存初始化", "", 0, 0, closed, year);
        const auto& items = m.byTop[s];
        // Up to 1000 leaves each, the first in tree order, so 8,000 opening lines count toward the
        // year's target.
        for (int k = 0; k < 1000 && k < static_cast<int>(items.size()); ++k) {
            const Item& x = m.items[items[k]];
            w.line(doc, x, 100 + rng.below(5000), 1, x.cost, s + 1, jan1, year * 10000 + 101, year, true);
        }
    }
    int weightSum = 0;
    for (const auto& t : kDocTypes) weightSum += t.weight;
    int serial = 0;
    // one document of a type drawn by weight, dated d; returns the lines it wrote
    auto document = [&](const std::string& date, int key, int yj) {
        // Lines still allowed this year; the counts below never let a document exceed it.
        int remaining = target - (w.lines - startLines);
        // Weighted draw: with pick 135, the first weight of 50 leaves 85, the second of 80 leaves
        // 5, so the third type is taken.
        int pick = rng.below(weightSum);
        const DocType* t = &kDocTypes[0];
        for (const auto& c : kDocTypes) {
            if (pick < c.weight) { t = &c; break; }
            pick -= c.weight;
        }
        bool pair = t->djlx == 501 || t->djlx == 401 || t->djlx == 701;
        // Twin types write two lines per item, so with fewer than 2 lines left the first type is
        // used instead.
        if (pair && remaining < 2) t = &kDocTypes[0];
        // Recomputed because the fallback type is not a twin type.
        pair = t->djlx == 501 || t->djlx == 401 || t->djlx == 701;
        int tops = 0;
        while (tops < 3 && t->tops[tops] >= 0) ++tops;
        // One of the type's listed groups, which fixes the warehouse and the item pool.
        int top = t->tops[rng.below(tops)];
        // Kind 4 uses partner id 2 on every document.
        int partner = t->partnerKind == 0 ? m.suppliers[rng.skewed(static_cast<int>(m.suppliers.size()))]
                    : t->partnerKind == 1 ? m.processors[rng.skewed(static_cast<int>(m.processors.size()))]
                    : t->partnerKind == 2 ? m.customers[rng.skewed(static_cast<int>(m.customers.size()))]
                    : t->partnerKind == 3 ? m.departments[rng.below(static_cast<int>(m.departments.size()))] : 2;
        // 1 to 8 items, halved (at least 1) for twin types, then cut to what remains: with 3 lines
        // left a twin type gets 1 item and writes 2 lines.
        int n = 1 + rng.below(8);
        if (pair) n = std::max(1, n / 2);
        n = std::min(n, pair ? remaining / 2 : remaining);
        // Prefix, date key and a 4-digit per-year serial; the same serial goes into glid to tie
        // twin documents together.
        std::string no = std::string(t->prefix) + std::to_string(key) + fmt("%04lld", ++serial % 10000);
        std::string bz = rng.chance(0.1) ? "急件" : rng.chance(0.05) ? "客户'加急'" : "";
        int store = storeOf(top);
        const auto& pool = m.byTop[top];
        std::vector<const Item*> picked;
        for (int k = 0; k < n; ++k)
            picked.push_back(&m.items[pool[rng.below(2) ? rng.skewed(static_cast<int>(pool.size())) : rng.below(static_cast<int>(pool.size()))]]);
        auto qtyOf = [&](const Item& x) { return static_cast<double>(x.top == 0 || x.top == 5 ? 10 + rng.below(2000) : 1 + rng.below(400)); };
        int before = w.lines;
        if (t->djlx == 501) {   // a transfer: out of one warehouse (twin flag), into another
            // The next warehouse, wrapping round: 8 goes to 1, 3 goes to 4.
            int to = 1 + (store % kWarehouses);
            int out = w.header(501, 2, date, no + "C", bz, store, t->djmc, "", serial, 1, yj, year);
            int in = w.header(502, 2, date, no + "R", bz, to, t->djmc, "", serial, 0, yj, year);
            for (const Item* x : picked) {
                double q = qtyOf(*x);
                w.line(out, *x, q, -1, x->cost, store, date, key, year, false);
                w.line(in, *x, q, 1, x->cost, to, date, key, year, false);
            }
        } else if (t->djlx == 401) {   // assembly: the product in, its parts out (twin flag)
            int in = w.header(401, 2, date, no, bz, store, t->djmc, "", serial, 0, yj, year);
            // Parts come from top group 2 at twice the product quantity and leave from warehouse
            // 3.
            int out = w.header(402, 2, date, no + "L", bz, 3, t->djmc, "", serial, 1, yj, year);
            for (const Item* x : picked) {
                double q = qtyOf(*x);
                w.line(in, *x, q, 1, x->cost, store, date, key, year, false);
                const Item& part = m.items[m.byTop[2][rng.below(static_cast<int>(m.byTop[2].size()))]];
                w.line(out, part, q * 2, -1, part.cost, 3, date, key, year, false);
            }
        } else if (t->djlx == 701) {   // an exchange: goods back from the customer, others out
            int out = w.header(701, partner, date, no, bz, store, t->djmc, "", serial, 0, yj, year);
            // Both halves carry type 701 and differ only in xsh 0 or 1.
            int in = w.header(701, partner, date, no + "H", bz, store, t->djmc, "", serial, 1, yj, year);
            for (const Item* x : picked) {
                double q = qtyOf(*x);
                w.line(out, *x, q, -1, x->cost, store, date, key, year, false);
                w.line(in, *x, q, 1, x->cost, store, date, key, year, false);
            }
        } else {
            int doc = w.header(t->djlx, partner, date, no, bz, store, t->djmc, t->fjsm, t->partnerKind == 4 ? serial : 0, 0, yj, year);
            for (const Item* x : picked) {
                // a production line now and then books into another warehouse than its header's
                int ls = t->partnerKind == 4 && rng.chance(0.05) ? 1 + rng.below(kWarehouses) : store;
                // Sales and sales returns are priced at 1.3 times cost; every other type at cost.
                double price = t->djlx == 21 || t->djlx == 22 ? round2(x->cost * 1.3) : x->cost;
                w.line(doc, *x, qtyOf(*x), t->sign, price, ls, date, key, year, false);
            }
        }
        // The lines written, which the day loop subtracts from its quota.
        return w.lines - before;
    };
    // documents spread over the days of the year until the year holds its lines
    int days = 0;
    for (int mo = 1; mo <= 12; ++mo) days += daysIn(year, mo);
    // The lines left after the openings spread evenly: 392,000 over 365 days is about 1,074 a day.
    double perDay = (target - (w.lines - startLines)) / static_cast<double>(days);
    double due = 0;
    for (int mo = 1; mo <= 12; ++mo) {
        for (int d = 1; d <= daysIn(year, mo); ++d) {
            due += perDay;
            std::string date = dateText(year, mo, d);
            int key = year * 10000 + mo * 100 + d;
            // 1 for closed years and for the first ten months of the login year.
            int yj = closed || (year == kLoginYear && mo < 11) ? 1 : 0;
            // Documents are written while at least one line is owed; a large document drives due
            // negative and later days make it up. On the last day the loop runs until the target
            // is reached, so rounding leftovers land there.
            bool last = mo == 12 && d == 31;
            while ((due >= 1 || last) && w.lines - startLines < target) due -= document(date, key, yj);
        }
    }
}

} // namespace detail

// Makes the account set in o.folder (or reuses the kept one) and describes it.
inline Summary Prepare(const Options& o) {
    namespace fs = std::filesystem;
    using namespace detail;
    Summary s;
    // The stamp is written only after a full generation, so an interrupted run leaves none and the
    // next run generates again.
    std::string db = o.folder + "/data/bench.mdf", marker = o.folder + "/factory.stamp";
    std::string want = stamp();
    // Reuse needs --keep, the database and a stamp equal to the current one; anything else
    // rebuilds from scratch.
    if (o.keep && fs::exists(db) && fs::exists(marker)) {
        std::ifstream in(marker);
        std::string have;
        std::getline(in, have);
        if (have == want) {
            sqlite3* h = nullptr;
            sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
            auto count = [&](const char* sql) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
                int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
                sqlite3_finalize(st);
                return v;
            };
            // Minus the root row; groups carry "*" in WP_SFXJ, so the second count gives the
            // leaves.
            s.items = count("SELECT count(*) FROM JC_WPINFO") - 1;
            s.leaves = count("SELECT count(*) FROM JC_WPINFO WHERE WP_SFXJ <> '*'");
            s.documents = count("SELECT count(*) FROM DBJL");
            s.lines = count("SELECT max(autoid) FROM DBJLSUB");
            sqlite3_close(h);
            return s;
        }
    }
    auto t0 = std::chrono::steady_clock::now();
    // Generation always starts from an empty folder.
    fs::remove_all(o.folder);
    fs::create_directories(o.folder);
    {
        auto bench = RestoreBenchAccountSet(o.folder);
        // the administrator holds every right
        bench->execute("insert into sys_czyqxb(ryid,frmmc,qxzt) select 1, frmmc, 1 from sys_qxb");
    }
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    // Bulk-load settings; everything up to COMMIT runs in one transaction.
    exec(h, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY; PRAGMA cache_size=-200000; BEGIN");
    auto indexes = storeIndexes(h);
    // Dropped before the inserts and recreated after them from the saved CREATE text.
    for (auto& ix : indexes) exec(h, "DROP INDEX " + ix.first);
    // A fixed seed gives the same draws, and so the same data, on every run.
    Rng rng(20260101);
    Master m = makeMaster(h, rng);
    {
        // Scoped so that the Writer's statements are finalized before COMMIT and sqlite3_close,
        // which fails while statements remain unfinalized.
        Writer w(h, m, rng);
        for (int y = 0; y < kYears; ++y) makeYear(w, m, rng, kFirstYear + y);
        s.documents = w.documents;
        s.lines = w.lines;
    }
    for (auto& ix : indexes) exec(h, ix.second);
    exec(h, "COMMIT");
    sqlite3_close(h);
    s.generated = true;
    // After generation the totals come from the constants and the master list, not from queries.
    s.items = kItemRows;
    s.leaves = static_cast<int>(m.items.size());
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::ofstream(marker) << want << "\n";
    return s;
}

// Removes the folder unless it is kept.
inline void Finish(const Options& o) {
    // With --keep the folder and its stamp stay for the next run to reuse.
    if (!o.keep) std::filesystem::remove_all(o.folder);
}

} // namespace factory
