#include "vellicor/platform/device_settings.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "vellicor/platform/resources_folder.h"

namespace vellicor {

namespace {

bool isAsciiSpace(char16_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

bool isDigit(char16_t c) {
    return c >= '0' && c <= '9';
}

// WIDTHxHEIGHT: one to five digits each, an x or X between, ASCII white space around any part.
std::optional<std::pair<int, int>> parseFrame(std::u16string_view text) {
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() && isAsciiSpace(text[at]))
            ++at;
    };
    const auto number = [&]() -> std::optional<int> {
        const std::size_t start = at;
        int value = 0;
        while (at < text.size() && isDigit(text[at]) && at - start < 5)
            value = value * 10 + (text[at++] - '0');
        if (at == start || (at < text.size() && isDigit(text[at])))
            return std::nullopt;
        return value;
    };
    skipSpace();
    const std::optional<int> width = number();
    skipSpace();
    if (!width || at == text.size() || (text[at] != 'x' && text[at] != 'X'))
        return std::nullopt;
    ++at;
    skipSpace();
    const std::optional<int> height = number();
    skipSpace();
    if (!height || at != text.size())
        return std::nullopt;
    return std::pair{*width, *height};
}

// A decimal number, white space around it allowed: digits with a point and an exponent, a sign in
// front; no hexadecimal, no words (inf, nan), no group separators.
std::optional<double> parseNumber(std::u16string_view text) {
    text = trimmed(text);
    std::string ascii;
    for (const char16_t c : text) {
        if (c >= 0x80)
            return std::nullopt;
        ascii += static_cast<char>(c);
    }
    std::string_view digits = ascii;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars would read "inf", "nan" and their kin: only digits and a point may start.
    if (digits.empty() || !(isDigit(digits.front()) || digits.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

// A number as the messages write it: six significant digits, no trailing zeros.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<DeviceOptions> readDeviceOptions(const DeviceOptionTexts& texts, std::string* error) {
    const auto frame = parseFrame(texts.frame);
    if (!frame) {
        *error = "--frame takes WIDTHxHEIGHT in points, such as 320x568, not '" +
                 shortenedArgument(texts.frame) + "'.";
        return std::nullopt;
    }
    const auto [width, height] = *frame;
    if (width != 320) {
        *error = "--frame: the board is read from a frame 320 points wide, not " +
                 std::to_string(width) + ".";
        return std::nullopt;
    }
    if (height < 320) {
        *error = "--frame: the frame must be at least 320 points high to hold the board, not " +
                 std::to_string(height) + ".";
        return std::nullopt;
    }
    const std::optional<double> scale = parseNumber(texts.scale);
    // The scale is kept in single precision, as the screenshot size test computes with it.
    const auto single = static_cast<float>(scale.value_or(0));
    if (!scale || !(single > 0) || *scale > 8) {
        *error = "--scale takes a number above 0 and at most 8, not '" +
                 shortenedArgument(texts.scale) + "'.";
        return std::nullopt;
    }
    const float pixelsWide = static_cast<float>(width) * single;
    const float pixelsHigh = static_cast<float>(height) * single;
    if (pixelsWide < 1 || pixelsWide != std::floor(pixelsWide) ||
        pixelsHigh != std::floor(pixelsHigh)) {
        // No picture has a fraction of a pixel: such a scale would refuse every screenshot.
        *error = "--scale " + shortenedArgument(texts.scale) + " makes the " +
                 std::to_string(width) + " x " + std::to_string(height) + " frame " +
                 shortNumber(pixelsWide) + " x " + shortNumber(pixelsHigh) +
                 " pixels; the scale must give whole pixels, such as 2 for 640 x " +
                 std::to_string(height * 2) + ".";
        return std::nullopt;
    }
    DeviceOptions options;
    options.wordsFolder = resourcesPath().string();
    if (texts.words) {
        options.wordsFolder = utf8Of(*texts.words);
        // A mistyped folder would otherwise load no words and every board would list none.
        if (!isFolder(options.wordsFolder)) {
            *error = "--words takes a folder of word lists; '" + shortenedArgument(*texts.words) +
                     "' is not a folder.";
            return std::nullopt;
        }
    }
    const auto reader = reading::parseReaderChoice(utf8Of(texts.reader));
    if (!reader) {
        *error = "--reader takes default, general or auto, not '" + utf8Of(texts.reader) + "'.";
        return std::nullopt;
    }
    options.reader = *reader;
    options.profile.frameWidth = static_cast<float>(width);
    options.profile.frameHeight = static_cast<float>(height);
    options.profile.scale = static_cast<float>(*scale);
    return options;
}

}  // namespace vellicor
