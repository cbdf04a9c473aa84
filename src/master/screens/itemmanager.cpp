#include "master/screens/items.h"
#include "core/changecache.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/itemimport.h"
#include "master/jc_wpinfo.h"
#include "master/screens/lists.h"
#include "ui/datagrid.h"
#include "ui/documentscreen.h"
#include "ui/files.h"
#include "ui/forms.h"
#include "ui/gridexport.h"
#include "ui/gridfilter.h"
#include "ui/screens.h"
#include "data/session.h"
#include "ui/tabs.h"
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using data::SqlText;
using data::TKWRTOOL;
using data::Tool;


namespace master {

namespace {

// the item rows with what the columns show by name: category, route and default warehouse
const char* kItemSelect = " select  * ,   ltrim(rtrim(wp_mc))+ltrim(rtrim(wp_gg))  as mcgg, "
                          "(select count(*) from jc_gxdeinfo where wpid = JC_WPINFO.id) as ywde, "
                          "(select lbmc from jc_wllb where lbbh = JC_WPINFO.wp_wlsx) as lbmc, "
                          "(select gy_gymc from jc_gyinfo where id = JC_WPINFO.wp_gyid) as gymc, "
                          "(select ck_mc from jc_ckinfo where id = JC_WPINFO.wp_ckid) as ck_mc from JC_WPINFO ";

ui::GridColumns itemColumns() {
    return {{"WP_SFXJ", "标志", 40}, {"WP_NO", "物品编号", 110}, {"WP_MC", "物品名称", 140}, {"WP_XH", "型号或打字", 100},
            {"WP_GG", "规格", 100}, {"wp_tj", "等级", 50}, {"WP_JLDW", "计量单位", 60}, {"wp_fzdw", "辅助单位", 60},
            {"WP_TYF", "停用否", 50}, {"lbmc", "类别", 80}, {"gymc", "工艺", 90}, {"WP_ISCPF", "产品否", 50},
            {"WP_BZ", "备注", 120}, {"ywde", "有无定额", 60}, core::Column("wp_dj", "单价", 70, "0.00##"), {"ck_mc", "默认仓库", 80}};
}

} // namespace

// ---------- item manager ----------

Tfrm_wpfl::Tfrm_wpfl(Mode mode, QWidget* parent) : ListScreen(QStringLiteral("物品管理"), parent), mode_(mode) {
    // search band: Enter goes to the next field and searches from the last one
    auto* band = filterBand();

    auto addEdit = [&](const QString& label) {
        auto* l = new QLabel(label);
        auto* e = new QLineEdit;
        e->setAccessibleName(label);
        e->setMaximumWidth(140);
        l->setBuddy(e);
        band->addWidget(l);
        band->addWidget(e);
        return e;
    };
    edNo_ = addEdit(QStringLiteral("物品编号："));
    edName_ = addEdit(QStringLiteral("物品名称："));
    edModel_ = addEdit(QStringLiteral("型号："));
    edSpec_ = addEdit(QStringLiteral("规格："));
    auto* find = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("查找"));
    band->addWidget(find);
    band->addStretch(1);
    auto search = [this]() { Search(edNo_->text(), edName_->text(), edModel_->text(), edSpec_->text()); };
    connect(find, &QPushButton::clicked, this, search);
    connect(edNo_, &QLineEdit::returnPressed, edName_, [this]() { edName_->setFocus(); });
    connect(edName_, &QLineEdit::returnPressed, edModel_, [this]() { edModel_->setFocus(); });
    connect(edModel_, &QLineEdit::returnPressed, edSpec_, [this]() { edSpec_->setFocus(); });
    connect(edSpec_, &QLineEdit::returnPressed, this, search);

