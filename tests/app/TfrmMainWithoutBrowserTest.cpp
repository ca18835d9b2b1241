// A packaging fault: the browser engine's library, or the engine's helper
// program, is missing. The window starts all the same, with the list and
// every server command, and says once what is missing.
#include "NamedChild.h"
#include "TfrmMainFixture.h"

#include "browser/widgets/WebPaneLibrary.h"
#include "serverlists/ServerItem.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QTreeView>
#include <QWebEngineView>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {
struct MissingPart {
    const char* name;
    const char* said;  // what the lobby's place says is missing
};

void PrintTo(const MissingPart& part, std::ostream* out) {
    *out << part.name;
}

class TfrmMainWithoutBrowserTest : public TfrmMainTest, public ::testing::WithParamInterface<MissingPart> {
protected:
    void TearDown() override {
        TfrmMainTest::TearDown();
        ::unsetenv("QTWEBENGINEPROCESS_PATH");
        WebPaneLibrary::UseLibrary(WebPaneLibrary::DefaultPath());
    }
};

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}
}  // namespace

TEST_P(TfrmMainWithoutBrowserTest, TheWindowTheListAndPingWorkAndTheMissingPartIsNamedOnce) {
    const std::string missing = m_dir.Path() + "not-installed";
    if (std::string(GetParam().name) == "library")
        WebPaneLibrary::UseLibrary(ToQString(missing + "/kordax-web.so"));
    else
        ::setenv("QTWEBENGINEPROCESS_PATH", (missing + "/QtWebEngineProcess").c_str(), 1);
    Set("PingNumberOfPings", "2");
    Set("PingTimeOutPing", "500");
    Set("BrowserHeight", "70");
    WriteLists({{"Main", {{"127.0.0.1", "9", "Home", ""}}}});
    ::testing::internal::CaptureStderr();
    TfrmMain& window = Start();

    // The lobby's place says what is missing, in words and with the path.
    ASSERT_TRUE(WaitFor([&] { return window.findChild<QLabel*>("wwwMissing") != nullptr; }, 10000));
    const std::string said = FromQString(Find<QLabel>(window, "wwwMissing").text());
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
    EXPECT_NE(said.find(missing), std::string::npos) << said;
    EXPECT_EQ(window.findChild<QWebEngineView*>(), nullptr);
    EXPECT_TRUE(Find<QFrame>(window, "m_ppnlNews").isHidden());
    for (const char* command : {"m_ptbHome", "m_ptbRefresh", "m_ptbBack", "m_ptbForward"})
        EXPECT_FALSE(Find<QAction>(window, command).isEnabled()) << command;
    // The browser commands do nothing, and no box comes.
    Find<QAction>(window, "m_ptbHome").trigger();
    Find<QAction>(window, "m_ptbStop").trigger();

    // The list and Ping.
    ShownRows rows(window);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Text(0, 1), "Home");
    rows.Select(0);
    Find<QAction>(window, "m_ptbPing").trigger();
    ASSERT_TRUE(WaitFor([&] { return rows.Entry(0)->Data().m_Stats.Count == 2; }, 10000));
    EXPECT_EQ(rows.Text(0, 11), "0%");
    EXPECT_TRUE(m_modals.Seen().empty());

    m_modals.Expect(ModalAnswerer::Press(QMessageBox::No));  // the figures need no saving
    CloseAndDestroy();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, GetParam().said), 1u) << err;
    // The strip's height is the one it had, for the next start that has a browser.
    EXPECT_EQ(SettingValue("BrowserHeight"), "70");
}

INSTANTIATE_TEST_SUITE_P(MissingParts, TfrmMainWithoutBrowserTest,
                         ::testing::Values(MissingPart{"library", "the browser's library is missing"},
                                           MissingPart{"helper", "the browser's helper program is missing"}),
                         [](const auto& info) { return std::string(info.param.name); });
