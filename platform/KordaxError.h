#pragma once

#include <stdexcept>
#include <string>

// The program's one exception type: it carries the message text that an
// event handler shows in its error box.
class KordaxError : public std::runtime_error {
public:
    explicit KordaxError(const std::string& message);

    const std::string& Message() const { return m_sMessage; }

private:
    std::string m_sMessage;
};

// The program's message for a failed system call: the text, CR LF, "Error: "
// and the error's number (errno, or the code a call answered).
std::string SystemErrorMessage(const std::string& text, int code);