    if (mode_ == Manage) {
        addAction(QStringLiteral("新增.&A"), [this]() { addItem(false); }, QStringLiteral("list-add"));
        addAction(QStringLiteral("分类新增"), [this]() { addItem(true); }, QStringLiteral("folder-new"));
        addAction(QStringLiteral("编辑.&E"), [this]() { editItem(); }, QStringLiteral("document-properties"));
        addAction(QStringLiteral("删除"), [this]() { removeItem(); }, QStringLiteral("list-remove"));
        addSeparator();
        addAction(QStringLiteral("物料清单"), [this]() {
            int row = grid()->currentRow();
            if (row < 0) return;
            if (data::CellText(items_, row, "WP_SFXJ") == QStringLiteral("*")) {
                TKWRTOOL::Inform(QStringLiteral("有下一级节点了,故不能创建生产模块!!!"));
                return;
            }
            TKWRTOOL::Inform(QStringLiteral("「物料清单」尚未提供"));
        }, QStringLiteral("x-office-document"));
        addAction(QStringLiteral("定额表"), [this]() {
            if (!data::CurrentSession().rightJqgzde) { TKWRTOOL::Inform(QStringLiteral("无权限\n（需要权限：01.04.01 查看计件工资定额表）"), QStringLiteral("提示")); return; }
            int row = grid()->currentRow();
            if (row >= 0) core::FollowLink(QStringLiteral("item rates"), data::CellInt(items_, row, "ID"));
            Reopen();
        }, QStringLiteral("accessories-calculator"));
        addAction(QStringLiteral("工艺"), [this]() {
            int row = grid()->currentRow();
            if (row < 0) return;
            core::FollowLink(QStringLiteral("item route"), data::CellInt(items_, row, "ID"));
            Reopen();
        }, QStringLiteral("applications-engineering"));
        addAction(QStringLiteral("上下限设置"), [this]() { editLimits(); }, QStringLiteral("view-sort-ascending"));
    } else {
        addAction(mode_ == Pick ? QStringLiteral("选择") : QStringLiteral("批量选择"), [this]() { mode_ == Pick ? choose() : selectMany(); },
                  QStringLiteral("emblem-default"));
    }
    addSeparator();
    addAction(QStringLiteral("返回"), [this]() { Back(); }, QStringLiteral("go-up"));
    addAction(QStringLiteral("回主目录"), [this]() { Home(); }, QStringLiteral("go-home"));
    QAction* expand = addAction(QStringLiteral("全部展开"), [this]() { ExpandAll(); }, QStringLiteral("view-fullscreen"));
    expand->setEnabled(mode_ == Pick);

    grid()->setColumns(itemColumns());
    grid()->setSortOnTitleClick(false);
    connect(grid()->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const auto& c = grid()->columns()[section];
        if (ui::GridFilterDialog(items_, c.field, c.title, this)) grid()->refresh();
    });
    connect(grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int row) { activate(row); });
    setObjectName(QStringLiteral("Tfrm_wpfl"));
    buildMenu();
    Home();
}

void Tfrm_wpfl::list(const QString& where) {
    lastWhere_ = where;
    showRows(items_, QString::fromUtf8(kItemSelect) + where);
}

void Tfrm_wpfl::OpenLevel(const QString& code) {
    if (code == QStringLiteral("00000")) levels_.clear();
    else levels_.push_back(code);
    QString active = mode_ == Manage ? QString() : QStringLiteral(" and isnull(wp_tyf,0) = 0 ");
    if (code == QStringLiteral("00000"))
        list(QStringLiteral("    where wp_sjbm='00000' ") + active + QStringLiteral(" order by wp_no asc "));
    else
        list(QStringLiteral(" where wp_sjbm like ") + SqlText(code) + active + QStringLiteral(" order by wp_no asc"));
}

void Tfrm_wpfl::Home() {
    levels_.clear();
    OpenLevel(QStringLiteral("00000"));
}

void Tfrm_wpfl::Back() {
    if (levels_.empty()) {
        closeScreen();
        return;
    }
    levels_.pop_back();
    QString to = level();
    if (!levels_.empty()) levels_.pop_back();
    OpenLevel(to);
}

void Tfrm_wpfl::ExpandAll() {
    if (mode_ != Pick) return;
    list(QStringLiteral(" where wp_ccbm<>'00000'  and wp_sfxj<>'*' and isnull(wp_tyf,0) = 0 ") + extraCondition + QStringLiteral(" order by wp_no asc"));
}

void Tfrm_wpfl::Search(const QString& number, const QString& name, const QString& model, const QString& spec) {
    QString where = QStringLiteral(" where wp_no like ") + data::SqlLikeText(number.trimmed()) + QStringLiteral(" and wp_mc like ") +
                    data::SqlLikeText(name.trimmed()) + QStringLiteral(" and isnull(wp_gg,'') like ") + data::SqlLikeText(spec.trimmed()) +
                    QStringLiteral(" and isnull(wp_xh,'') like ") + data::SqlLikeText(model.trimmed()) + QStringLiteral(" and isnull(wp_sfxj,'') <> '*' ");
    if (mode_ != Manage) where += QStringLiteral(" and isnull(wp_tyf,0) = 0 ") + extraCondition;
    list(where + QStringLiteral(" order by wp_no asc"));
}

