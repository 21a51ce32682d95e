#include "archive/linereader.h"
#include "shell/texts.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/textfile.h"

namespace zunel::archive {

LineReader::LineReader(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly))
        throw Error(texts::tr("Cannot open file \"%1\". %2").arg(path, file_.errorString()));
}

std::optional<QString> LineReader::next() {
    if (wideAt_ >= 0)
        return wideAt_ < wide_.size() ? std::optional<QString>(wide_.at(wideAt_++)) : std::nullopt;
    if (file_.atEnd()) return std::nullopt;
    QByteArray bytes = file_.readLine();
    if (first_) {
        first_ = false;
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
            // Two-byte text cannot be cut into lines as bytes; take the whole file then.
            file_.seek(0);
            wide_ = text::splitLines(text::decode(file_.readAll()));
            wideAt_ = 0;
            return next();
        }
        if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    }
    // A lone CR also ends a line in a line list.
    const qsizetype cr = bytes.indexOf('\r');
    if (cr >= 0 && cr + 1 < bytes.size() && bytes[cr + 1] != '\n') {
        file_.seek(file_.pos() - (bytes.size() - cr - 1));
        bytes.truncate(cr + 1);
    }
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return text::decode(bytes);
}

std::optional<QString> firstDataRow(LineReader& reader) {
    while (const std::optional<QString> line = reader.next())
        if (cycle::isDataRowLine(*line)) return line;
    return std::nullopt;
}

std::optional<QString> lastLine(QFile& file) {
    const qint64 size = file.size();
    if (size == 0) return std::nullopt;
    for (qint64 chunk = 1024;; chunk *= 4) {
        const qint64 from = std::max<qint64>(0, size - chunk);
        file.seek(from);
        QByteArray tail = file.read(size - from);
        // One final line break ends the last line; a second one means an empty last line.
        if (tail.endsWith("\r\n"))
            tail.chop(2);
        else if (tail.endsWith('\n') || tail.endsWith('\r'))
            tail.chop(1);
        if (tail.startsWith("\xFF\xFE") || tail.startsWith("\xFE\xFF")) {
            const QStringList lines = text::splitLines(text::decode(tail));
            return lines.isEmpty() ? std::nullopt : std::optional<QString>(lines.last());
        }
        qsizetype cut = tail.size();
        while (cut > 0 && tail[cut - 1] != '\n' && tail[cut - 1] != '\r')
            --cut;
        // A line break inside the chunk marks where the last line starts; without one the
        // whole file must have been read for the line to be complete.
        if (cut > 0 || from == 0) {
            QByteArray line = tail.mid(cut);
            if (cut == 0 && line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
            if (line.isEmpty() && cut == 0 && tail.isEmpty()) return std::nullopt;
            return text::decode(line);
        }
    }
}

} // namespace zunel::archive
