/*
 * Builds the closing screens and registers them by name: month-end, fiscal years with the
 * carry-forward page, reset to balances and its list, the reset runs per year, the
 * stock-initialisation list and the stock-record repair command. The screens only gather dates,
 * years and confirmations. The work happens in CloseMonth, ReopenMonth, OpenFiscalYear,
 * CarryForward, ResetToBalances and RebuildStockRecord on the main connection. Those calls run
 * inside run(), which turns a std::exception into a message and a false result, and several
 * screens reload their lists even after a failure.
 */
#include "warehouse/screens/closing.h"
#include "admin/maintenance.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/tdm.h"
#include "data/tool.h"
#include "ui/datagrid.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/screens.h"
#include "warehouse/closing.h"
#include "warehouse/screens/otherdocs.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using data::TKWRTOOL;
using data::Tool;

namespace warehouse {

namespace {

// Date inputs show yyyy-MM-dd with a calendar popup, and the label text becomes the accessible
// name.
QDateEdit* dateInput(const QDate& d, const QString& label) {
    auto* e = new QDateEdit(d);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setAccessibleName(label);
    return e;
}

// Years are held to 1900–2999, the same range as the year validator of the fiscal-year dialog.
QSpinBox* yearInput(int year, const QString& label) {
    auto* s = new QSpinBox;
    s->setRange(1900, 2999);
    s->setValue(year);
    s->setAccessibleName(label);
    return s;
}

// A labelled input in a band, the label naming it for the keyboard (Alt) and screen readers.
void addLabelled(QHBoxLayout* band, int& at, const QString& label, QWidget* input) {
    // Each call advances at by two, so successive calls place label and input pairs in order from
    // the start of the band, ahead of the stretch added afterwards.
    auto* l = new QLabel(label);
    l->setBuddy(input);
    band->insertWidget(at++, l);
    band->insertWidget(at++, input);
}

// Runs a closing step: refusals and failures are shown and leave everything as it was.
bool run(const std::function<void()>& body) {
    // Only std::exception is caught. HideWait runs first so a wait window the caller opened does
    // not cover the message.
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        TKWRTOOL::HideWait();
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return false;
    }
}

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

// ---------- month-end ----------

Tfrm_yj::Tfrm_yj(QWidget* parent) : ListScreen(QStringLiteral("月结处理"), parent) {
    // The defaults run from the first day of the server's current month to the server date, and
    // the month number starts at 0 within the validator's 0–999999.
    setObjectName(QStringLiteral("Tfrm_yj"));
    QDate today = Tool->ServerDate();
    from_ = dateInput(TKWRTOOL::FirstDayOfMonth(today), QStringLiteral("月结开始日期："));
    to_ = dateInput(today, QStringLiteral("终止日期："));
    number_ = new QLineEdit(QStringLiteral("0"));
    number_->setValidator(new QIntValidator(0, 999999, number_));
    number_->setMaximumWidth(80);
    number_->setAccessibleName(QStringLiteral("月结号："));
    natural_ = new QCheckBox(QStringLiteral("是否自然月份结转"));
    int at = 0;
    addLabelled(filterBand(), at, QStringLiteral("月结开始日期："), from_);
    addLabelled(filterBand(), at, QStringLiteral("终止日期："), to_);
    addLabelled(filterBand(), at, QStringLiteral("月结号："), number_);
    filterBand()->insertWidget(at++, natural_);
    filterBand()->addStretch(1);
    addAction(QStringLiteral("月结(&J)"), [this]() { Close(); }, QStringLiteral("document-save"));
    addAction(QStringLiteral("反月结(&F)"), [this]() { Reopen(); }, QStringLiteral("edit-undo"));
    addAction(QStringLiteral("重算(&R)"), []() {
        // nothing is derived from the closed months: the recalculation has nothing to change
        if (run([]() {
                // The transaction is opened and committed with nothing in it, so the success
                // message appears only when neither step raises.
                core::TransactionScope t;
                t.commit();
            }))
            TKWRTOOL::Inform(QStringLiteral("重算成功"), QStringLiteral("提示"));
    }, QStringLiteral("view-refresh"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{"yjxh", "月结号", 70}, {"start1", "开始日期", 100, true, true, "yyyy-MM-dd"}, {"end1", "结束日期", 100, true, true, "yyyy-MM-dd"},
                        {"nf", "年份", 60}});
    Reload();
    resize(720, 460);
}

void Tfrm_yj::Reload() {
    // Rows come in autoid order and the cursor goes to the last, highest-autoid row, which is what
    // Reopen acts on unless another is chosen.
    showRows(months_, QStringLiteral("select * from SJ_YJ order by autoid"));
    if (months_.recordCount()) grid()->setCurrentRow(months_.recordCount() - 1);
}

void Tfrm_yj::Close() {
    QDate a = from_->date(), b = to_->date();
    // Empty text gives 0 through toInt.
    int number = number_->text().toInt();
    if (!TKWRTOOL::Confirm(QStringLiteral("月结 %1 至 %2 的单据（月结号 %3）？\n月结后这些单据不能再修改或删除，也不能再录入这段日期的单据。").arg(dayText(a), dayText(b)).arg(number)))
        return;
    // The wait window is hidden in run on failure and here in every case, and Reload runs either
    // way so the list shows whatever CloseMonth left.
    TKWRTOOL::ShowWait(QStringLiteral("正在月结处理，请稍候!!!"));
    bool ok = run([&]() { CloseMonth(data::MainConnection(), a, b, number); });
    TKWRTOOL::HideWait();
    Reload();
    if (ok) TKWRTOOL::Inform(QStringLiteral("月结成功"), QStringLiteral("提示"));
}

void Tfrm_yj::Reopen() {
    int row = grid()->currentRow();
    // Nothing happens without a current row. The month is identified by its SJ_YJ autoid, and the
    // dates only word the confirmation.
    if (row < 0 || row >= months_.recordCount()) return;
    int autoid = data::CellInt(months_, row, "autoid");
    QDate a = data::DateOf(months_.value(row, months_.fieldIndex("start1"))), b = data::DateOf(months_.value(row, months_.fieldIndex("end1")));
    if (!TKWRTOOL::Confirm(QStringLiteral("取消 %1 至 %2 的月结？").arg(dayText(a), dayText(b)))) return;
    bool ok = run([&]() { ReopenMonth(data::MainConnection(), autoid); });
    Reload();
    if (ok) TKWRTOOL::Inform(QStringLiteral("反月结成功"), QStringLiteral("提示"));
}

// ---------- fiscal years ----------

Tfrm_ndqjsz::Tfrm_ndqjsz(int id, QWidget* parent) : FormDialog(QStringLiteral("年度期间设置"), parent), id_(id) {
    // With id 0 the dialog proposes the year after the login year, running 1 January to 31
    // December; with an id it shows the stored SYSCS row.
    TSYSCS y = id ? TSYSCS(data::MainConnection(), id) : TSYSCS(data::MainConnection());
    int year = id ? y.Int(QStringLiteral("nf")) : data::CurrentSession().LoginYear + 1;
    from_ = addDate(QStringLiteral("开始日期："), id ? y.Date(QStringLiteral("ksrq")) : QDate(year, 1, 1));
    to_ = addDate(QStringLiteral("结束日期："), id ? y.Date(QStringLiteral("jsrq")) : QDate(year, 12, 31));
    year_ = addText(QStringLiteral("年    份："), QString::number(year));
    year_->setValidator(new QIntValidator(1900, 2999, year_));
    finish([this]() { return Save(); }, QStringLiteral("确定"), QStringLiteral("取消"));
}

bool Tfrm_ndqjsz::Save() {
    // id_ takes the saved row's ID, so a later Save from the same dialog writes that row instead
    // of adding one; the fiscal-year cache reloads whether or not the save succeeded.
    bool ok = core::SaveInTransaction([this]() {
        TSYSCS y = id_ ? TSYSCS(data::MainConnection(), id_) : TSYSCS(data::MainConnection());
        y.set(QStringLiteral("ksrq"), from_->date());
        y.set(QStringLiteral("jsrq"), to_->date());
        y.set(QStringLiteral("nf"), year_->text().toInt());
        y.Save();
        id_ = y.Id();
    });
    ReloadFiscalYears();
    return ok;
}

Tfrm_jzdb::Tfrm_jzdb(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("年结处理"));
    setObjectName(QStringLiteral("Tfrm_jzdb"));
    auto* l = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    l->addWidget(pages_);

