/*
 * Builds QTreeWidget items from dataset rows whose column 0 is a code and column 1 a name. Both
 * are stored in item data roles, and the name is also the item text. Code trees nest by code
 * length under a caller-given root. Combo boxes are filled from a query's first column.
 */
#include "ui/trees.h"
#include "data/tdm.h"
#include "engine/dataset.h"
#include <QComboBox>
#include <QTreeWidget>

namespace ui {

static QTreeWidgetItem* node(const QString& code, const QString& name) {
    auto* n = new QTreeWidgetItem(QStringList{name});
    n->setData(0, CodeRole, code);
    n->setData(0, NameRole, name);
    return n;
}

QTreeWidgetItem* BuildCodeTree(QTreeWidget* tree, const engine::Dataset& rows, int width, const QString& rootCaption, const QString& rootCode) {
    tree->clear();
    QTreeWidgetItem* root = node(rootCode, rootCaption);
    tree->addTopLevelItem(root);
    // last[k] is the most recent node at depth k, and last[0] is the root. Example with width 2:
    // "01" goes to level 1 under the root, "0101" to level 2 under "01", and "02" to level 1 under
    // the root, clearing last[2..7].
    QTreeWidgetItem* last[8] = {root, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int r = 0; r < rows.recordCount(); ++r) {
        QString code = data::fromStd(rows.value(r, 0).toString()).trimmed();
        QString name = data::fromStd(rows.value(r, 1).toString());
        // With width 0 or less, every row is at level 1. Clamping puts a code longer than 7*width
        // at level 7 and a code shorter than width, including an empty one, at level 1.
        int level = width > 0 ? static_cast<int>(code.size()) / width : 1;
        level = std::clamp(level, 1, 7);
        // When no node exists at the level above (for example a level-3 code right after a level-1
        // one), the node hangs under the root.
        QTreeWidgetItem* parent = last[level - 1] ? last[level - 1] : root;
        QTreeWidgetItem* n = node(code, name);
        parent->addChild(n);
        last[level] = n;
        for (int k = level + 1; k < 8; ++k) last[k] = nullptr;
    }
    root->setExpanded(true);
    return root;
}

void AddTreeChildren(QTreeWidgetItem* parent, const engine::Dataset& rows) {
    for (int r = 0; r < rows.recordCount(); ++r)
        parent->addChild(node(data::fromStd(rows.value(r, 0).toString()), data::fromStd(rows.value(r, 1).toString())));
}

QString SelectedNodeCode(const QTreeWidget* tree) {
    auto* n = tree->currentItem();
    return n ? n->data(0, CodeRole).toString() : QString();
}

void FillComboBox(QComboBox* combo, const QString& statement) {
    engine::Dataset d;
    data::Tool->OpenSql(d, statement);
    // Items are appended, and nothing already in the combo box is removed.
    for (int r = 0; r < d.recordCount(); ++r) combo->addItem(data::fromStd(d.value(r, 0).toString()));
}

} // namespace ui
