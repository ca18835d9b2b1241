#include "app/SingleInstance.h"
#include "query/ChildProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

namespace {
const std::string kProbe = std::string(KORDAX_BIN_DIR) + "/SingleInstanceProbe";
const std::string kTitle = "Kordax Rarizu";

// Each test gets its own runtime directory, so it neither meets a running
// program nor another test.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_savedRuntime); }

    std::unique_ptr<ChildProcess> Probe(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"/usr/bin/env", "QT_QPA_PLATFORM=offscreen",
                                      "XDG_RUNTIME_DIR=" + m_runtime.path().toStdString(), kProbe, kTitle};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<ChildProcess>(argv);
    }

    // Reads lines until one equals want (true) or the output stalls for ms.
    static bool WaitForLine(ChildProcess& child, const std::string& want, uint32_t ms = 5000) {
        for (std::string line; child.ReadLine(line, ms);)
            if (line == want)
                return true;
        return false;
    }

    // Starts the first instance in the given window state and waits until it
    // is listening with that window shown but not active. Answers its pid.
    int StartPrimary(std::unique_ptr<ChildProcess>& child, const std::string& start, const std::string& state) {
        child = Probe({start, "15"});
        std::string line;
        EXPECT_TRUE(child->ReadLine(line, 5000)) << child->Err();
        EXPECT_EQ(line.rfind("primary pid=", 0), 0u) << line;
        const int pid = line.size() > 12 ? std::stoi(line.substr(12)) : -1;
        EXPECT_TRUE(child->ReadLine(line, 5000));
        EXPECT_EQ(line, "state=" + state + " active=0");
        EXPECT_TRUE(WaitForLine(*child, "ready")) << child->Out();
        return pid;
    }

    // A second start: no window, the first confirmed the restore, exit 0.
    void RunSecond() {
        std::string out, err;
        EXPECT_EQ(ChildProcess::Run({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen",
                                     "XDG_RUNTIME_DIR=" + m_runtime.path().toStdString(), kProbe, kTitle},
                                    out, err, 5000),
                  0)
            << err;
        EXPECT_EQ(out, "second restored=1 windows=0\n") << err;
    }

    QTemporaryDir m_runtime;
    QByteArray m_savedRuntime;
};

// The second start restores the running window (keeping a maximised one
// maximised), raises and activates it.
TEST_F(SingleInstanceTest, SecondStartRestoresTheFirst) {
    struct Case {
        std::string start, state, after;
    };
    const std::vector<Case> cases = {
        {"minimized", "minimized", "state=normal active=1"},
        {"maximized-minimized", "maximized+minimized", "state=maximized active=1"},
    };
    for (const auto& [start, state, after] : cases) {
        SCOPED_TRACE(start);
        std::unique_ptr<ChildProcess> first;
        StartPrimary(first, start, state);
        RunSecond();
        EXPECT_TRUE(WaitForLine(*first, after)) << first->Out() << first->Err();
    }
}

// SIGKILL leaves the lock file and the socket file behind; the next start
// still becomes the instance, and a start after that restores it.
TEST_F(SingleInstanceTest, StaleLockDoesNotBlockTheNextStart) {
    std::unique_ptr<ChildProcess> crashed;
    const int pid = StartPrimary(crashed, "minimized", "minimized");
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    int code = 0;
    ASSERT_TRUE(crashed->Wait(5000, code));
    EXPECT_EQ(code, 128 + SIGKILL);
    const QString base = m_runtime.path() + "/" + QString::fromStdString(kTitle) + "-" + QString::number(::getuid());
    EXPECT_TRUE(QFileInfo::exists(base + ".lock"));
    EXPECT_TRUE(QFileInfo::exists(base));

    std::unique_ptr<ChildProcess> next;
    StartPrimary(next, "minimized", "minimized");
    RunSecond();
    EXPECT_TRUE(WaitForLine(*next, "state=normal active=1")) << next->Out() << next->Err();
}

// Other programs of the same user may reach the socket: junk, an oversized
// line, a peer that hangs up before the answer or never speaks must neither
// take the instance down nor keep the next start from restoring it.
TEST_F(SingleInstanceTest, StrayPeersDoNotDisturbTheInstance) {
    std::unique_ptr<ChildProcess> first;
    StartPrimary(first, "minimized", "minimized");
    const QString path = m_runtime.path() + "/" + QString::fromStdString(kTitle) + "-" + QString::number(::getuid());
    QLocalSocket idle;
    idle.connectToServer(path);
    ASSERT_TRUE(idle.waitForConnected(2000));
    for (const QByteArray& payload : {QByteArray("junk\n"), QByteArray(5000, 'x'), QByteArray("restore\n")}) {
        QLocalSocket peer;
        peer.connectToServer(path);
        ASSERT_TRUE(peer.waitForConnected(2000));
        peer.write(payload);
        ASSERT_TRUE(peer.waitForBytesWritten(2000));
        peer.abort();
    }
    RunSecond();
    EXPECT_TRUE(WaitForLine(*first, "state=normal active=1")) << first->Out() << first->Err();
    int code = 0;
    EXPECT_FALSE(first->Wait(200, code)) << "the instance ended: " << first->Err();
}

// The lock is not inherited: a program the instance started (the game, from the
// launch bar) and that outlives it does not keep the next start out. In one
// process, two guards behave as two processes would: flock belongs to the open file.
TEST_F(SingleInstanceTest, LockNotInheritedByStartedPrograms) {
    auto first = std::make_unique<SingleInstance>(QString::fromStdString(kTitle));
    ASSERT_TRUE(first->TryBecomePrimary());
    EXPECT_TRUE(first->TryBecomePrimary());
    EXPECT_FALSE(SingleInstance(QString::fromStdString(kTitle)).TryBecomePrimary());

    ChildProcess game({"/bin/sh", "-c", "echo started; exec sleep 10"});
    // Only a program that is running (past its exec) has dropped the close-on-exec files.
    std::string line;
    ASSERT_TRUE(game.ReadLine(line, 5000));
    first.reset();
    SingleInstance next(QString::fromStdString(kTitle));
    EXPECT_TRUE(next.TryBecomePrimary());
}
}  // namespace
