#pragma once

#include <QImage>
#include <QString>

namespace zunel::chartview {

// Encodes an image ("BMP", "JPG") and writes it whole under path (temporary file, then
// rename). Throws Error when it cannot be encoded or written.
void writeImage(const QImage& image, const QString& path, const char* format);

} // namespace zunel::chartview
