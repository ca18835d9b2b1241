#pragma once

#include "app/StartOptions.h"
#include "app/TfrmMain.h"
#include "tests/app/NamedChild.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The main window as the demo launcher's program option starts it, for the
// programs that stand in for KordaxVuraza to look at it (the demo test's
// probe, the README's pictures). Call after the QApplication is made.

// Creates and shows the window as the program's entry does with these
// options. Every modal window the start opens (the update offer of the demo's
// update site) is answered with Escape after onModal has seen its title.
std::unique_ptr<TfrmMain> OpenDemoWindow(const StartOptions& options, std::function<void(const QString&)> onModal);

class QAbstractItemModel;

// A row's cells, left to right, and its icon index last (14 green, 15 yellow, 16 red).
QStringList RowCells(const QAbstractItemModel& rows, int row);

// Calls `then` once every row of the shown list but one (the demo's server
// that is down) has shown a game server's answer, or after maxMs. It gets
// each row's cells as they were at its first answer (a lossy server empties
// its row again whenever a query goes unanswered), the row's icon index last;
// rows never answered as they are.
void WhenRowsAnswered(TfrmMain& window, int maxMs, std::function<void(const std::vector<QStringList>& rows)> then);
