// The file is read whole once, in slices so that a stop is seen between them: the JPEG check
// needs every byte, and the decoders read the same bytes from memory. A screenshot's file is a
// few megabytes at most; a bigger one is refused before it is read, once its header has said
// whether it is a screenshot at all.

#include "vellicor/platform/picture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bmp_decoder.h"
#include "gif_decoder.h"
#include "ico_decoder.h"
#include "png_general_decoder.h"
#include "pnm_decoder.h"
#include "vellicor/platform/pictures/jpeg_decoder.h"
#include "vellicor/platform/pictures/png_chunks.h"
#include "vellicor/platform/pictures/png_fast_decoder.h"
#include "vellicor/values/opened_file.h"
#include "webp_decoder.h"
#include "xbm_decoder.h"

namespace vellicor {

using pictures::PngChunks;

namespace {

PictureFile unreadable(const std::string& name, std::string_view why) {
    PictureFile file;
    file.status = PictureFile::Status::Unreadable;
    file.error = name + ": cannot be read as a picture: " + std::string(why) + ".";
    return file;
}

PictureFile cancelled(const std::string& name) {
    PictureFile file;
    file.status = PictureFile::Status::Cancelled;
    file.error = name + ": the reading was stopped before it ended.";
    return file;
}

// A number as Qt's QString::arg(double) writes it: six significant digits, no trailing zeros.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Nothing when the size is accepted, else the answer: not a screenshot of profile's device.
std::optional<PictureFile> refusedSize(int width, int height, const std::string& name,
                                       const DeviceProfile& profile, SizePolicy policy) {
    PictureFile file;
    file.status = PictureFile::Status::NotAScreenshot;
    file.width = width;
    file.height = height;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (policy == SizePolicy::AnySize) {
        if (std::int64_t{width} * height <= kLargestPicturePixels)
            return std::nullopt;
        file.error = name + ": not a screenshot: the picture is " + size +
                     " pixels, more than any screen has.";
        return file;
    }
    if (profile.acceptsScreenshotSize(width, height))
        return std::nullopt;
    file.error = name + ": not a screenshot of the device: the picture is " + size +
                 " pixels, a screenshot of a " + shortNumber(profile.frameWidth) + " x " +
                 shortNumber(profile.frameHeight) + " frame at scale " +
                 shortNumber(profile.scale) + " is " + std::to_string(profile.expectedWidth()) +
                 " x " + std::to_string(profile.expectedHeight()) + " pixels.";
    return file;
}

enum class Format { Png, Jpeg, Gif, Webp, Bmp, Pnm, Xbm, Ico, Unknown };

struct Header {
    Format format = Format::Unknown;
    std::optional<std::pair<int, int>> size;  // nothing when it cannot be read
};

std::optional<std::pair<int, int>> positiveSize(std::uint32_t width, std::uint32_t height) {
    constexpr std::uint32_t kLargestSide = 1u << 30;  // past it no size fits an int's pixel count
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return std::nullopt;
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

// A negative side, taken as unsigned, is past the largest and so refused.
std::optional<std::pair<int, int>> positiveSize(const pictures::PictureSize& size) {
    return positiveSize(static_cast<std::uint32_t>(size.width),
                        static_cast<std::uint32_t>(size.height));
}

Header headerOf(std::span<const std::uint8_t> bytes) {
    if (const auto png = pictures::pngHeader(bytes)) {
        // A PNG claiming no pixels is no PNG to Qt's reader, and so to this one.
        if (auto size = positiveSize(png->width, png->height))
            return {Format::Png, size};
        return {};
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        const auto jpeg = pictures::jpegSize(bytes);
        return {Format::Jpeg, jpeg ? positiveSize(jpeg->width, jpeg->height) : std::nullopt};
    }
    if (const auto gif = pictures::gifSize(bytes))
        return {Format::Gif, positiveSize(*gif)};
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WEBP", 4) == 0) {
        const auto webp = pictures::webpSize(bytes);
        return {Format::Webp, webp ? positiveSize(*webp) : std::nullopt};
    }
    // A bitmap or any-map whose header cannot be read is no picture of a known format to Qt's
    // reader, and so to this one.
    if (pictures::looksLikeBmp(bytes)) {
        if (const auto bmp = pictures::bmpSize(bytes))
            return {Format::Bmp, positiveSize(*bmp)};
        return {};
    }
    if (pictures::looksLikePnm(bytes)) {
        if (const auto pnm = pictures::pnmSize(bytes))
            return {Format::Pnm, positiveSize(*pnm)};
        return {};
    }
    if (pictures::looksLikeIco(bytes))
        return {Format::Ico, positiveSize(*pictures::icoSize(bytes))};
    // An X bitmap has no mark of its own: it is one when it reads as one.
    if (const auto xbm = pictures::xbmSize(bytes))
        return {Format::Xbm, positiveSize(*xbm)};
    return {};
}

// The decode proper, once the size is accepted: the pixels, or why not.
struct Decoded {
    std::optional<Pixels> pixels;
    std::string failure = "unable to read image data";
};

Decoded decodePng(std::span<const std::uint8_t> bytes, int rows, const std::stop_token& stop) {
    pictures::PngWalk walk = pictures::walkPngChunks(bytes);
    if (!walk.chunks)
        return {std::nullopt, walk.failure};
    const PngChunks& chunks = *walk.chunks;
    if (pictures::isFastKind(chunks)) {
        if (auto pixels = pictures::decodeFastPng(chunks, rows, stop))
            return {std::move(pixels)};
        if (stop.stop_requested())
            return {};
        // Image data that does not fill the picture exactly (more of it than the rows, say) is
        // the general decoder's to judge, as it would be any reader's.
    }
    return {pictures::decodeGeneralPng(bytes, chunks.header, rows, stop)};
}

Decoded decodeJpeg(std::span<const std::uint8_t> bytes, int rows, const std::stop_token& stop) {
    switch (pictures::findJpegEnd(bytes)) {
        case pictures::JpegEnd::CutShort:
            return {std::nullopt, "the file ends before the end of the picture"};
        case pictures::JpegEnd::TooManyScans:
            return {std::nullopt, "the JPEG holds more than " +
                                      std::to_string(pictures::kMostJpegScans) +
                                      " scans, far more than a screenshot's, and would take "
                                      "minutes to decode"};
        case pictures::JpegEnd::Complete:
        case pictures::JpegEnd::Unknown:
            break;
    }
    pictures::JpegDecoding decoding = pictures::decodeJpeg(bytes, rows, stop);
    return {std::move(decoding.pixels), decoding.failure};
}

Decoded decodeAs(Format format, std::span<const std::uint8_t> bytes, int rows,
                 const std::stop_token& stop) {
    switch (format) {
        case Format::Png:
            return decodePng(bytes, rows, stop);
        case Format::Jpeg:
            return decodeJpeg(bytes, rows, stop);
        case Format::Gif:
            return {pictures::decodeGif(bytes, stop)};
        case Format::Webp:
            return {pictures::decodeWebp(bytes)};
        case Format::Bmp:
            return {pictures::decodeBmp(bytes, stop)};
        case Format::Pnm:
            return {pictures::decodePnm(bytes, stop)};
        case Format::Xbm:
            return {pictures::decodeXbm(bytes, stop)};
        case Format::Ico:
            return {pictures::decodeIco(bytes, stop)};
        case Format::Unknown:
            break;
    }
    return {};
}

PictureFile decodeWithin(std::span<const std::uint8_t> bytes, bool wholeFile,
                         const std::string& name, const DeviceProfile& profile, SizePolicy policy,
                         const std::stop_token& stop) {
    if (stop.stop_requested())
        return cancelled(name);
    const Header header = headerOf(bytes);
    if (header.format == Format::Unknown)
        return unreadable(name, "not a picture in a known format");
    if (!header.size)
        return unreadable(name, "its size cannot be read");
    const auto [width, height] = *header.size;
    if (std::optional<PictureFile> refused = refusedSize(width, height, name, profile, policy))
        return std::move(*refused);
    if (!wholeFile)
        return unreadable(name, "the file is too large for a screenshot");
    Decoded decoded = decodeAs(header.format, bytes, height, stop);
    // A decoder whose work was stopped may still hand back what it had: after a stop, none of it.
    if (stop.stop_requested())
        return cancelled(name);
    if (!decoded.pixels)
        return unreadable(name, decoded.failure);
    if (decoded.pixels->width != width || decoded.pixels->height != height)
        return unreadable(name, "its size changed on decoding");
    PictureFile file;
    file.status = PictureFile::Status::Accepted;
    file.width = width;
    file.height = height;
    file.pixels = std::move(*decoded.pixels);
    return file;
}

// Why a path cannot be opened, in plain words; a link that leads back to itself is not "missing".
std::string openFailure(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case ELOOP:
            return "its symbolic links lead round in a loop";
        case EACCES:
            return "permission denied";
        case ENOTDIR:
            return "a part of its path is not a folder";
        case ENAMETOOLONG:
            return "its name is too long";
        default:
            break;
    }
    std::string text = std::strerror(error);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// What is wrong with a file of this kind and size as a picture, if anything.
std::optional<std::string> notAPictureFile(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (info.st_size == 0)
        return "the file is empty";
    return std::nullopt;
}

// Up to most bytes from the descriptor's start, in slices; nothing once a stop is requested, and
// the error's number when a read fails.
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    bool stopped = false;
};

FileBytes readUpTo(int descriptor, std::size_t most, std::size_t expected,
                   const std::stop_token& stop) {
    FileBytes read;
    constexpr std::size_t kSlice = 1 << 20;
    // Room for the size fstat gave and one byte more, which tells a file that grew meanwhile.
    read.bytes.resize(std::min(most, expected + 1));
    std::size_t had = 0;
    for (;;) {
        if (stop.stop_requested()) {
            read.stopped = true;
            return read;
        }
        if (had == read.bytes.size()) {
            if (had == most)
                break;
            read.bytes.resize(std::min(most, had * 2));
        }
        const std::size_t want = std::min(kSlice, read.bytes.size() - had);
        const ssize_t count = ::read(descriptor, read.bytes.data() + had, want);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            read.error = errno;
            return read;
        }
        if (count == 0)
            break;
        had += static_cast<std::size_t>(count);
    }
    read.bytes.resize(had);
    return read;
}

}  // namespace