void Tfrm_wpfl::Reopen() {
    int pos = items_.position();
    list(lastWhere_);
    grid()->setCurrentRow(std::min(pos, items_.recordCount() - 1));
}

void Tfrm_wpfl::activate(int row) {
    if (row < 0) return;
    QString flag = data::CellText(items_, row, "WP_SFXJ");
    if (flag == QStringLiteral("*")) {
        OpenLevel(data::CellText(items_, row, "WP_CCBM"));
        return;
    }
    if (mode_ == Pick) choose();
}

void Tfrm_wpfl::choose() {
    int row = grid()->currentRow();
    if (row < 0) return;
    if (data::CellText(items_, row, "WP_SFXJ") == QStringLiteral("*")) {
        activate(row);
        return;
    }
    chosen_ = {data::CellInt(items_, row, "ID")};
    emit chosen();
}

std::vector<int> Tfrm_wpfl::selectedKeys(bool leavesOnly, bool* refused) {
    std::vector<int> keys;
    QStringList ids = ui::SelectedValues(*grid(), QStringLiteral("ID"));
    QStringList flags = ui::SelectedValues(*grid(), QStringLiteral("WP_SFXJ"));
    for (int i = 0; i < ids.size(); ++i) {
        if (leavesOnly && flags.value(i) == QStringLiteral("*")) {
            if (refused) *refused = true;
            return {};
        }
        keys.push_back(ids[i].toInt());
    }
    return keys;
}

void Tfrm_wpfl::selectMany() {
    bool refused = false;
    auto keys = selectedKeys(true, &refused);
    if (refused) {
        TKWRTOOL::Inform(QStringLiteral("选择了非法，请重新选择!!"));
        return;
    }
    chosen_ = keys;
    emit chosen();
}

void Tfrm_wpfl::addItem(bool asChild) {
    QString parent = level();
    int row = grid()->currentRow();
    if (asChild) {
        if (row < 0) return;
        parent = data::CellText(items_, row, "WP_CCBM");
    }
    Tfrm_wpdj dlg(0, parent, this);
    if (!asChild && row >= 0) {
        for (const char* c : {"WP_NO", "WP_MC", "WP_XH", "WP_GG", "WP_JLDW", "WP_BZ"})
            if (QLineEdit* e = dlg.edit(QString::fromUtf8(c))) e->setText(data::fromStd(items_.value(row, items_.fieldIndex(c)).toString()));
    }
    if (dlg.exec() != QDialog::Accepted) return;
    list(lastWhere_);
    grid()->setCurrentRow(items_.recordCount() - 1);
}

void Tfrm_wpfl::editItem() {
    int row = grid()->currentRow();
    if (row < 0) return;
    int key = data::CellInt(items_, row, "ID");
    Tfrm_wpdj dlg(key, QString(), this);
    if (dlg.exec() != QDialog::Accepted) return;
    list(lastWhere_);
    if (items_.locate({"ID"}, {engine::Value::integer(key)})) grid()->setCurrentRow(items_.position());
}

void Tfrm_wpfl::removeItem() {
    int row = grid()->currentRow();
    if (items_.isEmpty() || row < 0) {
        TKWRTOOL::Inform(QStringLiteral("没有要删除的记录"));
        return;
    }
    int key = data::CellInt(items_, row, "ID");
    if (!core::SaveInTransaction([&]() {
            TJC_WPINFO item(&data::DM->adoc, 0, key);
            item.Delete();
        }, QString()))
        return;
    Reopen();
}

bool Tfrm_wpfl::SetDisabled(bool disabled) {
    if (!TKWRTOOL::Confirm(disabled ? QStringLiteral("确定批量停用否?") : QStringLiteral("确定批量恢复吗?"))) return false;
    bool refused = false;
    auto keys = selectedKeys(true, &refused);
    if (refused) {
        TKWRTOOL::Inform(QStringLiteral("选择了非法，请重新选择!!"));
        return false;
    }
    bool ok = core::SaveInTransaction([&]() {
        for (int k : keys) {
            TJC_WPINFO item(&data::DM->adoc, 0, k);
            item.set(QStringLiteral("WP_TYF"), disabled);
            item.Save();
        }
    }, QString());
    if (ok) Reopen();
    return ok;
}

