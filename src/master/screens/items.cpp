#include "master/screens/items.h"
#include "core/changecache.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include "master/itemimport.h"
#include "master/jc_wpinfo.h"
#include "ui/datagrid.h"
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

const char* kItemSelect = " select  * ,   ltrim(rtrim(wp_mc))+ltrim(rtrim(wp_gg))  as mcgg, "
                          "(select count(*) from jc_gxdeinfo where wpid = JC_WPINFO.id) as ywde from JC_WPINFO ";

ui::GridColumns itemColumns() {
    return {{"WP_SFXJ", "标志", 40}, {"WP_NO", "物品编号", 110}, {"WP_MC", "物品名称", 140}, {"WP_XH", "型号或打字", 100},
            {"WP_GG", "规格", 100}, {"wp_tj", "等级", 50}, {"WP_JLDW", "计量单位", 60}, {"wp_fzdw", "辅助单位", 60},
            {"WP_TYF", "停用否", 50}, {"wp_wlsx", "类别", 50}, {"wp_gyid", "工艺", 50}, {"WP_ISCPF", "产品否", 50},
            {"WP_BZ", "备注", 120}, {"ywde", "有无定额", 60}, {"wp_dj", "单价", 70}, {"wp_ckid", "仓库ID", 60}};
}

// A modal host for a list screen used as a dialog.
int runHosted(ui::ListScreen* screen, QWidget* parent, std::function<void(QDialog*)> wire) {
    QDialog host(parent);
    host.setWindowTitle(screen->windowTitle());
    auto* l = new QVBoxLayout(&host);
    l->setContentsMargins(0, 0, 0, 0);
    screen->setParent(&host);
    l->addWidget(screen);
    host.resize(1000, 620);
    wire(&host);
    return host.exec();
}

} // namespace

// ---------- item manager ----------

Tfrm_wpfl::Tfrm_wpfl(Mode mode, QWidget* parent) : ListScreen(QStringLiteral("物品管理"), parent), mode_(mode) {
    // search band: Enter goes to the next field and searches from the last one
    auto* band = filterBand();
    filterBand()->parentWidget()->show();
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
            if (!data::CurrentSession().rightJqgzde) { TKWRTOOL::Inform(QStringLiteral("无权限"), QStringLiteral("提示")); return; }
            TKWRTOOL::Inform(QStringLiteral("「定额表」尚未提供"));
        }, QStringLiteral("accessories-calculator"));
        addAction(QStringLiteral("工艺"), []() { TKWRTOOL::Inform(QStringLiteral("「工艺」尚未提供")); }, QStringLiteral("applications-engineering"));
        addAction(QStringLiteral("上下限设置"), []() { TKWRTOOL::Inform(QStringLiteral("「库存上下限设置」尚未提供")); }, QStringLiteral("view-sort-ascending"));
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
    ui::RestoreGridLayout(QStringLiteral("Tfrm_wpfl"), *grid());
    onClose = [this]() { ui::SaveGridLayout(QStringLiteral("Tfrm_wpfl"), *grid()); };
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
                QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入EXCEL"), QString(), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
                if (file.isEmpty()) return;
                try {
                    ImportResult r = ImportItemNames(&data::DM->adoc, data::ReadSpreadsheet(file));
                    TKWRTOOL::Inform(r.problems.isEmpty() ? QStringLiteral("导入成功\n") + r.summary() : r.summary());
                } catch (const std::exception& e) {
                    TKWRTOOL::Inform(data::MessageOf(e));
                }
                Reopen();
            });
            m.addAction(QStringLiteral("定额导出"), this, []() { TKWRTOOL::Inform(QStringLiteral("「定额导出」尚未提供")); });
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
    auto* screen = new Tfrm_wpfl(mode);
    screen->extraCondition = extra;
    std::vector<int> keys;
    runHosted(screen, parent, [&](QDialog* host) {
        QObject::connect(screen, &Tfrm_wpfl::chosen, host, [&, host]() {
            keys = screen->chosenKeys();
            host->accept();
        });
    });
    return keys;
}