    auto* yearsPage = new QWidget;
    auto* yl = new QVBoxLayout(yearsPage);
    auto* buttons = new QHBoxLayout;
    // Connects a button straight to a parameterless member; Add and Edit are built by hand because
    // EditYear takes an argument.
    auto button = [&](const QString& text, void (Tfrm_jzdb::*f)()) {
        auto* b = new QPushButton(text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, f);
        buttons->addWidget(b);
    };
    auto* add = new QPushButton(QStringLiteral("新增(&A)"));
    auto* edit = new QPushButton(QStringLiteral("修改(&E)"));
    add->setAutoDefault(false);
    edit->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this]() { EditYear(true); });
    connect(edit, &QPushButton::clicked, this, [this]() { EditYear(false); });
    buttons->addWidget(add);
    buttons->addWidget(edit);
    button(QStringLiteral("删除(&D)"), &Tfrm_jzdb::DeleteYear);
    button(QStringLiteral("开账(&K)"), &Tfrm_jzdb::OpenYear);
    buttons->addStretch(1);
    yl->addLayout(buttons);
    grid_ = new ui::DataGrid(yearsPage);
    grid_->setColumns({{"ID", "ID", 50}, {"CSMC", "备注", 90}, {"kzbz", "开账标志", 80}, {"ksrq", "开始日期", 100, true, true, "yyyy-MM-dd"},
                       {"jsrq", "结束日期", 100, true, true, "yyyy-MM-dd"}, {"nf", "所属年份", 80}, {"njzt", "年结状态", 80}});
    yl->addWidget(grid_);
    // Double-clicking a year copies it into the carry page and switches to that page (TakeYear).
    connect(grid_, &ui::DataGrid::rowDoubleClicked, this, &Tfrm_jzdb::TakeYear);
    pages_->addTab(yearsPage, QStringLiteral("年份设置"));

    auto* carryPage = new QWidget;
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The carry page starts at the login year and the next one, with the carry date on 1 January
    // of the next year.
    int login = data::CurrentSession().LoginYear;
    from_ = yearInput(login, QStringLiteral("上年度："));
    to_ = yearInput(login + 1, QStringLiteral("下年度："));
    date_ = dateInput(QDate(login + 1, 1, 1), QStringLiteral("期初结转日期："));
    form->addRow(QStringLiteral("上年度："), from_);
    form->addRow(QStringLiteral("下年度："), to_);
    form->addRow(QStringLiteral("期初结转日期："), date_);
    auto* carry = new QPushButton(QStringLiteral("年结期初数据"));
    carry->setAutoDefault(false);
    connect(carry, &QPushButton::clicked, this, &Tfrm_jzdb::Carry);
    auto* cl = new QVBoxLayout(carryPage);
    cl->addLayout(form);
    auto* note = new QLabel(QStringLiteral("把上年度各仓库的结存数量、金额结转为下年度的期初单据（上年结转）。\n下年度须已设置、尚未开账，且还没有期初单据。"));
    note->setWordWrap(true);
    cl->addWidget(note);
    auto* row = new QHBoxLayout;
    row->addWidget(carry);
    row->addStretch(1);
    cl->addLayout(row);
    cl->addStretch(1);
    pages_->addTab(carryPage, QStringLiteral("期初数据结转下一年度"));

    auto* close = new QPushButton(QStringLiteral("关闭"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    l->addLayout(bottom);
    ui::EnterMovesFocus(this);
    Reload();
    resize(760, 460);
}

void Tfrm_jzdb::Reload() {
    // kzbz and njzt turn the VALUE1 and jwf flags into labels; any value other than 1 shows the
    // unopened or unclosed label.
    Tool->OpenSql(rows_, QStringLiteral("select ID, CSMC, VALUE1, case when VALUE1 = 1 then '已开账' else '末开账' end as kzbz, ksrq, jsrq, nf, jwf, "
                                        "case when jwf = 1 then '已结' else '未结' end as njzt from SYSCS order by nf"));
    grid_->setDataset(&rows_);
}

int Tfrm_jzdb::currentId() const {
    // Returns 0 when no row is selected, and each caller treats 0 as nothing to act on.
    int row = grid_->currentRow();
    return row >= 0 && row < rows_.recordCount() ? data::CellInt(rows_, row, "ID") : 0;
}

void Tfrm_jzdb::EditYear(bool create) {
    int id = create ? 0 : currentId();
    // Editing needs a selected row, and the list reloads only when the dialog is accepted.
    if (!create && !id) return;
    Tfrm_ndqjsz d(id, this);
    if (d.exec() == QDialog::Accepted) Reload();
}

void Tfrm_jzdb::DeleteYear() {
    int id = currentId();
    if (!id) return;
    if (!TKWRTOOL::Confirm(QStringLiteral("删除 %1 年度的期间设置？").arg(data::CellInt(rows_, grid_->currentRow(), "nf")))) return;
    // Both lists reload only when SaveInTransaction reports that the delete succeeded.
    if (core::SaveInTransaction([id]() { TSYSCS(data::MainConnection(), id).Delete(); }, QStringLiteral("删除成功!!"))) {
        ReloadFiscalYears();
        Reload();
    }
}

void Tfrm_jzdb::OpenYear() {
    int id = currentId();
    if (!id) return;
    if (!TKWRTOOL::Confirm(QStringLiteral("%1 年度开账？开账后即可录入该年度的单据，该年度不能再删除，也不能再作为结转的下年度。").arg(data::CellInt(rows_, grid_->currentRow(), "nf"))))
        return;
    // Unlike Close and Carry, the lists reload only after a successful opening.
    if (run([id]() { OpenFiscalYear(data::MainConnection(), id); })) {
        ReloadFiscalYears();
        Reload();
        TKWRTOOL::Inform(QStringLiteral("开账成功"), QStringLiteral("提示"));
    }
}

void Tfrm_jzdb::TakeYear(int row) {
    // A double-click on year n fills n and n + 1, while the carry date keeps its current value.
    if (row < 0 || row >= rows_.recordCount()) return;
    int year = data::CellInt(rows_, row, "nf");
    from_->setValue(year);
    to_->setValue(year + 1);
    pages_->setCurrentIndex(1);
}

void Tfrm_jzdb::Carry() {
    // The years and date are taken as shown; any check of them is left to CarryForward.
    int p = from_->value(), q = to_->value();
    QDate d = date_->date();
    if (!TKWRTOOL::Confirm(QStringLiteral("把 %1 年度的库存结存结转为 %2 年度的期初数据（期初结转日期 %3）？\n结转后 %1 年度标为已结。").arg(p).arg(q).arg(dayText(d))))
        return;
    bool ok;
    {
        // The progress window lives only in this block, so it is gone before any message;
        // CarryForward's callback passes done, total and a text to step.
        ui::ProgressWindow progress(this, QStringLiteral("年结处理"));
        ok = run([&]() { CarryForward(data::MainConnection(), p, q, d, [&](int done, int total, const QString& text) { progress.step(done, total, text); }); });
    }
    // Years and list reload whether or not the carry succeeded, and only success closes the
    // dialog.
    ReloadFiscalYears();
    Reload();
    if (!ok) return;
    TKWRTOOL::Inform(QStringLiteral("年结成功!!!"), QStringLiteral("提示"));
    accept();
}

// ---------- reset to balances ----------

Tfrm_njcl::Tfrm_njcl(int id, QWidget* parent) : QDialog(parent), id_(id) {
    setWindowTitle(QStringLiteral("年结存处理"));
    // With id 0 the dialog proposes the login year ending 31 December with state 未结; with an id it
    // shows the stored SYS_NJ row.
    TSYS_NJ row = id ? TSYS_NJ(data::MainConnection(), id) : TSYS_NJ(data::MainConnection());
    int login = data::CurrentSession().LoginYear;
    year_ = yearInput(id ? row.Int(QStringLiteral("yf")) : login, QStringLiteral("年份："));
    end_ = dateInput(id ? row.Date(QStringLiteral("jsrq")) : QDate(login, 12, 31), QStringLiteral("结束日期："));
    state_ = new QLineEdit(id ? row.Text(QStringLiteral("djzt")) : QStringLiteral("未结"));
    state_->setAccessibleName(QStringLiteral("单据状态："));
    password_ = new QLineEdit;
    password_->setEchoMode(QLineEdit::Password);
    password_->setAccessibleName(QStringLiteral("密码："));
    password_->setPlaceholderText(QStringLiteral("输入密码后回车"));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("年份："), year_);
    form->addRow(QStringLiteral("结束日期："), end_);
    form->addRow(QStringLiteral("单据状态："), state_);
    form->addRow(QStringLiteral("密码："), password_);
    run_ = new QPushButton(QStringLiteral("年结处理"));
    run_->setEnabled(false);
    run_->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("关闭"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(run_);
    buttons->addWidget(close);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    auto* note = new QLabel(QStringLiteral("年结存处理把账套重置为该年份的结存：以结束日期生成各仓库的期初单据，\n删除以前的全部出入库单据、生产任务、调拨、盘点、检验和组装数据。"));
    l->addWidget(note);
    l->addLayout(buttons);
    // The run button unlocks only after Return with a matching password, and any later edit locks
    // it again, so a run always follows a checked password.
    connect(password_, &QLineEdit::returnPressed, this, [this]() {
        bool ok = ResetPasswordMatches(password_->text());
        run_->setEnabled(ok);
        if (ok) run_->setFocus();
        else TKWRTOOL::Inform(QStringLiteral("密码不对"), QStringLiteral("提示"));
    });
    connect(password_, &QLineEdit::textEdited, this, [this]() { run_->setEnabled(false); });
    connect(run_, &QPushButton::clicked, this, &Tfrm_njcl::Run);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_njcl::Run() {
    int year = year_->value();
    QDate end = end_->date();
    int answer = TKWRTOOL::Choose(QStringLiteral("年结存处理将把账套重置为 %1 年的结存（期初单据日期 %2），\n并删除以前的全部业务单据和生产数据，此操作不能撤销。\n\n处理前先备份账套吗？")
                                      .arg(year)
                                      .arg(dayText(end)),
                                  {QStringLiteral("备份后处理"), QStringLiteral("不备份，直接处理"), QStringLiteral("取消")});
    // Answer 0 backs up first and 1 runs without a backup; anything else, such as 取消, stops.
    if (answer != 0 && answer != 1) return;
    QString backup;
    if (answer == 0) {
        // The backup file name comes from the current local time, and a failed backup stops before
        // the reset starts.
        backup = admin::AutomaticBackupFile(QDateTime::currentDateTime());
        TKWRTOOL::ShowWait(QStringLiteral("正在备份数据,请稍候..."));
        bool saved = run([&]() { admin::BackupTo(data::DM->adoc, TKWRTOOL::ReadDatabaseSetting(), backup); });
        TKWRTOOL::HideWait();
        if (!saved) return;
    }
    bool ok;
    {
        ui::ProgressWindow progress(this, QStringLiteral("正在月结处理，请稍候!!!"));
        // ResetToBalances returns the SYS_NJ id it worked on, which id_ keeps, and it receives the
        // state text as typed.
        ok = run([&]() { id_ = ResetToBalances(data::MainConnection(), id_, year, end, state_->text(), [&](int done, int total, const QString& text) { progress.step(done, total, text); }); });
    }
    if (!ok) return;
    // After success the state shows 已结, and the message names the backup file when one was made.
    state_->setText(QStringLiteral("已结"));
    TKWRTOOL::Inform(backup.isEmpty() ? QStringLiteral("年结成功") : QStringLiteral("年结成功\n处理前的备份：") + backup, QStringLiteral("提示"));
    accept();
}

Tfrm_kccsgl::Tfrm_kccsgl(QWidget* parent) : ListScreen(QStringLiteral("年结存"), parent) {
    setObjectName(QStringLiteral("Tfrm_kccsgl"));
    addAction(QStringLiteral("年结存处理(&N)"), [this]() {
        int row = grid()->currentRow();
        // With no rows or no current row the dialog opens for a new run with id 0.
        int id = rows_.recordCount() && row >= 0 && row < rows_.recordCount() ? data::CellInt(rows_, row, "ID") : 0;
        Tfrm_njcl d(id, this);
        d.exec();
        Reload();
    }, QStringLiteral("system-run"));
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{"ID", "编号", 60}, {"yf", "年份", 70}, {"ksrq", "开始日期", 100, true, true, "yyyy-MM-dd"}, {"jsrq", "结束日期", 100, true, true, "yyyy-MM-dd"},
                        {"djzt", "单据状态", 90}});
    Reload();
}

