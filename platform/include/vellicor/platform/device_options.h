// The options that both programs take: --frame WxH, --scale S, --words DIR and --reader.
#pragma once

#include <QCommandLineParser>
#include <QString>

#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/device_profile.h"
#include "vellicor/reading/reader_choice.h"

namespace vellicor {

struct DeviceOptions {
    DeviceProfile profile;
    QString wordsFolder;  // the folder whose word lists are loaded
    reading::ReaderChoice reader = reading::ReaderChoice::Auto;

    // Pictures of any size for the readers that find the board; the default reader's geometry
    // needs the device's screenshots.
    [[nodiscard]] SizePolicy sizePolicy() const {
        return reader == reading::ReaderChoice::Default ? SizePolicy::DeviceScreenshot
                                                        : SizePolicy::AnySize;
    }
};

void addDeviceOptions(QCommandLineParser& parser);

// An argument as an error message echoes it: whole when short, else its start and its length, so
// that a pasted megabyte does not flood the terminal.
QString shortenedArgument(const QString& argument);

// What is wrong when parser.parse failed, with any argument it names shortened.
QString parseErrorText(const QCommandLineParser& parser);

// Reads the options after parser.process/parse; false with a sentence in *error when a value is
// not valid.
bool readDeviceOptions(const QCommandLineParser& parser, DeviceOptions* options, QString* error);

}  // namespace vellicor
