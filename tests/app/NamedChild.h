#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// A child of a window (a widget, action or timer) by its object name, which is
// its member's name: Find<QAction>(window, "m_ptbSave"). A child that is not
// there, or not of that kind, throws an exception that names it, so a test
// fails saying which. The benchmarks and the README's tools reach the main
// window's children the same way.
template <class T>
T& Find(const QObject& window, const char* name) {
    if (T* child = window.findChild<T*>(QString::fromLatin1(name)))
        return *child;
    throw std::logic_error(std::string("the window has no ") + T::staticMetaObject.className() + " named " + name);
}

// The same as a pointer, where a test hands the control on.
template <class T>
T* Child(const QObject& window, const char* name) {
    return &Find<T>(window, name);
}
