#pragma once

class QAction;
class QDialog;
class QWidget;
class QLabel;
class QLineEdit;
class QString;
class QTreeWidget;

// Enabled: background in the window colour, black text, editable. Disabled:
// button-face background, grey (0x808080) text, read-only. On a dark
// desktop the palette's own text colours, readable (Ink).
void SetEditEnabledLook(QLineEdit* edit, bool enabled);

// Black caption text when enabled, grey (0x808080) when not; on a dark
// desktop the palette's own, readable (Ink).
void SetPanelEnabledLook(QLabel* label, bool enabled);

// The program's small fixed dialogs: a frame whose only button is the close
// box, the given client size, and the 8-point font (DesktopPoints).
void SetFixedDialogFrame(QDialog* dialog, int width, int height);

// The specified look's point sizes hold at the default font (9 points); a
// desktop set to a larger font gets them larger in the same proportion.
double DesktopFontScale();
int DesktopPoints(int specifiedPoints);
// The same for a specified width in pixels (a column's, say).
int DesktopPixels(int specifiedPixels);

// A dialog laid out at fixed places, grown by DesktopFontScale: its size and
// every child's place and size, so that larger text still fits. Nothing
// changes at the default font.
void GrowForDesktopFont(QWidget* dialog);

// Exchanges the contents of two top-level rows (every column, role and flag);
// row order and count stay.
void SwapListViewItems(QTreeWidget* view, int a, int b);

// The action's keys after its hint, "Go Back (Alt+Left)", so a command can be
// found by its key; the hint set before stays the start of it.
void ShowKeysInToolTip(QAction* action);

// A caption's words as a screen reader says them: without the mnemonic's
// '&', one blank between words, no colon at the end.
QString CaptionWords(const QLabel* label);
// The same of any caption's text: without its key mark ("&&" is an &), its
// doubled blanks and its colon.
QString SpokenCaption(const QString& caption);

// Names every input of the window's grids by the caption to its left, for
// screen readers: the caption becomes its buddy and its words the input's
// accessible name. An input with
// a name of its own keeps it.
void NameInputsByTheirLabels(QWidget* root);
