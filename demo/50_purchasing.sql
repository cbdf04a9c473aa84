-- Demonstration account set: purchasing and outsourcing.
-- Blank yields of the steel tubes, the fees of the outside workshops, purchase orders and their
-- receipts, steel sent to the processors and the blanks they returned, with the partner ledger.

-- JC_MHQZS: blanks cut from one tube; the Φ55 tube serves two outer rings.
INSERT INTO JC_MHQZS(wqwpid, wqzs, mqwpid, qcxh, ID, mqzs) VALUES (7, 14, 23, '6204外圈', 1, 0);
INSERT INTO JC_MHQZS(wqwpid, wqzs, mqwpid, qcxh, ID, mqzs) VALUES (8, 13, 25, '6205外圈', 2, 0);
INSERT INTO JC_MHQZS(wqwpid, wqzs, mqwpid, qcxh, ID, mqzs) VALUES (8, 12, 27, '30205外圈', 3, 0);
GO

-- JC_WPJGB: heat-treatment fee per ring at 宏达热处理厂 (W01).
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.06, 29);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.07, 33);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.07, 30);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.08, 34);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.09, 31);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.1, 35);
GO

-- JC_WHDEINFO: the same fees attached to the rings' heat-treatment rates (sub_fid = JC_GXDEINFO.AUTOID).
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.06, 2, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.07, 9, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.07, 16, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.08, 23, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.09, 30, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.1, 37, 'W01', 0);
GO

-- CG_DD / CG_DDSUB: purchase orders of 2026 in every state. Completed (forced after full and after
-- partial delivery), approved with a part received, approved and untouched, not approved.
INSERT INTO CG_DD(ID, DWID, DJRQ, DJZT, ZDR, BZ, DJBH, WCBZ, JHRQ, SHZT, shy, shrq) VALUES (1, 4, '2026-01-05', 1, '管理员', '一季度轴承钢', 'CG20260105001', '强制完成', '2026-01-15', '已审', '管理员', '2026-01-06');
INSERT INTO CG_DD(ID, DWID, DJRQ, DJZT, ZDR, BZ, DJBH, WCBZ, JHRQ, SHZT, shy, shrq) VALUES (2, 6, '2026-02-12', 1, '管理员', '供方停产，余量取消', 'CG20260212001', '强制完成', '2026-02-25', '已审', '管理员', '2026-02-12');
INSERT INTO CG_DD(ID, DWID, DJRQ, DJZT, ZDR, BZ, DJBH, WCBZ, JHRQ, SHZT, shy, shrq) VALUES (3, 5, '2026-11-16', 0, '管理员', '分两批到货', 'CG20261116001', '', '2026-12-20', '已审', '管理员', '2026-11-17');
INSERT INTO CG_DD(ID, DWID, DJRQ, DJZT, ZDR, BZ, DJBH, WCBZ, JHRQ, SHZT, shy, shrq) VALUES (4, 6, '2026-11-24', 0, '管理员', '', 'CG20261124001', '', '2026-12-28', '已审', '管理员', '2026-11-25');
INSERT INTO CG_DD(ID, DWID, DJRQ, DJZT, ZDR, BZ, DJBH, WCBZ, JHRQ, SHZT, shy, shrq) VALUES (5, 7, '2026-12-01', 0, '管理员', '密封件备货', 'CG20261201001', '', '2027-01-10', '未审', '', NULL);
INSERT INTO CG_DD(ID, DWID, DJRQ, DJZT, ZDR, BZ, DJBH, WCBZ, JHRQ, SHZT, shy, shrq) VALUES (6, 4, '2026-12-09', 0, '管理员', '钢管，发套圈厂加工', 'CG20261209001', '', '2026-12-30', '未审', '', NULL);
GO
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (1, 4, 3000, 6.15, 18450, 3000, 0, 0, 0, '', '2026-01-15', 'XC2601', 0);
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (1, 5, 2000, 5.9, 11800, 2000, 0, 0, 0, '', '2026-01-15', 'XC2601', 0);
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (2, 14, 6000, 0.52, 3120, 4000, 0, 0, 0, '', '2026-02-25', '', 0);
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (3, 10, 100000, 0.058, 5800, 60000, 0, 0, 0, '', '2026-12-20', 'GQ2611', 0);
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (4, 12, 20000, 0.18, 3600, 0, 0, 0, 0, '', '2026-12-28', '', 0);
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (4, 13, 15000, 0.21, 3150, 0, 0, 0, 0, '', '2026-12-28', '', 0);
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (5, 16, 20000, 0.22, 4400, 0, 0, 0, 0, '', '2027-01-10', '', 0);
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (5, 17, 18000, 0.25, 4500, 0, 0, 0, 0, '', '2027-01-10', '', 0);
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (6, 7, 40, 235, 9400, 0, 0, 0, 0, '', '2026-12-30', '', 0);
INSERT INTO CG_DDSUB(SUB_FID, SUB_WPID, SUB_DDSL, SUB_WPDJ, SUB_DDJE, SUB_RKSL, SUB_TKSL, SUB_DDID, SUB_DDSUBID, SUB_BZ, SUB_JHRQ, sub_ph, SUB_CHK) VALUES (6, 8, 30, 272, 8160, 0, 0, 0, 0, '', '2026-12-30', '', 0);
GO

