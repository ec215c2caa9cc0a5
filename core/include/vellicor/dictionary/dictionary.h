// Dictionary: the word records of the loaded word lists in loading order, each with its search
// key, and the search that scores them against a board's letter pool. One thread loads (load,
// appendList) while others may count and search: the load publishes its records in batches under
// the dictionary's lock, and a record never moves once published, so results may point at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/qv_search_word.h"
#include "vellicor/qv_word.h"

namespace vellicor {

class Dictionary {
  public:
    // Receives one whole log line; called on the loading thread.
    using LogLine = std::function<void(const std::string& line)>;

    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Appends the words of every word list of folder (wordListFiles' order). A list that cannot
    // be read, is too large or is not UTF-8 adds nothing and is named in one line to log with the
    // reason; so is a load that finds no list to load at all. Throws nothing: a list that runs out
    // of memory is passed over like an unreadable one.
    void load(const std::filesystem::path& folder, const LogLine& log);

    // Appends the records of one list's bytes (forEachWordLine's lines) and publishes them.
    // Returns false, adding nothing, when bytes are not valid UTF-8. The loading thread only.
    bool appendList(std::string_view bytes);

    // Records published so far; any thread.
    [[nodiscard]] std::size_t size() const;

    // Scores every published record with pool, writing the score into each record that scores
    // above 0; those records best first (a score's records in loading order), or no list when
    // none scores. One thread at a time (the board's main thread); the load may run meanwhile.
    std::optional<std::vector<QVWord*>> findWords(const QVSearchWord& pool);
    // Every published record that pool's letters can spell, whatever its score, in loading
    // order; no score is written. One thread at a time, as findWords.
    std::vector<const QVWord*> spelledBy(const QVSearchWord& pool) const;

    // Runs f on every published record in loading order under the lock (so f must not call back
    // into the dictionary).
    void forEachWord(const std::function<void(QVWord&)>& f);

  private:
    struct Hit {
        QVWord* record;
        std::int32_t score;
    };

    // A search rejects a block of kKeyBlock consecutive records at once when the AND of their
    // keys (the letters they all hold) has a letter outside the pool.
    static constexpr std::size_t kKeyBlockShift = 4;
    static constexpr std::size_t kKeyBlock = std::size_t{1} << kKeyBlockShift;

    mutable std::mutex mutex_;  // guards records_, keys_ and blockKeys_
    // A deque never moves its elements when it grows at the end, which is what lets results and
    // played words point at records while the load goes on.
    std::deque<QVWord> records_;
    std::vector<std::uint64_t> keys_;       // searchKey() of record i, scanned first by a search
    std::vector<std::uint64_t> blockKeys_;  // AND of the keys of each block
    std::vector<Hit> hits_;                 // findWords' scratch, kept from search to search
};

}  // namespace vellicor
