/*
 * Implements the operator screens: the list, the edit dialog for one operator, the rights grid,
 * the password change and the system parameter grid. The list opens the edit and rights dialogs
 * with the selected row's autoid and reloads itself afterwards. Rows whose trimmed kh_no is "00"
 * cannot be edited or deleted from the list. Rights are edited directly in SYS_CZYQXB after
 * AddMissingRights has completed them, and each edited cell is posted at once. The password dialog
 * works on CurrentOperator, so it does nothing useful without a logged-in operator.
 */
#include "admin/screens/operators.h"
#include "admin/kh_yhyinfo.h"
#include "admin/login.h"
#include "core/helpers.h"
#include "core/passwords.h"
#include "data/apperror.h"
#include "data/tdm.h"
#include "ui/forms.h"
#include "ui_czypsxg.h"
#include "ui_yhydj.h"
#include "ui_yhyqx.h"
#include <QColor>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using data::TKWRTOOL;
using data::Tool;

namespace admin {

// ---------- list ----------

Tfrm_yhy::Tfrm_yhy(QWidget* parent) : ListScreen(QStringLiteral("业务员管理"), parent) {
    addAction(QStringLiteral("新增.&A"), [this]() { add(); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { editRow(); }, QStringLiteral("document-edit"));
    addAction(QStringLiteral("删除.&D"), [this]() { remove(); }, QStringLiteral("list-remove"));
    addSeparator();
    addAction(QStringLiteral("权限"), [this]() { rights(); }, QStringLiteral("dialog-password"));
    // The parameter dialog is a temporary that runs modally and is destroyed when exec returns.
    addAction(QStringLiteral("配置"), [this]() { Tfrm_xtpz(this).exec(); }, QStringLiteral("preferences-system"));
    addSeparator();
    addPrintAndExport(QStringLiteral("业务员打印"));
    addAction(QStringLiteral("退出.&Q"), [this]() { closeScreen(); }, QStringLiteral("application-exit"));
    grid()->setColumns({{QStringLiteral("kh_no"), QStringLiteral("编号"), 60},
                        {QStringLiteral("kh_xm"), QStringLiteral("业务员"), 120},
                        {QStringLiteral("kh_lxdw"), QStringLiteral("联系电话"), 140},
                        {QStringLiteral("kh_isczy"), QStringLiteral("是否操作员"), 90}});
    setObjectName(QStringLiteral("Tfrm_yhy"));
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { editRow(); });
    Reopen();
    resize(640, 480);
}

void Tfrm_yhy::Reopen() {
    // Reads the whole table, in whatever order the server returns it.
    showRows(list_, QStringLiteral("select * from kh_yhyinfo "));
}

void Tfrm_yhy::add() {
    Tfrm_yhydj dlg(0, this);
    dlg.exec();
    Reopen();
    // The list is reopened even when the dialog was cancelled, and the last returned row is
    // selected. With no rows, this selects row -1.
    grid()->setCurrentRow(list_.recordCount() - 1);
}

void Tfrm_yhy::editRow() {
    int row = grid()->currentRow();
    if (row < 0) return;
    // kh_no is trimmed before the comparison, so a padded "00" is refused as well.
    if (data::CellText(list_, row, "kh_no").trimmed() == QStringLiteral("00")) {
        TKWRTOOL::Inform(QStringLiteral("管理员不能编辑!!!"));
        return;
    }
    int key = data::CellInt(list_, row, "autoid");
    Tfrm_yhydj dlg(key, this);
    if (dlg.exec() != QDialog::Accepted) return;
    Reopen();
    // After the reload the edited row is found again by autoid, because its position may have
    // changed.
    if (list_.locate({"autoid"}, {engine::Value::integer(key)})) grid()->setCurrentRow(list_.position());
}

void Tfrm_yhy::remove() {
    int row = grid()->currentRow();
    if (list_.isEmpty() || row < 0) {
        TKWRTOOL::Inform(QStringLiteral("没有要删除的记录"));
        return;
    }
    if (data::CellText(list_, row, "kh_no").trimmed() == QStringLiteral("00")) {
        TKWRTOOL::Inform(QStringLiteral("管理员不能删除"));
        return;
    }
    if (!TKWRTOOL::Confirm(QStringLiteral("是否删除当前记录"))) return;
    int key = data::CellInt(list_, row, "autoid");
    // The record is loaded by key and deleted inside one transaction. A false result returns
    // before the list is reloaded or success is reported.
    bool ok = core::SaveInTransaction([&]() {
        Tkh_yhyinfo op(&data::DM->adoc, key);
        op.Delete();
    }, QString());
    if (!ok) return;
    Reopen();
    TKWRTOOL::Inform(QStringLiteral("删除成功!!!"), QStringLiteral("提示"));
}

void Tfrm_yhy::rights() {
    int row = grid()->currentRow();
    if (list_.isEmpty() || row < 0) return;
    Tfrm_yhyqx dlg(data::CellInt(list_, row, "autoid"), this);
    dlg.exec();
}

// ---------- registration ----------

Tfrm_yhydj::Tfrm_yhydj(int autoid, QWidget* parent) : EditDialog(parent), ui_(new Ui::Tfrm_yhydj), autoid_(autoid) {
    ui_->setupUi(this);
    ui::EnterMovesFocus(this);
    // autoid 0 opens the dialog for new entries, with ckOperator checked and ckAdmin cleared.
    if (autoid_ == 0) {
        ui_->ckOperator->setChecked(true);
        ui_->ckAdmin->setChecked(false);
    } else {
        Tkh_yhyinfo op(&data::DM->adoc, autoid_);
        ui_->edNo->setText(op.Text(QStringLiteral("kh_no")).trimmed());
        ui_->edName->setText(op.Text(QStringLiteral("kh_xm")));
        ui_->edTel->setText(op.Text(QStringLiteral("kh_lxdw")));
        ui_->ckOperator->setChecked(op.Bool(QStringLiteral("kh_isczy")));
        ui_->ckAdmin->setChecked(op.Bool(QStringLiteral("kh_isgly")));
    }
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->btnOk, &QPushButton::clicked, this, [this]() {
        if (!Save()) return;
        // In add mode the dialog stays open after a save and clears itself for the next entry.
        // setModified(false) stops the cleared form from counting as changed. In edit mode it
        // closes with Accepted, which tells the list to reload.
        if (autoid_ == 0) {
            // the next entry
            ui_->edNo->clear();
            ui_->edName->clear();
            ui_->edTel->clear();
            ui_->ckOperator->setChecked(true);
            ui_->ckAdmin->setChecked(false);
            ui_->edNo->setFocus();
            setModified(false);
        } else {
            accept();
        }
    });
    // EditDialog is given the same Save that the OK button uses.
    setSaver([this]() { return Save(); });
    watchInputs();
}

