#pragma once

#include "platform/UniqueFd.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

// One running program per user. The first process takes an flock() on a file in
// the user's runtime directory and listens on a local socket beside it; a later
// process finds the lock taken and asks the first, over that socket, to bring its
// window back. The kernel drops an flock() when its process dies, even by
// SIGKILL, so a crashed instance never blocks the next start (a pid file or a
// socket probe alone could be stale or reused).
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // key: the application title ("Kordax Rarizu") and the user id.
    explicit SingleInstance(const QString& applicationTitle, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance (lock taken, restore server listening).
    bool TryBecomePrimary();
    // Second process: asks the running instance to restore itself; true when it confirmed.
    bool RestorePrimary(int timeoutMs = 2000);
    // The primary shows this window normal (also from minimised), raises and activates it on a restore request.
    void SetWindow(QWidget* window);

private:
    bool PrimaryAnswers();
    void Listen();
    void OnNewConnection();
    void OnRequest(QLocalSocket* socket);
    void RestoreWindow();

    QString m_sLockPath;
    QString m_sServerPath;
    UniqueFd m_lockFd;
    bool m_bPrimary = false;
    QLocalServer* m_pServer = nullptr;
    QPointer<QWidget> m_pWindow;
};
