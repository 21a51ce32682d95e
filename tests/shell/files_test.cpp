/*
 * Tests the text-file layer. It covers decoding bytes into text, splitting lines, the three-line
 * settings file and language tables with their built-in fallbacks. It also covers writes that
 * never replace a taken name, and writes that put two files in place together or not at all. Every
 * case works in a QTemporaryDir, so it starts from an empty folder. The two helpers write and read
 * raw bytes, so each check sees exactly what is on disk. Failing writes are caused by a
 * test::FileSizeLimit object held around the call under test, not by filling a disk.
 */
#include "filesizelimit.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/settings.h"
#include "shell/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace zunel;

namespace {
// Creates or truncates the file and writes the bytes unchanged. ASSERT_TRUE in a void helper
// returns only from the helper, so the calling test carries on after a failed open.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// Gives an empty array for a file that cannot be opened, so a missing file and an empty file
// compare alike here. Tests that must tell them apart check existence separately, as FilesTogether
// does.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Each form must decode to the same string: UTF-8 after a byte-order mark, plain UTF-8, bytes that
// are not valid UTF-8 (read as Windows-1250), and UTF-16 in both byte orders after their marks.
TEST(TextDecoding, ByteOrderMarkOrUtf8OrWindows1250) {
    const QString polish = QStringLiteral("Język Ładowanie");
    EXPECT_EQ(text::decode("\xEF\xBB\xBF" + polish.toUtf8()), polish);
    EXPECT_EQ(text::decode(polish.toUtf8()), polish);
    // "Język Ładowanie" in Windows-1250: ę = 0xEA, Ł = 0xA3.
    EXPECT_EQ(text::decode(QByteArray("J\xEAzyk \xA3"
                                      "adowanie")),
              polish);
    // The two mark bytes, then the string's UTF-16 code units copied as raw memory: size() units
    // make size() * 2 bytes.
    QByteArray utf16le("\xFF\xFE", 2);
    utf16le += QByteArray(reinterpret_cast<const char*>(polish.utf16()), polish.size() * 2);
    EXPECT_EQ(text::decode(utf16le), polish);
    QByteArray utf16be("\xFE\xFF", 2);
    // Big-endian is built by hand, high byte first. For example 'Ł' (U+0141) gives 0x01 then 0x41.
    for (QChar c : polish) {
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    EXPECT_EQ(text::decode(utf16be), polish);
}

TEST(TextLines, AnyLineEndAndNoPhantomLastLine) {
    // CRLF, LF and a lone CR each end a line. A terminator at the very end makes no empty last
    // line, so the second text gives three lines, not four, while the empty middle line is kept.
    EXPECT_EQ(text::splitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(text::splitLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(text::splitLines(QString()).isEmpty());
}

// FAIL() is reached only if readLines returns normally; the Error it throws must quote the path it
// tried.
TEST(TextLines, MissingFileErrorNamesThePath) {
    try {
        text::readLines(QStringLiteral("/nonexistent/x.csv"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("/nonexistent/x.csv")));
    }
}

// Line one is the language and line two the counter, 0 when the line is absent or not a number.
// hasServiceCode is true only where the third line matches the code asked for. An empty file still
// loads, with a null language. A file that is not there makes load() return false and leaves
// isEmpty() true.
TEST(SettingsFileTest, ReadsTheThreeLinesAndToleratesDamage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.dat"));
    struct Case {
        QByteArray content;
        QString language;
        int counter;
        bool service;
    } cases[] = {
        {"PL\r\n0\r\n", QStringLiteral("PL"), 0, false},
        {"EN\r\n42\r\nSV\r\n", QStringLiteral("EN"), 42, true},
        {"EN\r\n42\r\nXX\r\n", QStringLiteral("EN"), 42, false},
        {"PL\r\n", QStringLiteral("PL"), 0, false},             // no counter line
        {"PL\r\nabc\r\nSV\r\n", QStringLiteral("PL"), 0, true}, // counter not a number
        {"", QString(), 0, false},
    };
    // The same path is rewritten for each case. The content is streamed after each check, so a
    // failure names the case that broke.
    for (const auto& c : cases) {
        writeBytes(path, c.content);
        SettingsFile s(path);
        ASSERT_TRUE(s.load());
        EXPECT_EQ(s.languageCode(), c.language) << c.content.constData();
        EXPECT_EQ(s.recordingCounter(), c.counter) << c.content.constData();
        EXPECT_EQ(s.hasServiceCode(QStringLiteral("SV")), c.service) << c.content.constData();
    }
    SettingsFile missing(dir.filePath(QStringLiteral("none.dat")));
    EXPECT_FALSE(missing.load());
    EXPECT_TRUE(missing.isEmpty());
}

// save() writes every line back with CRLF, keeping lines beyond the third unchanged. The listing
// checks that only Data.dat is left, with no temporary file beside it.
TEST(SettingsFileTest, RewritesEveryLineAndKeepsExtras) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.dat"));
    writeBytes(path, "PL\r\n7\r\nSV\r\nextra one\r\nextra two\r\n");
    SettingsFile s(path);
    ASSERT_TRUE(s.load());
    s.setLine(0, QStringLiteral("EN"));
    s.save();
    EXPECT_EQ(readBytes(path), QByteArray("EN\r\n7\r\nSV\r\nextra one\r\nextra two\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Data.dat")});
}

TEST(SettingsFileTest, SettingALineWithoutAFileCreatesAReadableOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.dat"));
    SettingsFile s(path);
    EXPECT_FALSE(s.load());
    s.setLine(0, QStringLiteral("EN"));
    s.save();
    EXPECT_EQ(readBytes(path), QByteArray("EN\r\n0\r\n"));
}

TEST(SettingsFileTest, FailedWriteLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.dat"));
    writeBytes(path, "PL\r\n3\r\n");
    SettingsFile s(path);
    ASSERT_TRUE(s.load());
    s.setLine(0, QStringLiteral("EN"));
    s.setLine(3, QStringLiteral("a line long enough to go past the limit"));
    // A file size limit makes every write past 4 bytes fail, as a full disk would.
    bool threw = false;
    try {
        const test::FileSizeLimit limit(4);
        s.save();
    } catch (const Error&) {
        threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(readBytes(path), QByteArray("PL\r\n3\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Data.dat")});
}

// load() reports Missing, Empty or Loaded. Missing keeps the previous table (size stays 4), while
// Empty clears it. line() gives an empty string for any index below zero or past the end.
TEST(LanguageTableTest, MissingEmptyAndLoaded) {
    QTemporaryDir dir;
    LanguageTable t;
    EXPECT_EQ(t.load(dir.filePath(QStringLiteral("PL.dat"))), LanguageTable::LoadResult::Missing);
    writeBytes(dir.filePath(QStringLiteral("PL.dat")), "\xEF\xBB\xBFZero\r\n Jeden \r\n\r\nTrzy");
    EXPECT_EQ(t.load(dir.filePath(QStringLiteral("PL.dat"))), LanguageTable::LoadResult::Loaded);
    // The lines are "Zero", " Jeden ", "" and "Trzy": the mark is stripped, spaces are kept, and
    // the unterminated last line still counts.
    EXPECT_EQ(t.size(), 4);
    EXPECT_EQ(t.line(1), QStringLiteral(" Jeden "));
    EXPECT_EQ(t.line(2), QString());
    EXPECT_EQ(t.line(47), QString()); // beyond a short file: empty, no crash
    EXPECT_EQ(t.line(-1), QString());
    // A missing file keeps the table; an empty one empties it.
    EXPECT_EQ(t.load(dir.filePath(QStringLiteral("XX.dat"))), LanguageTable::LoadResult::Missing);
    EXPECT_EQ(t.size(), 4);
    writeBytes(dir.filePath(QStringLiteral("EN.dat")), "");
    EXPECT_EQ(t.load(dir.filePath(QStringLiteral("EN.dat"))), LanguageTable::LoadResult::Empty);
    EXPECT_EQ(t.size(), 0);
}

// The language a program folder offers: its file; where that cannot be used, the built-in table
// of the code's language (no caption left blank) and a note saying why. A FIFO or a device in
// place of the file is refused at once, never read.
TEST(LanguageTableTest, AFileThatCannotBeUsedGivesTheBuiltInTextsAndSaysSo) {
    // Whatever PL.dat is, loadForProgram reports Loaded and fills the table with the 48 shipped
    // lines. Only the shipped-file case gives an empty note; every other case gives a reason
    // followed by the fallback sentence.
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/', pl = folder + QStringLiteral("PL.dat");
    const QString shipped = QStringLiteral(ZUNEL_SOURCE_DIR "/dist/");
    const QString polish = QStringLiteral("The program's own Polish texts are shown instead.");
    const QString english = QStringLiteral("The program's own English texts are shown instead.");
    const QString notRegular = QStringLiteral("Cannot open file \"%1\". It is not a regular file. ").arg(pl);
    struct Case {
        const char* what;
        const char* code;
        std::function<void()> make;
        QString note;
    } cases[] = {
        {"the shipped file", "PL", [&] { ASSERT_TRUE(QFile::copy(shipped + "PL.dat", pl)); }, QString()},
        {"missing", "PL", [] {}, QStringLiteral("There is no language file \"%1\". ").arg(pl) + polish},
        {"FIFO", "PL", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(pl).constData(), 0600), 0); },
         notRegular + polish},
        {"link to /dev/zero", "PL", [&] { ASSERT_TRUE(QFile::link("/dev/zero", pl)); }, notRegular + polish},
        {"empty", "PL", [&] { writeBytes(pl, ""); }, QStringLiteral("Error no language file. ") + polish},
        {"a file of 65 MB", "PL",
         [&] {
             QFile f(pl);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // 65 << 20 is 68157440 bytes, one megabyte past the 64 MB the note names.
             ASSERT_TRUE(f.resize(qint64(65) << 20)); // sparse: costs no disk
         },
         QStringLiteral(
             "Cannot read file \"%1\". It is larger than 64 MB, more than such a file ever holds. ")
                 .arg(pl) +
             polish},
        {"an unknown code", "DE", [] {},
         QStringLiteral("There is no language file \"%1DE.dat\". ").arg(folder) + english},
        {"a code that is no file name", "../EN", [] {},
         QStringLiteral("The language code \"../EN\" names no language file. ") + english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left at PL.dat, including a FIFO or a symbolic link,
        // before make() builds this case.
        QFile::remove(pl);
        c.make();
        LanguageTable t;
        const LanguageTable::ProgramLoad r = t.loadForProgram(folder, QLatin1String(c.code));
        EXPECT_EQ(r.result, LanguageTable::LoadResult::Loaded);
        EXPECT_EQ(r.note, c.note);
        // The expected table is Polish for code "PL" and English for every other code in these
        // cases, including "DE" and "../EN".
        const QString file = QLatin1String(c.code) == QLatin1String("PL") ? "PL.dat" : "EN.dat";
        EXPECT_EQ(t.lines(), text::readLines(shipped + file));
        EXPECT_EQ(t.size(), 48);
    }
    // The built-in tables are the shipped files.
    EXPECT_EQ(LanguageTable::builtIn(QStringLiteral("PL")), text::readLines(shipped + "PL.dat"));
    EXPECT_EQ(LanguageTable::builtIn(QStringLiteral("EN")), text::readLines(shipped + "EN.dat"));
    // Loading the file alone: a FIFO is an error at once, a missing file leaves the table.
    QFile::remove(pl);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pl).constData(), 0600), 0);
    LanguageTable t;
    // load() on its own throws on a FIFO instead of falling back; a missing name still returns
    // Missing without throwing.
    EXPECT_THROW(t.load(pl), Error);
    EXPECT_EQ(t.load(folder + QStringLiteral("XX.dat")), LanguageTable::LoadResult::Missing);
}

