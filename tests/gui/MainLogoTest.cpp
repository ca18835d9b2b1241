// The header's logo is drawn at the screen's resolution, not scaled up.
#include "app/MainIcons.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(MainLogoTest, IsDrawnAtTheScreensPixelRatio) {
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const QPixmap logo = MainLogo(ratio);
        EXPECT_EQ(logo.deviceIndependentSize().toSize(), QSize(217, 54)) << ratio;
        EXPECT_EQ(logo.size(), QSize(qRound(217 * ratio), qRound(54 * ratio))) << ratio;
        // Painted over its whole area: the sky reaches the far corner.
        const QImage image = logo.toImage();
        EXPECT_NE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::black)) << ratio;
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 255) << ratio;
    }
}
