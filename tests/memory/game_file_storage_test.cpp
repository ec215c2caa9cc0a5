// The game files: what is saved loads back; a bad file leaves its game empty, is told once and
// kept aside; a link is never followed; a write that fails (a full disk, a folder that cannot be
// made) is an error that leaves the old file whole; writers in many processes at once all keep
// their words.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "vellicor/game/game_file.h"
#include "vellicor/platform/game_file_storage.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

const std::string kGame = "CATSZDOGEZQQQQQQQQQQQQQQQ";
const std::string kOtherGame = "DOGEZCATSZQQQQQQQQQQQQQQQ";

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in folder, the lock file left out.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != ".lock")
            names.insert(entry.path().filename().string());
    }
    return names;
}

game::GameRecord sample(const std::string& name) {
    game::GameRecord record(name);
    record.play({"cats", Side::Player, game::Source::Clicked});
    record.play({"dote", Side::Opponent, game::Source::Inferred});
    return record;
}

// A change that stores record's played words and position in place of what is stored.
game::GameStorage::Change storeAs(const game::GameRecord& record) {
    return [record](game::GameRecord& stored) {
        stored = record;
        return true;
    };
}

game::GameStorage::Change playing(const std::string& word) {
    return [word](game::GameRecord& stored) {
        return stored.play({word, Side::Player, game::Source::Typed});
    };
}

class GameFileStorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vellicor-games-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root / "games";
    }
    void TearDown() override { fs::remove_all(root); }

    GameFileStorage storage(const fs::path& where) {
        return GameFileStorage(where, [this](const std::string& s) { warnings.push_back(s); });
    }

    fs::path root;
    fs::path folder;
    std::vector<std::string> warnings;
};

TEST_F(GameFileStorageTest, ASavedGameLoadsBackAndAnUnknownOneStartsEmptyWritingNothing) {
    GameFileStorage games = storage(folder);
    EXPECT_TRUE(games.load(kOtherGame).record.played().empty());
    EXPECT_FALSE(fs::exists(folder));  // nothing written until a word is played

    const game::UpdatedGame updated = games.update(kGame, storeAs(sample(kGame)));
    ASSERT_FALSE(updated.failed()) << updated.error;
    EXPECT_TRUE(updated.written);
    ASSERT_TRUE(updated.record);
    EXPECT_EQ(updated.record->played(), sample(kGame).played());
    // Written whole and renamed into place: no temporary file is left beside it.
    EXPECT_EQ(namesIn(folder), std::set<std::string>{kGame + ".game"});
    EXPECT_EQ(storage(folder).load(kGame).record.played(), sample(kGame).played());

    // A change that asks for no write leaves the file as it is.
    const std::string before = contents(games.pathOf(kGame));
    const game::UpdatedGame refused = games.update(kGame, playing("cat"));
    EXPECT_FALSE(refused.written);
    EXPECT_FALSE(refused.failed());
    EXPECT_EQ(contents(games.pathOf(kGame)), before);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(GameFileStorageTest, ABadFileLeavesItsGameEmptyIsToldOnceAndKeptAside) {
    const std::string whole = game::writeGameFile(sample(kGame));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() - 6)},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"empty", ""},
        {"another game's letters", game::writeGameFile(sample(kOtherGame))},
        {"too large", whole + std::string(1 << 20, '\n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path games = root / c.name;
        GameFileStorage store = storage(games);
        ASSERT_TRUE(store.update(kOtherGame, storeAs(sample(kOtherGame))).written);
        const fs::path path = store.pathOf(kGame);
        write(path, c.bytes);
        warnings.clear();

        const game::LoadedGame loaded = store.load(kGame);
        EXPECT_TRUE(loaded.record.played().empty());
        EXPECT_NE(loaded.setAside.find(path.string()), std::string::npos) << loaded.setAside;
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(contents(path.string() + ".unreadable"), c.bytes);
        // The same bad file again, found by an update this time: put aside beside the first, and
        // the update goes on from an empty game. Still told only once.
        write(path, c.bytes);
        const game::UpdatedGame updated = store.update(kGame, playing("god"));
        EXPECT_FALSE(updated.setAside.empty());
        EXPECT_TRUE(updated.written);
        EXPECT_EQ(contents(path.string() + ".unreadable-2"), c.bytes);
        EXPECT_EQ(warnings.size(), 1u);
        // No other game is touched, and the game is remembered again.
        EXPECT_EQ(store.load(kOtherGame).record.played(), sample(kOtherGame).played());
        ASSERT_EQ(store.load(kGame).record.played().size(), 1u);
    }
}