bool Tfrm_wpfl::CutSelection() {
    cut_ = selectedKeys(false);
    return !cut_.empty();
}

bool Tfrm_wpfl::PasteSelection() {
    if (cut_.empty()) return false;
    TKWRTOOL::ShowWait(QStringLiteral("正在处理粘贴，请稍候!!!"));
    QString target = level();
    bool ok = core::SaveInTransaction([&]() {
        for (int k : cut_) {
            TJC_WPINFO item(&data::DM->adoc, 0, k);
            item.MoveUnder(target);
        }
    }, QString());
    TKWRTOOL::HideWait();
    if (!ok) return false;
    cut_.clear();
    TKWRTOOL::Inform(QStringLiteral("粘贴成功"));
    Reopen();
    return true;
}

void Tfrm_wpfl::RepairCategoryFlags() {
    TKWRTOOL::ShowWait(QStringLiteral("正在处理，请稍候"));
    engine::Dataset cats;
    Tool->OpenSql(cats, QStringLiteral(" SELECT id,wp_ccbm,wp_no FROM JC_WPINFO WHERE wp_sfxj = '*'"));
    for (int r = 0; r < cats.recordCount(); ++r) {
        QString code = data::fromStd(cats.value(r, 1).toString());
        QString key = QString::number(cats.value(r, 0).toInt());
        if (Tool->ScalarInt(QStringLiteral(" select count(*) from jc_wpinfo where wp_sjbm = ") + SqlText(code)) == 0) {
            Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_sfxj = '', wp_xjcs = 0 where id = ") + key);
        } else if (Tool->Scalar(QStringLiteral(" SELECT sum(sub_wpsl*sub_fg) as kcs   FROM dbjlsub where sub_wpid = ") + key).toDouble() != 0) {
            TKWRTOOL::Inform(QStringLiteral("物料编号：") + data::fromStd(cats.value(r, 2).toString()) + QStringLiteral(" 有误"), QStringLiteral("提示"));
        }
    }
    core::RaiseItemCounter(&data::DM->adoc);
    TKWRTOOL::HideWait();
    Reopen();
}

void Tfrm_wpfl::RecalcAllPrefixes() {
    TKWRTOOL::ShowWait(QStringLiteral("正在计算,请稍候"));
    core::SaveInTransaction([&]() {
        engine::Dataset all;
        Tool->OpenSql(all, QStringLiteral("select ID, WP_NO from JC_WPINFO"));
        for (int r = 0; r < all.recordCount(); ++r) {
            QString a, b, c;
            NumberPrefixes(data::fromStd(all.value(r, 1).toString()), a, b, c);
            Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_lb1=") + SqlText(a) + QStringLiteral(",wp_lb2=") + SqlText(b) + QStringLiteral(",wp_lb3=") + SqlText(c) +
                          QStringLiteral(" where id = ") + QString::number(all.value(r, 0).toInt()));
        }
    }, QString());
    TKWRTOOL::HideWait();
    Reopen();
}

void Tfrm_wpfl::editLimits() {
    int row = grid()->currentRow();
    if (row < 0) return;
    if (data::CellText(items_, row, "WP_SFXJ") == QStringLiteral("*")) {
        TKWRTOOL::Inform(QStringLiteral("类别不能设置库存上下限，请选择物品"));
        return;
    }
    EditItemLimits(this, data::CellInt(items_, row, "ID"));
}

