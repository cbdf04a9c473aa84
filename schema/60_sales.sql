-- Account-set database: sales and receivables.
-- Sales orders, delivery notices, the customer goods ledger, invoices, the receivables and
-- money-account ledgers, receipts and the sales initialisation documents.
-- Run in file-name order after the files before it; batches end with GO.

-- XS_DD: sales orders
CREATE TABLE XS_DD (
    ID int NOT NULL PRIMARY KEY,
    DWID int,
    DJRQ datetime,
    DJZT int,
    wcbz varchar(20) COLLATE Chinese_PRC_CI_AS,
    ZDR varchar(10) COLLATE Chinese_PRC_CI_AS,
    SHR varchar(10) COLLATE Chinese_PRC_CI_AS,
    shzt varchar(10) COLLATE Chinese_PRC_CI_AS,
    BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    CKID int,
    djlx int,
    jhrq datetime,
    htbh varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_xs_dd_dwid ON XS_DD(DWID);
CREATE INDEX ix_xs_dd_djrq ON XS_DD(DJRQ);
CREATE INDEX ix_xs_dd_djbh ON XS_DD(DJBH);
GO

-- XS_DDSUB: sales order lines
CREATE TABLE XS_DDSUB (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_WPID int,
    SUB_DDSL decimal(18,4),
    SUB_WPDJ decimal(18,4),
    SUB_DDJE decimal(18,4),
    SUB_FHSL decimal(18,4),
    SUB_THSL decimal(18,4),
    SUB_BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    sub_flg int,
    sub_scsl decimal(18,4),
    sub_ylscsl decimal(18,4),
    sub_mrp bit,
    sub_jhrq datetime,
    sub_fhtzdsl decimal(18,4),
    sub_sctzdsl decimal(18,4),
    sub_uzlx varchar(30) COLLATE Chinese_PRC_CI_AS,
    sub_xz bit DEFAULT 0,
    sub_jssl decimal(18,4),
    sub_ddsl1 decimal(18,4)
)
GO
CREATE INDEX ix_xs_ddsub_sub_fid ON XS_DDSUB(SUB_FID);
CREATE INDEX ix_xs_ddsub_sub_wpid ON XS_DDSUB(SUB_WPID);
CREATE INDEX ix_xs_ddsub_sub_jhrq ON XS_DDSUB(sub_jhrq);
GO

-- XS_FHTZD: delivery notices
CREATE TABLE XS_FHTZD (
    ID int NOT NULL PRIMARY KEY,
    DWID int,
    DJRQ datetime,
    JHRQ datetime,
    ZDY varchar(20) COLLATE Chinese_PRC_CI_AS,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    CKZT smallint,
    djzt varchar(20) COLLATE Chinese_PRC_CI_AS,
    ddid int,
    ddbh varchar(20) COLLATE Chinese_PRC_CI_AS,
    shy varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_xs_fhtzd_djrq ON XS_FHTZD(DJRQ);
CREATE INDEX ix_xs_fhtzd_ddid ON XS_FHTZD(ddid);
CREATE INDEX ix_xs_fhtzd_dwid ON XS_FHTZD(DWID);
GO

-- XS_FHTZDSUB: delivery notice lines
CREATE TABLE XS_FHTZDSUB (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_WPID int,
    SUB_JLSL decimal(18,4),
    SUB_SJCKS decimal(18,4),
    SUB_BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    sub_ddid int,
    sub_ddsubid int,
    sub_ddbh varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_xs_fhtzdsub_sub_fid ON XS_FHTZDSUB(SUB_FID);
CREATE INDEX ix_xs_fhtzdsub_sub_ddsubid ON XS_FHTZDSUB(sub_ddsubid);
CREATE INDEX ix_xs_fhtzdsub_sub_ddid ON XS_FHTZDSUB(sub_ddid);
CREATE INDEX ix_xs_fhtzdsub_sub_wpid ON XS_FHTZDSUB(SUB_WPID);
GO

-- T_DWKC: customer goods ledger: received, returned and invoiced per customer and item
CREATE TABLE T_DWKC (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    DJRQ datetime,
    DWID int,
    WPID int,
    RKSL decimal(18,4),
    rkdj decimal(18,4),
    rkje decimal(18,4),
    CKSL decimal(18,4),
    ckdj decimal(18,4),
    ckje decimal(18,4),
    KPSL decimal(18,4),
    kpdj decimal(18,4),
    kpje decimal(18,4),
    DJLX int,
    DJID int,
    djbh varchar(20) COLLATE Chinese_PRC_CI_AS,
    zy varchar(100) COLLATE Chinese_PRC_CI_AS,
    xh int,
    sxh numeric(14,0)
)
GO
CREATE INDEX ix_t_dwkc_wpid_sxh ON T_DWKC(WPID, sxh);
CREATE INDEX ix_t_dwkc_dwid_wpid_xh ON T_DWKC(DWID, WPID, xh);
CREATE INDEX ix_t_dwkc_djlx_djid ON T_DWKC(DJLX, DJID);
CREATE INDEX ix_t_dwkc_djrq ON T_DWKC(DJRQ);
GO

-- KP: invoices
CREATE TABLE KP (
    ID int NOT NULL PRIMARY KEY,
    DWID int,
    KPRQ datetime,
    KPJE decimal(18,4),
    BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    SH int,
    lx varchar(1) COLLATE Chinese_PRC_CI_AS,
    djbh varchar(20) COLLATE Chinese_PRC_CI_AS,
    fpbh varchar(255) COLLATE Chinese_PRC_CI_AS,
    zdy varchar(255) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_kp_kprq ON KP(KPRQ);
CREATE INDEX ix_kp_dwid ON KP(DWID);
CREATE INDEX ix_kp_djbh ON KP(djbh);
GO

-- KPSUB: invoice lines
CREATE TABLE KPSUB (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FID int,
    WPID int,
    KPSL decimal(18,4),
    KPDJ decimal(18,4),
    KPJE decimal(18,4),
    bz varchar(50) COLLATE Chinese_PRC_CI_AS,
    dwid int,
    djrq datetime
)
GO
CREATE INDEX ix_kpsub_fid ON KPSUB(FID);
CREATE INDEX ix_kpsub_wpid_djrq ON KPSUB(WPID, djrq);
CREATE INDEX ix_kpsub_dwid ON KPSUB(dwid);
GO

-- ZW_ZWJL: receivables ledger: balance of a customer = sum(zjje - jsje)
CREATE TABLE ZW_ZWJL (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    DJRQ datetime,
    DWID int,
    ZJJE decimal(18,4),
    JSJE decimal(18,4),
    ZY varchar(100) COLLATE Chinese_PRC_CI_AS,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    DJLX int,
    DJID int,
    xh float
)
GO
CREATE INDEX ix_zw_zwjl_dwid_xh ON ZW_ZWJL(DWID, xh);
CREATE INDEX ix_zw_zwjl_djlx_djid ON ZW_ZWJL(DJLX, DJID);
CREATE INDEX ix_zw_zwjl_djrq ON ZW_ZWJL(DJRQ);
GO

-- ZW_ZKJL: money-account ledger
CREATE TABLE ZW_ZKJL (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    zkid int,
    djrq datetime,
    zjje decimal(18,4),
    jsje decimal(18,4),
    zy varchar(100) COLLATE Chinese_PRC_CI_AS,
    djlx int,
    djid int,
    djbh varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_zw_zkjl_djid_djlx ON ZW_ZKJL(djid, djlx);
CREATE INDEX ix_zw_zkjl_zkid ON ZW_ZKJL(zkid);
GO

-- SFD: customer receipts (DJLX 31) and payments (32)
CREATE TABLE SFD (
    ID int NOT NULL PRIMARY KEY,
    DWID int,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    SH int,
    BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    DJLX int,
    djrq datetime,
    zdr varchar(20) COLLATE Chinese_PRC_CI_AS,
    fklx varchar(20) COLLATE Chinese_PRC_CI_AS,
    yckf bit
)
GO
CREATE INDEX ix_sfd_djrq ON SFD(djrq);
CREATE INDEX ix_sfd_dwid ON SFD(DWID);
CREATE INDEX ix_sfd_djbh ON SFD(DJBH);
GO

-- SFDSUB: receipt lines, one per money account
CREATE TABLE SFDSUB (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    sub_fid int,
    sub_zkid int,
    sub_sfje decimal(18,4),
    sub_bz varchar(50) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_sfdsub_sub_fid ON SFDSUB(sub_fid);
CREATE INDEX ix_sfdsub_sub_zkid ON SFDSUB(sub_zkid);
GO

-- XS_CSZD: sales initialisation documents
CREATE TABLE XS_CSZD (
    ID int NOT NULL PRIMARY KEY,
    DWID int,
    DJRQ datetime,
    DJZT varchar(50) COLLATE Chinese_PRC_CI_AS,
    ZDY varchar(20) COLLATE Chinese_PRC_CI_AS,
    SHY varchar(20) COLLATE Chinese_PRC_CI_AS,
    djbh varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_xs_cszd_djrq ON XS_CSZD(DJRQ);
GO

-- XS_CSZDSUB: sales initialisation lines
CREATE TABLE XS_CSZDSUB (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_WPID int,
    SUB_RKSL decimal(18,4),
    SUB_RKDJ decimal(18,4),
    SUB_RKJE decimal(18,2),
    SUB_YKPSL decimal(18,4),
    SUB_YKPDJ decimal(18,4),
    SUB_YKPJE decimal(18,2),
    sub_dwid int,
    sub_djrq datetime
)
GO
CREATE INDEX ix_xs_cszdsub_sub_fid ON XS_CSZDSUB(SUB_FID);
CREATE INDEX ix_xs_cszdsub_sub_dwid_sub_wpid ON XS_CSZDSUB(sub_dwid, SUB_WPID);
GO