-- Purchase receipts against the orders (type 102); the order lines' received quantities above are
-- the sums of these lines. Documents of this file take IDs from 5001 on.
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, cldwid) VALUES (5001, 102, 4, '2026-01-12', 1, 'CGRK20260112001', '', 1, '管理员', '采购入库单', '采购入库', 2026, 0);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_cgddid, sub_cgddsubid, sub_cgddh) VALUES (5001, 4, 3000, 1, 6.15, 18450, 6.15, '', 1, 'XC2601', '', 79.1557, 0, 0, '2026-01-12', 202601120000001, 2026, 1, 1, 'CG20260105001');
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_cgddid, sub_cgddsubid, sub_cgddh) VALUES (5001, 5, 2000, 1, 5.9, 11800, 5.9, '', 1, 'XC2601', '', 26.7023, 0, 0, '2026-01-12', 202601120000002, 2026, 1, 2, 'CG20260105001');
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, cldwid) VALUES (5002, 102, 6, '2026-02-20', 1, 'CGRK20260220001', '', 1, '管理员', '采购入库单', '采购入库', 2026, 0);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_cgddid, sub_cgddsubid, sub_cgddh) VALUES (5002, 14, 4000, 1, 0.52, 2080, 0.52, '', 1, '', '', 4000, 0, 0, '2026-02-20', 202602200000001, 2026, 2, 3, 'CG20260212001');
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, cldwid) VALUES (5003, 102, 5, '2026-12-08', 1, 'CGRK20261208001', '第一批', 1, '管理员', '采购入库单', '采购入库', 2026, 0);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_cgddid, sub_cgddsubid, sub_cgddh) VALUES (5003, 10, 60000, 1, 0.058, 3480, 0.058, '', 1, 'GQ2611', '', 122.449, 0, 0, '2026-12-08', 202612080000001, 2026, 3, 4, 'CG20261116001');
GO

