-- Account-set database: master data.
-- Items and their code tree, material categories, item merges, partners, warehouses,
-- personnel and outside workshops, processes, short value lists, money accounts, colours,
-- stock limits.
-- Run in file-name order after the files before it; batches end with GO.

-- JC_WPINFO: items; WP_CCBM is the hierarchical code (5 digits per level) under the root 00000
CREATE TABLE JC_WPINFO (
    ID int NOT NULL PRIMARY KEY,
    WP_NO varchar(20) COLLATE Chinese_PRC_CI_AS,
    WP_MC varchar(100) COLLATE Chinese_PRC_CI_AS,
    WP_XH varchar(100) COLLATE Chinese_PRC_CI_AS,
    WP_GG varchar(100) COLLATE Chinese_PRC_CI_AS,
    WP_JLDW varchar(10) COLLATE Chinese_PRC_CI_AS,
    WP_CCBM varchar(25) COLLATE Chinese_PRC_CI_AS,
    WP_SJBM varchar(25) COLLATE Chinese_PRC_CI_AS,
    WP_CS int,
    WP_XJCS int,
    WP_LSJG decimal(18,4),
    WP_TYF bit,
    WP_SFXJ varchar(1) COLLATE Chinese_PRC_CI_AS,
    wp_cbjg decimal(18,4),
    WP_RGFY decimal(18,4),
    WP_BZ varchar(200) COLLATE Chinese_PRC_CI_AS,
    WP_ISCPF bit,
    wp_fdbl decimal(9,2),
    wp_cpbz varchar(20) COLLATE Chinese_PRC_CI_AS,
    wp_x1 decimal(18,4),
    wp_x2 decimal(18,4),
    wp_x3 decimal(18,4),
    wp_x4 decimal(18,4),
    wp_cl varchar(10) COLLATE Chinese_PRC_CI_AS,
    wp_cplb varchar(20) COLLATE Chinese_PRC_CI_AS,
    wp_gyid int,
    wp_mjbh varchar(50) COLLATE Chinese_PRC_CI_AS,
    wp_gxbh varchar(8) COLLATE Chinese_PRC_CI_AS,
    wp_dj decimal(18,4),
    wp_dywpid int,
    wp_yl decimal(18,4),
    wp_fzdw varchar(10) COLLATE Chinese_PRC_CI_AS,
    wp_ckid int,
    wp_hsgx decimal(8,2),
    wp_fdw varchar(10) COLLATE Chinese_PRC_CI_AS,
    wp_lx varchar(1) COLLATE Chinese_PRC_CI_AS,
    wp_de decimal(18,6),
    wp_de1 decimal(18,6),
    wp_fgde decimal(18,6),
    wp_fgde1 decimal(18,6),
    wp_de2 decimal(18,6),
    wp_wphp int,
    wp_wlsx varchar(5) COLLATE Chinese_PRC_CI_AS,
    wp_lb1 varchar(20) COLLATE Chinese_PRC_CI_AS,
    wp_lb2 varchar(20) COLLATE Chinese_PRC_CI_AS,
    wp_lb3 varchar(20) COLLATE Chinese_PRC_CI_AS,
    wp_aqkc decimal(18,4),
    wp_tj varchar(30) COLLATE Chinese_PRC_CI_AS,
    wp_th varchar(50) COLLATE Chinese_PRC_CI_AS,
    wp_kgs decimal(18,4),
    wp_chk bit DEFAULT 0,
    wp_sccxf bit DEFAULT 0
)
GO
CREATE INDEX ix_jc_wpinfo_wp_ccbm ON JC_WPINFO(WP_CCBM);
CREATE INDEX ix_jc_wpinfo_wp_sjbm_wp_no ON JC_WPINFO(WP_SJBM, WP_NO);
CREATE INDEX ix_jc_wpinfo_wp_no ON JC_WPINFO(WP_NO);
CREATE INDEX ix_jc_wpinfo_wp_gyid ON JC_WPINFO(wp_gyid);
CREATE INDEX ix_jc_wpinfo_wp_dywpid ON JC_WPINFO(wp_dywpid);
CREATE INDEX ix_jc_wpinfo_wp_wlsx ON JC_WPINFO(wp_wlsx);
GO

-- JC_WLLB: material categories
CREATE TABLE JC_WLLB (
    lbbh varchar(5) COLLATE Chinese_PRC_CI_AS NOT NULL,
    lbmc varchar(40) COLLATE Chinese_PRC_CI_AS,
    gdf smallint,
    PRIMARY KEY (lbbh)
)
GO

-- JC_HPWPINFO: item merge: SWPID is received as its target ZWPID
CREATE TABLE JC_HPWPINFO (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SWPID int,
    ZWPID int
)
GO
CREATE INDEX ix_jc_hpwpinfo_swpid ON JC_HPWPINFO(SWPID);
CREATE INDEX ix_jc_hpwpinfo_zwpid ON JC_HPWPINFO(ZWPID);
GO

