// A file opened for reading without waiting, then asked what it is. The one way the programs open
// a file that someone else may swap: a FIFO or a device put in a file's place between a look at
// its path and the opening cannot hold the reader up, as an open that waits for a FIFO's writer
// would for ever. Reading a regular file is not changed by it.
#pragma once

#include <filesystem>

#include <sys/stat.h>

namespace vellicor {

class OpenedFile {
  public:
    // Never throws; what failed is in error().
    static OpenedFile open(const std::filesystem::path& path);

    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&&) = delete;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();

    // Opened, and its status read from the open file (not from the path, which may name
    // another file by now).
    [[nodiscard]] bool ok() const { return error_ == 0; }
    // Whether the open itself succeeded (an ok() file is open; an open one may lack its status).
    [[nodiscard]] bool isOpen() const { return descriptor_ >= 0; }
    // The errno of the open or of the status' read; 0 when ok().
    [[nodiscard]] int error() const { return error_; }
    [[nodiscard]] int descriptor() const { return descriptor_; }
    // The open file's status; meaningful when ok().
    [[nodiscard]] const struct stat& info() const { return info_; }
    [[nodiscard]] bool isRegular() const { return ok() && S_ISREG(info_.st_mode); }

  private:
    OpenedFile() = default;

    int descriptor_ = -1;
    int error_ = 0;
    struct stat info_ {};
};

}  // namespace vellicor
