/*
 * Stores the exception's text and formats a failed system call as its text, CR LF and error
 * number.
 */
#include "platform/KordaxError.h"

KordaxError::KordaxError(const std::string& message) : std::runtime_error(message), m_sMessage(message) {}

std::string SystemErrorMessage(const std::string& text, int code) {
    return text + "\r\nError: " + std::to_string(code);
}
