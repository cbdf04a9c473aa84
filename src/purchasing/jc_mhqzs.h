#pragma once
// The blank-yield table JC_MHQZS: which blank is cut from which steel tube, and how many blanks one
// tube gives. The steel-processing documents fill their lines from it.
#include "core/tbase.h"
#include <vector>

namespace purchasing {

// One yield row (table JC_MHQZS); rights 01.09.01 to add, 01.09.02 to change, 01.09.03 to delete.
class TJC_MHQZS : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit TJC_MHQZS(engine::Connection* c);
    TJC_MHQZS(engine::Connection* c, int id);

protected:
    void CheckSave() override;
    void CheckDelete() override;
};

struct Yield {
    int id = 0;
    int steel = 0;        // wqwpid
    int blank = 0;        // mqwpid
    double perTube = 0;   // wqzs: blanks per tube
};

// The yield rows of a steel tube, or of a blank, in the table's order.
std::vector<Yield> YieldsOfSteel(engine::Connection* c, int steel);
std::vector<Yield> YieldsOfBlank(engine::Connection* c, int blank);
// One row (id 0 when there is none).
Yield ReadYield(engine::Connection* c, int id);
// The row of a blank cut from a steel tube (id 0 when there is none).
Yield YieldOf(engine::Connection* c, int steel, int blank);

} // namespace purchasing
