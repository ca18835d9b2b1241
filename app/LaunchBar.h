#pragma once

#include <QObject>
#include <functional>
#include <string>

class QToolBar;

// The launch bar: one icon button per configured program (the LaunchName n /
// LaunchPath n pairs of the settings, in index order, up to the first missing
// or empty name). A button's position on the bar is its entry's index.
class LaunchBar : public QObject {
    Q_OBJECT
public:
    LaunchBar(QToolBar* bar, std::function<void(int index)> onLaunch, QObject* parent = nullptr);

    // Rebuilds every button from the settings store.
    void Build();

private:
    QToolBar* m_pBar;
    std::function<void(int)> m_onLaunch;
};
