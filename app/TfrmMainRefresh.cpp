// The two-second refresh of the checked servers of the shown list.
#include "app/TfrmMain.h"

#include "config/IConfig.h"
#include "serverlists/ServerItem.h"
#include "serverlists/widgets/QtServerViews.h"

#include <QAction>
#include <QCoreApplication>
#include <QTreeWidget>

void TfrmMain::m_pTimerRefreshTimer() {
    // A pass lets messages through between servers, this timer's included.
    if (s_bRefreshRunning)
        return;
    s_bRefreshRunning = true;
    try {
        // The count is read again before every row: rows may come and go meanwhile.
        for (int i = 0; i < m_plvServers->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = m_plvServers->topLevelItem(i);
            if (!row || row->checkState(0) != Qt::Checked)
                continue;
            try {
                ServerItem* server = TreeWidgetServerView::ItemOf(row);
                if (server) {
                    // Read for every row, so a change in the options dialog counts within the pass.
                    // Without an ICMP socket the game query alone measures the row.
                    if (IConfig::Instance().Get(kAutoRefreshMode) == 1 || !m_sIcmpUnavailable.empty())
                        server->VexaPing();
                    else
                        server->QuickPing();
                    m_ptbSave->setEnabled(true);
                }
            } catch (...) {
                // One server that cannot be measured must not stop the others.
            }
            LetMessagesThrough();
        }
        s_bRefreshRunning = false;
    } catch (const std::exception& e) {
        // The flag stays set: no later pass runs while the program lives.
        ShowError(e.what());
    }
}
