// The two-second refresh of the checked servers of the shown list.
#include "app/TfrmMain.h"

#include "config/IConfig.h"
#include "serverlists/ServerItem.h"
#include "serverlists/widgets/QtServerViews.h"

#include <QAction>
#include <QTreeWidget>

void TfrmMain::m_pTimerRefreshTimer() {
    // The checked rows' cells change together, and the list repaints once.
    const ViewUpdateScope update(m_pView.get());
    for (int i = 0, n = m_plvServers->topLevelItemCount(); i < n; ++i) {
        QTreeWidgetItem* row = m_plvServers->topLevelItem(i);
        if (row->checkState(0) != Qt::Checked)
            continue;
        ServerItem* server = TreeWidgetServerView::ItemOf(row);
        if (!server)
            continue;
        try {
            // Read for every row, so a change in the options dialog counts within the pass.
            // Without an ICMP socket the game query alone measures the row. A row
            // whose last series is still under way is measured by that one.
            if (IConfig::Instance().Get(kAutoRefreshMode) == 1 || !m_sIcmpUnavailable.empty())
                server->VexaPing();
            else
                server->QuickPing();
            MarkUnsaved();
        } catch (...) {
            // One server that cannot be measured must not stop the others.
        }
    }
}
