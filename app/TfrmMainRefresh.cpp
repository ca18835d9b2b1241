// The two-second refresh of the checked servers of the shown list.
#include "app/TfrmMain.h"

#include "config/IConfig.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerRows.h"

#include <QAction>

void TfrmMain::m_pTimerRefreshTimer() {
    // The checked rows' cells change together, and the list repaints once.
    // By place, read again each time: what a row's measurement sets off may add or remove rows.
    const ViewUpdateScope update(m_pRows.get());
    for (size_t i = 0; i < m_pRows->Entries().size(); ++i) {
        ServerItem* server = m_pRows->Entries()[i];
        if (!server->Checked())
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
