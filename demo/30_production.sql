-- Demonstration account set: production master data.
-- Process routes of the six rings (turning, heat treatment, grinding, superfinishing, washing), of
-- balls and rollers, cages and the assembly of the bearings, with their piece rates; the rates per
-- item, quality-check kinds and rates of the finished bearings, and the bills of materials.
-- The task orders of 2026 with their process lines are in 60_production_orders.sql.

-- JC_GYINFO: one route per ring (name and part = the ring, drawing number = its item number);
-- gy_kkde is the value of the blank.
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('6204内圈', 1, '6204.NQ', '6204内圈', 0.95);
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('6204外圈', 2, '6204.WQ', '6204外圈', 1.25);
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('6205内圈', 3, '6205.NQ', '6205内圈', 1.1);
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('6205外圈', 4, '6205.WQ', '6205外圈', 1.45);
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('30205内圈', 5, '30205.NQ', '30205内圈', 1.4);
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('30205外圈', 6, '30205.WQ', '30205外圈', 1.35);
GO

-- JC_GXGY: route steps. The first step takes the blank, every step hands back the ring;
-- gy_kkde = the route's deduction + the rates of the earlier steps.
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (1, 1, 1, '03', 0.3, 29, 22, 0.95);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (2, 2, 1, '04', 0.08, 29, 29, 1.25);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (3, 3, 1, '05', 0.1, 29, 29, 1.33);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (4, 4, 1, '07', 0.15, 29, 29, 1.43);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (5, 5, 1, '08', 0.18, 29, 29, 1.58);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (6, 6, 1, '09', 0.1, 29, 29, 1.76);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (7, 7, 1, '10', 0.03, 29, 29, 1.86);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (8, 1, 2, '03', 0.32, 33, 23, 1.25);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (9, 2, 2, '04', 0.08, 33, 33, 1.57);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (10, 3, 2, '05', 0.1, 33, 33, 1.65);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (11, 4, 2, '06', 0.14, 33, 33, 1.75);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (12, 5, 2, '08', 0.18, 33, 33, 1.89);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (13, 6, 2, '09', 0.1, 33, 33, 2.07);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (14, 7, 2, '10', 0.03, 33, 33, 2.17);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (15, 1, 3, '03', 0.33, 30, 24, 1.1);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (16, 2, 3, '04', 0.09, 30, 30, 1.43);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (17, 3, 3, '05', 0.11, 30, 30, 1.52);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (18, 4, 3, '07', 0.16, 30, 30, 1.63);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (19, 5, 3, '08', 0.2, 30, 30, 1.79);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (20, 6, 3, '09', 0.11, 30, 30, 1.99);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (21, 7, 3, '10', 0.03, 30, 30, 2.1);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (22, 1, 4, '03', 0.35, 34, 25, 1.45);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (23, 2, 4, '04', 0.09, 34, 34, 1.8);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (24, 3, 4, '05', 0.11, 34, 34, 1.89);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (25, 4, 4, '06', 0.15, 34, 34, 2.0);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (26, 5, 4, '08', 0.2, 34, 34, 2.15);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (27, 6, 4, '09', 0.11, 34, 34, 2.35);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (28, 7, 4, '10', 0.03, 34, 34, 2.46);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (29, 1, 5, '03', 0.4, 31, 26, 1.4);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (30, 2, 5, '04', 0.1, 31, 31, 1.8);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (31, 3, 5, '05', 0.12, 31, 31, 1.9);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (32, 4, 5, '07', 0.18, 31, 31, 2.02);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (33, 5, 5, '08', 0.22, 31, 31, 2.2);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (34, 6, 5, '09', 0.12, 31, 31, 2.42);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (35, 7, 5, '10', 0.04, 31, 31, 2.54);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (36, 1, 6, '03', 0.42, 35, 27, 1.35);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (37, 2, 6, '04', 0.1, 35, 35, 1.77);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (38, 3, 6, '05', 0.12, 35, 35, 1.87);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (39, 4, 6, '06', 0.17, 35, 35, 1.99);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (40, 5, 6, '08', 0.22, 35, 35, 2.16);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (41, 6, 6, '09', 0.12, 35, 35, 2.38);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (42, 7, 6, '10', 0.04, 35, 35, 2.5);
GO

