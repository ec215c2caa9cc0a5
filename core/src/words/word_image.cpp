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
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include <unistd.h>

#include "vellicor/values/opened_file.h"
#include "vellicor/words/word_lists.h"
#include "vellicor/words/word_record.h"

#if __has_include(<sys/mman.h>) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define VELLICOR_MAPS_FILES 1
#else
#define VELLICOR_MAPS_FILES 0
#endif

// XXH3 compiled in from its header: every run hashes the bundled list (2.8 MB) to know that the
// built-in image is its own, and XXH3 does so several times faster than a plain multiply-and-shift
// hash, with no library to load at start.
#define XXH_INLINE_ALL
#include <xxhash.h>

#if VELLICOR_MAPS_FILES
#include "hash_in_pieces.h"
#endif

#if VELLICOR_HASH_AVX2
#include <cpuid.h>
#endif

namespace vellicor {

namespace {

constexpr char kMagic[8] = {'V', 'L', 'C', 'W', 'O', 'R', 'D', 'S'};
// All eight bytes differ, so a mark written in the other byte order reads back as
// 0x0807060504030201 and open() refuses the image.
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

// Rounds up, so a last block that is only partly filled still gets its key; no words give no
// blocks.
std::size_t blockCount(std::uint64_t count) {
    return (count + kWordKeyBlock - 1) / kWordKeyBlock;
}

std::size_t lineEndsOffset(std::uint64_t count) {
    return kHeaderSize + (count + blockCount(count)) * 8;
}

// The mask rounds up to a multiple of 8. For one word the line ends start at 64 + (1 + 1) x 8 = 80
// and stop at 84, so the text starts at 88.
std::size_t textOffset(std::uint64_t count) {
    const std::size_t ends = lineEndsOffset(count) + count * 4;
    return (ends + 7) & ~std::size_t{7};
}

}  // namespace

namespace {
// declareBuiltInWordImage's bytes. Set once, before any image is opened; a load that saw them
// half set would only check the built-in image whole.
std::atomic<const std::byte*> builtInImageBegin = nullptr;
std::atomic<const std::byte*> builtInImageEnd = nullptr;
}  // namespace

std::span<const std::byte> declareBuiltInWordImage(std::span<const std::byte> bytes) {
    builtInImageBegin = bytes.data();
    builtInImageEnd = bytes.data() + bytes.size();
    return bytes;
}

#if VELLICOR_HASH_AVX2
namespace detail {
unsigned long long contentHashAvx2(const void* bytes, size_t size);  // content_hash_avx2.cpp
unsigned long long contentHashInPiecesAvx2(const char* bytes, size_t size, size_t piece,
                                           void (*hashed)(const char*, size_t));
}  // namespace detail

namespace {
// Whether the processor has AVX2 and the system keeps its registers. Asked here, when a hash is
// first wanted, rather than by __builtin_cpu_supports, whose library constructor questions the
// processor at every start, --version's included (each question a trap to the hypervisor in a
// virtual machine).
bool hasAvx2() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) {
        return false;
    }
    unsigned saved = 0, high = 0;  // XCR0: the SSE and AVX register states saved on a switch
    __asm__ volatile("xgetbv" : "=a"(saved), "=d"(high) : "c"(0));
    return (saved & 6u) == 6u && __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 &&
           (b & bit_AVX2) != 0;
}

// Asked once a run, whichever hash asks first.
bool avx2Here() {
    static const bool avx2 = hasAvx2();
    return avx2;
}
}  // namespace
#endif

std::uint64_t contentHash(std::string_view bytes) {
#if VELLICOR_HASH_AVX2
    if (avx2Here()) {
        return detail::contentHashAvx2(bytes.data(), bytes.size());
    }
#endif
    return XXH3_64bits(bytes.data(), bytes.size());
}

