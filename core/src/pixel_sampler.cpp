// placeholder until the sampler lands
#include "vellicor/board_reading.h"
namespace vellicor {
OptionalColor colorAtPixel(Point, const ImageView*) { return std::nullopt; }
}  // namespace vellicor
