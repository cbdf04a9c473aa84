-- Demonstration account set: purchasing and outsourcing master data.
-- Blank yields of the steel tubes and the fees of the outside workshops.

-- JC_MHQZS: blanks cut from one tube; the Φ55 tube serves two outer rings.
INSERT INTO JC_MHQZS(wqwpid, wqzs, mqwpid, qcxh, ID, mqzs) VALUES (7, 14, 23, '6204外圈', 1, 0);
INSERT INTO JC_MHQZS(wqwpid, wqzs, mqwpid, qcxh, ID, mqzs) VALUES (8, 13, 25, '6205外圈', 2, 0);
INSERT INTO JC_MHQZS(wqwpid, wqzs, mqwpid, qcxh, ID, mqzs) VALUES (8, 12, 27, '30205外圈', 3, 0);
GO

-- JC_WPJGB: heat-treatment fee per ring at 宏达热处理厂 (W01).
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.06, 29);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.07, 33);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.07, 30);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.08, 34);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.09, 31);
INSERT INTO JC_WPJGB(YGBH, ZDRQ, JGJE, WPID) VALUES ('W01', '2025-01-06', 0.1, 35);
GO

-- JC_WHDEINFO: the same fees attached to the rings' heat-treatment rates (sub_fid = JC_GXDEINFO.AUTOID).
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.06, 2, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.07, 9, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.07, 16, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.08, 23, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.09, 30, 'W01', 0);
INSERT INTO JC_WHDEINFO(sub_djrq, sub_jqgz, sub_fid, sub_rybh, sub_zlf) VALUES (NULL, 0.1, 37, 'W01', 0);
GO
