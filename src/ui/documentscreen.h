#pragma once
// The document screen every document of the system shares: header inputs in a grid of labelled
// fields, a line grid with pick buttons, Enter navigation and sum footers, and the buttons
// "保存", "删行", "打印" (打印 / 打印预览 / 打印设计), "关闭". A document states its inputs, its columns,
// its statements and its save.
#include "engine/dataset.h"
#include "ui/datagrid.h"
#include "ui/report.h"
#include <QDialog>
#include <functional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QShowEvent;
class QPushButton;

namespace ui {

class DocumentScreen : public QDialog {
    Q_OBJECT
public:
    DocumentScreen(const QString& caption, const QString& reportName, QWidget* parent = nullptr);

    // A labelled input in the header grid (three pairs a row); returns the input.
    template <class W> W* addField(const QString& label, W* w, int span = 1) {
        placeField(label, w, span);
        return w;
    }
    QHBoxLayout* filterBand() const { return band_; }
    DataGrid* lines() const { return grid_; }
    QPushButton* addButton(const QString& text, std::function<void()> f);
    void setMaker(const QString& name);

    // The document's ids to browse with "首张" … "末张" and the loader of one of them.
    void setBrowseList(std::vector<int> ids, std::function<void(int id)> load);

    // Runs the save under the wait window: false (and the message) on a refusal, the window stays.
    bool runSave(const QString& waitText, const std::function<void()>& save);
    // What "保存" does; the default closes with OK after a successful save().
    virtual bool save() = 0;
    // The print data of the document.
    virtual ReportData reportData() = 0;
    // Appends an empty line (Enter past the last column, or "新增行").
    virtual void appendLine() = 0;
    // Deletes the current line.
    virtual void deleteLine();

    void restoreLayout();
    void storeLayout();

protected:
    void done(int r) override;
    // Enter never clicks a button: in the lines it moves to the next cell, elsewhere to the next input.
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void placeField(const QString& label, QWidget* w, int span);
    QGridLayout* header_;
    int fieldIndex_ = 0;
    QHBoxLayout* band_;
    QHBoxLayout* buttons_;
    DataGrid* grid_;
    QLabel* maker_;
    QString report_;
    std::vector<int> browse_;
    std::function<void(int)> browseLoad_;
    int browsePos_ = -1;
};

} // namespace ui
