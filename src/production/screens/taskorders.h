#pragma once
// Production task orders: the order window "生产任务单" (header, process lines, line commands) and
// the order list "生产任务单管理".
#include "engine/dataset.h"
#include "production/taskorder.h"
#include "ui/documentscreen.h"
#include "ui/listscreen.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace production {

// "生产任务单": an order (id 0: a new one, its number drawn as the window opens). "确定更改" saves
// the header and stays; the first save makes the process lines. The lines are worked on their own
// sheet ("部件生产单"), opened from here.
class Tfrm_scrwddj : public ui::DocumentScreen {
    Q_OBJECT
public:
    explicit Tfrm_scrwddj(int id, QWidget* parent = nullptr);
    TaskOrderDocument& document() const { return *doc_; }
    void load(int id);

    // The header commands.
    bool SaveOrder();                    // "确定更改"
    bool ChooseItem(const QString& text);   // "部件名称：" Enter (text) or "..." (empty)
    void SetItem(int item);
    bool ChooseRoute();
    // The line commands on the current line.
    bool NewLine();
    bool EditLine(bool readOnly);
    bool DeleteLine();
    bool ToggleLineFinished();           // "设定完成" / "取消完成"
    void RefreshLines();
    int currentLine() const;
    QPushButton* finishButton() const { return finish_; }

protected:
    QString savedMessage() override;
    void addReportData(ui::ReportData& d) override;

private:
    bool saveHeaderFirst();
    void updateFinishCaption();
    TaskOrderDocument* doc_;
    QPushButton* finish_ = nullptr;
    QLineEdit* item_ = nullptr;
    QLineEdit* routeName_ = nullptr;
};

// Opens an order window (modal); true when the order was saved.
bool OpenTaskOrder(QWidget* parent, int id = 0);

// "生产任务单管理": orders of a period with their lines; finishing and reopening orders.
class Tfrm_scrwd : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_scrwd(bool pickMode = false, QWidget* parent = nullptr);
    void Query();
    TaskOrderFilter& filter() { return filter_; }
    engine::Dataset& orders() { return orders_; }
    engine::Dataset& lines() { return lines_; }
    int currentOrder() const;
    bool locateOrder(int id);

    bool DeleteOrder();
    bool ToggleFinished();   // "审核" / "反审"
    int chosenOrder() const { return chosen_; }

signals:
    void chosen();

private:
    void showLines();
    void readFilter();
    void openLine(bool isNew);
    TaskOrderFilter filter_;
    engine::Dataset orders_, lines_;
    QLineEdit* number_;
    QLineEdit* text_;
    QLineEdit* batch_;
    QComboBox* state_;
    QAction* finish_ = nullptr;
    int chosen_ = 0;
};

void RegisterTaskOrderScreens();

} // namespace production
