/*
 * Seeds a fresh database with a fixed set of figures for the warehouse report tests: two open
 * years, two warehouses, two partners, an item tree, eleven documents and per-item warehouse
 * limits. The constructor writes the base rows, then calls doc() once per document; doc() writes a
 * header and its lines, deriving each line amount as quantity × cost. The figures noted above the
 * struct follow from these rows, so changing any of them changes the numbers the tests work out.
 */
#pragma once
// A small account set for the warehouse reports, its figures worked out by hand in the tests.
#include "support/appfixture.h"
#include "data/tdm.h"
#include <string>
#include <vector>

namespace testsupport {

// Items: 00001 原材料 > 0000100001 钢材 > A 圆钢 (12), B 钢管 (13, graded); 00002 成品 > C 轴承6204 (21).
// Warehouses 1 一库 (no negative stock), 2 二库. Partners 3 甲公司, 4 乙车间.
// 2025: A +100. 2026: opening A 80, B 10; March: A +50 (13, batch P1), A -30 (23), A +5 (2302), A -4 (2301),
// B +20 (2303, header warehouse 2), A +2 (801), A -1 (802), C +7 (101, header warehouse 2, line warehouse 1);
// April: B -3 (23, warehouse 2).
struct ReportFixture : AppFixture {
    ReportFixture() : AppFixture(true, "NEWTPLBASE") {
        auto& c = conn();
        // Grants operator 1 every form listed in sys_qxb.
        c.execute("insert into sys_czyqxb(ryid,frmmc,qxzt) select 1, frmmc, 1 from sys_qxb");
        c.execute("insert into SYSCS(ID,CSMC,VALUE1,ksrq,jsrq,nf,jwf) values (1,'开账标志',1,'2025-01-01','2025-12-31',2025,0)");
        c.execute("insert into SYSCS(ID,CSMC,VALUE1,ksrq,jsrq,nf,jwf) values (2,'开账标志',1,'2026-01-01','2026-12-31',2026,0)");
        // Reloads q_syscs after both year rows are inserted, so the in-memory copy of the years
        // sees 2025 and 2026.
        data::Tool->OpenSql(data::DM->q_syscs, "select nf,ksrq,jsrq,value1 from SYSCS");
        c.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC,ck_gdcxf,ck_tyf,ck_yxfs) values (1,'01','一库',0,0,0)");
        // The warehouses differ only in ck_yxfs and in number and name, matching the note that
        // warehouse 1 allows no negative stock.
        c.execute("insert into JC_CKINFO(ID,CK_NO,CK_MC,ck_gdcxf,ck_tyf,ck_yxfs) values (2,'02','二库',0,0,1)");
        c.execute("insert into JC_DWINFO(ID,dw_no,dw_mc,dw_lx,dw_sjbm,dw_bcbm,dw_sfxj) values (3,'G01','甲公司','G','00000','00003','')");
        c.execute("insert into JC_DWINFO(ID,dw_no,dw_mc,dw_lx,dw_sjbm,dw_bcbm,dw_sfxj) values (4,'B01','乙车间','G','00000','00004','')");
        // Writes one item row: the same lb1 value fills all three category columns, and the grade
        // goes into wp_tj.
        auto item = [&](int id, const char* no, const char* name, const char* code, const char* parent, const char* group, const char* spec, const char* grade,
                        const char* lb1, const char* model) {
            c.execute(std::string("insert into JC_WPINFO(ID,WP_NO,WP_MC,WP_XH,WP_GG,WP_JLDW,WP_CCBM,WP_SJBM,WP_SFXJ,wp_tj,wp_lb1,wp_lb2,wp_lb3,WP_TYF,WP_BZ) values (") +
                      std::to_string(id) + ",'" + no + "','" + name + "','" + model + "','" + spec + "','件','" + code + "','" + parent + "','" + group + "','" + grade + "','" +
                      lb1 + "','" + lb1 + "','" + lb1 + "',0,'')");
        };
        // Group rows carry '*' as WP_SFXJ; codes nest by prefix, and each row's parent column
        // holds its parent's code, e.g. 000010000100001 under 0000100001 under 00001.
        item(10, "YCL", "原材料", "00001", "00000", "*", "", "", "", "");
        item(11, "YCL.GC", "钢材", "0000100001", "00001", "*", "", "", "", "");
        item(12, "A", "圆钢", "000010000100001", "0000100001", "", "Φ32", "", "YCL", "GCR15");
        item(13, "B", "钢管", "000010000100002", "0000100001", "", "Φ50", "精品", "YCL", "GCR15");
        item(20, "CP", "成品", "00002", "00000", "*", "", "", "", "");
        item(21, "C", "轴承6204", "0000200001", "00002", "", "Φ32", "", "CP", "6204");
        // Arguments are id, type, partner, date, header warehouse, year and name; each line gives
        // item, line warehouse, quantity, sign, cost, secondary quantity and batch.
        doc(1, 13, 3, "2025-06-01", 1, 2025, "其他入库单", {{12, 1, 100, 1, 2.0, 10, ""}});
        doc(2, 100, 1, "2026-01-01", 1, 2026, "库存初始化", {{12, 1, 80, 1, 2.0, 8, ""}, {13, 1, 10, 1, 5.0, 0, ""}});
        doc(3, 13, 3, "2026-03-10", 1, 2026, "其他入库单", {{12, 1, 50, 1, 2.2, 5, "P1"}});
        doc(4, 23, 4, "2026-03-20", 1, 2026, "其他出库单", {{12, 1, 30, -1, 2.1, 3, ""}});
        doc(5, 2302, 2, "2026-03-21", 1, 2026, "返工入库", {{12, 1, 5, 1, 2.0, 0, ""}});
        doc(6, 2301, 2, "2026-03-22", 1, 2026, "返工出库", {{12, 1, 4, -1, 2.0, 0, ""}});
        doc(7, 2303, 3, "2026-03-23", 2, 2026, "采购入库", {{13, 2, 20, 1, 5.5, 0, ""}});
        doc(8, 801, 2, "2026-03-24", 1, 2026, "生产报溢单", {{12, 1, 2, 1, 2.0, 1, ""}});
        doc(9, 802, 2, "2026-03-25", 1, 2026, "生产报损单", {{12, 1, 1, -1, 2.0, 0, ""}});
        // The header names warehouse 2 but the line lies in warehouse 1, so stock follows the
        // line's warehouse.
        doc(10, 101, 2, "2026-03-26", 2, 2026, "生产工序入库", {{21, 1, 7, 1, 40.0, 0, ""}});
        doc(11, 23, 4, "2026-04-05", 2, 2026, "其他出库单", {{13, 2, 3, -1, 5.0, 0, ""}});
        // Limit rows per item and warehouse 1, including group item 11.
        c.execute("insert into CK_CKXX(sub_wpid,sub_ckid,sub_xx1,sub_xx2) values (12,1,200,900)");
        c.execute("insert into CK_CKXX(sub_wpid,sub_ckid,sub_xx1,sub_xx2) values (13,1,5,900)");
        c.execute("insert into CK_CKXX(sub_wpid,sub_ckid,sub_xx1,sub_xx2) values (21,1,1,900)");
        c.execute("insert into CK_CKXX(sub_wpid,sub_ckid,sub_xx1,sub_xx2) values (11,1,9,900)");
    }
    struct L { int item, store; double qty; int fg; double cost, aux; const char* batch; };
    // The number is 'D' followed by the id; sub_wpdj and sub_cbj both take the cost, and sub_wpje
    // = qty × cost, e.g. 50 × 2.2 = 110 for document 3.
    void doc(int id, int type, int partner, const char* date, int store, int year, const char* name, std::vector<L> lines) {
        auto& c = conn();
        c.execute("insert into DBJL(ID,DJLX,DWID,DJRQ,sh,djbh,bz,ckid,zdr,djmc,fjsm,nf,xsh,yjbz,glid) values (" + std::to_string(id) + "," + std::to_string(type) + "," +
                  std::to_string(partner) + ",'" + date + "',1,'D" + std::to_string(id) + "','',"  + std::to_string(store) + ",'管理员','" + name + "','',"+ std::to_string(year) + ",0,0,0)");
        for (const L& l : lines)
            c.execute("insert into DBJLSUB(sub_id,sub_wpid,sub_wpsl,sub_fg,sub_wpdj,sub_wpje,sub_cbj,sub_ckid,sub_scph,sub_fzsl,sub_djrq,sub_order,sub_nf,sub_bz) values (" +
                      std::to_string(id) + "," + std::to_string(l.item) + "," + std::to_string(l.qty) + "," + std::to_string(l.fg) + "," + std::to_string(l.cost) + "," +
                      std::to_string(l.qty * l.cost) + "," + std::to_string(l.cost) + "," + std::to_string(l.store) + ",'" + l.batch + "'," + std::to_string(l.aux) + ",'" +
                      date + "',0," + std::to_string(year) + ",'')");
    }
};

} // namespace testsupport
