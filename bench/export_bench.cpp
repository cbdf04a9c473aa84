// Excel export of a large grid: the program's WriteWorkbook over an engine dataset against
// libxlsxwriter writing the same cells (same formats, constant-memory mode) from plain arrays,
// in one run on one machine.
//   export_bench [rows]   (default 100,000 rows × 10 columns)
#include "benchsupport.h"
#include "ui/gridexport.h"
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <xlsxwriter.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Converts a steady_clock span to fractional milliseconds, so sub-millisecond parts survive and a
// later division by 1000 gives seconds.
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Lines of stock documents as a list screen shows them: texts, a date, quantities and money.
static void generate(engine::Connection& c, int rows) {
    // The ten columns match, in order, the ten grid columns in main and the ten cells writeDirect
    // writes per row.
    c.execute("create table export_lines (id int not null primary key, djbh varchar(20), djrq datetime, wp_no varchar(30), wp_mc varchar(60), "
              "wp_gg varchar(40), sl decimal(18,4), dj decimal(18,4), je decimal(18,2), bz varchar(60))");
    static const char* names[] = {"深沟球轴承", "圆锥滚子轴承", "调心球轴承", "推力球轴承", "圆柱滚子轴承", "角接触球轴承"};
    c.beginTransaction();
    for (int i = 0; i < rows; ++i) {
        // Values cycle with the row number (5000 items, twelve months, 28 days), so the same table
        // is produced on every run; twenty consecutive rows share one document number because of i
        // / 20.
        int item = i % 5000;
        char date[16];
        std::snprintf(date, sizeof date, "2026-%02d-%02d", 1 + i % 12, 1 + i % 28);
        // For i = 45: quantity 1 + 45 % 97 = 46, price 3.5 + 45 × 0.25 = 14.75, and the amount
        // below is 678.5.
        double qty = 1 + i % 97, price = 3.5 + (i % 400) * 0.25;
        // bz is null for six rows in seven and text only when i % 7 == 0, so the export meets both
        // cases in its last column.
        c.execute("insert into export_lines values (:id, :djbh, :djrq, :wp_no, :wp_mc, :wp_gg, :sl, :dj, :je, :bz)",
                  {{"id", engine::Value::integer(i + 1)}, {"djbh", engine::Value::text("RK" + std::to_string(20260000 + i / 20))},
                   {"djrq", engine::Value::text(date)}, {"wp_no", engine::Value::text(std::to_string(6200 + item))},
                   {"wp_mc", engine::Value::text(names[item % 6])},
                   {"wp_gg", engine::Value::text(std::to_string(20 + item % 80) + "×" + std::to_string(47 + item % 90) + "×14")},
                   {"sl", engine::Value::real(qty)}, {"dj", engine::Value::real(price)}, {"je", engine::Value::real(qty * price)},
                   {"bz", i % 7 ? engine::Value::null() : engine::Value::text("月末盘点")}});
    }
    c.commit();
}

// libxlsxwriter alone: the same titles, widths, fonts and number formats, cells taken from arrays.
struct Plain {
    // Column-wise copies of the dataset: texts[0..4] hold djbh, wp_no, wp_mc, wp_gg and bz;
    // numbers[0..3] hold id, sl, dj and je.
    std::vector<std::vector<std::string>> texts;   // per text column
    std::vector<std::vector<double>> numbers;      // per number column
    // One flag per row, nonzero when bz was not null; writeDirect leaves the note cell empty
    // otherwise.
    std::vector<char> hasNote;
    // Parsed djrq values; its size is the row count that writeDirect loops over, so every other
    // vector must be at least as long.
    std::vector<lxw_datetime> dates;
};

// Writes the title row and one row per record from the arrays alone, with no dataset access inside
// the timed call.
static void writeDirect(const std::string& file, const ui::GridColumns& cols, const Plain& p) {
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes a row once a later one is started, so rows
    // must be written in ascending order, which the loop below keeps.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    // Each call makes a new format carrying the shared font, so the bold, date and number settings
    // below stay on their own copy.
    auto font = [wb]() {
        lxw_format* f = workbook_add_format(wb);
        format_set_font_name(f, "宋体");
        format_set_font_size(f, 9);
        return f;
    };
    lxw_format* text = font();
    lxw_format* head = font();
    format_set_bold(head);
    lxw_format* date = font();
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* number = font();
    format_set_num_format(number, "0.####");
    // integer carries only the font, so the id column keeps the default number format.
    lxw_format* integer = font();
    for (size_t c = 0; c < cols.size(); ++c) {
        // Grid width 140 gives 20 and 50 gives about 7.1; any width under 28 is raised to 4.
        worksheet_set_column(ws, c, c, std::max(4.0, cols[c].width / 7.0), nullptr);
        worksheet_write_string(ws, 0, c, cols[c].title.toUtf8().constData(), head);
    }
    for (size_t r = 0; r < p.dates.size(); ++r) {
        // Row 0 holds the titles, so record r goes to row r + 1.
        lxw_row_t row = r + 1;
        worksheet_write_number(ws, row, 0, p.numbers[0][r], integer);
        worksheet_write_string(ws, row, 1, p.texts[0][r].c_str(), text);
        // The cast only meets the library's non-const parameter; each date carries a zero time.
        worksheet_write_datetime(ws, row, 2, const_cast<lxw_datetime*>(&p.dates[r]), date);
        worksheet_write_string(ws, row, 3, p.texts[1][r].c_str(), text);
        worksheet_write_string(ws, row, 4, p.texts[2][r].c_str(), text);
        worksheet_write_string(ws, row, 5, p.texts[3][r].c_str(), text);
        worksheet_write_number(ws, row, 6, p.numbers[1][r], number);
        worksheet_write_number(ws, row, 7, p.numbers[2][r], number);
        worksheet_write_number(ws, row, 8, p.numbers[3][r], number);
        if (p.hasNote[r]) worksheet_write_string(ws, row, 9, p.texts[4][r].c_str(), text);
    }
    // Closing writes the file and frees the workbook, so the timing in main includes the whole
    // write.
    workbook_close(wb);
}

