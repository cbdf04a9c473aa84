/*
 * Drives the account-set window shown at start-up and the three dialogs it opens. The window owns
 * a master connection and the MYCWZT list dataset. ReopenList connects from the stored "master"
 * settings when needed and refills the grid; on failure it clears the grid and shows the
 * connection button instead. Choosing a row stores its database name and full name in the settings
 * and accepts the window. The creation and connection dialogs hold the window's connection by
 * reference, and when either is accepted the window reloads its list.
 */
#include "app/accountsets.h"
#include "data/accountsets.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tool.h"
#include "ui/forms.h"
#include "ui_cnn.h"
#include "ui_newzt.h"
#include "ui_ztdel.h"
#include "ui_ztgl.h"

using data::TKWRTOOL;

namespace app {

// ---------- account-set window ----------

Tfrm_ztgl::Tfrm_ztgl(QWidget* parent) : QDialog(parent), ui_(new Ui::Tfrm_ztgl) {
    ui_->setupUi(this);
    // The window starts with the connection button hidden and new/delete disabled; ReopenList then
    // enables or shows whichever matches whether the server answered.
    ui_->btnConnect->hide();
    ui_->btnNew->setEnabled(false);
    ui_->btnDelete->setEnabled(false);
    ui_->grid->setColumns({{QStringLiteral("DBNAME"), QStringLiteral("数据库名称"), 160}, {QStringLiteral("FULLNAME"), QStringLiteral("账套全名"), 300}});
    ui_->grid->setSortOnTitleClick(false);
    connect(ui_->btnOk, &QPushButton::clicked, this, &Tfrm_ztgl::choose);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->btnNew, &QPushButton::clicked, this, &Tfrm_ztgl::newAccountSet);
    connect(ui_->btnDelete, &QPushButton::clicked, this, &Tfrm_ztgl::deleteAccountSet);
    connect(ui_->btnConnect, &QPushButton::clicked, this, &Tfrm_ztgl::connectionSettings);
    connect(ui_->grid, &ui::DataGrid::rowDoubleClicked, this, &Tfrm_ztgl::choose);
    // The return value is ignored here, because a failed load already shows the connection button.
    ReopenList();
    // the arrows choose an account set, Enter takes it
    ui_->grid->view()->setFocus();
}

// The dialogs hold only references to this connection. Each is a stack local inside a method, so
// it ends before the window closes the connection here.
Tfrm_ztgl::~Tfrm_ztgl() { conn_.close(); }

bool Tfrm_ztgl::ReopenList() {
    try {
        // A connection is made only when none is open yet. A failed connect is thrown as an
        // AppError with an empty message, so the single catch below handles it the same way as a
        // failed query.
        if (!conn_.isOpen() && !TKWRTOOL::ConnectFromSettings(conn_, QStringLiteral("master"))) throw data::AppError(QString());
        TKWRTOOL tool(&conn_);
        tool.OpenSql(list_, QStringLiteral(" select * from MYCWZT "));
        ui_->grid->setDataset(&list_);
        // The first row is selected only when there is one, so OK or Enter right after opening
        // takes the first account set.
        if (list_.recordCount() > 0) ui_->grid->setCurrentRow(0);
        ui_->btnNew->setEnabled(true);
        ui_->btnDelete->setEnabled(true);
        ui_->btnConnect->hide();
        return true;
    } catch (const std::exception&) {
        // Closing the dataset and rebinding the grid leaves an empty grid. A closed list_ is the
        // state that ensureList and choose test for.
        list_.close();
        ui_->grid->setDataset(&list_);
        ui_->btnConnect->show();
        return false;
    }
}

bool Tfrm_ztgl::ensureList() {
    // If the list is already open, this returns at once. Otherwise it tries one reload, and if
    // that also fails it tells the user and opens the connection dialog. It returns false even
    // when that dialog succeeds, so the caller's action is dropped and must be clicked again.
    if (list_.isOpen()) return true;
    if (ReopenList()) return true;
    TKWRTOOL::Inform(QStringLiteral("数据库连接，还没配置好"), QStringLiteral("提示"));
    connectionSettings();
    return false;
}

void Tfrm_ztgl::choose() {
    if (!list_.isOpen() || list_.isEmpty()) return;
    // currentRow may be negative when nothing is selected; clamping to 0 takes the first row
    // instead.
    int row = std::max(0, ui_->grid->currentRow());
    QString db = data::CellText(list_, row, "DBNAME");
    QString full = data::CellText(list_, row, "FULLNAME");
    // The database name goes to its own setting and the full name to system/sydw before the window
    // is accepted.
    TKWRTOOL::WriteDatabaseSetting(db);
    TKWRTOOL::WriteSetting(QStringLiteral("system"), QStringLiteral("sydw"), full);
    accept();
}

void Tfrm_ztgl::newAccountSet() {
    if (!ensureList()) return;
    Tfrm_newzt dlg(conn_, this);
    if (dlg.exec() == QDialog::Accepted) ReopenList();
}

