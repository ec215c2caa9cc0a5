// The pictures read ahead of their answers: a picture's pixels are gone by the time its board is
// taken, so that the board's answer never grows beside them.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

#include <QImage>

#include "picture_batch.h"
#include "temp_folder.h"

namespace vellicor {
namespace {

// This process's resident bytes, as the system counts them now.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(PictureBatch, APicturesPixelsAreLetGoBeforeItsBoardIsTaken) {
    if (residentBytes() == 0)
        GTEST_SKIP() << "the system does not say what is resident";
    // A tall phone's size: its pixels take 11 MB, far more than the board read from them or
    // anything else the batch keeps. Let go after the board was handed on, they stayed resident
    // while the taker went on whenever the worker lost its processor to the taker it woke; each
    // round gives that another chance to show.
    constexpr int kWidth = 1125;
    constexpr int kHeight = 2436;
    constexpr std::size_t kPixelBytes = std::size_t{kWidth} * kHeight * 4;
    // Every block this large from the system and back to it when freed, as a fresh process's
    // first picture is: the allocator otherwise keeps a freed picture's pages for the next one
    // once it has seen a block this large freed (the picture painted here, say).
    // A sanitizer's allocator takes no such setting, and keeps freed blocks aside for a while
    // besides: what is resident then says nothing of when the pixels were let go.
    if (mallopt(M_MMAP_THRESHOLD, 1 << 20) != 1)
        GTEST_SKIP() << "the allocator does not hand large blocks back to the system when freed";
    const testing::TempFolder folder;
    const std::string file = (folder.path() / "tall.png").string();
    {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 160));
        ASSERT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
    }
    for (int round = 0; round < 20; ++round) {
        const std::size_t before = residentBytes();
        PictureBatch batch({file}, DeviceProfile{}, SizePolicy::AnySize,
                           reading::ReaderChoice::Default, 1);
        const ReadPicture read = batch.take();
        const std::size_t after = residentBytes();
        ASSERT_EQ(read.status, PictureFile::Status::Accepted) << read.error;
        ASSERT_TRUE(read.board.has_value());
        EXPECT_LT(after, before + kPixelBytes / 2)
            << "round " << round << ": " << (after - before) / 1024 << " kB more resident";
    }
}

}  // namespace
}  // namespace vellicor
