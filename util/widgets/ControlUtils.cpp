/*
 * Helpers for the program's look and for screen readers. Colours come from Ink; sizes all scale by
 * DesktopFontScale, which the point, pixel and growth helpers share; captions are cleaned by
 * SpokenCaption before they become accessible names.
 */
#include "util/widgets/ControlUtils.h"

#include "util/widgets/Ink.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>

void SetEditEnabledLook(QLineEdit* edit, bool enabled) {
    // Colours come from the application palette, not the edit's own, so a look set on the edit by
    // an earlier call is not read back.
    const QPalette system = QApplication::palette();
    QPalette p = edit->palette();
    const QColor base = enabled ? system.color(QPalette::Base) : system.color(QPalette::Button);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, InkColour(system, enabled ? Ink::Text : Ink::Disabled, base));
    edit->setPalette(p);
    // Disabled means read-only, not setEnabled(false): the text can still be focused and selected.
    edit->setReadOnly(!enabled);
}

void SetPanelEnabledLook(QLabel* label, bool enabled) {
    QPalette p = label->palette();
    // A panel without a ground of its own shows what it sits on: the window,
    // a group, or a tab page, which styles draw in a shade of the buttons'
    // colour (lighter than the window in a dark palette). The ink reads on each.
    const Ink ink = enabled ? Ink::Text : Ink::Disabled;
    const QColor button = p.color(QPalette::Button);
    QColor colour = InkColour(p, ink, p.color(QPalette::Window));
    // A light desktop keeps the specified inks.
    if (IsDarkPalette(p))
        for (const QColor& ground : {button, button.lighter(135), p.color(QPalette::Window)})
            colour = Readable(colour, ground);
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void SetFixedDialogFrame(QDialog* dialog, int width, int height) {
    // The flags are given explicitly with CustomizeWindowHint, so only the listed title, system
    // menu and close box appear.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(width, height);
    QFont small = dialog->font();
    // At a 12-point desktop font: 8 × 12 / 9 = 10.67, rounded to 11 points.
    small.setPointSize(DesktopPoints(8));
    dialog->setFont(small);
}

double DesktopFontScale() {
    constexpr double kDefaultPoints = 9.0;
    const double points = QApplication::font().pointSizeF();
    // Only grows: a desktop font of 9 points or less gives 1.0; 12 points gives 1.333.
    return points > kDefaultPoints ? points / kDefaultPoints : 1.0;
}

int DesktopPoints(int specifiedPoints) {
    // Points scale by the same factor and rounding as pixels.
    return DesktopPixels(specifiedPoints);
}

int DesktopPixels(int specifiedPixels) {
    // 100 pixels at scale 1.333 become 133.
    return int(std::lround(specifiedPixels * DesktopFontScale()));
}

void GrowForDesktopFont(QWidget* dialog) {
    const double scale = DesktopFontScale();
    // At scale 1.0 nothing moves; above it, each call grows the dialog again.
    if (scale <= 1.0)
        return;
    auto grown = [scale](const QRect& r) {
        return QRect(int(std::lround(r.x() * scale)), int(std::lround(r.y() * scale)),
                     int(std::lround(r.width() * scale)), int(std::lround(r.height() * scale)));
    };
    // findChildren is recursive; a grandchild's place is relative to its parent, which grows too.
    // Child windows are left where they are.
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (!child->isWindow())
            child->setGeometry(grown(child->geometry()));
    const QSize size = grown(QRect(QPoint(0, 0), dialog->size())).size();
    // A dialog fixed by setFixedSize (minimum equals maximum) stays fixed at the new size; a plain
    // resize would be held at its old maximum.
    if (dialog->minimumSize() == dialog->maximumSize())
        dialog->setFixedSize(size);
    else
        dialog->resize(size);
}

void SwapListViewItems(QTreeWidget* view, int a, int b) {
    QTreeWidgetItem* first = view->topLevelItem(a);
    QTreeWidgetItem* second = view->topLevelItem(b);
    // An out-of-range row gives a null item; both cases leave the view as it is.
    if (!first || !second || a == b)
        return;
    // Off while the data is exchanged role by role, so the view repaints once.
    view->setUpdatesEnabled(false);
    // The copy belongs to no view and holds the first row's values while they are overwritten.
    QTreeWidgetItem temp(*first);  // copies every column's data and the flags
    first->setFlags(second->flags());
    second->setFlags(temp.flags());
    for (int col = 0; col < view->columnCount(); ++col) {
        // Only these roles are exchanged; data under any other role stays with its row.
        for (int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::CheckStateRole), int(Qt::ToolTipRole),
                         int(Qt::ForegroundRole), int(Qt::BackgroundRole), int(Qt::UserRole)}) {
            first->setData(col, role, second->data(col, role));
            second->setData(col, role, temp.data(col, role));
        }
    }
    view->setUpdatesEnabled(true);
}

void ShowKeysInToolTip(QAction* action) {
    static const char* const kHint = "kordaxHint";
    // The first call keeps the tooltip as the hint; later calls rebuild from it, so the keys never
    // stack: "Go Back" with Alt+Left stays "Go Back (Alt+Left)".
    if (!action->property(kHint).isValid())
        action->setProperty(kHint, action->toolTip());
    const QString hint = action->property(kHint).toString();
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys << key.toString(QKeySequence::NativeText);
    action->setToolTip(keys.isEmpty() ? hint : hint + QStringLiteral(" (") + keys.join(QStringLiteral(", ")) + ')');
}

namespace {
bool IsInput(const QWidget* w) {
    // A check box counts as an input only when it has no text.
    if (const auto* check = qobject_cast<const QCheckBox*>(w))
        return check->text().isEmpty();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

}  // namespace

QString CaptionWords(const QLabel* label) {
    return SpokenCaption(label->text());
}

QString SpokenCaption(const QString& caption) {
    QString words;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after '&' is kept whatever it is: "&&" gives "&", "&File" gives "File"; a
        // '&' at the end is kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        words += caption[i];
    }
    // Spoken as read: one blank between words, no colon at the end.
    words = words.simplified();
    if (words.endsWith(QLatin1Char(':')))
        words.chop(1);
    // Removes the blank left before a chopped colon: "Port :" gives "Port".
    return words.trimmed();
}

void NameInputsByTheirLabels(QWidget* root) {
    for (QGridLayout* grid : root->findChildren<QGridLayout*>()) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Each cell is paired with the one to its right, so the last column only ever holds
            // inputs.
            for (int column = 0; column + 1 < grid->columnCount(); ++column) {
                QLayoutItem* left = grid->itemAtPosition(row, column);
                QLayoutItem* right = grid->itemAtPosition(row, column + 1);
                auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr;
                QWidget* input = right ? right->widget() : nullptr;
                // left == right: a label spanning both cells labels nothing here.
                if (!label || !input || left == right || !IsInput(input))
                    continue;
                const QString words = CaptionWords(label);
                if (words.isEmpty())
                    continue;
                // The caption labels its input for a screen reader (a relation
                // some inputs, a combo box among them, are only read through).
                if (!label->buddy())
                    label->setBuddy(input);
                if (input->accessibleName().isEmpty())
                    input->setAccessibleName(words);
            }
        }
    }
}