-- JC_GXDEINFO: the rings' piece rates, copied from their routes (AUTOID 1 .. 42 in this order).
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.3, 29, '03');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.08, 29, '04');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.1, 29, '05');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.15, 29, '07');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.18, 29, '08');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.1, 29, '09');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 29, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.32, 33, '03');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.08, 33, '04');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.1, 33, '05');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.14, 33, '06');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.18, 33, '08');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.1, 33, '09');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 33, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.33, 30, '03');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.09, 30, '04');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.11, 30, '05');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.16, 30, '07');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.2, 30, '08');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.11, 30, '09');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 30, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.35, 34, '03');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.09, 34, '04');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.11, 34, '05');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.15, 34, '06');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.2, 34, '08');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.11, 34, '09');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 34, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.4, 31, '03');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.1, 31, '04');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.12, 31, '05');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.18, 31, '07');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.22, 31, '08');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.12, 31, '09');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.04, 31, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.42, 35, '03');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.1, 35, '04');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.12, 35, '05');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.17, 35, '06');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.22, 35, '08');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.12, 35, '09');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.04, 35, '10');
GO

-- JC_JNLX: quality-check kinds in use.
INSERT INTO JC_JNLX(bh, mc) VALUES ('a1', '外观检验');
INSERT INTO JC_JNLX(bh, mc) VALUES ('a2', '尺寸检验');
INSERT INTO JC_JNLX(bh, mc) VALUES ('a3', '振动检验');
INSERT INTO JC_JNLX(bh, mc) VALUES ('a4', '游隙检验');
INSERT INTO JC_JNLX(bh, mc) VALUES ('a5', '噪音检验');
INSERT INTO JC_JNLX(bh, mc) VALUES ('a6', '清洁度检验');
GO

