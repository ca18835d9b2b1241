#pragma once

#include "NamedChild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWebEngineView>
#include <QWidget>

#include <stdexcept>
#include <string>

// The browser engine's view in a browser's place of the main window ("www"
// the lobby, "wwwNews" the news strip). The engine's library is loaded once
// the window has painted itself: this waits for the view up to 20 s, then
// throws naming it.
inline QWebEngineView& WebView(const QObject& window, const char* place) {
    const QWidget& slot = Find<QWidget>(window, place);
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (auto* view = slot.findChild<QWebEngineView*>())
            return *view;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    throw std::logic_error(std::string("no browser came into the window's ") + place);
}
