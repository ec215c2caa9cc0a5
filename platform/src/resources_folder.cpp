#include "vellicor/platform/resources_folder.h"

#include <system_error>

namespace vellicor {

std::filesystem::path resourcesPath() {
    std::error_code error;
    // The running binary with its links resolved, as the system records it.
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            binary.parent_path() / ".." / VELLICOR_INSTALL_RESOURCES_DIR;
        if (std::filesystem::is_directory(installed, error))
            return installed.lexically_normal();
    }
    return VELLICOR_SOURCE_RESOURCES_DIR;
}

}  // namespace vellicor
