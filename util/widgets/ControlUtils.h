#pragma once

class QDialog;
class QLabel;
class QLineEdit;
class QTreeWidget;

// Enabled: background in the window colour, black text, editable. Disabled:
// button-face background, grey (0x808080) text, read-only.
void SetEditEnabledLook(QLineEdit* edit, bool enabled);

// Black caption text when enabled, grey (0x808080) when not.
void SetPanelEnabledLook(QLabel* label, bool enabled);

// The program's small fixed dialogs: a frame whose only button is the close
// box, the given client size, and the 8-point font.
void SetFixedDialogFrame(QDialog* dialog, int width, int height);

// Exchanges the contents of two top-level rows (every column, role and flag);
// row order and count stay.
void SwapListViewItems(QTreeWidget* view, int a, int b);
