// Arbitrary bytes as a picture in the album: read header-first, and when they decode to the
// device's screenshot size, scanned and searched over a small dictionary (every 90th word of the
// bundled list, so that an input costs a millisecond rather than a full search). Two devices are
// tried, the phone (640 x 1136) and a tiny one (40 x 71) whose tiles lie outside the picture, so
// that small inputs reach the scan too. The same bytes as a picture of any size then go through
// the auto reader.
#include <QBuffer>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vellicor/platform/screenshot_file.h"
#include "vellicor/session/session.h"

namespace {

// A board shown has a capital letter and a value class on every tile.
void checkBoard(const vellicor::reading::Board& board) {
    if (!board.read()) {
        if (board.reason.empty())
            std::abort();
        return;
    }
    for (const vellicor::reading::Tile& tile : board.tiles) {
        if (tile.letter < 'A' || tile.letter > 'Z' || tile.valueClass() < 0 ||
            tile.valueClass() > 2)
            std::abort();
    }
}

struct Fixture {
    int argc = 1;
    char name[16] = "fuzz_screenshot";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    vellicor::Session session;  // no threads: every board searched in line

    Fixture() { session.loadDictionary(VELLICOR_FUZZ_WORDS_DIR); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const vellicor::DeviceProfile profile :
         {vellicor::DeviceProfile{}, vellicor::DeviceProfile{320, 568, 0.125f}}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const auto file = vellicor::readScreenshot(buffer, QStringLiteral("input"), profile);
        if (file.status != vellicor::ScreenshotFile::Status::Accepted) {
            if (file.error.isEmpty())
                std::abort();
            continue;
        }
        checkBoard(fixture.session.showPicture(vellicor::viewOf(file.image), profile,
                                               vellicor::reading::ReaderChoice::Default));
    }
    // A picture of any size, through the reader that finds the board.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto file = vellicor::readScreenshot(buffer, QStringLiteral("input"), {},
                                               vellicor::SizePolicy::AnySize);
    if (file.status == vellicor::ScreenshotFile::Status::Accepted) {
        checkBoard(fixture.session.showPicture(vellicor::viewOf(file.image), {},
                                               vellicor::reading::ReaderChoice::Auto));
    } else if (file.error.isEmpty()) {
        std::abort();
    }
    return 0;
}