// ---------- item dialog ----------

namespace {
struct InputDef { const char* column; const char* label; int col; };
const InputDef kInputs[] = {
    {"WP_NO", "物品编号：", 0}, {"WP_MC", "物品名称：", 0}, {"WP_XH", "型号或打字：", 0}, {"WP_GG", "规格：", 0},
    {"WP_JLDW", "计量单位：", 0}, {"wp_fzdw", "辅助单位：", 0}, {"wp_fdw", "第二单位：", 0}, {"wp_hsgx", "换算关系：", 0},
    {"wp_gyid", "工艺：", 0}, {"wp_cplb", "产品归属：", 0}, {"wp_mjbh", "模具编号：", 0}, {"wp_gxbh", "工种：", 0},
    {"WP_BZ", "备注：", 0},
    {"wp_dj", "单价：", 1}, {"wp_dywpid", "对应材料：", 1}, {"wp_yl", "用量：", 1}, {"wp_ckid", "默认仓库：", 1}, {"wp_lx", "归属：", 1},
    {"wp_de", "手工合套定额：", 1}, {"wp_de1", "自动合套定额：", 1}, {"wp_fgde", "手工封盖定额：", 1}, {"wp_fgde1", "自动封盖定额：", 1},
    {"wp_de2", "拆套重封定额：", 1}, {"wp_wlsx", "类别：", 1}, {"wp_tj", "等级：", 1}, {"wp_kgs", "公斤数：", 1},
};
} // namespace