-- JC_JNDEINFO: quality-check piece rates of the finished bearings, valid from 2025-01-01.
INSERT INTO JC_JNDEINFO(czy, djrq, a6, a5, a4, a3, a2, a1, WPID, a7, a8, a9, a10, a11, a12, a13, a14, a15) VALUES ('', '2025-01-01', 0.015, 0.025, 0.02, 0.03, 0.02, 0.01, 38, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO JC_JNDEINFO(czy, djrq, a6, a5, a4, a3, a2, a1, WPID, a7, a8, a9, a10, a11, a12, a13, a14, a15) VALUES ('', '2025-01-01', 0.015, 0.025, 0.02, 0.03, 0.02, 0.01, 39, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO JC_JNDEINFO(czy, djrq, a6, a5, a4, a3, a2, a1, WPID, a7, a8, a9, a10, a11, a12, a13, a14, a15) VALUES ('', '2025-01-01', 0.016, 0.027, 0.022, 0.032, 0.022, 0.012, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO JC_JNDEINFO(czy, djrq, a6, a5, a4, a3, a2, a1, WPID, a7, a8, a9, a10, a11, a12, a13, a14, a15) VALUES ('', '2025-01-01', 0.016, 0.027, 0.022, 0.032, 0.022, 0.012, 41, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO JC_JNDEINFO(czy, djrq, a6, a5, a4, a3, a2, a1, WPID, a7, a8, a9, a10, a11, a12, a13, a14, a15) VALUES ('', '2025-01-01', 0.02, 0.03, 0.03, 0.04, 0.03, 0.015, 43, 0, 0, 0, 0, 0, 0, 0, 0, 0);
GO

-- JC_WPZC: bills of materials: rings, balls or rollers, cage and seals per bearing.
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (29, 38, 1, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (33, 38, 2, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (10, 38, 3, '', 8);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (12, 38, 4, '', 2);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (29, 39, 5, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (33, 39, 6, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (10, 39, 7, '', 8);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (12, 39, 8, '', 2);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (16, 39, 9, '', 2);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (30, 40, 10, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (34, 40, 11, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (10, 40, 12, '', 9);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (13, 40, 13, '', 2);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (30, 41, 14, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (34, 41, 15, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (10, 41, 16, '', 9);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (13, 41, 17, '', 2);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (17, 41, 18, '', 2);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (31, 43, 19, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (35, 43, 20, '', 1);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (19, 43, 21, '', 17);
INSERT INTO JC_WPZC(wpsubid, wpzid, ID, wpbz, wpsl) VALUES (14, 43, 22, '', 1);
GO

-- The routes of the other parts: washing and sorting of balls and rollers (one route for both),
-- washing and checking of cages, assembly of the bearings (one route per bearing family, shared by
-- its bearings); a placeholder route "无" that no list shows. Steps without a fixed issued or
-- received item carry 0.
INSERT INTO JC_GXINFO(GXMC, GXBH, xsgz, gzmc, ljmc, whf) VALUES ('钢球分选', '14', 16, '分选工', '滚动体', 0);
GO

INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('深沟球轴承装配', 7, 'CP.SG', '深沟球轴承', 0);
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('圆锥滚子轴承装配', 8, 'CP.YZ', '圆锥滚子轴承', 0);
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('滚动体清洗分选', 9, 'GQ', '钢球、滚子', 0);
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('保持架清洗检验', 10, 'BCJ', '保持架', 0);
INSERT INTO JC_GYINFO(GY_GYMC, ID, gy_gyth, gy_ljmc, gy_kkde) VALUES ('无', 11, '', '', 0);
GO

INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (43, 1, 7, '10', 0.02, 0, 0, 0);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (44, 2, 7, '11', 0.12, 0, 0, 0.02);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (45, 3, 7, '12', 0.03, 0, 0, 0.14);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (46, 4, 7, '13', 0.02, 0, 0, 0.17);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (47, 1, 8, '10', 0.03, 0, 0, 0);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (48, 2, 8, '11', 0.15, 0, 0, 0.03);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (49, 3, 8, '12', 0.04, 0, 0, 0.18);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (50, 4, 8, '13', 0.03, 0, 0, 0.22);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (51, 1, 9, '10', 0.0005, 0, 0, 0);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (52, 2, 9, '14', 0.001, 0, 0, 0.0005);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (53, 1, 10, '10', 0.002, 0, 0, 0);
INSERT INTO JC_GXGY(ID, gy_xh, GY_fID, GY_GXBH, gy_de, gy_rkwpid, gy_ckwpid, gy_kkde) VALUES (54, 2, 10, '12', 0.004, 0, 0, 0.002);
GO

UPDATE JC_WPINFO SET wp_gyid = 7 WHERE ID IN (38, 39, 40, 41);
UPDATE JC_WPINFO SET wp_gyid = 8 WHERE ID IN (43);
UPDATE JC_WPINFO SET wp_gyid = 9 WHERE ID IN (10, 19);
UPDATE JC_WPINFO SET wp_gyid = 10 WHERE ID IN (12, 13, 14);
GO

-- JC_GXDEINFO: the rates of those items, copied from their routes (AUTOID 43 on).
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.02, 38, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.12, 38, '11');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 38, '12');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.02, 38, '13');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.02, 39, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.12, 39, '11');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 39, '12');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.02, 39, '13');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.02, 40, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.12, 40, '11');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 40, '12');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.02, 40, '13');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.02, 41, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.12, 41, '11');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 41, '12');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.02, 41, '13');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 43, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.15, 43, '11');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.04, 43, '12');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.03, 43, '13');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.0005, 10, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.001, 10, '14');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.0005, 19, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.001, 19, '14');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.002, 12, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.004, 12, '12');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.002, 13, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.004, 13, '12');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.002, 14, '10');
INSERT INTO JC_GXDEINFO(BFJE, DJJE, WPID, GXBH) VALUES (0, 0.004, 14, '12');
GO
