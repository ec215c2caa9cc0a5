// Reading one picture file as a screenshot, without Qt: the size is read from the file's header
// first, and only a picture of an accepted size is decoded, to premultiplied RGBA bytes. PNG, JPEG,
// GIF, WebP, BMP, the portable any-maps (PBM, PGM, PPM), X bitmaps and icons (ICO, CUR) are read.
// Safe from any thread (each call uses its own decoder); a stop requested on the token from any
// thread ends the reading soon after, between slices of the file or rows of the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "vellicor/reading/device_profile.h"
#include "vellicor/values/color.h"

namespace vellicor {

// Which pictures are decoded: only the device's screenshots (the default reader's fixed geometry
// needs them), or a picture of any size (the general reader finds the board wherever it is).
enum class SizePolicy { DeviceScreenshot, AnySize };

// Pictures of any size are still refused above this many pixels (a tablet's screenshot has 3 to 6
// million), before they are decoded.
inline constexpr std::int64_t kLargestPicturePixels = 40'000'000;

// Files above this size are refused unread: no screenshot of the devices served comes near it.
inline constexpr std::int64_t kLargestScreenshotFile = 64 << 20;

// Frees what Pixels::allocateBytes gave: its bytes may start this far into the allocator's block.
struct PictureBytesFree {
    std::size_t offset = 0;
    void operator()(std::uint8_t* bytes) const { freeBlock(blockOf(bytes)); }
    // The allocator's block that bytes lie in, for an owner that frees it with freeBlock (a
    // QImage's clean-up function, say).
    [[nodiscard]] std::uint8_t* blockOf(std::uint8_t* bytes) const { return bytes - offset; }
    static void freeBlock(void* block);
};

// Decoded pixels: rows from the top, 4 bytes a pixel, red, green, blue, alpha, the colours
// premultiplied by alpha. A row may be followed by a few bytes that are not pixels (the fast PNG
// decoder leaves the pictures' rows where it inflated them). Owns its bytes; moved, never copied.
struct Pixels {
    using Free = PictureBytesFree;
    using Bytes = std::unique_ptr<std::uint8_t[], Free>;

    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;      // bytes from one row to the next
    std::uint8_t* first = nullptr;  // the top row, inside storage
    Bytes storage;

    // size bytes left as the allocator gives them. A picture's worth (a tall phone's is 11 MB) is
    // laid on whole large pages where the system has them: its first touch then takes a few page
    // faults in place of thousands, which cost a fresh process more than the decode itself.
    static Bytes allocateBytes(std::size_t size);

    // Room for width x height pixels, rows of exactly 4 bytes a pixel, left as the allocator
    // gives it: every decoder writes each byte, and zeroing 11 MB first would cost a tall phone's
    // screenshot milliseconds.
    static Pixels allocate(int width, int height);
    [[nodiscard]] std::uint8_t* row(int y) { return first + stride * y; }
    [[nodiscard]] const std::uint8_t* row(int y) const { return first + stride * y; }
    [[nodiscard]] std::size_t rowBytes() const { return static_cast<std::size_t>(width) * 4; }
    [[nodiscard]] ImageView view() const;
    // Opaque black from row fromRow down: the rows a decode was not asked for.
    void fillBlack(int fromRow);
};

struct PictureFile {
    // Cancelled: a stop was requested before the reading ended; nothing read is kept.
    enum class Status { Accepted, NotAScreenshot, Unreadable, Cancelled };

    Status status = Status::Unreadable;
    int width = 0;  // from the header; 0 when it could not be read
    int height = 0;
    Pixels pixels;      // only when Accepted
    std::string error;  // a sentence naming the file and the problem, unless Accepted
};

// The file at path; its name in the error sentences is the path's bytes as they are. A FIFO or a
// device put where a picture was is refused without waiting on it.
PictureFile readPictureFile(const std::filesystem::path& path, const DeviceProfile& profile,
                            SizePolicy policy = SizePolicy::DeviceScreenshot,
                            std::stop_token stop = {});

// A picture already in memory (the whole file); name stands for it in the error sentences.
PictureFile decodePicture(std::span<const std::uint8_t> bytes, const std::string& name,
                          const DeviceProfile& profile,
                          SizePolicy policy = SizePolicy::DeviceScreenshot,
                          std::stop_token stop = {});

// The status words of the command-line tool's JSON: "scanned", "not-a-screenshot", "unreadable"
// (and "cancelled", which the tool, never stopping a reading, does not meet).
std::string_view statusWord(PictureFile::Status status);

}  // namespace vellicor
