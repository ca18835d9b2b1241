// The window's update check as a service of its own, built without the
// window: the settings it is made from, its findings shown over a plain
// widget, the hand-over told to its host, and a stop that shows nothing.
#include "ScriptedServer.h"
#include "UpdateDialogTesting.h"
#include "app/UpdateCheckRunner.h"
#include "config/IConfig.h"
#include "platform/AppDir.h"
#include "platform/KordaxError.h"
#include "update/widgets/TfrmCheckUpdates.h"
#include "util/widgets/ErrorBox.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>

namespace {
class UpdateCheckRunnerTest : public UpdateDialogTest {
protected:
    UpdateCheckRunnerTest() {
        std::filesystem::copy_file(KORDAX_SOURCE_DIR "/config/KordaxVuraza.cfg", m_dir.Path() + "KordaxVuraza.cfg");
        IConfig::ReleaseInstance();
    }
    void Use(const std::string& url, const std::string& key) {
        IConfig::Instance().SetString("UpdateURL", url);
        IConfig::Instance().SetString("UpdatePublicKey", key);
    }
    std::unique_ptr<UpdateCheckRunner> Runner() {
        UpdateCheckRunner::Host host;
        host.window = &m_window;
        host.saveChangesOnExit = [this] { ++m_nSaved; };
        host.endForUpdate = [this] { ++m_nEnded; };
        host.guarded = [this](const std::function<void()>& body) { RunGuarded(&m_window, body); };
        return std::make_unique<UpdateCheckRunner>(std::move(host));
    }
    bool WaitForEnd(const UpdateCheckRunner& runner) {
        return QTest::qWaitFor([&] { return !runner.Running(); }, 15000);
    }

    QWidget m_window;
    int m_nSaved = 0, m_nEnded = 0;
};
}  // namespace

TEST_F(UpdateCheckRunnerTest, FindingsShowOverItsHostAndUpToDateEndsNothing) {
    Use(m_site.Url(), m_site.PublicKey());
    m_site.WriteCurrent("3.0.0.0", GetRunningExeName());
    auto runner = Runner();
    // Silent: up to date shows nothing.
    runner->Start(true);
    EXPECT_TRUE(runner->Running());
    ASSERT_TRUE(WaitForEnd(*runner));
    EXPECT_TRUE(m_modals.Seen().empty());
    // Asked: the up-to-date dialog, and the program goes on.
    m_modals.Expect(PressCancel());
    runner->Start(false);
    ASSERT_TRUE(WaitForEnd(*runner));
    EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{"TfrmCheckUpdates"});
    EXPECT_EQ(m_nSaved + m_nEnded, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCheckRunnerTest, AStopShowsNothingAndASettingMissingRaises) {
    ScriptedServer hanging({{ScriptedServer::kForever, ""}});
    Use(hanging.Url("update/"), "");
    auto runner = Runner();
    runner->Start(false);
    EXPECT_TRUE(runner->Running());
    runner->Cancel();
    ASSERT_TRUE(WaitForEnd(*runner));
    EXPECT_TRUE(m_modals.Seen().empty());
    EXPECT_EQ(m_nEnded, 0);

    // A settings file without the update's keys fails the start, naming the first it reads.
    std::ofstream(m_dir.Path() + "KordaxVuraza.cfg") << "<CONFIGURATION>\r\n<\\CONFIGURATION>";
    IConfig::ReleaseInstance();
    try {
        runner->Start(false);
        ADD_FAILURE() << "started without its settings";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "Invalid config value: ProxyPassword");
    }
    EXPECT_FALSE(runner->Running());
}
