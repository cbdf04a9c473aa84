// The shared grid: sorting, stored column settings, Enter navigation, export and printout.
#include "support/appfixture.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/gridexport.h"
#include "ui/gridfilter.h"
#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>

using testsupport::AppFixture;

namespace {

// Four columns given as field, title and width; ID is grid column 3 but field 0 of the queries
// below.
ui::GridColumns itemColumns() {
    return {{"wp_no", "物品编号", 100}, {"wp_mc", "物品名称", 140}, {"wp_gg", "规格", 100}, {"ID", "ID", 50}};
}

// Runs an external tool, waits up to 20 seconds and returns its standard output as UTF-8; if the
// tool is absent the text is empty and the checks on it fail.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Grid, TitleClicksAlternateAcrossGrids) {
    AppFixture fx;
    engine::Dataset a, b;
    data::Tool->OpenSql(a, "select ID, wp_no, wp_mc, wp_gg from JC_WPINFO");
    data::Tool->OpenSql(b, "select ID, wp_no, wp_mc, wp_gg from JC_WPINFO");
    ui::DataGrid g1, g2;
    g1.setColumns(itemColumns());
    g2.setColumns(itemColumns());
    g1.setDataset(&a);
    g2.setDataset(&b);
    // Clicking the ID title on g1 sorts its dataset descending; the same click on g2 then sorts
    // ascending, so the direction alternates from one click to the next, even across grids.
    emit g1.view()->horizontalHeader()->sectionClicked(3);
    emit g2.view()->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(a.sort(), "ID DESC");
    EXPECT_EQ(b.sort(), "ID ASC");
    // ID is field 0 of the dataset, so the first two rows show the order: larger first in a,
    // smaller first in b.
    EXPECT_GT(a.value(0, 0).toInt(), a.value(1, 0).toInt());
    EXPECT_LT(b.value(0, 0).toInt(), b.value(1, 0).toInt());
}

TEST(Grid, StoredColumnSettingsApplyOnlyWhenTheCountMatches) {
    AppFixture fx;
    engine::Dataset d;
    data::Tool->OpenSql(d, "select ID, wp_no, wp_mc, wp_gg from JC_WPINFO");
    ui::DataGrid grid;
    grid.setColumns(itemColumns());
    grid.setDataset(&d);
    ui::GridColumns changed = itemColumns();
    changed[1].title = "名称改";
    changed[2].visible = false;
    grid.setColumns(changed);
    // Stores one row per column for the logged-in user under the name test_grid, 4 rows here.
    ui::StoreColumns("test_grid", grid);
    EXPECT_EQ(fx.rows("select count(*) from JC_FIELDSMC where czy = '管理员' and fname = 'test_grid'"), std::vector<std::string>{"4"});
    ui::DataGrid other;
    other.setColumns(itemColumns());
    other.setDataset(&d);
    // A grid with the same four columns takes over the stored title and hidden state; ID, holding
    // numbers, also gets a sum footer.
    ui::ApplyStoredColumns("test_grid", "管理员", other);
    EXPECT_EQ(other.columns()[1].title, "名称改");
    EXPECT_FALSE(other.columns()[2].visible);
    EXPECT_TRUE(other.columns()[3].footerSum);   // numbers get a sum footer
    ui::DataGrid fewer;
    fewer.setColumns({{"wp_no", "物品编号", 100}, {"wp_mc", "物品名称", 140}});
    fewer.setDataset(&d);
    // Two columns against four stored: ApplyStoredColumns leaves the grid as it was, while
    // ApplyColumnSettings below still takes the stored title for column 1.
    ui::ApplyStoredColumns("test_grid", "管理员", fewer);
    EXPECT_EQ(fewer.columns()[1].title, "物品名称");   // unchanged
    ui::ApplyColumnSettings("test_grid", "管理员", fewer);
    EXPECT_EQ(fewer.columns()[1].title, "名称改");
}

