// How the loading thread and the searching thread share the dictionary.
//
// The loading thread reads and parses a list with no lock held, making each batch of records in a
// buffer of its own where no search looks. It then publishes the batch under the lock: the
// records move to the end of records_ and their keys onto keys_. A search takes the lock for its
// whole walk, so it sees a whole number of batches and never a record half made; the longest it
// waits is one publication, a few microseconds.
//
// Records never move once published (records_ only grows at its end), so results and played words
// may point at them and be read without the lock: the loading thread never touches a published
// record. A search writes scores into records under the lock; the board reads them on its own
// thread, which is the searching one.

#include "vellicor/dictionary/dictionary.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <span>
#include <utility>

#include "vellicor/text/utf8.h"
#include "vellicor/word_lists.h"

namespace vellicor {

namespace {

// Records made off the lock before each publication: few enough to keep a search's wait short,
// enough to make the locking cost nothing.
constexpr std::size_t kBatch = 1024;

// Scores up to this are ranked by counting (a board of 25 tiles scores at most 50).
constexpr std::int32_t kCountingRankLimit = 4096;

std::size_t lineOfOffset(std::string_view bytes, std::size_t offset) {
    const std::string_view before = bytes.substr(0, offset);
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

}  // namespace

void Dictionary::load(const std::filesystem::path& folder, const LogLine& log) {
    const auto say = [&log](const std::string& line) noexcept {
        try {
            if (log) {
                log(line);
            }
        } catch (...) {
            // A log line that cannot be written must not end the load.
        }
    };
    std::size_t listsLoaded = 0;
    try {
        for (const std::filesystem::path& file : wordListFiles(folder)) {
            const std::string passedOver = "Word list \"" + file.string() + "\" passed over: ";
            const std::size_t before = size();
            try {
                std::string problem;
                const std::optional<std::string> bytes = readWordListFile(file, &problem);
                if (!bytes) {
                    say(passedOver + problem + ".");
                } else if (!appendList(*bytes)) {
                    const std::size_t bad = utf8::firstInvalid(*bytes);
                    say(passedOver + "it is not valid UTF-8 (line " +
                        std::to_string(lineOfOffset(*bytes, bad)) + ").");
                } else {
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
    if (listsLoaded == 0) {
        say("No word list was loaded: \"" + folder.string() +
            "\" holds no readable word list (a file whose name ends in \".txt\").");
    }
}

bool Dictionary::appendList(std::string_view bytes) {
    std::vector<QVWord> pending;
    pending.reserve(kBatch);
    std::array<std::uint64_t, kBatch> pendingKeys;
    bool reserved = false;
    const auto publish = [&] {
        std::lock_guard lock(mutex_);
        if (!reserved) {
            // Every word line takes 3 bytes or more with its line feed, so this bound spares the
            // key arrays all copying; the pages they never fill are never touched.
            const std::size_t most = keys_.size() + bytes.size() / 3 + 1;
            keys_.reserve(most);
            blockKeys_.reserve(most / kKeyBlock + 1);
            reserved = true;
        }
        for (std::size_t p = 0; p < pending.size(); ++p) {
            // The record first: only its growth can fail (the key arrays are reserved), and a
            // search counts the keys, so it never sees a key without its record.
            records_.push_back(std::move(pending[p]));
            const std::uint64_t key = pendingKeys[p];
            if ((keys_.size() & (kKeyBlock - 1)) == 0) {
                blockKeys_.push_back(key);
            } else {
                blockKeys_.back() &= key;
            }
            keys_.push_back(key);
        }
        pending.clear();
    };
    // Invalid UTF-8 calls back for no line at all, so such a list adds nothing.
    const bool valid = forEachWordLine(bytes, [&](std::string_view line) {
        std::uint64_t& key = pendingKeys[pending.size()];
        pending.push_back(QVWord(line, key));
        if (pending.size() == kBatch) {
            publish();
        }
    });
    if (!pending.empty()) {
        publish();
    }
    return valid;
}

std::size_t Dictionary::size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

void Dictionary::forEachWord(const std::function<void(QVWord&)>& f) {
    std::lock_guard lock(mutex_);
    for (QVWord& record : records_) {
        f(record);
    }
}

std::vector<const QVWord*> Dictionary::spelledBy(const QVSearchWord& pool) const {
    const std::uint64_t outside = ~(pool.poolKey() | QVWord::kTripleLetterBit);
    std::vector<const QVWord*> spelled;
    std::lock_guard lock(mutex_);
    const std::size_t count = keys_.size();
    for (std::size_t block = 0; block < blockKeys_.size(); ++block) {
        if ((blockKeys_[block] & outside) != 0) {
            continue;  // a letter every word of the block holds is not on the board
        }
        const std::size_t end = std::min(count, (block + 1) << kKeyBlockShift);
        for (std::size_t i = block << kKeyBlockShift; i < end; ++i) {
            const std::uint64_t key = keys_[i];
            if ((key & outside) != 0) {
                continue;
            }
            // The key tells every count but where a letter occurs three times or more.
            const QVWord& record = records_[i];
            if ((key & QVWord::kTripleLetterBit) == 0 || pool.testAnagrammByMask(record) >= 0) {
                spelled.push_back(&record);
            }
        }
    }
    return spelled;
}

std::optional<std::vector<QVWord*>> Dictionary::findWords(const QVSearchWord& pool) {
    // The triple-letter mark says how to score a word, not whether it fits.
    const std::uint64_t outside = ~(pool.poolKey() | QVWord::kTripleLetterBit);
    std::size_t hitCount = 0;
    std::int32_t best = 0;
    {
        std::lock_guard lock(mutex_);
        // The keys lie in one array, so most words are rejected at the speed of reading it, and
        // a dictionary in alphabetical order lets whole blocks go by a letter they share. Most
        // words that fit are scored from the key alone; only the score written back, and a word
        // with a letter three times, cost a look at the record.
        const std::uint64_t* const keys = keys_.data();
        const std::uint64_t* const blocks = blockKeys_.data();
        const std::size_t blockCount = blockKeys_.size();
        const std::size_t count = keys_.size();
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
                    QVWord& record = records_[i];
                    const std::int32_t score = (key & QVWord::kTripleLetterBit) != 0
                                                   ? pool.testAnagrammByMask(record)
                                                   : byKey(key);
                    if (score <= 0) {
                        continue;
                    }
                    record.setWertigkeit(score);
                    if (hitCount == hits_.size()) {
                        hits_.resize(2 * hitCount);
                        hits = hits_.data();
                    }
                    hits[hitCount++] = {&record, score};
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

}  // namespace vellicor
