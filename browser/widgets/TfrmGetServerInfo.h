#pragma once

#include "update/HTTP.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class BackgroundTask;
class QLabel;
class QTimer;
class ServerList;
class WaitCursor;

// The small caption-less window that fetches a lobby room's join page, takes
// the server key from it, fills in the room's entry of the target list and
// sends it a first game query. The page is fetched on a thread of its own,
// so the window is painted at once and the main window goes on; Escape
// cancels the wait and closes it. It closes itself 50 ms after a success and
// 800 ms after a red failure text; the caller reads m_bFailed afterwards.
class TfrmGetServerInfo : public QDialog {
    Q_OBJECT

public:
    TfrmGetServerInfo(QWidget* owner, uint8_t statsFlag, ServerList* targetList, std::string skins, std::string country,
                      std::string serverName, std::string rid);
    ~TfrmGetServerInfo() override;

    // True until a server entry was filled in.
    bool m_bFailed = true;

    QLabel* m_ppnlMessage = nullptr;
    QTimer* m_pTimer = nullptr;

    void FormActivate();
    void m_pTimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    // Escape while the page is awaited cancels the wait and closes the window;
    // once the answer is in, closing is the timer's business.
    void reject() override;

private:
    // The page has arrived (or failed): the key goes into the list.
    void PageArrived(std::exception_ptr failure);
    void ShowFailure(const QString& text);

    HttpCancel m_cancel;
    std::string m_sBody;  // written by the fetch, read once it has ended
    std::unique_ptr<WaitCursor> m_pWait;
    BackgroundTask* m_pFetch = nullptr;
    bool m_bCancelled = false;

    std::string m_sRid;
    std::string m_sServerName;
    std::string m_sCountry;
    std::string m_sSkins;
    ServerList* m_pTargetList;
    uint8_t m_nStatsFlag;
    bool m_bActivated = false;
};
