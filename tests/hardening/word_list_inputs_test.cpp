// Word-list folders holding what other tools leave behind: each loads what it soundly can, and
// nothing hangs, crashes or reads outside the folder's own regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../word_finding/word_finding_support.h"
#include "vellicor/session/session.h"
#include "vellicor/words/dictionary.h"
#include "vellicor/words/word_lists.h"

namespace vellicor {
namespace {

using testing::TempFolder;

// A folder loaded as the session loads it (on a loading thread of its own), with the lines said.
struct Loaded {
    explicit Loaded(const std::filesystem::path& folder) {
        std::thread loader([&] {
            dictionary.load(folder, [this](const std::string& line) { logged.push_back(line); });
        });
        loader.join();
    }
    [[nodiscard]] std::vector<std::string> words() {
        std::vector<std::string> texts;
        dictionary.forEachWord([&](WordRecord& record) { texts.push_back(record.word()); });
        return texts;
    }

    Dictionary dictionary;
    std::vector<std::string> logged;
};

std::vector<std::string> loadedWords(const TempFolder& folder) {
    return Loaded(folder.path()).words();
}

TEST(WordListInputs, InvalidUtf8ListAddsNothingAndTheNextStillLoads) {
    TempFolder folder;
    folder.write("a.txt", "good\nbad\xC3\x28here\nwords\n");
    folder.write("b.txt", "cat\ndog\n");
    EXPECT_EQ(loadedWords(folder), (std::vector<std::string>{"cat", "dog"}));
}

TEST(WordListInputs, NulBytesMakeOnlyTheirOwnLineUnusable) {
    TempFolder folder;
    folder.write("a.txt", std::string("cat\nd\0g\nbird\n", 14));
    Loaded state(folder.path());
    std::vector<std::string> usable;
    int unusable = 0;
    state.dictionary.forEachWord([&](WordRecord& record) {
        if (record.isUsable()) {
            usable.push_back(record.word());
        } else {
            ++unusable;
        }
    });
    EXPECT_EQ(usable, (std::vector<std::string>{"cat", "bird"}));
    EXPECT_EQ(unusable, 1);
}

TEST(WordListInputs, OneFiftyMegabyteLineIsOneRecord) {
    TempFolder folder;
    std::string huge(50u << 20, 'q');
    huge += "\nzebra\n";
    folder.write("a.txt", huge);
    const auto words = loadedWords(folder);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].size(), 50u << 20);
    EXPECT_EQ(words[1], "zebra");
}

// As many lines as all lists together may hold, parsed in slices side by side: all in order.
TEST(WordListInputs, TheMostLinesAllListsMayHoldAllLoadInOrder) {
    TempFolder folder;
    std::string list;
    constexpr int kLines = static_cast<int>(kAllWordListsWordLimit);
    list.reserve(kLines * 6u);
    for (int i = 0; i < kLines; ++i) {
        // Five letters spelling i in base 26: every line distinct, order checkable.
        int n = i;
        char word[6] = {};
        for (int k = 4; k >= 0; --k) {
            word[k] = static_cast<char>('a' + n % 26);
            n /= 26;
        }
        list.append(word, 5);
        list.push_back('\n');
    }
    folder.write("many.txt", list);
    Loaded state(folder.path());
    ASSERT_EQ(state.dictionary.size(), static_cast<std::size_t>(kLines));
    std::size_t at = 0;
    bool inOrder = true;
    state.dictionary.forEachWord([&](WordRecord& record) {
        inOrder = inOrder && record.word() == std::string_view(list).substr(at * 6, 5);
        ++at;
    });
    EXPECT_TRUE(inOrder);
}

// Entries that are not regular files are never opened: a folder, a pipe that would block a
// reader for ever, and a link to a device that never ends.
TEST(WordListInputs, OnlyRegularFilesAreRead) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "words.txt");
    ASSERT_EQ(mkfifo((folder.path() / "pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.path() / "zero.txt");
    folder.write("real.txt", "cat\n");
    EXPECT_EQ(loadedWords(folder), (std::vector<std::string>{"cat"}));
}

TEST(WordListInputs, UnreadableListIsPassedOver) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    TempFolder folder;
    folder.write("a.txt", "secret\n");
    folder.write("b.txt", "cat\n");
    std::filesystem::permissions(folder.path() / "a.txt", std::filesystem::perms::none);
    EXPECT_EQ(loadedWords(folder), (std::vector<std::string>{"cat"}));
}

// A list passed over is named in one log line with its reason, and the lists after it still load;
// a load that finds nothing to load says so. Lists that load say nothing.
struct PassedOverCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::string sparseList;  // a list made larger than the cap, when named
    std::string subfolder;   // loads this subfolder of the scratch folder, when named
    std::vector<std::string> words;
    std::vector<std::vector<std::string>> logged;  // per line, the pieces it holds
};

