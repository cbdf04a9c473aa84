#pragma once
// The logged-in operator and the login values the whole program reads.
#include <QString>

namespace data {

struct Session {
    int operatorKey = 0;        // kh_yhyinfo.autoid
    QString operatorName;       // kh_xm
    QString operatorNumber;     // kh_no
    int LoginYear = 0;
    QString LoginYearFilter;     // " where nf = " + year
    QString LoginYearCondition;  // " (nf = " + year + ") and "
    int MaxFiscalYear = 0;
    QString SalesIssuePrefix, ReceiptPrefix;
    bool rightJqgzde = false, rightWhgl = false, rightWhck = false;   // the named rights
};

Session& CurrentSession();

// An operator name made safe as a part of a file name: separators, ".." and reserved characters are dropped.
QString FileNamePart(const QString& name);

} // namespace data
