#pragma once
// The stock count window "盘点档案": count dates on the left with the item tree below them, the
// count sheet of the chosen date on the right (filtered by warehouse, item number or tree node),
// counts written as they are typed, imported from a spreadsheet, printed as count lists, and the
// differences of one warehouse posted as loss and overflow documents.
#include "ui/listscreen.h"
#include "warehouse/stockcount.h"
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace warehouse {

class Tfrm_pd : public ui::ListScreen {
    Q_OBJECT
public:
    explicit Tfrm_pd(QWidget* parent = nullptr);
    StockCount& count() { return count_; }

    // what the buttons do (the tests drive them without their dialogs)
    void TakeSnapshot();                       // "生成盘点单" on the date of "盘点日期："
    void DeleteDate();                         // "删除"
    void Post();                               // "调整库存"
    void ImportFile(const QString& file);      // "导入"
    void ChooseDate(int row);                  // a row of the date list
    void ChooseWarehouse(int id);              // "仓库名称：" (0: all)
    void Search();                             // "查找" on "商品编号："
    void Descend(int row);                     // a double click in the item tree
    void Back();                               // "返回"
    void ClearCounts();                        // "盘点数量清零"
    void Edited(int row, const QString& field);
    engine::Dataset& dates() { return dates_; }
    engine::Dataset& treeItems() { return items_; }
    QDateEdit* dateEdit() const { return date_; }
    QComboBox* warehouseBox() const { return warehouse_; }
    QLineEdit* itemNumberEdit() const { return itemNo_; }

private:
    void loadDates(const QDate& select = QDate());
    void loadTree();
    void reload();
    void print();
    int warehouse() const;
    QDate selectedDate() const;

    StockCount count_;
    engine::Dataset dates_, items_;
    ui::DataGrid* dateGrid_;
    ui::DataGrid* itemGrid_;
    QDateEdit* date_;
    QComboBox* warehouse_;
    QLineEdit* itemNo_;
    QStringList levels_;   // the item tree's parent codes, the root first
    StockCount::Filter filter_;
};

void RegisterStockCountScreens();

} // namespace warehouse