Tfrm_yhydj::~Tfrm_yhydj() = default;

bool Tfrm_yhydj::Save() {
    return core::SaveInTransaction([&]() {
        // autoid_ never changes after construction, so in add mode every OK creates a new record.
        // Pressing OK twice on the same input inserts two rows.
        std::unique_ptr<Tkh_yhyinfo> op(autoid_ == 0 ? new Tkh_yhyinfo(&data::DM->adoc) : new Tkh_yhyinfo(&data::DM->adoc, autoid_));
        op->set(QStringLiteral("kh_no"), ui_->edNo->text().trimmed());
        op->set(QStringLiteral("kh_xm"), ui_->edName->text().trimmed());
        op->set(QStringLiteral("kh_lxdw"), ui_->edTel->text().trimmed());
        // Only these five columns are written here; kh_ps, kh_qx and the other columns are left
        // untouched.
        op->set(QStringLiteral("kh_isczy"), ui_->ckOperator->isChecked());
        op->set(QStringLiteral("kh_isgly"), ui_->ckAdmin->isChecked());
        op->Save();
        saved_ = op->Id();
    }, QStringLiteral("保存成功!!!"));
}

// ---------- rights ----------

Tfrm_yhyqx::Tfrm_yhyqx(int key, QWidget* parent) : QDialog(parent), ui_(new Ui::Tfrm_yhyqx), key_(key) {
    ui_->setupUi(this);
    // Completes the rights before loading them, so the grid lists every frmmc found in sys_qxb.
    AddMissingRights(key_);
    Tkh_yhyinfo op(&data::DM->adoc, key_);
    ui_->edNo->setText(op.Text(QStringLiteral("kh_no")).trimmed());
    ui_->edName->setText(op.Text(QStringLiteral("kh_xm")));
    ui::GridColumn mk{QStringLiteral("mk"), QStringLiteral("模块"), 110};
    mk.hideRepeats = true;
    ui::GridColumn state{QStringLiteral("qxzt"), QStringLiteral("状态"), 60};
    state.readOnly = false;
    ui_->grid->setColumns({mk, {QStringLiteral("frmmc"), QStringLiteral("层次号"), 90}, {QStringLiteral("zymc"), QStringLiteral("说明"), 300}, state});
    ui_->grid->setSortOnTitleClick(false);
    ui_->grid->setEditable(true);
    // Rows whose frmmc is exactly five characters get a green background with black text; all
    // other rows keep the default style.
    ui_->grid->model()->setRowStyler([this](int row, int role) -> QVariant {
        int f = rights_.fieldIndex("frmmc");
        if (f < 0 || rights_.value(row, f).toString().size() != 5) return {};
        return role == Qt::BackgroundRole ? QVariant(QColor(0xC0, 0xDC, 0xC0)) : QVariant(QColor(Qt::black));
    });
    connect(ui_->grid, &ui::DataGrid::valueEdited, this, [this](int, const QString&) {
        // Each edited cell is posted immediately, so there is no separate save for rights.
        try { rights_.post(); } catch (const std::exception& e) { TKWRTOOL::Inform(data::MessageOf(e)); }
    });
    connect(ui_->btnAll, &QPushButton::clicked, this, &Tfrm_yhyqx::GrantAll);
    connect(ui_->btnQuery, &QPushButton::clicked, this, &Tfrm_yhyqx::QueryRightsOnly);
    // Reset deletes all of this operator's rights rows and closes the dialog. The next time the
    // dialog opens, AddMissingRights recreates them as not granted.
    connect(ui_->btnReset, &QPushButton::clicked, this, [this]() { ResetRights(); accept(); });
    connect(ui_->btnClose, &QPushButton::clicked, this, [this]() {
        // Any pending edit is posted, and a failed post is ignored without a message.
        try { rights_.post(); } catch (const std::exception&) {}
        accept();
    });
    reopen();
}

