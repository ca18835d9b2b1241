#pragma once

#include "../app/NamedChild.h"
#include "TempAppDir.h"
#include "config/IConfig.h"
#include "config/widgets/TfrmConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace options_test {

using Entries = std::vector<IConfig::Entry>;

// The settings file shipped with the program.
inline Entries ShippedEntries() {
    std::ifstream in(std::string(KORDAX_SOURCE_DIR) + "/config/KordaxVuraza.cfg", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return IConfig::Parse(text.str());
}

// The shipped file plus three launch entries: the game with an argument, and two others.
inline Entries FixtureEntries() {
    Entries entries = ShippedEntries();
    entries.insert(entries.end(), {
                                      {"LaunchName0", "Kordax"},
                                      {"LaunchPath0", "/old/games/Kordax.exe -x"},
                                      {"LaunchName1", "Shell"},
                                      {"LaunchPath1", "/bin/sh"},
                                      {"LaunchName2", "Env"},
                                      {"LaunchPath2", "/usr/bin/env"},
                                  });
    return entries;
}

inline void SetValue(Entries& entries, const std::string& key, const std::string& value) {
    for (auto& entry : entries)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    ADD_FAILURE() << "fixture has no key " << key;
}

inline Entries Without(Entries entries, const std::string& key) {
    std::erase_if(entries, [&](const IConfig::Entry& e) { return e.first == key; });
    return entries;
}

// The controls that show one key each, by kind, by their names.
using Edit = const char*;
using Check = const char*;

inline const std::vector<std::pair<std::string, Edit>> kTextEdits = {
    {"KordaxFolder", "m_ptxtKordaxFolder"},
    {"HomePageBrowser", "m_ptxtHomePageBrowser"},
    {"PlayStatsLink", "m_ptxtPlayStatsLink"},
    {"BrowseVexaLink", "m_ptxtBrowseVexaLink"},
    {"BrowsePublicLink", "m_ptxtBrowsePublicLink"},
    {"BrowsePrivateLink", "m_ptxtBrowsePrivateLink"},
    {"JoinLink", "m_ptxtJoinLink"},
    {"WindowsRunner", "m_ptxtWindowsRunner"},
    {"ProxyServer", "m_ptxtProxyServer"},
    {"ProxyUserName", "m_ptxtProxyUserName"},
    {"ProxyPassword", "m_ptxtProxyPassword"},
    {"StatLoginName", "m_ptxtStatLoginName"},
    {"StatPassword", "m_ptxtStatPassword"},
    {"JoinStatsLink", "m_ptxtJoinStatsLink"},
    {"LoginStatsLink", "m_ptxtLoginStatsLink"},
};

inline const std::vector<std::pair<std::string, Edit>> kDigitEdits = {
    {"PingNumberOfPings", "m_ptxtPingNumberOfPings"},
    {"PingNumberOfBytesInPing", "m_ptxtPingNumberOfBytesInPing"},
    {"PingTimeOutPing", "m_ptxtPingTimeOutPing"},
    {"PingGreenMaxPing", "m_ptxtPingGreenMaxPing"},
    {"PingGreenMaxLoss", "m_ptxtPingGreenMaxLoss"},
    {"PingYellowMaxPing", "m_ptxtPingYellowMaxPing"},
    {"PingYellowMaxLoss", "m_ptxtPingYellowMaxLoss"},
    {"TraceNumberOfPings", "m_ptxtTraceNumberOfPings"},
    {"TraceNumberOfBytesInPing", "m_ptxtTraceNumberOfBytesInPing"},
    {"TraceTimeOutPing", "m_ptxtTraceTimeOutPing"},
    {"TraceGreenMaxRange", "m_ptxtTraceGreenMaxRange"},
    {"TraceGreenMaxLoss", "m_ptxtTraceGreenMaxLoss"},
    {"TraceYellowMaxRange", "m_ptxtTraceYellowMaxRange"},
    {"TraceYellowMaxLoss", "m_ptxtTraceYellowMaxLoss"},
    {"TraceMaxHops", "m_ptxtTraceMaxHops"},
    {"TraceRepeatInterval", "m_ptxtTraceRepeatInterval"},
    {"DefaultPort", "m_ptxtDefaultPort"},
    {"DefaultVexaPort", "m_ptxtDefaultVexaPort"},
    {"RetrieveTimeout", "m_ptxtRetrieveTimeout"},
    {"ProxyPort", "m_ptxtProxyPort"},
    {"MaxUpdateFileMB", "m_ptxtMaxUpdateFileMB"},
};

inline const std::vector<std::pair<std::string, Check>> kChecks = {
    {"TraceResolveNames", "m_pchkTraceResolveNames"},
    {"TraceDontResolveFirstHop", "m_pchkTraceDontResolveFirstHop"},
    {"CloseVurazaOnJoin", "m_pchkCloseVurazaOnJoin"},
    {"AutoCreateOnExit", "m_pchkAutoCreateOnExit"},
    {"AutoSaveOnExit", "m_pchkAutoSaveOnExit"},
    {"KeepHistoryOnDisk", "m_pchkKeepHistoryOnDisk"},
    {"EnglishOnly", "m_pchkEnglishOnly"},
    {"ProxyAuth", "m_pchkProxyAuth"},
    {"UseExpressLogin", "m_pchkUseExpressLogin"},
};

// Brings the page that holds the control to the front.
inline void ShowPageOf(TfrmConfig& dialog, QWidget* control) {
    for (int i = 0; i < Child<QTabWidget>(dialog, "m_ppgcOptions")->count(); ++i)
        if (Child<QTabWidget>(dialog, "m_ppgcOptions")->widget(i)->isAncestorOf(control))
            Child<QTabWidget>(dialog, "m_ppgcOptions")->setCurrentIndex(i);
}

// The dialog with its file chooser answered by the test: every call is
// recorded, and the prepared answer is returned (empty: cancelled).
class TestDialog : public TfrmConfig {
public:
    using TfrmConfig::TfrmConfig;

    struct Call {
        QString title;
        QStringList filters;
    };
    std::vector<Call> calls;
    QString answer;

protected:
    QString ChooseOpenFile(const QString& title, const QStringList& filters, const QString&) override {
        calls.push_back({title, filters});
        return answer;
    }
};

// Answers every modal message box with its OK button and records it, so a
// handler that shows one runs to its end and no box can block a test.
class BoxAnswerer {
public:
    BoxAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }

    struct Box {
        QString text;
        QMessageBox::Icon icon;
        int buttons;
    };
    std::vector<Box> boxes;

    QString Texts() const {
        QStringList all;
        for (const Box& b : boxes)
            all << b.text;
        return all.join(" | ");
    }

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxes.push_back({box->text(), box->icon(), int(box->buttons().size())});
        box->button(QMessageBox::Ok)->click();
    }

    QTimer m_timer;
};

class OptionsTest : public ::testing::Test {
protected:
    // Writes the settings file, loads the store from it and shows the dialog over it.
    std::unique_ptr<TestDialog> Open(const Entries& entries) {
        IConfig::ReleaseInstance();
        m_dir.Write("KordaxVuraza.cfg", IConfig::Serialize(entries));
        auto dialog = std::make_unique<TestDialog>(nullptr, IConfig::Instance());
        dialog->show();
        // Under a bare X server (no window manager) the window takes the focus
        // only once it is mapped.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    static IConfig& Store() { return IConfig::Instance(); }
    static std::string Stored(const std::string& key) { return IConfig::Instance().GetStringOrEmpty(key); }

    TempAppDir m_dir;
    BoxAnswerer m_boxes;  // made before any dialog, so no box can block
};

}  // namespace options_test
