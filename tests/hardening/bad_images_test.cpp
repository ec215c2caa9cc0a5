// Pictures of every kind that a player's album may hold, through vellicor-scan: each gets a clear
// status and sentence, exit status 1 when it is not scanned, and never a crash or a huge
// allocation. Pictures of the right size in other encodings read as their pixels say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "bad_files.h"
#include "screenshot_painter.h"
#include "tool_run.h"

namespace vellicor {
namespace {

using test::gifOf;
using test::pngWithDeclaredSize;
using test::pngWithTextClaiming;
using test::runTool;
using test::writeFile;

// Both strings hold five rows of five, split by '/'. The test strips the slashes before it
// compares the letters.
constexpr const char* kLetters = "BNETS/SKPCN/SMTPH/SNJTV/FVPAA";
constexpr const char* kColours = "rbbrR/bbrbr/Bbggr/bggrg/rggbb";

QImage paintedBoard() {
    testing::ScreenshotPainter painter{DeviceProfile{}};
    painter.paintBoard(kLetters, kColours);
    // This QImage constructor only borrows the painter's buffer, which dies with the painter on
    // return; copy() gives the result pixels of its own.
    return QImage(painter.bytes().data(), painter.width(), painter.height(), painter.stride(),
                  QImage::Format_RGBA8888_Premultiplied)
        .copy();
}

QString lettersOf(const QJsonObject& report) {
    QString letters;
    for (const auto tile : report["tiles"].toArray())
        letters += tile.toObject()["letter"].toString();
    return letters;
}

struct BadImage {
    const char* name;
    // Makes the input at path inside dir; false when the case cannot be made here.
    std::function<bool(const QString& path)> make;
    const char* status;
    int exitStatus;
    // When false, the letters are not compared at all. The JPEG row is such a case: it must be
    // scanned, but its lossy pixels can differ from the painted ones.
    bool readsAsPainted;  // the letters are those of the painted board
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadImage's namespace;
// failures then show the case's name instead of raw bytes.
void PrintTo(const BadImage& input, std::ostream* out) {
    *out << input.name;
}

class BadImages : public ::testing::TestWithParam<BadImage> {};

TEST_P(BadImages, GetTheirStatusAndNeverCrash) {
    const BadImage& input = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name is the same for every case, so the JPEG and GIF rows also check that a misleading
    // suffix does not stop a scan.
    const QString path = dir.filePath(QStringLiteral("x.png"));
    if (!input.make(path))
        GTEST_SKIP() << input.name << " cannot be made on this machine";

    const auto run = runTool({"--json", "--reader", "default", path.toStdString()});
    EXPECT_EQ(run.status, input.exitStatus) << run.err;
    // Output that is not JSON parses to an empty object, so the status check below fails and
    // prints what the tool wrote.
    const auto report = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(report["status"].toString(), QString::fromLatin1(input.status)) << run.out;
    if (input.exitStatus != 0) {
        EXPECT_TRUE(report["error"].toString().contains(path)) << run.out;
    }
    if (input.readsAsPainted) {
        EXPECT_EQ(lettersOf(report), QString::fromLatin1(kLetters).remove('/'));
    }
    // No decoder may trust a header's size: the tool stays small whatever the file declares.
    EXPECT_LT(run.peakKilobytes, 100 * 1024);
}

// The format argument, not the path's suffix, picks the encoding. The file is closed on return, so
// callers can measure or change it by path. A failed open or encoding gives false, which skips the
// case.
bool saved(const QImage& image, const QString& path, const char* format) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, format);
}

const BadImage kBadImages[] = {
    {"zero-byte file", [](const QString& p) { return writeFile(p, ""); }, "unreadable", 1, false},
    {"truncated PNG",
     [](const QString& p) {
         QByteArray png;
         QImage board = paintedBoard();
         QBuffer buffer(&png);
         buffer.open(QIODevice::WriteOnly);
         board.save(&buffer, "PNG");
         // The first half still holds the signature and the header with the right size, so the
         // reading has to fail later, in the image data.
         return writeFile(p, png.left(png.size() / 2).toStdString());
     },
     "unreadable", 1, false},
    {"PNG declaring 100000 x 100000 pixels",
     [](const QString& p) { return writeFile(p, pngWithDeclaredSize(100000, 100000)); },
     "not-a-screenshot", 1, false},
    {"PNG declaring the screenshot size with no pixels",
     [](const QString& p) { return writeFile(p, pngWithDeclaredSize(640, 1136)); }, "unreadable", 1,
     false},
    {"PNG with a text chunk claiming 2^31 - 1 bytes",
     [](const QString& p) { return writeFile(p, pngWithTextClaiming(0x7FFFFFFF)); }, "unreadable",
     1, false},
    {"JPEG of the right size", [](const QString& p) { return saved(paintedBoard(), p, "JPG"); },
     "scanned", 0, false},
    {"GIF of the right size", [](const QString& p) { return writeFile(p, gifOf(paintedBoard())); },
     "scanned", 0, true},
    {"16-bit PNG of the right size",
     [](const QString& p) {
         return saved(paintedBoard().convertToFormat(QImage::Format_RGBA64), p, "PNG");
     },
     "scanned", 0, true},
    {"palette PNG of the right size",
     [](const QString& p) {
         // ThresholdDither takes the nearest palette colour for each pixel; error diffusion would
         // scatter dots over flat areas.
         return saved(paintedBoard().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither),
                      p, "PNG");
     },
     "scanned", 0, true},
    {"PNG with transparency",
     [](const QString& p) {
         // Half-transparent red covers the top 200 rows at full width, and the letters must still
         // read as painted.
         QImage image = paintedBoard().convertToFormat(QImage::Format_ARGB32);
         for (int y = 0; y < 200; ++y)
             for (int x = 0; x < image.width(); ++x)
                 image.setPixel(x, y, qRgba(255, 0, 0, 128));
         return saved(image, p, "PNG");
     },
     "scanned", 0, true},
    {"screenshot-sized PNG padded past 64 MB",
     [](const QString& p) {
         // Padded by extending the file, so that the test's own memory stays small.
         QFile file(p);
         // The picture must be saved before its size is read. Adding 65 MiB to that size passes 64
         // MiB however small the PNG is, and the PNG at the front stays whole, so the length alone
         // makes it unreadable.
         return saved(paintedBoard(), p, "PNG") && file.resize(file.size() + (65 << 20));
     },
     "unreadable", 1, false},
    {"folder named x.png", [](const QString& p) { return QDir().mkdir(p); }, "unreadable", 1,
     false},
    {"file without read permission",
     [](const QString& p) {
         // Root can read a file whatever its mode, so the case is skipped there. The permission is
         // dropped after saving, and the folder's own permissions still let the file be deleted.
         return geteuid() != 0 && saved(paintedBoard(), p, "PNG") &&
                QFile::setPermissions(p, QFileDevice::WriteOwner);
     },
     "unreadable", 1, false},
    {"text file named x.png", [](const QString& p) { return writeFile(p, "cat\ndog\n"); },
     "unreadable", 1, false},
};

// Test names may hold only letters, digits and underscores: "16-bit PNG of the right size" becomes
// "16_bit_PNG_of_the_right_size". They must also be unique, so two names may not differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, BadImages, ::testing::ValuesIn(kBadImages), [](const auto& row) {
    std::string name;
    for (const char* c = row.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
}  // namespace vellicor
