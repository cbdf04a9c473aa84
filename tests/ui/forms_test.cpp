// Dialogs that edit: Enter walks the inputs (never a label), and closing after changes asks.
#include "support/scriptedprompter.h"
#include "ui/formdialog.h"
#include "ui/forms.h"
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The edit starts blank with empty text; typing a date into it sets that date.
TEST(Forms, ABlankDateTakesATypedDateAndCanBeEmptiedAgain) {
    ui::BlankableDateEdit e;
    e.show();
    QApplication::setActiveWindow(&e);
    e.setFocus();
    ASSERT_TRUE(e.isBlank());
    EXPECT_EQ(e.text().trimmed(), QString());
    QTest::keyClicks(&e, QStringLiteral("2025-03-07"));
    EXPECT_EQ(e.date(), QDate(2025, 3, 7));
    // with or without separators, with short parts
    struct Typed { const char* text; QDate date; } cases[] = {
        {"20240229", QDate(2024, 2, 29)}, {"2023-4-5", QDate(2023, 4, 5)}, {"2023/12/31", QDate(2023, 12, 31)}};
    for (const Typed& c : cases) {
        // Blanked before each case so the typing starts from nothing; the cases cover no
        // separators, single-digit month and day, and slashes.
        e.setBlank();
        QTest::keyClicks(&e, QString::fromLatin1(c.text));
        EXPECT_EQ(e.date(), c.date) << c.text;
    }
    // Selecting all and deleting returns the edit to blank.
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_Delete);
    EXPECT_TRUE(e.isBlank());
    // a date already there is edited as usual, not restarted from today
    e.setDate(QDate(2024, 1, 31));
    // With the day section selected, typing 15 replaces 31 and keeps month and year.
    e.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&e, QStringLiteral("15"));
    EXPECT_EQ(e.date(), QDate(2024, 1, 15));
}

TEST(Forms, EnterInADateRunsTheSearch) {
    QDateEdit e;
    int runs = 0;
    // EnterRuns ties Return to the callback; the Tab after it must not run it again, so runs stays
    // 1.
    ui::EnterRuns(&e, [&]() { ++runs; });
    e.show();
    QApplication::setActiveWindow(&e);
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::keyClick(&e, Qt::Key_Tab);
    EXPECT_EQ(runs, 1);
}

TEST(Forms, EnterMovesToTheNextInputKeepingWhatWasTyped) {
    testsupport::ScriptedPrompter prompter;
    ui::FormDialog dlg(QStringLiteral("测试"));
    auto* a = dlg.addText(QStringLiteral("名称："));
    auto* kind = dlg.addChoice(QStringLiteral("类型："), {QStringLiteral("甲"), QStringLiteral("乙")});
    auto* b = dlg.addText(QStringLiteral("备注："));
    int saves = 0;
    // Counts calls of the save callback; Enter only moves focus, so it is never called here.
    dlg.finish([&]() { ++saves; return true; });
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    a->setFocus();
    QTest::keyClicks(a, QStringLiteral("abc"));
    QTest::keyClick(a, Qt::Key_Return);
    // Focus goes from the first text to the choice, then to the second text, passing over the
    // labels the rows were added with.
    EXPECT_EQ(QApplication::focusWidget(), kind);
    QTest::keyClick(kind, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b);
    EXPECT_EQ(a->text(), "abc");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(qobject_cast<QLabel*>(QApplication::focusWidget()), nullptr);
}

TEST(Forms, ClosingAfterChangesAsksSaveDiscardOrStay) {
    testsupport::ScriptedPrompter prompter;
    int saves = 0;
    // Adds one text input and the save counter to a dialog and shows it; returns the input so each
    // case can type into it.
    auto make = [&](ui::FormDialog& dlg) {
        QLineEdit* e = dlg.addText(QStringLiteral("名称："));
        dlg.finish([&]() { ++saves; return true; });
        dlg.show();
        return e;
    };
    {   // untouched: closes at once
        ui::FormDialog dlg(QStringLiteral("测试"));
        make(dlg);
        dlg.reject();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(prompter.asked.isEmpty());
    }
    // Each case gives choose() its answer to the close question: 2 and -1 (no answer) keep the
    // dialog open without saving, 1 closes it without saving, 0 saves once and closes it as
    // accepted.
    struct Case { int answer; bool staysOpen; int saves; } cases[] = {{2, true, 0}, {-1, true, 0}, {1, false, 0}, {0, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        saves = 0;
        ui::FormDialog dlg(QStringLiteral("测试"));
        QLineEdit* e = make(dlg);
        // Typing marks the dialog as changed, so Escape asks the question instead of closing at
        // once.
        QTest::keyClicks(e, QStringLiteral("x"));
        prompter.choices = {c.answer};
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_EQ(dlg.isVisible(), c.staysOpen);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(prompter.asked.last(), "数据已修改，是否保存?");
        if (c.answer == 0) EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
}

} // namespace
