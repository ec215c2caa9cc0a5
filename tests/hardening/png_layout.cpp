/*
 * Splits a PNG into chunks and joins chunks into a PNG, working out each CRC anew, so that a test
 * can reorder, add or drop chunks in between.
 */
#include "png_layout.h"

namespace vellicor::test {

namespace {

std::uint32_t crcOf(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        // The mask is all ones when the lowest bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

std::vector<Chunk> chunksOf(const QByteArray& png) {
    std::vector<Chunk> chunks;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.constData() + at);
        const qsizetype length = (qsizetype{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        // The stored CRC is passed over unchecked. If the length runs past the end, mid() gives
        // what is left and the loop stops.
        chunks.push_back({png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

QByteArray pngFrom(const std::vector<Chunk>& chunks) {
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    const auto bigEndian = [&png](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.append(static_cast<char>((value >> shift) & 0xFF));
    };
    for (const Chunk& chunk : chunks) {
        const auto length = static_cast<std::uint32_t>(chunk.body.size());
        bigEndian(chunk.claimedLength != 0 ? chunk.claimedLength : length);
        png += chunk.type + chunk.body;
        bigEndian(crcOf(chunk.type + chunk.body));
    }
    return png;
}

}  // namespace vellicor::test