void PrintTo(const PassedOverCase& c, std::ostream* out) {
    *out << c.name;
}

class PassedOverLists : public ::testing::TestWithParam<PassedOverCase> {};

TEST_P(PassedOverLists, AreNamedInOneLogLineEach) {
    const PassedOverCase& c = GetParam();
    TempFolder folder;
    for (const auto& [name, bytes] : c.files) {
        folder.write(name, bytes);
    }
    if (!c.sparseList.empty()) {
        folder.write(c.sparseList, "");
        std::filesystem::resize_file(folder.path() / c.sparseList, std::uintmax_t{200} << 30);
    }
    Loaded state(folder.path() / c.subfolder);  // the load returns whatever the folder holds
    EXPECT_EQ(state.words(), c.words);

    const std::vector<std::string> logged = state.logged;
    ASSERT_EQ(logged.size(), c.logged.size()) << ::testing::PrintToString(logged);
    for (std::size_t i = 0; i < logged.size(); ++i) {
        for (const std::string& piece : c.logged[i]) {
            EXPECT_NE(logged[i].find(piece), std::string::npos)
                << "line " << i << ": " << logged[i] << "\nlacks: " << piece;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PassedOverLists,
    ::testing::Values(
        PassedOverCase{"good lists say nothing", {{"a.txt", "cat\n"}}, "", "", {"cat"}, {}},
        PassedOverCase{"bad UTF-8 names its line",
                       {{"a.txt", "good\nfine\nbad\xC3\x28here\nwords\n"}, {"b.txt", "cat\n"}},
                       "",
                       "",
                       {"cat"},
                       {{"a.txt\"", "not valid UTF-8", "(line 3)"}}},
        PassedOverCase{"a list past the size cap",
                       {{"b.txt", "cat\n"}},
                       "a.txt",
                       "",
                       {"cat"},
                       {{"a.txt\"", "64 MB"}}},
        PassedOverCase{"every list passed over",
                       {{"a.txt", "\xFF\n"}},
                       "",
                       "",
                       {},
                       {{"a.txt\"", "(line 1)"}, {"No word list was loaded: every word list"}}},
        // The folder does hold a list, only too large: the last line must not deny it.
        PassedOverCase{"the only list past the size cap",
                       {},
                       "a.txt",
                       "",
                       {},
                       {{"a.txt\"", "64 MB"}, {"No word list was loaded: every word list of \""}}},
        PassedOverCase{"a folder with no list",
                       {{"notes.md", "cat\n"}},
                       "",
                       "",
                       {},
                       {{"No word list was loaded", "holds no readable word list"}}},
        PassedOverCase{"a missing folder", {}, "", "missing", {}, {{"No word list", "missing\""}}}),
    [](const ::testing::TestParamInfo<PassedOverCase>& test) {
        std::string name;
        for (const char c : std::string(test.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// All lists together stay within their bounds of words and bytes: a list that would take them
// past either is passed over with a sentence, and a list that still fits loads after it.
TEST(WordListInputs, ListsPastTheBoundsOfAllListsTogetherArePassedOver) {
    std::string justUnderTheWords;
    for (std::size_t i = 0; i + 1 < kAllWordListsWordLimit; ++i) {
        justUnderTheWords += static_cast<char>('a' + i % 26);
        justUnderTheWords += static_cast<char>('a' + i / 26 % 26);
        justUnderTheWords += '\n';
    }
    // Few words, many bytes: a line of 1 MB is one word.
    std::string longWords;
    for (int i = 0; i < 40; ++i)
        longWords += std::string(1 << 20, static_cast<char>('a' + i % 26)) + '\n';
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::size_t words;
        std::string logged;  // names b.txt, and this bound
    } cases[] = {
        {"words",
         {{"a.txt", justUnderTheWords}, {"b.txt", "cat\ndog\n"}, {"c.txt", "cow\n"}},
         kAllWordListsWordLimit,
         "1000000 words"},
        {"bytes", {{"a.txt", longWords}, {"b.txt", longWords}, {"c.txt", "cow\n"}}, 41, "64 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        for (const auto& [name, bytes] : c.files)
            folder.write(name, bytes);
        Loaded state(folder.path());
        EXPECT_EQ(state.dictionary.size(), c.words);
        const std::vector<std::string> logged = state.logged;
        ASSERT_EQ(logged.size(), 1u) << ::testing::PrintToString(logged);
        EXPECT_NE(logged[0].find("b.txt\" passed over"), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
    }
}

// A list that would take all lists together past their bytes is passed over from its size alone,
// unread: reading each such list whole would make the time grow with the lists. Its access time,
// set far before its change, tells whether it was read (a read moves it, under relatime too).
TEST(WordListInputs, AListPastTheBytesOfAllListsIsNotRead) {
    TempFolder folder;
    for (const char* name : {"a.txt", "b.txt"}) {
        folder.write(name, "");
        std::filesystem::resize_file(folder.path() / name, std::uintmax_t{40} << 20);  // sparse
        const struct timespec times[2] = {{0, 0}, {0, UTIME_NOW}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder.path() / name).c_str(), times, 0), 0);
    }
    const auto accessed = [&](const char* name) {
        struct stat info {};
        EXPECT_EQ(::stat((folder.path() / name).c_str(), &info), 0);
        return info.st_atim.tv_sec;
    };
    Loaded state(folder.path());
    ASSERT_EQ(state.logged.size(), 1u) << ::testing::PrintToString(state.logged);
    EXPECT_NE(state.logged[0].find("b.txt\" passed over"), std::string::npos) << state.logged[0];
    EXPECT_NE(state.logged[0].find("64 MB they may hold"), std::string::npos) << state.logged[0];
    if (accessed("a.txt") == 0) {
        GTEST_SKIP() << "this file system does not record reads";
    }
    EXPECT_EQ(accessed("b.txt"), 0) << "b.txt was read before it was passed over";
}

// A FIFO or a device where a list was is not a list: "cannot be read", at once, without waiting
// for a writer (none ever comes) nor reading a device that never ends. Only a reading that waits
// would take long: the minute merely bounds a hang, and a writer then frees the held-up reader.
TEST(WordListInputs, AFifoOrADeviceInPlaceOfAListCannotBeRead) {
    TempFolder folder;
    const std::filesystem::path fifo = folder.path() / "words.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& file : {fifo, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(file.string());
        auto reading = std::async(std::launch::async, [&file] {
            std::string problem;
            const bool read = readWordListFile(file, &problem).has_value();
            return std::pair{read, problem};
        });
        const bool ended = reading.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
        if (!ended) {
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_TRUE(ended) << "the reading waited on the file";
        const auto [read, problem] = reading.get();
        EXPECT_FALSE(read);
        EXPECT_EQ(problem, "it cannot be read: it is not a regular file");
    }
}

// The folder's list and a FIFO swapped in one step by another thread while folders load: every
// load ends, with the list's words or with the list passed over as one that cannot be read.
TEST(WordListInputs, AFifoSwappedInForAListNeverHoldsTheLoadUp) {
    TempFolder folder;
    const std::filesystem::path list = folder.path() / "words.txt";
    const std::filesystem::path fifo = folder.path() / "fifo";
    folder.write("words.txt", "cat\n");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done.load())
            ::renameat2(AT_FDCWD, list.c_str(), AT_FDCWD, fifo.c_str(), RENAME_EXCHANGE);
    });
    auto loads = std::async(std::launch::async, [&] {
        for (int i = 0; i < 200; ++i) {
            Loaded state(folder.path());
            const std::vector<std::string> words = state.words();
            EXPECT_TRUE(words.empty() || words == std::vector<std::string>{"cat"});
            for (const std::string& line : state.logged) {
                EXPECT_TRUE(line.starts_with("No word list was loaded: ") ||
                            line.ends_with("words.txt\" passed over: it cannot be read: it is "
                                           "not a regular file."))
                    << line;
            }
        }
    });
    // 200 loads of one short list end in seconds on a busy machine; the minute bounds a hang.
    const bool ended = loads.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    done = true;
    swapper.join();
    if (!ended) {
        // The list back at its path, and the held-up load given its writer.
        struct stat info {};
        if (::stat(list.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
            ::renameat2(AT_FDCWD, list.c_str(), AT_FDCWD, fifo.c_str(), RENAME_EXCHANGE);
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_TRUE(ended) << "a load waited on the FIFO";
    loads.wait();
}

TEST(WordListInputs, MissingFolderGivesAnEmptyDictionaryAndStillEndsTheLoad) {
    // The session's load ends, and its end reaches the owner, however little it found.
    bool woken = false;
    Session session({.wake = [&woken] { woken = true; }, .log = [](const std::string&) {}});
    session.loadDictionary("/nonexistent/vellicor/words");
    session.waitForDictionary();
    EXPECT_TRUE(woken);
    EXPECT_TRUE(session.dictionaryLoaded());
    EXPECT_EQ(Loaded("/nonexistent/vellicor/words").dictionary.size(), 0u);
}

}  // namespace
}  // namespace vellicor
