// The component production sheet at factory volume: 25,000 task orders of 8 process lines (200,000
// lines) and 200,000 stock documents of 10 lines (2,000,000 stock lines), written straight into a
// scratch account set. Measured:
// (a) opening a sheet of a line that holds 40 issue and 40 receipt rows (the model, and the window);
// (b) saving such a sheet: rows written again, the line recomputed with its ledger, totals, and the
//     stock documents of every type posted — the whole chain in one transaction.
// Offscreen widgets; wall-clock times of the program's own work.
#include "admin/login.h"
#include "core/helpers.h"
#include "data/tdm.h"
#include "production/processsheet.h"
#include "production/screens/processsheet.h"
#include <QApplication>
#include <sqlite3.h>
#include <algorithm>
#include <chrono>
#include "benchsupport.h"
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;
// Converts a steady_clock duration to fractional milliseconds, the unit of every figure this
// benchmark prints.
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

namespace {

// Same chainable wrapper as the one in the order benchmark, except that the constructor prints
// SQLite's message when a statement does not prepare.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* h, const char* sql) {
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) std::printf("prepare: %s\n", sqlite3_errmsg(h));
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt& i(int k, long long v) { sqlite3_bind_int64(s, k, v); return *this; }
    Stmt& d(int k, double v) { sqlite3_bind_double(s, k, v); return *this; }
    Stmt& t(int k, const std::string& v) { sqlite3_bind_text(s, k, v.c_str(), -1, SQLITE_TRANSIENT); return *this; }
    void run() { sqlite3_step(s); sqlite3_reset(s); }
};

