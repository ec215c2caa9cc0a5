// Word lists: UTF-8 text files, one word per line, read into word records. Pure functions; safe to
// call from any thread.
#pragma once

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/qv_word.h"

namespace vellicor {

// The word lists of a folder: its regular files (not subfolders) whose names end in exactly
// ".txt", sorted by name so that the loading order is the same on every machine. A folder that
// cannot be listed has none.
std::vector<std::filesystem::path> wordListFiles(const std::filesystem::path& folder);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readWordListFile(const std::filesystem::path& file);

// True when bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// Calls onWord(line) for every word line of a list's bytes in order: split at line feeds, one
// carriage return before a line feed dropped, a leading byte-order mark dropped, lines shorter
// than 2 UTF-16 code units passed over. Bytes that are not valid UTF-8 give no line at all, and
// the result is then false.
template <class OnWord>
bool forEachWordLine(std::string_view bytes, OnWord&& onWord);

// The records of one list's bytes, one per word line of forEachWordLine.
std::vector<QVWord> parseWordList(std::string_view bytes);

namespace detail {
// Two UTF-16 code units or more; four bytes of valid UTF-8 always hold two.
inline bool isWordLine(std::string_view line) {
    if (line.size() >= 4) {
        return true;
    }
    std::size_t units = 0;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) {
            units += c >= 0xF0 ? 2 : 1;
        }
    }
    return units >= 2;
}
}  // namespace detail

template <class OnWord>
bool forEachWordLine(std::string_view bytes, OnWord&& onWord) {
    if (!isValidUtf8(bytes)) {
        return false;
    }
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    while (!bytes.empty()) {
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        std::string_view line = bytes;
        if (found) {
            line = bytes.substr(
                0, static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()));
            bytes.remove_prefix(line.size() + 1);
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
        } else {
            bytes = {};
        }
        if (detail::isWordLine(line)) {
            onWord(line);
        }
    }
    return true;
}

}  // namespace vellicor
