/*
 * Fills a toolbar with one icon action per configured program, reading the name and path keys by
 * index until the first empty name, and each action calls onLaunch with its own index. Build
 * clears the bar first, so it can run again after the settings change.
 */
#include "app/LaunchBar.h"

#include "config/IConfig.h"
#include "config/widgets/LaunchIcon.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QKeySequence>
#include <QToolBar>

LaunchBar::LaunchBar(QToolBar* bar, std::function<void(int)> onLaunch, QObject* parent)
    : QObject(parent), m_pBar(bar), m_onLaunch(std::move(onLaunch)) {
    m_pBar->setIconSize(QSize(16, 16));
    m_pBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void LaunchBar::Build() {
    // Clearing first keeps a rebuild from adding the buttons twice.
    m_pBar->clear();
    const IConfig& config = IConfig::Instance();
    for (int n = 0;; ++n) {
        const std::string name = config.GetStringOrEmpty(LaunchKey(LaunchPart::Name, n));
        if (name.empty())
            break;
        const std::string path = config.GetStringOrEmpty(LaunchKey(LaunchPart::Path, n));
        QAction* action = m_pBar->addAction(LaunchProgramIcon(path), ToQString(name));
        // Index 0 gets Alt+1, and index 8 gets Alt+9.
        action->setToolTip(ToQString(name));
        // The first nine start from the keyboard too.
        if (n < 9)
            action->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + n)));
        ShowKeysInToolTip(action);
        // n is captured by value, so each button reports its own index.
        connect(action, &QAction::triggered, this, [this, n] { m_onLaunch(n); });
    }
}
