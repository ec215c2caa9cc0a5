/*
 * Finds the word lists in a folder, reads one into memory under a size limit, and counts its words
 * or turns them into records. The paths from wordListFiles can go to readWordListFile, and the
 * bytes it returns to countWordLines or parseWordList. Those two split the bytes with the same
 * forEachWordLine, so a count agrees with the number of records made from the same bytes.
 */
#include "vellicor/words/word_lists.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace vellicor {

namespace fs = std::filesystem;

// Looks at the folder itself, not at folders inside it. A folder that cannot be opened gives the
// same empty result as one without lists.
std::vector<fs::path> wordListFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        return files;
    }
    for (const fs::directory_entry& entry : entries) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) {
            continue;
        }
        // The name must end in ".txt" exactly: not ".TXT", not "words.txt.bak".
        if (entry.path().filename().string().ends_with(".txt")) {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no set order, so sorting makes the result repeatable. Names compare
    // byte by byte: "Zoo.txt" comes before "apple.txt".
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

std::optional<std::string> readWordListFile(const fs::path& file, std::string* problem) {
    const auto fail = [problem](std::string why) -> std::optional<std::string> {
        if (problem) {
            *problem = std::move(why);
        }
        return std::nullopt;
    };
    const auto tooLarge = [&fail] {
        return fail("it holds more than the " + std::to_string(kWordListByteLimit >> 20) +
                    " MB that a word list may hold");
    };
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                                 &std::fclose);
    if (!stream) {
        return fail(std::string("it cannot be opened: ") + std::strerror(errno));
    }
    std::error_code sizeError;
    const auto size = fs::file_size(file, sizeError);
    if (!sizeError && size > kWordListByteLimit) {
        return tooLarge();
    }
    std::string bytes;
    // The size is a first guess only: a file may grow while it is read, or report no size.
    bytes.resize(sizeError ? 0 : static_cast<std::size_t>(size));
    std::size_t filled = 0;
    for (;;) {
        filled += std::fread(bytes.data() + filled, 1, bytes.size() - filled, stream.get());
        if (filled < bytes.size()) {
            break;  // the end, or an error
        }
        // A full buffer does not tell whether the file ends there, so one more byte is asked for.
        // With no known size the buffer starts empty, and this byte is what makes it grow.
        const int next = std::fgetc(stream.get());
        if (next == EOF) {
            break;
        }
        // A file of exactly the limit passes; one byte more is refused.
        if (filled >= kWordListByteLimit) {
            return tooLarge();
        }
        // The buffer is full but below the limit here, so the new size always has room for the
        // byte in hand.
        bytes.resize(std::min(kWordListByteLimit, std::max<std::size_t>(4096, bytes.size() * 2)));
        bytes[filled++] = static_cast<char>(next);
    }
    if (std::ferror(stream.get())) {
        return fail(std::string("it cannot be read: ") + std::strerror(errno));
    }
    bytes.resize(filled);
    return bytes;
}

std::size_t countWordLines(std::string_view bytes) {
    std::size_t count = 0;
    forEachWordLine(bytes, [&count](std::string_view) { ++count; });
    return count;
}

std::vector<WordRecord> parseWordList(std::string_view bytes) {
    std::vector<WordRecord> records;
    forEachWordLine(bytes, [&records](std::string_view line) { records.emplace_back(line); });
    return records;
}

}  // namespace vellicor
