#pragma once

#include <functional>
#include <string>

class QWidget;

// The program's error box: the message, one OK button. A dialog that is not
// shown yet (a failure while it is being filled) lets its parent own the box.
void ShowErrorBox(QWidget* owner, const std::string& message);

// Runs an event handler's body; the program's failure ends it and is shown in
// the error box ("Unhandled exception !" for a failure without a message),
// and nothing is undone.
void RunGuarded(QWidget* owner, const std::function<void()>& body);
