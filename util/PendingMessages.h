#pragma once

#include <functional>

// Long operations of the core (a ping series, waiting for a process) let the
// window process its pending messages between their steps. The core knows no
// window toolkit: the GUI installs the handler at start-up; without one the
// call does nothing.
void SetPendingMessagesHandler(std::function<void()> handler);
void ProcessPendingMessages();
