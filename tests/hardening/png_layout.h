// A PNG as its chunks, to lay them out the way other writers, and attackers, do. Pure functions.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace vellicor::test {

struct Chunk {
    QByteArray type;
    QByteArray body;
    std::uint32_t claimedLength = 0;  // when not 0, the length field says this instead
};

std::vector<Chunk> chunksOf(const QByteArray& png);

// The signature, then each chunk with its length (or the length it claims) and its right CRC.
QByteArray pngFrom(const std::vector<Chunk>& chunks);

}  // namespace vellicor::test
