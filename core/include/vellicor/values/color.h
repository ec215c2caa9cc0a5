// Colours and images as the board reading sees them: four single-precision components per colour,
// and a read-only view of premultiplied RGBA bytes. Plain values; no threading rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vellicor {

// Red, green, blue and alpha between 0 and 1, each a byte divided by 255 in single precision
// for sampled colours.
struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    friend bool operator==(const Color&, const Color&) = default;
};

// A sample that may have no colour (the point lay outside the image).
using OptionalColor = std::optional<Color>;

// A point in image coordinates: pixels, origin top-left, y growing downwards.
struct Point {
    float x = 0;
    float y = 0;
};

// Pixels stored row by row from the top, 4 bytes each: red, green, blue, alpha, the colour bytes
// premultiplied by alpha. The view does not own the bytes.
struct ImageView {
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // bytes from one row to the next
    const std::uint8_t* bytes = nullptr;
};

}  // namespace vellicor
