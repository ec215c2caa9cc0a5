// Files of the kinds that a player's album or a word-list folder may hold, made byte by byte for
// the tests: pictures in formats Qt can read but not write, and headers that lie about the size.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>

namespace vellicor::test {

// A PNG whose header declares width x height pixels, with one tiny (wrong) data chunk: a decoder
// that trusts the header would allocate the whole picture.
std::string pngWithDeclaredSize(std::uint32_t width, std::uint32_t height);

// A PNG of the screenshot's size with a text chunk whose length field claims length bytes, far
// more than the file holds: a reader that trusts it allocates them.
std::string pngWithTextClaiming(std::uint32_t length);

// image as an 8-bit palette GIF (at most 256 colours; others are mapped to the nearest).
std::string gifOf(const QImage& image);

bool writeFile(const QString& path, const std::string& bytes);

}  // namespace vellicor::test