Tfrm_yhyqx::~Tfrm_yhyqx() = default;

void Tfrm_yhyqx::reopen() {
    // The key is bound as the :ryid parameter instead of being concatenated into the text.
    Tool->OpenSql(rights_, QStringLiteral("select * from SYS_CZYQXB where ryid=:ryid order by frmmc"), {{"ryid", engine::Value::integer(key_)}});
    ui_->grid->setDataset(&rights_);
}

void Tfrm_yhyqx::GrantAll() {
    Tool->ExecSql(QStringLiteral("update sys_czyqxb set qxzt=1 where ryid=") + QString::number(key_));
    reopen();
}

void Tfrm_yhyqx::QueryRightsOnly() {
    // Sets qxzt to 1 where btnmc is '1' and to 0 everywhere else. For example, a granted row with
    // btnmc '0' loses its right.
    Tool->ExecSql(QStringLiteral("update sys_czyqxb set qxzt=case when btnmc='1' then 1 else 0 end where ryid=") + QString::number(key_));
    reopen();
}

void Tfrm_yhyqx::ResetRights() { Tool->ExecSql(QStringLiteral(" delete from sys_czyqxb where ryid=") + QString::number(key_)); }

// ---------- password change ----------

Tfrm_czypsxg::Tfrm_czypsxg(QWidget* parent) : EditDialog(parent), ui_(new Ui::Tfrm_czypsxg) {
    ui_->setupUi(this);
    ui::EnterMovesFocus(this);
    if (CurrentOperator) {
        // Reloading on open makes the old-password check use the stored row. The destructor
        // reloads again, which discards a name or password that was set but not saved because the
        // transaction failed.
        CurrentOperator->Reload(0);
        ui_->edName->setText(CurrentOperator->Text(QStringLiteral("kh_xm")));
    }
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->btnSave, &QPushButton::clicked, this, [this]() {
        if (Save(ui_->edName->text(), ui_->edOld->text(), ui_->edNew->text(), ui_->edConfirm->text())) accept();
    });
    setSaver([this]() { return Save(ui_->edName->text(), ui_->edOld->text(), ui_->edNew->text(), ui_->edConfirm->text()); });
    watchInputs();
}

