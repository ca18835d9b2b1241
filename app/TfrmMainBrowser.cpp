// The browser tool bar's commands on the lobby browser.
#include "app/TfrmMain.h"

#include "config/IConfig.h"
#include "util/QtText.h"
#include "util/WaitCursor.h"

#include <QUrl>
#include <QWebEngineView>

void TfrmMain::NavigateHome() {
    // The whole address is used, however long it is.
    www->load(QUrl(ToQString(IConfig::Instance().GetString("HomePageBrowser"))));
}

void TfrmMain::m_ptbHomeClick() {
    Guarded([this] {
        WaitCursor wait;
        NavigateHome();
    });
}

void TfrmMain::m_ptbBackClick() {
    Guarded([this] {
        WaitCursor wait;
        www->back();
    });
}

void TfrmMain::m_ptbForwardClick() {
    Guarded([this] {
        WaitCursor wait;
        www->forward();
    });
}

void TfrmMain::m_ptbStopClick() {
    Guarded([this] {
        WaitCursor wait;
        www->stop();
    });
}

void TfrmMain::m_ptbRefreshClick() {
    Guarded([this] {
        WaitCursor wait;
        www->reload();
    });
}