TEST(Grid, EnterMovesToTheNextEditableColumnThenANewRow) {
    AppFixture fx;
    engine::Dataset d;
    // sub_id -1 matches no row, so the dataset brings only the structure; it is then set
    // client-only for the appended rows.
    data::Tool->OpenSql(d, "select a.*, b.wp_no from dbjlsub a left join jc_wpinfo b on a.sub_wpid = b.id where a.sub_id = :sub_id", {{"sub_id", engine::Value::integer(-1)}});
    d.setClientOnly(true);
    ui::DataGrid grid;
    ui::GridColumn no{"wp_no", "编号", 80}, qty{"sub_wpsl", "数量", 80}, hidden{"sub_wpdj", "单价", 80}, price{"sub_wpje", "金额", 80};
    // Only these three are made editable, and wp_no keeps its default; the hidden column is
    // editable but not visible, so Enter must skip it.
    qty.readOnly = false;
    hidden.readOnly = false;
    hidden.visible = false;
    price.readOnly = false;
    grid.setColumns({no, qty, hidden, price});
    grid.setDataset(&d);
    grid.setEditable(true);
    int appended = 0;
    // The grid only calls this handler; appending the row and refreshing the grid are the
    // handler's job.
    grid.setAppendHandler([&]() { d.append(); grid.refresh(); ++appended; });
    grid.enterNext();   // empty grid: asks for the first row
    EXPECT_EQ(appended, 1);
    EXPECT_EQ(grid.view()->currentIndex().column(), 1);
    grid.enterNext();   // skips the hidden column
    EXPECT_EQ(grid.view()->currentIndex().column(), 3);
    grid.enterNext();   // last column of the new row: another row
    EXPECT_EQ(appended, 2);
    // The new row is row 1, and the cursor returns to its first editable column, 1.
    EXPECT_EQ(grid.view()->currentIndex().row(), 1);
    EXPECT_EQ(grid.view()->currentIndex().column(), 1);
}

TEST(Grid, TextEditorsTakeNoMoreThanTheirColumnHolds) {
    AppFixture fx;
    engine::Dataset d;
    data::Tool->OpenSql(d, "select sub_scph, sub_wpsl from dbjlsub where sub_id = -1");
    d.setClientOnly(true);
    d.append();
    ui::DataGrid grid;
    ui::GridColumn batch{"sub_scph", "批号", 80}, qty{"sub_wpsl", "数量", 80};
    batch.readOnly = qty.readOnly = false;
    grid.setColumns({batch, qty});
    grid.setDataset(&d);
    grid.setEditable(true);
    QTableView* view = grid.view();
    // Asks the delegate for the editor of column 0 (sub_scph), as the view would when editing
    // starts.
    QWidget* editor = view->itemDelegate()->createEditor(view->viewport(), QStyleOptionViewItem(), view->model()->index(0, 0));
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_TRUE(line);
    // The limit is the column's declared length in dbjlsub, and it must be positive.
    EXPECT_EQ(line->maxLength(), data::Tool->ColumnLength("dbjlsub", "sub_scph"));
    EXPECT_GT(line->maxLength(), 0);
    delete editor;
}

TEST(Export, WorkbookHoldsTitlesNumbersAndDates) {
    AppFixture fx;
    engine::Dataset d;
    // Three known items ordered by ID; djrq is a literal text column, not a date.
    data::Tool->OpenSql(d, "select top 3 wp_no, wp_mc, ID, '2026-03-05' as djrq from JC_WPINFO where wp_no in ('6204', '6205', '30205') order by ID");
    ui::GridColumns cols = {{"wp_no", "物品编号", 100}, {"wp_mc", "物品名称", 140}, {"ID", "序号", 60}, {"djrq", "日期", 90}};
    cols[1].visible = false;
    QString file = fx.app() + "out.xlsx";
    // An empty returned text means the workbook was written.
    EXPECT_EQ(ui::WriteWorkbook(file, cols, d), "");
    QString sheet = run("unzip", {"-p", file, "xl/worksheets/sheet1.xml"});
    QString strings = run("unzip", {"-p", file, "xl/sharedStrings.xml"}) + sheet;   // texts shared or inline
    EXPECT_TRUE(strings.contains("物品编号"));
    EXPECT_TRUE(strings.contains("6205"));
    EXPECT_FALSE(strings.contains("物品名称"));   // hidden columns stay out
    // d.value(0, 2) is the first row's ID, which must appear as a bare value.
    EXPECT_TRUE(sheet.contains("<v>" + QString::fromStdString(d.value(0, 2).toString()) + "</v>"));   // numbers as numbers
    // The styles part must name the expected font.
    EXPECT_TRUE(run("unzip", {"-p", file, "xl/styles.xml"}).contains("宋体"));
}

