// The options of device_settings.h on a QCommandLineParser, for the programs that parse their
// command line with Qt (the application and its tools). Main thread.
#pragma once

#include <QCommandLineParser>
#include <QString>

#include "vellicor/platform/device_settings.h"
#include "vellicor/platform/screenshot_file.h"

namespace vellicor {

void addDeviceOptions(QCommandLineParser& parser);

// shortenedArgument of argument_text.h for a QString.
QString shortenedArgument(const QString& argument);

// What is wrong when parser.parse failed, with any argument it names shortened.
QString parseErrorText(const QCommandLineParser& parser);

// Reads the options after parser.process/parse; false with a sentence in *error when a value is
// not valid.
bool readDeviceOptions(const QCommandLineParser& parser, DeviceOptions* options, QString* error);

}  // namespace vellicor
