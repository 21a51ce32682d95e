#include "report/imagefile.h"

#include "shell/error.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>

namespace zunel::report {

QByteArray encodeImage(const QImage& image, const QString& path, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = qstricmp(format, "JPG") == 0 || qstricmp(format, "JPEG") == 0;
    // A JPEG has no transparency; the chart is opaque anyway, so drop the channel rather than
    // let the encoder guess what lies behind it.
    const QImage source = jpeg ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (image.isNull() || !source.save(&buffer, format, jpeg ? 90 : -1))
        throw Error(texts::tr("Cannot create file \"%1\". The picture could not be encoded as %2.")
                        .arg(QDir::toNativeSeparators(path), QString::fromLatin1(format)));
    buffer.close();
    return bytes;
}

void writeImage(const QImage& image, const QString& path, const char* format) {
    text::writeBytesAtomic(path, encodeImage(image, path, format));
}

} // namespace zunel::report
