/*
 * An exception type that keeps its own copy of the message alongside std::runtime_error's.
 */
#include "util/KordaxError.h"

KordaxError::KordaxError(const std::string& message)
    : std::runtime_error(message), m_sMessage(message) {}
