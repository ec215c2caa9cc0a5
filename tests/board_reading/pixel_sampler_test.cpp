/*
 * Checks what colorAtPixel returns for pictures whose bytes are known beforehand. The table of
 * points runs against a painted picture in which each pixel encodes its own position, so a
 * mismatch shows which pixel was read instead. Separate tests build smaller inputs for
 * premultiplied colour, padded rows and absent images. Throughout, a point reads the pixel one row
 * above its truncated y, a point in row 0 gives a present but all-zero colour, and a point outside
 * gives no value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "screenshot_painter.h"
#include "vellicor/reading/default_reader.h"

namespace vellicor {
namespace {

using testing::Rgba;
using testing::ScreenshotPainter;

// Both sizes stay below 256, so marker can hold any column or row in one byte; they differ, so
// swapped axes would show.
constexpr int kWidth = 40;
constexpr int kHeight = 30;

Color colorOf(Rgba bytes) {
    return {static_cast<float>(bytes.red) / 255.0f, static_cast<float>(bytes.green) / 255.0f,
            static_cast<float>(bytes.blue) / 255.0f, static_cast<float>(bytes.alpha) / 255.0f};
}

// Every pixel tells where it is: red its column, green its row.
Rgba marker(int column, int row) {
    // The fixed blue and alpha keep even pixel (0, 0) distinct from the all-zero colour.
    return {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), 200, 255};
}

ScreenshotPainter markedPicture() {
    ScreenshotPainter picture(DeviceProfile{}, kWidth, kHeight);
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            picture.setPixel(column, row, marker(column, row));
        }
    }
    return picture;
}

struct SampleCase {
    const char* name;
    Point point;
    // Zero is a colour that is present with four zero components; None is no colour at all.
    enum { Pixel, Zero, None } result;
    int column = 0;  // the pixel expected when result is Pixel
    int row = 0;
};

void PrintTo(const SampleCase& c, std::ostream* out) {
    *out << c.name;
}

class PixelSamplerTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(PixelSamplerTest, ReadsTheRowAboveThePointAndNothingOutsideTheImage) {
    const SampleCase& c = GetParam();
    const ScreenshotPainter picture = markedPicture();
    const ImageView view = picture.view();
    const OptionalColor sample = colorAtPixel(c.point, &view);
    switch (c.result) {
        case SampleCase::Pixel:
            // ASSERT leaves the test here, so *sample is read only when it holds a value.
            ASSERT_TRUE(sample.has_value());
            EXPECT_EQ(*sample, colorOf(marker(c.column, c.row)));
            break;
        case SampleCase::Zero:
            ASSERT_TRUE(sample.has_value());
            EXPECT_EQ(*sample, (Color{0, 0, 0, 0}));
            break;
        case SampleCase::None:
            EXPECT_FALSE(sample.has_value());
            break;
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// For {10.9, 20.9} the column is 10 and the row 20 - 1 = 19. The lowest points, at y = 29.5, read
// row 28, and y = 30 is already outside. -0.5 would truncate to 0, so a bounds check made after
// truncation would wrongly accept it.
INSTANTIATE_TEST_SUITE_P(
    Points, PixelSamplerTest,
    ::testing::Values(
        SampleCase{"OriginReadsAboveTheImage", {0, 0}, SampleCase::Zero},
        SampleCase{"FirstRowOfPointsReadsAboveTheImage", {5, 0.99f}, SampleCase::Zero},
        SampleCase{"RowOneReadsTheTopRow", {5, 1}, SampleCase::Pixel, 5, 0},
        SampleCase{"FractionsAreTruncated", {10.9f, 20.9f}, SampleCase::Pixel, 10, 19},
        SampleCase{"LastColumn", {kWidth - 0.5f, 10}, SampleCase::Pixel, kWidth - 1, 9},
        SampleCase{"RightEdgeIsOutside", {kWidth, 10}, SampleCase::None},
        SampleCase{"LastRowOfPoints", {3, kHeight - 0.5f}, SampleCase::Pixel, 3, kHeight - 2},
        SampleCase{"BottomEdgeIsOutside", {3, kHeight}, SampleCase::None},
        SampleCase{"NegativeXIsNotClamped", {-0.5f, 10}, SampleCase::None},
        SampleCase{"NegativeYIsNotClamped", {10, -0.5f}, SampleCase::None},
        SampleCase{"NaNIsOutside", {kNaN, 10}, SampleCase::None}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(PixelSampler, GivesTheStoredBytesWithoutUndoingPremultiplication) {
    ScreenshotPainter picture(DeviceProfile{}, 4, 4);
    // Dividing by alpha would turn this red into 1.0; the expected value stays 128/255, about
    // 0.502.
    const Rgba halfRed{128, 0, 0, 128};
    const Rgba stored{200, 100, 50, 100};  // not a valid premultiplied pixel; read as it stands
    picture.setPixel(1, 0, halfRed);
    picture.setPixel(2, 0, stored);
    const ImageView view = picture.view();

    const OptionalColor red = colorAtPixel({1, 1}, &view);
    ASSERT_TRUE(red.has_value());
    EXPECT_EQ(*red, (Color{128 / 255.0f, 0, 0, 128 / 255.0f}));
    // An empty optional never equals a plain colour, so this also fails when there is no value.
    EXPECT_EQ(colorAtPixel({2, 1}, &view), colorOf(stored));
}

TEST(PixelSampler, FollowsTheStrideFromRowToRow) {
    // Two pixels per row, each row padded to 12 bytes.
    const std::vector<std::uint8_t> bytes{
        1,  2,  3,  255, 4,  5,  6,  255, 9, 9, 9, 9,  //
        10, 20, 30, 255, 40, 50, 60, 255, 9, 9, 9, 9,  //
        70, 80, 90, 255, 11, 12, 13, 255, 9, 9, 9, 9,
    };
    const ImageView view{2, 3, 12, bytes.data()};
    // Row 2 - 1 = 1 and column 1 give byte 1 * 12 + 1 * 4 = 16, where 40 stands. Rows taken as 2 *
    // 4 = 8 bytes would land on byte 12, the 10, 20, 30 pixel.
    EXPECT_EQ(colorAtPixel({1, 2.5f}, &view), colorOf({40, 50, 60, 255}));
    EXPECT_EQ(colorAtPixel({0, 1}, &view), colorOf({1, 2, 3, 255}));
}

TEST(PixelSampler, NullImageHasNoColourAnywhere) {
    for (const Point point : {Point{0, 0}, Point{1, 1}, Point{10, 506}}) {
        EXPECT_FALSE(colorAtPixel(point, nullptr).has_value());
    }
    const ImageView empty;
    // With pixels present {0, 0} gives the zero colour; a default view gives none.
    EXPECT_FALSE(colorAtPixel({0, 0}, &empty).has_value());
}

}  // namespace
}  // namespace vellicor
