#pragma once

#include "browser/widgets/WebPane.h"

#include <functional>
#include <string>

class QWebEngineView;

// The current document of an embedded browser as 8-bit text. The engine
// answers asynchronously: the answer comes to a callback from the event
// loop, and at the latest after the time-out, so a page that never answers
// holds nothing up.
namespace WebUtils {

inline constexpr int kAnswerTimeoutMs = WebPane::kAnswerTimeoutMs;

// Asks for the body element's outer HTML as the engine serialises it, with
// CR LF line ends, and calls done once with it: the empty text without an
// HTML body, or when no answer came in time. The engine drops a request that
// meets a navigation it has just refused (a join link the window took
// over), so the question is asked again, with growing waits, until one
// answer comes. done is never called inside this call, nor once the view is gone.
void RequestBodyHtml(QWebEngineView* browser, std::function<void(const std::string& html)> done,
                     int timeoutMs = kAnswerTimeoutMs);

// The document's title; the empty text when there is none.
std::string GetDocumentTitle(QWebEngineView* browser);

}  // namespace WebUtils
