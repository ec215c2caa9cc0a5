// The game files: what is saved loads back; a bad file leaves its game empty, is logged once and
// kept aside; a folder that cannot be written fails with a sentence and loses nothing else.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "vellicor/game/game_file.h"
#include "vellicor/platform/game_store.h"

namespace vellicor {
namespace {

const std::string kGame = "CATSZDOGEZQQQQQQQQQQQQQQQ";
const std::string kOtherGame = "DOGEZCATSZQQQQQQQQQQQQQQQ";

QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        warnings << message;
}

class GameStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        warnings.clear();
        previous = qInstallMessageHandler(collectWarnings);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    static game::GameRecord sample(const std::string& name) {
        game::GameRecord record(name);
        record.play({"cats", Side::Player, game::Source::Clicked});
        record.play({"dote", Side::Opponent, game::Source::Inferred});
        return record;
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("games"));
    QtMessageHandler previous = nullptr;
};

TEST_F(GameStoreTest, ASavedGameLoadsBackAndAnUnknownOneStartsEmptyWritingNothing) {
    GameStore store(folder);
    EXPECT_TRUE(store.load(kOtherGame).played().empty());
    EXPECT_FALSE(QDir(folder).exists());  // nothing written until a word is played

    QString error;
    ASSERT_TRUE(store.save(sample(kGame), &error)) << error.toStdString();
    // Written whole and renamed into place: no temporary file is left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromStdString(kGame) + QStringLiteral(".game")});
    GameStore later(folder);
    EXPECT_EQ(later.load(kGame).played(), sample(kGame).played());
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(GameStoreTest, ABadFileLeavesItsGameEmptyIsLoggedOnceAndKeptAside) {
    const std::string whole = game::writeGameFile(sample(kGame));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut short", QByteArray::fromStdString(whole.substr(0, whole.size() - 6))},
        {"garbage", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"empty", QByteArray()},
        {"another game's letters",
         QByteArray::fromStdString(game::writeGameFile(sample(kOtherGame)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir fresh;
        const QString games = fresh.filePath(QStringLiteral("games"));
        ASSERT_TRUE(QDir().mkpath(games));
        GameStore store(games);
        ASSERT_TRUE(store.save(sample(kOtherGame)));
        const QString path = store.pathOf(kGame);
        write(path, c.bytes);
        warnings.clear();

        QString problem;
        EXPECT_TRUE(store.load(kGame, &problem).played().empty());
        EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(contents(path + QStringLiteral(".unreadable")), c.bytes);
        // The same bad file again, put aside beside the first; still logged only once.
        write(path, c.bytes);
        EXPECT_TRUE(store.load(kGame).played().empty());
        EXPECT_EQ(contents(path + QStringLiteral(".unreadable-2")), c.bytes);
        EXPECT_EQ(warnings.size(), 1);
        // No other game is touched, and the game can be remembered again.
        EXPECT_EQ(store.load(kOtherGame).played(), sample(kOtherGame).played());
        EXPECT_TRUE(store.save(sample(kGame)));
        EXPECT_EQ(store.load(kGame).played(), sample(kGame).played());
    }
}

TEST_F(GameStoreTest, AFolderThatCannotBeWrittenFailsWithASentence) {
    // A file where the data folder should be: it cannot be made, even by root.
    write(root.filePath(QStringLiteral("blocked")), "not a folder");
    GameStore store(root.filePath(QStringLiteral("blocked/games")));
    QString error;
    EXPECT_FALSE(store.save(sample(kGame), &error));
    EXPECT_TRUE(error.contains(store.pathOf(kGame))) << error.toStdString();
    EXPECT_TRUE(store.load(kGame).played().empty());
    EXPECT_EQ(contents(root.filePath(QStringLiteral("blocked"))), QByteArray("not a folder"));
}

TEST_F(GameStoreTest, AFailedWriteLeavesTheOldFileWhole) {
    GameStore store(folder);
    ASSERT_TRUE(store.save(sample(kGame)));
    const QByteArray before = contents(store.pathOf(kGame));
    // A folder without write permission: the temporary file cannot be made, nothing is replaced.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    game::GameRecord more = sample(kGame);
    more.play({"god", Side::Player, game::Source::Typed});
    const bool saved = store.save(more);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (saved)
        GTEST_SKIP() << "permissions do not bind for this user (root)";
    EXPECT_EQ(contents(store.pathOf(kGame)), before);
}

}  // namespace
}  // namespace vellicor
