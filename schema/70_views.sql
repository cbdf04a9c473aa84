-- Account-set database: views and server routines the program reads.
-- Every view names its columns explicitly, so no two output columns share a name.
-- Run after the table files.

-- VIEW_CRJL: one row per stock document line with its header and its item.
-- Reports read movements through it (ledger, receipt/issue/balance, stock count snapshot,
-- batch search, customer issue list).
CREATE VIEW VIEW_CRJL AS
SELECT s.autoid, s.sub_id, s.sub_wpid, s.sub_wpsl, s.sub_fg, s.sub_wpdj, s.sub_wpje, s.sub_cbj,
       s.sub_bz, s.sub_ckid, s.sub_scph, s.sub_a1, s.sub_fzsl, s.sub_fzwpid, s.sub_jgsl, s.sub_jgrks,
       s.sub_wprks, s.sub_dgqs, s.sub_ddid, s.sub_ddsubid, s.sub_ddbh, s.sub_fhid, s.sub_fhsubid,
       s.sub_fhbh, s.sub_cgddid, s.sub_cgddsubid, s.sub_cgddh, s.sub_dfb, s.sub_ckdj, s.sub_js,
       s.sub_kgs, s.sub_zzl, s.sub_djrq, s.sub_order, s.sub_xh, s.sub_jzxh, s.sub_yjbz, s.sub_qcsjf,
       s.sub_nf,
       h.ID, h.DJLX, h.DWID, h.DJRQ, h.sh, h.djbh, h.bz, h.ckid, h.zkid, h.sfje, h.yhje, h.zdr,
       h.djmc, h.fjsm, h.glid, h.xsh, h.cldwid, h.yjbz, h.nf, h.fbid,
       w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, w.wp_jldw, w.wp_fzdw, w.wp_ccbm, w.wp_sjbm, w.wp_sfxj,
       w.WP_LB1, w.WP_LB2, w.WP_LB3, w.wp_tj, w.wp_tyf, w.wp_iscpf, w.wp_cbjg, w.wp_kgs
FROM DBJLSUB s
JOIN DBJL h ON s.sub_id = h.ID
LEFT JOIN JC_WPINFO w ON s.sub_wpid = w.ID
GO

-- VIEW_XSDD: sales order lines with their order, item and customer.
-- The order-line selection of sales issues and returns and the order reports read it.
CREATE VIEW VIEW_XSDD AS
SELECT s.AUTOID, s.SUB_FID, s.SUB_WPID, s.SUB_DDSL, s.SUB_WPDJ, s.SUB_DDJE, s.SUB_FHSL, s.SUB_THSL,
       s.SUB_BZ, s.sub_flg, s.sub_scsl, s.sub_ylscsl, s.sub_mrp, s.sub_jhrq, s.sub_fhtzdsl,
       s.sub_sctzdsl, s.sub_uzlx, s.sub_xz, s.sub_jssl, s.sub_ddsl1,
       h.ID, h.DWID, h.DJRQ, h.DJZT, h.wcbz, h.ZDR, h.SHR, h.shzt, h.BZ, h.DJBH, h.CKID, h.djlx,
       h.jhrq, h.htbh,
       w.WP_NO, w.WP_MC, w.WP_XH, w.WP_GG, w.WP_JLDW,
       d.dw_no, d.dw_mc
FROM XS_DDSUB s
JOIN XS_DD h ON s.SUB_FID = h.ID
LEFT JOIN JC_WPINFO w ON s.SUB_WPID = w.ID
LEFT JOIN JC_DWINFO d ON h.DWID = d.ID
GO

-- VIEW_DWKC: the customer goods ledger with customer code and name (and the item texts).
-- The customer material report reads its running balance over sxh.
CREATE VIEW VIEW_DWKC AS
SELECT k.AUTOID, k.DJRQ, k.DWID, k.WPID, k.RKSL, k.rkdj, k.rkje, k.CKSL, k.ckdj, k.ckje,
       k.KPSL, k.kpdj, k.kpje, k.DJLX, k.DJID, k.djbh, k.zy, k.xh, k.sxh,
       d.dw_no, d.dw_mc,
       w.wp_no, w.wp_mc, w.wp_xh, w.wp_gg, w.wp_jldw
FROM T_DWKC k
LEFT JOIN JC_DWINFO d ON k.DWID = d.ID
LEFT JOIN JC_WPINFO w ON k.WPID = w.ID
GO

-- View_whcrhzb: goods sent out to a partner under a batch number ("委外出库" issue lines) and
-- the day they came back: rkrq is the earliest date of a "委外入库" receipt of the same partner
-- holding a line with the same item and batch, null while the batch is still out.
-- ckrq is the issue date; the outsourcing issue summary filters on ckrq and dw_mc.
CREATE VIEW View_whcrhzb AS
SELECT s.autoid, s.sub_id, h.djbh, h.DWID AS dwid, s.sub_ckid, s.sub_wpid, s.sub_scph,
       w.wp_no, w.WP_MC, w.WP_XH, w.WP_GG, w.wp_jldw,
       s.sub_zzl, s.sub_kgs, s.sub_wpsl, s.sub_bz,
       d.dw_no, d.dw_mc,
       h.DJRQ AS ckrq, r.rkrq
FROM DBJLSUB s
JOIN DBJL h ON s.sub_id = h.ID
LEFT JOIN JC_WPINFO w ON s.sub_wpid = w.ID
LEFT JOIN JC_DWINFO d ON h.DWID = d.ID
LEFT JOIN (SELECT h2.DWID AS dwid, s2.sub_wpid, s2.sub_scph, min(h2.DJRQ) AS rkrq
           FROM DBJLSUB s2
           JOIN DBJL h2 ON s2.sub_id = h2.ID
           WHERE h2.fjsm = '委外入库' AND s2.sub_fg = 1
           GROUP BY h2.DWID, s2.sub_wpid, s2.sub_scph) r
       ON r.dwid = h.DWID AND r.sub_wpid = s.sub_wpid AND r.sub_scph = s.sub_scph
WHERE h.fjsm = '委外出库' AND s.sub_fg = -1
GO

-- Procedure 中转库 (menu "中转库明细表", screen "加工工序查找") has its place here, after the views.
-- Parameters: ks (from), js (to), the task-order issue dates.
-- Result columns: djbh, cpsl, cpmc, cpth; for each process slot NN = 01 .. 10 the columns
-- gyNN, gykhNN, ckrqNN, cksNN, rkrqNN, rksNN, yqNN; then fid.
-- It comes with the production reports:
-- CREATE PROCEDURE 中转库 @ks datetime, @js datetime AS ...
-- GO
