#pragma once
// Code trees and lists filled from queries.
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QComboBox;

namespace engine { class Dataset; }

namespace ui {

constexpr int CodeRole = 0x0100;      // Qt::UserRole: the node's code
constexpr int NameRole = 0x0101;      // its name

// Root node (caption, code), then one node per row (code in column 0, name in column 1): a row's level is
// its trimmed code length / width (1 to 7); deeper nodes hang under the last node of the level above.
QTreeWidgetItem* BuildCodeTree(QTreeWidget* tree, const engine::Dataset& rows, int width, const QString& rootCaption, const QString& rootCode);
void AddTreeChildren(QTreeWidgetItem* parent, const engine::Dataset& rows);
QString SelectedNodeCode(const QTreeWidget* tree);
// Adds the first column of every row of the statement to the combo box's items.
void FillComboBox(QComboBox* combo, const QString& statement);

} // namespace ui