int main(int argc, char** argv) {
    // Without an argument 100,000 rows are made; a non-numeric argument yields 0 through atoi.
    int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    // Leftovers of an earlier run are removed so the restored account set starts without the
    // export table.
    std::string dir = (fs::temp_directory_path() / "pmain-export-bench").string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto conn = RestoreBenchAccountSet(dir);
    auto t0 = Clock::now();
    generate(*conn, rows);
    std::printf("generated %d lines in %.1f s\n", rows, ms(Clock::now() - t0) / 1000);

    engine::Dataset d;
    // Ordered by id, so dataset row r is generated row r, which keeps the arrays below in the same
    // order as the program's export.
    d.open(*conn, "select id, djbh, djrq, wp_no, wp_mc, wp_gg, sl, dj, je, bz from export_lines order by id");
    ui::GridColumns cols = {{"id", "序号", 50},       {"djbh", "单据编号", 100}, {"djrq", "日期", 80}, {"wp_no", "物品编号", 90},
                            {"wp_mc", "物品名称", 140}, {"wp_gg", "规格", 100},    {"sl", "数量", 70},  {"dj", "单价", 70},
                            {"je", "金额", 80},        {"bz", "备注", 120}};
    // The arrays are filled once before timing, so the direct side measures only libxlsxwriter
    // writing, not reading the dataset.
    Plain p;
    p.texts.resize(5);
    p.numbers.resize(4);
    for (int r = 0; r < d.recordCount(); ++r) {
        p.numbers[0].push_back(d.cell(r, 0).number());
        p.texts[0].emplace_back(d.cell(r, 1).s);
        std::string when(d.cell(r, 2).s);
        // Splits the text at fixed offsets into year, month and day, relying on djrq coming back
        // as YYYY-MM-DD text.
        p.dates.push_back({std::stoi(when.substr(0, 4)), std::stoi(when.substr(5, 2)), std::stoi(when.substr(8, 2)), 0, 0, 0});
        for (int t = 0; t < 3; ++t) p.texts[1 + t].emplace_back(d.cell(r, 3 + t).s);
        for (int n = 0; n < 3; ++n) p.numbers[1 + n].push_back(d.cell(r, 6 + n).number());
        p.hasNote.push_back(!d.cell(r, 9).isNull());
        // Text is stored even for null notes; hasNote decides whether writeDirect writes it.
        p.texts[4].emplace_back(d.cell(r, 9).s);
    }

    const int runs = 5;
    std::vector<double> program, direct;
    // Both exporters run in each round, so changing machine load falls on both sides of the ratio.
    for (int i = 0; i < runs; ++i) {
        auto a = Clock::now();
        QString err = ui::WriteWorkbook(QString::fromStdString(dir + "/program.xlsx"), cols, d);
        program.push_back(ms(Clock::now() - a));
        // An error from WriteWorkbook ends the benchmark with status 1 before the direct export of
        // that round runs.
        if (!err.isEmpty()) {
            std::fprintf(stderr, "%s\n", err.toUtf8().constData());
            return 1;
        }
        auto b = Clock::now();
        writeDirect(dir + "/direct.xlsx", cols, p);
        direct.push_back(ms(Clock::now() - b));
    }
    std::sort(program.begin(), program.end());
    std::sort(direct.begin(), direct.end());
    // With five sorted samples index 2 is the median, and front() is the fastest run printed as
    // best.
    double pm = program[runs / 2], dm = direct[runs / 2];
    std::printf("export of %d rows x %zu columns (median of %d runs)\n", d.recordCount(), cols.size(), runs);
    std::printf("  WriteWorkbook over the dataset   %8.0f ms (best %.0f)\n", pm, program.front());
    std::printf("  libxlsxwriter from plain arrays  %8.0f ms (best %.0f)\n", dm, direct.front());
    // A ratio above 1 means the program's export is slower; only the program's median is checked
    // against 2000 ms.
    std::printf("  ratio %.2f (goal <= 1.30), program side %s 2 s\n", pm / dm, pm <= 2000 ? "within" : "OVER");
    std::printf("  files: %ju and %ju bytes\n", static_cast<uintmax_t>(fs::file_size(dir + "/program.xlsx")),
                static_cast<uintmax_t>(fs::file_size(dir + "/direct.xlsx")));
    // The dataset and connection are released before remove_all, so no open handle remains on
    // files in the folder.
    d.close();
    conn.reset();
    fs::remove_all(dir);
    return 0;
}
