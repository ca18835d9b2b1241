// Sorting the server list view by a column. Rows move only here: a column
// click, start-up, and adding a server re-sort them; pings and answers leave
// them where they are.
#include "app/TfrmMain.h"

#include "app/ServerOrder.h"
#include "serverlists/widgets/QtServerViews.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace {
constexpr int kColumnMask = 0xFFFF;
constexpr int kDirectionShift = 16;
}  // namespace

ServerOrder TfrmMain::CurrentOrder() const {
    return ServerOrder(m_nSortState & kColumnMask, (m_nSortState >> kDirectionShift) != 0);
}

void TfrmMain::m_plvColumnClick(int column) {
    // The history column draws; it has nothing to sort by.
    if (column == kHistoryColumn)
        return;
    Guarded([this, column] {
        const int storedColumn = m_nSortState & kColumnMask;
        int direction = m_nSortState >> kDirectionShift;
        if (column == storedColumn)
            direction = direction == 0 ? 1 : 0;
        m_nSortState = column | (direction << kDirectionShift);

        QTreeWidgetItem* header = m_plvServers->headerItem();
        for (int c = 0; c < m_plvServers->columnCount(); ++c) {
            QString caption = header->text(c);
            if (caption.endsWith(u'>') || caption.endsWith(u'<')) {
                caption.chop(1);
                header->setText(c, caption);
            }
        }
        header->setText(column, header->text(column) + (direction == 1 ? u'<' : u'>'));
        ResortServers();
    });
}

void TfrmMain::ResortServers() {
    const int count = m_plvServers->topLevelItemCount();
    if (count < 2)
        return;
    const ServerOrder order = CurrentOrder();
    QTreeWidgetItem* current = m_plvServers->currentItem();
    const bool currentSelected = current && current->isSelected();
    const QList<QTreeWidgetItem*> rows = m_plvServers->invisibleRootItem()->takeChildren();

    // By the entries the rows show, each key worked out once.
    std::vector<std::pair<ServerOrder::Key, QTreeWidgetItem*>> keyed;
    keyed.reserve(size_t(rows.size()));
    for (QTreeWidgetItem* row : rows)
        keyed.emplace_back(order.KeyOf(TreeWidgetServerView::ItemOf(row)), row);
    // Stable: rows that compare equal keep their order, in both directions.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&order](const auto& a, const auto& b) { return order.Compare(a.first, b.first) < 0; });
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(rows.size());
    for (const auto& entry : keyed)
        sorted.append(entry.second);
    m_plvServers->addTopLevelItems(sorted);

    if (current) {
        m_plvServers->setCurrentItem(current, 0,
                                     currentSelected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                     : QItemSelectionModel::NoUpdate);
        m_plvServers->scrollToItem(current);
    }
}
