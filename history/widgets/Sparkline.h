#pragma once

#include "history/HistoryStats.h"

#include <QColor>
#include <QRect>

#include <functional>
#include <vector>

class QPainter;

// Draws a sparkline into rect: each column a bar up from the bottom, its
// height the response time against scaleMs (the rect's top), its colour from
// colourOf(ms). The bar's top part is red in proportion to the column's lost
// share (three answers lost of four: three quarters red), and a bar with any
// loss is at least as tall as a lost column's mark, so the share shows on a
// fast server too. A column where everything was lost is that short red mark
// at the bottom, an empty one nothing.
void DrawSparkline(QPainter& painter, const QRect& rect, const std::vector<SparkColumn>& columns, int32_t scaleMs,
                   const std::function<QColor(int32_t ms)>& colourOf);

// The red of what was lost.
QColor SparklineLostColour();

// The scale a sparkline of these columns uses: the highest value, rounded up
// to a step of a readable size (10, 20, 50, 100, 200, 500 ... ms), at least 10.
int32_t SparklineScale(const std::vector<SparkColumn>& columns);