// A link or a FIFO in a game file's place is never read through, never waited on, never written
// through: it is set aside like any bad file and its target stays as it was.
TEST_F(GameFileStorageTest, ALinkOrAFifoInPlaceOfAGameFileIsSetAsideNeverFollowed) {
    const std::string userText = "the user's own file\n";
    const std::string linkedGame = game::writeGameFile(sample(kGame));
    const struct {
        const char* name;
        bool targetIsTheGame;  // a link followed would read it as the game's record
        void (*make)(const fs::path& at, const fs::path& target);
    } cases[] = {
        {"link to the game", true,
         [](const fs::path& at, const fs::path& target) { fs::create_symlink(target, at); }},
        {"link to a file", false,
         [](const fs::path& at, const fs::path& target) { fs::create_symlink(target, at); }},
        {"link to nothing", false,
         [](const fs::path& at, const fs::path&) { fs::create_symlink("/nonexistent", at); }},
        {"fifo", false,
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path games = root / c.name;
        fs::create_directories(games);
        const fs::path targetFile = root / (std::string(c.name) + ".target");
        write(targetFile, c.targetIsTheGame ? linkedGame : userText);
        GameFileStorage store = storage(games);
        c.make(store.pathOf(kGame), targetFile);
        const std::string before = contents(targetFile);

        const game::LoadedGame loaded = store.load(kGame);
        EXPECT_TRUE(loaded.record.played().empty());
        EXPECT_FALSE(loaded.setAside.empty());
        EXPECT_TRUE(fs::is_symlink(store.pathOf(kGame).string() + ".unreadable") ||
                    fs::is_fifo(store.pathOf(kGame).string() + ".unreadable"));

        c.make(store.pathOf(kGame), targetFile);
        ASSERT_TRUE(store.update(kGame, playing("god")).written);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store.pathOf(kGame))));
        EXPECT_EQ(contents(targetFile), before);
    }
}

TEST_F(GameFileStorageTest, AFolderThatCannotBeMadeFailsWithASentenceAndAppliesNothing) {
    // A file where the data folder should be: it cannot be made, even by root.
    write(root / "blocked", "not a folder");
    GameFileStorage store = storage(root / "blocked/games");
    const game::UpdatedGame updated = store.update(kGame, storeAs(sample(kGame)));
    EXPECT_FALSE(updated.record);
    EXPECT_FALSE(updated.written);
    EXPECT_NE(updated.error.find(store.pathOf(kGame).string()), std::string::npos) << updated.error;
    EXPECT_TRUE(store.load(kGame).record.played().empty());
    EXPECT_EQ(contents(root / "blocked"), "not a folder");
}

// A disk that fills up in the middle of a write: the file size limit makes every write past it
// fail as a full disk would, with the same short write first.
TEST_F(GameFileStorageTest, AWriteThatFailsMidwayIsAnErrorAndLeavesTheOldFileWhole) {
    GameFileStorage store = storage(folder);
    ASSERT_TRUE(store.update(kGame, storeAs(sample(kGame))).written);
    const std::string before = contents(store.pathOf(kGame));

    game::GameRecord longer = sample(kGame);
    longer.play({std::string(200, 'z'), Side::Player, game::Source::Typed});
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousSignal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = before.size() + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const game::UpdatedGame updated = store.update(kGame, storeAs(longer));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousSignal);

    EXPECT_TRUE(updated.failed());
    EXPECT_FALSE(updated.written);
    EXPECT_FALSE(updated.record);
    EXPECT_NE(updated.error.find(store.pathOf(kGame).string()), std::string::npos) << updated.error;
    EXPECT_NE(updated.error.find("File too large"), std::string::npos) << updated.error;
    EXPECT_EQ(contents(store.pathOf(kGame)), before);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{kGame + ".game"});  // no temporary left
}

