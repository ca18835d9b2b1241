#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QTimer;
class ServerList;

// The small caption-less window that fetches a lobby room's join page, takes
// the server key from it, fills in the room's entry of the target list and
// sends it a first game query. It closes itself 50 ms after a success and
// 800 ms after a red failure text; the caller reads m_bFailed afterwards.
class TfrmGetServerInfo : public QDialog {
    Q_OBJECT

public:
    TfrmGetServerInfo(QWidget* owner, uint8_t statsFlag, ServerList* targetList, std::string skins,
                      std::string country, std::string serverName, std::string rid);

    // True until a server entry was filled in.
    bool m_bFailed = true;

    QLabel* m_ppnlMessage = nullptr;
    QTimer* m_pTimer = nullptr;

    void FormActivate();
    void m_pTimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing is the timer's business: Escape does nothing while the work runs.
    void reject() override;

private:
    void ShowFailure(const char* text);

    std::string m_sRid;
    std::string m_sServerName;
    std::string m_sCountry;
    std::string m_sSkins;
    ServerList* m_pTargetList;
    uint8_t m_nStatsFlag;
    bool m_bActivated = false;
};
