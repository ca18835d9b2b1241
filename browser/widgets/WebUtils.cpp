#include "browser/widgets/WebUtils.h"

#include "util/widgets/QtText.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

namespace WebUtils {

namespace {
// Every line break becomes CR LF, whatever the page itself used.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

std::string GetBodyHtml(QWebEngineView* browser, int timeoutMs) {
    if (!browser || !browser->page())
        return {};
    // An answer may come after the wait has given up: it must find nothing of this frame.
    struct Answer {
        bool done = false;
        QString html;
        QEventLoop loop;
    };
    auto answer = std::make_shared<Answer>();
    std::weak_ptr<Answer> weak = answer;
    QPointer<QWebEnginePage> page = browser->page();
    // The engine drops a request that meets a navigation it has just refused
    // (a join link the window took over): the question is asked again, with
    // growing waits, until one answer comes or the time is up.
    QElapsedTimer elapsed;
    elapsed.start();
    for (int wait = 25; !answer->done && page && elapsed.elapsed() < timeoutMs; wait *= 2) {
        page->runJavaScript(QStringLiteral("document.body ? document.body.outerHTML : ''"),
                            [weak](const QVariant& result) {
                                if (auto a = weak.lock(); a && !a->done) {
                                    a->html = result.toString();
                                    a->done = true;
                                    a->loop.quit();
                                }
                            });
        if (answer->done)
            break;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &answer->loop, &QEventLoop::quit);
        timer.start(std::min<int>(wait, timeoutMs - int(elapsed.elapsed())));
        answer->loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return answer->done ? WithCrLf(FromQString(answer->html)) : std::string();
}

std::string GetDocumentTitle(QWebEngineView* browser) {
    if (!browser || !browser->page())
        return {};
    return FromQString(browser->page()->title());
}

}  // namespace WebUtils
