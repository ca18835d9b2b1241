#pragma once

#include <QUrl>

#include <functional>
#include <string>

class QWidget;

// A browser pane as the window drives it: one view of the embedded browser
// engine. The engine lives in a library of its own (WebPaneLibrary), loaded
// once the window is on the screen, so nothing here names the engine: the
// window starts, and works without it, when that library is missing.
//
// Every event comes to its handler from the window's event loop. A pane is
// destroyed by its owner, which takes its view with it.
class WebPane {
public:
    enum class Kind {
        Lobby,  // the lobby: its navigations go through the filter, a failed load shows our own page
        News,   // the news strip: a plain view
    };
    // True lets a new navigation go on, false cancels it; told whether it is
    // the main frame's and whether the user clicked a link. Going back,
    // forward or reloading is never asked. It must answer at once: while it
    // runs, the page's script cannot.
    using NavigationFilter = std::function<bool(const QUrl& url, bool mainFrame, bool clicked)>;
    struct Events {
        std::function<void()> urlChanged;
        std::function<void()> loadStarted;
        std::function<void(int percent)> loadProgress;
        std::function<void(bool loaded)> loadFinished;
        NavigationFilter navigation;  // the lobby's only
    };

    // How long a body request waits for the engine by default.
    static constexpr int kAnswerTimeoutMs = 5000;

    virtual ~WebPane() = default;

    // The view, a child of the parent the pane was made with.
    virtual QWidget* View() = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Reload() = 0;
    virtual void Stop() = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual QUrl Url() const = 0;
    // The document's title; the empty text when there is none.
    virtual std::string Title() const = 0;
    // The body element's outer HTML with CR LF line ends, given to done once
    // from the event loop: the empty text without a body or after timeoutMs
    // without an answer, and nothing once the pane is gone.
    virtual void RequestBodyHtml(std::function<void(const std::string& html)> done, int timeoutMs) = 0;
    // The next navigation to this address goes on without asking the filter.
    virtual void PassOnce(const QUrl& url) = 0;
};

// What the engine's library exports: a pane of the kind asked for, its view
// a child of parent, or null when the engine cannot make one.
using MakeWebPaneFunction = WebPane* (*)(QWidget* parent, WebPane::Kind kind, const WebPane::Events& events);
inline constexpr const char* kMakeWebPaneSymbol = "KordaxMakeWebPane";