void Tfrm_kccsgl::Reload() { showRows(rows_, QStringLiteral("select * from sys_nj order by ID")); }

// ---------- the monthly list of the reset runs ----------

Tfrm_yjgl::Tfrm_yjgl(QWidget* parent) : ListScreen(QStringLiteral("frm_yjgl"), parent) {
    setObjectName(QStringLiteral("Tfrm_yjgl"));
    years_ = new QListWidget;
    years_->setAccessibleName(QStringLiteral("年份"));
    years_->setMaximumWidth(120);
    auto* pane = new QWidget;
    auto* pl = new QVBoxLayout(pane);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("年份"));
    label->setBuddy(years_);
    pl->addWidget(label);
    pl->addWidget(years_);
    addLeftPane(pane, 0);
    engine::Dataset y;
    // The year list is filled once at construction; selecting the first year loads its SYS_yjb
    // rows through showYear.
    Tool->OpenSql(y, QStringLiteral("select yf from SYS_NJ order by yf"));
    for (int r = 0; r < y.recordCount(); ++r) years_->addItem(data::CellText(y, r, "yf"));
    connect(years_, &QListWidget::currentTextChanged, this, &Tfrm_yjgl::showYear);
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{"KSRQ", "开始时间", 100, true, true, "yyyy-MM-dd"}, {"JSRQ", "结束时间", 100, true, true, "yyyy-MM-dd"}, {"ZT", "单据状态", 80},
                        {"CZY", "操作员", 80}, {"YM", "年月", 80}, {"NF", "年份", 60}});
    if (years_->count()) years_->setCurrentRow(0);
}

