// placeholder until the recogniser lands
#include "vellicor/board_reading.h"
namespace vellicor {
std::span<const ProbeOffset, kProbeCount> probeOffsets() {
    // Static because the returned span only points at the array; a local one would be gone after
    // the return.
    static const std::array<ProbeOffset, kProbeCount> offsets{};
    return offsets;
}
std::span<const LetterRule> letterRules() { return {}; }
char detectLetterOfField(Point, const ImageView*, float) { return 'G'; }
}  // namespace vellicor
