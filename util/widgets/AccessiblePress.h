#pragma once

// A screen reader's press of a push or tool button answers at once: the
// button is clicked from the event loop after the answer. Qt clicks it while
// the screen reader waits, so a button that opens a modal dialog (Options,
// About, a question) would keep the screen reader waiting until that dialog
// closed, and it gives up after some seconds. Everything else a screen reader
// reads of a button (name, key, tip, state) stays as Qt tells it. Installed
// once on the running application, before its first window.
void AnswerScreenReaderPressesAtOnce();
