/*
 * Turns a word into lower-case text, a count for each of 26 letters and a flag for characters that
 * are not letters, and packs the counts into a 64-bit key for searching. Counts that all fit
 * 0..255 sit as bytes in counts_; otherwise counts_ holds a pointer to an array on the heap, and
 * kWide tells which. Construction, copying, moving and setCounts must keep that flag and the
 * pointer in step. countText builds the key while it counts, and it must equal what searchKey
 * derives from the stored counts. encode and decode carry a record through a byte archive.
 */
#include "vellicor/words/word_record.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "vellicor/values/utf8.h"

namespace vellicor {

namespace {

constexpr std::size_t kNarrowLimit = 255;  // the largest count a byte holds

// ASCII capitals only: every other character leaves the word unusable anyway, so Unicode case
// mapping would change nothing that a search sees.
char lowerAscii(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool isLetter(char ch) {
    return ch >= 'a' && ch <= 'z';
}

// Bits 0 to 25. It strips the two marks below, at bits 29 and 31, before the masks go into a key.
constexpr std::uint32_t kLetterBits = (1u << WordRecord::kLetters) - 1;
constexpr std::uint32_t kUpperByte = 1u << 29;  // 'A'..'Z'
constexpr std::uint32_t kOtherByte = 1u << 31;  // anything but a letter
constexpr std::size_t kCountSlots = 32;         // the 26 letters and a slot for the rest

struct ByteClass {
    std::uint32_t bit;   // the letter's bit (either case), or kOtherByte
    std::uint32_t slot;  // the letter's count, or 26 for the rest
};

// 'a' gives bit 0 and slot 0, 'C' gives bit 2 with kUpperByte and slot 2, '7' gives kOtherByte and
// slot 26.
constexpr std::array<ByteClass, 256> kByteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (unsigned c = 0; c < classes.size(); ++c) {
        if (c >= 'a' && c <= 'z') {
            classes[c] = {1u << (c - 'a'), c - 'a'};
        } else if (c >= 'A' && c <= 'Z') {
            classes[c] = {(1u << (c - 'A')) | kUpperByte, c - 'A'};
        } else {
            classes[c] = {kOtherByte, WordRecord::kLetters};
        }
    }
    return classes;
}();

}  // namespace

WordRecord::WordRecord(std::string_view text) : word_(text) {
    countText();
}

// Hands out the key found while counting, which saves the caller a separate searchKey() pass.
WordRecord::WordRecord(std::string_view text, std::uint64_t& searchKey) : word_(text) {
    searchKey = countText();
}

std::uint64_t WordRecord::countText() {
    if (word_.size() > kNarrowLimit) {
        WideCounts counts{};
        bool usable = true;
        for (char& ch : word_) {
            ch = lowerAscii(ch);
            // Characters below 'a' wrap to huge numbers, so one comparison rejects both sides: '7'
            // is 55 - 97 = -42 before the cast. That test must come before counts[k] is touched.
            const auto k = static_cast<unsigned>(static_cast<unsigned char>(ch) - 'a');
            if (k >= kLetters || !detail::countOneMore(counts[k])) {
                usable = false;
            }
        }
        if (!usable) {
            flags_ |= kUnusable;
        }
        setCounts(counts);
        // searchKey() reads both flags_ and counts_, so it can run only now that they are set.
        return searchKey();
    }
    // No count can pass 255, so bytes take the counts directly, and the masks of the key come on
    // the way. A table gives each byte's letter bit and count slot, so that the loop has no
    // branch but its end: this pass over every dictionary word is most of a load.
    std::uint32_t seen = 0;
    std::uint32_t doubled = 0;
    std::uint32_t tripled = 0;
    alignas(8) std::array<std::uint8_t, kCountSlots> counts{};
    for (const char ch : word_) {
        const ByteClass c = kByteClasses[static_cast<unsigned char>(ch)];
        ++counts[c.slot];
        // The order matters: each mask takes the one below it as it stood before this byte. For
        // "bbb" the first b sets seen, the second doubled, the third tripled. With seen updated
        // first, a single b would already look doubled.
        tripled |= doubled & c.bit;
        doubled |= seen & c.bit;
        seen |= c.bit;
    }
    // The table counts capitals as their small letters, so the text needs a second pass only if it
    // holds one.
    if (seen & kUpperByte) {
        for (char& ch : word_) {
            ch = lowerAscii(ch);
        }
    }
    std::memcpy(counts_.data(), counts.data(), counts_.size());
    // Presence goes to the low half, "at least two" to the high half. "noon" sets bits 13 and 14
    // for n and o, then 45 and 46, with no triple bit.
    std::uint64_t key = (seen & kLetterBits) | (std::uint64_t{doubled & kLetterBits} << 32);
    if ((tripled & kLetterBits) != 0) {
        key |= kTripleLetterBit;
    }
    if (seen & kOtherByte) {
        flags_ |= kUnusable;
        key |= kUnusableBit;
    }
    return key;
}

WordRecord::WordRecord(const WordRecord& other)
    : word_(other.word_), counts_(other.counts_), flags_(other.flags_), score_(other.score_) {
    if (flags_ & kWide) {
        // The initialisers copied the other record's pointer along with the bytes. It gets
        // replaced by an array of its own, or both destructors would delete the same one.
        auto* copy = new WideCounts(*other.wide());
        std::memcpy(counts_.data(), &copy, sizeof copy);
    }
}

WordRecord& WordRecord::operator=(const WordRecord& other) {
    if (this != &other) {
        // The copy is made before anything is given up, so a failed allocation leaves this record
        // as it was.
        WordRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

WordRecord::WordRecord(WordRecord&& other) noexcept
    : word_(std::move(other.word_)),
      counts_(other.counts_),
      flags_(other.flags_),
      score_(other.score_) {
    // The heap counts now belong to this record.
    other.flags_ &= static_cast<std::uint8_t>(~kWide);
    // Without the flag these bytes would read as narrow counts, so the old pointer must not stay
    // in them.
    other.counts_ = {};
}

WordRecord& WordRecord::operator=(WordRecord&& other) noexcept {
    if (this != &other) {
        // Must come before counts_ is overwritten, which would lose the only pointer to the old
        // array. The test above keeps a self-move from freeing the counts it is about to take.
        releaseWide();
        word_ = std::move(other.word_);
        counts_ = other.counts_;
        flags_ = other.flags_;
        score_ = other.score_;
        other.flags_ &= static_cast<std::uint8_t>(~kWide);
        other.counts_ = {};
    }
    return *this;
}

WordRecord::~WordRecord() {
    releaseWide();
}

// Valid only while kWide is set; otherwise the bytes are letter counts, not an address.
WordRecord::WideCounts* WordRecord::wide() const {
    WideCounts* counts = nullptr;
    std::memcpy(&counts, counts_.data(), sizeof counts);
    return counts;
}

// Leaves a narrow record with all counts at 0, so a second call does nothing.
void WordRecord::releaseWide() {
    if (flags_ & kWide) {
        delete wide();
        flags_ &= static_cast<std::uint8_t>(~kWide);
        counts_ = {};
    }
}

// The old heap array is freed before the new counts are read, so the argument must not be this
// record's own array. Counts from a long text may still all fit in bytes and then need no heap.
void WordRecord::setCounts(const WideCounts& counts) {
    releaseWide();
    const bool narrow = std::all_of(counts.begin(), counts.end(), [](std::int32_t n) {
        return n >= 0 && n <= static_cast<std::int32_t>(kNarrowLimit);
    });
    if (narrow) {
        for (std::size_t k = 0; k < counts.size(); ++k) {
            counts_[k] = static_cast<std::uint8_t>(counts[k]);
        }
    } else {
        auto* heap = new WideCounts(counts);
        counts_ = {};
        std::memcpy(counts_.data(), &heap, sizeof heap);
        // Set after the allocation, so that a throw cannot leave the flag without an array behind
        // it.
        flags_ |= kWide;
    }
}

namespace {

// Bit j set when byte j of lane is not 0.
std::uint64_t nonZeroBytes(std::uint64_t lane) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // Clearing the top bits first keeps a sum from carrying into the next byte: at most 0x7F +
    // 0x7F = 0xFE. A byte of 1 reaches 0x80, 0 stops at 0x7F, and the OR catches bytes of 0x80 and
    // up.
    const std::uint64_t high = ((((lane & kLow7) + kLow7) | lane) & ~kLow7) >> 7;
    // The factor has its bits at 7, 14 and so on up to 56, so bit 8j lands on bit 56 + j. No two
    // partial products meet, hence no carry disturbs the top byte.
    return (high * 0x0102040810204080ull) >> 56;  // gathers bit 8j to bit j
}

// Bit j set when byte j of lane is 3 or more.
std::uint64_t atLeastThreeBytes(std::uint64_t lane) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kAdd = 0x7D7D7D7D7D7D7D7Dull;  // 3 + 0x7D reaches the top bit
    // The same steps with a smaller addend: 2 + 0x7D = 0x7F leaves the top bit clear, 3 + 0x7D =
    // 0x80 sets it.
    const std::uint64_t high = ((((lane & kLow7) + kAdd) | lane) & ~kLow7) >> 7;
    return (high * 0x0102040810204080ull) >> 56;
}

}  // namespace

std::uint64_t WordRecord::searchKey() const {
    std::uint64_t present = 0;
    std::uint64_t doubled = 0;
    bool triple = false;
    if (flags_ & kWide) {
        // Counts outside 0..255 (negative ones among them) never take the short way.
        const WideCounts& counts = *wide();
        for (std::size_t k = 0; k < counts.size(); ++k) {
            // A negative count is neither above 0 nor at least 2, so it sets no bit here.
            present |= std::uint64_t{counts[k] > 0} << k;
            doubled |= std::uint64_t{counts[k] >= 2} << k;
        }
        triple = true;
    } else {
        // Eight counts at a time.
        std::uint64_t lanes[4] = {};
        // On a little-endian machine count k becomes byte k % 8 of lane k / 8, which puts letter k
        // at bit k of the mask. Bytes beyond the counts stay 0 and add no letters.
        std::memcpy(lanes, counts_.data(), counts_.size());
        for (int g = 0; g < 4; ++g) {
            const int shift = 8 * g;
            present |= nonZeroBytes(lanes[g]) << shift;
            // Dropping each byte's lowest bit turns 1 into 0 and leaves 2 or more above 0, so the
            // test for "not 0" now answers "at least two".
            doubled |= nonZeroBytes(lanes[g] & 0xFEFEFEFEFEFEFEFEull) << shift;
            triple = triple || atLeastThreeBytes(lanes[g]) != 0;
        }
    }
    std::uint64_t key = present | (doubled << 32);
    if (triple) {
        key |= kTripleLetterBit;
    }
    if (!isUsable()) {
        key |= kUnusableBit;
    }
    return key;
}

// For narrow records only: in a wide one the bytes are a pointer. LetterPool::scoreByMask tests
// kWide before it calls this.
std::uint32_t WordRecord::narrowLetters() const {
    std::uint64_t lanes[4] = {};
    std::memcpy(lanes, counts_.data(), counts_.size());
    std::uint64_t present = 0;
    for (int g = 0; g < 4; ++g) {
        present |= nonZeroBytes(lanes[g]) << (8 * g);
    }
    return static_cast<std::uint32_t>(present);
}

// Compares counts, not text, so order plays no part: "noon" contains "on", but "on" lacks the
// second n and o. letterCount is used because the bytes of a wide record are no counts.
bool WordRecord::contains(const WordRecord& other) const {
    for (std::int32_t k = 0; k < kLetters; ++k) {
        if (letterCount(k) < other.letterCount(k)) {
            return false;
        }
    }
    return true;
}

// The archive in CBOR (RFC 8949), written and read by hand: the core carries no CBOR library,
// and a record needs only maps, arrays, text strings and integers.

namespace {

// Both names are part of the stored format: decode refuses any other key, so a renamed one makes
// existing archives unreadable.
constexpr std::string_view kWordKey = "word";
constexpr std::string_view kScoreKey = "wertigkeit";

// The top three bits of an item's first byte. The fixed underlying type lets readHead store the
// values 6 and 7 as well, which the callers then refuse as the wrong type.
enum Major : std::uint8_t {
    kUnsigned = 0,
    kNegative = 1,
    kBytes = 2,
    kText = 3,
    kArray = 4,
    kMap = 5,
};

// Uses the shortest form. An array of 26 becomes 0x98 0x1A: type 4 in the top bits, 24 for "one
// byte follows", then the length.
void writeHead(std::vector<std::uint8_t>& out, Major major, std::uint64_t argument) {
    const auto type = static_cast<std::uint8_t>(major << 5);
    if (argument < 24) {
        out.push_back(static_cast<std::uint8_t>(type | argument));
        return;
    }
    int bytes;
    std::uint8_t info;
    if (argument <= 0xFF) {
        bytes = 1;
        info = 24;
    } else if (argument <= 0xFFFF) {
        bytes = 2;
        info = 25;
    } else if (argument <= 0xFFFFFFFF) {
        bytes = 4;
        info = 26;
    } else {
        bytes = 8;
        info = 27;
    }
    out.push_back(static_cast<std::uint8_t>(type | info));
    // The most significant byte goes first, whatever the machine's own order.
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(argument >> (8 * i)));
    }
}

