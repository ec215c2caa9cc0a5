// A scratch folder that disappears with the test, for the word lists and game files tests write.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace vellicor::testing {

// Makes a randomly named directory under the system's temporary path and removes it with its
// contents on destruction. Tests fill it through write and hand path() to the code that reads it.
// Copying is deleted because two owners would remove the same folder.
class TempFolder {
  public:
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("vellicor-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal instead of throwing, which inside a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    void write(const std::string& name, std::string_view bytes) const {
        // Binary mode keeps line endings such as "\r\n" byte for byte; an existing file of that
        // name is replaced.
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace vellicor::testing
