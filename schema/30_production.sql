-- Account-set database: production and piecework.
-- Process routes and rates, production notices, task orders and their process lines,
-- processing cards, process ledger, issue and receipt rows, wage periods, quality checks,
-- assembly, and the work tables the production screens use.
-- Run in file-name order after the files before it; batches end with GO.

-- JC_GYINFO: process routes; a route named 无 is a placeholder that lists leave out
CREATE TABLE JC_GYINFO (
    ID int NOT NULL PRIMARY KEY,
    GY_GYMC varchar(100) COLLATE Chinese_PRC_CI_AS,
    gy_gyth varchar(60) COLLATE Chinese_PRC_CI_AS,
    gy_ljmc varchar(200) COLLATE Chinese_PRC_CI_AS,
    gy_kkde float
)
GO
CREATE INDEX ix_jc_gyinfo_gy_gyth ON JC_GYINFO(gy_gyth);
GO

-- JC_GXGY: route steps, read in gy_xh order
CREATE TABLE JC_GXGY (
    ID int NOT NULL PRIMARY KEY,
    GY_fID int,
    gy_xh int,
    GY_GXBH varchar(8) COLLATE Chinese_PRC_CI_AS,
    gy_de decimal(18,6),
    gy_ckwpid int,
    gy_rkwpid int,
    gy_kkde float
)
GO
CREATE INDEX ix_jc_gxgy_gy_fid_gy_xh ON JC_GXGY(GY_fID, gy_xh);
CREATE INDEX ix_jc_gxgy_gy_gxbh ON JC_GXGY(GY_GXBH);
GO

-- JC_GXDEINFO: piece rate per item and process
CREATE TABLE JC_GXDEINFO (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    GXBH varchar(8) COLLATE Chinese_PRC_CI_AS,
    WPID int,
    DJJE decimal(18,6),
    BFJE decimal(18,6)
)
GO
CREATE INDEX ix_jc_gxdeinfo_wpid_gxbh ON JC_GXDEINFO(WPID, GXBH);
CREATE INDEX ix_jc_gxdeinfo_gxbh ON JC_GXDEINFO(GXBH);
GO

-- GX_GXJG: processing cards by route (only counted by route)
CREATE TABLE GX_GXJG (
    ID int NOT NULL PRIMARY KEY,
    gyid int
)
GO
CREATE INDEX ix_gx_gxjg_gyid ON GX_GXJG(gyid);
GO

