// The JPEG writer: pictures decode back to their size and colours; failures
// are the program's messages, never an ended process.
#include "../ErrorOf.h"
#include "../TempAppDir.h"
#include "JpegDecode.h"
#include "icmp/widgets/JpegWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Four flat quadrants (red, green, blue, white) with padded rows, as a
// toolkit's image may have.
std::vector<uint8_t> Quadrants(int width, int height, size_t stride) {
    std::vector<uint8_t> rgb(stride * height, 0x55);
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            std::copy(c, c + 3, &rgb[y * stride + x * 3]);
        }
    return rgb;
}

bool Near(const uint8_t* pixel, int r, int g, int b) {
    return std::abs(pixel[0] - r) < 24 && std::abs(pixel[1] - g) < 24 && std::abs(pixel[2] - b) < 24;
}
}  // namespace

TEST(JpegWriterTest, PictureDecodesToItsSizeAndColours) {
    const int width = 161, height = 83;  // not multiples of the 8x8 blocks
    const size_t stride = width * 3 + 5;
    const std::vector<uint8_t> rgb = Quadrants(width, height, stride);
    TempAppDir dir;
    WriteJpegFile(dir.Path() + "Trace.jpg", rgb.data(), width, height, stride);
    const DecodedJpeg image = DecodeJpeg(dir.Read("Trace.jpg"));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_TRUE(Near(image.Pixel(20, 20), 255, 0, 0));
    EXPECT_TRUE(Near(image.Pixel(140, 20), 0, 255, 0));
    EXPECT_TRUE(Near(image.Pixel(20, 70), 0, 0, 255));
    EXPECT_TRUE(Near(image.Pixel(140, 70), 255, 255, 255));
}

TEST(JpegWriterTest, FailuresAreMessagesAndLeaveNoFile) {
    const std::vector<uint8_t> rgb(3 * 70000, 0);
    EXPECT_EQ(ErrorOf([&] { EncodeJpeg(rgb.data(), 0, 10, 0); }),
              "Unable to make the JPEG picture !\r\nThe picture has no pixels.");
    // Wider than JPEG allows: libjpeg's own complaint, where its default handler would end the process.
    EXPECT_EQ(ErrorOf([&] { EncodeJpeg(rgb.data(), 70000, 1, rgb.size()); }).rfind(
                  "Unable to make the JPEG picture !\r\n", 0),
              0u);
    TempAppDir dir;
    const std::string path = dir.Path() + "missing/Trace.jpg";
    EXPECT_EQ(ErrorOf([&] { WriteJpegFile(path, rgb.data(), 8, 8, 24); }), "Could not write file: " + path);
}
