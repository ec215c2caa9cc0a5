// The album's newest asset and what a look at it finds: only the newest regular, visible file
// directly in the folder counts, and only a picture of the screenshot size is decoded.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "app_test_support.h"
#include "screenshot_album.h"

namespace vellicor::test {
namespace {

namespace fs = std::filesystem;

struct Entry {
    const char* name;  // "sub/" makes a folder
    // Its modification time, in seconds from now: below 0 in the past (a copy that kept the time
    // of its original), above 0 ahead of now and so of every arrival here.
    int modified;
    bool movedIn = false;  // made outside the album, then moved in
};

struct NewestCase {
    const char* what;
    std::vector<Entry> entries;  // arriving in this order
    const char* newest;          // "" when the album holds none
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace; a
// failure then names the case instead of dumping its bytes.
void PrintTo(const NewestCase& c, std::ostream* out) {
    *out << c.what;
}

std::int64_t statusChanged(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 +
           status.st_ctim.tv_nsec;
}

// Moves outside to inside, back and forth until the move has put inside's status-change time past
// after; returns it.
std::int64_t moveInAfter(const fs::path& outside, const fs::path& inside, std::int64_t after) {
    for (;;) {
        fs::rename(outside, inside);
        if (const std::int64_t changed = statusChanged(inside); changed > after)
            return changed;
        fs::rename(inside, outside);
    }
}

class NewestAsset : public ::testing::TestWithParam<NewestCase> {};

TEST_P(NewestAsset, IsTheVisibleRegularFileThatArrivedOrChangedLast) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString album = dir.filePath(QStringLiteral("album"));
    const fs::path elsewhere(
        QFile::encodeName(dir.filePath(QStringLiteral("elsewhere"))).toStdString());
    fs::create_directories(elsewhere);
    fs::create_directories(QFile::encodeName(album).toStdString());
    const auto now = fs::file_time_type::clock::now();
    std::int64_t lastArrival = 0;
    for (const Entry& entry : GetParam().entries) {
        const QString name = QString::fromUtf8(entry.name);
        const fs::path path(QFile::encodeName(album + QLatin1Char('/') + name).toStdString());
        const auto time = now + std::chrono::seconds(entry.modified);
        if (name.endsWith(QLatin1Char('/'))) {
            fs::create_directories(path);
            fs::last_write_time(path, time);
            continue;
        }
        fs::create_directories(path.parent_path());
        const fs::path made = entry.movedIn ? elsewhere / path.filename() : path;
        QFile file(QFile::decodeName(made.c_str()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        lastArrival = setTimeArrivingAfter(made, time, lastArrival);
        if (entry.movedIn)
            lastArrival = moveInAfter(made, path, lastArrival);
    }
    QString error;
    const QString newest = ScreenshotAlbum(album).newestAsset(&error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const QString expected = *GetParam().newest
                                 ? album + QLatin1Char('/') + QString::fromUtf8(GetParam().newest)
                                 : QString();
    EXPECT_EQ(newest, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Albums, NewestAsset,
    ::testing::Values(
        NewestCase{"Empty", {}, ""},
        NewestCase{"LatestModification", {{"b.png", 10}, {"a.png", 30}, {"c.png", 20}}, "a.png"},
        NewestCase{"TieGoesToTheLaterName", {{"b.png", 10}, {"a.png", 10}}, "b.png"},
        NewestCase{
            "ACopyThatKeptItsOldTimeArrivesLast", {{"b.png", -10}, {"a.png", -3600}}, "a.png"},
        NewestCase{"AMoveThatKeptItsOldTimeArrivesLast",
                   {{"b.png", -10}, {"a.png", -3600, true}},
                   "a.png"},
        NewestCase{"AModificationAfterTheLastArrival", {{"a.png", 10}, {"b.png", -3600}}, "a.png"},
        NewestCase{"HiddenFilesDoNotCount", {{"a.png", -20}, {".b.png", -1}}, "a.png"},
        NewestCase{"FoldersDoNotCount", {{"a.png", -20}, {"newer/", -1}}, "a.png"},
        NewestCase{"NotRecursive", {{"sub/", -30}, {"a.png", -20}, {"sub/b.png", -1}}, "a.png"},
        NewestCase{"OnlyFolders", {{"sub/", -1}}, ""}),
    [](const auto& test) { return std::string(test.param.what); });

// The same missing folder is asked both ways: newestAsset returns an empty path and an error
// naming the folder, fetchNewest an outcome of its own with an error text.
TEST(ScreenshotAlbum, FolderThatCannotBeListedSaysWhy) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no-such-album"));
    QString error;
    EXPECT_TRUE(ScreenshotAlbum(missing).newestAsset(&error).isEmpty());
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();

    const AlbumFetch fetch = ScreenshotAlbum(missing).fetchNewest({});
    EXPECT_EQ(fetch.outcome, AlbumFetch::Outcome::AlbumUnreadable);
    EXPECT_FALSE(fetch.error.isEmpty());
}

// The size both describes the picture to make and selects how the test makes it.
struct FetchCase {
    const char* what;
    QSize size;  // of the newest picture; empty for a file that is no picture
    AlbumFetch::Outcome outcome;
};
void PrintTo(const FetchCase& c, std::ostream* out) {
    *out << c.what;
}

class FetchNewest : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchNewest, DecodesOnlyAScreenshot) {
    Workspace workspace;
    // An older screenshot behind the newest file is never looked at.
    workspace.addPicture(QStringLiteral("older.png"), paintedScreenshot(kBoard));
    const FetchCase& c = GetParam();
    // The default QSize is -1 by -1, which counts as empty, so the case written with {} takes this
    // branch.
    if (c.size.isEmpty()) {
        QFile file(QDir(workspace.album()).filePath(QStringLiteral("notes.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        // Closed before the time is set, so that no buffered write can change it afterwards.
        file.close();
        // addPicture dated older.png 999 seconds back, so the current time makes this file the
        // newest.
        fs::last_write_time(QFile::encodeName(file.fileName()).toStdString(),
                            fs::file_time_type::clock::now());
    } else if (c.size == QSize(640, 1136)) {
        workspace.addPicture(QStringLiteral("newest.png"), paintedScreenshot(kBoard));
    } else {
        // A new QImage has uninitialised pixels; the fill makes the saved picture the same on each
        // run.
        QImage picture(c.size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        workspace.addPicture(QStringLiteral("newest.png"), picture);
    }

    const AlbumFetch fetch = ScreenshotAlbum(workspace.album()).fetchNewest({});
    EXPECT_EQ(fetch.outcome, c.outcome);
    if (c.outcome == AlbumFetch::Outcome::Screenshot) {
        EXPECT_EQ(fetch.image.size(), QSize(640, 1136));
        // Pins the pixel layout of the delivered image as well as its size.
        EXPECT_EQ(fetch.image.format(), QImage::Format_RGBA8888_Premultiplied);
    } else {
        EXPECT_TRUE(fetch.image.isNull());
    }
    // Only a newest file that cannot be read says why; a picture of another size is no error.
    EXPECT_EQ(fetch.error.isEmpty(), !c.size.isEmpty()) << fetch.error.toStdString();
}

// The wrong sizes are near misses: one row short of 1136, the same two sides swapped, and both
// sides halved.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FetchNewest,
    ::testing::Values(FetchCase{"Screenshot", {640, 1136}, AlbumFetch::Outcome::Screenshot},
                      FetchCase{"OneRowShort", {640, 1135}, AlbumFetch::Outcome::NotAScreenshot},
                      FetchCase{"Landscape", {1136, 640}, AlbumFetch::Outcome::NotAScreenshot},
                      FetchCase{"PointsNotPixels", {320, 568}, AlbumFetch::Outcome::NotAScreenshot},
                      FetchCase{"NotAPicture", {}, AlbumFetch::Outcome::Nothing}),
    [](const auto& test) { return std::string(test.param.what); });

// A name whose bytes are not UTF-8 is still the newest picture, and it is read.
TEST(ScreenshotAlbum, ReadsANewestFileWhoseNameIsNotUtf8) {
    Workspace workspace;
    workspace.addPicture(QStringLiteral("older.png"), paintedScreenshot(kBoard));
    const fs::path folder(QFile::encodeName(workspace.album()).toStdString());
    // The bytes ff and fe occur in no valid UTF-8 text, so the name is built as a filesystem path
    // from raw bytes and not as a QString.
    const fs::path odd = folder / "IMG_\xff\xfe.png";
    fs::copy_file(folder / "older.png", odd);
    // The copy must be the later of two identical pictures; older.png carries a time 999 seconds
    // in the past.
    fs::last_write_time(odd, fs::file_time_type::clock::now());
    const AlbumFetch fetch = ScreenshotAlbum(workspace.album()).fetchNewest({});
    EXPECT_EQ(fetch.outcome, AlbumFetch::Outcome::Screenshot) << fetch.error.toStdString();
}

// What happens to the album's newest file between a look that read it and the next look, which is
// handed that first look's outcome as known.
enum class Change { None, Touched, OtherSizeSameTime, NewerFile, KnownWithoutSnapshot };

struct KnownCase {
    const char* what;
    Change change;
    bool takesKnown;  // the known outcome comes back as it is, the file not read again
};
void PrintTo(const KnownCase& c, std::ostream* out) {
    *out << c.what;
}

class KnownPicture : public ::testing::TestWithParam<KnownCase> {};

TEST_P(KnownPicture, IsTakenOnlyWhileTheNewestFileIsUnchanged) {
    const KnownCase& c = GetParam();
    Workspace workspace;
    workspace.addPicture(QStringLiteral("a.png"), paintedScreenshot(kBoard));
    const ScreenshotAlbum album(workspace.album());
    AlbumFetch known = album.fetchNewest({});
    ASSERT_EQ(known.outcome, AlbumFetch::Outcome::Screenshot) << known.error.toStdString();
    EXPECT_EQ(known.snapshot, album.newestSnapshot());
    // A mark that no read of the file gives: only the known outcome itself carries it.
    known.image = QImage(1, 1, QImage::Format_RGBA8888_Premultiplied);

    const QString path = QDir(workspace.album()).filePath(QStringLiteral("a.png"));
    const fs::path file(QFile::encodeName(path).toStdString());
    switch (c.change) {
        case Change::None:
            break;
        case Change::Touched:
            fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
            break;
        case Change::OtherSizeSameTime: {
            // Written again in place with the time put back: the size alone tells.
            const auto time = fs::last_write_time(file);
            QFile grown(path);
            ASSERT_TRUE(grown.open(QIODevice::Append));
            grown.write("trailing bytes after the picture");
            grown.close();
            fs::last_write_time(file, time);
            break;
        }
        case Change::NewerFile:
            workspace.addPicture(QStringLiteral("b.png"), paintedScreenshot(kBoard));
            break;
        case Change::KnownWithoutSnapshot:
            known.snapshot.clear();
            break;
    }

    const AlbumFetch fetch = album.fetchNewest({}, SizePolicy::DeviceScreenshot, {}, &known);
    EXPECT_EQ(fetch.outcome, AlbumFetch::Outcome::Screenshot) << fetch.error.toStdString();
    EXPECT_EQ(fetch.image.size(), c.takesKnown ? QSize(1, 1) : QSize(640, 1136));
    EXPECT_EQ(fetch.snapshot, album.newestSnapshot());
}

INSTANTIATE_TEST_SUITE_P(Changes, KnownPicture,
                         ::testing::Values(KnownCase{"Unchanged", Change::None, true},
                                           KnownCase{"TouchedSinceIsReadAgain", Change::Touched,
                                                     false},
                                           KnownCase{"OtherSizeAtTheSameTimeIsReadAgain",
                                                     Change::OtherSizeSameTime, false},
                                           KnownCase{"NewerFileIsRead", Change::NewerFile, false},
                                           KnownCase{"KnownWithoutAFileStateIsNotTaken",
                                                     Change::KnownWithoutSnapshot, false}),
                         [](const auto& test) { return std::string(test.param.what); });

}  // namespace
}  // namespace vellicor::test