#if VELLICOR_MAPS_FILES
namespace {
// A mapped list's XXH3, each piece's pages let go once hashed: the hash runs while a waiting
// board's answer is worked out beside it, and the whole list resident at once (2.8 MB, the
// bundled one) would add to that answer's pages at the run's peak. The pages stay in the
// system's cache; only this process's hold on them goes.
std::uint64_t contentHashLettingGo(const char* bytes, std::size_t size) {
    constexpr std::size_t kPiece = 512 * 1024;  // a multiple of any page size
    const auto letGo = [](const char* piece, std::size_t length) {
        if (length == kPiece)  // a last piece, shorter, goes with the mapping
            ::madvise(const_cast<char*>(piece), length, MADV_DONTNEED);
    };
#if VELLICOR_HASH_AVX2
    if (avx2Here()) {
        return detail::contentHashInPiecesAvx2(bytes, size, kPiece, letGo);
    }
#endif
    return detail::hashInPieces(bytes, size, kPiece, letGo);
}
}  // namespace
#endif

std::optional<std::vector<std::byte>> makeWordImage(std::string_view listBytes) {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> ends;
    std::string text;
    const bool valid = forEachWordLine(listBytes, [&](std::string_view line) {
        // The key comes from a lower-cased record, but the text keeps the line as it was handed
        // over. Lines "ab" and "cde" give the text "abcde" and the ends 2 and 5.
        keys.push_back(WordRecord(line).searchKey());
        text += line;
        ends.push_back(static_cast<std::uint32_t>(text.size()));
    });
    // A list under the size cap always fits the 32-bit line ends.
    if (!valid || text.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    const std::size_t count = keys.size();
    // All ones is the neutral start for AND. A bit left set holds for every word of the block:
    // "cab" and "bad" alone would leave the letter bits of a and b.
    std::vector<std::uint64_t> blocks(blockCount(count), ~std::uint64_t{0});
    for (std::size_t i = 0; i < count; ++i) {
        blocks[i / kWordKeyBlock] &= keys[i];
    }
    // The vector starts zeroed, so the padding before the text has fixed bytes; they are hashed
    // with the rest of the body.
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
    // Needs the whole body in place. The header stays out of it, since it carries this hash.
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
    // Every word takes its key and its line's end (12 bytes): a count past that is damage, and
    // the offsets worked out from it could not overflow. (A bound of 20 refused the images of
    // lists of short words, which were then parsed.)
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
        header.byteOrder != kByteOrderMark || header.version != kWordImageVersion ||
        header.headerSize != kHeaderSize || header.count > bytes.size() / 12 ||
        header.textSize > bytes.size() ||
        textOffset(header.count) + header.textSize != bytes.size()) {
        return std::nullopt;
    }
    const bool builtIn =
        bytes.data() == builtInImageBegin && bytes.data() + bytes.size() == builtInImageEnd;
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!builtIn && contentHash(all.substr(kHeaderSize)) != header.bodyHash) {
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
    if (builtIn) {
        return image;
    }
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
#if VELLICOR_MAPS_FILES
    // Mapped, the list is hashed where the system caches it, with no copy: reading it cost a
    // start more than hashing it. (Its pages come in by fault, many at each: mapping them all
    // at once up front was no faster.) A list cut short by another program in the very moment it
    // is hashed ends the run by SIGBUS, as with any mapped file. A list that cannot be mapped is
    // read below.
    if (sourceSize_ > 0) {
        const auto size = static_cast<std::size_t>(sourceSize_);
        void* const mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, opened.descriptor(), 0);
        if (mapped != MAP_FAILED) {
            const bool same =
                contentHashLettingGo(static_cast<const char*>(mapped), size) == sourceHash_;
            ::munmap(mapped, size);
            return same;
        }
    }
#endif
    XXH3_state_t hasher;
    XXH3_64bits_reset(&hasher);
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
        XXH3_64bits_update(&hasher, piece.data(), static_cast<std::size_t>(got));
        size += static_cast<std::uint64_t>(got);
        if (size > sourceSize_) {
            break;
        }
    }
    return size == sourceSize_ && XXH3_64bits_digest(&hasher) == sourceHash_;
}

}  // namespace vellicor
