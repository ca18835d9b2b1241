#pragma once

// Prepares the embedded browser engine; call before the QApplication exists.
// The engine's contexts are shared with the window's, and its sandbox stays
// on, except for a program running as root, where Chromium refuses to start
// with it: then the sandbox is switched off and standard error says so.
void PrepareBrowserEngine();