void writeText(std::vector<std::uint8_t>& out, std::string_view text) {
    writeHead(out, kText, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

// The value is widened before 1 is added and the sign turned, so even -2147483648 has a place: it
// is stored as 2147483647.
void writeInt(std::vector<std::uint8_t>& out, std::int32_t value) {
    if (value >= 0) {
        writeHead(out, kUnsigned, static_cast<std::uint64_t>(value));
    } else {
        // CBOR stores -1 - n for a negative n.
        writeHead(out, kNegative, static_cast<std::uint64_t>(-(std::int64_t{value} + 1)));
    }
}

// Reads one archive; every failure leaves a sentence in error_ and makes the caller give up.
class ArchiveReader {
  public:
    explicit ArchiveReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] std::size_t remaining() const { return bytes_.size() - pos_; }

    // Keeps the first sentence only, the one nearest the cause. It returns false so that a caller
    // can fail and leave in one statement.
    bool fail(std::string sentence) {
        if (error_.empty()) {
            error_ = std::move(sentence);
        }
        return false;
    }

    // The head of the next data item: its major type and argument.
    bool readHead(Major& major, std::uint64_t& argument) {
        if (remaining() < 1) {
            return truncated();
        }
        const std::uint8_t initial = bytes_[pos_++];
        major = static_cast<Major>(initial >> 5);
        const std::uint8_t info = initial & 0x1F;
        if (info < 24) {
            argument = info;
            return true;
        }
        if (info == 31) {
            return fail("The archive uses an indefinite length, which a record never has.");
        }
        if (info > 27) {
            return fail("The archive holds a malformed data item.");
        }
        // 24, 25, 26 and 27 stand for 1, 2, 4 and 8 bytes. A longer form than needed is accepted:
        // 0x18 0x05 reads as 5.
        const std::size_t size = std::size_t{1} << (info - 24);
        if (remaining() < size) {
            return truncated();
        }
        argument = 0;
        for (std::size_t i = 0; i < size; ++i) {
            argument = (argument << 8) | bytes_[pos_++];
        }
        return true;
    }

    bool readText(std::string& text, std::string_view what) {
        Major major;
        std::uint64_t length;
        if (!readHead(major, length)) {
            return false;
        }
        if (major != kText) {
            return fail("The archive's " + std::string(what) + " is not a text string.");
        }
        // Compared in 64 bits before any cast or addition, so a huge length can neither be cut
        // short nor move pos_ past the end.
        if (length > remaining()) {
            return truncated();
        }
        text.assign(reinterpret_cast<const char*>(bytes_.data() + pos_),
                    static_cast<std::size_t>(length));
        pos_ += static_cast<std::size_t>(length);
        if (!utf8::isValid(text)) {
            return fail("The archive's " + std::string(what) + " is not valid UTF-8.");
        }
        return true;
    }

    bool readInt32(std::int32_t& value, const std::string& what) {
        Major major;
        std::uint64_t argument;
        if (!readHead(major, argument)) {
            return false;
        }
        if (major != kUnsigned && major != kNegative) {
            return fail("The archive's " + what + " is not an integer.");
        }
        constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
        // A negative item stores -1 - n, so its argument has the same bound as a positive one.
        if (argument > kMax) {
            return fail("The archive's " + what + " lies outside the signed 32-bit range.");
        }
        const auto magnitude = static_cast<std::int64_t>(argument);
        // The largest argument, 2147483647, gives -2147483648 for a negative item, just inside the
        // range.
        value = static_cast<std::int32_t>(major == kUnsigned ? magnitude : -1 - magnitude);
        return true;
    }

  private:
    bool truncated() { return fail("The archive ends before the record is complete."); }

    std::span<const std::uint8_t> bytes_;
    // Never passes the end, since each step forward is checked against remaining() first;
    // otherwise that subtraction would wrap.
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::vector<std::uint8_t> WordRecord::encode() const {
    std::vector<std::uint8_t> out;
    // An integer takes at most 5 bytes, a head and four more. The 32 cover the rest for a text
    // below 4 GB: 1 + 5 + 5 + 11 + 5 + 2 = 29.
    out.reserve(word_.size() + 32 + kLetters * 5);
    writeHead(out, kMap, 2);
    writeText(out, kWordKey);
    writeText(out, word_);
    writeText(out, kScoreKey);
    writeInt(out, score_);
    // The counts are a second item after the map, not an entry in it. The flags are not stored:
    // decode works them out again.
    writeHead(out, kArray, kLetters);
    for (std::int32_t k = 0; k < kLetters; ++k) {
        writeInt(out, letterCount(k));
    }
    return out;
}

std::optional<WordRecord> WordRecord::decode(std::span<const std::uint8_t> archive,
                                             std::string* error) {
    ArchiveReader in(archive);
    // Fills a record only once every item has been read, so a failure leaves nothing behind.
    const auto readFields = [&in](std::string& word, std::int32_t& score,
                                  WideCounts& counts) -> bool {
        Major major;
        std::uint64_t entries;
        if (!in.readHead(major, entries)) {
            return false;
        }
        if (major != kMap) {
            return in.fail("The archive does not start with a map of \"word\" and \"wertigkeit\".");
        }
        if (entries != 2) {
            return in.fail("The archive's map has " + std::to_string(entries) +
                           " entries; a record has 2, \"word\" and \"wertigkeit\".");
        }
        bool haveWord = false;
        bool haveScore = false;
        // The two keys may come in either order. The have flags refuse a repeated one, so two
        // entries that pass are one of each.
        for (int i = 0; i < 2; ++i) {
            std::string key;
            if (!in.readText(key, "map key")) {
                return false;
            }
            if (key == kWordKey && !haveWord) {
                haveWord = true;
                if (!in.readText(word, "\"word\"")) {
                    return false;
                }
            } else if (key == kScoreKey && !haveScore) {
                haveScore = true;
                if (!in.readInt32(score, "\"wertigkeit\"")) {
                    return false;
                }
            } else {
                return in.fail(
                    "The archive's map holds a key other than one \"word\" and one "
                    "\"wertigkeit\".");
            }
        }
        std::uint64_t length;
        if (!in.readHead(major, length)) {
            return false;
        }
        if (major != kArray) {
            return in.fail("The archive's letter counts are not an array.");
        }
        if (length != kLetters) {
            return in.fail("The archive holds " + std::to_string(length) +
                           " letter counts; a record has 26.");
        }
        for (std::size_t k = 0; k < counts.size(); ++k) {
            if (!in.readInt32(counts[k], "letter count " + std::to_string(k + 1))) {
                return false;
            }
        }
        // Leftover bytes are refused, so an archive must be exactly one record long.
        if (in.remaining() != 0) {
            const std::size_t extra = in.remaining();
            return in.fail("The archive has " + std::to_string(extra) +
                           (extra == 1 ? " byte" : " bytes") + " after the record.");
        }
        return true;
    };

    std::string word;
    std::int32_t score = 0;
    WideCounts counts{};
    if (!readFields(word, score, counts)) {
        if (error) {
            *error = in.error();
        }
        return std::nullopt;
    }
    WordRecord record;
    record.word_ = std::move(word);
    record.score_ = score;
    // The stored text is already lower-case; only whether it can be spelled is taken from it.
    if (!std::all_of(record.word_.begin(), record.word_.end(),
                     [](char ch) { return isLetter(lowerAscii(ch)); })) {
        record.flags_ |= kUnusable;
    }
    // Picks bytes or heap storage anew from the values read, since the archive does not say which
    // the encoded record used.
    record.setCounts(counts);
    return record;
}

}  // namespace vellicor
