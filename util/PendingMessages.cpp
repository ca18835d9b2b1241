/*
 * Holds the one installed handler in a function-local static and calls it only when one is set.
 */
#include "util/PendingMessages.h"

#include <utility>

namespace {
std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void SetPendingMessagesHandler(std::function<void()> handler) {
    Handler() = std::move(handler);
}

void ProcessPendingMessages() {
    if (Handler())
        Handler()();
}
