#pragma once
// Operators and staff (kh_yhyinfo). The logged-in operator is the global CurrentOperator.
#include "core/tbase.h"

namespace admin {

// An operator or staff member with their rights and login values (table kh_yhyinfo).
class Tkh_yhyinfo : public core::TRecord {
public:
    static const core::TableDef& Def();
    explicit Tkh_yhyinfo(engine::Connection* c);
    Tkh_yhyinfo(engine::Connection* c, int autoid);

    // Values read with the row at login: document prefixes, system parameters, named rights.
    QString SalesIssuePrefix, ReceiptPrefix;
    int scrwdhs = 0, scrwdzff = 0, gxzdshf = 0, whdshyf = 1;
    bool jqgzde = false, whgl = false, whck = false;
    void LoadLoginValues();

    // Sets a new password (kept as a salted hash; empty: no password).
    void SetPassword(const QString& plain);
};

// The logged-in operator (null before the login).
extern Tkh_yhyinfo* CurrentOperator;

} // namespace admin
