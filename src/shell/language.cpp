/*
 * Fills the language table from a code's file in the program folder, or from the captions compiled
 * into the program when that fails. fileFor turns a code into a path or refuses it, load reads
 * that path, and loadForProgram ties the two together, turning every failure into a note while the
 * built-in lines take the table's place.
 */
#include "shell/language.h"

#include "shell/error.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QFile>
#include <QFileInfo>

namespace zunel {

LanguageTable::LoadResult LanguageTable::load(const QString& path) {
    // A dangling link is as good as missing; a FIFO or a device exists and is refused when read.
    if (path.isEmpty() || !QFileInfo::exists(path)) return LoadResult::Missing;
    lines_ = text::readProgramLines(path);
    return lines_.isEmpty() ? LoadResult::Empty : LoadResult::Loaded;
}

QString LanguageTable::fileFor(const QString& programFolder, const QString& code) {
    // Refusing "." and "..", separators, ':' and control characters keeps the code a single file
    // name; "PL" with the folder "/opt/z/" gives "/opt/z/PL.dat", since the folder is expected to
    // end in '/'.
    if (code.isEmpty() || code == QLatin1String(".") || code == QLatin1String("..")) return {};
    for (const QChar c : code)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return {};
    return programFolder + code + QStringLiteral(".dat");
}

QStringList LanguageTable::builtIn(const QString& code) {
    // Compiled into the program, so always there and always a plain file.
    QFile file(code == QLatin1String("PL") ? QStringLiteral(":/zunel/PL.dat")
                                           : QStringLiteral(":/zunel/EN.dat"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return text::bytesToLines(file.readAll());
}

LanguageTable::ProgramLoad LanguageTable::loadForProgram(const QString& programFolder, const QString& code) {
    const QString path = fileFor(programFolder, code);
    QString why;
    try {
        // load throws Error when the file exists but cannot be read, and the catch keeps that text
        // as the reason.
        switch (load(path)) {
        case LoadResult::Loaded:
            return {};
        case LoadResult::Empty:
            why = emptyFileText() + u'.';
            break;
        case LoadResult::Missing:
            why = path.isEmpty() ? texts::tr("The language code \"%1\" names no language file.").arg(code)
                                 : texts::tr("There is no language file \"%1\".").arg(path);
            break;
        }
    } catch (const Error& e) {
        why = e.text();
    }
    // Every failure ends here, replacing whatever load left in lines_, such as the empty table of
    // an empty file, with the built-in lines.
    lines_ = builtIn(code);
    const QString instead = code == QLatin1String("PL")
                                ? texts::tr("The program's own Polish texts are shown instead.")
                                : texts::tr("The program's own English texts are shown instead.");
    return {LoadResult::Loaded, why + u' ' + instead};
}

} // namespace zunel
