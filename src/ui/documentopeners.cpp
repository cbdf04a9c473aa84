/*
 * Maps each document type to its opener; registering a type again replaces it, and an unknown type
 * yields an empty opener.
 */
#include "ui/documentopeners.h"
#include <map>

namespace ui {

namespace {
std::map<int, DocumentOpener>& openers() {
    static std::map<int, DocumentOpener> m;
    return m;
}
}

void RegisterDocumentOpener(int type, DocumentOpener f) { openers()[type] = std::move(f); }

DocumentOpener FindDocumentOpener(int type) {
    auto it = openers().find(type);
    return it == openers().end() ? DocumentOpener() : it->second;
}

} // namespace ui