// The modulo wraps days past the year's end back into January, so 384 becomes 19, which is
// 2026-01-20. Day 180 gives 2026-06-30.
std::string date(int dayOfYear) {
    int md[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int m = 0;
    dayOfYear %= 365;
    while (dayOfYear >= md[m]) dayOfYear -= md[m++];
    char b[32];
    std::snprintf(b, sizeof b, "2026-%02d-%02d", m + 1, dayOfYear + 1);
    return b;
}

void generate(const std::string& file) {
    sqlite3* h = nullptr;
    sqlite3_open(file.c_str(), &h);
    // Everything up to the COMMIT is one transaction.
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    // the year the rows are dated in, opened
    sqlite3_exec(h, "DELETE FROM SYSCS WHERE nf = 2026; INSERT INTO SYSCS(ID, CSMC, VALUE1, ksrq, jsrq, nf, jwf) VALUES (90, '开账标志', 1, '2026-01-01', '2026-12-31', 2026, 0)",
                 nullptr, nullptr, nullptr);
    Stmt process(h, "INSERT INTO JC_GXINFO(GXMC, GXBH, xsgz, gzmc, ljmc, whf) VALUES (?,?,20,'工种','套圈',0)");
    for (int p = 1; p <= 20; ++p) {
        char code[8];
        std::snprintf(code, sizeof code, "%02d", p);
        process.t(1, "工序" + std::string(code)).t(2, code).run();
    }
    Stmt store(h, "INSERT INTO JC_CKINFO(CK_MC, CK_NO, ID, ck_zhf, ck_gdcxf, ck_tyf, ck_yxfs, ck_chk, ck_jsf) VALUES (?,?,?,0,0,0,1,0,0)");
    // Writes warehouses with ids 1..5. The fixed warehouse columns of the process lines below all
    // lie within that range.
    for (int w = 1; w <= 5; ++w) store.t(1, "仓库" + std::to_string(w)).t(2, "0" + std::to_string(w)).i(3, w).run();
    Stmt person(h, "INSERT INTO JC_RYINFO(ryxm, rybh, iswxdwf, tyf) VALUES (?,?,0,0)");
    // Workers are named 工人1..工人40, the same names the sheet rows use later.
    for (int p = 1; p <= 40; ++p) person.t(1, "工人" + std::to_string(p)).t(2, std::to_string(100 + p)).run();
    Stmt item(h, "INSERT INTO JC_WPINFO(ID,WP_NO,WP_MC,WP_XH,WP_GG,WP_JLDW,WP_CCBM,WP_SJBM,WP_CS,WP_XJCS,WP_TYF,WP_SFXJ,wp_gyid,wp_yl,wp_dywpid) "
                 "VALUES (?,?,?,?,?,'件',?,'00001',2,0,0,'',?,1,0)");
    sqlite3_exec(h, "INSERT INTO JC_WPINFO(ID,WP_NO,WP_MC,WP_CCBM,WP_SJBM,WP_CS,WP_XJCS,WP_TYF,WP_SFXJ) VALUES (3000,'BCP','半成品','00001','00000',1,2000,0,'*')", nullptr,
                 nullptr, nullptr);
    Stmt route(h, "INSERT INTO JC_GYINFO(ID, GY_GYMC, gy_gyth, gy_ljmc, gy_kkde) VALUES (?,?,?,'套圈',0)");
    // Each step carries two part ids, r + 1 and r + 2, and kkde 0.05. The steps in the order
    // benchmark have zeros in those columns.
    Stmt step(h, "INSERT INTO JC_GXGY(ID, GY_fID, gy_xh, GY_GXBH, gy_de, gy_ckwpid, gy_rkwpid, gy_kkde) VALUES (?,?,?,?,0.1,?,?,0.05)");
    int stepId = 0;
    for (int r = 1; r <= 200; ++r) {
        route.i(1, r).t(2, "路线" + std::to_string(r)).t(3, "R" + std::to_string(r)).run();
        for (int x = 1; x <= 8; ++x) {
            char code[8];
            std::snprintf(code, sizeof code, "%02d", (r + x) % 20 + 1);
            step.i(1, ++stepId).i(2, r).i(3, x).t(4, code).i(5, r + 1).i(6, r + 2).run();
        }
    }
    for (int k = 1; k <= 2000; ++k) {
        char code[16], no[16];
        std::snprintf(code, sizeof code, "00001%05d", k);
        std::snprintf(no, sizeof no, "P%05d", k);
        item.i(1, k + 1).t(2, no).t(3, k % 2 ? "内圈" : "外圈").t(4, "T" + std::to_string(k)).t(5, "Φ" + std::to_string(20 + k % 60)).t(6, code).i(7, (k % 200) + 1).run();
    }
    Stmt order(h, "INSERT INTO SC_RWD(ID, RWDH, XDRQ, WPID, GYLXID, BZ, JLSL, JLKSRQ, JLJSRQ, SJWGSL, hypsl, pfsl, cztksl, ZT, wgzt, scxh, jltlsl, sjtlsl, clyl, dywpid, "
                  "zdy, shy, gxbh, scph, scll, scrk) VALUES (?,?,?,?,?,'',1000,?,?,0,0,0,0,0,0,0,1000,0,1,0,'计划员','','01',?,0,0)");
    Stmt line(h, "INSERT INTO SC_RWDSUB(ID, SUB_FID, sub_rwdh, sub_wpid, sub_xdrq, SUB_GXBH, sub_jgxh, SUB_JLKSRQ, SUB_JLWGRQ, SUB_JLSL, sub_jltlsl, SUB_TLSL, SUB_ZPSL, "
                 "SUB_HYPSL, SUB_PFSL, sub_cztksl, SUB_BZ, SUB_ZT, SUB_WHF, SUB_JSFS, SUB_LJSJ, sub_endgx, sub_czy, sub_lrgz, sub_jqbl, sub_xssh, "
                 "sub_bjh, sub_llck, sub_rkck, sub_pfck, sub_hypck, sub_sqqck, sub_yssl) VALUES (?,?,?,?,?,?,?,?,?,1000,0,0,0,0,0,0,'',0,0,0,0,?,'',0,1,0,0,1,2,5,2,3,0)");
    int lineId = 0;
    for (int o = 1; o <= 25000; ++o) {
        // Here it, which runs 2..2001, is the part id itself. Route ((it - 1) % 200) + 1 matches
        // the route given to part k = it - 1, so each order uses its part's route.
        const int day = (o - 1) * 365 / 25000, it = (o * 7) % 2000 + 2, r = ((it - 1) % 200) + 1;
        // Numbers are RW100001..RW125000. Planned dates are one and twenty days after the order
        // date and wrap through date(); day 364 + 20 becomes 2026-01-20.
        const std::string no = "RW" + std::to_string(100000 + o), x = date(day), a = date(day + 1), b = date(day + 20);
        order.i(1, o).t(2, no).t(3, x).i(4, it).i(5, r).t(6, a).t(7, b).t(8, "B" + std::to_string(o)).run();
        for (int s = 1; s <= 8; ++s) {
            char code[8];
            std::snprintf(code, sizeof code, "%02d", (r + s) % 20 + 1);
            line.i(1, ++lineId).i(2, o).t(3, no).i(4, it).t(5, x).t(6, code).i(7, s).t(8, a).t(9, b).i(10, s == 8 ? 1 : 0).run();
        }
    }
    // the stock store: 200,000 documents of 10 lines over the items and warehouses of the year
    Stmt doc(h, "INSERT INTO DBJL(ID, DJLX, DJRQ, DWID, djbh, ckid, zdr, djmc, glid, nf, sh, yjbz) VALUES (?,?,?,0,?,?,'库管',?,0,2026,1,0)");
    Stmt sub(h, "INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_ckid, sub_wpdj, sub_wpje, sub_cbj, sub_djrq, sub_order, sub_nf) VALUES (?,?,?,?,?,2,0,2,?,?,2026)");
    for (int d = 1; d <= 200000; ++d) {
        // Two documents in three are receipts (type 13, sign +1) and the rest are issues (type 23,
        // sign -1). Warehouses cycle through d % 5 + 1.
        const bool in = d % 3 != 0;
        const int w = d % 5 + 1, day = (d - 1) * 365 / 200000;
        const std::string x = date(day);
        doc.i(1, d).i(2, in ? 13 : 23).t(3, x).t(4, "D" + std::to_string(d)).i(5, w).t(6, in ? "其他入库单" : "其他出库单").run();
        for (int k = 0; k < 10; ++k)
            sub.i(1, d).i(2, (d * 13 + k * 7) % 2000 + 2).d(3, 10 + k).i(4, in ? 1 : -1).i(5, w).t(6, x).d(7, 20260000000000.0 + d * 10 + k).run();
    }
    // Statistics are gathered once the 2.2 million rows are committed, so the timed queries use an
    // informed plan.
    sqlite3_exec(h, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    std::printf("generated: 25,000 orders, %d process lines, 200,000 stock documents with 2,000,000 lines\n", lineId);
}

// Sorts a copy and returns the upper middle value: for the 20 samples here, index 10.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "pmain-sheet-bench").string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    data::TKWRTOOL::SetAppPath(QString::fromStdString(dir));
    { auto bench = RestoreBenchAccountSet(dir); }
    generate(dir + "/data/bench.mdf");
    data::TKWRTOOL::WriteServerSettings({QString::fromStdString(dir + "/data"), "sa", ""});
    data::TKWRTOOL::WriteDatabaseSetting("bench");
    data::TDM dm("pmain", "1.0");
    dm.Create();
    admin::Login(QStringLiteral("管理员"), QString(), 2026);
    engine::Connection* c = &dm.adoc;
    const int line = 100001;   // a line in the middle of the year

    // the first save gives the line its 40 issues and 40 receipts
    auto fill = [&](production::ProcessSheetDocument& d) {
        // Issues total 40 × 25 = 1000, the planned quantity of every line. Issue dates fall on
        // days 180..199 and receipts one day later.
        for (int k = 0; k < 40; ++k) {
            int r = d.appendLine(production::IssueRows);
            d.setLineValue(r, "SUB_CZY", engine::Value::text("工人" + std::to_string(k + 1)), production::IssueRows);
            d.setLineValue(r, "SUB_LLSL", engine::Value::real(25), production::IssueRows);
            d.setLineValue(r, "SUB_FLRQ", engine::Value::text(date(180 + k % 20)), production::IssueRows);
            r = d.appendLine(production::ReceiptRows);
            d.setLineValue(r, "SUB_CZY", engine::Value::text("工人" + std::to_string(k + 1)), production::ReceiptRows);
            d.setLineValue(r, "SUB_RKRQ", engine::Value::text(date(181 + k % 20)), production::ReceiptRows);
            d.setLineValue(r, "SUB_ZPSL", engine::Value::real(20), production::ReceiptRows);
            // Ten receipts carry one HYPSL unit (k % 4 == 0). Fourteen carry two PFSL (k % 3 ==
            // 0). Eight carry one sub_sqq (k % 5 == 0).
            d.setLineValue(r, "SUB_HYPSL", engine::Value::real(k % 4 == 0 ? 1 : 0), production::ReceiptRows);
            d.setLineValue(r, "SUB_PFSL", engine::Value::real(k % 3 == 0 ? 2 : 0), production::ReceiptRows);
            d.setLineValue(r, "sub_cztksl", engine::Value::real(1), production::ReceiptRows);
            d.setLineValue(r, "sub_sqq", engine::Value::real(k % 5 == 0 ? 1 : 0), production::ReceiptRows);
        }
    };
    {
        production::ProcessSheetDocument d(c);
        d.load(line);
        fill(d);
        auto t0 = Clock::now();
        // Only the save is timed. This first save writes all 80 rows and is reported apart from
        // the rounds, which edit existing rows.
        d.save();
        std::printf("first save (80 new rows): %.1f ms\n", ms(Clock::now() - t0));
    }
    std::vector<double> open, window, save;
    for (int round = 0; round < 20; ++round) {
        auto t0 = Clock::now();
        production::ProcessSheetDocument d(c);
        d.load(line);
        open.push_back(ms(Clock::now() - t0));
        // Checks that the reload returns exactly the 40 + 40 rows from the first save. The check
        // sits outside both timed spans.
        if (d.lineCount(production::IssueRows) != 40 || d.lineCount(production::ReceiptRows) != 40) std::printf("wrong row count\n");
        // Alternates one receipt between 19 and 20 so that each save has a real change. Row round
        // % 40 covers rows 0..19 over the 20 rounds.
        d.setLineValue(round % 40, "SUB_ZPSL", engine::Value::real(19 + round % 2), production::ReceiptRows);
        t0 = Clock::now();
        d.save();
        save.push_back(ms(Clock::now() - t0));
        t0 = Clock::now();
        {
            // The window lives only in this block. Its time covers construction, show and event
            // processing, and is recorded before the destructor runs.
            production::Tfrm_scrwdgx w(0, line, false, 1);
            w.show();
            QApplication::processEvents();
            window.push_back(ms(Clock::now() - t0));
        }
    }
    // The generated stock documents all have glid 0, so this counts only documents of these types
    // that the sheet saves linked to the line.
    const int docs = data::Tool->ScalarInt(QStringLiteral("select count(*) from dbjl where glid = %1 and djlx in (201,101,1011,1103)").arg(line));
    std::printf("(a) opening the sheet (40 + 40 rows): model median %.1f ms, max %.1f ms; window median %.1f ms, max %.1f ms  (target <= 100 ms)\n", median(open),
                *std::max_element(open.begin(), open.end()), median(window), *std::max_element(window.begin(), window.end()));
    std::printf("(b) saving the sheet, whole chain with %d documents: median %.1f ms, max %.1f ms  (target <= 100 ms)\n", docs, median(save),
                *std::max_element(save.begin(), save.end()));
    // An empty list means the line's stored figures agree. Otherwise each message is joined into
    // the printed line.
    const QStringList bad = production::CheckLineConsistency(c, line);
    std::printf("consistency of the line: %s\n", bad.isEmpty() ? "agrees" : bad.join("; ").toUtf8().constData());
    admin::Logout();
    return 0;
}
