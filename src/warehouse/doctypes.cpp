/*
 * Holds the store's document types as one fixed table and finds a type by its djlx code. The
 * fields of DocumentType in the header give each column its meaning. FindDocumentType is the only
 * way into the table, and callers get a pointer into it or nullptr.
 */
#include "warehouse/doctypes.h"

namespace warehouse {

namespace {
// One row per djlx, with fields in DocumentType's order; in the column heading w is numberWidth,
// prod production, dup duplicateCheck, auto autoNumber and log logged. An empty name lets the
// caller set djmc, and types 11, 12, 501 and 502 have no number key and width 0.
const DocumentType kTypes[] = {
    //  djlx   name                    sign  new         edit        key          w  prod   dup    auto   log
    {11, "", 0, "", "", "", 0, false, false, false, true},
    {12, "采购退货单", 0, "", "", "", 0, false, true, false, true},
    {13, "其他入库单", 1, "02.01.01", "02.01.02", "ck_qtrkd", 3, false, true, true, true},
    {21, "销售出库单", -1, "", "", "ck_xsd", 3, false, true, true, true},
    {22, "销售退货单", 1, "", "", "ck_xsthd", 3, false, true, false, true},
    {23, "其他出库单", -1, "02.02.01", "02.02.02", "ck_qtckd", 3, false, true, false, true},
    {100, "库存初始化", 1, "", "", "kccs", 4, false, false, true, true},
    {101, "", 1, "", "", "RKD1", 5, true, false, false, true},
    {102, "", 1, "", "", "CGRKD", 3, false, false, false, true},
    {201, "", -1, "", "", "LLD", 3, true, false, false, true},
    {301, "委外加工单出库单", -1, "02.08.01", "02.08.02", "WHJGD", 3, false, true, false, true},
    {302, "委外加工单入库单", 1, "02.09.01", "02.09.02", "WHJGRKD", 3, false, true, false, true},
    {401, "", 1, "", "", "ZPD", 3, false, false, false, true},
    {402, "", -1, "", "", "zpd", 3, false, false, false, false},
    {501, "", -1, "", "", "", 0, false, false, false, false},
    {502, "", 1, "", "", "", 0, false, false, false, true},
    {701, "", 0, "", "", "DHD", 3, false, false, false, true},
    {801, "生产报溢单", 1, "02.06.01", "02.06.02", "BYD", 3, false, true, false, true},
    {802, "生产报损单", -1, "02.05.01", "02.05.02", "BSD", 3, false, true, false, true},
    {1011, "", 1, "", "", "RKD1", 5, true, false, false, true},
    {1103, "", 1, "", "", "RKD1", 5, true, false, false, true},
    {2301, "返工出库", -1, "", "", "ck_qtckd", 3, false, true, false, true},
    {2302, "返工入库", 1, "", "", "ck_qtrkd", 3, false, true, true, true},
    {2303, "", 1, "", "", "ck_qtrkd", 3, false, false, true, true},
    {20111, "", -1, "", "", "LLD", 3, false, false, false, true},
    {11031, "", 1, "", "", "RKD1", 5, false, false, false, true},
    {10111, "", 1, "", "", "RKD1", 5, false, false, false, true},
    {101111, "", 1, "", "", "RKD1", 5, false, false, false, true},
};
} // namespace

// Linear scan that returns the first row with the code; an unknown code gives nullptr, so callers
// must check before reading any field.
const DocumentType* FindDocumentType(int djlx) {
    for (const auto& t : kTypes)
        if (t.djlx == djlx) return &t;
    return nullptr;
}

} // namespace warehouse
