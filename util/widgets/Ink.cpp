/*
 * Colour arithmetic after WCAG: sRGB channels made linear, relative luminance, contrast ratio.
 * Readable searches by halving along the straight line from a colour to white or black for the
 * least step that reaches 4.5:1; InkColour gives fixed colours on a light palette and the
 * palette's own, made readable, on a dark one.
 */
#include "util/widgets/Ink.h"

#include <QPalette>

#include <cmath>

namespace {
constexpr double kReadable = 4.5;

double Channel(int value) {
    const double c = value / 255.0;
    // 0 gives 0, 255 gives 1.0; low values are linear, the rest follow the 2.4 power curve.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Channel(colour.red()) + 0.7152 * Channel(colour.green()) + 0.0722 * Channel(colour.blue());
}

QColor Mix(const QColor& from, const QColor& to, double t) {
    auto lerp = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(lerp(from.red(), to.red()), lerp(from.green(), to.green()), lerp(from.blue(), to.blue()));
}
}  // namespace

bool IsDarkPalette(const QPalette& palette) {
    // A palette is dark by comparing its own two colours, not against a fixed level.
    return Luminance(palette.color(QPalette::Window)) < Luminance(palette.color(QPalette::WindowText));
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps black from dividing by zero: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor& colour, const QColor& background) {
    if (ContrastRatio(colour, background) >= kReadable)
        return colour;
    // A background under luminance 0.18 moves the colour towards white, any other towards black.
    const QColor end = Luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    // The least step towards the end that reads: the ratio grows with the step.
    double low = 0.0, high = 1.0;
    // The end colour always reads (white against 0.18 gives 1.05 / 0.23 ≈ 4.57, black gives 0.23 /
    // 0.05 = 4.6), so high stays readable; 20 halvings narrow the step to about a millionth.
    for (int i = 0; i < 20; ++i) {
        const double mid = (low + high) / 2;
        (ContrastRatio(Mix(colour, end, mid), background) >= kReadable ? high : low) = mid;
    }
    return Mix(colour, end, high);
}

QColor InkColour(const QPalette& palette, Ink ink, const QColor& background) {
    if (!IsDarkPalette(palette)) {
        // On a light palette these colours hold whatever the background.
        switch (ink) {
        case Ink::Text: return QColor(0x00, 0x00, 0x00);
        case Ink::Disabled: return QColor(0x80, 0x80, 0x80);
        case Ink::Heading: return QColor(0x00, 0x00, 0xFF);
        case Ink::Note: return QColor(0x00, 0x00, 0x80);
        case Ink::Alert: return QColor(0xFF, 0x00, 0x00);
        }
    }
    switch (ink) {
    case Ink::Text:
    case Ink::Note: return Readable(palette.color(QPalette::Active, QPalette::Text), background);
    case Ink::Disabled: return Readable(palette.color(QPalette::Disabled, QPalette::Text), background);
    case Ink::Heading: return Readable(palette.color(QPalette::Active, QPalette::Link), background);
    case Ink::Alert: return Readable(QColor(0xFF, 0x00, 0x00), background);
    }
    // Reached only by an Ink value outside the listed cases.
    return palette.color(QPalette::Text);
}
