// How the loading thread and the main thread share the board state.
//
// Only the dictionary is shared: the record chunks, the count of published records and, beside
// them, wortKeys_ (each record's search key) and blockKeys_, all guarded by worteMutex_. The
// loading thread reads and parses a list with no lock held, constructing each record in its final
// place past the published ones, where no search looks. Every batch of records it then publishes
// under the lock: their keys go onto wortKeys_ and published_ moves past them. A search takes the
// lock for its whole walk, so it sees a whole number of batches and never a record half made; the
// longest the main thread waits is one publication, a few microseconds.
//
// Records never move once made, so results and playedWords may point at them and be read without
// the lock: the loading thread never touches a record it has published. A search writes scores
// into records under the lock; the table reads them on the main thread.
//
// Everything else (the tile records, loaded_, the results, the played words, the value classes) is
// touched on the main thread only. In particular the end of the load does not look at the tile
// records or write loaded_ itself: it queues a task on the main thread that recomputes loaded_
// from the tile records and runs start(). The test therefore always sees a board that the main
// thread has finished storing, and loaded_ needs no lock.

#include "vellicor/board_state.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
#include <span>
#include <utility>

#include "vellicor/word_lists.h"

namespace vellicor {

namespace {

// Records made off the lock before each publication: few enough to keep the main thread's wait
// short, enough to make the locking cost nothing.
constexpr std::size_t kBatch = 1024;

// Scores up to this are ranked by counting (a board of 25 tiles scores at most 50).
constexpr std::int32_t kCountingRankLimit = 4096;

}  // namespace

// Raw room for kChunkRecords records, made one by one as the load reaches them. Aligned to the
// cache line, so that a record of 64 bytes is one line: a search that looks at a record loads one
// line, and making a record never straddles two (which stalls the counting on every word).
struct BoardState::Chunk {
    static constexpr std::size_t kCacheLine = 64;
    alignas(kCacheLine) std::byte bytes[kChunkRecords * sizeof(QVWord)];

