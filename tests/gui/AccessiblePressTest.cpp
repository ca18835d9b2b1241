// A screen reader's press of a button that opens a modal dialog is answered
// at once; the dialog opens after the answer, from the event loop.
#include "util/widgets/AccessiblePress.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

TEST(AccessiblePressTest, APressThatOpensAModalDialogIsAnsweredAtOnce) {
    AnswerScreenReaderPressesAtOnce();
    QWidget window;
    auto* push = new QPushButton(QStringLiteral("&Options"), &window);
    auto* bar = new QToolBar(&window);
    QAction* about = bar->addAction(QStringLiteral("About"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(about));
    ASSERT_NE(tool, nullptr);
    int opened = 0;
    // Each opens a modal dialog, which closes itself once it runs.
    auto modal = [&] {
        QDialog dialog(&window);
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        dialog.exec();
        ++opened;
    };
    QObject::connect(push, &QPushButton::clicked, modal);
    QObject::connect(about, &QAction::triggered, modal);
    window.show();
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(push), static_cast<QAbstractButton*>(tool)}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        QAccessibleActionInterface* actions = accessible->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        const int before = opened;
        actions->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(opened, before) << "the press waited for the dialog";
        QElapsedTimer waited;
        waited.start();
        while (opened == before && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(opened, before + 1) << "the press never reached the button";
    }
    // What is read of them stays: the caption without its key mark, the bar button's key.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(push)->text(QAccessible::Name).toStdString(), "Options");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tool)->text(QAccessible::Name).toStdString(), "About");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tool)->text(QAccessible::Accelerator).toStdString(), "F1");
    // A disabled button offers no press.
    push->setEnabled(false);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(push)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}
