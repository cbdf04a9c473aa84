// The other-receipt window: lines entered as a user does, the amount and weight rules, the save,
// and the printed document rendered from its template.
#include "support/appfixture.h"
#include "data/session.h"
#include "data/tool.h"
#include "warehouse/dbjl.h"
#include "warehouse/screens/otherdocs.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTableView>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

using namespace warehouse;
using testsupport::AppFixture;

TEST(OtherReceiptWindow, EnteredLinesSaveAndPrint) {
    AppFixture fx;
    // The item key is looked up by its number rather than written in, so the test does not depend
    // on how the data was seeded.
    int a = std::stoi(fx.rows("select id from jc_wpinfo where wp_no = '6204'").at(0));
    Tfrm_otherdoc w(true, 0);
    EXPECT_EQ(w.windowTitle(), "其他入库单");
    // A new window arrives with a document number already filled in.
    EXPECT_FALSE(w.numberEdit()->text().isEmpty());
    EXPECT_EQ(w.numberEdit()->maxLength(), data::Tool->ColumnLength("DBJL", "djbh"));   // no more than its column holds
    // Warehouse 2 here is the one whose stock is checked after the save.
    w.storeBox()->setCurrentIndex(w.storeBox()->findData(2));
    w.numberEdit()->setText("SCR1");
    w.appendLine();
    auto& rows = w.lineRows();
    // These values go straight into the dataset, bypassing setLineValue, so no line rules run for
    // them until post() commits the row.
    rows.moveTo(0);
    rows.setValue("sub_wpid", engine::Value::integer(a));
    rows.setValue("wp_no", engine::Value::text("6204"));
    rows.setValue("wp_mc", engine::Value::text("轴承6204"));
    rows.post();
    w.setLineValue(0, "sub_wpdj", engine::Value::real(2.5));
    w.setLineValue(0, "sub_kgs", engine::Value::real(120));
    w.setLineValue(0, "sub_zzl", engine::Value::real(2.51));   // quantity from weight: 301, amount 752.5
    // The quantity is 120 × 2.51 = 301.2 cut to 301; the amount is 301 × 2.5 = 752.5, using the
    // price set first.
    EXPECT_DOUBLE_EQ(rows.value(0, rows.fieldIndex("sub_wpsl")).toDouble(), 301);
    EXPECT_DOUBLE_EQ(rows.value(0, rows.fieldIndex("sub_wpje")).toDouble(), 752.5);

    ASSERT_TRUE(w.save()) << fx.prompter.told.join("|").toStdString();
    EXPECT_GT(w.savedId(), 0);
    EXPECT_DOUBLE_EQ(StockQty(&fx.conn(), 2, a), 301);
    // The receipt is stored as type 13 with its kind text in fjsm.
    EXPECT_EQ(fx.rows("select djlx, fjsm from dbjl where djbh = 'SCR1'"), std::vector<std::string>{"13|其他入库"});

    // The template is copied under the app folder's pri directory with the same name passed to
    // WriteReportPdf below.
    QDir().mkpath(fx.app() + "pri");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PMAIN_PROGRAM_DIR "pri/其他入库单.rmf"), fx.app() + "pri/其他入库单.rmf"));
    ui::ReportData d = w.reportData();
    QString pdf = fx.app() + "doc.pdf";
    ASSERT_TRUE(ui::WriteReportPdf("其他入库单", d, pdf));
    QProcess p;
    // pdftotext must be on the path; "-layout" keeps the printed columns and "-" sends the text to
    // standard output.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Waits at most 20 seconds for the conversion.
    ASSERT_TRUE(p.waitForFinished(20000));
    // CJK fonts may map some characters to radicals in the text layer
    QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(text.contains("其他入库单")) << text.toStdString();
    EXPECT_TRUE(text.contains("SCR1")) << text.toStdString();
    EXPECT_TRUE(text.contains("6204")) << text.toStdString();
    // The printed amount shows that the weight rule's result reached the report.
    EXPECT_TRUE(text.contains("752.5")) << text.toStdString();
}

