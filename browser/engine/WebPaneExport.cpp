// The one entry of the browser engine's library: the window finds it by name
// (WebPaneLibrary) once it is on the screen.
#include "browser/engine/EngineWebPane.h"

#include <QtGlobal>

#include <exception>

extern "C" Q_DECL_EXPORT WebPane* KordaxMakeWebPane(QWidget* parent, WebPane::Kind kind,
                                                    const WebPane::Events& events) {
    try {
        return new EngineWebPane(parent, kind, events);
    } catch (const std::exception&) {
        return nullptr;
    }
}