void PictureBytesFree::freeBlock(void* block) {
    std::free(block);
}

Pixels::Bytes Pixels::allocateBytes(std::size_t size) {
#if defined(MADV_HUGEPAGE)
    // A picture's bytes start on a large page and are advised whole, their last large page
    // taken whole too: a large page's first touch costs about what 40 small pages' cost, so even
    // a tail of a few hundred kilobytes is cheaper on one, and a block whose ends lie on small
    // pages takes a tall phone's 11 MB 200 to 650 page faults, where 6 do. The block is a plain
    // one a large page longer, not an aligned one: the allocator gives a freed plain block back
    // to the next picture of its size with its pages in place, where an aligned one comes fresh
    // from the system every time. Blocks under half a large page stay on small pages, where
    // rounding up would more than double what they take. Only advice: where it is refused, or
    // where the pages are already in place, nothing changes.
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    if (size >= kLargePage / 2) {
        const std::size_t whole = (size + kLargePage - 1) / kLargePage * kLargePage;
        auto* const block = static_cast<std::uint8_t*>(std::malloc(whole + kLargePage));
        if (block == nullptr)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::size_t offset = (kLargePage - start % kLargePage) % kLargePage;
        ::madvise(block + offset, whole, MADV_HUGEPAGE);
        return Bytes(block + offset, Free{offset});
    }
#endif
    auto* const bytes = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(size, 1)));
    if (bytes == nullptr)
        throw std::bad_alloc();
    return Bytes(bytes);
}

