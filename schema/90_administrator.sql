-- The administrator "管理员" (number 00) of every new account set: every right of the catalogue,
-- an empty password to be set at the first login. Without this row nobody could log in.
INSERT INTO kh_yhyinfo(kh_isgly, kh_iscx, kh_qx, kh_isczy, kh_ps, kh_qy, kh_lxdw, kh_xm, kh_no) VALUES (1, 0, '', 1, '', '厂部', '', '管理员', '00');
GO
INSERT INTO sys_czyqxb(mk, qxmc, zymc, ryid, qxzt, frmmc, btnmc, qxbh)
SELECT mkmc, qxmc, zymc, (SELECT autoid FROM kh_yhyinfo WHERE kh_no = '00'), 1, frmmc, btnmc, 0 FROM sys_qxb ORDER BY frmmc;
GO
