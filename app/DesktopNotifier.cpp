#include "app/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>
#include <QVariantMap>

DesktopNotifier::DesktopNotifier(QObject* parent, QIcon icon) : QObject(parent), m_icon(std::move(icon)) {}

void DesktopNotifier::Notify(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        InTray(summary, body);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QStringLiteral("/org/freedesktop/Notifications"),
                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    // Plain text in the body: a server's name is not markup.
    QString plain = body.toHtmlEscaped();
    call << QCoreApplication::applicationName() << 0u << QStringLiteral("kordax-rarizu") << summary << plain
         << QStringList() << QVariantMap{{QStringLiteral("category"), QStringLiteral("network")}} << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, summary, body] {
        if (watcher->isError())
            InTray(summary, body);
        watcher->deleteLater();
    });
}

void DesktopNotifier::InTray(const QString& summary, const QString& body) {
    if (!m_pTray) {
        m_pTray = new QSystemTrayIcon(m_icon, this);
        m_pTray->setToolTip(QCoreApplication::applicationName());
    }
    m_pTray->show();
    m_pTray->showMessage(summary, body, QSystemTrayIcon::Information, 10000);
}
