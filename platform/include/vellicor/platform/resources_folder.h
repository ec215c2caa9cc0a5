// Where the programs find what ships beside them: the installed share folder next to the binary
// (<prefix>/bin beside <prefix>/share/vellicor-helper), else, for a program run from the build
// tree, the source tree's resources folder. Plain C++ and Linux (/proc/self/exe); any thread.
#pragma once

#include <filesystem>

namespace vellicor {

std::filesystem::path resourcesPath();

}  // namespace vellicor
