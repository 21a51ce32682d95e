#include "shell/language.h"

#include "shell/textfile.h"

#include <QFileInfo>

namespace zunel {

LanguageTable::LoadResult LanguageTable::load(const QString& path) {
    // A dangling link is as good as missing; a FIFO or a device exists and is refused when read.
    if (path.isEmpty() || !QFileInfo::exists(path)) return LoadResult::Missing;
    lines_ = text::readProgramLines(path);
    return lines_.isEmpty() ? LoadResult::Empty : LoadResult::Loaded;
}

QString LanguageTable::fileFor(const QString& programFolder, const QString& code) {
    if (code.isEmpty() || code == QLatin1String(".") || code == QLatin1String("..")) return {};
    for (const QChar c : code)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return {};
    return programFolder + code + QStringLiteral(".dat");
}

} // namespace zunel
