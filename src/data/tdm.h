#pragma once
// The data module: the program's main connection, its scratch datasets, the fiscal-year table
// and the start-up checks (isolation, published version).
#include "data/tool.h"
#include "engine/connection.h"
#include "engine/dataset.h"
#include <QDate>
#include <QString>
#include <memory>

namespace data {

// The data module: the main connection to the account set and the fiscal years.
class TDM {
public:
    TDM(QString exeName, QString fileVersion);
    ~TDM();
    // The creation handler: connects to the chosen account set and runs the start-up checks.
    // A connection that cannot be made raises AppError with the reason.
    void Create();

    engine::Connection adoc;
    engine::Dataset qtemp, qtemp1, qtemp2, qtemp3, qtemp4, qtemp_a;
    engine::Dataset q_syscs;   // select nf,ksrq,jsrq,value1 from SYSCS
    bool UpdateStarted() const { return updateFlag_; }
    QDate StartDate;
    const QString& ExeName() const { return exeName_; }
    const QString& FileVersion() const { return fileVersion_; }

private:
    void CheckVersion();
    QString exeName_, fileVersion_;
    bool updateFlag_ = false;
    std::unique_ptr<TKWRTOOL> tool_;
};

// The globals of the running program (null until the data module is created).
extern TDM* DM;
extern TKWRTOOL* Tool;
// The running program's connection to its account set.
inline engine::Connection* MainConnection() { return &DM->adoc; }

// Compares dotted version numbers part by part ("10.0" > "9.0"; missing parts count as 0): <0, 0, >0.
int CompareVersions(const QString& a, const QString& b);

} // namespace data