TEST(Export, TwoLevelTitlesBecomeGroupHeadings) {
    AppFixture fx;
    engine::Dataset d;
    data::Tool->OpenSql(d, "select wp_no, ID, ID as id2 from JC_WPINFO where wp_no = '6204'");
    ui::GridColumns cols(3);
    cols[0].field = "wp_no", cols[0].title = "物品编号";
    // A '|' in a title splits it into a group heading and a column heading; B and C share the
    // group part, so B1:C1 is merged over them, and A, with a one-level title, spans both heading
    // rows as A1:A2.
    cols[1].field = "ID", cols[1].title = "上期|数量";
    cols[2].field = "id2", cols[2].title = "上期|余额";
    QString file = fx.app() + "two.xlsx";
    EXPECT_EQ(ui::WriteWorkbook(file, cols, d), "");
    QString sheet = run("unzip", {"-p", file, "xl/worksheets/sheet1.xml"});
    QString strings = run("unzip", {"-p", file, "xl/sharedStrings.xml"}) + sheet;
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A1:A2\"/>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"B1:C1\"/>"));
    EXPECT_TRUE(sheet.contains("<c r=\"B3\""));   // the rows start below the two heading rows
    EXPECT_TRUE(strings.contains("物品编号") && strings.contains("上期") && strings.contains("余额"));
    // The raw title with its '|' must not appear.
    EXPECT_FALSE(strings.contains("上期|数量"));
    // The HTML printout builds the same heading shape with rowspan and colspan.
    QString html = ui::GridHtml(cols, d, "表");
    EXPECT_TRUE(html.contains("<th rowspan=\"2\" bgcolor=\"#e8eef5\">物品编号</th><th colspan=\"2\" bgcolor=\"#e8eef5\">上期</th>"));
}

TEST(Export, DatesAreWrittenAsDates) {
    AppFixture fx;
    engine::Dataset d;
    data::Tool->OpenSql(d, "select wp_no, cast('2026-03-05' as datetime) as djrq, cast('2026-03-05 14:30:00' as datetime) as sj from JC_WPINFO where wp_no = '6204'");
    // Makes sure the cast gave a date type, so the checks below test how dates are written and not
    // how text is.
    ASSERT_EQ(d.field(1).type.kind, engine::SqlType::Date);
    QString file = fx.app() + "dates.xlsx";
    EXPECT_EQ(ui::WriteWorkbook(file, {{"wp_no", "物品编号", 100}, {"djrq", "日期", 90}, {"sj", "时间", 90}}, d), "");
    QString sheet = run("unzip", {"-p", file, "xl/worksheets/sheet1.xml"});
    QString styles = run("unzip", {"-p", file, "xl/styles.xml"});
    // the serial day number (2026-03-05 is day 46086), in a cell whose style shows it as a date
    QRegularExpressionMatch m = QRegularExpression(R"re(<c r="B2" s="(\d+)"><v>46086</v></c><c r="C2" s="\1"><v>46086\.604166)re").match(sheet);
    ASSERT_TRUE(m.hasMatch()) << sheet.toStdString();
    // The cell's style index counts the xf entries in cellXfs from zero; the loop keeps the
    // numFmtId of that entry, so with s="3" the fourth xf's format is used.
    QString xfs = styles.mid(styles.indexOf("<cellXfs"));
    QRegularExpressionMatchIterator it = QRegularExpression(R"re(<xf [^>]*numFmtId="(\d+)")re").globalMatch(xfs);
    QString numFmt;
    for (int i = 0; it.hasNext(); ++i) {
        QString id = it.next().captured(1);
        if (i == m.captured(1).toInt()) numFmt = id;
    }
    // That format id must be declared with a date format code.
    EXPECT_TRUE(styles.contains("<numFmt numFmtId=\"" + numFmt + "\" formatCode=\"yyyy-mm-dd\"/>")) << styles.toStdString();
}

