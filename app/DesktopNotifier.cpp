/*
 * Shows a notice through the freedesktop notification service on the session bus, falling back to
 * a tray message, and never blocks on the bus. Notify strips control characters and uses the tray
 * when there is no bus. Without a join it sends at once; with a join it first asks GetCapabilities
 * and offers the action only if the answer lists "actions". Send subscribes once to the service's
 * signals and stores each offered notification's id in m_offers with the bus name of the service
 * that answered. ActionInvoked and NotificationClosed look up that id, accept it only from the
 * same sender, and remove it.
 */
#include "app/DesktopNotifier.h"

#include "util/widgets/QtText.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace {
// Offers a service never closes are forgotten past this many, the lowest id
// (the oldest, as the service counts) first.
constexpr size_t kMostOffers = 32;
// Both the capability query and Notify use this timeout; a timeout arrives as an error reply,
// which sends the notice without the action or moves it to the tray.
constexpr int kCallTimeoutMs = 5000;
}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent, QIcon icon) : QObject(parent), m_icon(std::move(icon)) {}

void DesktopNotifier::Notify(const QString& summary, const QString& body, std::function<void()> join) {
    const QString cleanSummary = WithoutControls(summary), cleanBody = WithoutControls(body);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        InTray(cleanSummary, cleanBody);
        return;
    }
    if (!join) {
        Send(cleanSummary, cleanBody, {}, false);
        return;
    }
    // Asked each time: the service may have changed since the last one.
    QDBusMessage ask = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                      QString::fromLatin1(kService), QStringLiteral("GetCapabilities"));
    // The watcher is parented to this and freed with deleteLater once its answer has been handled.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, cleanSummary, cleanBody, join = std::move(join)] {
                const QDBusPendingReply<QStringList> capabilities = *watcher;
                // A service that cannot tell is sent the notification all the same, without the action.
                const bool actions =
                    !capabilities.isError() && capabilities.value().contains(QStringLiteral("actions"));
                Send(cleanSummary, cleanBody, actions ? join : std::function<void()>(), actions);
                watcher->deleteLater();
            });
}

void DesktopNotifier::Send(const QString& summary, const QString& body, std::function<void()> join, bool actions) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The subscription happens only on the first notice that offers an action; m_bListening keeps
    // it from being repeated.
    if (actions && !m_bListening) {
        // Any sender: naming the service would make the bus connection look
        // its owner up and wait for the answer. Who sent a signal is checked
        // when it comes.
        const QString path = QString::fromLatin1(kPath), face = QString::fromLatin1(kService);
        bus.connect(QString(), path, face, QStringLiteral("ActionInvoked"), this,
                    SLOT(ActionInvoked(uint, QString, QDBusMessage)));
        bus.connect(QString(), path, face, QStringLiteral("NotificationClosed"), this,
                    SLOT(NotificationClosed(uint, uint, QDBusMessage)));
        m_bListening = true;
    }
    // The arguments follow the spec's order: application name, 0 for a new notification rather
    // than a replacement, icon, summary, body, actions, hints, and -1 for the service's default
    // expiry.
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    // Actions alternate key and label, so "join" is the key that ActionInvoked later compares.
    const QStringList offered = actions ? QStringList{QString::fromLatin1(kJoinAction), tr("Join now")} : QStringList();
    // Plain text in the body: a server's name is not markup.
    call << QCoreApplication::applicationName() << 0u << QStringLiteral("kordax-rarizu") << summary
         << body.toHtmlEscaped() << offered << QVariantMap{{QStringLiteral("category"), QStringLiteral("network")}}
         << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, summary, body, join = std::move(join)] {
        const QDBusPendingReply<uint> shown = *watcher;
        watcher->deleteLater();
        // A refused or timed-out Notify shows the unescaped text in the tray instead.
        if (shown.isError()) {
            InTray(summary, body);
            return;
        }
        if (!join)
            return;
        // At 32 entries the lowest id is dropped before the new one goes in: with ids 1 to 32
        // held, id 33 removes 1.
        if (m_offers.size() >= kMostOffers)
            m_offers.erase(m_offers.begin());
        // reply().service() is the bus name of the service that answered, which later signals must
        // match.
        m_offers[shown.value()] = {shown.reply().service(), join};
    });
}

void DesktopNotifier::ActionInvoked(uint id, const QString& action, const QDBusMessage& message) {
    const auto offer = m_offers.find(id);
    // A signal is ignored unless its id is known, it comes from the service that showed that
    // notification, and it names the join action.
    if (offer == m_offers.end() || offer->second.service != message.service() || action != QLatin1String(kJoinAction))
        return;
    // The entry is moved out and erased before join runs, so a second click finds nothing and join
    // may itself change m_offers.
    const std::function<void()> join = std::move(offer->second.join);
    m_offers.erase(offer);
    join();
}

// The close reason is ignored, because any close ends the offer.
void DesktopNotifier::NotificationClosed(uint id, uint, const QDBusMessage& message) {
    const auto offer = m_offers.find(id);
    if (offer != m_offers.end() && offer->second.service == message.service())
        m_offers.erase(offer);
}

void DesktopNotifier::InTray(const QString& summary, const QString& body) {
    // The tray icon is created on the first fallback only and then reused; each message stays for
    // 10,000 ms.
    if (!m_pTray) {
        m_pTray = new QSystemTrayIcon(m_icon, this);
        m_pTray->setToolTip(QCoreApplication::applicationName());
    }
    m_pTray->show();
    m_pTray->showMessage(summary, body, QSystemTrayIcon::Information, 10000);
}