Pixels Pixels::allocate(int width, int height) {
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.stride = static_cast<std::ptrdiff_t>(pixels.rowBytes());
    pixels.storage = allocateBytes(pixels.rowBytes() * static_cast<std::size_t>(height));
    pixels.first = pixels.storage.get();
    return pixels;
}

void Pixels::fillBlack(int fromRow) {
    constexpr std::uint8_t kBlack[4] = {0, 0, 0, 0xFF};
    for (int y = std::max(fromRow, 0); y < height; ++y) {
        std::uint8_t* out = row(y);
        for (int x = 0; x < width; ++x)
            std::memcpy(out + 4 * x, kBlack, 4);
    }
}

ImageView Pixels::view() const {
    ImageView view;
    if (first == nullptr)
        return view;
    view.width = width;
    view.height = height;
    view.stride = stride;
    view.bytes = first;
    return view;
}

PictureFile decodePicture(std::span<const std::uint8_t> bytes, const std::string& name,
                          const DeviceProfile& profile, SizePolicy policy, std::stop_token stop) {
    const bool whole = bytes.size() <= static_cast<std::size_t>(kLargestScreenshotFile);
    return decodeWithin(bytes, whole, name, profile, policy, stop);
}

PictureFile readPictureFile(const std::filesystem::path& path, const DeviceProfile& profile,
                            SizePolicy policy, std::stop_token stop) {
    // The name's bytes are kept as they are: a name that is not UTF-8 still opens.
    const std::string name = path.native();
    // Opened without waiting, then asked what it is: a FIFO or a device put in the picture's
    // place between a look at the path and the opening cannot hold the reading up.
    const OpenedFile file = OpenedFile::open(path);
    if (!file.isOpen()) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0)
            if (std::optional<std::string> why = notAPictureFile(info))
                return unreadable(name, *why);
        return unreadable(name, openFailure(file.error()));
    }
    if (!file.ok())
        return unreadable(name, openFailure(file.error()));
    const struct stat& info = file.info();
    if (std::optional<std::string> why = notAPictureFile(info))
        return unreadable(name, *why);
    // A file too large is read only as far as its header, to tell a screenshot from any picture.
    const bool tooLarge = info.st_size > kLargestScreenshotFile;
    constexpr std::size_t kHeaderBytes = 1 << 16;
    const std::size_t most =
        tooLarge ? kHeaderBytes : static_cast<std::size_t>(kLargestScreenshotFile) + 1;
    FileBytes read =
        readUpTo(file.descriptor(), most, static_cast<std::size_t>(info.st_size), stop);
    if (read.stopped)
        return cancelled(name);
    if (read.error != 0)
        return unreadable(name, openFailure(read.error));
    const bool whole =
        !tooLarge && read.bytes.size() <= static_cast<std::size_t>(kLargestScreenshotFile);
    return decodeWithin(read.bytes, whole, name, profile, policy, stop);
}

std::string_view statusWord(PictureFile::Status status) {
    switch (status) {
        case PictureFile::Status::Accepted:
            return "scanned";
        case PictureFile::Status::NotAScreenshot:
            return "not-a-screenshot";
        case PictureFile::Status::Cancelled:
            return "cancelled";
        case PictureFile::Status::Unreadable:
            break;
    }
    return "unreadable";
}

}  // namespace vellicor
