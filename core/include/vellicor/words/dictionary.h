// Dictionary: the word records of the loaded word lists in loading order, each with its search
// key, and the search that scores them against a board's letter pool. One thread loads (load,
// appendList) while others may count and search: the load publishes each list's records under the
// dictionary's lock, and a record never moves once published, so results may point at it. Once
// every record is made (makeEveryRecord) the dictionary is read-only, and any number of threads
// search it at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/words/letter_pool.h"
#include "vellicor/words/word_image.h"
#include "vellicor/words/word_record.h"

namespace vellicor {

// A word a search found and what the board gives for it.
struct ScoredWord {
    const WordRecord* record = nullptr;  // the dictionary's, in place for the dictionary's life
    std::int32_t score = 0;

    friend bool operator==(const ScoredWord&, const ScoredWord&) = default;
};

class Dictionary {
  public:
    // Receives one whole log line; called on the loading thread.
    using LogLine = std::function<void(const std::string& line)>;

    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Appends the words of every word list of folder (wordListFiles' order). A list that cannot
    // be read, is too large (alone, or with the lists before it: kAllWordListsWordLimit and
    // kAllWordListsByteLimit) or is not UTF-8 adds nothing and is named in one line to log with the
    // reason; so is a load that finds no list to load at all. Throws nothing: a list that runs out
    // of memory is passed over like an unreadable one. A list that image (the bytes of a
    // WordImage, which must outlive the dictionary) was made from is taken from the image instead
    // of parsed; a damaged image is not used.
    void load(const std::filesystem::path& folder, const LogLine& log,
              std::span<const std::byte> image = {});

    // Appends the words of image (which must outlive the dictionary) as appendList would those of
    // its list; each record is made when a search or forEachWord first needs it.
    void appendImage(const WordImage& image);

    // Appends the records of one list's bytes (forEachWordLine's lines) and publishes them,
    // parsing a large list on several threads. Returns false, adding nothing, when bytes are not
    // valid UTF-8. The loading thread only.
    bool appendList(std::string_view bytes);

    // Records published so far; any thread.
    [[nodiscard]] std::size_t size() const;

    // True when the dictionary holds image's words and nothing else, taken from the same bytes:
    // any other dictionary that holds only them finds what this one finds, so that an answer
    // worked out from that other one while this one loaded is its answer too. Any thread.
    [[nodiscard]] bool holdsOnly(const WordImage& image) const;

    // Makes the record of every word published, so that nothing is written by a search from now
    // on and searches run side by side on any threads, none holding the lock: for the sessions of
    // a batch, which share one dictionary rather than each make the same records. After the load;
    // nothing may be appended then. False, with nothing changed, when a search has made an
    // image's records already (they lie in the order it needed them, not the words').
    bool makeEveryRecord();

    // Scores every published record with pool: those scoring above 0 with their scores, best
    // first (a score's records in loading order). The records are only read, so the list stays
    // true whatever later searches find. One thread at a time (the session's), or any number once
    // every record is made; the load may run meanwhile.
    std::vector<ScoredWord> findWords(const LetterPool& pool);
    // Every published record that pool's letters can spell, whatever its score, in loading
    // order; no score is written (an image's records are made as for findWords). Any thread,
    // beside the one that searches with findWords: it keeps nothing of the search's (an engine
    // gathers its board's words on its own thread while the session's thread lists the moves).
    std::vector<const WordRecord*> spelledBy(const LetterPool& pool);
    // findWords and spelledBy of one pool from one walk of the dictionary, for a board that needs
    // both (its ranked words and the opponent's replies). One thread at a time, as findWords.
    struct Found {
        std::vector<ScoredWord> words;           // as findWords
        std::vector<const WordRecord*> spelled;  // as spelledBy
    };
    Found findWordsAndSpelled(const LetterPool& pool);

    // Brings in the pages the first search of an image's words touches before it needs them:
    // a table of made records of kWarmMadeSlots for each image none of whose records is made
    // yet, the image's block keys (read where the program or the mapped file holds them) and the
    // room of the first records it makes (kWarmRecordBytes of each image's, as fresh pages).
    // For the loading thread once the load is published, while the other one waits for its
    // first board; it stops between pieces once stop is set, so that a board already waiting
    // is not held up. Changes nothing a search finds (a populated page reads as it did; the
    // larger table is as empty as the one it replaces) and takes no lock while the pages come
    // in, so a search may run meanwhile. No pages populated where the system cannot do that
    // ahead.
    void warmForSearch(const std::atomic<bool>& stop);
    // About the records a tall phone's board makes (some 9,000 of an image's words fit its
    // letters, 576 KB of records): more would be pages that no board's first search reaches.
    static constexpr std::size_t kWarmRecordBytes = std::size_t{1} << 20;
    // The table of made records those records need, at most half full: the first search grew
    // the first table twice on the way, each time into fresh pages on its own thread.
    static constexpr std::size_t kWarmMadeSlots = 32768;

    // Runs f on every published record in loading order under the lock (so f must not call back
    // into the dictionary).
    void forEachWord(const std::function<void(WordRecord&)>& f);

  private:
    // The words of one list. A parsed list owns its keys and makes every record as it loads; a
    // list taken from its image searches the image's keys in place and makes a word's record
    // when it is first needed.
    struct Segment {
        std::optional<WordImage> image;
        std::vector<std::uint64_t> keys;       // a parsed list's, by word
        std::vector<std::uint64_t> blockKeys;  // AND of the keys of each kWordKeyBlock words
        // Reserved once for the most records the segment can hold, so that they never move,
        // which is what lets results and played words point at them while the load goes on; the
        // pages never filled are never touched. (A deque's small blocks cost a heap growth for
        // every eight records in a helper thread's fresh heap.) A parsed list's records lie in
        // its order; an image's in the order they were first needed.
        std::vector<WordRecord> records;
        // Where each image word's record made so far lies in records: open addressing on the
        // word's index, (word + 1) << 32 | record index in a slot, 0 in a free one, at most half
        // full. Not a table of every word: the first searches make a few thousand records spread
        // over the whole list, so such a table, zeroed, has a page touched for nearly every record
        // made, each costing two faults (the zero page read, then copied) and, with the other
        // threads running, a TLB shootdown.
        std::vector<std::uint64_t> made;
        bool everyRecordMade = false;  // an image's records lie in its words' order, all made

        [[nodiscard]] std::span<const std::uint64_t> keyView() const;
        [[nodiscard]] std::span<const std::uint64_t> blockView() const;
        // Word i's record, made now when it is an image's and not made yet. Under the lock.
        WordRecord& recordAt(std::size_t i);
        // Appends record within the capacity reserved; throws rather than move the records.
        WordRecord& add(WordRecord&& record);
    };

    // The one walk of findWords (kScore: the hits into the thread's scratch, the best score into
    // best; returns how many) and spelledBy (kSpell: into spelled). Takes the lock unless every
    // record is made.
    template <bool kScore, bool kSpell>
    std::size_t walk(const LetterPool& pool, std::int32_t& best,
                     std::vector<const WordRecord*>* spelled);
    // The first hitCount of the thread's scratch, best first, a score's in the dictionary's order.
    [[nodiscard]] static std::vector<ScoredWord> rankHits(std::size_t hitCount, std::int32_t best);
    // The first part of warmForSearch: each image's table of made records grown to
    // kWarmMadeSlots while none of its records is made.
    void warmMadeTables(const std::atomic<bool>& stop);
    // Throws when nothing may be appended any more. Under the lock.
    void expectAppends() const;

    mutable std::mutex mutex_;      // guards segments_ and published_
    std::deque<Segment> segments_;  // in loading order
    std::size_t published_ = 0;     // words of all segments
    // Set under the lock once every record is made; read without it by the searches, which then
    // take no lock: nothing is written from then on.
    std::atomic<bool> everyRecordMade_ = false;
};

}  // namespace vellicor
