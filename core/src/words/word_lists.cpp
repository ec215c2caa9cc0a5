#include "vellicor/words/word_lists.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <unistd.h>

#include "vellicor/values/opened_file.h"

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

std::optional<std::string> readWordListFile(const fs::path& file, std::string* problem,
                                            const std::function<std::string(std::size_t)>& refuse) {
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
    const auto cannotBeRead = [&fail](std::string_view why) {
        return fail("it cannot be read: " + std::string(why));
    };
    // Without waiting: a FIFO swapped in for the list after the folder was listed would otherwise
    // hold the load up until a writer came. Its size is the open file's, read before a byte is.
    const OpenedFile opened = OpenedFile::open(file);
    if (!opened.isOpen()) {
        return fail(std::string("it cannot be opened: ") + std::strerror(opened.error()));
    }
    if (!opened.ok()) {
        return cannotBeRead(std::strerror(opened.error()));
    }
    if (S_ISDIR(opened.info().st_mode)) {
        return cannotBeRead(std::strerror(EISDIR));
    }
    if (!S_ISREG(opened.info().st_mode)) {
        return cannotBeRead("it is not a regular file");
    }
    const auto size = static_cast<std::uintmax_t>(opened.info().st_size);
    if (size > kWordListByteLimit) {
        return tooLarge();
    }
    if (refuse) {
        if (std::string why = refuse(static_cast<std::size_t>(size)); !why.empty()) {
            return fail(std::move(why));
        }
    }
    std::string bytes;
    // The size is a first guess only: a file may grow while it is read. One byte more than it
    // tells a file that grew from one that did not.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > kWordListByteLimit) {
                return tooLarge();
            }
            bytes.resize(std::min(kWordListByteLimit + 1, std::max<std::size_t>(4096, filled * 2)));
        }
        const ssize_t count =
            ::read(opened.descriptor(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return cannotBeRead(std::strerror(errno));
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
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
