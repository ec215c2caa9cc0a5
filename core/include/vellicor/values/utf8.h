// UTF-8 helpers shared by the word lists, the word records, the letter pool and the JSON report:
// one definition of a well-formed sequence and of how many UTF-16 code units a character takes.
// Pure functions; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vellicor::utf8 {

// The length of the well-formed UTF-8 sequence at the start of bytes (1 to 4), or 0 when it is not
// one: a stray continuation byte, an overlong form, a surrogate, a code point beyond U+10FFFF, or
// a sequence cut short. bytes must not be empty.
inline std::size_t sequenceLength(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;  // bounds of the second byte, narrower after some leads
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;  // overlong below U+0800
        } else if (lead == 0xED) {
            high = 0x9F;  // surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;  // overlong below U+10000
        } else if (lead == 0xF4) {
            high = 0x8F;  // beyond U+10FFFF
        }
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// The offset of the first byte of text that does not start a well-formed sequence, or
// std::string_view::npos when all of text is well-formed UTF-8.
inline std::size_t firstInvalid(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Word lists are almost all ASCII: take eight bytes at a time while none has its top bit.
        while (text.size() - at >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, text.data() + at, sizeof chunk);
            if (chunk & 0x8080808080808080ull) {
                break;
            }
            at += 8;
        }
        if (at == text.size()) {
            break;
        }
        const std::size_t length = sequenceLength(text.substr(at));
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return std::string_view::npos;
}

// Well-formed UTF-8 as the standard defines it.
inline bool isValid(std::string_view text) {
    return firstInvalid(text) == std::string_view::npos;
}

// The UTF-16 code units of the character that byte leads in well-formed UTF-8: 0 for a
// continuation byte (its character is counted at its lead), 2 for a character beyond U+FFFF.
inline std::size_t utf16UnitsLedBy(unsigned char byte) {
    if ((byte & 0xC0) == 0x80) {
        return 0;
    }
    return byte >= 0xF0 ? 2 : 1;
}

}  // namespace vellicor::utf8
