#include "vellicor/platform/pictures/jpeg_end.h"

#include <cstring>

namespace vellicor::pictures {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

bool isRestart(std::uint8_t code) {
    return code >= 0xD0 && code <= 0xD7;
}
// Markers that stand alone, with no length field after them.
bool standsAlone(std::uint8_t code) {
    return code == 0x01 || isRestart(code);
}

// The offset of the marker that ends the entropy-coded data starting at pos, or size when the data
// runs to the end of the bytes. Inside the data a 0xFF byte is followed by 0x00 (a stuffed byte), a
// restart marker, or more 0xFF fill; anything else begins the next marker.
std::size_t endOfScanData(std::span<const std::uint8_t> bytes, std::size_t pos) {
    const std::size_t size = bytes.size();
    while (pos < size) {
        const void* found = std::memchr(bytes.data() + pos, kMarker, size - pos);
        if (found == nullptr)
            return size;
        pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes.data());
        std::size_t next = pos + 1;
        while (next < size && bytes[next] == kMarker)
            ++next;
        if (next >= size)
            return size;
        if (bytes[next] != 0x00 && !isRestart(bytes[next]))
            return next - 1;
        pos = next + 1;
    }
    return size;
}

}  // namespace

JpegEnd findJpegEnd(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    if (size < 2 || bytes[0] != kMarker || bytes[1] != kStartOfImage)
        return JpegEnd::Unknown;
    std::size_t pos = 2;
    int scans = 0;
    while (pos < size) {
        if (bytes[pos] != kMarker) {
            // Stray bytes before a marker: the decoder skips them to the next 0xFF, and so does
            // this walk.
            const void* found = std::memchr(bytes.data() + pos, kMarker, size - pos);
            if (found == nullptr)
                return JpegEnd::CutShort;
            pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes.data());
        }
        while (pos < size && bytes[pos] == kMarker)
            ++pos;  // fill bytes before a marker
        if (pos >= size)
            return JpegEnd::CutShort;
        const std::uint8_t code = bytes[pos++];
        if (code == 0x00)
            continue;  // 0xFF 0x00 among stray bytes is no marker either
        if (code == kEndOfImage)
            return JpegEnd::Complete;
        if (standsAlone(code))
            continue;
        if (pos + 2 > size)
            return JpegEnd::CutShort;
        const std::size_t length = (std::size_t{bytes[pos]} << 8) | bytes[pos + 1];
        if (length < 2)
            return JpegEnd::Unknown;
        if (pos + length > size)
            return JpegEnd::CutShort;
        pos += length;
        if (code == kStartOfScan) {
            if (++scans > kMostJpegScans)
                return JpegEnd::TooManyScans;
            pos = endOfScanData(bytes, pos);
            if (pos >= size)
                return JpegEnd::CutShort;
        }
    }
    return JpegEnd::CutShort;
}

}  // namespace vellicor::pictures
