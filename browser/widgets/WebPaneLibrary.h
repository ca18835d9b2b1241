#pragma once

#include "browser/widgets/WebPane.h"

#include <QString>

#include <memory>

class QWidget;

// The browser engine's library (kordax-web.so beside the program), loaded on
// the window's thread the first time a pane is made, and kept for the run.
// Before it is loaded, the engine's helper program is looked for where the
// engine looks: a missing one would end the whole program at the engine's
// start, a missing library only the lobby.
namespace WebPaneLibrary {

// A pane of the kind asked for, its view a child of parent; null when the
// engine cannot be had, and Missing() says why.
std::unique_ptr<WebPane> Make(QWidget* parent, WebPane::Kind kind, const WebPane::Events& events);

// What keeps the browser from starting, in the player's words; empty while
// nothing does (or nothing was tried yet). Standard error is told once.
QString Missing();

// The library's file: beside the program.
QString DefaultPath();

// The library to load instead of the one beside the program, at the next
// Make; a library loaded before stays loaded, unused. For the tests, which hide it.
void UseLibrary(const QString& path);

}  // namespace WebPaneLibrary
