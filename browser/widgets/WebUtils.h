#pragma once

#include <string>

class QWebEngineView;

// The current document of an embedded browser as 8-bit text. The engine
// answers asynchronously; each call waits in a local event loop for at most
// the time-out, so a page that never answers cannot hang the window.
namespace WebUtils {

inline constexpr int kAnswerTimeoutMs = 5000;

// The body element's outer HTML as the engine serialises it, with CR LF line
// ends; the empty text without an HTML body, or when no answer came in time.
std::string GetBodyHtml(QWebEngineView* browser, int timeoutMs = kAnswerTimeoutMs);

// The document's title; the empty text when there is none.
std::string GetDocumentTitle(QWebEngineView* browser);

}  // namespace WebUtils
