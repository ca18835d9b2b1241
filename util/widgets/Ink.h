#pragma once

#include <QColor>

class QPalette;

// The colours of the program's own texts. The specified look (black text,
// grey when disabled, blue headings, navy notes, red alerts) is for a light
// desktop, and holds there; on a dark palette the palette's own text, link
// and disabled colours stand in, each made readable against the background:
// at least 4.5:1 (WCAG's contrast for body text).
enum class Ink { Text, Disabled, Heading, Note, Alert };

// Whether the palette is a dark one: its window darker than its text.
bool IsDarkPalette(const QPalette& palette);

// The colour of a text of that kind on the given background (the palette's
// window or base colour, or any other).
QColor InkColour(const QPalette& palette, Ink ink, const QColor& background);

// WCAG's contrast ratio of two colours, from 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The colour itself when it reaches 4.5:1 against the background, else the
// nearest one towards white (on a dark background) or black that does.
QColor Readable(const QColor& colour, const QColor& background);
