// The main window's fixture for the tests of the windows on other desktops
// and in other languages, with every dialog of the program made over it.
#pragma once

#include "NamedChild.h"
#include "TfrmMainFixture.h"

#include "app/TfrmAbout.h"
#include "app/TfrmIntro.h"
#include "app/TfrmTellMeWhen.h"
#include "browser/widgets/TfrmGetServerInfo.h"
#include "config/widgets/TfrmConfig.h"
#include "history/widgets/TfrmHistory.h"
#include "icmp/widgets/TfrmTrace.h"
#include "serverlists/widgets/TfrmAddServer.h"
#include "update/AutoUpdate.h"
#include "update/UpdateTrust.h"
#include "update/widgets/TfrmCheckUpdates.h"
#include "update/widgets/TfrmDownloadUpdates.h"

#include "../update/UpdateSiteFiles.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

// Every dialog of the program, made over the main window.
struct DialogMaker {
    const char* name;
    std::function<std::unique_ptr<QWidget>(QWidget* owner)> make;
};

inline std::vector<DialogMaker> Dialogs(const AutoUpdateCfg& descriptor, const AutoUpdateCurrent& current,
                                 const UpdateTrust& trust) {
    return {
        {"About", [](QWidget* o) { return std::make_unique<TfrmAbout>(o); }},
        {"install note", [](QWidget* o) { return std::make_unique<TfrmIntro>(o); }},
        {"Options", [](QWidget* o) { return std::make_unique<TfrmConfig>(o, IConfig::Instance()); }},
        {"Add Server", [](QWidget* o) { return std::make_unique<TfrmAddServer>(o); }},
        {"trace window", [](QWidget* o) { return std::make_unique<TfrmTrace>(o, "127.0.0.1"); }},
        {"new version", [&](QWidget* o) { return std::make_unique<TfrmCheckUpdates>(descriptor, false, o); }},
        {"up to date", [&](QWidget* o) { return std::make_unique<TfrmCheckUpdates>(current, true, o); }},
        {"download",
         [&](QWidget* o) {
             // Its look before the run; the run itself is not wanted here.
             auto dialog = std::make_unique<TfrmDownloadUpdates>(descriptor, trust, o);
             dialog->HoldRun();
             return dialog;
         }},
        {"server info",
         [](QWidget* o) { return std::make_unique<TfrmGetServerInfo>(o, 0, nullptr, "", "", "", "1"); }},
    };
}

class DesktopFitTest : public TfrmMainTest {
protected:
    DesktopFitTest() {
        m_descriptor.Parse(UpdateSiteFiles::Descriptor(UpdateSiteFiles::Version(
            "3.1.0.0", "December 2026", UpdateSiteFiles::Info("Notes") + UpdateSiteFiles::Info("More notes"))));
        m_current.Parse(UpdateSiteFiles::Current("3.1.0.0"));
    }

    // Under a window manager a window is where it stays once the manager has
    // framed it and the last look at its frame is done; elsewhere at once.
    static void Settled(QWidget* window) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        // Framed, and the frame the same for 400 ms (the manager tells its
        // parts one at a time, later on a busy machine).
        static_cast<void>(QTest::qWaitForWindowExposed(window, 3000));
        WaitFor(
            [window] {
                const QRect frame = window->frameGeometry();
                return frame.height() > window->geometry().height() && frame.contains(window->geometry());
            },
            5000);
        QRect last = window->frameGeometry();
        QElapsedTimer still;
        still.start();
        WaitFor(
            [&] {
                if (window->frameGeometry() != last) {
                    last = window->frameGeometry();
                    still.restart();
                }
                return still.elapsed() >= 400;
            },
            5000);
    }

    // Each dialog made over owner and shown, for look to inspect.
    void EachDialogShown(QWidget* owner, const std::function<void(QWidget& dialog, const char* name)>& look) {
        for (const DialogMaker& d : Dialogs(m_descriptor, m_current, m_trust)) {
            SCOPED_TRACE(d.name);
            std::unique_ptr<QWidget> dialog = d.make(owner);
            dialog->show();
            Settled(dialog.get());
            look(*dialog, d.name);
            dialog->hide();
        }
    }

    AutoUpdateCfg m_descriptor{"http://127.0.0.1:1/update/"};
    AutoUpdateCurrent m_current;
    UpdateTrust m_trust{"", 1000};
};

// The windows a server's row opens, besides the dialogs.
inline std::vector<DialogMaker> ServerWindows() {
    return {
        {"History",
         [](QWidget* o) {
             TfrmHistory::Source source;
             source.nowMs = [] { return int64_t{0}; };
             source.recent = [](int64_t) { return std::vector<HistorySample>(); };
             source.all = [](const std::vector<HistorySample>&, const std::function<void(const HistorySample&)>&) {};
             return std::make_unique<TfrmHistory>(o, "Arena", "10.0.0.1:7777", std::move(source));
         }},
        {"Tell me when",
         [](QWidget* o) { return std::make_unique<TfrmTellMeWhen>(o, "10.0.0.1:7777", std::vector<AlertRule>(), 100, 16); }},
    };
}
