#pragma once

#include <QString>
#include <QStringList>

namespace zunel {

// The language table: the lines of PL.dat or EN.dat, read by index.
class LanguageTable {
public:
    enum class LoadResult { Missing, Empty, Loaded };

    // Missing: the table is left as it was. Empty: the table becomes empty. Throws Error when
    // the file exists but cannot be read.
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

    // Shown when the language file exists but holds no line.
    static QString emptyFileText() { return QStringLiteral("Error no language file"); }

    // The file of a language code inside the program folder; empty when the code is not a plain
    // file name (a settings line such as "../x" must not point the program at other files).
    static QString fileFor(const QString& programFolder, const QString& code);

private:
    QStringList lines_;
};

} // namespace zunel
