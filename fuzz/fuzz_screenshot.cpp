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
#include <functional>
#include <string>
#include <vector>

#include "vellicor/board_state.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/board.h"
#include "vellicor/reading/default_reader.h"
#include "vellicor/task_queue_host.h"

namespace {

using InlineHost = vellicor::TaskQueueHost;

class Forward : public vellicor::BoardReceiver {
  public:
    explicit Forward(vellicor::BoardState& state) : state_(state) {}
    void setBoardBackgroundColor(const vellicor::OptionalColor&) override {}
    void setRootBackgroundColor(const vellicor::OptionalColor&) override {}
    void setValueClasses(const std::vector<int>* values) override {
        if (values->size() != 25)
            std::abort();
        for (int v : *values)
            if (v < 0 || v > 2)
                std::abort();
        state_.setValueClasses(values);
    }
    void setColors(const std::vector<vellicor::Color>* colors) override {
        state_.setColors(colors);
    }
    void setCharacters(const std::vector<std::string>* letters) override {
        for (const auto& letter : *letters)
            if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
                std::abort();
        state_.setCharacters(letters);
    }

  private:
    vellicor::BoardState& state_;
};

struct Fixture {
    int argc = 1;
    char name[16] = "fuzz_screenshot";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    InlineHost host;
    vellicor::BoardState state{host};

    Fixture() {
        state.loadWords(VELLICOR_FUZZ_WORDS_DIR);
        host.runQueued();
    }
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
        const vellicor::ImageView view = vellicor::viewOf(file.image);
        Forward receiver(fixture.state);
        vellicor::scanBoardInto(&view, profile, receiver);
        fixture.host.runQueued();
    }
    // A picture of any size, through the reader that finds the board.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto file = vellicor::readScreenshot(buffer, QStringLiteral("input"), {},
                                               vellicor::SizePolicy::AnySize);
    if (file.status == vellicor::ScreenshotFile::Status::Accepted) {
        const vellicor::ImageView view = vellicor::viewOf(file.image);
        const auto board =
            vellicor::reading::readBoard(view, {}, vellicor::reading::ReaderChoice::Auto);
        if (!board.read() && board.reason.empty())
            std::abort();
        Forward receiver(fixture.state);
        vellicor::reading::handOver(board, view, receiver);
        fixture.host.runQueued();
    } else if (file.error.isEmpty()) {
        std::abort();
    }
    return 0;
}
