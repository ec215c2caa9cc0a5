// The options that both programs take, --frame WxH, --scale S, --words DIR and --reader, as plain
// values: their names and defaults, and what their texts are worth. Plain C++ (the programs' option
// parsers hand the texts over); pure functions, any thread.
#pragma once

#include <optional>
#include <string>

#include "vellicor/platform/argument_text.h"
#include "vellicor/platform/picture_file.h"
#include "vellicor/reading/device_profile.h"
#include "vellicor/reading/reader_choice.h"

namespace vellicor {

struct DeviceOptions {
    DeviceProfile profile;
    std::string wordsFolder;  // the folder whose word lists are loaded, UTF-8
    reading::ReaderChoice reader = reading::ReaderChoice::Auto;

    // Pictures of any size for the readers that find the board; the default reader's geometry
    // needs the device's screenshots.
    [[nodiscard]] SizePolicy sizePolicy() const {
        return reader == reading::ReaderChoice::Default ? SizePolicy::DeviceScreenshot
                                                        : SizePolicy::AnySize;
    }
};

// The texts of the options as given, their defaults when not.
struct DeviceOptionTexts {
    ArgumentText frame = u"320x568";
    ArgumentText scale = u"2";
    std::optional<ArgumentText> words;  // none: the bundled word lists
    ArgumentText reader = u"auto";
};

// The options the texts give, or nothing with a sentence in *error when a value is not valid (the
// first of frame, scale, words, reader that is not).
std::optional<DeviceOptions> readDeviceOptions(const DeviceOptionTexts& texts, std::string* error);

}  // namespace vellicor
