#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;

// Tells the user something on the desktop: a notification through the
// freedesktop notification service on the session bus, or, where that
// service is missing or refuses, a message of a tray icon of this program.
// Never waits on the bus: the call goes out and its answer comes later.
class DesktopNotifier : public QObject {
public:
    DesktopNotifier(QObject* parent, QIcon icon);

    void Notify(const QString& summary, const QString& body);

    // The service the notifications go to (a test's stand-in has its own).
    static constexpr const char* kService = "org.freedesktop.Notifications";

private:
    void InTray(const QString& summary, const QString& body);

    QIcon m_icon;
    QSystemTrayIcon* m_pTray = nullptr;
};
