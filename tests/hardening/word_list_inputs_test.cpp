// Word-list folders holding what other tools leave behind: each loads what it soundly can, and
// nothing hangs, crashes or reads outside the folder's own regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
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
                       {{"a.txt\"", "(line 1)"}, {"No word list was loaded"}}},
        PassedOverCase{"a folder with no list",
                       {{"notes.md", "cat\n"}},
                       "",
                       "",
                       {},
                       {{"No word list was loaded"}}},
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
