// The layout of a word image, all integers in the byte order of the machine that made it (the
// header's byte-order mark tells another one):
//   header (kHeaderSize bytes, below)
//   keys      count x u64   QVWord::searchKey() of each word line
//   lineEnds  count x u32   end of each line in text, the lines back to back
//   padding to 8 bytes
//   text      the lines' bytes
// bodyHash covers everything after the header, so damage anywhere is caught before use.

#include "vellicor/dictionary/word_image.h"

#include <cstring>
#include <limits>
#include <string>

#include "vellicor/qv_word.h"
#include "vellicor/word_lists.h"

namespace vellicor {

namespace {

constexpr char kMagic[8] = {'V', 'L', 'C', 'W', 'O', 'R', 'D', 'S'};
constexpr std::uint64_t kByteOrderMark = 0x0102030405060708ull;

struct Header {
    char magic[8];
    std::uint64_t byteOrder;
    std::uint32_t version;
    std::uint32_t headerSize;
    std::uint64_t sourceSize;
    std::uint64_t sourceHash;
    std::uint64_t count;
    std::uint64_t textSize;
    std::uint64_t bodyHash;
};
constexpr std::size_t kHeaderSize = 64;
static_assert(sizeof(Header) == kHeaderSize);

std::size_t textOffset(std::uint64_t count) {
    const std::size_t ends = kHeaderSize + count * 8 + count * 4;
    return (ends + 7) & ~std::size_t{7};
}

}  // namespace

std::uint64_t contentHash(std::string_view bytes) {
    // Four independent lanes of multiply and shift keep the multiplier busy: a list hashes at
    // several gigabytes a second.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                              0x082EFA98EC4E6C89ull};
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 32; left -= 32, p += 32) {
        for (std::uint64_t& lane : lanes) {
            std::uint64_t word;
            std::memcpy(&word, p + (&lane - lanes) * 8, sizeof word);
            lane = (lane ^ word) * kMultiplier;
            lane ^= lane >> 29;
        }
    }
    std::uint64_t hash = bytes.size();
    for (const std::uint64_t lane : lanes) {
        hash = (hash ^ lane) * kMultiplier;
        hash ^= hash >> 32;
    }
    for (; left > 0; --left, ++p) {
        hash = (hash ^ static_cast<unsigned char>(*p)) * kMultiplier;
        hash ^= hash >> 32;
    }
    return hash;
}

std::optional<std::vector<std::byte>> makeWordImage(std::string_view listBytes) {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> ends;
    std::string text;
    const bool valid = forEachWordLine(listBytes, [&](std::string_view line) {
        keys.push_back(QVWord(line).searchKey());
        text += line;
        ends.push_back(static_cast<std::uint32_t>(text.size()));
    });
    // A list under the size cap always fits the 32-bit line ends.
    if (!valid || text.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    const std::size_t count = keys.size();
    std::vector<std::byte> image(textOffset(count) + text.size());
    std::memcpy(image.data() + kHeaderSize, keys.data(), count * 8);
    std::memcpy(image.data() + kHeaderSize + count * 8, ends.data(), count * 4);
    std::memcpy(image.data() + textOffset(count), text.data(), text.size());
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.byteOrder = kByteOrderMark;
    header.version = kWordImageVersion;
    header.headerSize = kHeaderSize;
    header.sourceSize = listBytes.size();
    header.sourceHash = contentHash(listBytes);
    header.count = count;
    header.textSize = text.size();
    header.bodyHash =
        contentHash(std::string_view(reinterpret_cast<const char*>(image.data()), image.size())
                        .substr(kHeaderSize));
    std::memcpy(image.data(), &header, sizeof header);
    return image;
}

std::optional<WordImage> WordImage::open(std::span<const std::byte> bytes) {
    Header header{};
    if (bytes.size() < kHeaderSize ||
        reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(std::uint64_t) != 0) {
        return std::nullopt;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
        header.byteOrder != kByteOrderMark || header.version != kWordImageVersion ||
        header.headerSize != kHeaderSize || header.count > bytes.size() / 12 ||
        header.textSize > bytes.size() ||
        textOffset(header.count) + header.textSize != bytes.size()) {
        return std::nullopt;
    }
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (contentHash(all.substr(kHeaderSize)) != header.bodyHash) {
        return std::nullopt;
    }
    const auto count = static_cast<std::size_t>(header.count);
    WordImage image;
    image.sourceSize_ = header.sourceSize;
    image.sourceHash_ = header.sourceHash;
    image.keys_ = {reinterpret_cast<const std::uint64_t*>(bytes.data() + kHeaderSize), count};
    image.lineEnds_ = {
        reinterpret_cast<const std::uint32_t*>(bytes.data() + kHeaderSize + count * 8), count};
    image.text_ = all.substr(textOffset(count));
    // The hash may match a body made by a faulty writer: line ends must still stay in the text.
    std::uint32_t previous = 0;
    for (const std::uint32_t end : image.lineEnds_) {
        if (end < previous || end > image.text_.size()) {
            return std::nullopt;
        }
        previous = end;
    }
    return image;
}

bool WordImage::isImageOf(std::string_view listBytes) const {
    return listBytes.size() == sourceSize_ && contentHash(listBytes) == sourceHash_;
}

}  // namespace vellicor
