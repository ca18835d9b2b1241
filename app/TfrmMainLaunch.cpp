// The launch bar: the configured programs, and joining a game by starting it.
#include "app/LaunchBar.h"
#include "app/TfrmMain.h"
#include "config/IConfig.h"
#include "util/Utils.h"

#include <QAction>

void TfrmMain::BuildLaunchBar() {
    if (!m_pLaunchBar)
        m_pLaunchBar = new LaunchBar(
            m_pToolLaunch, [this](int n) { LaunchButtonClick(n); }, this);
    m_pLaunchBar->Build();
}

void TfrmMain::LaunchButtonClick(int n) {
    Guarded([this, n] {
        const IConfig& config = IConfig::Instance();
        config.GetString(LaunchKey(LaunchPart::Name, n));
        const std::string path = config.GetString(LaunchKey(LaunchPart::Path, n));
        // A program that did not start is said so, and the window stays open.
        StartProgram(path, config.Get(kWindowsRunner));
        if (m_bUnsaved)
            SaveLists();
        if (path.find("kordax.exe") != std::string::npos && config.Get(kCloseVurazaOnJoin))
            close();
    });
}