void Tfrm_wpfl::buildMenu() {
    auto* view = grid()->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("打印"), this, [this]() { ui::PrintGrid(*grid(), QStringLiteral("物品资料打印"), this); });
        if (mode_ == Manage) {
            m.addAction(QStringLiteral("批量停用"), this, [this]() { SetDisabled(true); });
            m.addAction(QStringLiteral("批量恢复"), this, [this]() { SetDisabled(false); });
        }
        m.addAction(QStringLiteral("批量选择"), this, [this]() { selectMany(); });
        m.addAction(QStringLiteral("导出Excel"), this, [this]() { ui::ExportGridToExcel(*grid(), this); });
        if (mode_ == Manage) {
            m.addAction(QStringLiteral("导入EXCEL"), this, [this]() {
                QString file = ui::ChooseOpenFile(this, QStringLiteral("导入EXCEL"), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"), QStringLiteral("import"));
                if (file.isEmpty()) return;
                try {
                    ImportResult r = ImportItemNames(&data::DM->adoc, data::ReadSpreadsheet(file));
                    TKWRTOOL::Inform(r.problems.isEmpty() ? QStringLiteral("导入成功\n") + r.summary() : r.summary());
                } catch (const std::exception& e) {
                    TKWRTOOL::Inform(data::MessageOf(e));
                }
                Reopen();
            });
            m.addAction(QStringLiteral("上下限设置"), this, [this]() { editLimits(); });
            m.addAction(QStringLiteral("定额导出"), this, []() { core::FollowLink(QStringLiteral("rate export")); });
            m.addSeparator();
            m.addAction(QStringLiteral("剪切"), this, [this]() { CutSelection(); });
            m.addAction(QStringLiteral("粘贴"), this, [this]() { PasteSelection(); })->setEnabled(!cut_.empty());
            m.addSeparator();
            m.addAction(QStringLiteral("批量更改类别"), this, [this]() {
                QString code = PickCategory(this);
                if (code.isEmpty()) return;
                TKWRTOOL::ShowWait(QStringLiteral("正在更新，请稍候!!!"));
                try {
                    for (int k : selectedKeys(false))
                        Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_wlsx = ") + SqlText(code) + QStringLiteral(" where id = ") + QString::number(k));
                    core::RaiseItemCounter(&data::DM->adoc);
                } catch (const std::exception& e) {
                    TKWRTOOL::HideWait();
                    TKWRTOOL::Inform(data::MessageOf(e));
                }
                TKWRTOOL::HideWait();
                Reopen();
            });
            m.addAction(QStringLiteral("批量处理类别代号"), this, [this]() { RecalcAllPrefixes(); });
            m.addAction(QStringLiteral("批量更改仓库"), this, [this]() {
                engine::Dataset stores;
                Tool->OpenSql(stores, QStringLiteral("select ID, ck_mc from JC_CKINFO where isnull(ck_tyf,0) <> 1 order by ck_no"));
                QStringList names;
                for (int r = 0; r < stores.recordCount(); ++r) names << data::fromStd(stores.value(r, 1).toString());
                bool ok = false;
                QString name = QInputDialog::getItem(this, QStringLiteral("仓库"), QStringLiteral("仓库："), names, 0, false, &ok);
                if (!ok) return;
                int store = core::WarehouseIdByName(name);
                for (int k : selectedKeys(false))
                    Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_ckid =  ") + QString::number(store) + QStringLiteral(" where  id = ") + QString::number(k));
                core::RaiseItemCounter(&data::DM->adoc);
                Reopen();
            });
            m.addAction(QStringLiteral("批量规格替换"), this, [this]() {
                bool ok = false;
                QString spec = QInputDialog::getText(this, QStringLiteral("批量替换"), QStringLiteral("规格:"), QLineEdit::Normal, QString(), &ok);
                if (!ok) return;
                int length = Tool->ColumnLength(QStringLiteral("JC_WPINFO"), QStringLiteral("WP_GG"));
                if (length > 0 && data::TextLength(spec) > length) {
                    TKWRTOOL::Inform(QStringLiteral("规格最多%1个字符！").arg(length));
                    return;
                }
                for (int k : selectedKeys(false))
                    Tool->ExecSql(QStringLiteral("update jc_wpinfo set WP_GG = ") + SqlText(spec) + QStringLiteral(" where id = ") + QString::number(k));
                core::RaiseItemCounter(&data::DM->adoc);
                Reopen();
            });
            m.addAction(QStringLiteral("字段设置"), this, [this]() { ui::ChooseColumns(*grid(), this); });
            m.addAction(QStringLiteral("修复下级标志"), this, [this]() { RepairCategoryFlags(); });
            m.addAction(QStringLiteral("导出EXCEL"), this, [this]() { Tfrm_wpdrxls(this).exec(); Reopen(); });
        }
        m.exec(view->viewport()->mapToGlobal(p));
    });
}

std::vector<int> PickItems(QWidget* parent, Tfrm_wpfl::Mode mode, const QString& extra) {
    Tfrm_wpfl screen(mode);
    screen.extraCondition = extra;
    std::vector<int> keys;
    screen.execModal(parent, QSize(1000, 620), [&](QDialog* host) {
        QObject::connect(&screen, &Tfrm_wpfl::chosen, host, [&, host]() {
            keys = screen.chosenKeys();
            host->accept();
        });
    });
    return keys;
}

} // namespace master
