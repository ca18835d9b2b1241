#pragma once

#include <QCursor>
#include <optional>

// A scoped busy cursor made at the start of a command. It saves the cursor in
// force, shows the given one and puts the saved one back when it dies, also
// when the command ends by an exception; each object restores exactly what it
// found, so nesting works in any order.
class WaitCursor {
public:
    static constexpr short Hourglass = -11;    // commands
    static constexpr short AppStarting = -19;  // the trace window

    explicit WaitCursor(short cursorId = Hourglass);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    static Qt::CursorShape ShapeOf(short cursorId);

private:
    std::optional<QCursor> m_saved;  // empty: no override cursor was in force
};
