/*
 * Holds the static tables behind the main menu, the navigation areas and the named actions,
 * together with the code that opens the screen an entry points to. An entry either names an
 * action, which FindAction resolves in the Actions table, or carries its own ScreenRef made of
 * class, caption, right code and display mode. OpenScreen checks the right, then either follows a
 * "link:" target or builds the screen through the factory registry and shows it in a tab, as a
 * free window or modally. EntryOpens answers the same question without showing messages or
 * building anything, so FirstOpenArea can pick the first navigation area that has a usable entry.
 */
#include "app/actions.h"
#include "admin/kh_yhyinfo.h"
#include "core/helpers.h"
#include "core/links.h"
#include "data/apperror.h"
#include "data/session.h"
#include "data/tool.h"
#include "ui/screens.h"
#include "ui/tabs.h"
#include <QDialog>
#include <QTabWidget>
#include <QVBoxLayout>

using data::TKWRTOOL;

namespace app {

// The table is built once, on the first call, as a function-local static and returned by
// reference. The ActionDef pointers handed out by FindAction therefore stay valid for the whole
// run. Each row holds an action name, a caption and a ScreenRef of screen class, window caption,
// right code and display mode. An empty right code means no check.
const std::vector<ActionDef>& Actions() {
    // Right codes are compared as plain strings. "00", "whgl" and "whck" get their own handling in
    // rightGranted and EntryOpens; every other non-empty code goes to the core right functions.
    static const std::vector<ActionDef> a = {
        {"act_ryzl", "人员信息", {"Tfrm_ryinfo", "人员管理", "01.01", "modal"}},
        {"act_kcinfo", "仓库资料", {"Tfrm_ckinfo", "仓库资料", "01.08", "modal"}},
        {"act_gxlxsz", "工序路线设置", {"Tfrm_gygxinfo", "工序管理", "01.03", "modal"}},
        {"act_jqgzde", "计件工资定额", {"Tfrm_dhglA", "定额管理", "01.03", "modal"}},
        {"act_jnde", "检验定额", {"Tfrm_jndeinfo", "检验定额表", "01.11", "modal"}},
        {"act_wxjgqsb", "外协加工圈数表", {"Tfrm_jgjsb", "加工费管理", "", "modal"}},
        {"act_jylc", "经营历程", {"Tfrm_crjylc", "经营历程", "01.10", "tab:单据查找"}},
        {"act_rkd", "其他入库单", {"Tfrm_qtrkdgl", "其他入库单", "02.01", "modal"}},
        {"act_qtckd", "其他出库单", {"Tfrm_qtckdgl", "其他出库单", "02.02", "modal"}},
        {"act_tbd", "调拨单", {"Tfrm_tbd", "调拨单", "02.03", "modal"}},
        {"act_scpsd", "生产报损单", {"Tfrm_psd", "生产报损单", "02.05", "modal"}},
        {"act_scpyd", "生产报溢单", {"Tfrm_pyd", "生产报溢单", "02.06", "modal"}},
        {"act_dhd", "调换单", {"Tfrm_dhd", "调换单", "", "modal"}},
        {"act_pd", "盘点单", {"Tfrm_pd", "盘点档案", "", "modal"}},
        {"act_jnd", "检验单", {"Tfrm_jnhzb", "检验单管理", "02.07", "tab:检验管理"}},
        {"act_scwhjgd", "委外加工单", {"Tfrm_wxjgd", "采购单", "02.08", "modal"}},
        {"act_scwhjgrkd", "委外生产入库单", {"Tfrm_wxjrkd", "采购入库单", "02.09", "modal"}},
        {"act_scrwdzd", "生产任务单制订", {"Tfrm_scrwddj", "生产任务单", "02.10", "modal"}},
        {"act_scrwd", "生产任务单管理", {"Tfrm_scrwd", "生产任务单管理", "02.12", "modal"}},
        {"act_jqgzsh", "计件工资处理", {"Tfrm_jqgzp", "计件工资处理", "02.13", "modal"}},
        {"act_whdzd", "委外调整单", {"Tfrm_whdzd", "委外加工调整单", "02.14", "modal"}},
        {"act_whckgl", "委外出库管理", {"Tfrm_whdcx", "委外出库查询", "whgl", "modal"}},
        {"act_whck", "委外出库单", {"Tfrm_whckd", "委外出库单", "whck", "modal"}},
        {"act_gxklsz", "生产计划情况表", {"Tfrm_gxcxwin", "加工卡查找及管理", "03.01", "child"}},
        {"act_zzkmxz", "中转库明细表", {"Tfrm_gxcxinfo", "加工工序查找", "", "modal"}},
        {"act_scjzb", "生产进展情况表", {"Tfrm_scjlcx", "生产进展查询", "03.02", "child"}},
        {"act_scrwdhzb", "生产任务单汇总表", {"Tfrm_gxhzb", "工序汇总表", "03.03", "modal"}},
        {"act_gxpb", "工序查找", {"Tfrm_gxpb", "工序报表", "03.04", "modal"}},
        {"act_jqgzhzb", "计件工资汇总表", {"Tfrm_jqgzpb", "计件工资汇总表", "03.05.01", "tab:计件工资汇总表"}},
        {"act_sczzrygz", "生产组装工资汇总表", {"Tfrm_sczzb", "生产组装工资汇总表", "03.05.02", "tab:组装人员"}},
        {"act_jnrygzhzb", "检验人员工资汇总表", {"Tfrm_jnrygzb", "检验员工资汇总表", "", "tab:检验员工资汇总表"}},
        {"act_qtcrhzb", "其他出入汇总表", {"Tfrm_qtrktj", "其他出入汇总表", "03.06", "modal"}},
        {"act_whjghzb", "委外加工汇总表", {"Tfrm_whkcb", "采购加工总表", "03.07.01", "tab:采购加工总表"}},
        {"act_wxdwkcpb", "外协单位库存结存报表", {"Tfrm_whzk", "委外单位报表", "03.07.02", "tab:采购收发存报表"}},
        {"act_wxdwsfcpb", "委外单位收发存报表", {"Tfrm_whsfcpb", "委外发收存报表", "03.07.03", "tab:采购单位收发存表"}},
        {"act_whcqjhpj", "委外超期交货报警", {"Tfrm_whtxb", "交货提醒", "03.07.04", "tab:采购超期交货报警"}},
        {"act_whdzhzb", "调整单汇总表", {"Tfrm_whdzpb", "委外调整汇总表", "", "tab:调整单汇总表"}},
        {"act_kczk", "库存状况", {"Tfrm_kczk", "库存状况", "03.08.01", "tab:库存状况表"}},
        {"act_kcsfcpb", "库存收发存报表", {"Tfrm_kchzb", "库存收发存报表", "03.08.02", "tab:库存收发存报表"}},
        {"act_glqkcb", "工量具领料汇总表", {"Tfrm_llhzb", "领料汇总表", "03.08.04", "tab:工量具领料汇总表"}},
        {"act_dwlyhzb", "单位领料汇总表", {"Tfrm_ckdwllhzb", "单位领料汇总表", "03.08.05", "tab:单位领料汇总表"}},
        {"act_xhgghzb", "型号规格汇总表", {"Tfrm_xhgghzb", "物料型号汇总表", "03.08.06", "tab:型号规格汇总表"}},
        {"act_kclbhzb", "库存类别汇总表", {"Tfrm_wllbhzb", "物料分类汇总表", "03.08.07", "tab:库存类别汇总表"}},
        {"act_kcpjxx", "库存报警", {"Tfrm_kctx", "库存上下限报警", "", "tab:库存报警"}},
        {"act_kcfpzk", "库存分布状况", {"Tfrm_kcfbzk", "库存分布状况", "", "tab:库存分布状况"}},
        {"act_dgkccx", "单个库存查询", {"Tfrm_gdkc", "单个库存查询", "", "tab:单个库存查询"}},
        {"act_scllhzb", "生产工序领料汇总表", {"Tfrm_sclld", "生产领料汇总表", "03.09.01", "tab:生产领料汇总表"}},
        {"act_scllmxb", "工序生产领料明细表", {"Tfrm_sclldmx", "生产领料明细", "03.09.02", "tab:工序明细表"}},
        {"act_jqgxcxgl", "计时/计件工资查询管理", {"Tfrm_jqgzgl", "生产入库汇总表", "03.09.03", "tab:生产工序入库汇总表"}},
        {"act_scllrkd", "工序生产入库汇总表", {"Tfrm_scrkdmx", "生产入库明细", "03.09.04", "modal"}},
        {"act_wwchzb", "未完成汇总表", {"Tfrm_wwchzb", "未完成汇总表", "03.09.05", "tab:未完成汇总表"}},
        {"act_wcljqd", "完成零件清单", {"Tfrm_wgljqd", "完工零件清单", "03.09.06", "tab:完成零件清单"}},
        {"act_sjtcljqd", "实际投产零件清单", {"Tfrm_sctlhzb", "生产投料汇总表", "03.09.07", "tab:实际投产零件清单"}},
        {"act_jltcljqd", "计划投产零件清单", {"Tfrm_jltlb", "计划投料量", "03.09.08", "tab:计划投产零件清单"}},
        {"act_scllwghzb", "生产领料完工汇总表", {"Tfrm_llpb", "领料报表", "03.09.09", "tab:生产领料完工汇总表"}},
        {"act_czgjcdz", "操作工进出台账", {"Tfrm_czygzhz", "操作工台账汇总表", "03.09.10", "tab:操作工进出台账"}},
        {"act_gxjcdz", "工序进出台账", {"Tfrm_gxdzpb", "工序出入台账", "03.09.11", "child"}},
        {"act_phcx", "批次查询", {"Tfrm_scphcx", "批号查询", "03.10", "modal"}},
        {"act_xsdd", "销售订单", {"Tfrm_xsdd", "销售订单", "04.01", "modal"}},
        {"act_xsddcx", "销售订单查询", {"Tfrm_xsddgl", "订单查找", "04.01", "tab:销售订单查询"}},
        {"act_sctzdcx", "生产通知单", {"Tfrm_sctzd", "生产通知单", "04.03", "tab:生产通知单查询"}},
        {"act_fhtzdcx", "发货通知单", {"Tfrm_fhtzd", "发货通知单", "04.04", "tab:发货通知单查询"}},
        {"act_xsfpcx", "销售发票", {"Tfrm_kpcx", "开票信息", "04.06", "tab:发票管理"}},
        {"act_xsskdcx", "销售收款单", {"Tfrm_skdcx", "销售收款管理", "04.07", "tab:销售收款单管理"}},
        {"act_xsddhzb", "销售订单汇总表", {"Tfrm_xsddhzb", "按客户汇总表", "04.08.01", "tab:销售订单汇总表"}},
        {"act_xsddmxb", "销售订单明细表", {"Tfrm_xsmxhzb", "订单明细表", "04.08.02", "tab:销售订单查询"}},
        {"act_xswlhzb", "销售物料汇总表", {"Tfrm_xswlhzb", "销售物料汇总表", "04.08.03", "tab:销售物料汇总表"}},
        {"act_yszkhzb", "应收账款汇总表", {"Tfrm_yszkhzb", "应收账款汇总表", "04.08.04", "tab:应收账款汇总表"}},
        {"act_xsdzd", "销售对账单", {"Tfrm_yszk", "应收账款", "04.08.05", "tab:销售对账单"}},
        {"act_xssfcpb", "销售收发存报表", {"Tfrm_xssfc", "销售收发存报表", "04.08.06", "tab:销售收发存报表"}},
        {"act_xsdzxx", "销售台账", {"Tfrm_yszkdz", "销售台账", "04.08.07", "tab:销售台账"}},
    };
    return a;
}

// This is a linear search on the exact name, and the first match wins. An unknown name gives
// nullptr, which RunAction and EntryOpens both treat as not openable.
const ActionDef* FindAction(const QString& name) {
    for (const auto& a : Actions())
        if (name == QLatin1String(a.name)) return &a;
    return nullptr;
}

// Builds an Entry that refers to an action by name. RunEntry and EntryOpens use the action in
// preference to the screen whenever the action text is non-empty.
static Entry act(const char* caption, const char* action, bool hidden = false, const char* icon = "") {
    Entry e{caption};
    e.action = action;
    e.hidden = hidden;
    e.icon = icon;
    return e;
}

// Builds an Entry that carries its own ScreenRef; the action field is not set here. RunEntry opens
// this screen only when the entry has no non-empty action.
static Entry scr(const char* caption, ScreenRef s, bool hidden = false, const char* icon = "") {
    Entry e{caption};
    e.screen = s;
    e.hidden = hidden;
    e.icon = icon;
    return e;
}

// Built once and returned by reference, like Actions. Each row holds a top menu title, a submenu
// title that may be empty, and its entries. The top title 报表查询 appears in several rows with
// different submenu titles, so the entries of one top menu are spread across rows. The same class
// can open differently depending on the entry: the 销售订单查询 entry here opens Tfrm_xsddgl modally,
// while action act_xsddcx docks that class in a tab. Classes starting with "cmd:" go through the
// same FindScreen lookup as ordinary class names, because OpenScreen has no separate branch for
// them.
const std::vector<MenuDef>& Menus() {
    static const std::vector<MenuDef> m = {
        {"基础资料", "", {
            scr("人员管理", {"Tfrm_ryinfogl", "人员资料管理", "", "modal"}),
            scr("工序信息", {"link:process register", "工序管理", "", "modal"}),
            act("加工流程及对应定额", "act_gxlxsz"),
            act("计件工资定额", "act_jqgzde"),
            scr("工序流程定额表", {"Tfrm_gxdeall", "工序流程定额表", "", "tab:工序流程定额表"}),
            scr("各种材料库及用量", {"link:item manager", "物品管理", "", "modal"}),
            scr("组装定额表", {"Tfrm_wpzzdeb", "组装定额表", "", "tab:组装定额表"}),
            scr("往来单位", {"link:partner register", "单位资料管理", "", "modal"}),
            act("仓库资料", "act_kcinfo"),
            scr("银行类型设置", {"Tfrm_sklx", "账款类型设置", "", "modal"}),
            act("经营历程", "act_jylc"),
            act("外协加工圈数表", "act_wxjgqsb"),
            scr("委外单位加工费", {"Tfrm_whjg", "委外加工费管理", "", "modal"}),
            act("检验定额", "act_jnde"),
            scr("物料合并", {"Tfrm_hpwpinfo", "物料合并管理", "", "modal"}),
            scr("物料类别", {"Tfrm_wllbgl", "物料类别管理", "", "modal"}),
            scr("数据修复", {"cmd:exchange repair", "数据修复", "", "modal"}),
            scr("修复", {"cmd:stock repair", "修复", "", "modal"}),
            scr("组装系数调整", {"Tfrm_sczzdegl", "组装系数调整", "", "modal"}),
            scr("库存上下限设置", {"Tfrm_kcxx", "库存上下限设置", "", "modal"}),
            scr("检验工资审核", {"Tfrm_jngzsh", "检验工资审核", "", "modal"}),
        }},
        {"生产管理", "", {
            act("入库单", "act_rkd"), act("出库单", "act_qtckd"), act("调拨单", "act_tbd"),
            scr("组装单", {"Tfrm_zpgl2", "组装单", "", "modal"}),
            act("盘点单", "act_pd"), act("生产报溢单", "act_scpyd"), act("生产报损单", "act_scpsd"), act("检验单管理", "act_jnd"),
            act("调换单", "act_dhd"), act("委外工序入库管理", "act_whckgl", true), act("委外工序出库单", "act_whck", true),
            act("采购单", "act_scwhjgd"), act("采购入库单", "act_scwhjgrkd"), act("采购调整单", "act_whdzd"),
            act("生产任务单制订", "act_scrwdzd"), act("生产任务单管理", "act_scrwd"), act("计件工资处理", "act_jqgzsh"),
            scr("计件系数审核", {"Tfrm_xssh", "计件系数审核", "", "modal"}),
        }},
        {"销售管理", "", {
            scr("应收账款初始", {"Tfrm_yskqc", "应收账款余额", "01.12", "modal"}),
            scr("销售初始化", {"Tfrm_xscsmk", "销售初始化", "01.13", "modal"}),
            scr("销售订单查询", {"Tfrm_xsddgl", "订单查找", "04.01", "modal"}),
            scr("销售订单", {"Tfrm_xsdd", "销售订单", "04.01", "modal"}),
            scr("生产通知单", {"Tfrm_sctzd", "生产通知单", "04.03", "modal"}),
            scr("发货通知单", {"Tfrm_fhtzd", "发货通知单", "04.04", "modal"}),
            scr("销售明细记录", {"Tfrm_fhtzdgl", "销售出入明细", "04.05", "tab:销售出入明细"}),
            scr("销售出库单", {"Tfrm_xsdgl", "销售出库单", "04.05", "modal"}),
            scr("销售退货单", {"Tfrm_xsthdgl", "销售退货单", "04.05", "modal"}),
            act("销售发票查询", "act_xsfpcx"),
            scr("销售开票", {"Tfrm_kpdj", "开票单", "04.06", "modal"}),
            scr("销售收款", {"Tfrm_skd", "收款单", "", "modal"}),
            scr("销售收款单查询", {"Tfrm_skdcx", "销售收款管理", "04.07", "show"}),
        }},
        {"报表查询", "", {
            act("生产计划情况表", "act_gxklsz"), act("生产进展情况表", "act_scjzb"), act("生产任务单汇总表", "act_scrwdhzb"), act("工序查找", "act_gxpb"),
            act("中转库明细表", "act_zzkmxz"),
        }},
        {"报表查询", "工资报表", {act("计件工资汇总表", "act_jqgzhzb"), act("检验人员工资汇总表", "act_jnrygzhzb"), act("生产组装工资汇总表", "act_sczzrygz")}},
        {"报表查询", "其他出入报表", {
            act("其他出入库单明细", "act_qtcrhzb"),
            scr("其他出入客户汇总表", {"Tfrm_crhzb", "其他出入客户汇总表", "", "child"}),
        }},
        {"报表查询", "采购报表", {
            act("委外加工汇总表", "act_whjghzb"), act("外协单位库存结存报表", "act_wxdwkcpb"), act("委外单位收发存报表", "act_wxdwsfcpb"),
            scr("采购结存汇总表", {"Tfrm_whjshz", "采购结存汇总表", "", "modal"}),
            act("委外超期交货报警", "act_whcqjhpj"), act("调整单汇总表", "act_whdzhzb"),
        }},
        {"报表查询", "库存报表", {
            act("库存状况", "act_kczk"), act("型号规格汇总表", "act_xhgghzb"),
            scr("物料型号汇总表", {"Tfrm_wlxhhz", "物料型号汇总表", "", "modal"}, true),
            act("库存类别汇总表", "act_kclbhzb"), act("库存收发存报表", "act_kcsfcpb"),
            scr("在制半成品汇总表", {"Tfrm_zzgxhzb", "在制半成品汇总表", "03.08.03", "tab:在制半成品汇总表"}),
            act("工量具领料汇总表", "act_glqkcb"), act("单位领料汇总表", "act_dwlyhzb"), act("库存报警", "act_kcpjxx"),
            act("库存分布状况", "act_kcfpzk"), act("单个库存查询", "act_dgkccx"),
        }},
        {"报表查询", "生产报表", {
            act("生产工序领料汇总表", "act_scllhzb"), act("工序生产领料明细表", "act_scllmxb"), act("生产工序入库汇总表", "act_jqgxcxgl"),
            act("生产工序入库明细表", "act_scllrkd"), act("未完成汇总表", "act_wwchzb"), act("完成零件清单", "act_wcljqd"),
            act("实际投产零件清单", "act_sjtcljqd"), act("计划投产零件清单", "act_jltcljqd"), act("生产领料完工汇总表", "act_scllwghzb"),
            act("操作工进出台账", "act_czgjcdz"), act("工序进出台账", "act_gxjcdz"),
            scr("生产损耗汇总表", {"Tfrm_shhzb", "生产损耗汇总表", "", "modal"}),
        }},
        {"报表查询", "销售报表", {
            act("销售订单汇总表", "act_xsddhzb"), act("销售订单明细表", "act_xsddmxb"),
            scr("销售开票", {"Tfrm_kphzb", "销售开票汇总表", "04.08.08", "tab:销售开票汇总表"}),
            act("销售物料汇总表", "act_xswlhzb"), act("应收账款汇总表", "act_yszkhzb"), act("销售对账单", "act_xsdzd"),
            act("销售收发存报表", "act_xssfcpb"), act("销售台账", "act_xsdzxx"),
        }},
        {"报表查询", "", {
            scr("无组装定额的物料", {"Tfrm_wzpde", "无组装定额的物料", "", "modal"}),
            act("批号查找", "act_phcx"),
        }},
        {"系统管理", "", {
            scr("操作日志", {"Tfrm_rzjl", "日志信息", "", "modal"}),
            scr("操作员管理", {"Tfrm_yhy", "业务员管理", "00", "modal"}),
            scr("密码更改", {"Tfrm_czypsxg", "操作员密码更改", "", "modal"}),
            scr("备份", {"cmd:backup", "备份", "", "modal"}),
            scr("恢复", {"cmd:restore", "恢复", "", "modal"}),
            scr("更换操作员", {"cmd:change operator", "更换操作员", "", "modal"}),
            scr("服务器文件下载管理", {"Tfrm_xtxz", "系统设置", "", "modal"}),
            scr("月结处理", {"Tfrm_yj", "月结处理", "", "modal"}),
            scr("年结处理", {"Tfrm_jzdb", "年结处理", "", "modal"}),
        }},
    };
    return m;
}

// Built once and returned by reference. Each area holds a title, an icon theme name, its buttons
// and titled groups of links; an area may have no buttons (报表中心) or no groups. Buttons pass an
// icon name as the fourth argument of act/scr, and most group links keep the empty default. Hidden
// entries are skipped by FirstOpenArea: for example, 应收账款汇总表 is hidden in the 销售管理 group but
// visible under 报表中心.
const std::vector<NavArea>& NavigationAreas() {
    static const std::vector<NavArea> n = {
        {"销售管理", "mail-send", {
            act("生产通知单", "act_sctzdcx", false, "document-new"), act("销售收款单", "act_xsskdcx", false, "accessories-calculator"),
            act("销售发票", "act_xsfpcx", false, "x-office-document"), act("销售订单查询", "act_xsddcx", false, "system-search"),
            act("发货通知单", "act_fhtzdcx", false, "mail-forward"),
            scr("销售出库单", {"Tfrm_xsdgl", "销售出库单", "04.05", "modal"}, false, "go-next"),
            scr("销售退货单", {"Tfrm_xsthdgl", "销售退货单", "04.05", "modal"}, false, "go-previous"),
        }, {{"销售报表", {
            act("销售订单汇总表", "act_xsddhzb"), act("销售订单明细表", "act_xsddmxb"), act("销售物料汇总表", "act_xswlhzb"),
            act("应收账款汇总表", "act_yszkhzb", true), act("销售对账单", "act_xsdzd"), act("销售收发存报表", "act_xssfcpb"), act("销售台账", "act_xsdzxx"),
            scr("销售开票汇总表", {"Tfrm_kphzb", "销售开票汇总表", "04.08.08", "tab:销售开票汇总表"}),
            scr("销售出库汇总表", {"Tfrm_xsckhzb", "销售出库汇总表", "04.08.09", "tab:销售出库汇总表"}),
        }}}},
        {"仓库管理", "system-file-manager", {
            act("入库单", "act_rkd", false, "go-down"), act("出库单", "act_qtckd", false, "go-up"), act("调拨单", "act_tbd", false, "view-refresh"),
            scr("组装单", {"Tfrm_zpgl2", "组装单", "", "modal"}, false, "emblem-package"),
            act("报溢单", "act_scpyd", false, "list-add"), act("报损单", "act_scpsd", false, "list-remove"),
            act("调换单", "act_dhd", false, "edit-redo"), act("盘点单", "act_pd", false, "edit-find-replace"),
        }, {{"库存报表", {
            act("库存状况", "act_kczk"), act("型号规格汇总表", "act_xhgghzb"), act("库存类别汇总表", "act_kclbhzb"), act("库存收发存报表", "act_kcsfcpb"),
            scr("在制半成品汇总表", {"Tfrm_zzgxhzb", "在制半成品汇总表", "03.08.03", "tab:在制半成品汇总表"}),
            act("工量具领料汇总表", "act_glqkcb"), act("库存报警", "act_kcpjxx"), act("单位领料汇总表", "act_dwlyhzb"),
            act("库存分布状况", "act_kcfpzk"), act("单个库存查询", "act_dgkccx"),
            scr("物品库存", {"Tfrm_wpkc", "物品库存", "", "tab:物品库存"}),
            scr("委外出库汇总表", {"Tfrm_whhzb", "委外出库汇总表", "", "tab:委外出库汇总表"}),
        }}, {"单据管理", {
            scr("其他入库单管理", {"Tfrm_qtrkdlist", "其他入库单管理", "02.01", "tab:其他入库单管理"}),
            scr("其他出库单管理", {"Tfrm_qtckdlist", "其他出库单管理", "02.02", "tab:其他出库单管理"}),
            scr("调拨单管理", {"Tfrm_tbdlist", "调拨单管理", "02.03", "tab:调拨单管理"}),
            scr("调换单管理", {"Tfrm_dhdlist", "调换单管理", "", "tab:调换单管理"}),
            scr("生产报溢单管理", {"Tfrm_pydlist", "生产报溢单管理", "02.06", "tab:生产报溢单管理"}),
            scr("生产报损单管理", {"Tfrm_psdlist", "生产报损单管理", "02.05", "tab:生产报损单管理"}),
            act("其他出入汇总表", "act_qtcrhzb"),
        }}}},
        {"采购管理", "emblem-downloads", {
            act("采购单", "act_scwhjgd", false, "document-new"), act("采购入库单", "act_scwhjgrkd", false, "go-down"),
            scr("调整单管理", {"link:purchase management", "采购管理", "", "modal"}, false, "document-properties"),
        }, {{"采购报表", {
            act("委外加工汇总表", "act_whjghzb"), act("外协单位库存结存报表", "act_wxdwkcpb"), act("委外单位收发存报表", "act_wxdwsfcpb"),
            act("委外超期交货报警", "act_whcqjhpj"), act("调整单汇总表", "act_whdzhzb"),
        }}, {"进货管理", {
            scr("采购订单管理", {"Tfrm_cgddgl", "采购订单管理", "", "tab:采购订单管理"}),
            scr("采购入库单", {"Tfrm_cgrkddj", "其他入库单", "", "modal"}),
            scr("采购单据管理", {"Tfrm_cgdjlist", "采购单据管理", "", "tab:采购单据管理"}),
        }}}},
        {"生产管理", "applications-engineering", {
            act("生产任务单制订", "act_scrwdzd", false, "document-new"), act("生产任务单管理", "act_scrwd", false, "x-office-spreadsheet"),
            act("检验单管理", "act_jnd", false, "emblem-default"),
            act("委外出库单", "act_whck", false, "go-up"), act("委外出库管理", "act_whckgl", false, "system-search"),
        }, {{"生产报表", {
            act("计划投产零件清单", "act_jltcljqd"), act("实际投产零件清单", "act_sjtcljqd"), act("完成零件清单", "act_wcljqd"),
            act("未完成汇总表", "act_wwchzb"), act("生产领料完工汇总表", "act_scllwghzb"), act("操作工进出台账", "act_czgjcdz"),
            act("计件工资汇总表", "act_jqgzhzb"), act("检验人员工资汇总表", "act_jnrygzhzb"), act("生产组装工资汇总表", "act_sczzrygz"),
        }}}},
        {"基础管理", "emblem-documents", {
            act("人员管理", "act_ryzl", false, "system-users"),
            scr("工序资料", {"link:process register", "工序管理", "", "modal"}, false, "applications-engineering"),
            act("加工流程及定额", "act_gxlxsz", false, "format-justify-fill"),
            scr("物料管理", {"link:item manager", "物品管理", "", "modal"}, false, "emblem-package"),
            scr("供应商资料管理", {"link:partner register", "单位资料管理", "", "modal"}, false, "contact-new"),
            act("仓库资料管理", "act_kcinfo", false, "system-file-manager"),
            act("外协加工圈数表", "act_wxjgqsb", false, "accessories-calculator"),
            act("检验定额", "act_jnde", false, "emblem-default"),
            scr("基本资料", {"Tfrm_jbxxzl", "基本资料", "", "modal"}, false, "preferences-other"),
        }, {}},
        {"报表中心", "x-office-spreadsheet", {}, {
            {"应收报表", {act("应收账款汇总表", "act_yszkhzb"), act("销售台账", "act_xsdzxx")}},
            {"生产报表", {act("未完成汇总表", "act_wwchzb"), act("实际投产零件清单", "act_sjtcljqd"), act("计划投产零件清单", "act_jltcljqd"),
                          act("生产领料完工汇总表", "act_scllwghzb"), act("操作工进出台账", "act_czgjcdz")}},
            {"工资报表", {act("计件工资汇总表", "act_jqgzhzb"), act("检验人员工资汇总表", "act_jnrygzhzb"), act("生产组装工资汇总表", "act_sczzrygz")}},
            {"库存报表", {act("库存状况", "act_kczk"), act("型号规格汇总表", "act_xhgghzb"), act("库存类别汇总表", "act_kclbhzb"),
                          act("库存收发存报表", "act_kcsfcpb"), act("单个库存查询", "act_dgkccx"), act("库存分布状况", "act_kcfpzk")}},
            {"采购报表", {act("委外加工汇总表", "act_whjghzb"), act("外协单位库存结存报表", "act_wxdwkcpb"), act("委外单位收发存报表", "act_wxdwsfcpb"),
                          act("委外超期交货报警", "act_whcqjhpj"), act("调整单汇总表", "act_whdzhzb")}},
        }},
        {"系统维护", "preferences-system", {
            scr("操作员管理", {"Tfrm_yhy", "业务员管理", "00", "modal"}, false, "system-users"),
            scr("密码更改", {"Tfrm_czypsxg", "操作员密码更改", "", "modal"}, false, "dialog-password"),
            scr("更换操作员", {"cmd:change operator", "更换操作员", "", "modal"}, false, "system-log-out"),
            scr("备份", {"cmd:backup", "备份", "", "modal"}, false, "document-save"),
            scr("恢复", {"cmd:restore", "恢复", "", "modal"}, false, "document-revert"),
            scr("年结存管理", {"Tfrm_kccsgl", "年结存管理", "", "modal"}, true, "office-calendar"),
            scr("月结存管理", {"Tfrm_yjgl", "月结存管理", "", "modal"}, false, "x-office-calendar"),
        }, {}},
        {"初始化", "system-run", {
            scr("应收账款初始", {"Tfrm_yskqc", "应收账款余额", "01.12", "modal"}, false, "accessories-calculator"),
            scr("销售初始化", {"Tfrm_xscsmk", "销售初始化", "01.13", "modal"}, false, "document-new"),
            scr("库存初始化", {"Tfrm_kccsh", "库存初始化", "", "modal"}, false, "system-software-install"),
        }, {}},
    };
    return n;
}

// Decides whether the current operator may open a screen, and shows NoRightText for a refusal that
// it handles itself.
static bool rightGranted(const QString& right) {
    // An empty right code means the screen has no access check.
    if (right.isEmpty()) return true;
    // Code "00" is granted only to the operator whose session number is "00".
    if (right == QLatin1String("00")) {
        if (data::CurrentSession().operatorNumber == QLatin1String("00")) return true;
        TKWRTOOL::Inform(core::NoRightText(right), QStringLiteral("提示"));
        return false;
    }
    // These two codes are read from flags on admin::CurrentOperator rather than from the right
    // tables.
    if (right == QLatin1String("whgl") || right == QLatin1String("whck")) {
        // The ternary picks the flag that matches the code. While CurrentOperator is null, ok
        // stays false and the screen is refused.
        bool ok = admin::CurrentOperator && (right == QLatin1String("whgl") ? admin::CurrentOperator->whgl : admin::CurrentOperator->whck);
        if (!ok) TKWRTOOL::Inform(core::NoRightText(right), QStringLiteral("提示"));
        return ok;
    }
    // Every other code is decided by core::RequireRight.
    return core::RequireRight(right);
}

bool OpenScreen(const ScreenRef& s, QWidget* mainWindow, QTabWidget* tabs) {
    // The UTF-8 char fields are converted to QString once, here.
    const QString cls = QString::fromUtf8(s.cls), caption = QString::fromUtf8(s.caption), shown = QString::fromUtf8(s.shown);
    // The right is checked before anything else, so a refused operator never reaches either the
    // link or the factory.
    if (!rightGranted(QString::fromUtf8(s.right))) return false;
    // The 5-character prefix is stripped, turning "link:item manager" into "item manager". The
    // result is whether FollowLink returned something valid; no factory or display mode is used
    // for links.
    if (cls.startsWith(QStringLiteral("link:"))) return core::FollowLink(cls.mid(5)).isValid();
    ui::ScreenFactory factory = ui::FindScreen(cls);
    // A class with no registered factory gives the message 「caption」尚未提供 and returns false.
    if (!factory) {
        TKWRTOOL::Inform(QStringLiteral("「") + caption + QStringLiteral("」尚未提供"), QStringLiteral("提示"));
        return false;
    }
    QWidget* w = nullptr;
    // An exception thrown by the factory is shown as a message, and nothing is displayed.
    try {
        w = factory(mainWindow);
    } catch (const std::exception& e) {
        TKWRTOOL::Inform(data::MessageOf(e), QStringLiteral("提示"));
        return false;
    }
    // A factory that returns null without throwing counts as opened, and nothing further is shown.
    if (!w) return true;
    // The text after "tab:" is the tab title, so "tab:库存状况表" docks under 库存状况表. If docking fails,
    // the widget is deleted here.
    if (shown.startsWith(QStringLiteral("tab:"))) {
        if (!ui::DockFormInTab(w, tabs, shown.mid(4))) {
            delete w;
            return false;
        }
        return true;
    }
    // The widget becomes a separate top-level window parented to mainWindow and is deleted when it
    // closes. "child" opens maximized and "show" opens at normal size.
    if (shown == QLatin1String("child") || shown == QLatin1String("show")) {
        w->setParent(mainWindow, Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (shown == QLatin1String("child")) w->showMaximized(); else w->show();
        return true;
    }
    // modal
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        // exec blocks until the dialog closes, and the dialog is deleted right after.
        dlg->exec();
        delete dlg;
        return true;
    }
    // A widget that is not a dialog is placed in a stack QDialog host. Because the widget is
    // reparented into the host, it is destroyed together with the host when this function returns.
    QDialog host(mainWindow);
    // The widget's own title is used if it has one; otherwise the entry caption is used.
    host.setWindowTitle(w->windowTitle().isEmpty() ? caption : w->windowTitle());
    auto* l = new QVBoxLayout(&host);
    l->setContentsMargins(0, 0, 0, 0);
    w->setParent(&host);
    l->addWidget(w);
    // The host is at least 760×520: a 600×700 widget gives a 760×700 host.
    host.resize(w->size().expandedTo(QSize(760, 520)));
    host.exec();
    return true;
}

// An unknown action name returns false without any message.
bool RunAction(const QString& name, QWidget* mainWindow, QTabWidget* tabs) {
    const ActionDef* a = FindAction(name);
    if (!a) return false;
    return OpenScreen(a->screen, mainWindow, tabs);
}

// Mirrors OpenScreen's checks without showing messages or building anything, so it can be used to
// decide whether an entry is usable.
bool EntryOpens(const Entry& e) {
    const ScreenRef* s = &e.screen;
    // A non-empty action overrides the entry's own screen, and an unknown action makes the entry
    // unusable.
    if (e.action && *e.action) {
        const ActionDef* a = FindAction(QString::fromUtf8(e.action));
        if (!a) return false;
        s = &a->screen;
    }
    const QString cls = QString::fromUtf8(s->cls), right = QString::fromUtf8(s->right);
    // A link counts only when it is registered and has a handler; any other class counts when
    // FindScreen returns a factory.
    bool built = cls.startsWith(QStringLiteral("link:")) ? (core::FindLink(cls.mid(5)) && core::FindLink(cls.mid(5))->handler) : static_cast<bool>(ui::FindScreen(cls));
    if (!built) return false;
    if (right.isEmpty()) return true;
    // These checks mirror rightGranted, except that they stay silent and the final case uses
    // core::HasRight with the session operator key.
    if (right == QLatin1String("00")) return data::CurrentSession().operatorNumber == QLatin1String("00");
    if (right == QLatin1String("whgl")) return admin::CurrentOperator && admin::CurrentOperator->whgl;
    if (right == QLatin1String("whck")) return admin::CurrentOperator && admin::CurrentOperator->whck;
    return core::HasRight(data::CurrentSession().operatorKey, right);
}

// Returns the index of the first area that has a visible, usable entry, checking its buttons
// before its group links, or 0 when none qualifies. For example, an operator who can use nothing
// under 销售管理 but can open act_rkd (right "02.01") gets 1, the 仓库管理 area.
int FirstOpenArea() {
    const auto& areas = NavigationAreas();
    for (int i = 0; i < static_cast<int>(areas.size()); ++i) {
        for (const Entry& e : areas[i].buttons)
            if (!e.hidden && EntryOpens(e)) return i;
        for (const NavGroup& g : areas[i].groups)
            for (const Entry& e : g.links)
                if (!e.hidden && EntryOpens(e)) return i;
    }
    return 0;
}

bool RunEntry(const Entry& e, QWidget* mainWindow, QTabWidget* tabs) {
    // The action takes precedence over the screen, the same precedence EntryOpens applies.
    if (e.action && *e.action) return RunAction(QString::fromUtf8(e.action), mainWindow, tabs);
    return OpenScreen(e.screen, mainWindow, tabs);
}

} // namespace app
