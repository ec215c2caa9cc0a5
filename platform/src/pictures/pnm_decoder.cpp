#include "pnm_decoder.h"

#include <cstring>

namespace vellicor::pictures {

namespace {

bool isSpace(std::uint8_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// Reads the numbers of the header and of the text kinds: white space and comments (from '#' to
// the end of the line) before a number; one character after it, which ends it (any that is not a
// digit; a '#' there starts a comment).
struct NumberReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 2;

    void skipComment() {
        while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r')
            ++at;
        if (at < bytes.size())
            ++at;
    }

    std::optional<std::uint32_t> next() {
        for (;;) {
            if (at >= bytes.size())
                return std::nullopt;
            if (bytes[at] == '#')
                skipComment();
            else if (isSpace(bytes[at]))
                ++at;
            else
                break;
        }
        if (!isDigit(bytes[at]))
            return std::nullopt;
        std::uint64_t value = 0;
        while (at < bytes.size() && isDigit(bytes[at])) {
            value = value * 10 + (bytes[at++] - '0');
            if (value > 0x7FFFFFFF)
                return std::nullopt;
        }
        if (at < bytes.size()) {
            if (bytes[at] == '#')
                skipComment();
            else
                ++at;
        }
        return static_cast<std::uint32_t>(value);
    }
};

struct Header {
    int kind = 0;  // 1 to 6
    int width = 0;
    int height = 0;
    std::uint32_t largest = 1;
    std::size_t dataStart = 0;
};

std::optional<Header> readHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6')
        return std::nullopt;
    Header header;
    header.kind = bytes[1] - '0';
    NumberReader numbers{bytes};
    const auto width = numbers.next();
    const auto height = numbers.next();
    if (!width || !height || *width == 0 || *height == 0)
        return std::nullopt;
    header.width = static_cast<int>(*width);
    header.height = static_cast<int>(*height);
    if (header.kind != 1 && header.kind != 4) {
        const auto largest = numbers.next();
        if (!largest || *largest == 0 || *largest > 0xFFFF)
            return std::nullopt;
        header.largest = *largest;
    }
    header.dataStart = numbers.at;
    return header;
}

// A grey sample as Qt gives it: scaled by 255 / largest, kept to 8 bits.
std::uint8_t grey(std::uint32_t sample, std::uint32_t largest) {
    return static_cast<std::uint8_t>(((sample & 0xFFFF) * 255 / largest) & 0xFF);
}

// A colour sample as Qt gives it: scaled to 16 bits (kept to 16), then rounded to 8.
std::uint8_t colour(std::uint32_t sample, std::uint32_t largest) {
    const auto wide =
        static_cast<std::uint32_t>((std::uint64_t{sample} * 0xFFFF / largest) & 0xFFFF);
    return static_cast<std::uint8_t>((wide + 128 - ((wide + 128) >> 8)) >> 8);
}

void putGrey(std::uint8_t* p, std::uint8_t value) {
    p[0] = p[1] = p[2] = value;
    p[3] = 0xFF;
}

std::size_t channelsOf(const Header& h) {
    return h.kind % 3 == 0 ? 3 : 1;
}

// One pixel from its samples, alike in text and raw: a bitmap's bit (set: black), a grey or red,
// green and blue.
void putPixel(std::uint8_t* p, const Header& h, const std::uint32_t (&samples)[3]) {
    if (h.kind == 1 || h.kind == 4) {
        putGrey(p, (samples[0] & 1) != 0 ? 0 : 0xFF);
    } else if (h.kind == 2 || h.kind == 5) {
        putGrey(p, grey(samples[0], h.largest));
    } else {
        p[0] = colour(samples[0], h.largest);
        p[1] = colour(samples[1], h.largest);
        p[2] = colour(samples[2], h.largest);
        p[3] = 0xFF;
    }
}

// A row of P1 to P3, its samples as numbers in text; false when the text runs out or is no number.
bool readTextRow(NumberReader& numbers, const Header& h, std::size_t width, std::uint8_t* out) {
    const std::size_t channels = channelsOf(h);
    for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t samples[3] = {};
        for (std::size_t c = 0; c < channels; ++c) {
            const auto sample = numbers.next();
            if (!sample)
                return false;
            samples[c] = *sample;
        }
        putPixel(out + 4 * x, h, samples);
    }
    return true;
}

// A row of P4 to P6 at in: a bitmap's bits from the highest, else samples of sampleBytes each,
// the high byte first.
void readRawRow(const std::uint8_t* in, const Header& h, std::size_t width, std::size_t sampleBytes,
                std::uint8_t* out) {
    const auto sample = [&](std::size_t i) -> std::uint32_t {
        return sampleBytes == 1 ? in[i] : std::uint32_t{in[2 * i]} << 8 | in[2 * i + 1];
    };
    const std::size_t channels = channelsOf(h);
    for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t samples[3] = {};
        if (h.kind == 4) {
            samples[0] = (in[x / 8] >> (7 - x % 8)) & 1;
        } else {
            for (std::size_t c = 0; c < channels; ++c)
                samples[c] = sample(channels * x + c);
        }
        putPixel(out + 4 * x, h, samples);
    }
}

}  // namespace

bool looksLikePnm(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
}

std::optional<PictureSize> pnmSize(std::span<const std::uint8_t> bytes) {
    const std::optional<Header> header = readHeader(bytes);
    if (!header)
        return std::nullopt;
    return PictureSize{header->width, header->height};
}

std::optional<Pixels> decodePnm(std::span<const std::uint8_t> bytes, std::stop_token stop) {
    const std::optional<Header> header = readHeader(bytes);
    if (!header)
        return std::nullopt;
    const Header& h = *header;
    Pixels pixels = Pixels::allocate(h.width, h.height);
    const auto width = static_cast<std::size_t>(h.width);
    NumberReader numbers{bytes, h.dataStart};
    const std::size_t sampleBytes = h.largest > 255 ? 2 : 1;
    const std::size_t rowBytes =
        h.kind == 4 ? (width + 7) / 8 : width * channelsOf(h) * sampleBytes;
    std::size_t at = h.dataStart;
    for (int y = 0; y < h.height; ++y) {
        if (stop.stop_requested())
            return std::nullopt;
        std::uint8_t* out = pixels.row(y);
        if (h.kind <= 3) {
            if (!readTextRow(numbers, h, width, out))
                return std::nullopt;
            continue;
        }
        if (at + rowBytes > bytes.size())
            return std::nullopt;
        readRawRow(bytes.data() + at, h, width, sampleBytes, out);
        at += rowBytes;
    }
    return pixels;
}

}  // namespace vellicor::pictures
