-- Account-set database: rows that every account set holds from the start.
-- Rights catalogue, number keys, document types, change counters, system parameters,
-- number-prefix settings, partner search fields, sequence counters, assembly kinds,
-- the root of the item tree, the placeholder route and the two internal partners.
-- Run after the schema files; the demonstration data builds on these rows.

-- sys_qxb: every rights code the program asks for. btnmc 1 marks the rights kept by
-- "设置查询权限": opening lists and reports whose changes need further codes.
-- The named rights jqgzde, whgl and whck are looked up by qxmc; their codes are our own.
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '人员管理', '打开人员管理', '01.01', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '新增人员', '人员管理：新增人员', '01.01.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '修改人员', '人员管理：修改人员', '01.01.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '删除人员', '人员管理：删除人员', '01.01.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '工序管理', '打开工序登记', '01.02', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '新增工序', '工序管理：新增工序', '01.02.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '修改工序', '工序管理：修改工序', '01.02.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '删除工序', '工序管理：删除工序', '01.02.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '工艺路线及定额', '打开工序路线设置和计件工资定额', '01.03', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '修改路线工序', '工艺路线：保存已有的工序', '01.03.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '新增路线工序', '工艺路线：保存新的工序', '01.03.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '删除路线工序', '工艺路线：删除工序', '01.03.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '物品管理', '打开物品管理', '01.04', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', 'jqgzde', '物品管理：查看计件工资定额表', '01.04.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '修改物料清单', '物料清单：保存已有的行', '01.05.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '新增物料清单', '物料清单：保存新的行', '01.05.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '往来单位管理', '打开单位资料管理', '01.07', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '仓库资料', '打开仓库资料', '01.08', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '新增仓库', '仓库资料：新增仓库', '01.08.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '修改仓库', '仓库资料：修改仓库', '01.08.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '删除仓库', '仓库资料：删除仓库', '01.08.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '新增圈数定额', '外协加工圈数表：新增', '01.09.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '修改圈数定额', '外协加工圈数表：修改', '01.09.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '删除圈数定额', '外协加工圈数表：删除', '01.09.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '经营历程', '打开经营历程（单据查找）', '01.10', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '检验定额表', '打开检验定额表', '01.11', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '新增检验定额', '检验定额表：新增', '01.11.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '修改检验定额', '检验定额表：修改', '01.11.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '删除检验定额', '检验定额表：删除', '01.11.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '应收账款初始', '打开应收账款余额', '01.12', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '新增应收期初', '应收账款余额：新增', '01.12.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '修改应收期初', '应收账款余额：编辑', '01.12.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '删除应收期初', '应收账款余额：删除', '01.12.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '销售初始化', '打开销售初始化', '01.13', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '新增销售初始单', '销售初始化：保存新单', '01.13.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '修改销售初始单', '销售初始化：保存已有的单', '01.13.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '删除销售初始单', '销售初始化：删除', '01.13.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '审核销售初始单', '销售初始化：审核', '01.13.04', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('基础资料', '反审销售初始单', '销售初始化：反审', '01.13.05', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '其他入库单', '打开和查看其他入库单', '02.01', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '新增其他入库单', '其他入库单：保存新单', '02.01.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '修改其他入库单', '其他入库单：保存已有的单', '02.01.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '其他出库单', '打开和查看其他出库单', '02.02', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '新增其他出库单', '其他出库单：保存新单', '02.02.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '修改其他出库单', '其他出库单：保存已有的单', '02.02.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '调拨单', '打开和查看调拨单', '02.03', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '新增调拨单', '调拨单：保存新单', '02.03.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '修改调拨单', '调拨单：保存已有的单', '02.03.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '删除调拨单', '调拨单：删除', '02.03.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '生产组装单', '查看生产组装单', '02.04', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '新增组装单', '生产组装单：保存新的产品行', '02.04.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '修改组装单', '生产组装单：保存已有的产品行', '02.04.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '删除组装单', '生产组装单：删除产品行', '02.04.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '生产报损单', '打开和查看生产报损单', '02.05', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '新增报损单', '生产报损单：保存新单', '02.05.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '修改报损单', '生产报损单：保存已有的单', '02.05.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '生产报溢单', '打开和查看生产报溢单', '02.06', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '新增报溢单', '生产报溢单：保存新单', '02.06.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '修改报溢单', '生产报溢单：保存已有的单', '02.06.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '检验单管理', '打开检验单管理', '02.07', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '新增检验记录', '检验单：保存新的检验记录', '02.07.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '修改检验记录', '检验单：保存已有的检验记录', '02.07.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '删除检验记录', '检验单：删除检验记录', '02.07.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '采购单', '打开和查看采购单（委外加工单）', '02.08', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '新增采购单', '采购单：保存新单', '02.08.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '修改采购单', '采购单：保存已有的单', '02.08.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '采购入库单', '打开和查看采购入库单', '02.09', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '新增采购入库单', '采购入库单：保存新单', '02.09.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '修改采购入库单', '采购入库单：保存已有的单', '02.09.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '生产任务单制订', '打开生产任务单', '02.10', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '任务单完成', '生产任务单：设定完成', '02.10.04', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '任务单取消完成', '生产任务单：取消完成', '02.10.05', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '查看生产单据', '查看生产工序单据', '02.11', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '删除任务单工序', '生产任务单：删除工序行', '02.11.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '生产任务单管理', '打开生产任务单管理', '02.12', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '计件工资处理', '打开计件工资处理', '02.13', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', '委外加工调整单', '打开委外加工调整单', '02.14', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', 'whgl', '委外出库管理（委外出库查询）', '02.15', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('生产管理', 'whck', '委外出库单', '02.16', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '加工卡查找及管理', '生产计划情况表', '03.01', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '生产进展查询', '生产进展情况表', '03.02', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '工序汇总表', '生产任务单汇总表', '03.03', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '工序报表', '工序查找', '03.04', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '计件工资汇总表', '工资报表：计件工资汇总表', '03.05.01', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '组装工资汇总表', '工资报表：生产组装工资汇总表', '03.05.02', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '其他出入汇总表', '其他出入库单明细', '03.06', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '委外加工汇总表', '采购报表：委外加工汇总表', '03.07.01', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '委外单位库存', '采购报表：外协单位库存结存报表', '03.07.02', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '委外单位收发存', '采购报表：委外单位收发存报表', '03.07.03', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '超期交货报警', '采购报表：委外超期交货报警', '03.07.04', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '库存状况', '库存报表：库存状况', '03.08.01', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '库存收发存报表', '库存报表：库存收发存报表', '03.08.02', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '在制半成品汇总表', '库存报表：在制半成品汇总表', '03.08.03', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '工量具领料汇总表', '库存报表：工量具领料汇总表', '03.08.04', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '单位领料汇总表', '库存报表：单位领料汇总表', '03.08.05', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '型号规格汇总表', '库存报表：型号规格汇总表', '03.08.06', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '库存类别汇总表', '库存报表：库存类别汇总表', '03.08.07', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '生产领料汇总表', '生产报表：生产工序领料汇总表', '03.09.01', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '生产领料明细表', '生产报表：工序生产领料明细表', '03.09.02', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '计件工资查询', '生产报表：计时/计件工资查询管理', '03.09.03', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '生产入库汇总表', '生产报表：工序生产入库汇总表', '03.09.04', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '未完成汇总表', '生产报表：未完成汇总表', '03.09.05', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '完成零件清单', '生产报表：完成零件清单', '03.09.06', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '实际投产零件清单', '生产报表：实际投产零件清单', '03.09.07', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '计划投产零件清单', '生产报表：计划投产零件清单', '03.09.08', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '领料完工汇总表', '生产报表：生产领料完工汇总表', '03.09.09', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '操作工进出台账', '生产报表：操作工进出台账', '03.09.10', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '工序进出台账', '生产报表：工序进出台账', '03.09.11', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('报表查询', '批号查询', '批次查询', '03.10', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售订单', '打开销售订单和订单查询', '04.01', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '新增销售订单', '销售订单：保存新单', '04.01.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '修改销售订单', '销售订单：保存已有的单', '04.01.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '删除销售订单', '销售订单：删除', '04.01.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '审核销售订单', '销售订单：审核', '04.01.04', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '反审销售订单', '销售订单：反审', '04.01.05', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '订单强制完成', '订单查找：强制完成', '04.02.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '订单取消完成', '订单查找：取消完成', '04.02.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '生产通知单', '打开生产通知单', '04.03', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '新增生产通知单', '生产通知单：保存新单', '04.03.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '修改生产通知单', '生产通知单：保存已有的单', '04.03.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '删除生产通知单', '生产通知单：删除', '04.03.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '审核生产通知单', '生产通知单：审核', '04.03.04', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '反审生产通知单', '生产通知单：反审', '04.03.05', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '发货通知单', '打开发货通知单', '04.04', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '新增发货通知单', '发货通知单：新增（也从销售订单生成）', '04.04.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '修改发货通知单', '发货通知单：保存已有的单', '04.04.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '删除发货通知单', '发货通知单：删除和批量删除', '04.04.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '审核发货通知单', '发货通知单：审核', '04.04.04', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '反审发货通知单', '发货通知单：反审', '04.04.05', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售出库退货', '打开销售出库单、退货单和销售明细记录', '04.05', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '新增出库退货单', '销售出库单、退货单：保存新单', '04.05.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '修改出库退货单', '销售出库单、退货单：保存已有的单', '04.05.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '删除出库退货单', '销售明细记录：删除单据', '04.05.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售开票', '打开销售开票和销售发票查询', '04.06', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '新增发票', '开票单：保存新单', '04.06.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '修改发票', '开票单：保存已有的单', '04.06.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '删除发票', '开票信息：删除', '04.06.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售收款管理', '打开销售收款单查询', '04.07', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '新增收款单', '销售收款管理：新增', '04.07.01', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '修改收款单', '销售收款管理：编辑', '04.07.02', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '删除收款单', '销售收款管理：删除', '04.07.03', '0');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售订单汇总表', '销售报表：销售订单汇总表', '04.08.01', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售订单明细表', '销售报表：销售订单明细表', '04.08.02', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售物料汇总表', '销售报表：销售物料汇总表', '04.08.03', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '应收账款汇总表', '销售报表：应收账款汇总表', '04.08.04', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售对账单', '销售报表：销售对账单', '04.08.05', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售收发存报表', '销售报表：销售收发存报表', '04.08.06', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售台账', '销售报表：销售台账', '04.08.07', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售开票汇总表', '销售报表：销售开票汇总表', '04.08.08', '1');
INSERT INTO sys_qxb(mkmc, qxmc, zymc, frmmc, btnmc) VALUES ('销售管理', '销售出库汇总表', '销售报表：销售出库汇总表', '04.08.09', '1');
GO

-- XT_JS: number keys. A number is js_zy + yyyymmdd + the daily serial of the key's width;
-- js_hm starts as 2025-01-01 with serial 0 in that width, so the first draw of any day gives 1.
-- Keys compare without case: "ZPD" (assembled products) and "zpd" (consumed parts) share one row.
--   BSD       BS    3  生产报损单
--   BYD       BY    3  生产报溢单
--   CGDD      CG    3  采购订单
--   CGRKD     CGRK  3  采购入库（按采购订单）
--   DHD       DH    3  调换单及其两张库存单
--   FHTZD     FH    3  发货通知单
--   JGD       JGK   3  部件加工卡
--   JND       JY    3  检验单
--   KP        KP    3  开票单
--   LLD       LL    3  生产工序领料单
--   RKD       SCRK  3  生产入库（加工卡保存失败时作废的号）
--   RWDH      RW    3  生产任务单
--   SCTZD     SCTZ  3  生产通知单
--   SKD       SK    3  收款单
--   TBD       DB    3  调拨单
--   WHDZD     WT    3  采购调整单
--   WHJGD     WJ    3  采购单（委外加工单）
--   WHJGRKD   WR    3  采购入库单（委外加工入库单）
--   XSCSD     XC    3  销售初始单
--   ZPD       ZP    3  组装入库和组装领料（ZPD 与 zpd 是同一个键）
--   ck_qtckd  CK    3  其他出库单
--   ck_qtrkd  RK    3  其他入库单、组装单
--   ck_xsd    XS    3  销售出库单
--   ck_xsthd  XT    3  销售退货单
--   wh_ckd    WC    3  委外出库单
--   xsdd      DD    3  销售订单
--   kccs      QC    4  库存初始化（上年结转）
--   RKD1      SR    5  生产工序入库、报废料入库、深浅圈入库
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('BSD', 'BS', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('BYD', 'BY', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('CGDD', 'CG', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('CGRKD', 'CGRK', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('DHD', 'DH', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('FHTZD', 'FH', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('JGD', 'JGK', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('JND', 'JY', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('KP', 'KP', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('LLD', 'LL', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('RKD', 'SCRK', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('RWDH', 'RW', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('SCTZD', 'SCTZ', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('SKD', 'SK', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('TBD', 'DB', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('WHDZD', 'WT', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('WHJGD', 'WJ', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('WHJGRKD', 'WR', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('XSCSD', 'XC', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('ZPD', 'ZP', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('ck_qtckd', 'CK', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('ck_qtrkd', 'RK', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('ck_xsd', 'XS', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('ck_xsthd', 'XT', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('wh_ckd', 'WC', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('xsdd', 'DD', 20250101000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('kccs', 'QC', 202501010000);
INSERT INTO XT_JS(js_tb, js_zy, js_hm) VALUES ('RKD1', 'SR', 2025010100000);
GO

-- XT_DJLX: the document types of the stock document store, for lists and reference:
-- name, line sign (0 = both or none), rights for a new and an existing document, number key
-- and width, and scf = 1 for the production types exempt from the month lock.
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (11, '', 0, NULL, NULL, NULL, NULL, 0, '无界面；账户流水和往来单位检查认识它');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (12, '采购退货单', 0, NULL, NULL, NULL, NULL, 0, '无界面；同 11');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (13, '其他入库单', 1, '02.01.01', '02.01.02', 'ck_qtrkd', 3, 0, '其他入库单：其他入库、委外入库');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (21, '销售出库单', -1, NULL, NULL, 'ck_xsd', 3, 0, '销售出库单');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (22, '销售退货单', 1, NULL, NULL, 'ck_xsthd', 3, 0, '销售退货单');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (23, '其他出库单', -1, '02.02.01', '02.02.02', 'ck_qtckd', 3, 0, '其他出库单：其他出库、委外出库；从单据新增时用 ck_qtrkd');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (100, '库存初始化', 1, NULL, NULL, 'kccs', 4, 0, '上年结转的期初单；在其他入库单中打开');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (101, '生产工序入库', 1, NULL, NULL, 'RKD1', 5, 1, '工序入库，按工序行重建');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (102, '采购入库单', 1, NULL, NULL, 'CGRKD', 3, 0, '按采购订单入库');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (201, '生产工序领料', -1, NULL, NULL, 'LLD', 3, 1, '工序领料，按工序行重建');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (301, '委外加工单出库单', -1, '02.08.01', '02.08.02', 'WHJGD', 3, 0, '采购单（钢管发往加工商）');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (302, '委外加工单入库单', 1, '02.09.01', '02.09.02', 'WHJGRKD', 3, 0, '采购入库单（毛坯收回）');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (401, '生产组装单', 1, NULL, NULL, 'ZPD', 3, 0, '组装单：成品入库');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (402, '生产组装单', -1, NULL, NULL, 'ZPD', 3, 0, '组装单：零件出库（xsh 为 1）');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (501, '调拨单', -1, NULL, NULL, NULL, NULL, 0, '调拨出库，调拨单号加 C（xsh 为 1）');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (502, '调拨单', 1, NULL, NULL, NULL, NULL, 0, '调拨入库，调拨单号加 R');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (701, '调换单', 0, NULL, NULL, 'DHD', 3, 0, '调换单：出库单 -1 和入库单 +1 两张');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (801, '生产报溢单', 1, '02.06.01', '02.06.02', 'BYD', 3, 0, '报溢单；盘点调整');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (802, '生产报损单', -1, '02.05.01', '02.05.02', 'BSD', 3, 0, '报损单；盘点调整');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (1011, '生产工序报废料入库', 1, NULL, NULL, 'RKD1', 5, 1, '工序报废料入库，按工序行重建');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (1103, '深浅圈入库', 1, NULL, NULL, 'RKD1', 5, 1, '深浅圈入库，按工序行重建');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (2301, '返工出库', -1, NULL, NULL, 'ck_qtckd', 3, 0, '其他出库单，出库类型返工出库');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (2302, '返工入库', 1, NULL, NULL, 'ck_qtrkd', 3, 0, '其他入库单，入库类型返工入库');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (2303, '采购入库', 1, NULL, NULL, 'ck_qtrkd', 3, 0, '其他入库单，入库类型采购入库');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (20111, '生产工序领料', -1, NULL, NULL, 'LLD', 3, 0, '加工卡的工序领料');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (11031, '深浅圈入库', 1, NULL, NULL, 'RKD1', 5, 0, '加工卡的深浅圈入库');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (10111, '生产工序报废料入库', 1, NULL, NULL, 'RKD1', 5, 0, '加工卡的报废料入库');
INSERT INTO XT_DJLX(djlx, djmc, fg, xzqx, xgqx, js_tb, js_kd, scf, bz) VALUES (101111, '生产工序入库', 1, NULL, NULL, 'RKD1', 5, 0, '加工卡的工序入库');
GO

-- sys_bdzlk: the one row of change counters.
INSERT INTO sys_bdzlk(ID, wpxx, kcxx, dwxx, ckxx, ztxx, rkxx, kcxx1, slxx, ryxx, sbxx, zldxx, gzxx, bzxx, gyxx) VALUES (1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
GO

-- SYS_CS: system parameters read at login, with their defaults. All carry ID 1, so the
-- configuration window (SYS_CS where ID = 1) lists every one of them.
INSERT INTO SYS_CS(ID, SNAME, SMC, SVALUE) VALUES (1, 'scrwdhs', '部件生产单打印时补足到的行数', '20');
INSERT INTO SYS_CS(ID, SNAME, SMC, SVALUE) VALUES (1, 'scrwdzff', '同一物品只允许一张未完成的生产任务单（1是，0否）', '0');
INSERT INTO SYS_CS(ID, SNAME, SMC, SVALUE) VALUES (1, 'gxzdshf', '工序入库数等于领料数时自动设定完成（1是，0否）', '0');
INSERT INTO SYS_CS(ID, SNAME, SMC, SVALUE) VALUES (1, 'whdshyf', '委外出库单审核后才能打印（1是，0否）', '1');
GO

-- JC_QTLX: the two number-prefix settings, one row each; empty means documents are
-- numbered from XT_JS (a value switches other receipts and sales issues to the monthly number).
INSERT INTO JC_QTLX(ID, ZDLX, SVALUE) VALUES (1, '销售出库单首字', '');
INSERT INTO JC_QTLX(ID, ZDLX, SVALUE) VALUES (2, '入库单首字', '');
GO

-- xt_tablefields: the fields the partner search offers.
INSERT INTO xt_tablefields(tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_no', 'varchar', '单位编号');
INSERT INTO xt_tablefields(tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_mc', 'varchar', '单位名称');
INSERT INTO xt_tablefields(tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_lxr', 'varchar', '联系人');
INSERT INTO xt_tablefields(tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_lxdh', 'varchar', '联系电话');
INSERT INTO xt_tablefields(tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_jsr', 'varchar', '业务员');
INSERT INTO xt_tablefields(tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_lx', 'varchar', '单位属性');
INSERT INTO xt_tablefields(tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_tgwl', 'varchar', '材料供应商');
GO

-- sys_js: sequence counters; js 0 means the next id is taken from the table's maximum.
INSERT INTO sys_js(id, bm, js) VALUES (1, 'KP', 0);
INSERT INTO sys_js(id, bm, js) VALUES (2, 'sc_rwdsub_fb', 0);
INSERT INTO sys_js(id, bm, js) VALUES (3, 'sys_bdzlk', 0);
GO

-- JC_ZPLX: assembly kinds; each reads its own rate column of the item.
INSERT INTO JC_ZPLX(lxbh, lxmc) VALUES ('01', '手动合套');
INSERT INTO JC_ZPLX(lxbh, lxmc) VALUES ('02', '自动合套');
INSERT INTO JC_ZPLX(lxbh, lxmc) VALUES ('03', '手动压盖');
INSERT INTO JC_ZPLX(lxbh, lxmc) VALUES ('04', '自动压盖');
INSERT INTO JC_ZPLX(lxbh, lxmc) VALUES ('05', '拆装重压盖');
GO

-- JC_WPINFO: the root of the item tree (code 00000, parent 0). Top-level items hang
-- under it with WP_SJBM 00000; it is marked as a category so that it is never picked.
INSERT INTO JC_WPINFO(ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_LSJG, WP_TYF, WP_SFXJ, wp_cbjg, WP_RGFY, WP_BZ, WP_ISCPF, wp_gyid, wp_dywpid, wp_ckid, wp_wphp, wp_lb1, wp_lb2, wp_lb3, wp_chk, wp_sccxf) VALUES (1, '00000', '所有物料', '', '', '', '00000', '0', 1, 0, 0, 0, '*', 0, 0, '', 0, 0, 0, 0, 0, '00000', '00000', '00000', 0, 0);
GO

-- JC_GYINFO: the placeholder route 无 (ID 0, the route of items without one).
INSERT INTO JC_GYINFO(ID, GY_GYMC, gy_gyth, gy_ljmc, gy_kkde) VALUES (0, '无', '', '', 0);
GO

-- JC_DWINFO: internal partners. Year-end opening documents carry partner 1, documents
-- generated by production carry partner 2. Both are disabled so pick dialogs skip them.
INSERT INTO JC_DWINFO(ID, dw_no, dw_mc, dw_lxr, dw_lxdh, dw_lx, dw_sjbm, dw_bcbm, dw_sfxj, dw_tyf, dw_jsr, dw_tgwl, dw_dwdz) VALUES (1, '0001', '本厂期初结转', '', '', 'G', '00000', '00001', '', 1, '', '无', '');
INSERT INTO JC_DWINFO(ID, dw_no, dw_mc, dw_lxr, dw_lxdh, dw_lx, dw_sjbm, dw_bcbm, dw_sfxj, dw_tyf, dw_jsr, dw_tgwl, dw_dwdz) VALUES (2, '0002', '本厂生产车间', '', '', 'G', '00000', '00002', '', 1, '', '无', '');
GO
