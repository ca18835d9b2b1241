/*
 * Makes a sunken-frame QLabel child of parent, with its caption left-aligned and vertically
 * centred at the given geometry, and its point size passed through DesktopPoints first.
 */
#include "update/widgets/LabelPanel.h"

#include "util/widgets/ControlUtils.h"

#include <QLabel>

QLabel* NewLoweredPanel(QWidget* parent, const QString& caption, const QRect& geometry, int pointSize) {
    auto* panel = new QLabel(caption, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setGeometry(geometry);
    QFont font = panel->font();
    font.setPointSize(DesktopPoints(pointSize));
    panel->setFont(font);
    return panel;
}