Tfrm_czypsxg::~Tfrm_czypsxg() {
    if (CurrentOperator) {
        try { CurrentOperator->Reload(0); } catch (const std::exception&) {}
    }
}

bool Tfrm_czypsxg::Save(const QString& name, const QString& oldPassword, const QString& newPassword, const QString& confirm) {
    if (!CurrentOperator) return false;
    QString stored = CurrentOperator->Text(QStringLiteral("kh_ps"));
    // A legacy clear-text value is compared as trimmed text; otherwise the trimmed old password is
    // verified against the hash. The new password, however, is stored untrimmed.
    bool oldOk = core::IsLegacyPassword(stored) ? stored.trimmed() == oldPassword.trimmed() : core::VerifyPassword(oldPassword.trimmed(), stored);
    if (!oldOk) {
        TKWRTOOL::Inform(QStringLiteral("原密码输入有误"));
        return false;
    }
    // Only equality is checked, so an empty new password with an empty confirmation passes.
    if (newPassword != confirm) {
        TKWRTOOL::Inform(QStringLiteral("现密码与确认密码不一致!!!"));
        return false;
    }
    bool ok = core::SaveInTransaction([&]() {
        // The name is saved together with the password, so this dialog can also rename the
        // operator. The session name is updated only after the transaction succeeds.
        CurrentOperator->set(QStringLiteral("kh_xm"), name.trimmed());
        CurrentOperator->SetPassword(newPassword);
        CurrentOperator->Save();
    }, QString());
    if (!ok) return false;
    data::CurrentSession().operatorName = name.trimmed();
    TKWRTOOL::Inform(QStringLiteral("用户及密码更改成功!!!"));
    return true;
}

// ---------- system parameters ----------

Tfrm_xtpz::Tfrm_xtpz(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("系统配置"));
    resize(560, 360);
    auto* grid = new ui::DataGrid(this);
    grid->setAccessibleName(QStringLiteral("系统参数"));
    ui::GridColumn value{QStringLiteral("SVALUE"), QStringLiteral("参数值"), 120};
    value.readOnly = false;
    grid->setColumns({{QStringLiteral("ID"), QStringLiteral("ID"), 40}, {QStringLiteral("SNAME"), QStringLiteral("参数名"), 100},
                      {QStringLiteral("SMC"), QStringLiteral("说明"), 260}, value});
    grid->setEditable(true);
    grid->setSortOnTitleClick(false);
    // Only the SYS_CS row with ID 1 is shown. Edited values are posted at once, and a failed post
    // is only reported.
    Tool->OpenSql(params_, QStringLiteral("SELECT * FROM SYS_CS WHERE (ID = 1)"));
    grid->setDataset(&params_);
    connect(grid, &ui::DataGrid::valueEdited, this, [this](int, const QString&) {
        try { params_.post(); } catch (const std::exception& e) { TKWRTOOL::Inform(data::MessageOf(e)); }
    });
    ui::LayoutGridDialog(this, grid);
}

} // namespace admin