// A writer killed in the middle of its write (here by the file size limit's signal, as a crash or a
// power cut would stop it) leaves its hidden temporary file. A later update removes it under the
// folder's lock once it is an hour old, and nothing else: not a fresh one, not a file or a link
// the user put there under a name of another form.
TEST_F(GameFileStorageTest, ATemporaryFileLeftByAWriterThatDiedIsRemovedOnceStale) {
    ASSERT_TRUE(storage(folder).update(kGame, storeAs(sample(kGame))).written);
    const std::string before = contents(folder / (kGame + ".game"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &small);
        game::GameRecord longer = sample(kGame);
        longer.play({"zebra", Side::Player, game::Source::Typed});
        (void)GameFileStorage(folder).update(kGame, storeAs(longer));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    std::set<std::string> left = namesIn(folder);
    left.erase(kGame + ".game");
    ASSERT_EQ(left.size(), 1u);
    const std::string crashed = *left.begin();
    EXPECT_EQ(contents(folder / (kGame + ".game")), before);

    const fs::path otherGames = folder / ("." + kOtherGame + ".game.77-3.tmp");
    write(otherGames, "vellicor-game 1\n");
    const fs::path notOurs[] = {folder / ".notes.tmp", folder / (kGame + ".game.12-1.tmp"),
                                folder / ("." + kGame + ".game.12-x.tmp")};
    for (const fs::path& path : notOurs)
        write(path, "the user's own\n");
    const fs::path link = folder / ("." + kGame + ".game.9-9.tmp");
    fs::create_symlink(folder / (kGame + ".game"), link);
    const fs::path subfolder = folder / ("." + kGame + ".game.8-8.tmp");
    fs::create_directory(subfolder);

    // Fresh: a writer without the lock (another machine) may still be at work on it.
    ASSERT_TRUE(storage(folder).update(kGame, playing("zebra")).written);
    EXPECT_TRUE(fs::exists(folder / crashed));
    EXPECT_TRUE(fs::exists(otherGames));

    const auto hoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const fs::path& path :
         {folder / crashed, otherGames, notOurs[0], notOurs[1], notOurs[2], subfolder})
        fs::last_write_time(path, hoursAgo);
    ASSERT_TRUE(storage(folder).update(kGame, playing("zebras")).written);
    EXPECT_FALSE(fs::exists(folder / crashed));
    EXPECT_FALSE(fs::exists(otherGames));
    for (const fs::path& path : notOurs)
        EXPECT_EQ(contents(path), "the user's own\n") << path;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(subfolder));
    EXPECT_EQ(storage(folder).load(kGame).record.played().size(), 4u);
}

