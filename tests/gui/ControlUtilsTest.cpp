/*
 * Checks two widget helpers. The first pair sets an edit's or a label's look for the enabled or
 * disabled state, and each call fully undoes the other. SwapListViewItems exchanges what two rows
 * hold: text, check state, user data and flags. The item objects stay on their rows, and an index
 * beyond the last row leaves the view untouched.
 */
#include "util/widgets/ControlUtils.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(ControlUtilsTest, EditLookFollowsEnabledState) {
    QLineEdit edit;
    SetEditEnabledLook(&edit, false);
    EXPECT_TRUE(edit.isReadOnly());
    // Disabled, the text turns mid grey and the base takes the application's Button colour, so the
    // edit reads as a flat panel.
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    SetEditEnabledLook(&edit, true);
    EXPECT_FALSE(edit.isReadOnly());
    // Enabling must restore black text and the application's own Base colour, not leave the grey
    // look behind.
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));

    QLabel label;
    SetPanelEnabledLook(&label, false);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    SetPanelEnabledLook(&label, true);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST(ControlUtilsTest, SwapListViewItemsExchangesContents) {
    QTreeWidget view;
    view.setColumnCount(2);
    auto* a = new QTreeWidgetItem(&view, QStringList{"Game", "/usr/games/kordax.exe"});
    auto* b = new QTreeWidgetItem(&view, QStringList{"Tool", "/opt/tool"});
    new QTreeWidgetItem(&view, QStringList{"Last", "/last"});
    a->setFlags(a->flags() | Qt::ItemIsUserCheckable);
    a->setCheckState(0, Qt::Checked);
    a->setData(0, Qt::UserRole, 42);
    // b is made plainly uncheckable so the swap has to carry flags in both directions, not only
    // add them.
    b->setFlags(b->flags() & ~Qt::ItemIsUserCheckable);

    SwapListViewItems(&view, 0, 1);
    ASSERT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(view.topLevelItem(0), a);  // rows stay, contents move
    EXPECT_EQ(a->text(0), "Tool");
    EXPECT_EQ(a->text(1), "/opt/tool");
    // a now holds b's empty roles: the swap clears a's old check state and user data rather than
    // keeping them.
    EXPECT_FALSE(a->data(0, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(a->data(0, Qt::UserRole).isValid());
    EXPECT_FALSE(a->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(b->text(0), "Game");
    EXPECT_EQ(b->text(1), "/usr/games/kordax.exe");
    EXPECT_EQ(b->checkState(0), Qt::Checked);
    EXPECT_EQ(b->data(0, Qt::UserRole).toInt(), 42);
    EXPECT_TRUE(b->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(view.topLevelItem(2)->text(0), "Last");

    // Row 7 is past the three rows, so b still reads "Game".
    SwapListViewItems(&view, 1, 7);  // out of range: nothing happens
    EXPECT_EQ(b->text(0), "Game");
}
