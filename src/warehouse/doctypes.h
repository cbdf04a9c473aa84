#pragma once
// The document types of the stock document store, held as data.
#include <QString>

namespace warehouse {

struct DocumentType {
    int djlx;
    const char* name;        // djmc forced by Save ("" when the caller names it)
    int sign;                // sub_fg of its lines (0: both, or none)
    const char* rightNew;    // "" when the type checks no right
    const char* rightEdit;
    const char* numberKey;   // XT_JS key the issuing screen numbers it with
    int numberWidth;
    bool production;         // exempt from the month lock and the working-year rule
    bool duplicateCheck;     // its number must be unique among all documents
    bool autoNumber;         // an empty number is given automatically at save
    bool logged;             // saves and deletes write the operation log
};

// nullptr for a type the store does not know
const DocumentType* FindDocumentType(int djlx);

} // namespace warehouse
