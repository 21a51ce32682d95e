#pragma once

#include <QString>
#include <QStringList>

namespace zunel {

// The language table: the lines of PL.dat or EN.dat, read by index.
class LanguageTable {
public:
    enum class LoadResult { Missing, Empty, Loaded };

    // Missing: the table is left as it was. Empty: the table becomes empty. Throws Error when
    // the file exists but cannot be read or is no regular file (read as a program folder file).
    LoadResult load(const QString& path);

    // Line n, or empty text when the table has no such line (a short or absent file must never
    // take the program down).
    QString line(int n) const { return lines_.value(n); }
    int size() const { return static_cast<int>(lines_.size()); }
    const QStringList& lines() const { return lines_; }

    // Loads the file of a language code from the program folder (see fileFor).
    LoadResult loadCode(const QString& programFolder, const QString& code) {
        return load(fileFor(programFolder, code));
    }

    // The language as the program starts with it or switches to it: the file of the code in the
    // program folder. Where that file is missing, is no regular file (a FIFO, a link to a device),
    // cannot be read or holds no line, or the code names no file, the table built into the program
    // stands in (Polish for "PL", English for any other code, as the program's own texts), so no
    // caption is left blank, and note says what happened, to be shown once. Never throws.
    struct ProgramLoad {
        LoadResult result = LoadResult::Loaded;
        QString note; // empty when the file was loaded
    };
    ProgramLoad loadForProgram(const QString& programFolder, const QString& code);

    // The language lines built into the program: those of the shipped PL.dat for "PL", of EN.dat
    // for any other code.
    static QStringList builtIn(const QString& code);

    // Shown when the language file exists but holds no line.
    static QString emptyFileText() { return QStringLiteral("Error no language file"); }

    // The file of a language code inside the program folder; empty when the code is not a plain
    // file name (a settings line such as "../x" must not point the program at other files).
    static QString fileFor(const QString& programFolder, const QString& code);

private:
    QStringList lines_;
};

} // namespace zunel