-- SC_SCTZD: production notice header
CREATE TABLE SC_SCTZD (
    ID int NOT NULL PRIMARY KEY,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    DJRQ datetime,
    DJZT varchar(10) COLLATE Chinese_PRC_CI_AS,
    SHY varchar(20) COLLATE Chinese_PRC_CI_AS,
    ZDY varchar(20) COLLATE Chinese_PRC_CI_AS,
    dwid int,
    ddid int,
    ddbh varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_sc_sctzd_djrq ON SC_SCTZD(DJRQ);
CREATE INDEX ix_sc_sctzd_ddid ON SC_SCTZD(ddid);
GO

-- SC_SCTZDSUB: production notice lines
CREATE TABLE SC_SCTZDSUB (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_WPID int,
    SUB_JLSL decimal(18,4),
    SUB_DDID int,
    SUB_DDBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    SUB_DDSUBID int,
    sub_wgsl decimal(18,4)
)
GO
CREATE INDEX ix_sc_sctzdsub_sub_fid ON SC_SCTZDSUB(SUB_FID);
CREATE INDEX ix_sc_sctzdsub_sub_ddsubid ON SC_SCTZDSUB(SUB_DDSUBID);
CREATE INDEX ix_sc_sctzdsub_sub_ddid ON SC_SCTZDSUB(SUB_DDID);
CREATE INDEX ix_sc_sctzdsub_sub_wpid ON SC_SCTZDSUB(SUB_WPID);
GO

-- SC_RWD: production task order header
CREATE TABLE SC_RWD (
    ID int NOT NULL PRIMARY KEY,
    RWDH varchar(20) COLLATE Chinese_PRC_CI_AS,
    XDRQ datetime,
    WPID int,
    GYLXID int,
    BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    JLSL decimal(18,4),
    JLKSRQ datetime,
    JLJSRQ datetime,
    SJWGSL decimal(18,4),
    hypsl decimal(18,4),
    pfsl decimal(18,4),
    cztksl decimal(18,4),
    ZT int,
    wgzt int,
    scxh int,
    jltlsl decimal(18,4),
    sjtlsl decimal(18,4),
    clyl decimal(18,4),
    dywpid int,
    zdy varchar(20) COLLATE Chinese_PRC_CI_AS,
    shy varchar(20) COLLATE Chinese_PRC_CI_AS,
    sjksrq datetime,
    sjwgrq datetime,
    gxbh varchar(8) COLLATE Chinese_PRC_CI_AS,
    scph varchar(20) COLLATE Chinese_PRC_CI_AS,
    scll float,
    scrk float
)
GO
CREATE INDEX ix_sc_rwd_rwdh ON SC_RWD(RWDH);
CREATE INDEX ix_sc_rwd_wpid_wgzt ON SC_RWD(WPID, wgzt);
CREATE INDEX ix_sc_rwd_xdrq ON SC_RWD(XDRQ);
CREATE INDEX ix_sc_rwd_dywpid ON SC_RWD(dywpid);
CREATE INDEX ix_sc_rwd_jlksrq ON SC_RWD(JLKSRQ);
GO

-- SC_RWDSUB: process lines of task orders, one per route step
CREATE TABLE SC_RWDSUB (
    ID int NOT NULL PRIMARY KEY,
    SUB_FID int,
    sub_rwdh varchar(20) COLLATE Chinese_PRC_CI_AS,
    sub_wpid int,
    sub_xdrq datetime,
    SUB_GXBH varchar(8) COLLATE Chinese_PRC_CI_AS,
    sub_jgxh int,
    SUB_JLKSRQ datetime,
    SUB_JLWGRQ datetime,
    SUB_JLSL decimal(18,4),
    sub_jltlsl decimal(18,4),
    SUB_TLSL decimal(18,4),
    SUB_ZPSL decimal(18,4),
    SUB_HYPSL decimal(18,4),
    SUB_PFSL decimal(18,4),
    sub_cztksl decimal(18,4),
    SUB_BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    SUB_ZT int,
    SUB_WHF bit,
    SUB_JSFS int,
    SUB_JSKSRQ datetime,
    SUB_JSJSRQ datetime,
    SUB_LJSJ decimal(18,4),
    sub_endgx bit,
    sub_czy varchar(100) COLLATE Chinese_PRC_CI_AS,
    sub_lrgz decimal(18,6),
    sub_jqbl decimal(18,4),
    sub_xssh int,
    sub_bjh int,
    sub_llck int,
    sub_rkck int,
    sub_pfck int,
    sub_hypck int,
    sub_sqqck int,
    sub_yssl decimal(18,4)
)
GO
CREATE INDEX ix_sc_rwdsub_sub_fid_sub_jgxh ON SC_RWDSUB(SUB_FID, sub_jgxh);
CREATE INDEX ix_sc_rwdsub_sub_rwdh_sub_gxbh ON SC_RWDSUB(sub_rwdh, SUB_GXBH);
CREATE INDEX ix_sc_rwdsub_sub_gxbh ON SC_RWDSUB(SUB_GXBH);
CREATE INDEX ix_sc_rwdsub_sub_xdrq ON SC_RWDSUB(sub_xdrq);
CREATE INDEX ix_sc_rwdsub_sub_wpid ON SC_RWDSUB(sub_wpid);
GO

-- sc_rwdsub_fb: processing cards of a process line
CREATE TABLE sc_rwdsub_fb (
    ID int NOT NULL PRIMARY KEY,
    glid int,
    djbh varchar(50) COLLATE Chinese_PRC_CI_AS,
    xdrq datetime,
    llck int,
    rkck int,
    pfck int,
    hypck int,
    sqqck int,
    zdy varchar(20) COLLATE Chinese_PRC_CI_AS,
    shy varchar(20) COLLATE Chinese_PRC_CI_AS,
    shrq datetime
)
GO
CREATE INDEX ix_sc_rwdsub_fb_glid ON sc_rwdsub_fb(glid);
GO

-- SC_DZ: process ledger, rebuilt per process line
CREATE TABLE SC_DZ (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    dz_fid int,
    DZ_ZID int,
    dz_rwdh varchar(20) COLLATE Chinese_PRC_CI_AS,
    dz_lx varchar(10) COLLATE Chinese_PRC_CI_AS,
    dz_rq datetime,
    dz_gxbh varchar(8) COLLATE Chinese_PRC_CI_AS,
    dz_wpid int,
    dz_czy varchar(100) COLLATE Chinese_PRC_CI_AS,
    dz_llsl decimal(18,4),
    dz_zpsl decimal(18,4),
    dz_hypsl decimal(18,4),
    dz_pfsl decimal(18,4),
    dz_cztksl decimal(18,4),
    dz_sqq decimal(18,4),
    dz_yssl decimal(18,4),
    dz_yskk decimal(18,6)
)
GO
CREATE INDEX ix_sc_dz_dz_fid ON SC_DZ(dz_fid);
CREATE INDEX ix_sc_dz_dz_wpid_dz_gxbh_autoid ON SC_DZ(dz_wpid, dz_gxbh, autoid);
CREATE INDEX ix_sc_dz_dz_rq ON SC_DZ(dz_rq);
CREATE INDEX ix_sc_dz_dz_czy ON SC_DZ(dz_czy);
GO

-- tmp_bjinfo: work table the processing-card printout is built over
CREATE TABLE tmp_bjinfo (
    flrq datetime,
    llr varchar(20) COLLATE Chinese_PRC_CI_AS,
    llsl decimal(18,4),
    rkrq datetime,
    rky varchar(20) COLLATE Chinese_PRC_CI_AS,
    zpsl decimal(18,4),
    hypsl decimal(18,4),
    cztksl decimal(18,4)
)
GO

-- SC_LLD: issue rows of process lines (also the lines of outsourcing issues, WH_FID)
CREATE TABLE SC_LLD (
    ID int NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_ZID int,
    SUB_RWDH varchar(20) COLLATE Chinese_PRC_CI_AS,
    SUB_GXBH varchar(8) COLLATE Chinese_PRC_CI_AS,
    SUB_WPID int,
    sub_lywpid int,
    SUB_CZY varchar(20) COLLATE Chinese_PRC_CI_AS,
    SUB_FLRQ datetime,
    sub_flrq1 datetime,
    SUB_LLSL decimal(18,4),
    sub_rksl decimal(18,4),
    sub_zl decimal(18,4),
    sub_hyp decimal(18,4),
    sub_ckid int,
    sub_zh int,
    sub_nf int,
    sub_fbid int,
    WH_FID int,
    SUB_BZ varchar(50) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_sc_lld_sub_fid ON SC_LLD(SUB_FID);
CREATE INDEX ix_sc_lld_sub_fbid ON SC_LLD(sub_fbid);
CREATE INDEX ix_sc_lld_wh_fid ON SC_LLD(WH_FID);
CREATE INDEX ix_sc_lld_sub_flrq ON SC_LLD(SUB_FLRQ);
CREATE INDEX ix_sc_lld_sub_czy ON SC_LLD(SUB_CZY);
CREATE INDEX ix_sc_lld_sub_zid ON SC_LLD(SUB_ZID);
GO

-- SC_RKD: receipt rows of process lines, with their piece wages
CREATE TABLE SC_RKD (
    ID int NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_ZID int,
    SUB_RWDH varchar(20) COLLATE Chinese_PRC_CI_AS,
    SUB_GXBH varchar(8) COLLATE Chinese_PRC_CI_AS,
    SUB_WPID int,
    sub_rkwpid int,
    SUB_CZY varchar(20) COLLATE Chinese_PRC_CI_AS,
    SUB_RKRQ datetime,
    sub_rkrq1 datetime,
    SUB_ZPSL decimal(18,4),
    SUB_HYPSL decimal(18,4),
    SUB_PFSL decimal(18,4),
    sub_cztksl decimal(18,4),
    sub_yssl decimal(18,4),
    sub_sqq decimal(18,4),
    sub_zl decimal(18,4),
    sub_jsfs int,
    sub_ljsj decimal(18,4),
    sub_jqbl decimal(18,4),
    sub_lrgz decimal(18,6),
    sub_jqdj decimal(18,6),
    sub_jqgz decimal(18,4),
    sub_gzsh smallint,
    sub_pfkk decimal(18,4),
    sub_yskk decimal(18,6),
    sub_zh int,
    sub_nf int,
    sub_fbid int,
    SUB_BZ varchar(50) COLLATE Chinese_PRC_CI_AS,
    sub_yjbz int
)
GO
CREATE INDEX ix_sc_rkd_sub_fid ON SC_RKD(SUB_FID);
CREATE INDEX ix_sc_rkd_sub_fbid ON SC_RKD(sub_fbid);
CREATE INDEX ix_sc_rkd_sub_rkrq ON SC_RKD(SUB_RKRQ);
CREATE INDEX ix_sc_rkd_sub_czy ON SC_RKD(SUB_CZY);
CREATE INDEX ix_sc_rkd_sub_zid ON SC_RKD(SUB_ZID);
GO

-- SC_FZLLD: auxiliary issues of process lines
CREATE TABLE SC_FZLLD (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_DJRQ datetime,
    SUB_WPID int,
    SUB_LYSL decimal(18,4)
)
GO
CREATE INDEX ix_sc_fzlld_sub_fid ON SC_FZLLD(SUB_FID);
GO

-- sys_yj: wage periods (djzt 1 = approved)
CREATE TABLE sys_yj (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    qsrq datetime,
    jsrq datetime,
    djzt smallint
)
GO

-- JC_JNLX: quality-check kinds a1 .. a15 and their names (检验类型)
CREATE TABLE JC_JNLX (
    bh varchar(3) COLLATE Chinese_PRC_CI_AS NOT NULL,
    mc varchar(30) COLLATE Chinese_PRC_CI_AS,
    PRIMARY KEY (bh)
)
GO

-- JC_JNDEINFO: quality-check piece rates per item, valid from djrq (检验定额)
CREATE TABLE JC_JNDEINFO (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    WPID int,
    a1 decimal(18,6),
    a2 decimal(18,6),
    a3 decimal(18,6),
    a4 decimal(18,6),
    a5 decimal(18,6),
    a6 decimal(18,6),
    a7 float,
    a8 float,
    a9 decimal(18,6),
    a10 decimal(18,6),
    a11 float,
    a12 float,
    a13 float,
    a14 float,
    a15 float,
    djrq datetime,
    czy varchar(20) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_jc_jndeinfo_wpid_djrq ON JC_JNDEINFO(WPID, djrq);
GO

-- SC_JND: quality-check documents (检验单)
CREATE TABLE SC_JND (
    ID int NOT NULL PRIMARY KEY,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    JNRQ datetime,
    JNY varchar(20) COLLATE Chinese_PRC_CI_AS,
    JNYBH varchar(10) COLLATE Chinese_PRC_CI_AS,
    ZT smallint
)
GO
CREATE INDEX ix_sc_jnd_jnrq ON SC_JND(JNRQ);
CREATE INDEX ix_sc_jnd_djbh ON SC_JND(DJBH);
GO

-- SC_JNINFO: quality-check records of a 检验单
CREATE TABLE SC_JNINFO (
    ID int NOT NULL PRIMARY KEY,
    fid int,
    JNRQ datetime,
    JNY varchar(20) COLLATE Chinese_PRC_CI_AS,
    jnybh varchar(10) COLLATE Chinese_PRC_CI_AS,
    wpid int,
    jnlx varchar(3) COLLATE Chinese_PRC_CI_AS,
    JNSL decimal(18,2),
    ZPSL decimal(18,2),
    BHGPSL decimal(18,2),
    DJDE decimal(18,6),
    jnblxs decimal(18,4),
    zl float,
    CZY varchar(20) COLLATE Chinese_PRC_CI_AS,
    czybh varchar(10) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_sc_jninfo_fid ON SC_JNINFO(fid);
CREATE INDEX ix_sc_jninfo_jnrq ON SC_JNINFO(JNRQ);
CREATE INDEX ix_sc_jninfo_wpid ON SC_JNINFO(wpid);
CREATE INDEX ix_sc_jninfo_jny ON SC_JNINFO(JNY);
GO

-- JC_WPZC: bills of materials: parts per assembled item
CREATE TABLE JC_WPZC (
    ID int NOT NULL PRIMARY KEY,
    wpzid int,
    wpsubid int,
    wpsl decimal(18,4),
    wpbz varchar(100) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_jc_wpzc_wpzid ON JC_WPZC(wpzid);
CREATE INDEX ix_jc_wpzc_wpsubid ON JC_WPZC(wpsubid);
GO

-- JC_ZPLX: assembly kinds 01 .. 05
CREATE TABLE JC_ZPLX (
    lxbh varchar(2) COLLATE Chinese_PRC_CI_AS NOT NULL,
    lxmc varchar(30) COLLATE Chinese_PRC_CI_AS,
    PRIMARY KEY (lxbh)
)
GO

-- SC_ZP: assembly sheets
CREATE TABLE SC_ZP (
    ID int NOT NULL PRIMARY KEY,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    DJRQ datetime,
    DWID int,
    RKCID int,
    CKCID int,
    BZ varchar(50) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_sc_zp_djbh ON SC_ZP(DJBH);
CREATE INDEX ix_sc_zp_djrq ON SC_ZP(DJRQ);
GO

-- SC_ZPD: product lines of assembly sheets
CREATE TABLE SC_ZPD (
    ID int NOT NULL PRIMARY KEY,
    fid int,
    DJBH varchar(20) COLLATE Chinese_PRC_CI_AS,
    DJRQ datetime,
    DWID int,
    RKCID int,
    CKCID int,
    wpid int,
    wpsl decimal(18,4),
    lx varchar(2) COLLATE Chinese_PRC_CI_AS,
    de decimal(18,6),
    blxs decimal(18,4),
    rybh varchar(5) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_sc_zpd_fid ON SC_ZPD(fid);
CREATE INDEX ix_sc_zpd_djrq ON SC_ZPD(DJRQ);
CREATE INDEX ix_sc_zpd_wpid ON SC_ZPD(wpid);
CREATE INDEX ix_sc_zpd_djbh ON SC_ZPD(DJBH);
GO

-- SC_ZPDSUB1: parts consumed by a product line
CREATE TABLE SC_ZPDSUB1 (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SUB_FID int,
    sub_wpid int,
    SUB_ZJSL decimal(18,4),
    SUB_WPSL decimal(18,4),
    sub_chk bit,
    SUB_ZSL decimal(18,4),
    SUB_CBJ decimal(18,4),
    SUB_CBJE decimal(18,4),
    sub_ckid int
)
GO
CREATE INDEX ix_sc_zpdsub1_sub_fid ON SC_ZPDSUB1(SUB_FID);
CREATE INDEX ix_sc_zpdsub1_sub_wpid ON SC_ZPDSUB1(sub_wpid);
GO

-- SC_ZPRY: crew of an assembly sheet
CREATE TABLE SC_ZPRY (
    autoid int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    sub_fid int,
    sub_rybh varchar(50) COLLATE Chinese_PRC_CI_AS,
    sub_ryxm varchar(50) COLLATE Chinese_PRC_CI_AS
)
GO
CREATE INDEX ix_sc_zpry_sub_fid ON SC_ZPRY(sub_fid);
GO

-- SC_ZPD1: worker shares of a product line
CREATE TABLE SC_ZPD1 (
    AUTOID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SUB_FID int,
    SUB_RYBH varchar(50) COLLATE Chinese_PRC_CI_AS,
    sub_rygz decimal(18,4)
)
GO
CREATE INDEX ix_sc_zpd1_sub_fid ON SC_ZPD1(SUB_FID);
CREATE INDEX ix_sc_zpd1_sub_rybh ON SC_ZPD1(SUB_RYBH);
GO

-- tmp_gxjl: work table of the process summary, one row per task order
CREATE TABLE tmp_gxjl (
    scrwdh varchar(20) COLLATE Chinese_PRC_CI_AS,
    wpid int,
    lls01 decimal(18,4),
    lls02 decimal(18,4),
    lls03 decimal(18,4),
    lls04 decimal(18,4),
    lls05 decimal(18,4),
    lls06 decimal(18,4),
    lls07 decimal(18,4),
    lls08 decimal(18,4),
    lls09 decimal(18,4),
    lls10 decimal(18,4),
    rks01 decimal(18,4),
    rks02 decimal(18,4),
    rks03 decimal(18,4),
    rks04 decimal(18,4),
    rks05 decimal(18,4),
    rks06 decimal(18,4),
    rks07 decimal(18,4),
    rks08 decimal(18,4),
    rks09 decimal(18,4),
    rks10 decimal(18,4)
)
GO
CREATE INDEX ix_tmp_gxjl_scrwdh ON tmp_gxjl(scrwdh);
GO
