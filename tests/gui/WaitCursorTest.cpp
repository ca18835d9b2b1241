#include "util/widgets/WaitCursor.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {
int Shape() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : -1;
}
}  // namespace

TEST(WaitCursorTest, RestoresExactlyWhatItFound) {
    ASSERT_EQ(Shape(), -1);
    {
        WaitCursor outer;
        EXPECT_EQ(Shape(), Qt::WaitCursor);
        {
            WaitCursor inner(WaitCursor::AppStarting);
            EXPECT_EQ(Shape(), Qt::BusyCursor);
        }
        EXPECT_EQ(Shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(Shape(), -1);
}

TEST(WaitCursorTest, RestoresOnExceptionAndOutOfOrder) {
    try {
        WaitCursor cursor;
        throw std::runtime_error("command failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Shape(), -1);

    // Heap objects released in creation order: each puts back what it saw.
    auto* first = new WaitCursor(WaitCursor::Hourglass);
    auto* second = new WaitCursor(WaitCursor::AppStarting);
    delete first;  // first found no cursor: none again
    EXPECT_EQ(Shape(), -1);
    delete second;  // second found the hourglass
    EXPECT_EQ(Shape(), Qt::WaitCursor);
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
