// Sorting the server list view by a column. Rows move only here: a column
// click, start-up, and adding a server re-sort them; pings and answers leave
// them where they are.
#include "app/TfrmMain.h"

#include "app/ServerOrder.h"
#include "serverlists/ServerRows.h"
#include "serverlists/widgets/ServerTableModel.h"

#include <QHeaderView>
#include <QTreeView>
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

        m_pServerModel->SetSortMarker(column, direction == 1);
        ResortServers();
    });
}

void TfrmMain::ResortServers() {
    if (m_pRows->Entries().size() < 2)
        return;
    const ServerOrder order = CurrentOrder();
    // By the entries the rows show, each key worked out once; the selection
    // and the current row follow their entries.
    // Stable: rows that compare equal keep their order, in both directions.
    m_pRows->Sort([&order](std::vector<ServerItem*>& entries) { order.Sort(entries); });
    if (const QModelIndex current = m_plvServers->currentIndex(); current.isValid())
        m_plvServers->scrollTo(current);
}
