// A picture's file bytes in a given format, made in memory for the tests that read picture files.
// Pure function; any thread.
#pragma once

#include <QByteArray>
#include <QImage>

namespace vellicor::test {

// image in format ("PNG", "JPEG", ...); progressive asks for a JPEG of several scans. A picture
// that cannot be written fails the test and gives no bytes.
QByteArray encodedPicture(const QImage& image, const char* format, bool progressive = false);

}  // namespace vellicor::test
