// placeholder until the recogniser lands
#include "vellicor/board_reading.h"
namespace vellicor {
char detectLetterOfField(Point, const ImageView*, float) { return 'G'; }
}  // namespace vellicor