-- Steel sent out (301 "采购单"): Φ50 tubes to 常州环锻套圈厂 for 6204 outer-ring blanks; Φ55 tubes
-- to 新昌轴承套圈加工厂 for 6205 and 30205 outer-ring blanks. Blanks returned (302 "采购入库单"):
-- the 6204 line in two lots (complete), half of the 6205 line; the 30205 line is still open.
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, cldwid) VALUES (5004, 301, 9, '2026-02-03', 1, 'WJ20260203001', '', 1, '管理员', '委外加工单出库单', '', 2026, 4);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_fzwpid, sub_jgsl, sub_dgqs, sub_wprks, sub_jgrks) VALUES (5004, 7, 30, -1, 0, 0, 0, '', 1, '', '', 0, 0, 0, '2026-02-03', 202602030000001, 2026, 23, 420, 14, 420, 30);
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, cldwid) VALUES (5005, 302, 9, '2026-02-25', 1, 'WR20260225001', '第一批', 2, '管理员', '委外加工单入库单', '', 2026, 0);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_fzwpid, sub_jgsl, sub_dgqs, sub_ddid, sub_ddbh) VALUES (5005, 23, 280, 1, 0, 0, 0, '', 2, '', '', 0, 0, 0, '2026-02-25', 202602250000001, 2026, 7, 20, 14, 5004, 'WJ20260203001');
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, cldwid) VALUES (5006, 302, 9, '2026-03-18', 1, 'WR20260318001', '第二批', 2, '管理员', '委外加工单入库单', '', 2026, 0);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_fzwpid, sub_jgsl, sub_dgqs, sub_ddid, sub_ddbh) VALUES (5006, 23, 140, 1, 0, 0, 0, '', 2, '', '', 0, 0, 0, '2026-03-18', 202603180000001, 2026, 7, 10, 14, 5004, 'WJ20260203001');
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, cldwid) VALUES (5007, 301, 10, '2026-11-10', 1, 'WJ20261110001', '', 1, '管理员', '委外加工单出库单', '', 2026, 4);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_fzwpid, sub_jgsl, sub_dgqs, sub_wprks, sub_jgrks) VALUES (5007, 8, 20, -1, 0, 0, 0, '', 1, '', '', 0, 0, 0, '2026-11-10', 202611100000001, 2026, 25, 260, 13, 130, 10);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_fzwpid, sub_jgsl, sub_dgqs, sub_wprks, sub_jgrks) VALUES (5007, 8, 10, -1, 0, 0, 0, '', 1, '', '', 0, 0, 0, '2026-11-10', 202611100000002, 2026, 27, 120, 12, 0, 0);
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, cldwid) VALUES (5008, 302, 10, '2026-12-04', 1, 'WR20261204001', '', 2, '管理员', '委外加工单入库单', '', 2026, 0);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf, sub_fzwpid, sub_jgsl, sub_dgqs, sub_ddid, sub_ddbh) VALUES (5008, 25, 130, 1, 0, 0, 0, '', 2, '', '', 0, 0, 0, '2026-12-04', 202612040000001, 2026, 8, 10, 13, 5007, 'WJ20261110001');
GO
-- the receipts point at the order lines they received against (line keys are given by the store)
UPDATE DBJLSUB SET sub_ddsubid = (SELECT autoid FROM DBJLSUB WHERE sub_id = 5004 AND sub_wpid = 7) WHERE sub_id IN (5005, 5006);
UPDATE DBJLSUB SET sub_ddsubid = (SELECT autoid FROM DBJLSUB WHERE sub_id = 5007 AND sub_fzwpid = 25) WHERE sub_id = 5008;
GO

-- T_WHZL: the partner ledger rows the 301 and 302 lines post (steel at the processor, blanks owed).
INSERT INTO T_WHZL(FID, DWID, CKID, DJRQ, CLWPID, CLSL, CLFG, QWPID, QSL, QFG, dgsl, xh, xh1, zt, glid, sdf, qcsjf) VALUES (5004, 9, 1, '2026-02-03', 7, 30, 1, 23, 420, 1, 0, '2026020300001', 1, 0, 0, 0, 0);
INSERT INTO T_WHZL(FID, DWID, CKID, DJRQ, CLWPID, CLSL, CLFG, QWPID, QSL, QFG, dgsl, xh, xh1, zt, glid, sdf, qcsjf) VALUES (5005, 9, 2, '2026-02-25', 7, 20, -1, 23, 280, -1, 0, '2026022500001', 1, 0, 0, 0, 0);
INSERT INTO T_WHZL(FID, DWID, CKID, DJRQ, CLWPID, CLSL, CLFG, QWPID, QSL, QFG, dgsl, xh, xh1, zt, glid, sdf, qcsjf) VALUES (5006, 9, 2, '2026-03-18', 7, 10, -1, 23, 140, -1, 0, '2026031800001', 1, 0, 0, 0, 0);
INSERT INTO T_WHZL(FID, DWID, CKID, DJRQ, CLWPID, CLSL, CLFG, QWPID, QSL, QFG, dgsl, xh, xh1, zt, glid, sdf, qcsjf) VALUES (5007, 10, 1, '2026-11-10', 8, 20, 1, 25, 260, 1, 0, '2026111000001', 1, 0, 0, 0, 0);
INSERT INTO T_WHZL(FID, DWID, CKID, DJRQ, CLWPID, CLSL, CLFG, QWPID, QSL, QFG, dgsl, xh, xh1, zt, glid, sdf, qcsjf) VALUES (5007, 10, 1, '2026-11-10', 8, 10, 1, 27, 120, 1, 0, '2026111000002', 2, 0, 0, 0, 0);
INSERT INTO T_WHZL(FID, DWID, CKID, DJRQ, CLWPID, CLSL, CLFG, QWPID, QSL, QFG, dgsl, xh, xh1, zt, glid, sdf, qcsjf) VALUES (5008, 10, 2, '2026-12-04', 8, 10, -1, 25, 130, -1, 0, '2026120400001', 1, 0, 0, 0, 0);
GO
