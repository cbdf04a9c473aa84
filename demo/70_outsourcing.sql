-- Demonstration account set: outsourcing.
-- Heat treatment (process 04) of order RW20261203001 sent out to 宏达热处理厂 on the issue
-- "委外出库单" WC20261207001, due back on 12-12: 480 rings issued, 300 back (298 good, 2 scrap) and
-- booked on the step's sheet; 180 are still at the unit and overdue. The step's rows, its process
-- ledger and the stock documents it posts are as the sheet writes them.
INSERT INTO WH_LL(ID, GXBH, DWMC, DJRQ, jhrq, THY, ZDY, FHY, BZ, DJBH, djzt) VALUES (1, '04', '宏达热处理厂', '2026-12-07', '2026-12-12', '王师傅', '管理员', '张伟', '加急', 'WC20261207001', 1);
INSERT INTO SC_LLD(ID, SUB_FID, SUB_ZID, SUB_RWDH, SUB_GXBH, SUB_WPID, sub_lywpid, SUB_CZY, SUB_FLRQ, sub_flrq1, SUB_LLSL, sub_rksl, sub_zl, sub_hyp, sub_ckid, sub_zh, sub_nf, sub_fbid, WH_FID, SUB_BZ) VALUES (67, 76, 13, 'RW20261203001', '04', 31, 31, '宏达热处理厂', '2026-12-07', NULL, 480, 300, 0, 0, 2, 1, 2026, 0, 1, '');
INSERT INTO SC_RKD(ID, SUB_FID, SUB_ZID, SUB_RWDH, SUB_GXBH, SUB_WPID, sub_rkwpid, SUB_CZY, SUB_RKRQ, sub_rkrq1, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, sub_cztksl, sub_yssl, sub_sqq, sub_zl, sub_jsfs, sub_ljsj, sub_jqbl, sub_lrgz, sub_jqdj, sub_jqgz, sub_gzsh, sub_pfkk, sub_yskk, sub_zh, sub_nf, sub_fbid, SUB_BZ, sub_yjbz) VALUES (67, 76, 13, 'RW20261203001', '04', 31, 31, '宏达热处理厂', '2026-12-10', NULL, 298, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0.1, 29.8, 0, 0, 1.8, 1, 2026, 0, '', 0);
UPDATE SC_RWDSUB SET SUB_TLSL = 480, SUB_ZPSL = 298, SUB_HYPSL = 0, SUB_PFSL = 2, sub_cztksl = 0 WHERE ID = 76;
INSERT INTO SC_DZ(dz_fid, DZ_ZID, dz_rwdh, dz_lx, dz_rq, dz_gxbh, dz_wpid, dz_czy, dz_llsl, dz_zpsl, dz_hypsl, dz_pfsl, dz_cztksl, dz_sqq, dz_yssl, dz_yskk) VALUES (76, 13, 'RW20261203001', '领料', '2026-12-07', '04', 31, '宏达热处理厂', 480, 0, 0, 0, 0, 0, 0, 0.1);
INSERT INTO SC_DZ(dz_fid, DZ_ZID, dz_rwdh, dz_lx, dz_rq, dz_gxbh, dz_wpid, dz_czy, dz_llsl, dz_zpsl, dz_hypsl, dz_pfsl, dz_cztksl, dz_sqq, dz_yssl, dz_yskk) VALUES (76, 13, 'RW20261203001', '入库', '2026-12-10', '04', 31, '宏达热处理厂', 0, 298, 0, 2, 0, 0, 0, 1.8);
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, glid) VALUES (5101, 201, 2, '2026-12-07', 1, 'LL20261207001', '', 2, '管理员', '生产工序领料', '', 2026, 76);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf) VALUES (5101, 31, 480, -1, 0, 0, 0, '', 2, '', '', 0, 0, 0, '2026-12-07', 202612070000001, 2026);
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, glid) VALUES (5102, 1011, 2, '2026-12-10', 1, 'SR2026121000001', '', 5, '管理员', '生产工序报废料入库', '', 2026, 76);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf) VALUES (5102, 31, 2, 1, 0, 0, 0, '', 5, '', '', 0, 0, 0, '2026-12-10', 202612100000001, 2026);
INSERT INTO DBJL(ID, DJLX, DWID, DJRQ, sh, djbh, bz, ckid, zdr, djmc, fjsm, nf, glid) VALUES (5103, 101, 2, '2026-12-10', 1, 'SR2026121000002', '', 2, '管理员', '生产工序入库', '', 2026, 76);
INSERT INTO DBJLSUB(sub_id, sub_wpid, sub_wpsl, sub_fg, sub_wpdj, sub_wpje, sub_cbj, sub_bz, sub_ckid, sub_scph, sub_a1, sub_fzsl, sub_kgs, sub_zzl, sub_djrq, sub_order, sub_nf) VALUES (5103, 31, 298, 1, 0, 0, 0, '', 2, '', '', 0, 0, 0, '2026-12-10', 202612100000002, 2026);
GO

-- Corrections of the partner ledger: a stock check found 5 Φ50 tubes still at 常州环锻套圈厂
-- (adjustment document "采购调整单"), of which it later scrapped one (single correction
-- "委外加工调整单"). Steel is held at both processors: 4 Φ50 tubes there, 20 Φ55 tubes at
-- 新昌轴承套圈加工厂.
INSERT INTO WH_DZD(ID, DJRQ, DWID, DJBH, ZDY, bz) VALUES (1, '2026-12-05', 9, 'WT20261205001', '管理员', '盘点：加工厂尚存钢管');
INSERT INTO T_WHZL(FID, DWID, CKID, DJRQ, CLWPID, CLSL, CLFG, QWPID, QSL, QFG, dgsl, xh, xh1, zt, glid, sdf, qcsjf) VALUES (-1, 9, 0, '2026-12-05', 7, 5, 1, 23, 70, 1, 14, '2026120500001', 1, 0, 1, 0, 0);
INSERT INTO T_WHZL(FID, DWID, CKID, DJRQ, CLWPID, CLSL, CLFG, QWPID, QSL, QFG, dgsl, xh, xh1, zt, glid, sdf, qcsjf) VALUES (-1, 9, 1, '2026-12-08', 7, 1, -1, 23, 14, -1, 14, '2026120800001', 1, 0, 0, 0, 0);
GO
