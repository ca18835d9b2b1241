#pragma once

class QLabel;
class QLineEdit;
class QTreeWidget;

// Enabled: background in the window colour, black text, editable. Disabled:
// button-face background, grey (0x808080) text, read-only.
void SetEditEnabledLook(QLineEdit* edit, bool enabled);

// Black caption text when enabled, grey (0x808080) when not.
void SetPanelEnabledLook(QLabel* label, bool enabled);

// Exchanges the contents of two top-level rows (every column, role and flag);
// row order and count stay.
void SwapListViewItems(QTreeWidget* view, int a, int b);
