// How the loading thread and the searching thread share the dictionary.
//
// The loading thread reads and parses a list with no lock held (a large list in slices, on
// helper threads), making its records in segments of their own where no search looks. It then
// publishes them under the lock: the segments join the dictionary's, in the list's order. A
// search takes the lock for its whole walk, so it sees whole lists and never a record half made.
//
// Records never move once made (a segment's records only grow within the room reserved for them,
// and a segment moves their buffer whole), so results and played words may point at them and be
// read without the lock: the loading thread never touches a published record. A search writes
// scores into records under the lock; the board reads them on its own thread, which is the
// searching one.
//
// A list taken from its word image publishes only its keys; the record of one of its words is
// made, under the lock, by the first search that the word fits (or by forEachWord), from the same
// line the list holds, so it is the record that parsing would have made. A search thus costs a
// little more the first time a word fits, and a load costs next to nothing.

#include "vellicor/words/dictionary.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include "vellicor/values/utf8.h"
#include "vellicor/words/word_lists.h"

namespace vellicor {

namespace {

// A list is parsed in slices of about this many bytes, on as many threads (at most kMostSlices):
// enough work per thread to be worth starting one.
constexpr std::size_t kSliceBytes = 256 * 1024;
constexpr std::size_t kMostSlices = 8;

// A search's hits, kept from search to search on each thread, as a dictionary whose records are
// all made is searched on many at once: room for a hit of every published word, never zeroed, so
// that only the pages the hits reach are ever touched (a vector grown by doubling zeroed and
// copied some three times the pages of a tall phone's 9,000 hits).
struct HitRoom {
    struct FreeRoom {
        void operator()(ScoredWord* room) const { ::operator delete(room); }
    };
    std::unique_ptr<ScoredWord[], FreeRoom> hits;
    std::size_t room = 0;  // hits holds this many
};

HitRoom& hitRoom() {
    thread_local HitRoom room;
    return room;
}

// The first size of an image segment's table of made records (a power of two): room for the
// records that a board or two make without a growth.
constexpr std::size_t kFirstMadeSlots = 8192;

// Where a table of slotCount slots (a power of two) starts to look for word's record.
std::size_t madeSlotOf(std::size_t word, std::size_t slotCount) {
    return static_cast<std::size_t>((std::uint64_t{word} * 0x9E3779B97F4A7C15ull) >> 32) &
           (slotCount - 1);
}

// Scores up to this are ranked by counting (a board of 25 tiles scores at most 50).
constexpr std::int32_t kCountingRankLimit = 4096;

std::size_t lineOfOffset(std::string_view bytes, std::size_t offset) {
    const std::string_view before = bytes.substr(0, offset);
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

}  // namespace

void Dictionary::load(const std::filesystem::path& folder, const LogLine& log,
                      std::span<const std::byte> image) {
    const auto say = [&log](const std::string& line) noexcept {
        try {
            if (log) {
                log(line);
            }
        } catch (...) {
            // A log line that cannot be written must not end the load.
        }
    };
    std::size_t listsFound = 0;
    std::size_t listsLoaded = 0;
    std::size_t bytesLoaded = 0;
    // Why a list of words and bytes would take all lists together past their bounds, or empty.
    const auto pastTheBounds = [&](std::size_t words, std::size_t bytes) -> std::string {
        if (size() + words > kAllWordListsWordLimit) {
            return "it would bring all word lists together past the " +
                   std::to_string(kAllWordListsWordLimit) + " words they may hold";
        }
        if (bytesLoaded + bytes > kAllWordListsByteLimit) {
            return "it would bring all word lists together past the " +
                   std::to_string(kAllWordListsByteLimit >> 20) + " MB they may hold";
        }
        return {};
    };
    std::optional<WordImage> opened;  // checked once, when a list may be its source
    bool imageChecked = image.empty();
    try {
        for (const std::filesystem::path& file : wordListFiles(folder)) {
            const std::string passedOver = "Word list \"" + file.string() + "\" passed over: ";
            ++listsFound;
            const std::size_t before = size();
            try {
                if (!imageChecked) {
                    opened = WordImage::open(image);
                    imageChecked = true;
                }
                if (opened && opened->isImageOfFile(file)) {
                    std::error_code noSize;
                    const auto bytes = std::filesystem::file_size(file, noSize);
                    if (const std::string past = pastTheBounds(opened->size(), noSize ? 0 : bytes);
                        !past.empty()) {
                        say(passedOver + past + ".");
                        continue;
                    }
                    appendImage(*opened);
                    bytesLoaded += noSize ? 0 : bytes;
                    ++listsLoaded;
                    continue;
                }
                std::string problem;
                // A list too large for what is left of the bytes is passed over unread.
                const std::optional<std::string> bytes = readWordListFile(
                    file, &problem, [&](std::size_t size) { return pastTheBounds(0, size); });
                std::string past;
                if (!bytes) {
                    say(passedOver + problem + ".");
                } else if (past = pastTheBounds(countWordLines(*bytes), bytes->size());
                           !past.empty()) {
                    say(passedOver + past + ".");
                } else if (!appendList(*bytes)) {
                    const std::size_t bad = utf8::firstInvalid(*bytes);
                    say(passedOver + "it is not valid UTF-8 (line " +
                        std::to_string(lineOfOffset(*bytes, bad)) + ").");
                } else {
                    bytesLoaded += bytes->size();
                    ++listsLoaded;
                }
            } catch (const std::bad_alloc&) {
                say(passedOver + "there is not enough memory to load it (" +
                    std::to_string(size() - before) + " of its words were loaded).");
            } catch (const std::exception& error) {
                say(passedOver + error.what() + ".");
            }
        }
    } catch (...) {
        // Listing the folder failed for want of memory: what was loaded stays.
    }
    if (listsLoaded == 0 && listsFound > 0) {
        // Each list has had its line saying why; "no readable word list" would deny they exist.
        say("No word list was loaded: every word list of \"" + folder.string() +
            "\" was passed over.");
    } else if (listsLoaded == 0) {
        say("No word list was loaded: \"" + folder.string() +
            "\" holds no readable word list (a file whose name ends in \".txt\").");
    }
}

bool Dictionary::appendList(std::string_view bytes) {
    if (!utf8::isValid(bytes)) {
        return false;  // such a list adds nothing
    }
    // Slices of whole lines, parsed side by side: a slice's records go into a segment of its own,
    // and the segments are published in the list's order.
    const std::string_view text = detail::withoutByteOrderMark(bytes);
    const std::size_t most = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t wanted = std::clamp<std::size_t>(text.size() / kSliceBytes, 1, kMostSlices);
    std::vector<std::string_view> slices;
    std::string_view rest = text;
    for (std::size_t left = std::min(wanted, most); left > 1 && !rest.empty(); --left) {
        const std::size_t cut = rest.find('\n', rest.size() / left);
        if (cut == std::string_view::npos) {
            break;
        }
        slices.push_back(rest.substr(0, cut + 1));
        rest.remove_prefix(cut + 1);
    }
    slices.push_back(rest);

    std::vector<Segment> parsed(slices.size());
    std::vector<std::exception_ptr> failures(slices.size());
    const auto parse = [&](std::size_t s) {
        try {
            Segment& segment = parsed[s];
            // Every word line takes 3 bytes or more with its line feed, so this bound spares the
            // key arrays all copying; the pages they never fill are never touched.
            const std::size_t bound = slices[s].size() / 3 + 1;
            segment.records.reserve(bound);
            segment.keys.reserve(bound);
            segment.blockKeys.reserve(bound / kWordKeyBlock + 1);
            detail::forEachWordLineOf(slices[s], [&segment](std::string_view line) {
                std::uint64_t key = 0;
                segment.add(WordRecord(line, key));
                if (segment.keys.size() % kWordKeyBlock == 0) {
                    segment.blockKeys.push_back(key);
                } else {
                    segment.blockKeys.back() &= key;
                }
                segment.keys.push_back(key);
            });
        } catch (...) {
            failures[s] = std::current_exception();
        }
    };
    {
        // Plain threads joined here (the WebAssembly build's library has no jthread); reserved
        // first, so that only a thread that cannot be had throws.
        std::vector<std::thread> helpers;
        helpers.reserve(slices.size());
        for (std::size_t s = 1; s < slices.size(); ++s) {
            try {
                helpers.emplace_back(parse, s);
            } catch (const std::system_error&) {
                parse(s);  // no thread to be had: this one parses the slice
            }
        }
        parse(0);
        for (std::thread& helper : helpers) {
            helper.join();
        }
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    std::lock_guard lock(mutex_);
    expectAppends();
    for (Segment& segment : parsed) {
        const std::size_t count = segment.keys.size();
        segments_.push_back(std::move(segment));  // the records' buffer moves whole
        published_ += count;
    }
    return true;
}

void Dictionary::appendImage(const WordImage& image) {
    Segment fresh;
    fresh.image = image;
    fresh.records.reserve(image.size());
    fresh.made.assign(kFirstMadeSlots, 0);
    std::lock_guard lock(mutex_);
    expectAppends();
    segments_.push_back(std::move(fresh));
    published_ += image.size();
}

namespace {

// Populates the pages of bytes [begin, begin + size) (those whole or partly inside it) in pieces
// of kWarmPiece, stopping between pieces once stop is set. write: as fresh, writable pages
// (anonymous memory), else read in (a file's, or the program's, pages).
void populate(const void* begin, std::size_t size, bool write, const std::atomic<bool>& stop) {
#if defined(__linux__) && defined(MADV_POPULATE_READ) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;  // the smallest page: a larger one is whole anyway
    constexpr std::uintptr_t kWarmPiece = 64 * 1024;
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t end = first + size;
    for (std::uintptr_t at = first & ~(kPage - 1);
         at < end && !stop.load(std::memory_order_relaxed); at += kWarmPiece) {
        // A system without these (before Linux 5.14) says EINVAL: the search then brings the
        // pages in itself, as it always could.
        if (::madvise(reinterpret_cast<void*>(at), std::min(kWarmPiece, end - at),
                      write ? MADV_POPULATE_WRITE : MADV_POPULATE_READ) != 0) {
            return;
        }
    }
#else
    (void)begin;
    (void)size;
    (void)write;
    (void)stop;
#endif
}

}  // namespace

void Dictionary::warmMadeTables(const std::atomic<bool>& stop) {
    constexpr std::size_t kPieceSlots = 8192;  // a 64 KB piece
    for (std::size_t s = 0; !stop.load(std::memory_order_relaxed); ++s) {
        {
            std::lock_guard lock(mutex_);
            if (s == segments_.size()) {
                return;
            }
            const Segment& segment = segments_[s];
            if (!segment.image || segment.everyRecordMade || !segment.records.empty() ||
                segment.made.size() >= kWarmMadeSlots) {
                continue;
            }
        }
        // Zeroed with no lock held, a piece at a time, so that a search may run meanwhile and a
        // board already waiting is not held up.
        std::vector<std::uint64_t> table;
        table.reserve(kWarmMadeSlots);
        while (table.size() < kWarmMadeSlots) {
            if (stop.load(std::memory_order_relaxed)) {
                return;
            }
            table.resize(table.size() + kPieceSlots, 0);
        }
        std::lock_guard lock(mutex_);
        Segment& segment = segments_[s];
        // A search that made a record meanwhile keeps the table it made it in.
        if (segment.records.empty() && segment.made.size() < kWarmMadeSlots) {
            segment.made.swap(table);
        }
    }
}

void Dictionary::warmForSearch(const std::atomic<bool>& stop) {
    warmMadeTables(stop);
    struct Room {
        std::span<const std::uint64_t> blockKeys, keys;
        const WordRecord* records = nullptr;
        std::size_t recordBytes = 0;
    };
    std::vector<Room> rooms;
    {
        // Only the spans are taken under the lock: the records' room never moves (reserved
        // whole), and the image's bytes outlive the dictionary.
        std::lock_guard lock(mutex_);
        for (const Segment& segment : segments_) {
            if (!segment.image)
                continue;  // a parsed list's pages were all touched as it was parsed
            Room room{segment.image->blockKeys(), segment.image->keys()};
            if (!segment.everyRecordMade) {
                room.records = segment.records.data();
                room.recordBytes =
                    std::min(segment.records.capacity() * sizeof(WordRecord), kWarmRecordBytes);
            }
            rooms.push_back(room);
        }
    }
    // Every search reads every block key; the keys themselves only of the blocks its pool does
    // not reject, a part that depends on the pool (brought in whole, they raised a tall phone's
    // peak by some 2 MB).
    for (const Room& room : rooms)
        populate(room.blockKeys.data(), room.blockKeys.size_bytes(), false, stop);
    for (const Room& room : rooms)
        populate(room.records, room.recordBytes, true, stop);
}

std::span<const std::uint64_t> Dictionary::Segment::keyView() const {
    return image ? image->keys() : std::span<const std::uint64_t>(keys);
}

std::span<const std::uint64_t> Dictionary::Segment::blockView() const {
    return image ? image->blockKeys() : std::span<const std::uint64_t>(blockKeys);
}

WordRecord& Dictionary::Segment::recordAt(std::size_t i) {
    if (!image || everyRecordMade) {
        return records[i];
    }
    const std::uint64_t word = std::uint64_t{i} + 1;
    std::size_t at = madeSlotOf(i, made.size());
    for (; made[at] != 0; at = (at + 1) & (made.size() - 1)) {
        if (made[at] >> 32 == word) {
            return records[static_cast<std::size_t>(made[at] & 0xFFFF'FFFFu)];
        }
    }
    // The table grows before the record is made, so that a growth that fails leaves no record
    // that the table does not know.
    if (2 * (records.size() + 1) > made.size()) {
        std::vector<std::uint64_t> grown(2 * made.size(), 0);
        for (const std::uint64_t slot : made) {
            if (slot != 0) {
                std::size_t to =
                    madeSlotOf(static_cast<std::size_t>((slot >> 32) - 1), grown.size());
                while (grown[to] != 0) {
                    to = (to + 1) & (grown.size() - 1);
                }
                grown[to] = slot;
            }
        }
        made = std::move(grown);
        at = madeSlotOf(i, made.size());
        while (made[at] != 0) {
            at = (at + 1) & (made.size() - 1);
        }
    }
    std::uint64_t key = 0;
    const std::size_t index = records.size();
    WordRecord& record = add(WordRecord(image->line(i), key));
    made[at] = word << 32 | index;
    return record;
}

WordRecord& Dictionary::Segment::add(WordRecord&& record) {
    if (records.size() == records.capacity()) {
        throw std::length_error("a list gave more words than its lines can hold");
    }
    return records.emplace_back(std::move(record));
}

std::size_t Dictionary::size() const {
    std::lock_guard lock(mutex_);
    return published_;
}

bool Dictionary::holdsOnly(const WordImage& image) const {
    std::lock_guard lock(mutex_);
    return segments_.size() == 1 && segments_.front().image &&
           segments_.front().image->viewsTheBytesOf(image);
}

bool Dictionary::makeEveryRecord() {
    std::lock_guard lock(mutex_);
    if (everyRecordMade_) {
        return true;
    }
    for (const Segment& segment : segments_) {
        if (segment.image && !segment.records.empty()) {
            return false;
        }
    }
    for (Segment& segment : segments_) {
        if (!segment.image) {
            continue;  // a parsed list made its records as it loaded, in its order
        }
        const std::size_t count = segment.image->size();
        for (std::size_t i = 0; i < count; ++i) {
            std::uint64_t key = 0;
            segment.add(WordRecord(segment.image->line(i), key));
        }
        segment.everyRecordMade = true;
        segment.made = {};
    }
    everyRecordMade_.store(true, std::memory_order_release);
    return true;
}

void Dictionary::expectAppends() const {
    if (everyRecordMade_.load(std::memory_order_relaxed)) {
        throw std::logic_error("a list appended to a dictionary that is read-only");
    }
}

void Dictionary::forEachWord(const std::function<void(WordRecord&)>& f) {
    std::lock_guard lock(mutex_);
    for (Segment& segment : segments_) {
        const std::size_t count = segment.keyView().size();
        for (std::size_t i = 0; i < count; ++i) {
            f(segment.recordAt(i));
        }
    }
}

std::vector<const WordRecord*> Dictionary::spelledBy(const LetterPool& pool) {
    std::vector<const WordRecord*> spelled;
    std::int32_t best = 0;
    walk<false, true>(pool, best, &spelled);
    return spelled;
}

std::vector<ScoredWord> Dictionary::findWords(const LetterPool& pool) {
    std::int32_t best = 0;
    const std::size_t hitCount = walk<true, false>(pool, best, nullptr);
    return rankHits(hitCount, best);
}

Dictionary::Found Dictionary::findWordsAndSpelled(const LetterPool& pool) {
    Found found;
    std::int32_t best = 0;
    const std::size_t hitCount = walk<true, true>(pool, best, &found.spelled);
    found.words = rankHits(hitCount, best);
    return found;
}

template <bool kScore, bool kSpell>
std::size_t Dictionary::walk(const LetterPool& pool, std::int32_t& best,
                             std::vector<const WordRecord*>* spelled) {
    // The triple-letter mark says how to score a word, not whether it fits.
    const std::uint64_t outside = ~(pool.poolKey() | WordRecord::kTripleLetterBit);
    std::size_t hitCount = 0;
    // Once every record is made nothing is written any more: no lock, so that the sessions
    // sharing the dictionary search it side by side.
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!everyRecordMade_.load(std::memory_order_acquire)) {
        lock.lock();
    }
    // The keys lie in one array, so most words are rejected at the speed of reading it, and
    // a dictionary in alphabetical order lets whole blocks go by a letter they share. Most
    // words that fit are scored from the key alone; only a word with a letter three times
    // costs a look into its record. The key tells every count but where a letter occurs three
    // times or more, so a word the key fits is spelled unless it has such a letter.
    const LetterPool::KeyScore byKey = pool.keyScore();
    HitRoom& room = hitRoom();
    if (kScore && room.room < published_) {
        // Raw storage: a ScoredWord is an aggregate of a pointer and a number, made by being
        // written.
        room.hits.reset(static_cast<ScoredWord*>(::operator new(published_ * sizeof(ScoredWord))));
        room.room = published_;
    }
    ScoredWord* const hits = room.hits.get();
    if constexpr (kSpell) {
        // Room for every word, whose pages are touched only as the list reaches them: growing by
        // doubling copied the list a dozen times and touched twice its pages.
        spelled->reserve(spelled->size() + published_);
    }
    const auto hit = [&](const WordRecord& record, std::int32_t score) {
        hits[hitCount++] = {&record, score};  // a word is hit once at most
        best = std::max(best, score);
    };
    // Branch-free passes pick the blocks, then the words, that may fit: a branch per word
    // would be mispredicted for every fitting one.
    constexpr std::size_t kBlocksAtOnce = 256;
    std::array<std::uint32_t, kBlocksAtOnce> open;
    std::array<std::uint32_t, kWordKeyBlock> fitting;
    for (Segment& segment : segments_) {
        const std::span<const std::uint64_t> keyView = segment.keyView();
        const std::uint64_t* const keys = keyView.data();
        const std::uint64_t* const blocks = segment.blockView().data();
        const std::size_t count = keyView.size();
        const std::size_t blockCount = (count + kWordKeyBlock - 1) / kWordKeyBlock;
        for (std::size_t first = 0; first < blockCount; first += kBlocksAtOnce) {
            const std::size_t last = std::min(blockCount, first + kBlocksAtOnce);
            std::size_t openCount = 0;
            for (std::size_t block = first; block < last; ++block) {
                open[openCount] = static_cast<std::uint32_t>(block);
                openCount += (blocks[block] & outside) == 0 ? 1 : 0;
            }
            for (std::size_t b = 0; b < openCount; ++b) {
                const std::size_t begin = std::size_t{open[b]} * kWordKeyBlock;
                const std::size_t size = std::min(kWordKeyBlock, count - begin);
                std::size_t fitCount = 0;
                for (std::size_t j = 0; j < size; ++j) {
                    fitting[fitCount] = static_cast<std::uint32_t>(begin + j);
                    fitCount += (keys[begin + j] & outside) == 0 ? 1 : 0;
                }
                for (std::size_t f = 0; f < fitCount; ++f) {
                    const std::size_t i = fitting[f];
                    const std::uint64_t key = keys[i];
                    const bool tripled = (key & WordRecord::kTripleLetterBit) != 0;
                    if (!tripled) {
                        // Spelled; scored from the key, and a word that scores nothing needs
                        // no record unless it is listed as spelled.
                        const std::int32_t score = kScore ? byKey(key) : 0;  // never below 0
                        if (!kSpell && score <= 0) {
                            continue;
                        }
                        WordRecord& record = segment.recordAt(i);
                        if constexpr (kSpell) {
                            spelled->push_back(&record);
                        }
                        if (kScore && score > 0) {
                            hit(record, score);
                        }
                        continue;
                    }
                    WordRecord& record = segment.recordAt(i);
                    const std::int32_t score = pool.scoreByMask(record);
                    if (kSpell && score >= 0) {
                        spelled->push_back(&record);
                    }
                    if (kScore && score > 0) {
                        hit(record, score);
                    }
                }
            }
        }
    }
    return hitCount;
}

std::vector<ScoredWord> Dictionary::rankHits(std::size_t hitCount, std::int32_t best) {
    const std::span<const ScoredWord> found(hitRoom().hits.get(), hitCount);
    std::vector<ScoredWord> ranked(found.size());
    if (best <= kCountingRankLimit) {
        // Best first by counting: slot[r] is where the next word of rank r = best - score goes.
        // Words of one score keep the dictionary's order.
        std::vector<std::size_t> slot(static_cast<std::size_t>(best) + 1, 0);
        for (const ScoredWord& hit : found) {
            ++slot[static_cast<std::size_t>(best - hit.score)];
        }
        std::size_t start = 0;
        for (std::size_t& s : slot) {
            start += std::exchange(s, start);
        }
        for (const ScoredWord& hit : found) {
            ranked[slot[static_cast<std::size_t>(best - hit.score)]++] = hit;
        }
    } else {
        std::copy(found.begin(), found.end(), ranked.begin());
        std::stable_sort(
            ranked.begin(), ranked.end(),
            [](const ScoredWord& a, const ScoredWord& b) { return a.score > b.score; });
    }
    return ranked;
}

}  // namespace vellicor