TEST(Print, PdfOfAGridHoldsItsTitleAndRows) {
    AppFixture fx;
    engine::Dataset d;
    data::Tool->OpenSql(d, "select wp_no, wp_mc from JC_WPINFO where wp_no = '6204'");
    QString file = fx.app() + "grid.pdf";
    ASSERT_TRUE(ui::WriteGridPdf(file, {{"wp_no", "物品编号", 100}, {"wp_mc", "物品名称", 140}}, d, "物品清单"));
    // With '-', pdftotext writes the extracted text to standard output.
    QString text = run("pdftotext", {file, "-"});
    EXPECT_TRUE(text.contains("物品清单")) << text.toStdString();
    EXPECT_TRUE(text.contains("6204"));
}

} // namespace

namespace {
TEST(GridFilter, FilterLocateAndSortOnAField) {
    AppFixture fx;
    engine::Dataset d;
    data::Tool->OpenSql(d, "select ID, wp_no, wp_mc from JC_WPINFO");
    // Keeps the rows whose wp_mc contains the text; the last argument 2 gives a descending sort on
    // that field, as checked below.
    ui::ApplyGridFilter(d, "wp_mc", "轴承", false, 2);
    ASSERT_GT(d.recordCount(), 0);
    for (int r = 0; r < d.recordCount(); ++r) EXPECT_NE(d.value(r, 2).toString().find("轴承"), std::string::npos);
    EXPECT_EQ(d.sort(), "wp_mc DESC");
    // With the fourth argument true the call locates instead of filtering: the filter is cleared,
    // all rows come back, and the current row is the one with 6205.
    ui::ApplyGridFilter(d, "wp_no", "6205", true, 0);
    EXPECT_EQ(d.recordCount(), std::stoi(fx.rows("select count(*) from JC_WPINFO").at(0)));   // filter off
    EXPECT_EQ(d.value("wp_no").toString(), "6205");
    ui::ApplyGridFilter(d, "wp_mc", "it's", false, 0);   // a quote in the text is only text
    // The text is matched as it stands, so no row contains it and no error is raised.
    EXPECT_EQ(d.recordCount(), 0);
}
} // namespace

namespace {
// Figures as a bookkeeper reads them: rounding half away from zero at the shown places, thousands
// grouped in every formatted cell and in the totals.
TEST(Figures, FormatsRoundAndGroup) {
    // Half away from zero: 1234567.125 is an exact tie in binary and goes up to .13, while 999.994
    // goes down to .99; '0.##' drops a trailing zero and, having no comma, does not group; 0.0015
    // shows as 0.00 at two places.
    struct C { double v; const char* format; const char* shown; } cases[] = {
        {1234567.125, "#,##0.00", "1,234,567.13"}, {-1234.5, "#,##0.00", "-1,234.50"}, {999.994, "#,##0.00", "999.99"},
        {-123456, "#,##0", "-123,456"},           {1234.5, "0.##", "1234.5"},          {0.0015, "0.00", "0.00"},
    };
    for (const C& c : cases) EXPECT_EQ(ui::FormatNumber(c.v, c.format), QString::fromUtf8(c.shown)) << c.v << " " << c.format;
    testsupport::AppFixture fx;
    engine::Dataset d;
    // Two rows, 1000000.5 and 2345.25, total 1002345.75; the total is grouped even though the
    // column format '0.00' has no comma.
    d.open(fx.conn(), "select 1000000.5 as je union all select 2345.25");
    ui::GridColumn col;
    col.field = "je";
    col.format = "0.00";
    EXPECT_EQ(ui::ColumnTotal(d, col), "1,002,345.75");
    // a cell with declared decimals is grouped too; a number without a format (a key, a year) is not
    EXPECT_EQ(ui::DatasetModel::cellText(d, 0, 0, col), "1,000,000.50");
    engine::Dataset k;
    k.open(fx.conn(), "select 2026 as nf");
    ui::GridColumn plain;
    plain.field = "nf";
    EXPECT_EQ(ui::DatasetModel::cellText(k, 0, 0, plain), "2026");
}
} // namespace