void Tfrm_ztgl::deleteAccountSet() {
    if (!ensureList()) return;
    if (list_.isEmpty()) return;
    // The row is captured and clamped before any dialog opens, in the same way as in choose.
    int row = std::max(0, ui_->grid->currentRow());
    // the embedded server has no logins: there is no database password to ask for
    if (!TKWRTOOL::ServerIsEmbedded(TKWRTOOL::ReadServerSettings().server)) {
        Tfrm_ztdel dlg(this);
        if (dlg.exec() != QDialog::Accepted) return;
    }
    // The final confirmation comes only after the optional login check has been accepted.
    if (!TKWRTOOL::Confirm(QStringLiteral("确定删除当前数据库吗?"))) return;
    list_.moveTo(row);
    try {
        TKWRTOOL tool(&conn_);
        // Only the MYCWZT row whose dbname matches the quoted DBNAME text is deleted. An error is
        // reported, and the list is reloaded in both cases.
        tool.ExecSql(QStringLiteral("delete from MYCWZT where dbname=") + data::SqlText(data::CellText(list_, row, "DBNAME")));
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e));
    }
    ReopenList();
}

void Tfrm_ztgl::connectionSettings() {
    Tfrm_cnn dlg(conn_, this);
    if (dlg.exec() == QDialog::Accepted) ReopenList();
}

// ---------- creation ----------

Tfrm_newzt::Tfrm_newzt(engine::Connection& master, QWidget* parent) : EditDialog(parent), ui_(new Ui::Tfrm_newzt), master_(master) {
    ui_->setupUi(this);
    ui::EnterMovesFocus(this);
    connect(ui_->btnOk, &QPushButton::clicked, this, &Tfrm_newzt::create);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    setQuestion(QStringLiteral("账套还没有创建，是否创建?"));
    // create reports nothing back and shows its own errors, so the saver judges success by whether
    // create accepted the dialog.
    setSaver([this]() { create(); return result() == QDialog::Accepted; });
    watchInputs();
}

Tfrm_newzt::~Tfrm_newzt() = default;

void Tfrm_newzt::create() {
    TKWRTOOL::ShowWait(QStringLiteral("正在创建数据库，请稍候!!!"));
    try {
        // The radio button picks which template under the application path is copied: YSTPLBASE
        // for the demo, NEWTPLBASE otherwise.
        QString tpl = TKWRTOOL::AppPath() + (ui_->rbDemo->isChecked() ? QStringLiteral("YSTPLBASE") : QStringLiteral("NEWTPLBASE"));
        data::CreateAccountSet(master_, ui_->edName->text().trimmed(), ui_->edFull->text().trimmed(), tpl);
    } catch (const std::exception& e) {
        // The wait notice is hidden before any message box on both the failure path and the
        // success path.
        TKWRTOOL::HideWait();
        TKWRTOOL::Inform(data::MessageOf(e));
        return;
    }
    TKWRTOOL::HideWait();
    TKWRTOOL::Inform(QStringLiteral("数据库创建完成!"), QStringLiteral("提示"));
    accept();
}

// ---------- deletion ----------

Tfrm_ztdel::Tfrm_ztdel(QWidget* parent) : QDialog(parent), ui_(new Ui::Tfrm_ztdel) {
    ui_->setupUi(this);
    ui::EnterMovesFocus(this);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->btnOk, &QPushButton::clicked, this, [this]() {
        TKWRTOOL::ServerSettings s;
        // An unreadable settings store is ignored, and s keeps its default-constructed values for
        // the comparison below.
        try { s = TKWRTOOL::ReadServerSettings(); } catch (const std::exception&) {}
        if (ui_->edUser->text() != s.user || ui_->edPass->text() != s.password) {
            TKWRTOOL::Inform(QStringLiteral("用户名或密码不对"), QStringLiteral("提示"));
            return;
        }
        accept();
    });
}

Tfrm_ztdel::~Tfrm_ztdel() = default;

// ---------- connection ----------

Tfrm_cnn::Tfrm_cnn(engine::Connection& master, QWidget* parent) : EditDialog(parent), ui_(new Ui::Tfrm_cnn), master_(master) {
    ui_->setupUi(this);
    ui::EnterMovesFocus(this);
    try {
        auto s = TKWRTOOL::ReadServerSettings();
        ui_->edServer->setText(s.server);
        ui_->edUser->setText(s.user);
        ui_->edPass->setText(s.password);
    } catch (const std::exception&) {
        // unreadable stored values: the user types them anew
    }
    connect(ui_->btnSave, &QPushButton::clicked, this, &Tfrm_cnn::save);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    setSaver([this]() { save(); return result() == QDialog::Accepted; });
    watchInputs();
}

Tfrm_cnn::~Tfrm_cnn() = default;

void Tfrm_cnn::save() {
    try {
        // Server and user are trimmed but the password is stored exactly as typed.
        TKWRTOOL::WriteServerSettings({ui_->edServer->text().trimmed(), ui_->edUser->text().trimmed(), ui_->edPass->text()});
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e));
        return;
    }
    // The settings are written before the connection test, so the new values stay stored even when
    // connecting fails and the dialog stays open.
    if (!TKWRTOOL::ConnectFromSettings(master_, QStringLiteral("master"))) return;
    // After a successful connect, the master tables are ensured before success is reported and the
    // dialog is accepted.
    data::EnsureMasterTables(master_);
    TKWRTOOL::Inform(QStringLiteral("连接成功"), QStringLiteral("提示"));
    accept();
}

} // namespace app
