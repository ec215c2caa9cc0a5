// Albums that a file system can make odd: links that loop, links into the album itself, and
// folders of many thousand pictures. The newest real picture is always the one found.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

#include "screenshot_album.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path, fs::file_time_type when) {
    std::ofstream(path) << "not a picture";
    fs::last_write_time(path, when);
}

TEST(AlbumInputs, LinkLoopsAndLinksToTheAlbumAreNotPictures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path album(dir.path().toStdString());
    const auto now = fs::file_time_type::clock::now();
    touch(album / "older.png", now - std::chrono::hours(1));
    fs::create_symlink("b.png", album / "a.png");
    fs::create_symlink("a.png", album / "b.png");
    fs::create_symlink(".", album / "album-itself");
    fs::create_symlink("self.png", album / "self.png");

    QString error;
    EXPECT_EQ(ScreenshotAlbum(dir.path()).newestAsset(&error).toStdString(),
              (album / "older.png").string());
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(AlbumInputs, TwentyThousandFilesGiveTheNewest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path album(dir.path().toStdString());
    const auto now = fs::file_time_type::clock::now();
    constexpr int kFiles = 20000;
    // File 12345 is the newest; the names do not sort by age. The times lie ahead of now, so that
    // they, not the order in which the files arrive here, tell the newest.
    const auto latest = now + std::chrono::seconds(kFiles + 100);
    for (int i = 0; i < kFiles; ++i) {
        const int age = i == 12345 ? 0 : 10 + (i * 7919) % kFiles;
        touch(album / ("IMG_" + std::to_string((i * 104729) % 1000003) + ".PNG"),
              latest - std::chrono::seconds(age));
    }
    QString error;
    EXPECT_EQ(ScreenshotAlbum(dir.path()).newestAsset(&error).toStdString(),
              (album / ("IMG_" + std::to_string((12345 * 104729) % 1000003) + ".PNG")).string());
    EXPECT_TRUE(error.isEmpty());
}

}  // namespace
}  // namespace vellicor
