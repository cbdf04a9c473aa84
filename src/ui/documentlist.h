#pragma once
// The management list every document kind shares: a period, the documents of the period above and
// the lines of the current one below, with "新增.&A", "编辑.&E", "删除" (asking, naming the
// document), "打印", "导出Excel" and "关闭". A kind states its statements, columns and actions.
#include "ui/listscreen.h"
#include <QDate>
#include <functional>

namespace ui {

struct DocumentListSpec {
    QString caption;
    // The documents of a period (the date literals are made by the list).
    std::function<QString(const QString& from, const QString& to)> headersSql;
    QString linesSql;                       // the lines of one document, parameter :id
    GridColumns headerColumns, lineColumns;
    QString newRight;                       // checked before "新增"
    std::function<bool(QWidget* parent)> create;                  // true when a document was saved
    std::function<bool(QWidget* parent, int id, int row)> open;   // true when it was saved again
    std::function<QString(int id)> label;   // how the delete question names a document
    std::function<void(int id)> remove;     // refusals raise; one transaction
};

class DocumentListScreen : public ListScreen {
    Q_OBJECT
public:
    explicit DocumentListScreen(DocumentListSpec spec, QWidget* parent = nullptr);
    void Query();
    void DeleteCurrent();
    void OpenCurrent();
    engine::Dataset& headers() { return headers_; }
    engine::Dataset& lineRows() { return lines_; }
    int currentId() const;

private:
    void showLines();
    DocumentListSpec spec_;
    engine::Dataset headers_, lines_;
};

} // namespace ui
