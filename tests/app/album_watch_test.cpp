// The album watched from launch on: a picture that lands there is read without an activation,
// whatever its name's bytes, however slowly it is written, and after the folder was removed and
// made again. Each test waits on the fetches and the rows themselves.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <memory>
#include <string>

#include "album_watcher.h"
#include "app_test_support.h"
#include "main_window.h"

namespace vellicor::test {
namespace {

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes bytes at the end of path (made when missing), by the path's own bytes.
void append(const std::string& path, const QByteArray& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

class WatchedAlbum : public ::testing::Test {
  protected:
    // Launches on the album as it is and waits for the launch's fetch; the album watched after.
    void launch() {
        workspace_.writeWords(kWords);
        app_ = std::make_unique<RunningApp>(settingsFor(workspace_));
        ASSERT_TRUE(app_->waitForDictionary());
        ASSERT_TRUE(app_->waitForFetches(1));
        ASSERT_TRUE(app_->rows().isEmpty());
        app_->setAlbumWatched(true);
    }
    bool waitForBoard() {
        return QTest::qWaitFor([&] { return !app_->rows().isEmpty(); }, kPatience);
    }
    [[nodiscard]] std::string albumFile(const std::string& name) const {
        return QFile::encodeName(workspace_.album()).toStdString() + '/' + name;
    }

    Workspace workspace_;
    std::unique_ptr<RunningApp> app_;
    const QByteArray screenshot_ = pngOf(paintedScreenshot(kBoard));
};

// Each step waits for the helper to have seen the last one: a picture written only once the
// folder is back and watched, and nothing else to list it meanwhile.
TEST_F(WatchedAlbum, AFolderRemovedAndMadeAgainIsWatchedAgain) {
    launch();
    const auto* watcher = app_->window().findChild<AlbumWatcher*>();
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(QDir(workspace_.album()).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->watchingFolder(); }, kPatience));
    ASSERT_TRUE(QDir().mkpath(workspace_.album()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher->watchingFolder(); }, kPatience));
    append(albumFile("IMG_0001.PNG"), screenshot_);
    ASSERT_TRUE(waitForBoard());
    EXPECT_EQ(app_->rows().size(), 6);
}

// Written in two halves with a pause that lets the helper read the first half (and find no
// picture): the second half is still noticed, though the name is no text Qt can hold.
TEST_F(WatchedAlbum, AFileWhoseNameIsNotUtf8WrittenSlowlyIsReadWhenWhole) {
    launch();
    const std::string name = albumFile("IMG_\xff\xfe.PNG");
    append(name, screenshot_.left(screenshot_.size() / 2));
    ASSERT_TRUE(app_->waitForFetches(2));
    EXPECT_TRUE(app_->rows().isEmpty());
    append(name, screenshot_.mid(screenshot_.size() / 2));
    ASSERT_TRUE(waitForBoard());
    EXPECT_EQ(app_->rows().size(), 6);
}

TEST_F(WatchedAlbum, TheFirstOverwriteInPlaceOfTheNewestFileAfterLaunchIsNoticed) {
    // Not a screenshot at launch; then the same file written over with one.
    workspace_.addPicture(QStringLiteral("IMG_0001.PNG"), QImage(40, 30, QImage::Format_RGB32));
    launch();
    QFile newest(QDir(workspace_.album()).filePath(QStringLiteral("IMG_0001.PNG")));
    ASSERT_TRUE(newest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    newest.write(screenshot_);
    newest.close();
    ASSERT_TRUE(waitForBoard());
    EXPECT_EQ(app_->rows().size(), 6);
}

}  // namespace
}  // namespace vellicor::test
