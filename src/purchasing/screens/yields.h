#pragma once
// The blank-yield table: the list "加工费管理" (menu "外协加工圈数表"), also the pick of a yield
// row, and its editor "外协加工费用表".
#include "engine/dataset.h"
#include "ui/editdialog.h"
#include "ui/listscreen.h"
#include <memory>

class QLineEdit;
namespace Ui { class Tfrm_wxjgb; }

namespace purchasing {

// "加工费管理": blanks and the tubes they are cut from; as a pick ("选择") it returns a row.
class Tfrm_jgjsb : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_jgjsb(bool pick = false, QWidget* parent = nullptr);
    void Query(const QString& text);
    void Edit(bool create);
    void DeleteCurrent();
    int currentId() const;
    int chosenKey() const { return chosen_; }
    QLineEdit* searchBox() const { return text_; }
    engine::Dataset& rows() { return rows_; }

private:
    engine::Dataset rows_;
    QLineEdit* text_;
    int chosen_ = 0;
};

// The yield list opened on an item number as a pick: the chosen row's ID, 0 when none.
int PickYield(QWidget* parent, const QString& itemNumber);

// "外协加工费用表": one yield row (id 0: a new one); true when it was saved.
class Tfrm_wxjgb : public ui::EditDialog {
    Q_OBJECT
public:
    explicit Tfrm_wxjgb(int id, QWidget* parent = nullptr);
    ~Tfrm_wxjgb() override;
    void setBlank(int item);
    void setSteel(int item);
    void setPerTube(double n);
    bool save();

private:
    void showItem(int item, bool steel);
    std::unique_ptr<Ui::Tfrm_wxjgb> ui_;
    int id_, blank_ = 0, steel_ = 0;
};
bool EditYield(QWidget* parent, int id);

} // namespace purchasing
