// Word lists: UTF-8 text files, one word per line, read into word records. Pure functions; safe to
// call from any thread.
#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/values/utf8.h"
#include "vellicor/words/word_record.h"

namespace vellicor {

// The word lists of a folder: its regular files (not subfolders) whose names end in exactly
// ".txt", sorted by name so that the loading order is the same on every machine. A folder that
// cannot be listed has none.
std::vector<std::filesystem::path> wordListFiles(const std::filesystem::path& folder);

// The most bytes a word list may hold: a list many times the size of any language's words is a
// mistake, and reading it whole would exhaust the memory.
inline constexpr std::size_t kWordListByteLimit = std::size_t{64} << 20;

// The most words, and bytes, that all the word lists of a folder may hold together: each word
// costs memory and every board's search, and many lists just under kWordListByteLimit would still
// exhaust both (a 64 MB list of two-letter words is 21 million words). Far above any language's
// list: the bundled one has 274,000 words in 2.8 MB.
inline constexpr std::size_t kAllWordListsWordLimit = 1'000'000;
inline constexpr std::size_t kAllWordListsByteLimit = kWordListByteLimit;

// How many word lines (forEachWordLine's) bytes holds; 0 when bytes are not valid UTF-8.
std::size_t countWordLines(std::string_view bytes);

// The whole content of a file, or nothing when it cannot be read (a FIFO or a device is not
// waited on: it cannot be read) or holds more than kWordListByteLimit bytes; then *problem (when
// given) says why, as the end of a sentence that names the file ("it cannot be opened: ...").
// When given, refuse(size) is asked with the size of the opened file before a byte of it is read:
// an answer that is not empty is the problem, and nothing is read.
std::optional<std::string> readWordListFile(
    const std::filesystem::path& file, std::string* problem = nullptr,
    const std::function<std::string(std::size_t)>& refuse = {});

// Calls onWord(line) for every word line of a list's bytes in order: split at line feeds, one
// carriage return at the end of a line dropped (the last line's too), a leading byte-order mark
// dropped, lines shorter than 2 UTF-16 code units passed over. Bytes that are not valid UTF-8 give
// no line at all, and the result is then false.
template <class OnWord>
bool forEachWordLine(std::string_view bytes, OnWord&& onWord);

// The records of one list's bytes, one per word line of forEachWordLine.
std::vector<WordRecord> parseWordList(std::string_view bytes);

namespace detail {
// Two UTF-16 code units or more; four bytes of valid UTF-8 always hold two.
inline bool isWordLine(std::string_view line) {
    if (line.size() >= 4) {
        return true;
    }
    std::size_t units = 0;
    for (const char ch : line) {
        units += utf8::utf16UnitsLedBy(static_cast<unsigned char>(ch));
    }
    return units >= 2;
}
}  // namespace detail

namespace detail {
// forEachWordLine's splitting of well-formed text whose byte-order mark is gone; text that starts
// just after a line feed splits into the same lines as in the whole list.
template <class OnWord>
void forEachWordLineOf(std::string_view text, OnWord&& onWord) {
    while (!text.empty()) {
        const void* found = std::memchr(text.data(), '\n', text.size());
        std::string_view line = text;
        if (found) {
            line = text.substr(
                0, static_cast<std::size_t>(static_cast<const char*>(found) - text.data()));
            text.remove_prefix(line.size() + 1);
        } else {
            text = {};
        }
        // A list written with CR LF line ends may lack the last line feed; its last word is
        // still a word.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (isWordLine(line)) {
            onWord(line);
        }
    }
}

// The list's text past a leading byte-order mark.
inline std::string_view withoutByteOrderMark(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    return bytes;
}
}  // namespace detail

template <class OnWord>
bool forEachWordLine(std::string_view bytes, OnWord&& onWord) {
    if (!utf8::isValid(bytes)) {
        return false;
    }
    detail::forEachWordLineOf(detail::withoutByteOrderMark(bytes), onWord);
    return true;
}

}  // namespace vellicor
