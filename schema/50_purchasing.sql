-- Account-set database: purchasing and outsourcing.
-- Purchase orders, blank yields of steel tubes, the outside-processor ledger, adjustment
-- documents, process-outsourcing issues and the processing fee lists.
-- Run in file-name order after the files before it; batches end with GO.

-- CG_DD: purchase orders
CREATE TABLE CG_DD (
    ID int NOT NULL PRIMARY KEY,
    DWID int,
    DJRQ datetime,
    DJZT int,
    ZDR varchar(10) COLLATE Chinese_PRC_CI_AS,
    BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    WCBZ varchar(20) COLLATE Chinese_PRC_CI_AS,
    JHRQ datetime,
    SHZT varchar(20) COLLATE Chinese_PRC_CI_AS,
    shy varchar(20) COLLATE Chinese_PRC_CI_AS,
    shrq datetime
)
GO
CREATE INDEX ix_cg_dd_djrq ON CG_DD(DJRQ);
CREATE INDEX ix_cg_dd_dwid ON CG_DD(DWID);
CREATE INDEX ix_cg_dd_shzt_djzt ON CG_DD(SHZT, DJZT);
GO

-- CG_DDSUB: purchase order lines
CREATE TABLE CG_DDSUB (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_WPID int,
    SUB_DDSL decimal(18,4),
    SUB_WPDJ decimal(18,4),
    SUB_DDJE decimal(18,4),
    SUB_RKSL decimal(18,4),
    SUB_TKSL decimal(18,4),
    SUB_DDID int,
    SUB_DDSUBID int,
    SUB_BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    SUB_JHRQ datetime,
    sub_ph varchar(20) COLLATE Chinese_PRC_CI_AS,
    SUB_CHK bit DEFAULT 0
)
GO
CREATE INDEX ix_cg_ddsub_sub_fid ON CG_DDSUB(SUB_FID);
CREATE INDEX ix_cg_ddsub_sub_wpid ON CG_DDSUB(SUB_WPID);
GO

-- JC_MHQZS: blank yield: blanks (mqwpid) cut from one steel tube (wqwpid)
CREATE TABLE JC_MHQZS (
    ID int NOT NULL PRIMARY KEY,
    qcxh varchar(100) COLLATE Chinese_PRC_CI_AS,
    wqwpid int,
    wqzs decimal(12,2),
    mqwpid int,
    mqzs decimal(12,2)
)
GO
CREATE INDEX ix_jc_mhqzs_wqwpid ON JC_MHQZS(wqwpid);
CREATE INDEX ix_jc_mhqzs_mqwpid ON JC_MHQZS(mqwpid);
GO

-- T_WHZL: partner ledger: steel and rings held by outside processors
CREATE TABLE T_WHZL (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FID int,
    DWID int,
    CKID int,
    DJRQ datetime,
    CLWPID int,
    CLSL decimal(18,4),
    CLFG int,
    QWPID int,
    QSL decimal(18,4),
    QFG int,
    dgsl decimal(12,2),
    xh varchar(15) COLLATE Chinese_PRC_CI_AS,
    xh1 int,
    zt smallint,
    glid int,
    sdf bit,
    qcsjf int
)
GO
CREATE INDEX ix_t_whzl_fid ON T_WHZL(FID);
CREATE INDEX ix_t_whzl_glid ON T_WHZL(glid);
CREATE INDEX ix_t_whzl_dwid_clwpid_xh ON T_WHZL(DWID, CLWPID, xh);
CREATE INDEX ix_t_whzl_djrq_xh1 ON T_WHZL(DJRQ, xh1);
CREATE INDEX ix_t_whzl_clwpid_xh ON T_WHZL(CLWPID, xh);
CREATE INDEX ix_t_whzl_qwpid ON T_WHZL(QWPID);
GO

-- WH_DZD: outsourcing adjustment documents
CREATE TABLE WH_DZD (
    ID int NOT NULL PRIMARY KEY,
    DJRQ datetime,
    DWID int,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    ZDY varchar(20) COLLATE Chinese_PRC_CI_AS,
    bz varchar(1000) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_wh_dzd_djrq ON WH_DZD(DJRQ);
GO

-- WH_LL: process-outsourcing issues; lines are SC_LLD rows with WH_FID
CREATE TABLE WH_LL (
    ID int NOT NULL PRIMARY KEY,
    GXBH varchar(8) COLLATE Chinese_PRC_CI_AS,
    DWMC varchar(20) COLLATE Chinese_PRC_CI_AS,
    DJRQ datetime,
    jhrq datetime,
    THY varchar(20) COLLATE Chinese_PRC_CI_AS,
    ZDY varchar(20) COLLATE Chinese_PRC_CI_AS,
    FHY varchar(20) COLLATE Chinese_PRC_CI_AS,
    BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    djzt smallint
)
GO
CREATE INDEX ix_wh_ll_djrq ON WH_LL(DJRQ);
CREATE INDEX ix_wh_ll_jhrq ON WH_LL(jhrq);
GO

-- JC_WPJGB: processing fee per item and processor
CREATE TABLE JC_WPJGB (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    WPID int,
    YGBH varchar(5) COLLATE Chinese_PRC_CI_AS,
    JGJE decimal(18,4),
    ZDRQ datetime
)
GO
CREATE INDEX ix_jc_wpjgb_ygbh ON JC_WPJGB(YGBH);
CREATE INDEX ix_jc_wpjgb_wpid ON JC_WPJGB(WPID);
GO

-- JC_WHDEINFO: processor fee attached to an item piece rate (sub_fid = JC_GXDEINFO.AUTOID)
CREATE TABLE JC_WHDEINFO (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    sub_fid int,
    sub_rybh varchar(5) COLLATE Chinese_PRC_CI_AS,
    sub_jqgz decimal(18,4),
    sub_zlf bit,
    sub_djrq datetime
)
GO
CREATE INDEX ix_jc_whdeinfo_sub_fid ON JC_WHDEINFO(sub_fid);
CREATE INDEX ix_jc_whdeinfo_sub_rybh ON JC_WHDEINFO(sub_rybh);
GO
