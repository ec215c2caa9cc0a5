#include <array>
#include <cstdint>
#include <optional>

#include "vellicor/reading/default_reader.h"

namespace vellicor {

namespace {

// Offsets in points of the 20 probes, in sampling order. Probe 7 repeats probe 5's point: the
// template has always sampled it twice, and the rules ask the same of both.
constexpr std::array<ProbeOffset, kProbeCount> kProbeOffsets{{
    {12, 14},  // 1
    {26, 14},  // 2
    {42, 14},  // 3
    {19, 38},  // 4
    {35, 38},  // 5
    {19, 14},  // 6
    {35, 38},  // 7
    {27, 38},  // 8
    {22, 14},  // 9
    {22, 26},  // 10
    {22, 38},  // 11
    {32, 14},  // 12
    {32, 26},  // 13
    {32, 38},  // 14
    {34, 19},  // 15
    {33, 26},  // 16
    {37, 25},  // 17
    {27, 27},  // 18
    {32, 31},  // 19
    {17, 13},  // 20
}};

constexpr LetterRule rule(char letter, const char (&cells)[kProbeCount + 1]) {
    LetterRule made{letter, {}};
    for (int i = 0; i < kProbeCount; ++i)
        made.probes[i] = static_cast<ProbeRequirement>(cells[i]);
    return made;
}

// One row per rule, probes 1 to 20 left to right: D dark, L light, - not tested. The order
// matters: where two rules fit one tile, the earlier one names it.
//
// Rule 13 leaves probe 4 untested. The glyph's bottom-left curve covers probe 4's point on every
// U that the game draws, so asking it to be light made every U read as "G"; no tile that another
// rule reads is affected by leaving it out.
constexpr std::array<LetterRule, 26> kLetterRules{{
    //     probes 1...5....10...15...20
    rule('S', "LDLDLLLDDLDDLDLLL---"),  // 1
    rule('K', "LLLDDDDLLDLDLDLLL---"),  // 2
    rule('N', "LLLDDDDLLLLLLDDLD---"),  // 3
    rule('Z', "LDLDDDDDDLDDLDLLL---"),  // 4
    rule('I', "LDLLLLLDLLLLLLLLL---"),  // 5
    rule('Q', "LDLDLDLDDLDDLDDLD-D-"),  // 6
    rule('D', "LDLDLDLDDLDDLDDLDLLD"),  // 7
    rule('O', "LDLDLDLDDLDDLDDLD-LL"),  // 8
    rule('W', "DDDDD---------------"),  // 9
    rule('E', "LDLDDDDDDDDDDDLDL---"),  // 10
    rule('X', "LLLDDDDLLLLDLDLLL---"),  // 11
    rule('R', "LDLDDDDLDDLDDDDDL---"),  // 12
    rule('U', "LLL-LDLDLLDLLDDLD---"),  // 13
    rule('V', "LLLLLDLD---------L--"),  // 14
    rule('Y', "LLLLLDLD---------D--"),  // 15
    rule('F', "--------DDDDDLL-----"),  // 16
    rule('S', "LDLDLLLDDDDDDDLLL---"),  // 17
    rule('B', "--------DDDDDDDD----"),  // 18
    rule('L', "--------DDDLLDLL----"),  // 19
    rule('T', "LDLLLDLDDLLDLLLLL---"),  // 20
    rule('J', "LDLDLLLDDLDDDLDDL---"),  // 21
    rule('M', "LLLLLDLLLDLLDLDLD---"),  // 22
    rule('P', "LDLDLDLLDDDDDLDDL---"),  // 23
    rule('C', "LDLLDLDDDLDDLDLLL---"),  // 24
    rule('A', "LDLDDLDLLDLLDLLDL---"),  // 25
    rule('H', "LLLDDDDLLDLLDLDDD---"),  // 26
}};

constexpr char kNoRuleLetter = 'G';

// A rule as two probe masks (bit i is probe i + 1), so that a tile is matched in two tests.
struct RuleMask {
    std::uint32_t dark = 0;
    std::uint32_t light = 0;
    char letter = kNoRuleLetter;
};

constexpr std::array<RuleMask, kLetterRules.size()> makeMasks() {
    std::array<RuleMask, kLetterRules.size()> masks{};
    for (std::size_t r = 0; r < kLetterRules.size(); ++r) {
        masks[r].letter = kLetterRules[r].letter;
        for (int i = 0; i < kProbeCount; ++i) {
            const std::uint32_t bit = std::uint32_t{1} << i;
            if (kLetterRules[r].probes[i] == ProbeRequirement::Dark)
                masks[r].dark |= bit;
            if (kLetterRules[r].probes[i] == ProbeRequirement::Light)
                masks[r].light |= bit;
        }
    }
    return masks;
}

constexpr auto kRuleMasks = makeMasks();

bool isDark(float component) {
    return static_cast<double>(component) < 0.3;
}

}  // namespace

std::span<const ProbeOffset, kProbeCount> probeOffsets() {
    return kProbeOffsets;
}

std::span<const LetterRule> letterRules() {
    return kLetterRules;
}

char readLetterAt(Point field, const ImageView* image, float scale) {
    // The components live across the probes: a probe outside the image keeps what the probe
    // before it read, and the first one then sees all zero (dark).
    Color components;
    std::uint32_t dark = 0;
    for (int i = 0; i < kProbeCount; ++i) {
        const auto dx = static_cast<int>(static_cast<float>(kProbeOffsets[i].x) * scale);
        const auto dy = static_cast<int>(static_cast<float>(kProbeOffsets[i].y) * scale);
        const Point probe{field.x + static_cast<float>(dx), field.y + static_cast<float>(dy)};
        if (const OptionalColor sample = colorAtPixel(probe, image))
            components = *sample;
        if (isDark(components.red) && isDark(components.green) && isDark(components.blue)) {
            dark |= std::uint32_t{1} << i;
        }
    }
    for (const RuleMask& mask : kRuleMasks) {
        if ((dark & mask.dark) == mask.dark && (dark & mask.light) == 0)
            return mask.letter;
    }
    return kNoRuleLetter;
}

}  // namespace vellicor