void Tfrm_yjgl::showYear(const QString& year) {
    // The text goes through toInt and back, so the query holds only digits, and non-numeric text
    // queries year 0.
    showRows(rows_, QStringLiteral("select * from SYS_yjb where NF = ") + QString::number(year.toInt()));
}

// ---------- stock initialisation ----------

Tfrm_kccsh::Tfrm_kccsh(QWidget* parent) : ListScreen(QStringLiteral("库存初始化"), parent) {
    setObjectName(QStringLiteral("Tfrm_kccsh"));
    // Opens the selected initialisation document in the other-receipt window in opening mode
    // (true) and reloads when that call returns true.
    auto open = [this]() {
        int row = grid()->currentRow();
        if (row < 0 || row >= rows_.recordCount()) return;
        if (OpenOtherReceipt(this, data::CellInt(rows_, row, "id"), true)) Reload();
    };
    addAction(QStringLiteral("打开(&O)"), open, QStringLiteral("document-open"));
    addAction(QStringLiteral("刷新(&R)"), [this]() { Reload(); }, QStringLiteral("view-refresh"));
    addExport();
    addAction(QStringLiteral("关闭"), [this]() { closeScreen(); }, QStringLiteral("window-close"));
    grid()->setColumns({{"djbh", "单据编号", 150}, {"ck_mc", "仓库名称", 120}, {"djrq", "登记日期", 100, true, true, "yyyy-MM-dd"}, {"nf", "年份", 60}, {"bz", "备注", 160}});
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [open](int) { open(); });
    Reload();
}

