#include "browser/engine/WebUtils.h"

#include "util/widgets/QtText.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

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

namespace {
// One request for the body: asked again, with growing waits, until one
// answer comes or the time is up.
struct BodyRequest {
    QPointer<QWebEngineView> view;
    QPointer<QWebEnginePage> page;
    QElapsedTimer elapsed;
    int timeoutMs = kAnswerTimeoutMs;
    int waitMs = 25;
    bool answered = false;
    std::function<void(const std::string&)> done;

    void Answer(const std::string& html) {
        if (answered)
            return;
        answered = true;
        done(html);
    }
};

void AskForBody(const std::shared_ptr<BodyRequest>& request) {
    if (request->answered)
        return;
    const qint64 left = request->timeoutMs - request->elapsed.elapsed();
    if (!request->page || !request->view || left <= 0) {
        request->Answer({});
        return;
    }
    // An answer may come after the request has given up: it finds it answered.
    request->page->runJavaScript(
        QStringLiteral("document.body ? document.body.outerHTML : ''"),
        [request](const QVariant& result) { request->Answer(WithCrLf(FromQString(result.toString()))); });
    const int wait = int(std::min<qint64>(request->waitMs, left));
    request->waitMs *= 2;
    QTimer::singleShot(wait, request->view.data(), [request] { AskForBody(request); });
}
}  // namespace

void RequestBodyHtml(QWebEngineView* browser, std::function<void(const std::string& html)> done, int timeoutMs) {
    auto request = std::make_shared<BodyRequest>();
    request->view = browser;
    request->page = browser ? browser->page() : nullptr;
    request->timeoutMs = timeoutMs;
    request->done = std::move(done);
    request->elapsed.start();
    if (!request->page) {
        // Told from the event loop, as every other answer is.
        if (browser)
            QTimer::singleShot(0, browser, [request] { request->Answer({}); });
        else
            QTimer::singleShot(0, [request] { request->Answer({}); });
        return;
    }
    AskForBody(request);
}

std::string GetDocumentTitle(QWebEngineView* browser) {
    if (!browser || !browser->page())
        return {};
    return FromQString(browser->page()->title());
}

}  // namespace WebUtils
