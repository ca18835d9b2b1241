#pragma once

#include "../tests/app/NamedChild.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ServerItem;
class TfrmMain;

// An application directory for the main window: the shipped settings with the
// game folder set (and these changes), and a list file whose one list "Bench"
// holds count servers, each filled by fill.
void WriteMainWindowAppDir(const std::string& dir, int count, const std::function<void(int index, ServerItem&)>& fill,
                           const std::vector<std::pair<std::string, std::string>>& settings = {});

// The window of the sorting and filtering benchmarks over an application
// directory in dir: count servers with random addresses, names of two of
// eight words and the index, random texts and figures (the same every run),
// shown at 1000x750 with its refresh stopped.
std::unique_ptr<TfrmMain> ShowVariedWindow(const std::string& dir, int count);

// The start-up child (bench_main_window --show-window --window|--pages|--bare [NEWS-URL]):
// prints "shown" once the window is on the screen and, with --pages, "loaded"
// once both browsers have finished their pages; --bare shows an empty window.
int RunStartChild(int argc, char** argv);