// fileFor joins folder, code and ".dat" only for a plain name. An empty code, "..", any forward or
// back slash, or a colon gives an empty path.
TEST(LanguageTableTest, CodeMustBeAPlainFileName) {
    EXPECT_EQ(LanguageTable::fileFor(QStringLiteral("/p/"), QStringLiteral("EN")),
              QStringLiteral("/p/EN.dat"));
    for (const char* bad : {"", "..", "../EN", "a/b", "a\\b", "C:x"})
        EXPECT_TRUE(LanguageTable::fileFor(QStringLiteral("/p/"), QString::fromLatin1(bad)).isEmpty()) << bad;
}

// Both shipped files load with exactly 48 lines, and a spread of sample indices holds non-empty
// text.
TEST(ShippedLanguageFiles, HaveAllFortyEightLines) {
    for (const char* name : {"PL.dat", "EN.dat"}) {
        LanguageTable t;
        ASSERT_EQ(t.load(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/") + QLatin1String(name)),
                  LanguageTable::LoadResult::Loaded)
            << name;
        EXPECT_EQ(t.size(), 48) << name;
        for (int n : {0, 7, 9, 23, 33, 45})
            EXPECT_FALSE(t.line(n).isEmpty()) << name << " line " << n;
    }
}

// The IfAbsent writers return false rather than throw on a taken name, and leave its bytes as they
// were. Lines are written with CRLF after each one, the last included. The Hidden listing at the
// end would also catch dot-named temporaries.
TEST(NoReplaceWrites, ATakenNameIsNeverReplaced) {
    QTemporaryDir dir;
    const QString taken = dir.filePath("P1.csv"), free = dir.filePath("P2.csv");
    writeBytes(taken, "earlier");
    // No existence check comes first here: the final rename itself must refuse.
    EXPECT_FALSE(text::writeBytesIfAbsent(taken, "later"));
    EXPECT_FALSE(text::writeLinesIfAbsent(taken, {"later"}));
    EXPECT_EQ(readBytes(taken), "earlier");
    EXPECT_TRUE(text::writeLinesIfAbsent(free, {"a;1", "b;2"}));
    EXPECT_EQ(readBytes(free), "a;1\r\nb;2\r\n");

    const QString moved = dir.filePath("P3.csv");
    // errno is cleared first, so the EEXIST checked next can only come from this renameNoReplace
    // call.
    errno = 0;
    EXPECT_FALSE(text::renameNoReplace(free, taken));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(text::renameNoReplace(free, moved));
    EXPECT_EQ(readBytes(taken), "earlier");
    EXPECT_EQ(readBytes(moved), "a;1\r\nb;2\r\n");
    // The refused writes left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("P1.csv"), QStringLiteral("P3.csv")}));
}

// A page and its picture change together or not at all: on a failure while writing either, or
// while putting the second in place, both stay as they were (or absent), and nothing is left over.
TEST(FilesTogether, BothOrNeither) {
    // firstExists decides whether an old picture is there beforehand. The page write fails either
    // through a 1000-byte size limit, which fits the 11-byte picture but not the 5000-byte page,
    // or through a folder standing at the page's name.
    struct Case {
        const char* what;
        bool firstExists;
        std::function<void(const QString& dir)> spoil; // makes the second file fail
        rlim_t sizeLimit;                              // 0: none
    } cases[] = {
        {"the second does not fit on the disk", true, [](const QString&) {}, 1000},
        {"nor when the first is new", false, [](const QString&) {}, 1000},
        {"a folder stands where the second goes", true,
         [](const QString& dir) { QDir(dir).mkpath("page.htm/inside"); }, 0},
        {"and the first is new", false, [](const QString& dir) { QDir(dir).mkpath("page.htm/inside"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString picture = dir.filePath("page.jpg"), page = dir.filePath("page.htm");
        if (c.firstExists) writeBytes(picture, "old picture");
        c.spoil(dir.path());
        // When spoil put a folder at page.htm, no old page file is written, and readBytes of that
        // folder gives an empty array.
        const bool pageIsFile = !QFileInfo(page).isDir();
        if (pageIsFile) writeBytes(page, "old page");
        // A snapshot of every entry, hidden ones included. A leftover temporary or half-written
        // file would make the listing afterwards differ.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        try {
            // The optional lets only the cases with a limit have one; emplace builds it inside the
            // try block, around the write alone.
            std::optional<test::FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            text::writeFilesTogether({{picture, "new picture"}, {page, QByteArray(5000, 'p')}});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // The error must name page.htm, the file whose write failed, even though the picture
            // is written first in the list.
            EXPECT_TRUE(e.text().contains("page.htm")) << e.text().toStdString();
        }
        EXPECT_EQ(readBytes(picture), c.firstExists ? "old picture" : "");
        EXPECT_EQ(QFileInfo::exists(picture), c.firstExists);
        EXPECT_EQ(readBytes(page), pageIsFile ? QByteArray("old page") : QByteArray());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    // And when nothing fails, both are new, whether they were there or not, with nothing left over.
    QTemporaryDir dir;
    // Here the page exists and the picture does not. After success both hold the new bytes, and
    // only these two files are in the folder.
    const QString picture = dir.filePath("page.jpg"), page = dir.filePath("page.htm");
    writeBytes(page, "old page");
    text::writeFilesTogether({{picture, "new picture"}, {page, "new page"}});
    EXPECT_EQ(readBytes(picture), "new picture");
    EXPECT_EQ(readBytes(page), "new page");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"page.htm", "page.jpg"}));
}
