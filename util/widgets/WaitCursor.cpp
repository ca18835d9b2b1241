/*
 * Maps a cursor id to a Qt shape and overrides the application cursor for a scope, restoring what
 * was in force.
 */
#include "util/widgets/WaitCursor.h"

#include <QGuiApplication>

Qt::CursorShape WaitCursor::ShapeOf(short cursorId) {
    switch (cursorId) {
    case Hourglass: return Qt::WaitCursor;
    case AppStarting: return Qt::BusyCursor;
    default: return Qt::ArrowCursor;
    }
}

WaitCursor::WaitCursor(short cursorId) {
    const QCursor wanted(ShapeOf(cursorId));
    if (const QCursor* current = QGuiApplication::overrideCursor()) {
        // Changed in place, not pushed, so the override stack keeps one entry.
        m_saved = *current;
        QGuiApplication::changeOverrideCursor(wanted);
    } else {
        QGuiApplication::setOverrideCursor(wanted);
    }
}

WaitCursor::~WaitCursor() {
    if (m_saved && QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(*m_saved);
    else if (m_saved)
        QGuiApplication::setOverrideCursor(*m_saved);
    else
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}
