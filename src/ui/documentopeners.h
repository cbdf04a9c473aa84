#pragma once
// Document windows register how they open a stored document of their type; lists and reports open
// documents through here ("单据调阅", "调阅单据").
#include <QString>
#include <functional>

class QWidget;

namespace ui {

using DocumentOpener = std::function<void(QWidget* parent, int id)>;

void RegisterDocumentOpener(int type, DocumentOpener f);
DocumentOpener FindDocumentOpener(int type);

} // namespace ui
