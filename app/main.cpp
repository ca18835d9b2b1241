// Program entry: one instance per user. A second start restores the running
// window and ends at once, without a window of its own.
#include "app/AppIcon.h"
#include "app/BrowserEngine.h"
#include "app/SingleInstance.h"
#include "app/StartOptions.h"
#include "app/TfrmMain.h"
#include "app/Translations.h"
#include "config/IConfig.h"
#include "platform/IcmpSocket.h"
#include "util/widgets/AccessiblePress.h"
#include "util/widgets/ScreenFit.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>

namespace {
// The ICMP sockets the window holds at once: the server lists' engine and a trace's.
constexpr int kIcmpSocketsHeld = 2;
}  // namespace

int main(int argc, char* argv[]) {
    const StartOptions options = ReadStartOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.bEnd) {
        std::fputs(options.sOutput.c_str(), options.nExitCode == 0 ? stdout : stderr);
        return options.nExitCode;
    }
    // Where only raw ICMP sockets will do, they are opened now, and every
    // capability is dropped before Qt, the browser or any peer is touched.
    // A refusal only turns Ping and Trace off (the window says so).
    PrepareIcmpSockets(kIcmpSocketsHeld);
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    // The desktop's language unless the player chose English; a settings file
    // that cannot be read is told by the window, in the desktop's language.
    bool englishOnly = false;
    try {
        englishOnly = IConfig::Instance().Get(kEnglishOnly);
    } catch (const std::exception&) {
    }
    SpeakPlayersLanguage(englishOnly);
    const QString title = QString::fromLatin1(TfrmMain::kApplicationTitle);
    QApplication::setApplicationName(title);
    // Dialogs shown without the window (an error at start) carry the icon as well;
    // the desktop matches the windows with the installed desktop entry.
    QApplication::setWindowIcon(AppIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
    // Every window wholly on its screen, however small the screen or large its scale.
    KeepWindowsOnScreen();
    AnswerScreenReaderPressesAtOnce();
    try {
        SingleInstance instance(title);
        // A running instance that does not answer may just be ending: then
        // this start tries once more to be the one.
        if (!instance.TryBecomePrimary() && (instance.RestorePrimary() || !instance.TryBecomePrimary()))
            return 0;
        if (!options.sNewsPage.empty())
            TfrmMain::s_sNewsPage = options.sNewsPage;
        TfrmMain window;
        instance.SetWindow(&window);
        if (options.bCheckAll)
            window.m_pmnuCheckAllClick();
        window.show();
        app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, title, QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
