// The texts made of a history: times as UTC text.
#include "history/HistoryText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(HistoryTextTest, TimesReadAsUtcAndStayWithinFourDigitYears) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1797204868250, "2026-12-13T23:34:28.250Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        // A damaged or crafted file's times: clamped, never overflowing.
        {std::numeric_limits<int64_t>::min(), "0000-01-01T00:00:00.000Z"},
        {std::numeric_limits<int64_t>::min() + 500, "0000-01-01T00:00:00.000Z"},
        {std::numeric_limits<int64_t>::max(), "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(HistoryTimeText(ms), text) << ms;
}
