// A fast decoder for the PNG pictures that screenshots are: 8-bit truecolour (RGB or RGBA),
// not interlaced, with no transparency chunk and every chunk's CRC right. Every other PNG, and any
// PNG this decoder cannot read, is left to Qt's reader, so pictures decode exactly as Qt decodes
// them. Pure function; safe from any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace vellicor {

// The picture in bytes as QImage::Format_RGBA8888_Premultiplied, its first rowsNeeded rows
// decoded and the rows below them left black (rowsNeeded past the height decodes them all); or
// nothing when bytes are not a PNG of the kind above or cannot be decoded whole, so that the
// caller asks Qt.
std::optional<QImage> decodeScreenshotPng(const QByteArray& bytes, int rowsNeeded);

}  // namespace vellicor