TEST(OtherReceiptWindow, TypingAndEnterWalkThroughTheLine) {
    AppFixture fx;
    int a = std::stoi(fx.rows("select id from jc_wpinfo where wp_no = '6204'").at(0));
    Tfrm_otherdoc w(true, 0);
    w.show();
    QApplication::setActiveWindow(&w);
    w.appendLine();
    auto& rows = w.lineRows();
    rows.moveTo(0);
    rows.setValue("sub_wpid", engine::Value::integer(a));
    rows.post();
    // Refreshes the grid so the view shows the row written straight into the dataset.
    w.lines()->refresh();
    QTableView* v = w.lines()->view();
    // keys go where the user's keys go: to the widget with the focus, the cell editor once it opens
    auto type = [](const QString& text) {
        // Sends one character at a time and reads the focus widget again for each, because the
        // first key opens a cell editor and focus moves into it.
        for (QChar ch : text) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    };
    int qtyCol = -1;
    // Finds the column by its field name so the test does not depend on column order; qtyCol stays
    // -1 if the field is absent.
    for (int c = 0; c < int(w.lines()->columns().size()); ++c)
        if (w.lines()->columns()[c].field == "sub_wpsl") qtyCol = c;
    v->setFocus();
    v->setCurrentIndex(v->model()->index(0, qtyCol));
    type("100");
    // Return commits the editor and moves the current cell one column on, to the price, with focus
    // back on the view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.lines()->columns()[v->currentIndex().column()].field.toStdString(), "sub_wpdj");
    EXPECT_TRUE(v->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    type("6.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(rows.value(0, rows.fieldIndex("sub_wpsl")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(rows.value(0, rows.fieldIndex("sub_wpdj")).toDouble(), 6.5);
    // The amount follows from the two typed values: 100 × 6.5 = 650.
    EXPECT_DOUBLE_EQ(rows.value(0, rows.fieldIndex("sub_wpje")).toDouble(), 650);
    // Return in the grid must not close the window as a dialog's default button would.
    EXPECT_TRUE(w.isVisible());
}

TEST(OtherDocumentLists, DeleteAsksNamingTheDocumentAndKeepsTheRules) {
    AppFixture fx;
    // one receipt of the login year, one of 2025
    fx.conn().execute("insert into dbjl(ID, DJLX, DWID, DJRQ, sh, djbh, ckid, zdr, djmc, fjsm, nf) values "
                      "(9001, 13, 1, '2026-03-02', 1, 'DEL2026', 2, '管理员', '其他入库单', '其他入库', 2026),"
                      "(9002, 13, 1, '2025-03-02', 1, 'DEL2025', 2, '管理员', '其他入库单', '其他入库', 2025)");
    Tfrm_qtdjlist list(true);
    // Returns false when the number is not listed, so each ASSERT stops the test before deleting
    // the wrong row.
    auto select = [&](const char* number) {
        auto& h = list.headers();
        for (int r = 0; r < h.recordCount(); ++r)
            if (data::CellText(h, r, "djbh") == number) { list.grid()->setCurrentRow(r); return true; }
        return false;
    };
    // Returns the count as text, "1" while the document remains and "0" once it is gone.
    auto left = [&](const char* number) { return fx.rows(std::string("select count(*) from dbjl where djbh = '") + number + "'").at(0); };
    // The first two date edits bound the query; the range covers both inserted dates, so both
    // documents are listed.
    list.findChildren<QDateEdit*>()[0]->setDate(QDate(2025, 1, 1));
    list.findChildren<QDateEdit*>()[1]->setDate(QDate(2026, 12, 31));
    list.Query();
    // another fiscal year is refused
    ASSERT_TRUE(select("DEL2025"));
    // Answers yes to the confirmation question.
    fx.prompter.answers = {true};
    list.DeleteCurrent();
    EXPECT_EQ(fx.prompter.asked.last(), "确定删除单据 DEL2025（其他入库单） 吗?");
    // The question is still asked first, but the document from the other year is kept and the
    // refusal names the login year.
    EXPECT_EQ(left("DEL2025"), "1");
    EXPECT_TRUE(fx.prompter.told.last().contains("登录年度")) << fx.prompter.told.last().toStdString();
    // without the business-history right nothing goes
    fx.conn().execute("update sys_czyqxb set qxzt = 0 where frmmc = '01.10' and ryid = " + std::to_string(data::CurrentSession().operatorKey));
    ASSERT_TRUE(select("DEL2026"));
    fx.prompter.answers = {true};
    list.DeleteCurrent();
    EXPECT_EQ(left("DEL2026"), "1");
    EXPECT_TRUE(fx.prompter.told.last().contains("无权限")) << fx.prompter.told.last().toStdString();
    // with it, the login year's document goes
    fx.conn().execute("update sys_czyqxb set qxzt = 1 where frmmc = '01.10' and ryid = " + std::to_string(data::CurrentSession().operatorKey));
    ASSERT_TRUE(select("DEL2026"));
    fx.prompter.answers = {true};
    list.DeleteCurrent();
    EXPECT_EQ(left("DEL2026"), "0");
}

TEST(OtherReceiptWindow, ClosingAfterChangesAsksAndKeepsTheInput) {
    AppFixture fx;
    Tfrm_otherdoc w(true, 0);
    w.show();
    QApplication::setActiveWindow(&w);
    // nothing changed: closes without a question
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(fx.prompter.asked.isEmpty());
    w.show();
    w.appendLine();
    w.setLineValue(0, "sub_wpsl", engine::Value::real(3));
    // Esc in the lines: asked; "取消" keeps the window and its line
    fx.prompter.choices = {2};
    // Esc in the grid reaches the window's close path, so it asks just as reject does.
    QTest::keyClick(w.lines()->view(), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(fx.prompter.asked.last(), "单据已修改，是否保存?");
    EXPECT_EQ(w.lineRows().recordCount(), 1);
    // "保存" saves (here refused: the line has no item), and the window stays with its input
    fx.prompter.choices = {0};
    // Choosing to save runs the save; when it fails the window stays open with its line.
    w.reject();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(fx.prompter.told.last(), "错误:第1行没有选择物品，不能保存");
    // "不保存" closes
    fx.prompter.choices = {1};
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

TEST(OtherReceiptWindow, CtrlSSavesFromTheLinesEvenUnderAnotherCaption) {
    AppFixture fx;
    Tfrm_otherdoc w(true, 0);
    w.saveButton()->setText("确定更改");   // as windows that rename their save button do
    w.show();
    QApplication::setActiveWindow(&w);
    w.appendLine();
    w.setLineValue(0, "sub_wpsl", engine::Value::real(3));
    w.lines()->view()->setFocus();
    // Ctrl+S in the grid triggers the save by shortcut, not by the button's caption, so the
    // renamed button still saves.
    QTest::keyClick(w.lines()->view(), Qt::Key_S, Qt::ControlModifier);
    // the save ran: refused for the line without an item
    ASSERT_FALSE(fx.prompter.told.isEmpty());
    // The refusal message shows the save ran and stopped on the line without an item.
    EXPECT_EQ(fx.prompter.told.last(), "错误:第1行没有选择物品，不能保存");
}

TEST(OtherReceiptWindow, ATypedItemNumberIsFoundAndTheCursorGoesToTheQuantity) {
    AppFixture fx;
    Tfrm_otherdoc w(true, 0);
    w.show();
    QApplication::setActiveWindow(&w);
    w.appendLine();
    QTableView* v = w.lines()->view();
    int nameCol = -1;
    for (int c = 0; c < int(w.lines()->columns().size()); ++c)
        if (w.lines()->columns()[c].field == "wp_mc") nameCol = c;
    v->setFocus();
    v->setCurrentIndex(v->model()->index(0, nameCol));
    QApplication::processEvents();   // the pick cell opens its editor
    // The number is typed into the open editor; Return commits it and starts the item lookup.
    QTest::keyClicks(QApplication::focusWidget(), "6204");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Processed twice so that events posted while handling the first round are also delivered
    // before the checks.
    QApplication::processEvents();
    QApplication::processEvents();
    auto& rows = w.lineRows();
    EXPECT_EQ(data::CellInt(rows, 0, "sub_wpid"), std::stoi(fx.rows("select id from jc_wpinfo where wp_no = '6204'").at(0)));
    EXPECT_EQ(data::CellText(rows, 0, "wp_no"), "6204");
    // After the item is found the cursor moves to the quantity column.
    EXPECT_EQ(w.lines()->columns()[v->currentIndex().column()].field.toStdString(), "sub_wpsl");
}

// The batch entry by keyboard: numbers, Tab to the quantities, Tab to "确定", Space; the lines come in.
TEST(OtherReceiptWindow, BatchEntryIsTypedWithTabBetweenTheLists) {
    AppFixture fx;
    Tfrm_otherdoc w(true, 0);
    w.show();
    QApplication::setActiveWindow(&w);
    QPushButton* batch = nullptr;
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("批量导入")) batch = b;
    ASSERT_NE(batch, nullptr);
    QString typedNumbers;
    // Runs once the click below enters the modal dialog's event loop, because click() does not
    // return until the dialog closes.
    QTimer::singleShot(0, [&]() {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        // a failed check leaves no dialog open behind it
        struct Closer { QWidget* d; ~Closer() { if (d->isVisible()) d->close(); } } closer{dlg};
        QApplication::setActiveWindow(dlg);
        auto edits = dlg->findChildren<QPlainTextEdit*>();
        // The dialog has two text edits: item numbers first, quantities second.
        ASSERT_EQ(edits.size(), 2);
        edits[0]->setFocus();
        QTest::keyClicks(edits[0], "6204");
        QTest::keyClick(edits[0], Qt::Key_Return);
        QTest::keyClicks(edits[0], "6205");
        // Tab moves focus to the quantities edit instead of inserting a tab character, as the next
        // check shows.
        QTest::keyClick(edits[0], Qt::Key_Tab);
        typedNumbers = edits[0]->toPlainText();
        QWidget* quantities = QApplication::focusWidget();
        EXPECT_EQ(quantities, edits[1]);
        QTest::keyClicks(quantities, "3");
        QTest::keyClick(quantities, Qt::Key_Return);
        QTest::keyClicks(quantities, "4.5");
        QTest::keyClick(quantities, Qt::Key_Tab);
        auto* ok = qobject_cast<QPushButton*>(QApplication::focusWidget());
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("确定"));
        // Space on the focused button clicks it, which accepts the dialog and closes it.
        QTest::keyClick(ok, Qt::Key_Space);
    });
    batch->click();
    // Return inside the numbers edit gave a line break, so each number sits on its own line.
    EXPECT_EQ(typedNumbers, QStringLiteral("6204\n6205"));
    auto& rows = w.lineRows();
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(data::CellText(rows, 0, "wp_no"), "6204");
    EXPECT_EQ(data::CellText(rows, 1, "wp_no"), "6205");
    // Quantities pair with numbers by line: the second line gets 4.5.
    EXPECT_DOUBLE_EQ(rows.value(1, rows.fieldIndex("sub_wpsl")).toDouble(), 4.5);
}
