// A word image: one word list compiled ahead of time into its word lines and their search keys,
// laid out flat so that a dictionary can take it in place (mapped, or built into the program)
// without parsing the list or making a record per word. An image names the list it was made from
// by size and content hash; a dictionary uses it only for a list with both the same. Pure
// functions over bytes; a WordImage views bytes it does not own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vellicor {

// Changes whenever the layout, the line rules, the search keys or the hash change: an image of
// another version is never used.
inline constexpr std::uint32_t kWordImageVersion = 2;

// A search rejects a block of kWordKeyBlock consecutive words at once when the AND of their keys
// (the letters they all hold) has a letter outside the pool; blocks count from a list's first word.
inline constexpr std::size_t kWordKeyBlock = 16;

// The 64-bit XXH3 hash of bytes (not for security: it tells a changed list from the one an image
// was made from).
std::uint64_t contentHash(std::string_view bytes);

// The image of a list's bytes (forEachWordLine's lines, each with its WordRecord::searchKey()), or
// nothing when the bytes are not valid UTF-8.
std::optional<std::vector<std::byte>> makeWordImage(std::string_view listBytes);

// Declares bytes the image built into the program and returns them: read-only data that the
// build made and opened before building it in, so that WordImage::open may take it on its header
// alone and spare every start a hash of its 6 MB (a damage to it would be a damage to the program
// itself). For bundledWordImage(); the bytes must live as long as the program.
std::span<const std::byte> declareBuiltInWordImage(std::span<const std::byte> bytes);

class WordImage {
  public:
    // The image held in bytes, checked whole (version, layout, its own hash), or nothing when it
    // is damaged, cut, misaligned or of another version. bytes must outlive the result. The image
    // built into the program (declareBuiltInWordImage) is checked by its header only.
    static std::optional<WordImage> open(std::span<const std::byte> bytes);

    // True when listBytes are the list this image was made from.
    [[nodiscard]] bool isImageOf(std::string_view listBytes) const;
    // True when file holds the list this image was made from. The file is mapped, not read, where
    // the system allows, so that a matching list costs its hash and no copy.
    [[nodiscard]] bool isImageOfFile(const std::filesystem::path& file) const;

    // True when both view the same bytes, where a dictionary of either finds what one of the
    // other finds.
    [[nodiscard]] bool viewsTheBytesOf(const WordImage& other) const {
        return keys_.data() == other.keys_.data() && keys_.size() == other.keys_.size() &&
               text_.data() == other.text_.data() && text_.size() == other.text_.size();
    }

    [[nodiscard]] std::size_t size() const { return keys_.size(); }
    [[nodiscard]] std::span<const std::uint64_t> keys() const { return keys_; }
    // The AND of the keys of each kWordKeyBlock words.
    [[nodiscard]] std::span<const std::uint64_t> blockKeys() const { return blockKeys_; }
    // Word line i as the list holds it (WordRecord makes the record from it).
    [[nodiscard]] std::string_view line(std::size_t i) const {
        const std::uint32_t begin = i == 0 ? 0 : lineEnds_[i - 1];
        return text_.substr(begin, lineEnds_[i] - begin);
    }

  private:
    WordImage() = default;

    std::uint64_t sourceSize_ = 0;
    std::uint64_t sourceHash_ = 0;
    std::span<const std::uint64_t> keys_;
    std::span<const std::uint64_t> blockKeys_;
    std::span<const std::uint32_t> lineEnds_;  // end of line i in text_
    std::string_view text_;
};

}  // namespace vellicor
