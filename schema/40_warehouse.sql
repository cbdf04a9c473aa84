-- Account-set database: warehouse and inventory.
-- The stock document store every subsystem writes (DBJL headers, DBJLSUB lines) and its
-- document types, transfers, exchanges, stock counts, year-end runs and the stock snapshot.
-- Run in file-name order after the files before it; batches end with GO.

-- DBJL: stock document headers; DJLX is the document type
CREATE TABLE DBJL (
    ID int NOT NULL PRIMARY KEY,
    DJLX int,
    DWID int,
    DJRQ datetime,
    sh int,
    djbh varchar(20) COLLATE Chinese_PRC_CI_AS,
    bz varchar(50) COLLATE Chinese_PRC_CI_AS,
    ckid int,
    zkid int,
    sfje decimal(18,4),
    yhje decimal(18,4),
    zdr varchar(20) COLLATE Chinese_PRC_CI_AS,
    djmc varchar(20) COLLATE Chinese_PRC_CI_AS,
    fjsm varchar(30) COLLATE Chinese_PRC_CI_AS,
    glid int,
    xsh int,
    cldwid int,
    yjbz int,
    nf int,
    fbid int
)
GO
CREATE INDEX ix_dbjl_nf_id ON DBJL(nf, ID);
CREATE INDEX ix_dbjl_djlx_glid ON DBJL(DJLX, glid);
CREATE INDEX ix_dbjl_glid ON DBJL(glid);
CREATE INDEX ix_dbjl_djrq ON DBJL(DJRQ);
CREATE INDEX ix_dbjl_dwid ON DBJL(DWID);
CREATE INDEX ix_dbjl_djbh ON DBJL(djbh);
CREATE INDEX ix_dbjl_ckid ON DBJL(ckid);
CREATE INDEX ix_dbjl_fjsm ON DBJL(fjsm);
GO

-- DBJLSUB: stock document lines; stock is the sum of sub_fg*sub_wpsl over the year
CREATE TABLE DBJLSUB (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    sub_id int,
    sub_wpid int,
    sub_wpsl decimal(18,4),
    sub_fg int,
    sub_wpdj decimal(18,4),
    sub_wpje decimal(18,4),
    sub_cbj decimal(18,4),
    sub_bz varchar(50) COLLATE Chinese_PRC_CI_AS,
    sub_ckid int,
    sub_scph varchar(20) COLLATE Chinese_PRC_CI_AS,
    sub_a1 varchar(40) COLLATE Chinese_PRC_CI_AS,
    sub_fzsl decimal(18,4),
    sub_fzwpid int,
    sub_jgsl decimal(18,4),
    sub_jgrks decimal(18,4),
    sub_wprks decimal(18,4),
    sub_dgqs decimal(18,4),
    sub_ddid int,
    sub_ddsubid int,
    sub_ddbh varchar(20) COLLATE Chinese_PRC_CI_AS,
    sub_fhid int,
    sub_fhsubid int,
    sub_fhbh varchar(20) COLLATE Chinese_PRC_CI_AS,
    sub_cgddid int,
    sub_cgddsubid int,
    sub_cgddh varchar(20) COLLATE Chinese_PRC_CI_AS,
    sub_dfb decimal(9,2),
    sub_ckdj decimal(18,4),
    sub_js decimal(18,4),
    sub_kgs decimal(18,4),
    sub_zzl decimal(18,4),
    sub_djrq datetime,
    sub_order float,
    sub_xh int,
    sub_jzxh int,
    sub_yjbz int,
    sub_qcsjf int,
    sub_nf int
)
GO
CREATE INDEX ix_dbjlsub_sub_id ON DBJLSUB(sub_id);
CREATE INDEX ix_dbjlsub_sub_wpid_sub_ckid_sub_order ON DBJLSUB(sub_wpid, sub_ckid, sub_order);
CREATE INDEX ix_dbjlsub_sub_wpid_sub_xh ON DBJLSUB(sub_wpid, sub_xh);
-- stock per item and batch over every year ("物品库存") reads this index alone, in item and batch order
CREATE INDEX ix_dbjlsub_sub_wpid_sub_scph_stock ON DBJLSUB(sub_wpid, sub_scph, sub_fg, sub_wpsl, sub_fzsl, sub_cbj);
CREATE INDEX ix_dbjlsub_sub_ckid_sub_wpid ON DBJLSUB(sub_ckid, sub_wpid);
CREATE INDEX ix_dbjlsub_sub_ddsubid ON DBJLSUB(sub_ddsubid);
CREATE INDEX ix_dbjlsub_sub_ddid ON DBJLSUB(sub_ddid);
CREATE INDEX ix_dbjlsub_sub_fhsubid ON DBJLSUB(sub_fhsubid);
CREATE INDEX ix_dbjlsub_sub_fhid ON DBJLSUB(sub_fhid);
CREATE INDEX ix_dbjlsub_sub_cgddsubid ON DBJLSUB(sub_cgddsubid);
CREATE INDEX ix_dbjlsub_sub_cgddid ON DBJLSUB(sub_cgddid);
CREATE INDEX ix_dbjlsub_sub_scph_sub_wpid ON DBJLSUB(sub_scph, sub_wpid);
CREATE INDEX ix_dbjlsub_sub_nf_sub_ckid_sub_wpid ON DBJLSUB(sub_nf, sub_ckid, sub_wpid);
GO

