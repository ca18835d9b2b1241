#include "app/LaunchBar.h"

#include "config/IConfig.h"
#include "util/QtText.h"
#include "util/StringUtils.h"

#include <QAction>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QToolBar>

LaunchBar::LaunchBar(QToolBar* bar, std::function<void(int)> onLaunch, QObject* parent)
    : QObject(parent), m_pBar(bar), m_onLaunch(std::move(onLaunch)) {
    m_pBar->setIconSize(QSize(16, 16));
    m_pBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

std::string LaunchBar::IconFileOf(const std::string& launchPath) {
    const size_t exe = StringUtils::ToLower(launchPath).rfind("exe");
    return exe == std::string::npos ? launchPath : launchPath.substr(0, exe + 3);
}

void LaunchBar::Build() {
    m_pBar->clear();
    const IConfig& config = IConfig::Instance();
    static const QFileIconProvider icons;
    for (int n = 0;; ++n) {
        const std::string name = config.GetStringOrEmpty("LaunchName" + std::to_string(n));
        if (name.empty())
            break;
        const std::string path = config.GetStringOrEmpty("LaunchPath" + std::to_string(n));
        const QFileInfo file(ToQString(IconFileOf(path)));
        // A file without an icon of its own (or not there yet) shows the generic program icon.
        QIcon icon = file.exists() ? icons.icon(file) : QIcon();
        if (icon.isNull())
            icon = icons.icon(QFileIconProvider::File);
        QAction* action = m_pBar->addAction(icon, ToQString(name));
        action->setToolTip(ToQString(name));
        connect(action, &QAction::triggered, this, [this, n] { m_onLaunch(n); });
    }
}
