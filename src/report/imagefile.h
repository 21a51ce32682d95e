#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zunel::report {

// Encodes an image ("BMP", "JPG") for the file at path. Throws Error naming path when it cannot
// be encoded.
QByteArray encodeImage(const QImage& image, const QString& path, const char* format);

// Encodes an image and writes it whole under path (temporary file, then rename). Throws Error
// when it cannot be encoded or written.
void writeImage(const QImage& image, const QString& path, const char* format);

} // namespace zunel::report