-- XT_DJLX: document types of the stock document store: name, sign, rights and number key
CREATE TABLE XT_DJLX (
    djlx int NOT NULL PRIMARY KEY,
    djmc varchar(30) COLLATE Chinese_PRC_CI_AS,
    fg int,
    xzqx varchar(20) COLLATE Chinese_PRC_CI_AS,
    xgqx varchar(20) COLLATE Chinese_PRC_CI_AS,
    js_tb varchar(20) COLLATE Chinese_PRC_CI_AS,
    js_kd int,
    scf bit,
    bz varchar(100) COLLATE Chinese_PRC_CI_AS
)
GO

-- CK_TBD: transfers
CREATE TABLE CK_TBD (
    ID int NOT NULL PRIMARY KEY,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    DWID int,
    DJRQ datetime,
    DJZT tinyint,
    CKC int,
    RKC int,
    ZDR varchar(20) COLLATE Chinese_PRC_CI_AS,
    SHR1 varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_ck_tbd_djrq ON CK_TBD(DJRQ);
GO

-- CK_TBDSUB: transfer lines
CREATE TABLE CK_TBDSUB (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_WPID int,
    SUB_SL decimal(18,4),
    SUB_BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    sub_fzsl decimal(18,4),
    sub_dj decimal(18,4),
    sub_je decimal(18,4),
    sub_chk bit
)
GO
CREATE INDEX ix_ck_tbdsub_sub_fid ON CK_TBDSUB(SUB_FID);
GO

-- CK_THD: exchanges
CREATE TABLE CK_THD (
    ID int NOT NULL PRIMARY KEY,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    DJRQ datetime,
    ZDR varchar(20) COLLATE Chinese_PRC_CI_AS,
    CKCID int,
    RKCID int,
    dwid int
)
GO
CREATE INDEX ix_ck_thd_djrq ON CK_THD(DJRQ);
GO

-- CK_THDSUB1: outgoing goods of an exchange
CREATE TABLE CK_THDSUB1 (
    id int NOT NULL PRIMARY KEY,
    SUB_FID int,
    sub_wpid int,
    sub_sl decimal(18,4),
    sub_fzsl decimal(18,4),
    sub_bz varchar(50) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_ck_thdsub1_sub_fid ON CK_THDSUB1(SUB_FID);
GO

-- CK_THDSUB2: incoming goods of an exchange
CREATE TABLE CK_THDSUB2 (
    id int NOT NULL PRIMARY KEY,
    SUB_FID int,
    sub_wpid int,
    sub_sl decimal(18,4),
    sub_fzsl decimal(18,4),
    sub_bz varchar(50) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_ck_thdsub2_sub_fid ON CK_THDSUB2(SUB_FID);
GO

-- CK_PDDA: stock count rows per count date, warehouse and item
CREATE TABLE CK_PDDA (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    ckid int,
    wpid int,
    kcsl decimal(18,4),
    pdsl decimal(18,4),
    cl decimal(18,4),
    djrq datetime,
    bz varchar(20) COLLATE Chinese_PRC_CI_AS,
    fzsl decimal(18,4),
    fzpdsl decimal(18,4),
    cl1 decimal(18,4)
)
GO
CREATE INDEX ix_ck_pdda_djrq_ckid_wpid ON CK_PDDA(djrq, ckid, wpid);
GO

-- SYS_NJ: in-place year-end runs
CREATE TABLE SYS_NJ (
    ID int NOT NULL PRIMARY KEY,
    yf int,
    ksrq datetime,
    jsrq datetime,
    djzt varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO

-- SYS_yjb: monthly closing list shown by the month management window
CREATE TABLE SYS_yjb (
    KSRQ datetime,
    JSRQ datetime,
    ZT varchar(20) COLLATE Chinese_PRC_CI_AS,
    CZY varchar(20) COLLATE Chinese_PRC_CI_AS,
    YM varchar(10) COLLATE Chinese_PRC_CI_AS,
    NF int
)
GO

-- KC_RECORD: stock snapshot per warehouse and item, rebuilt by the repair run
CREATE TABLE KC_RECORD (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    nf int,
    kcsl decimal(18,4),
    wpid int,
    ckid int
)
GO
CREATE INDEX ix_kc_record_wpid_ckid ON KC_RECORD(wpid, ckid);
GO
