#include "app/SingleInstance.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {
constexpr char kRestoreRequest[] = "restore\n";
constexpr char kRestoreAnswer[] = "ok";
// A request line is a single short word; anything longer is not ours.
constexpr qint64 kMaxRequestBytes = 64;
// A peer that connects and never speaks is dropped after this.
constexpr int kIdlePeerMs = 5000;
// While the first instance is still starting, its lock is taken before its
// socket listens: the second one retries the connection at this pace.
constexpr unsigned long kRetryMs = 50;

QString RuntimeDirectory() {
    // The user's runtime directory is private (0700), so no other user can squat
    // or reach the socket; Qt creates a private fallback when XDG_RUNTIME_DIR is unset.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

QString InstanceName(const QString& applicationTitle) {
    QString title = applicationTitle;
    title.replace(QLatin1Char('/'), QLatin1Char('_'));
    return title + QLatin1Char('-') + QString::number(::getuid());
}
}  // namespace

SingleInstance::SingleInstance(const QString& applicationTitle, QObject* parent) : QObject(parent) {
    const QString base = RuntimeDirectory() + QLatin1Char('/') + InstanceName(applicationTitle);
    m_sServerPath = base;
    m_sLockPath = base + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() {
    // The socket goes first: once the lock is released a new primary may create
    // its own socket under the same name, which a late close here would remove.
    delete m_pServer;
    m_pServer = nullptr;
    // The lock file itself stays: unlinking a file another process may be about
    // to lock would let two processes hold locks on two different files.
    m_lockFd.Reset();
}

bool SingleInstance::TryBecomePrimary() {
    if (m_bPrimary)
        return true;
    // Close-on-exec: a program started from the launch bar must not inherit the
    // lock and keep it after we end.
    const QByteArray path = QFile::encodeName(m_sLockPath);
    UniqueFd lock(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.Valid()) {
        if (::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0)
            m_lockFd = std::move(lock);
        else if (errno == EWOULDBLOCK)
            return false;
    }
    // Without a usable lock (no runtime directory, a file system without flock)
    // the program must still start: only a primary that answers keeps it out.
    if (!m_lockFd.Valid()) {
        qWarning("SingleInstance: cannot lock %s; relying on the restore socket alone", path.constData());
        if (PrimaryAnswers())
            return false;
    }
    m_bPrimary = true;
    Listen();
    return true;
}

bool SingleInstance::PrimaryAnswers() {
    QLocalSocket socket;
    socket.connectToServer(m_sServerPath);
    return socket.waitForConnected(500);
}

void SingleInstance::Listen() {
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    // A socket file left by a crashed instance would make listen() fail; with the
    // lock held (or no primary answering) nobody else is using it.
    QLocalServer::removeServer(m_sServerPath);
    if (!m_pServer->listen(m_sServerPath))
        qWarning("SingleInstance: cannot listen on %s: %s", qPrintable(m_sServerPath),
                 qPrintable(m_pServer->errorString()));
}

bool SingleInstance::RestorePrimary(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(m_sServerPath);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(kRestoreRequest);
            if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
                return false;
            while (!socket.canReadLine())
                if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                    return false;
            return socket.readLine().trimmed() == kRestoreAnswer;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(std::min<unsigned long>(kRetryMs, static_cast<unsigned long>(deadline.remainingTime())));
    }
}

void SingleInstance::SetWindow(QWidget* window) {
    m_pWindow = window;
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnRequest(socket); });
        QTimer::singleShot(kIdlePeerMs, socket, [socket] { socket->abort(); });
        // The request may have arrived together with the connection.
        if (socket->bytesAvailable() > 0)
            OnRequest(socket);
    }
}

void SingleInstance::OnRequest(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes)
            socket->abort();
        return;
    }
    const QByteArray request = socket->readLine(kMaxRequestBytes);
    if (request != kRestoreRequest) {
        socket->abort();
        return;
    }
    RestoreWindow();
    socket->write(kRestoreAnswer);
    socket->write("\n");
    socket->flush();
    socket->disconnectFromServer();
}

void SingleInstance::RestoreWindow() {
    if (m_pWindow) {
        // Only the minimised flag goes: a window that was maximised before it was
        // minimised comes back maximised.
        m_pWindow->setWindowState(m_pWindow->windowState() & ~Qt::WindowMinimized);
        m_pWindow->show();
        m_pWindow->raise();
        m_pWindow->activateWindow();
    }
    // A modal dialog (the install note, the options dialog during start-up) is
    // what the user must see and answer, so it comes to the front as well.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}