-- JC_DWINFO: partners (G supplier, K customer); dw_bcbm is the hierarchical code
CREATE TABLE JC_DWINFO (
    ID int NOT NULL PRIMARY KEY,
    dw_no varchar(20) COLLATE Chinese_PRC_CI_AS,
    dw_mc varchar(40) COLLATE Chinese_PRC_CI_AS,
    dw_lxr varchar(20) COLLATE Chinese_PRC_CI_AS,
    dw_lxdh varchar(20) COLLATE Chinese_PRC_CI_AS,
    dw_lx varchar(1) COLLATE Chinese_PRC_CI_AS,
    dw_sjbm varchar(25) COLLATE Chinese_PRC_CI_AS,
    dw_bcbm varchar(25) COLLATE Chinese_PRC_CI_AS,
    dw_sfxj varchar(1) COLLATE Chinese_PRC_CI_AS,
    dw_tyf bit,
    dw_jsr varchar(20) COLLATE Chinese_PRC_CI_AS,
    dw_tgwl varchar(40) COLLATE Chinese_PRC_CI_AS,
    dw_dwdz varchar(100) COLLATE Chinese_PRC_CI_AS,
    dw_khdz varchar(100) COLLATE Chinese_PRC_CI_AS,
    dw_czhm varchar(30) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_jc_dwinfo_dw_bcbm ON JC_DWINFO(dw_bcbm);
CREATE INDEX ix_jc_dwinfo_dw_sjbm ON JC_DWINFO(dw_sjbm);
CREATE INDEX ix_jc_dwinfo_dw_mc ON JC_DWINFO(dw_mc);
CREATE INDEX ix_jc_dwinfo_dw_no ON JC_DWINFO(dw_no);
GO

-- JC_CKINFO: warehouses
--   ck_jsf marks the warehouses whose stock counts as available to sales orders
CREATE TABLE JC_CKINFO (
    ID int NOT NULL PRIMARY KEY,
    CK_NO varchar(5) COLLATE Chinese_PRC_CI_AS,
    CK_MC varchar(20) COLLATE Chinese_PRC_CI_AS,
    ck_zhf bit,
    ck_gdcxf bit,
    ck_tyf bit,
    ck_yxfs bit,
    ck_chk bit DEFAULT 0,
    ck_jsf bit DEFAULT 0
)
GO
CREATE INDEX ix_jc_ckinfo_ck_mc ON JC_CKINFO(CK_MC);
CREATE INDEX ix_jc_ckinfo_ck_no ON JC_CKINFO(CK_NO);
GO

-- JC_RYINFO: personnel: own workers and outside workshops (iswxdwf = 1)
CREATE TABLE JC_RYINFO (
    rybh varchar(5) COLLATE Chinese_PRC_CI_AS NOT NULL,
    ryxm varchar(20) COLLATE Chinese_PRC_CI_AS,
    iswxdwf bit,
    tyf bit,
    PRIMARY KEY (rybh)
)
GO
CREATE INDEX ix_jc_ryinfo_ryxm ON JC_RYINFO(ryxm);
GO

-- JC_GXINFO: processes
CREATE TABLE JC_GXINFO (
    GXBH varchar(8) COLLATE Chinese_PRC_CI_AS NOT NULL,
    GXMC varchar(50) COLLATE Chinese_PRC_CI_AS,
    xsgz int,
    gzmc varchar(20) COLLATE Chinese_PRC_CI_AS,
    ljmc varchar(50) COLLATE Chinese_PRC_CI_AS,
    whf bit,
    PRIMARY KEY (GXBH)
)
GO
CREATE INDEX ix_jc_gxinfo_gzmc_gxmc ON JC_GXINFO(gzmc, GXMC);
GO

-- JC_QTLX: short value lists (size texts 规格, grades 等级, number prefixes)
CREATE TABLE JC_QTLX (
    ID int NOT NULL PRIMARY KEY,
    ZDLX varchar(30) COLLATE Chinese_PRC_CI_AS,
    SVALUE varchar(30) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_jc_qtlx_zdlx ON JC_QTLX(ZDLX);
GO

-- JC_ZKINFO: money accounts
CREATE TABLE JC_ZKINFO (
    ID int NOT NULL PRIMARY KEY,
    zk_lx varchar(20) COLLATE Chinese_PRC_CI_AS,
    zk_mc varchar(50) COLLATE Chinese_PRC_CI_AS
)
GO

-- JC_YSINFO: colours (one column, edited in place)
CREATE TABLE JC_YSINFO (
    YS varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO

-- CK_CKXX: stock limits per item and warehouse
CREATE TABLE CK_CKXX (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    sub_wpid int,
    sub_ckid int,
    sub_xx1 decimal(18,4),
    sub_xx2 decimal(18,4)
)
GO
CREATE INDEX ix_ck_ckxx_sub_wpid_sub_ckid ON CK_CKXX(sub_wpid, sub_ckid);
CREATE INDEX ix_ck_ckxx_sub_ckid ON CK_CKXX(sub_ckid);
GO
