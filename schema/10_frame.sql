-- Account-set database: frame and administration.
-- Fiscal years and closed months, number keys and sequence counters, operators and rights,
-- system parameters, operation log, change counters, grid column settings, field search.
-- The server-wide tables (account-set list, program versions) live in master, not here.
-- Run in file-name order after the files before it; batches end with GO.

-- SYSCS: fiscal years: one row per year; nf is the year number documents carry
CREATE TABLE SYSCS (
    ID int NOT NULL PRIMARY KEY,
    CSMC varchar(50) COLLATE Chinese_PRC_CI_AS,
    VALUE1 int,
    ksrq datetime,
    jsrq datetime,
    nf int,
    jwf int
)
GO
CREATE INDEX ix_syscs_nf ON SYSCS(nf);
GO

-- SJ_YJ: closed months: a date d is closed when start1 <= d <= end1
CREATE TABLE SJ_YJ (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    start1 datetime,
    end1 datetime,
    zryf bit,
    nf int,
    yjxh int,
    yjzt varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_sj_yj_start1_end1 ON SJ_YJ(start1, end1);
CREATE INDEX ix_sj_yj_end1 ON SJ_YJ(end1);
CREATE INDEX ix_sj_yj_yjxh ON SJ_YJ(yjxh);
GO

-- XT_JS: document number keys: prefix js_zy and last number js_hm (yyyymmdd + serial)
CREATE TABLE XT_JS (
    js_tb varchar(20) COLLATE Chinese_PRC_CI_AS NOT NULL,
    js_zy varchar(20) COLLATE Chinese_PRC_CI_AS,
    js_hm bigint,
    PRIMARY KEY (js_tb)
)
GO

-- sys_js: sequence counters (bm = table name, js = last number issued)
CREATE TABLE sys_js (
    id int NOT NULL PRIMARY KEY,
    bm varchar(50) COLLATE Chinese_PRC_CI_AS,
    js int
)
GO
CREATE INDEX ix_sys_js_bm ON sys_js(bm);
GO

-- kh_yhyinfo: operators and staff; kh_no 00 is the administrator
--   kh_ps holds a salted password hash (or empty for a new operator)
CREATE TABLE kh_yhyinfo (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    kh_no char(2) COLLATE Chinese_PRC_CI_AS,
    kh_xm varchar(10) COLLATE Chinese_PRC_CI_AS,
    kh_lxdw varchar(20) COLLATE Chinese_PRC_CI_AS,
    kh_qy varchar(10) COLLATE Chinese_PRC_CI_AS,
    kh_ps varchar(200) COLLATE Chinese_PRC_CI_AS,
    kh_isczy bit,
    kh_isgly bit,
    kh_qx varchar(20) COLLATE Chinese_PRC_CI_AS,
    kh_iscx bit
)
GO
CREATE INDEX ix_kh_yhyinfo_kh_xm ON kh_yhyinfo(kh_xm);
CREATE INDEX ix_kh_yhyinfo_kh_no ON kh_yhyinfo(kh_no);
GO

-- sys_qxb: rights catalogue: one row per rights code (frmmc); btnmc 1 marks query rights
CREATE TABLE sys_qxb (
    mkmc varchar(20) COLLATE Chinese_PRC_CI_AS,
    qxmc varchar(20) COLLATE Chinese_PRC_CI_AS,
    zymc varchar(50) COLLATE Chinese_PRC_CI_AS,
    frmmc varchar(20) COLLATE Chinese_PRC_CI_AS NOT NULL,
    btnmc varchar(20) COLLATE Chinese_PRC_CI_AS,
    PRIMARY KEY (frmmc)
)
GO

-- sys_czyqxb: rights of each operator (ryid = kh_yhyinfo.autoid)
CREATE TABLE sys_czyqxb (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    mk varchar(20) COLLATE Chinese_PRC_CI_AS,
    qxmc varchar(20) COLLATE Chinese_PRC_CI_AS,
    zymc varchar(50) COLLATE Chinese_PRC_CI_AS,
    ryid int,
    qxzt bit,
    frmmc varchar(20) COLLATE Chinese_PRC_CI_AS,
    btnmc varchar(20) COLLATE Chinese_PRC_CI_AS,
    qxbh int
)
GO
CREATE INDEX ix_sys_czyqxb_ryid_frmmc ON sys_czyqxb(ryid, frmmc);
CREATE INDEX ix_sys_czyqxb_ryid_qxmc ON sys_czyqxb(ryid, qxmc);
GO

-- SYS_CS: system parameters, one row per parameter name; the configuration window lists ID 1
CREATE TABLE SYS_CS (
    ID int NOT NULL,
    SNAME varchar(20) COLLATE Chinese_PRC_CI_AS NOT NULL,
    SMC varchar(100) COLLATE Chinese_PRC_CI_AS,
    SVALUE varchar(50) COLLATE Chinese_PRC_CI_AS,
    PRIMARY KEY (ID, SNAME)
)
GO

-- XT_RZJL: operation log
CREATE TABLE XT_RZJL (
    ID int NOT NULL PRIMARY KEY,
    CZY varchar(20) COLLATE Chinese_PRC_CI_AS,
    CZRQ datetime,
    mkxx varchar(50) COLLATE Chinese_PRC_CI_AS,
    BZ varchar(200) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_xt_rzjl_czrq ON XT_RZJL(CZRQ);
GO

-- sys_bdzlk: change counters (row ID 1); wpxx items, kcxx stock
CREATE TABLE sys_bdzlk (
    ID int NOT NULL PRIMARY KEY,
    wpxx int DEFAULT 0,
    kcxx int DEFAULT 0,
    dwxx int DEFAULT 0,
    ckxx int DEFAULT 0,
    ztxx int DEFAULT 0,
    rkxx int DEFAULT 0,
    kcxx1 int DEFAULT 0,
    slxx int DEFAULT 0,
    ryxx int DEFAULT 0,
    sbxx int DEFAULT 0,
    zldxx int DEFAULT 0,
    gzxx int DEFAULT 0,
    bzxx int DEFAULT 0,
    gyxx int DEFAULT 0
)
GO

-- JC_FIELDSMC: stored grid column settings per operator and grid key
CREATE TABLE JC_FIELDSMC (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    czy varchar(20) COLLATE Chinese_PRC_CI_AS,
    fname varchar(30) COLLATE Chinese_PRC_CI_AS,
    BEN varchar(20) COLLATE Chinese_PRC_CI_AS,
    BCH varchar(50) COLLATE Chinese_PRC_CI_AS,
    cd int,
    chk bit,
    xh int,
    gd int
)
GO
CREATE INDEX ix_jc_fieldsmc_czy_fname ON JC_FIELDSMC(czy, fname);
GO

-- xt_tablefields: search fields offered by the field search dialog, per table
CREATE TABLE xt_tablefields (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    tbname varchar(50) COLLATE Chinese_PRC_CI_AS,
    tbfields varchar(50) COLLATE Chinese_PRC_CI_AS,
    fieldstype varchar(20) COLLATE Chinese_PRC_CI_AS,
    zyfields varchar(50) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_xt_tablefields_tbname ON xt_tablefields(tbname);
GO