void Tfrm_kccsh::Reload() {
    // Shows only type 100 documents, newest year first; the left join keeps a document whose
    // warehouse row is missing, with an empty name.
    showRows(rows_, QStringLiteral("select a.id,a.djbh,a.ckid,b.ck_mc,djrq,a.nf,a.bz from dbjl a left join jc_ckinfo b on a.ckid = b.id where a.djlx = 100 order by a.nf desc, a.djbh"));
}

// ---------- the stock snapshot ----------

void RepairStockRecord(QWidget*) {
    // The parent widget is unused, and HideWait runs after run on both outcomes.
    TKWRTOOL::ShowWait(QStringLiteral("正在处理"));
    bool ok = run([]() { RebuildStockRecord(data::MainConnection()); });
    TKWRTOOL::HideWait();
    if (ok) TKWRTOOL::Inform(QStringLiteral("处理成功"), QStringLiteral("提示"));
}

void RegisterClosingScreens() {
    // Screens are registered under their object names; the command entry runs the repair at once
    // and returns no widget.
    ui::RegisterScreen(QStringLiteral("Tfrm_yj"), [](QWidget* p) -> QWidget* { return new Tfrm_yj(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_jzdb"), [](QWidget* p) -> QWidget* { return new Tfrm_jzdb(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_kccsgl"), [](QWidget* p) -> QWidget* { return new Tfrm_kccsgl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_yjgl"), [](QWidget* p) -> QWidget* { return new Tfrm_yjgl(p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_kccsh"), [](QWidget* p) -> QWidget* { return new Tfrm_kccsh(p); });
    ui::RegisterScreen(QStringLiteral("cmd:stock repair"), [](QWidget* p) -> QWidget* {
        RepairStockRecord(p);
        return nullptr;
    });
}

} // namespace warehouse
