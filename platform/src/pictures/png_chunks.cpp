/*
 * Walks a PNG held in memory chunk by chunk, inflating nothing, and gathers what the choice of
 * decoder rests on. pngHeader reads the picture's size and format from the fixed opening bytes.
 * walkPngChunks starts from that header, checks framing, chunk order and CRCs as far as IEND, and
 * collects the image data as spans into the caller's bytes, which must outlive the result. A chunk
 * the fast path cannot honour clears plainChunks, and isFastKind weighs that flag together with
 * the header.
 */
#include "vellicor/platform/pictures/png_chunks.h"

#include <libdeflate.h>

#include <cstring>

namespace vellicor::pictures {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkFrame = 12;  // length, type, CRC

std::uint32_t bigEndian(const std::uint8_t* p) {
    // Each byte is widened before its shift, as a promoted int cannot hold a top byte of 0x80 or
    // more moved up by 24.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

bool isType(const std::uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

bool isCritical(const std::uint8_t* type) {
    return (type[0] & 0x20) == 0;
}

PngWalk failed(const char* why) {
    return {std::nullopt, why};
}

// One see-through colour of an RGB picture, within 8 bits; any other kind is the general
// decoder's to apply.
std::optional<std::array<std::uint8_t, 3>> truecolourKey(const PngHeader& header,
                                                         std::span<const std::uint8_t> body) {
    if (header.colourType != kPngTruecolour || header.bitDepth != 8 || body.size() != 6 ||
        body[0] != 0 || body[2] != 0 || body[4] != 0)
        return std::nullopt;
    // Samples are two bytes, high byte first: 00 0A 00 14 00 1E gives {10, 20, 30}.
    return std::array<std::uint8_t, 3>{body[1], body[3], body[5]};
}

}  // namespace

std::optional<PngHeader> pngHeader(std::span<const std::uint8_t> bytes) {
    // The 33 bytes required here also keep size - at from wrapping when the walk starts at 8. The
    // header's CRC is left to the walk.
    if (bytes.size() < 8 + kChunkFrame + 13 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        bigEndian(bytes.data() + 8) != 13 || !isType(bytes.data() + 12, "IHDR"))
        return std::nullopt;
    const std::uint8_t* body = bytes.data() + 16;
    return PngHeader{bigEndian(body), bigEndian(body + 4), body[8], body[9], body[10], body[11],
                     body[12]};
}

PngWalk walkPngChunks(std::span<const std::uint8_t> bytes) {
    const std::optional<PngHeader> header = pngHeader(bytes);
    if (!header)
        return failed("not a picture in a known format");
    PngChunks chunks;
    chunks.header = *header;
    const std::uint8_t* const data = bytes.data();
    const std::size_t size = bytes.size();
    bool imageDataSeen = false;
    bool imageDataDone = false;  // a chunk came after the image data: no more of it may come
    for (std::size_t at = 8;;) {
        if (size - at < kChunkFrame)
            return failed("unable to read image data");
        const std::uint32_t length = bigEndian(data + at);
        // Compared by subtraction, so a huge length cannot wrap a sum; at therefore never passes
        // size.
        if (length > size - at - kChunkFrame)
            return failed("unable to read image data");
        const std::uint8_t* const type = data + at + 4;
        const std::span<const std::uint8_t> body(type + 4, length);
        const bool crcRight = libdeflate_crc32(0, type, length + 4) == bigEndian(type + 4 + length);
        const bool first = at == 8;
        // Advanced before the checks, so that each continue below lands on the next chunk.
        at += kChunkFrame + length;
        if (!crcRight) {
            // A damaged ancillary chunk is dropped, as PNG readers do; a damaged critical one
            // leaves no picture to trust.
            if (isCritical(type))
                return failed("unable to read image data");
            chunks.plainChunks = false;
            continue;
        }
        if (!first && isType(type, "IHDR"))
            return failed("unable to read image data");
        if (first)
            continue;
        if (isType(type, "IDAT")) {
            // An empty IDAT still opens the image data: a later run of it is refused by every
            // reader, so by this one too.
            if (imageDataDone)
                return failed("unable to read image data");
            imageDataSeen = true;
            chunks.imageData.push_back(body);
            chunks.imageDataSize += length;
            continue;
        }
        // An intact chunk of another type closes the run: IDAT, tEXt, IDAT fails at the second
        // IDAT.
        imageDataDone = imageDataSeen;
        if (isType(type, "IEND"))
            break;
        if (isType(type, "tRNS")) {
            // The first usable key ahead of the image data is kept; while there is none, a tRNS
            // sends the picture to the general decoder.
            if (!imageDataSeen && !chunks.transparent)
                chunks.transparent = truecolourKey(*header, body);
            if (!chunks.transparent)
                chunks.plainChunks = false;
        } else if (isCritical(type) && !isType(type, "PLTE")) {
            chunks.plainChunks = false;
        }
    }
    if (!imageDataSeen)
        return failed("unable to read image data");
    return {std::move(chunks), {}};
}

bool isFastKind(const PngChunks& chunks) {
    const PngHeader& header = chunks.header;
    return chunks.plainChunks && header.bitDepth == 8 &&
           (header.colourType == kPngTruecolour || header.colourType == kPngTruecolourAlpha) &&
           header.compression == 0 && header.filter == 0 && header.interlace == 0;
}

}  // namespace vellicor::pictures
