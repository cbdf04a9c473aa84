#pragma once
// Items: the item manager "物品管理", the item dialog "物品资料", the pick dialog "物品供选", the import
// dialog, the category screen "物料类别管理" and the merge screen "物料合并管理".
#include "engine/dataset.h"
#include "ui/editdialog.h"
#include "ui/listscreen.h"
#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QLineEdit;
class QLabel;

namespace master {

// "物品管理": the item manager window (browse the item tree, search, pick one or many items).
class Tfrm_wpfl : public ui::ListScreen {
    Q_OBJECT
public:
    enum Mode { Pick = 1, Manage = 2, MultiPick = 3 };
    explicit Tfrm_wpfl(Mode mode, QWidget* parent = nullptr);
    Mode mode() const { return mode_; }
    // The level shown: "00000" at the top.
    QString level() const { return levels_.empty() ? QStringLiteral("00000") : levels_.back(); }
    void OpenLevel(const QString& parentCode);   // lists a level and makes it current
    void Back();
    void Home();
    void ExpandAll();
    void Search(const QString& number, const QString& name, const QString& model, const QString& spec);
    // Pick results: the chosen item (pick) or items (multi-pick).
    int chosenKey() const { return chosen_.empty() ? 0 : chosen_.front(); }
    const std::vector<int>& chosenKeys() const { return chosen_; }
    engine::Dataset& items() { return items_; }
    // Batch commands on the selected rows (true when done).
    bool SetDisabled(bool disabled);
    bool CutSelection();
    bool PasteSelection();
    void RepairCategoryFlags();
    void RecalcAllPrefixes();
    void Reopen();
    QString extraCondition;   // added to the pick searches (e.g. finished products only)

signals:
    void chosen();

private:
    void list(const QString& where);
    void activate(int row);
    void addItem(bool asChild);
    void editItem();
    void removeItem();
    void choose();
    void selectMany();
    void editLimits();
    std::vector<int> selectedKeys(bool leavesOnly, bool* refused = nullptr);
    void buildMenu();
    Mode mode_;
    engine::Dataset items_;
    std::vector<QString> levels_;
    QString lastWhere_;
    std::vector<int> chosen_, cut_;
    QLineEdit* edNo_;
    QLineEdit* edName_;
    QLineEdit* edModel_;
    QLineEdit* edSpec_;
};

// Runs the item manager as a modal dialog in pick or multi-pick mode; empty when cancelled.
std::vector<int> PickItems(QWidget* parent, Tfrm_wpfl::Mode mode, const QString& extraCondition = QString());

// The item dialog: key 0 for a new item under the parent code.
class Tfrm_wpdj : public ui::EditDialog {
    Q_OBJECT
public:
    Tfrm_wpdj(int key, const QString& parentCode, QWidget* parent = nullptr);
    QLineEdit* edit(const QString& column) const;      // the text input of a column
    QComboBox* choice(const QString& column) const;    // the list of a column chosen from a list
    void setMaterial(int item) { material_ = item; }   // "对应材料"
    bool Save();
    int savedKey() const { return saved_; }
private:
    int key_;
    QString parent_;
    int saved_ = 0;
    int material_ = 0;
    QLabel* path_;
    std::vector<std::pair<QString, QWidget*>> inputs_;
};

// The pick dialog "物品供选": ticked leaves of active items.
class Tfrm_wpsel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_wpsel(QWidget* parent = nullptr, const QString& extraCondition = QString());
    void Query(const QString& text);
    void Down(int row);
    void Up();
    bool Choose();   // false (and a message) when a category is ticked
    std::vector<int> chosenKeys() const { return chosen_; }
    engine::Dataset& items() { return items_; }
    QLineEdit* searchBox() const { return text_; }
    ui::DataGrid* grid() const { return grid_; }
protected:
    bool eventFilter(QObject* o, QEvent* e) override;
private:
    void list(const QString& sql);
    void focusRows();
    engine::Dataset items_;
    QString extra_, lastSql_;
    std::vector<QString> levels_;
    std::vector<int> chosen_;
    ui::DataGrid* grid_;
    QLineEdit* text_;
};

// The item spreadsheet import dialog (from the item manager's pop-up menu): names and specifications by item number.
class Tfrm_wpdrxls : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_wpdrxls(QWidget* parent = nullptr);
};

// "物料类别管理": the item category list (also a pick dialog).
class Tfrm_wllbgl : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_wllbgl(bool pickMode, QWidget* parent = nullptr);
    QString chosenCode() const { return chosen_; }
    void Reopen();
signals:
    void chosen();
private:
    void editCategory(bool isNew);
    engine::Dataset rows_;
    QString chosen_;
};

// "物料合并管理": items merged into a target item.
class Tfrm_hpwpinfo : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_hpwpinfo(QWidget* parent = nullptr);
    void Reopen();
private:
    void showMerged();
    int currentTarget() const;
    engine::Dataset targets_, merged_;
};

// Runs the category screen in pick mode; empty when cancelled.
QString PickCategory(QWidget* parent);

// Picks an item into the current row of a document's lines (sub_wpid, wp_no, wp_mc, wp_xh, wp_gg,
// wp_jldw, wp_fzdw, and wp_kgs into sub_kgs). False when nothing was chosen.
bool PickItemIntoRow(QWidget* parent, engine::Dataset& lines);

void RegisterItemScreens();

} // namespace master
