#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// A caption panel of the update dialogs: a lowered frame around left-aligned
// text, at a fixed place, in the desktop's UI font at the given size.
QLabel* NewLoweredPanel(QWidget* parent, const QString& caption, const QRect& geometry, int pointSize);
