// Word-list folders holding what other tools leave behind: each loads what it soundly can, and
// nothing hangs, crashes or reads outside the folder's own regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "../word_finding/word_finding_support.h"
#include "vellicor/board_state.h"

namespace vellicor {
namespace {

using testing::FakeBoardHost;
using testing::TempFolder;

// Loads the folder the way the board view does (on a loading thread) and returns the texts.
std::vector<std::string> loadedWords(const TempFolder& folder) {
    FakeBoardHost host;
    BoardState state(host);
    std::thread loader([&] { state.loadWords(folder.path()); });
    loader.join();
    host.runQueued();
    std::vector<std::string> words;
    state.forEachWord([&](QVWord& record) { words.push_back(record.getWord()); });
    return words;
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
    FakeBoardHost host;
    BoardState state(host);
    state.loadWords(folder.path());
    host.runQueued();
    std::vector<std::string> usable;
    int unusable = 0;
    state.forEachWord([&](QVWord& record) {
        if (record.isUsable()) {
            usable.push_back(record.getWord());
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

TEST(WordListInputs, FiveMillionLinesAllLoadInOrder) {
    TempFolder folder;
    std::string list;
    constexpr int kLines = 5'000'000;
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
    FakeBoardHost host;
    BoardState state(host);
    state.loadWords(folder.path());
    host.runQueued();
    ASSERT_EQ(state.wordCount(), static_cast<std::size_t>(kLines));
    std::size_t at = 0;
    bool inOrder = true;
    state.forEachWord([&](QVWord& record) {
        inOrder = inOrder && record.getWord() == std::string_view(list).substr(at * 6, 5);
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

TEST(WordListInputs, MissingFolderGivesAnEmptyDictionaryAndStillEndsTheLoad) {
    FakeBoardHost host;
    BoardState state(host);
    state.loadWords("/nonexistent/vellicor/words");
    EXPECT_EQ(host.runQueued(), 1);  // the end-of-load step still runs
    EXPECT_EQ(state.wordCount(), 0u);
}

}  // namespace
}  // namespace vellicor
