// The layout of a word image, all integers in the byte order of the machine that made it (the
// header's byte-order mark tells another one):
//   header (kHeaderSize bytes, below)
//   keys      count x u64   WordRecord::searchKey() of each word line
//   blocks    ceil(count / kWordKeyBlock) x u64   the AND of each block's keys
//   lineEnds  count x u32   end of each line in text, the lines back to back
//   padding to 8 bytes
//   text      the lines' bytes
// bodyHash covers everything after the header, so damage anywhere is caught before use.

#include "vellicor/words/word_image.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include <unistd.h>

#include "vellicor/values/opened_file.h"
#include "vellicor/words/word_lists.h"
#include "vellicor/words/word_record.h"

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

std::size_t blockCount(std::uint64_t count) {
    return (count + kWordKeyBlock - 1) / kWordKeyBlock;
}

std::size_t lineEndsOffset(std::uint64_t count) {
    return kHeaderSize + (count + blockCount(count)) * 8;
}

std::size_t textOffset(std::uint64_t count) {
    const std::size_t ends = lineEndsOffset(count) + count * 4;
    return (ends + 7) & ~std::size_t{7};
}

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

}  // namespace

void ContentHasher::addBlock(const char* block) {
    // Four independent lanes of multiply and shift keep the multiplier busy: a list hashes at
    // gigabytes a second.
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint64_t word;
        std::memcpy(&word, block + i * 8, sizeof word);
        lanes_[i] = (lanes_[i] ^ word) * kMultiplier;
        lanes_[i] ^= lanes_[i] >> 29;
    }
}

void ContentHasher::add(std::string_view bytes) {
    size_ += bytes.size();
    if (tailSize_ > 0) {
        const std::size_t taken = std::min(bytes.size(), sizeof tail_ - tailSize_);
        std::memcpy(tail_ + tailSize_, bytes.data(), taken);
        tailSize_ += taken;
        bytes.remove_prefix(taken);
        if (tailSize_ < sizeof tail_) {
            return;
        }
        addBlock(tail_);
        tailSize_ = 0;
    }
    for (; bytes.size() >= sizeof tail_; bytes.remove_prefix(sizeof tail_)) {
        addBlock(bytes.data());
    }
    std::memcpy(tail_, bytes.data(), bytes.size());
    tailSize_ = bytes.size();
}

std::uint64_t ContentHasher::finish() const {
    std::uint64_t hash = size_;
    for (const std::uint64_t lane : lanes_) {
        hash = (hash ^ lane) * kMultiplier;
        hash ^= hash >> 32;
    }
    for (std::size_t i = 0; i < tailSize_; ++i) {
        hash = (hash ^ static_cast<unsigned char>(tail_[i])) * kMultiplier;
        hash ^= hash >> 32;
    }
    return hash;
}

std::uint64_t contentHash(std::string_view bytes) {
    ContentHasher hasher;
    hasher.add(bytes);
    return hasher.finish();
}

std::optional<std::vector<std::byte>> makeWordImage(std::string_view listBytes) {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> ends;
    std::string text;
    const bool valid = forEachWordLine(listBytes, [&](std::string_view line) {
        keys.push_back(WordRecord(line).searchKey());
        text += line;
        ends.push_back(static_cast<std::uint32_t>(text.size()));
    });
    // A list under the size cap always fits the 32-bit line ends.
    if (!valid || text.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    const std::size_t count = keys.size();
    std::vector<std::uint64_t> blocks(blockCount(count), ~std::uint64_t{0});
    for (std::size_t i = 0; i < count; ++i) {
        blocks[i / kWordKeyBlock] &= keys[i];
    }
    std::vector<std::byte> image(textOffset(count) + text.size());
    std::memcpy(image.data() + kHeaderSize, keys.data(), count * 8);
    std::memcpy(image.data() + kHeaderSize + count * 8, blocks.data(), blocks.size() * 8);
    std::memcpy(image.data() + lineEndsOffset(count), ends.data(), count * 4);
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
        header.headerSize != kHeaderSize || header.count > bytes.size() / 20 ||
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
    const auto* const keys = reinterpret_cast<const std::uint64_t*>(bytes.data() + kHeaderSize);
    image.keys_ = {keys, count};
    image.blockKeys_ = {keys + count, blockCount(count)};
    image.lineEnds_ = {reinterpret_cast<const std::uint32_t*>(bytes.data() + lineEndsOffset(count)),
                       count};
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

bool WordImage::isImageOfFile(const std::filesystem::path& file) const {
    // Opened without waiting, and sized from the open file: a FIFO swapped in for the list must
    // not hold the load up.
    const OpenedFile opened = OpenedFile::open(file);
    if (!opened.isRegular() || static_cast<std::uint64_t>(opened.info().st_size) != sourceSize_) {
        return false;
    }
    ContentHasher hasher;
    std::uint64_t size = 0;
    std::array<char, 64 * 1024> piece;
    for (;;) {
        const ssize_t got = ::read(opened.descriptor(), piece.data(), piece.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        hasher.add(std::string_view(piece.data(), static_cast<std::size_t>(got)));
        size += static_cast<std::uint64_t>(got);
        if (size > sourceSize_) {
            break;
        }
    }
    return size == sourceSize_ && hasher.finish() == sourceHash_;
}

}  // namespace vellicor
