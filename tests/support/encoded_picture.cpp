/*
 * Encodes a picture by pointing a QImageWriter at an in-memory buffer over the returned bytes; a
 * failed write is recorded as a test failure without throwing.
 */
#include "encoded_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

namespace vellicor::test {

QByteArray encodedPicture(const QImage& image, const char* format, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

}  // namespace vellicor::test