    QVWord* slot(std::size_t i) { return reinterpret_cast<QVWord*>(bytes) + i; }
};

void BoardState::ChunkDeleter::operator()(Chunk* chunk) const {
    delete chunk;
}

BoardState::BoardState(BoardHost& host) : host_(host), kastles_(kTiles) {}

BoardState::~BoardState() {
    for (std::size_t i = 0; i < constructed_; ++i) {
        recordAt(i).~QVWord();
    }
}

QVWord& BoardState::recordAt(std::size_t index) const {
    return *std::launder(chunks_[index >> kChunkShift]->slot(index & (kChunkRecords - 1)));
}

void BoardState::setWertigkeiten(const std::vector<int>* values) {
    if (!values) {
        return;
    }
    std::string digits;
    digits.reserve(values->size());
    for (const int value : *values) {
        digits += std::to_string(value);  // as "%i" formats it
    }
    wertigkeiten_ = std::move(digits);
    start();
}

void BoardState::setColors(const std::vector<Color>* colors) {
    if (!colors) {
        return;
    }
    // A 26th colour has no tile to go to.
    const std::size_t count = std::min(colors->size(), kastles_.size());
    for (std::size_t i = 0; i < count; ++i) {
        kastles_[i].color = (*colors)[i];
    }
}

void BoardState::setCharacters(const std::vector<std::string>* letters) {
    if (!letters) {
        return;
    }
    const std::size_t count = std::min(letters->size(), kastles_.size());
    for (std::size_t i = 0; i < count; ++i) {
        kastles_[i].character = (*letters)[i];
    }
    loaded_ = boardPresent();
    host_.queueOnMainThread([this] { start(); });
}

void BoardState::start() {
    if (!loaded_) {
        return;
    }
    std::string letters;
    letters.reserve(kastles_.size());
    for (const TileRecord& tile : kastles_) {
        // A tile that holds only a colour gives the pool a non-letter, so that every later letter
        // still pairs with its own value-class digit.
        letters += tile.character ? std::string_view(*tile.character) : std::string_view(" ");
    }
    const QVSearchWord pool(letters,
                            wertigkeiten_ ? std::string_view(*wertigkeiten_) : std::string_view());
    results_ = findWords(pool);
    removePlayedWords();
    host_.searchFinished();
}

std::optional<std::vector<QVWord*>> BoardState::findWords(const QVSearchWord& pool) {
    // The triple-letter mark says how to score a word, not whether it fits.
    const std::uint64_t outside = ~(pool.poolKey() | QVWord::kTripleLetterBit);
    std::size_t hitCount = 0;
    std::int32_t best = 0;
    {
        std::lock_guard lock(worteMutex_);
        // The keys lie in one array, so most words are rejected at the speed of reading it, and
        // a dictionary in alphabetical order lets whole blocks go by a letter they share. Most
        // words that fit are scored from the key alone; only the score written back, and a word
        // with a letter three times, cost a look at the record.
        const std::uint64_t* const keys = wortKeys_.data();
        const std::uint64_t* const blocks = blockKeys_.data();
        const std::size_t blockCount = blockKeys_.size();
        const std::size_t count = published_;
        const auto* const chunks = chunks_.data();
        const QVSearchWord::KeyScore byKey = pool.testAnagrammByKey();
        if (hits_.size() < kBatch) {
            hits_.resize(kBatch);
        }
        Hit* hits = hits_.data();
        // Branch-free passes pick the blocks, then the words, that may fit: a branch per word
        // would be mispredicted for every fitting one.
        constexpr std::size_t kBlocksAtOnce = 256;
        std::array<std::uint32_t, kBlocksAtOnce> open;
        std::array<std::uint32_t, kKeyBlock> fitting;
        for (std::size_t first = 0; first < blockCount; first += kBlocksAtOnce) {
            const std::size_t last = std::min(blockCount, first + kBlocksAtOnce);
            std::size_t openCount = 0;
            for (std::size_t block = first; block < last; ++block) {
                open[openCount] = static_cast<std::uint32_t>(block);
                openCount += (blocks[block] & outside) == 0 ? 1 : 0;
            }
            for (std::size_t b = 0; b < openCount; ++b) {
                const std::size_t begin = std::size_t{open[b]} << kKeyBlockShift;
                const std::size_t size = std::min(kKeyBlock, count - begin);
                std::size_t fitCount = 0;
                for (std::size_t j = 0; j < size; ++j) {
                    fitting[fitCount] = static_cast<std::uint32_t>(begin + j);
                    fitCount += (keys[begin + j] & outside) == 0 ? 1 : 0;
                }
                for (std::size_t f = 0; f < fitCount; ++f) {
                    const std::size_t i = fitting[f];
                    const std::uint64_t key = keys[i];
                    QVWord* const record =
                        std::launder(chunks[i >> kChunkShift]->slot(i & (kChunkRecords - 1)));
                    const std::int32_t score = (key & QVWord::kTripleLetterBit) != 0
                                                   ? pool.testAnagrammByMask(*record)
                                                   : byKey(key);
                    if (score <= 0) {
                        continue;
                    }
                    record->setWertigkeit(score);
                    if (hitCount == hits_.size()) {
                        hits_.resize(2 * hitCount);
                        hits = hits_.data();
                    }
                    hits[hitCount++] = {record, score};
                    best = std::max(best, score);
                }
            }
        }
    }
    if (hitCount == 0) {
        return std::nullopt;
    }
    const std::span<Hit> found(hits_.data(), hitCount);

    std::vector<QVWord*> ranked(found.size());
    if (best <= kCountingRankLimit) {
        // Best first by counting: slot[r] is where the next word of rank r = best - score goes.
        // Words of one score keep the dictionary's order.
        std::vector<std::size_t> slot(static_cast<std::size_t>(best) + 1, 0);
        for (const Hit& hit : found) {
            ++slot[static_cast<std::size_t>(best - hit.score)];
        }
        std::size_t start = 0;
        for (std::size_t& s : slot) {
            start += std::exchange(s, start);
        }
        for (const Hit& hit : found) {
            ranked[slot[static_cast<std::size_t>(best - hit.score)]++] = hit.record;
        }
    } else {
        std::stable_sort(found.begin(), found.end(),
                         [](const Hit& a, const Hit& b) { return a.score > b.score; });
        std::transform(found.begin(), found.end(), ranked.begin(),
                       [](const Hit& hit) { return hit.record; });
    }
    return ranked;
}

void BoardState::removePlayedWords() {
    if (!results_ || refused_.empty()) {
        return;
    }
    // A played word's duplicates and prefixes go with it: the game refuses them by their text.
    std::erase_if(*results_, [this](const QVWord* row) { return refused_.refuses(row->word()); });
}

void BoardState::setRefusedWords(game::RefusedWords refused) {
    refused_ = std::move(refused);
    removePlayedWords();
}

void BoardState::loadWords(const std::filesystem::path& folder) {
    for (const std::filesystem::path& file : wordListFiles(folder)) {
        // A list that cannot be read adds nothing; the next one still loads.
        if (const std::optional<std::string> bytes = readWordListFile(file)) {
            appendWordList(*bytes);
        }
    }
    // The tile records and loaded_ belong to the main thread (see the top of this file).
    host_.queueOnMainThread([this] {
        loaded_ = boardPresent();
        start();
    });
}

void BoardState::appendWordList(std::string_view bytes) {
    // Records made but not yet published, and their keys.
    std::array<std::uint64_t, kBatch> pendingKeys;
    std::size_t pending = 0;
    bool reserved = false;
    const auto publish = [&] {
        std::lock_guard lock(worteMutex_);
        if (!reserved) {
            // Every word line takes 3 bytes or more with its line feed, so this bound spares the
            // key arrays all copying; the pages they never fill are never touched.
            const std::size_t most = wortKeys_.size() + bytes.size() / 3 + 1;
            wortKeys_.reserve(most);
            blockKeys_.reserve(most / kKeyBlock + 1);
            reserved = true;
        }
        for (std::size_t p = 0; p < pending; ++p) {
            const std::uint64_t key = pendingKeys[p];
            if ((wortKeys_.size() & (kKeyBlock - 1)) == 0) {
                blockKeys_.push_back(key);
            } else {
                blockKeys_.back() &= key;
            }
            wortKeys_.push_back(key);
        }
        published_ = constructed_;
        pending = 0;
    };
    // Only this thread changes chunks_, so it may read it without the lock.
    Chunk* chunk = chunks_.empty() ? nullptr : chunks_.back().get();
    // Invalid UTF-8 calls back for no line at all, so such a list adds nothing.
    forEachWordLine(bytes, [&](std::string_view line) {
        const std::size_t inChunk = constructed_ & (kChunkRecords - 1);
        if (inChunk == 0) {
            std::unique_ptr<Chunk, ChunkDeleter> fresh(new Chunk);
            chunk = fresh.get();
            std::lock_guard lock(worteMutex_);  // a search may be reading chunks_
            chunks_.push_back(std::move(fresh));
        }
        new (chunk->slot(inChunk)) QVWord(line, pendingKeys[pending]);
        ++constructed_;
        if (++pending == kBatch) {
            publish();
        }
    });
    if (pending != 0) {
        publish();
    }
}

int BoardState::numberOfRows() const {
    return results_ ? static_cast<int>(results_->size()) : 0;
}

const QVWord& BoardState::resultAt(int row) const {
    return *(*results_)[static_cast<std::size_t>(row)];
}

void BoardState::didSelectRow(int row) {
    if (row < 0 || row >= numberOfRows()) {
        return;
    }
    const auto at = results_->begin() + row;
    playedWords_.push_back(*at);
    refused_.add((*at)->word());
    results_->erase(at);
}

std::size_t BoardState::wordCount() const {
    std::lock_guard lock(worteMutex_);
    return published_;
}

void BoardState::forEachWord(const std::function<void(QVWord&)>& f) {
    std::lock_guard lock(worteMutex_);
    for (std::size_t i = 0; i < published_; ++i) {
        f(recordAt(i));
    }
}

bool BoardState::boardPresent() const {
    return !kastles_.empty() && kastles_.back().holdsAnyKey();
}

}  // namespace vellicor
