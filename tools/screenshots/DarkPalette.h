#pragma once

#include <QColor>
#include <QPalette>

// A dark palette as desktop themes give one (a dark window, light text, a
// blue link and highlight, dim disabled text): the README's dark picture
// and the tests of readable colours use it.
inline QPalette DarkDesktopPalette() {
    QPalette p;
    const QColor text(0xe8, 0xe8, 0xe8), dim(0x6a, 0x6a, 0x6a), blue(0x2a, 0x82, 0xda);
    p.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2c));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, blue);
    p.setColor(QPalette::Highlight, blue);
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    return p;
}
