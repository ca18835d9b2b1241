#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QDBusMessage;
class QSystemTrayIcon;

// Tells the user something on the desktop: a notification through the
// freedesktop notification service on the session bus, or, where that
// service is missing or refuses, a message of a tray icon of this program.
// Never waits on the bus: the calls go out and their answers come later.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    DesktopNotifier(QObject* parent, QIcon icon);

    // summary and body are plain text; a peer's control characters and
    // bidirectional controls are left out (WithoutControls). With join, and
    // where the service says it shows actions (GetCapabilities), the
    // notification offers "Join now", and join runs here when the player
    // picks it; the tray message offers nothing.
    void Notify(const QString& summary, const QString& body, std::function<void()> join = {});

    // The service the notifications go to (a test's stand-in has its own).
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    // The key of the "Join now" action.
    static constexpr const char* kJoinAction = "join";

private Q_SLOTS:
    // The service's signals; message tells who sent them.
    void ActionInvoked(uint id, const QString& action, const QDBusMessage& message);
    void NotificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    void Send(const QString& summary, const QString& body, std::function<void()> join, bool actions);
    void InTray(const QString& summary, const QString& body);

    // The notifications that offer to join, by id, with the bus name of the
    // service that showed them: only its signals count.
    struct Offer {
        QString service;
        std::function<void()> join;
    };
    std::map<uint, Offer> m_offers;
    bool m_bListening = false;
    QIcon m_icon;
    QSystemTrayIcon* m_pTray = nullptr;
};
