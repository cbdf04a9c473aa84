#include "core/links.h"
#include "core/helpers.h"
#include "data/tool.h"
#include <map>

namespace core {

namespace {
std::map<QString, LinkEntry>& registry() {
    static std::map<QString, LinkEntry> r;
    return r;
}
}

void RegisterLink(const QString& name, const QString& right, const QString& screen, LinkHandler handler) {
    auto& e = registry()[name];
    e.name = name;
    e.right = right;
    e.screen = screen;
    if (handler) e.handler = std::move(handler);
}

const LinkEntry* FindLink(const QString& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

QVariant FollowLink(const QString& name, const QVariant& key, int kind) {
    const LinkEntry* e = FindLink(name);
    if (!e) return {};
    if (e->right == QStringLiteral("00")) {
        if (data::CurrentSession().operatorNumber != QStringLiteral("00")) {
            data::TKWRTOOL::Inform(NoRightText(e->right), QStringLiteral("提示"));
            return {};
        }
    } else if (!e->right.isEmpty() && !RequireRight(e->right)) {
        return {};
    }
    if (!e->handler) {
        data::TKWRTOOL::Inform(QStringLiteral("「") + e->screen + QStringLiteral("」尚未提供"), QStringLiteral("提示"));
        return {};
    }
    return e->handler(key, kind);
}

void DeclareLinks() {
    struct { const char* name; const char* right; const char* screen; } links[] = {
        {"open sales order", "", "销售订单"},
        {"new sales order", "04.01", "销售订单"},
        {"open sales issue", "", "销售单"},
        {"open invoice", "", "开票单"},
        {"open receipt", "", "收款单"},
        {"open inspection", "", "检验单登记"},
        {"open production task order", "", "生产任务单"},
        {"open outsourcing adjustment", "", "委外加工调整单"},
        {"purchase adjustment", "", "采购调整单"},
        {"purchase management", "", "采购管理"},
        {"open purchase order", "02.08", "采购单"},
        {"open purchase receipt", "02.09", "采购入库单"},
        {"operators", "00", "业务员管理"},
        {"partner register", "01.07", "单位资料管理"},
        {"process register", "01.02", "工序管理"},
        {"item manager", "01.04", "物品管理"},
        {"look up customer", "", "单位登记"},
        {"look up finished product", "", "物品供选"},
        {"item route", "", "工序管理"},
        {"item rates", "", "定额明细表"},
        {"rate export", "", "定额导出"},
        {"process line sheet", "", "部件生产单"},
        {"batch search", "", "批号查询"},
    };
    for (auto& l : links)
        if (!FindLink(QString::fromUtf8(l.name))) RegisterLink(QString::fromUtf8(l.name), QString::fromUtf8(l.right), QString::fromUtf8(l.screen));
}

} // namespace core