Tfrm_wpdj::Tfrm_wpdj(int key, const QString& parentCode, QWidget* parent) : QDialog(parent), key_(key), parent_(parentCode) {
    setWindowTitle(QStringLiteral("物品资料"));
    auto* l = new QVBoxLayout(this);
    path_ = new QLabel(this);
    l->addWidget(path_);
    auto* cols = new QHBoxLayout;
    QFormLayout* forms[2] = {new QFormLayout, new QFormLayout};
    cols->addLayout(forms[0]);
    cols->addLayout(forms[1]);
    l->addLayout(cols);
    TJC_WPINFO item(&data::DM->adoc);
    if (key_ != 0) item.Load(key_);
    for (const auto& d : kInputs) {
        QString c = QString::fromUtf8(d.column);
        QWidget* w;
        if (c == QLatin1String("WP_JLDW")) {
            auto* cb = new QComboBox(this);
            cb->setEditable(true);
            cb->addItems({QStringLiteral("件"), QStringLiteral("千克")});
            cb->setCurrentText(item.Text(c));
            w = cb;
        } else {
            auto* e = new QLineEdit(this);
            QVariant v = item.value(c);
            e->setText(v.typeId() == QMetaType::Double ? (v.toDouble() == 0 ? QString() : QString::number(v.toDouble(), 'g', 12))
                                                       : (v.typeId() == QMetaType::Int && v.toInt() == 0 ? QString() : v.toString()));
            w = e;
        }
        w->setAccessibleName(QString::fromUtf8(d.label));
        forms[d.col]->addRow(QString::fromUtf8(d.label), w);
        inputs_.emplace_back(c, w);
        ui::LimitToColumn(edit(c), QStringLiteral("JC_WPINFO"), c);
    }
    auto* disabled = new QCheckBox(QStringLiteral("是否停用"), this);
    auto* product = new QCheckBox(QStringLiteral("产品"), this);
    disabled->setChecked(item.Bool(QStringLiteral("WP_TYF")));
    product->setChecked(item.Bool(QStringLiteral("WP_ISCPF")));
    forms[1]->addRow(QString(), disabled);
    forms[1]->addRow(QString(), product);
    inputs_.emplace_back(QStringLiteral("WP_TYF"), disabled);
    inputs_.emplace_back(QStringLiteral("WP_ISCPF"), product);
    if (key_ == 0) {
        if (parent_ == QStringLiteral("00000") || parent_.isEmpty()) path_->setText(QStringLiteral("路径:主目录下"));
        else path_->setText(QStringLiteral("路径:..\\") + data::fromStd(Tool->Scalar(QStringLiteral("select wp_mc from jc_wpinfo where wp_ccbm=") + SqlText(parent_)).toString()));
    } else {
        path_->setText(QStringLiteral("物品编码：") + item.Text(QStringLiteral("WP_CCBM")));
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(save, &QPushButton::clicked, this, [this]() { if (Save()) accept(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    l->addWidget(buttons);
    ui::EnterMovesFocus(this);
}

QLineEdit* Tfrm_wpdj::edit(const QString& column) const {
    for (auto& i : inputs_)
        if (i.first.compare(column, Qt::CaseInsensitive) == 0) {
            if (auto* e = qobject_cast<QLineEdit*>(i.second)) return e;
            if (auto* cb = qobject_cast<QComboBox*>(i.second)) return cb->lineEdit();
        }
    return nullptr;
}

bool Tfrm_wpdj::Save() {
    return core::SaveInTransaction([&]() {
        TJC_WPINFO item(&data::DM->adoc);
        if (key_ != 0) item.Load(key_);
        else item.set(QStringLiteral("WP_SJBM"), parent_.isEmpty() ? QStringLiteral("00000") : parent_);
        for (auto& i : inputs_) {
            if (auto* cb = qobject_cast<QCheckBox*>(i.second)) { item.set(i.first, cb->isChecked()); continue; }
            QString text = edit(i.first)->text();
            if (i.first == QLatin1String("WP_MC")) item.SetName(text);
            else item.set(i.first, i.first.startsWith(QStringLiteral("WP_NO"), Qt::CaseInsensitive) ? text.trimmed() : text);
        }
        item.Save();
        saved_ = item.Id();
    }, QString());
}

// ---------- pick dialog ----------

Tfrm_wpsel::Tfrm_wpsel(QWidget* parent, const QString& extra) : QDialog(parent), extra_(extra) {
    setWindowTitle(QStringLiteral("物品供选"));
    resize(820, 520);
    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("物品编号、物品名称、图号："), this);
    auto* text = new QLineEdit(this);
    text->setAccessibleName(label->text());
    label->setBuddy(text);
    auto* query = new QPushButton(QStringLiteral("查询"), this);
    auto* up = new QPushButton(QStringLiteral("返回上层"), this);
    auto* pick = new QPushButton(QStringLiteral("选择"), this);
    top->addWidget(label);
    top->addWidget(text, 1);
    top->addWidget(query);
    top->addWidget(up);
    top->addWidget(pick);
    l->addLayout(top);
    grid_ = new ui::DataGrid(this);
    ui::GridColumn tick{"wp_chk", "选择", 40};
    tick.readOnly = false;
    grid_->setColumns({tick, {"WP_SFXJ", "标志", 40}, {"WP_NO", "物品编号", 110}, {"WP_MC", "物品名称", 150}, {"WP_XH", "型号", 100},
                       {"WP_GG", "规格", 100}, {"WP_JLDW", "计量单位", 70}});
    grid_->setEditable(true);
    l->addWidget(grid_);
    connect(query, &QPushButton::clicked, this, [this, text]() { Query(text->text()); });
    connect(text, &QLineEdit::returnPressed, this, [this, text]() { Query(text->text()); });
    connect(up, &QPushButton::clicked, this, [this]() { Up(); });
    connect(pick, &QPushButton::clicked, this, [this]() { if (Choose()) accept(); });
    connect(grid_, &ui::DataGrid::rowDoubleClicked, this, [this](int row) { Down(row); });
    list(QStringLiteral("select * from JC_WPINFO where wp_sjbm='00000'   and isnull(wp_tyf,0)=0 order by wp_no asc"));
}

void Tfrm_wpsel::list(const QString& sql) {
    lastSql_ = sql;
    Tool->OpenSql(items_, sql);
    items_.setClientOnly(true);   // the ticks stay on the screen
    grid_->setDataset(&items_);
}

void Tfrm_wpsel::Query(const QString& text) {
    QString t = text.trimmed();
    QString like = data::SqlLikeText(t);
    QString sql = QStringLiteral("select * from JC_WPINFO where isnull(wp_tyf,0)=0 and isnull(WP_SFXJ,'') = '' ");
    if (t.isEmpty()) sql += extra_;
    else
        sql += QStringLiteral(" and (wp_no like ") + like + QStringLiteral(" or wp_mc like ") + like + QStringLiteral(" or isnull(wp_gg,'') like ") + like +
               QStringLiteral(" or isnull(wp_xh,'') like ") + like + QStringLiteral(" or wp_wlsx in (select lbbh from jc_wllb where lbmc like ") + like + QStringLiteral("))");
    list(sql + QStringLiteral(" order by wp_no asc"));
}

void Tfrm_wpsel::Down(int row) {
    if (row < 0) return;
    if (data::CellText(items_, row, "WP_SFXJ") == QStringLiteral("*")) {
        QString code = data::CellText(items_, row, "WP_CCBM");
        levels_.push_back(code);
        list(QStringLiteral("select * from JC_WPINFO where wp_sjbm=") + SqlText(code) + QStringLiteral(" and isnull(wp_tyf,0)=0 order by wp_no asc"));
        return;
    }
    items_.moveTo(row);
    items_.setValue("wp_chk", engine::Value::integer(1));
    if (Choose()) accept();
}

void Tfrm_wpsel::Up() {
    if (levels_.empty()) {
        list(lastSql_);
        return;
    }
    levels_.pop_back();
    if (levels_.empty()) list(QStringLiteral("select * from JC_WPINFO where wp_sjbm='00000'   and isnull(wp_tyf,0)=0 order by wp_no asc"));
    else list(QStringLiteral("select * from JC_WPINFO where wp_sjbm=") + SqlText(levels_.back()) + QStringLiteral(" and isnull(wp_tyf,0)=0 order by wp_no asc"));
}

bool Tfrm_wpsel::Choose() {
    std::vector<int> keys;
    int fc = items_.fieldIndex("wp_chk"), ff = items_.fieldIndex("WP_SFXJ"), fi = items_.fieldIndex("ID");
    for (int r = 0; r < items_.recordCount(); ++r) {
        if (items_.value(r, fc).toInt() == 0) continue;
        if (data::fromStd(items_.value(r, ff).toString()) == QStringLiteral("*")) {
            TKWRTOOL::Inform(QStringLiteral("选择的物品不对，请重新选择 "));
            return false;
        }
        keys.push_back(static_cast<int>(items_.value(r, fi).toInt()));
    }
    chosen_ = keys;
    return true;
}

// ---------- import dialog ----------

Tfrm_wpdrxls::Tfrm_wpdrxls(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("物品资料导入"));
    resize(800, 500);
    auto* l = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("工作表从第3行到倒数第2行：A列物品编号，B列物品名称，C列型号，D列规格。"), this);
    l->addWidget(hint);
    auto* table = new QTableWidget(this);
    table->setAccessibleName(QStringLiteral("工作表"));
    l->addWidget(table);
    auto* row = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("打开EXCEL"), this);
    auto* run = new QPushButton(QStringLiteral("导入"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    run->setEnabled(false);
    row->addWidget(open);
    row->addWidget(run);
    row->addStretch(1);
    row->addWidget(close);
    l->addLayout(row);
    auto sheet = std::make_shared<data::Sheet>();
    connect(open, &QPushButton::clicked, this, [this, table, run, sheet]() {
        QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开EXCEL"), QString(), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
        if (file.isEmpty()) return;
        try {
            *sheet = data::ReadSpreadsheet(file);
        } catch (const std::exception& e) {
            TKWRTOOL::Inform(data::MessageOf(e));
            return;
        }
        int cols = 0;
        for (auto& r : *sheet) cols = std::max(cols, static_cast<int>(r.size()));
        table->setRowCount(static_cast<int>(sheet->size()));
        table->setColumnCount(cols);
        for (int r = 0; r < static_cast<int>(sheet->size()); ++r)
            for (int c = 0; c < (*sheet)[r].size(); ++c) table->setItem(r, c, new QTableWidgetItem((*sheet)[r][c]));
        run->setEnabled(true);
    });
    connect(run, &QPushButton::clicked, this, [sheet]() {
        ImportResult r = ImportItems(&data::DM->adoc, *sheet);
        TKWRTOOL::Inform(r.summary());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// ---------- categories ----------

Tfrm_wllbgl::Tfrm_wllbgl(bool pickMode, QWidget* parent) : ListScreen(QStringLiteral("物料类别管理"), parent) {
    addAction(QStringLiteral("新增.&A"), [this]() { editCategory(true); }, QStringLiteral("list-add"));
    addAction(QStringLiteral("编辑.&E"), [this]() { editCategory(false); }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = grid()->currentRow();
        if (row < 0) return;
        if (!TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗"))) return;
        QString code = data::CellText(rows_, row, "lbbh");
        if (core::SaveInTransaction([&]() { TJC_WLLB c(&data::DM->adoc, code); c.Delete(); }, QStringLiteral("删除成功"))) Reopen();
    }, QStringLiteral("list-remove"));
    if (pickMode) {
        addAction(QStringLiteral("选择"), [this]() {
            int row = grid()->currentRow();
            if (row < 0) return;
            chosen_ = data::CellText(rows_, row, "lbbh");
            emit chosen();
        }, QStringLiteral("emblem-default"));
    }
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({{"lbbh", "类别号", 90}, {"lbmc", "类别名称", 220}});
    Reopen();
    resize(480, 420);
}

void Tfrm_wllbgl::Reopen() {
    showRows(rows_, QStringLiteral("select * from JC_WLLB order by lbbh"));
}

void Tfrm_wllbgl::editCategory(bool isNew) {
    int row = grid()->currentRow();
    if (!isNew && row < 0) return;
    QString code = isNew ? QString() : data::CellText(rows_, row, "lbbh");
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("类别登记"));
    auto* f = new QFormLayout(&dlg);
    auto* edCode = new QLineEdit(&dlg);
    auto* edName = new QLineEdit(&dlg);
    edCode->setMaxLength(5);
    edName->setMaxLength(40);
    edCode->setAccessibleName(QStringLiteral("类别号："));
    edName->setAccessibleName(QStringLiteral("类别名称："));
    f->addRow(QStringLiteral("类别号："), edCode);
    f->addRow(QStringLiteral("类别名称："), edName);
    if (!isNew) {
        edCode->setText(code);
        edName->setText(data::CellText(rows_, row, "lbmc"));
    }
    auto* ok = new QPushButton(QStringLiteral("保存"), &dlg);
    f->addRow(QString(), ok);
    ui::EnterMovesFocus(&dlg);
    QObject::connect(ok, &QPushButton::clicked, &dlg, [&]() {
        if (core::SaveInTransaction([&]() {
                std::unique_ptr<TJC_WLLB> c(isNew ? new TJC_WLLB(&data::DM->adoc) : new TJC_WLLB(&data::DM->adoc, code));
                c->set(QStringLiteral("lbbh"), edCode->text().trimmed());
                c->set(QStringLiteral("lbmc"), edName->text().trimmed());
                c->Save();
            }))
            dlg.accept();
    });
    if (dlg.exec() == QDialog::Accepted) Reopen();
}

QString PickCategory(QWidget* parent) {
    auto* screen = new Tfrm_wllbgl(true);
    QString code;
    runHosted(screen, parent, [&](QDialog* host) {
        QObject::connect(screen, &Tfrm_wllbgl::chosen, host, [&, host]() {
            code = screen->chosenCode();
            host->accept();
        });
    });
    return code;
}

// ---------- merges ----------

Tfrm_hpwpinfo::Tfrm_hpwpinfo(QWidget* parent) : ListScreen(QStringLiteral("物料合并管理"), parent) {
    addAction(QStringLiteral("新增目标"), [this]() {
        auto keys = PickItems(this, Tfrm_wpfl::Pick);
        if (keys.empty()) return;
        if (core::SaveInTransaction([&]() { Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_wphp = 1 where id = ") + QString::number(keys[0])); }, QString())) Reopen();
    }, QStringLiteral("list-add"));
    addAction(QStringLiteral("修改目标"), [this]() {
        int old = currentTarget();
        if (old <= 0) return;
        if (merged_.isEmpty()) { TKWRTOOL::Inform(QStringLiteral("没有要修改的记录")); return; }
        auto keys = PickItems(this, Tfrm_wpfl::Pick);
        if (keys.empty()) return;
        if (core::SaveInTransaction([&]() {
                Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_wphp = 1 where id = ") + QString::number(keys[0]));
                Tool->ExecSql(QStringLiteral("update jc_hpwpinfo set zwpid = ") + QString::number(keys[0]) + QStringLiteral(" where zwpid = ") + QString::number(old));
            }, QString()))
            Reopen();
    }, QStringLiteral("document-properties"));
    addAction(QStringLiteral("删除目标"), [this]() {
        int target = currentTarget();
        if (target <= 0 || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗?"))) return;
        if (core::SaveInTransaction([&]() {
                Tool->ExecSql(QStringLiteral(" delete from jc_hpwpinfo where zwpid = ") + QString::number(target));
                Tool->ExecSql(QStringLiteral("update jc_wpinfo set wp_wphp = 0 where id = ") + QString::number(target));
            }, QStringLiteral("删除成功")))
            Reopen();
    }, QStringLiteral("list-remove"));
    addSeparator();
    addAction(QStringLiteral("新增.&A"), [this]() {
        int target = currentTarget();
        if (target <= 0) return;
        auto keys = PickItems(this, Tfrm_wpfl::Pick);
        if (keys.empty()) return;
        if (core::SaveInTransaction([&]() {
                TJC_HPWPINFO m(&data::DM->adoc);
                m.set(QStringLiteral("SWPID"), keys[0]);
                m.set(QStringLiteral("ZWPID"), target);
                m.Save();
            }))
            showMerged();
    }, QStringLiteral("list-add"));
    addAction(QStringLiteral("多选"), [this]() {
        int target = currentTarget();
        if (target <= 0) return;
        for (int k : PickItems(this, Tfrm_wpfl::MultiPick)) {
            if (!core::SaveInTransaction([&]() {
                    TJC_HPWPINFO m(&data::DM->adoc);
                    m.set(QStringLiteral("SWPID"), k);
                    m.set(QStringLiteral("ZWPID"), target);
                    m.Save();
                }, QString()))
                break;
        }
        showMerged();
    }, QStringLiteral("edit-select-all"));
    addAction(QStringLiteral("删除"), [this]() {
        int row = lowerGrid()->currentRow();
        if (row < 0 || !TKWRTOOL::Confirm(QStringLiteral("删除当前记录吗?"))) return;
        int key = data::CellInt(merged_, row, "autoid");
        if (core::SaveInTransaction([&]() { TJC_HPWPINFO m(&data::DM->adoc, key); m.Delete(); }, QStringLiteral("删除成功"))) showMerged();
    }, QStringLiteral("list-remove"));
    addAction(QStringLiteral("导出EXCEL"), [this]() { ui::ExportGridToExcel(lowerGrid()->view()->hasFocus() ? *lowerGrid() : *grid(), this); },
              QStringLiteral("x-office-spreadsheet"));
    addAction(QStringLiteral("返回"), [this]() { closeScreen(); }, QStringLiteral("go-previous"));
    grid()->setColumns({{"WP_NO", "物品编号", 110}, {"WP_MC", "物品名称", 150}, {"WP_XH", "型号", 100}, {"WP_GG", "规格", 100}, {"WP_JLDW", "计量单位", 70}});
    addLowerGrid()->setColumns({{"wp_no", "物品编号", 110}, {"wp_mc", "物品名称", 150}, {"wp_xh", "型号", 100}, {"wp_gg", "规格", 100}, {"wp_jldw", "计量单位", 70}});
    connect(grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { showMerged(); });
    Reopen();
    resize(900, 600);
}

int Tfrm_hpwpinfo::currentTarget() const {
    int row = grid()->currentRow();
    if (row < 0 && targets_.recordCount() > 0) row = 0;
    return row < 0 ? 0 : data::CellInt(targets_, row, "ID");
}

void Tfrm_hpwpinfo::Reopen() {
    Tool->OpenSql(targets_, QStringLiteral("select * from JC_WPINFO where wp_wphp = 1 order by wp_no asc"));
    grid()->setDataset(&targets_);
    if (targets_.recordCount() > 0) grid()->setCurrentRow(0);
    showMerged();
}

void Tfrm_hpwpinfo::showMerged() {
    Tool->OpenSql(merged_, QStringLiteral("select a.autoid,a.zwpid,b.wp_no,b.wp_mc,b.wp_xh,b.wp_gg,b.wp_jldw from JC_HPWPINFO a left join jc_wpinfo b on a.swpid = b.id"));
    merged_.setFilter("zwpid = " + std::to_string(currentTarget()));
    lowerGrid()->setDataset(&merged_);
    updateStatus();
}

// ---------- picking into a document line ----------

bool PickItemIntoRow(QWidget* parent, engine::Dataset& lines) {
    auto keys = PickItems(parent, Tfrm_wpfl::Pick);
    if (keys.empty()) return false;
    engine::Dataset item;
    Tool->OpenSql(item, QStringLiteral("select * from JC_WPINFO where ID = ") + QString::number(keys[0]));
    if (item.isEmpty()) return false;
    auto copy = [&](const char* from, const char* to) {
        int f = lines.fieldIndex(to);
        if (f >= 0) lines.setValue(f, item.value(from));
    };
    copy("ID", "sub_wpid");
    for (const char* c : {"wp_no", "wp_mc", "wp_xh", "wp_gg", "wp_jldw", "wp_fzdw"}) copy(c, c);
    copy("wp_kgs", "sub_kgs");
    return true;
}

void RegisterItemScreens() {
    core::RegisterLink(QStringLiteral("item manager"), QStringLiteral("01.04"), QStringLiteral("物品管理"), [](const QVariant&, int) -> QVariant {
        auto* screen = new Tfrm_wpfl(Tfrm_wpfl::Manage);
        QWidget* main = QApplication::activeWindow();
        QTabWidget* tabs = main ? main->findChild<QTabWidget*>() : nullptr;
        if (tabs && ui::DockFormInTab(screen, tabs, QStringLiteral("物料管理"))) return true;
        if (!tabs) { screen->setAttribute(Qt::WA_DeleteOnClose); screen->show(); return true; }
        delete screen;
        return {};
    });
    core::RegisterLink(QStringLiteral("look up finished product"), QString(), QStringLiteral("物品供选"), [](const QVariant& text, int) -> QVariant {
        Tfrm_wpsel dlg(QApplication::activeWindow(), QStringLiteral("  and  wp_iscpf = 1 "));
        dlg.Query(text.toString());
        if (dlg.exec() != QDialog::Accepted || dlg.chosenKeys().empty()) return -1;
        return dlg.chosenKeys().front();
    });
    ui::RegisterScreen(QStringLiteral("Tfrm_wllbgl"), [](QWidget* p) -> QWidget* { return new Tfrm_wllbgl(false, p); });
    ui::RegisterScreen(QStringLiteral("Tfrm_hpwpinfo"), [](QWidget* p) -> QWidget* { return new Tfrm_hpwpinfo(p); });
}

} // namespace master