// Whatever stands in the lock file's place, an update fails with a sentence and touches nothing,
// and a load of a bad file leaves it where it is: never a wait on a FIFO (for a writer that never
// comes), never a link followed or its target made.
TEST_F(GameFileStorageTest, ALockFileThatIsNoFileFailsTheUpdateAndNeverHangs) {
    const fs::path linkTarget = root / "target";
    const struct {
        const char* name;
        void (*make)(const fs::path& at, const fs::path& target);
        const char* said;
    } cases[] = {
        {"fifo",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "not a regular file"},
        {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
         "Is a directory"},
        {"link to nothing",
         [](const fs::path& at, const fs::path& target) { fs::create_symlink(target, at); },
         "symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path games = root / c.name;
        fs::create_directories(games);
        GameFileStorage store = storage(games);
        write(store.pathOf(kGame), "not a game file\n");
        c.make(games / ".lock", linkTarget);
        auto tried = std::async(std::launch::async, [&] {
            const game::LoadedGame loaded = store.load(kGame);
            EXPECT_TRUE(loaded.record.played().empty());
            EXPECT_NE(loaded.setAside.find("left as it is"), std::string::npos) << loaded.setAside;
            const game::UpdatedGame updated = store.update(kGame, playing("dog"));
            EXPECT_TRUE(updated.failed());
            EXPECT_NE(updated.error.find(c.said), std::string::npos) << updated.error;
        });
        // Held up in open(), it would wait for a writer for ever: a patience only a hang meets,
        // then a writer held open that frees every open.
        const bool ended = tried.wait_for(std::chrono::minutes(3)) == std::future_status::ready;
        const int writer = ended ? -1 : ::open((games / ".lock").c_str(), O_RDWR | O_NONBLOCK);
        EXPECT_TRUE(ended) << "waited on the lock file";
        tried.wait();
        if (writer >= 0)
            ::close(writer);
        EXPECT_EQ(contents(store.pathOf(kGame)), "not a game file\n");
        EXPECT_FALSE(fs::exists(linkTarget));
    }
}

// The data folder as the desktop's rule gives it: XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share.
TEST(GameFileStorageFolder, IsInTheDataHomeOnlyWhenThatIsAnAbsolutePath) {
    const char* savedHome = std::getenv("HOME");
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string home = savedHome ? savedHome : "";
    const std::string data = savedData ? savedData : "";
    ::setenv("HOME", "/home/someone", 1);
    const struct {
        const char* dataHome;  // null: not set
        const char* folder;
    } cases[] = {
        {"/data/someone", "/data/someone/vellicor-helper/games"},
        {nullptr, "/home/someone/.local/share/vellicor-helper/games"},
        {"", "/home/someone/.local/share/vellicor-helper/games"},
        {"relative/data", "/home/someone/.local/share/vellicor-helper/games"},
    };
    for (const auto& c : cases) {
        if (c.dataHome)
            ::setenv("XDG_DATA_HOME", c.dataHome, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(GameFileStorage::defaultFolder(), fs::path(c.folder))
            << (c.dataHome ? c.dataHome : "unset");
    }
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
    savedData ? ::setenv("XDG_DATA_HOME", data.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}

// A game grown past what a reader takes (played words by the ten thousand, from a script) is not
// written: the next load would set the whole game aside. The old file stays, and says what it did.
TEST_F(GameFileStorageTest, AGameTooLargeToBeReadBackIsNotWritten) {
    GameFileStorage store = storage(folder);
    ASSERT_TRUE(store.update(kGame, storeAs(sample(kGame))).written);
    const std::string before = contents(store.pathOf(kGame));

    game::GameRecord larger = sample(kGame);
    larger.play({std::string(1 << 20, 'z'), Side::Player, game::Source::Typed});
    const game::UpdatedGame updated = store.update(kGame, storeAs(larger));
    EXPECT_TRUE(updated.failed());
    EXPECT_NE(updated.error.find("larger than a game file may be"), std::string::npos)
        << updated.error;
    EXPECT_EQ(contents(store.pathOf(kGame)), before);
    EXPECT_EQ(storage(folder).load(kGame).record.played(), sample(kGame).played());
    EXPECT_TRUE(warnings.empty());
}

// Each process reads the game, plays its own word and writes the game whole, all at once: under
// the folder's lock every word survives.
TEST_F(GameFileStorageTest, WritersInManyProcessesAtOnceKeepEveryWord) {
    constexpr int kWriters = 24;
    std::vector<std::string> words;
    for (int i = 0; i < kWriters; ++i)
        words.push_back(std::string("word") + static_cast<char>('a' + i));
    std::vector<pid_t> children;
    for (const std::string& word : words) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            GameFileStorage store(folder);
            // Several writes each, so that the writers overlap on any machine.
            bool kept = store.update(kGame, playing(word)).written;
            kept = store.update(kGame, playing(word + "s")).written && kept;
            ::_exit(kept ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const game::GameRecord stored = storage(folder).load(kGame).record;
    std::set<std::string> played;
    for (const game::PlayedWord& word : stored.played())
        played.insert(word.word);
    for (const std::string& word : words) {
        EXPECT_TRUE(played.contains(word)) << word;
        EXPECT_TRUE(played.contains(word + "s")) << word;
    }
    EXPECT_EQ(namesIn(folder), std::set<std::string>{kGame + ".game"});
}

}  // namespace
}  // namespace vellicor
