#pragma once

#include "platform/KordaxError.h"

#include <functional>
#include <string>

// The message of the program's error that an action raises, or "(no error)".
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const KordaxError& e) {
        return e.Message();
    }
    return "(no error)";
}
