#include <cmath>
#include <cstdint>

#include "vellicor/reading/default_reader.h"

namespace vellicor {

OptionalColor colorAtPixel(Point point, const ImageView* image) {
    const double width = image != nullptr ? image->width : 0;
    const double height = image != nullptr ? image->height : 0;
    const double x = point.x;
    const double y = point.y;
    // Written so that a NaN coordinate is outside as well.
    if (!(x >= 0 && x < width && y >= 0 && y < height))
        return std::nullopt;

    // The pixel is found the way a one-pixel bitmap context translated by (-xi, -yi) and drawn
    // into would find it: the image's top row sits at context row height - 1 - yi, so the sample
    // comes from row trunc(y) - 1. Screenshots have always been read this way, and the probe
    // template is tuned to it.
    const auto xi = static_cast<std::int32_t>(std::trunc(x));
    const auto yi = static_cast<std::int32_t>(height - std::trunc(y));
    const std::int64_t row = static_cast<std::int64_t>(image->height) - 1 - yi;
    const std::int64_t column = xi;

    Color color;  // all zero when nothing lands on the pixel
    if (image->bytes != nullptr && row >= 0 && row < image->height && column < image->width) {
        const std::uint8_t* pixel = image->bytes + row * image->stride + column * 4;
        color.red = static_cast<float>(pixel[0]) / 255.0f;
        color.green = static_cast<float>(pixel[1]) / 255.0f;
        color.blue = static_cast<float>(pixel[2]) / 255.0f;
        color.alpha = static_cast<float>(pixel[3]) / 255.0f;
    }
    return color;
}

}  // namespace vellicor
