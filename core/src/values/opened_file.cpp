/*
 * Opens a file for reading and takes its details from the descriptor itself, which the object then
 * owns and closes.
 */
#include "vellicor/values/opened_file.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace vellicor {

OpenedFile OpenedFile::open(const std::filesystem::path& path) {
    OpenedFile file;
    file.descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // When only fstat fails, the descriptor stays open until the destructor closes it.
    if (file.descriptor_ < 0 || ::fstat(file.descriptor_, &file.info_) != 0)
        file.error_ = errno;
    return file;
}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), error_(other.error_), info_(other.info_) {}

OpenedFile::~OpenedFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

}  // namespace vellicor
