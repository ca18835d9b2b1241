#include "util/widgets/ControlUtils.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidget>

namespace {
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kGrey(0x80, 0x80, 0x80);
}  // namespace

void SetEditEnabledLook(QLineEdit* edit, bool enabled) {
    const QPalette system = QApplication::palette();
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, enabled ? system.color(QPalette::Base) : system.color(QPalette::Button));
    p.setColor(QPalette::Text, enabled ? kBlack : kGrey);
    edit->setPalette(p);
    edit->setReadOnly(!enabled);
}

void SetPanelEnabledLook(QLabel* label, bool enabled) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, enabled ? kBlack : kGrey);
    label->setPalette(p);
}

void SetFixedDialogFrame(QDialog* dialog, int width, int height) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(width, height);
    QFont small = dialog->font();
    small.setPointSize(8);
    dialog->setFont(small);
}

void SwapListViewItems(QTreeWidget* view, int a, int b) {
    QTreeWidgetItem* first = view->topLevelItem(a);
    QTreeWidgetItem* second = view->topLevelItem(b);
    if (!first || !second || a == b)
        return;
    view->setUpdatesEnabled(false);
    QTreeWidgetItem temp(*first);  // copies every column's data and the flags
    first->setFlags(second->flags());
    second->setFlags(temp.flags());
    for (int col = 0; col < view->columnCount(); ++col) {
        for (int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::CheckStateRole), int(Qt::ToolTipRole),
                         int(Qt::ForegroundRole), int(Qt::BackgroundRole), int(Qt::UserRole)}) {
            first->setData(col, role, second->data(col, role));
            second->setData(col, role, temp.data(col, role));
        }
    }
    view->setUpdatesEnabled(true);
}
