#include "vellicor/reading/device_profile.h"

namespace vellicor {

bool DeviceProfile::acceptsScreenshotSize(int width, int height) const {
    // The products stay in single precision, as the size test has always compared them.
    const float expectedW = frameWidth * scale;
    const float expectedH = frameHeight * scale;
    return width > 0 && static_cast<float>(width) == expectedW &&
           static_cast<float>(height) == expectedH;
}

int DeviceProfile::expectedWidth() const {
    return static_cast<int>(frameWidth * scale);
}
int DeviceProfile::expectedHeight() const {
    return static_cast<int>(frameHeight * scale);
}

}  // namespace vellicor
