// The device whose screenshots are read: its application frame in points and its screen scale.
// Geometry of the board scan and the screenshot size test both come from it. A plain value.
#pragma once

namespace vellicor {

struct DeviceProfile {
    float frameWidth = 320;   // points
    float frameHeight = 568;  // points
    float scale = 2;          // screenshot pixels per point

    // True when a picture of width x height pixels is a screenshot of this device: a width above 0
    // and both sides equal to frame x scale, the products taken in single precision.
    [[nodiscard]] bool acceptsScreenshotSize(int width, int height) const;

    [[nodiscard]] int expectedWidth() const;
    [[nodiscard]] int expectedHeight() const;
};

}  // namespace vellicor
