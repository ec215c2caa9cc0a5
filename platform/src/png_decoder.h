// A fast decoder for the PNG pictures that screenshots are: 8-bit truecolour (RGB or RGBA, an RGB
// one with or without a see-through colour), not interlaced, one run of image data, any ancillary
// chunks, and every chunk's CRC right. Every other PNG, and any PNG this decoder cannot read, is
// left to Qt's reader, so pictures decode exactly as Qt decodes them. Pure function; safe from any
// thread, and a stop requested on its token from another thread ends the decode between rows.
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>
#include <stop_token>

namespace vellicor {

// The picture in bytes as QImage::Format_RGBA8888_Premultiplied, its first rowsNeeded rows
// decoded and the rows below them left black (rowsNeeded past the height decodes them all); or
// nothing when bytes are not a PNG of the kind above or cannot be decoded whole, so that the
// caller asks Qt. Nothing, too, once a stop is requested on stop: the caller tells the two apart by
// the token.
std::optional<QImage> decodeScreenshotPng(const QByteArray& bytes, int rowsNeeded,
                                          std::stop_token stop = {});

}  // namespace vellicor
