#include "archive/importer.h"
#include "archive/summaries.h"
#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/textfile.h"

#include <gen/cyclegen.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <map>
#include <sys/resource.h>

// The import's second look at each file comes at once here: no test writes a drive file meanwhile
// unless it says so.
static const bool kImportAtOnce = (zunel::archive::setImportSettleTime(0), true);

using namespace zunel;
using namespace zunel::archive;

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray joinLines(const QStringList& lines, const char* end = "\r\n") {
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + end;
    return out;
}

// A controller file of the given oven, as the controller writes it.
QStringList rawCycle(const QString& ovenId, quint32 seed, int rows = 6) {
    gen::CyclePlan plan;
    plan.seed = seed;
    plan.ovenId = ovenId;
    plan.rowCount = rows;
    plan.form = gen::CycleForm::Raw;
    return gen::generateCycle(plan);
}

// Replaces the identification fields 75 to 82 of every data row so that they decode to id,
// whatever it holds: a pair "ab" travels as "xbxa", a lone last character as "xcx".
QStringList withIdentification(QStringList lines, const QString& id) {
    QStringList fields;
    for (qsizetype i = 0; i < 16; i += 2) {
        if (i + 1 < id.size())
            fields << QStringLiteral("x%1x%2").arg(id.at(i + 1)).arg(id.at(i));
        else if (i < id.size())
            fields << QStringLiteral("x%1x").arg(id.at(i));
        else
            fields << QString();
    }
    for (qsizetype l = 1; l < lines.size(); ++l) {
        QStringList row = lines.at(l).split(u',');
        for (int f = 0; f < 8; ++f)
            row[75 + f] = fields.at(f);
        lines[l] = row.join(u',');
    }
    return lines;
}

// Every temporary folder of a test: a drive root with its marker and a program folder.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        drive = tmp.filePath("drive");
        program = tmp.filePath("program");
        writeBytes(drive + "/Zunel.movek", "");
        QDir().mkpath(program);
    }

    // Puts a file into the drive root and remembers its bytes as the original.
    void put(const QString& name, const QByteArray& bytes) {
        writeBytes(drive + "/" + name, bytes);
        originals[name] = bytes;
    }
    void put(const QString& name, const QStringList& lines, const char* end = "\r\n") {
        put(name, joinLines(lines, end));
    }

    QByteArray converted(const QString& name) const {
        return joinLines(
            cycle::convertRawLines(text::splitLines(text::decode(originals.at(name))), separator));
    }

    ImportResult run(const ImportProgress& progress = {}) {
        return importDrive(drive, program, separator, progress);
    }

    // Where a file's content is now, e.g. "Backup+archive": the raw bytes in the drive root or
    // in Backup, and a copy in any oven folder of the archive.
    QString whereIs(const QString& name, const QString& driveRoot) const {
        QStringList places;
        if (QFileInfo::exists(driveRoot + "/" + name)) places << "root";
        if (QFileInfo::exists(driveRoot + "/Backup/" + name)) places << "Backup";
        for (const QString& oven : QDir(program + "/Data").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo::exists(program + "/Data/" + oven + "/" + name)) places << "archive:" + oven;
        return places.join(u'+');
    }
    QString whereIs(const QString& name) const { return whereIs(name, drive); }

    // Nothing lost, nothing half-written, nothing stray: each original's bytes are whole in exactly
    // one of the drive root and Backup; an archive copy, where there is one, is the whole converted
    // text; and no other file exists anywhere in the test's folders (no temporary file, nothing
    // written outside Data), apart from the given extras.
    void expectNothingLost(const QString& driveRoot, const QStringList& extras = {}) const {
        for (const auto& [name, bytes] : originals) {
            const QString root = driveRoot + "/" + name, backup = driveRoot + "/Backup/" + name;
            EXPECT_NE(QFileInfo::exists(root), QFileInfo::exists(backup)) << name.toStdString();
            if (QFileInfo::exists(root)) {
                EXPECT_EQ(readBytes(root), bytes) << name.toStdString();
            }
            if (QFileInfo::exists(backup)) {
                EXPECT_EQ(readBytes(backup), bytes) << name.toStdString();
            }
            for (const QString& oven : QDir(program + "/Data").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QString archived = program + "/Data/" + oven + "/" + name;
                if (QFileInfo::exists(archived)) {
                    EXPECT_EQ(readBytes(archived), converted(name)) << name.toStdString();
                }
            }
        }
        QStringList allowed = extras;
        allowed << QDir(driveRoot).filePath("Zunel.movek");
        for (const auto& [name, bytes] : originals)
            allowed << QDir(driveRoot).filePath(name) << QDir(driveRoot).filePath("Backup/" + name);
        QDirIterator it(tmp.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString inArchive = QDir(program + "/Data").relativeFilePath(path);
            const bool archived = !inArchive.startsWith("..") && inArchive.count(u'/') == 1 &&
                                  originals.count(inArchive.section(u'/', 1)) == 1;
            EXPECT_TRUE(archived || allowed.contains(path)) << "stray file " << path.toStdString();
        }
    }
    void expectNothingLost() const { expectNothingLost(drive); }

    QTemporaryDir tmp;
    QString drive, program;
    QChar separator = u',';
    std::map<QString, QByteArray> originals;
};

// Makes every write past `bytes` fail as a full disk would, for the guard's lifetime.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = old_;
        tiny.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    struct rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

} // namespace

TEST(DataDrive, SearchStopsAtTheFirstDriveWithTheMarker) {
    QTemporaryDir tmp;
    const QString none = tmp.filePath("none/"), first = tmp.filePath("first/"),
                  second = tmp.filePath("second/"), folderMarker = tmp.filePath("folder/"),
                  missing = tmp.filePath("missing/");
    for (const QString& d : {none, first, second, folderMarker})
        QDir().mkpath(d);
    writeBytes(first + "Zunel.movek", "");
    writeBytes(second + "Zunel.movek", "");
    QDir().mkpath(folderMarker + "Zunel.movek"); // a folder of that name is no marker

    struct Case {
        QStringList roots;
        QString found;
    } cases[] = {
        {{none, first, none}, first}, // a later drive without the marker does not undo the find
        {{first, second}, first},
        {{none, folderMarker, missing, second}, second},
        {{none, folderMarker, missing}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const DriveSearch s = findDataDrive(c.roots);
        EXPECT_EQ(s.found, !c.found.isEmpty()) << c.roots.join(u' ').toStdString();
        EXPECT_EQ(s.root, c.found);
    }
}

TEST_F(ImportTest, ArchivesCyclesMovesThemToBackupAndLeavesOtherFiles) {
    put("P2.csv", rawCycle("oven-7_b", 2));
    put("p1.csv", rawCycle("piec01olej", 1));
    put("P3.CSV", rawCycle("piec01olej", 3).mid(0, 1)); // the header line only
    writeBytes(drive + "/notes.txt", "not a cycle");
    std::vector<std::pair<int, int>> calls;
    const ImportResult r = run([&](int i, int n) { calls.emplace_back(i, n); });

    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.files.size(), 3);
    struct Expected {
        const char* file;
        const char* oven;
        bool done;
    } expected[] = {{"p1.csv", "piec01olej", true}, {"P2.csv", "oven-7_b", true}, {"P3.CSV", "", false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.files[i].file, expected[i].file);
        EXPECT_EQ(r.files[i].oven, expected[i].oven);
        EXPECT_EQ(r.files[i].archived, expected[i].done) << r.files[i].leftReason.toStdString();
        EXPECT_EQ(r.files[i].backedUp, expected[i].done);
        EXPECT_TRUE(r.files[i].message.isEmpty());
    }
    EXPECT_EQ(whereIs("p1.csv"), "Backup+archive:piec01olej");
    EXPECT_EQ(whereIs("P2.csv"), "Backup+archive:oven-7_b");
    EXPECT_EQ(whereIs("P3.CSV"), "root");
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
    // The archive copy is the lower-case semicolon form with the decimal separator, CR LF ends.
    const QByteArray archived = readBytes(program + "/Data/piec01olej/p1.csv");
    EXPECT_TRUE(archived.startsWith("m;1;2;3;4;5;l;7;"));
    EXPECT_TRUE(archived.contains(";180,0;")); // the set point, 180.0 on the controller
    EXPECT_FALSE(archived.contains('.'));
    EXPECT_TRUE(r.messages().isEmpty());
    expectNothingLost(drive, {drive + "/notes.txt"});
}

// A file leaves the drive root only when the archive holds its cycle: written now, or the very
// same converted file there already. Another cycle of an archived name stays, with its reason.
TEST_F(ImportTest, AFileLeavesTheDriveOnlyWhenTheArchiveHoldsIt) {
    put("P1.csv", rawCycle("piec01olej", 1));
    put("P2.csv", rawCycle("piec01olej", 2));
    ASSERT_TRUE(run().error.isEmpty());
    const QByteArray archive1 = readBytes(program + "/Data/piec01olej/P1.csv"),
                     archive2 = readBytes(program + "/Data/piec01olej/P2.csv");
    ASSERT_FALSE(archive1.isEmpty());
    const QByteArray first1 = originals["P1.csv"];

    // Backup emptied by the operator, and other cycles of the same names on the drive: the
    // archive cannot take them, so they stay in the root, saying why; nothing is replaced.
    QDir(drive + "/Backup").removeRecursively();
    put("P1.csv", rawCycle("piec01olej", 11));
    put("P2.csv", rawCycle("piec01olej", 12));
    const ImportResult r = run();
    EXPECT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.files.size(), 2);
    for (const auto& f : r.files) {
        EXPECT_FALSE(f.archived || f.alreadyArchived || f.backedUp) << f.file.toStdString();
        EXPECT_EQ(f.leftReason, archiveTakenReason());
    }
    EXPECT_EQ(whereIs("P1.csv"), "root+archive:piec01olej");
    EXPECT_EQ(readBytes(program + "/Data/piec01olej/P1.csv"), archive1);
    EXPECT_EQ(readBytes(program + "/Data/piec01olej/P2.csv"), archive2);
    EXPECT_EQ(importSummary(r), "0 of 2 files archived.\nLeft on the drive:\n- P1.csv: " +
                                    archiveTakenReason() + "\n- P2.csv: " + archiveTakenReason());

    // The first P1 back on the drive: the archive holds it already, so it goes to Backup.
    put("P1.csv", first1);
    const ImportResult again = run();
    EXPECT_TRUE(again.error.isEmpty());
    ASSERT_EQ(again.files.size(), 2);
    EXPECT_FALSE(again.files[0].archived);
    EXPECT_TRUE(again.files[0].alreadyArchived && again.files[0].backedUp);
    EXPECT_TRUE(again.files[0].leftReason.isEmpty());
    EXPECT_EQ(again.files[1].leftReason, archiveTakenReason());
    EXPECT_EQ(whereIs("P1.csv"), "Backup+archive:piec01olej");
    EXPECT_EQ(whereIs("P2.csv"), "root+archive:piec01olej");
    EXPECT_EQ(readBytes(program + "/Data/piec01olej/P1.csv"), archive1);

    // Once more with Backup holding it: archived, but it waits in the root for its backup.
    writeBytes(drive + "/P1.csv", first1);
    const ImportResult third = importDrive(drive, program, separator, {}, "Backup holds %1 already");
    EXPECT_EQ(third.messages(), QStringList{"Backup holds P1.csv already"});
    EXPECT_TRUE(third.files[0].alreadyArchived);
    EXPECT_EQ(third.files[0].leftReason, backupTakenReason());
    EXPECT_EQ(whereIs("P1.csv"), "root+Backup+archive:piec01olej");
    EXPECT_EQ(readBytes(drive + "/P1.csv"), first1);
    EXPECT_EQ(readBytes(drive + "/Backup/P1.csv"), first1);
    EXPECT_EQ(readBytes(program + "/Data/piec01olej/P1.csv"), archive1);
}

// An oven folder the oven list would not show takes no cycle, and the file stays on the drive.
TEST_F(ImportTest, AnOvenFolderTheListWouldNotShowTakesNoCycle) {
    separator = u'.';
    put("hidden.csv", withIdentification(rawCycle("piec01olej", 1), ".hidden1"));
    put("linked.csv", rawCycle("piec02gaz", 2));
    put("locked.csv", rawCycle("piec03el", 3));
    QDir().mkpath(program + "/Data/piec02real");
    QDir().mkpath(program + "/Data/piec03el");
    ASSERT_TRUE(QFile::link(program + "/Data/piec02real", program + "/Data/piec02gaz"));
    const QFileDevice::Permissions open = QFile::permissions(program + "/Data/piec03el");
    QFile(program + "/Data/piec03el").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const ImportResult r = run();
    QFile(program + "/Data/piec03el").setPermissions(open);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.files.size(), 3);
    // ".hidden1" names no oven: the cycle is filed with the unidentified ones, which the list shows.
    EXPECT_EQ(r.files[0].oven, "0");
    EXPECT_EQ(whereIs("hidden.csv"), "Backup+archive:0");
    for (int i : {1, 2}) {
        EXPECT_FALSE(r.files[i].archived || r.files[i].backedUp) << i;
        EXPECT_EQ(r.files[i].leftReason, hiddenOvenFolderReason()) << i;
    }
    EXPECT_EQ(whereIs("linked.csv"), "root");
    EXPECT_EQ(whereIs("locked.csv"), "root");
    EXPECT_TRUE(QDir(program + "/Data/piec02real").isEmpty());
    EXPECT_EQ(listOvens(program + "/Data"), (QStringList{"0", "piec02real", "piec03el"}));
    expectNothingLost();
}

TEST_F(ImportTest, AnEarlierBackupOfTheSameNameIsKept) {
    writeBytes(drive + "/Backup/P1.csv", "an earlier cycle");
    put("P1.csv", rawCycle("piec01olej", 1));
    put("P2.csv", rawCycle("piec01olej", 2));
    const ImportResult r = run();
    EXPECT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.files.size(), 2);
    EXPECT_FALSE(r.files[0].backedUp);
    EXPECT_EQ(r.files[0].message, "Backup already holds P1.csv; the file stays on the drive.");
    EXPECT_EQ(r.messages(), QStringList{r.files[0].message});
    EXPECT_TRUE(r.files[1].backedUp);
    EXPECT_EQ(readBytes(drive + "/Backup/P1.csv"), "an earlier cycle");
    EXPECT_EQ(readBytes(drive + "/P1.csv"), originals["P1.csv"]);
    // The cycle itself is still filed: the archive never replaces anything, so this is safe.
    EXPECT_TRUE(r.files[0].archived);
    EXPECT_EQ(readBytes(program + "/Data/piec01olej/P1.csv"), converted("P1.csv"));
    EXPECT_EQ(whereIs("P2.csv"), "Backup+archive:piec01olej");
}

TEST_F(ImportTest, UnusableIdentifiersGoToFolderZero) {
    separator = u'.'; // keeps "." in the fields, so "../../x" really is a path upwards
    struct Case {
        const char* name;
        QStringList lines;
        const char* oven;
    } cases[] = {
        {"int.csv", withIdentification(rawCycle("piec01olej", 1), "1234567"), "0"},
        {"short.csv", withIdentification(rawCycle("piec01olej", 2), "abc12"), "0"},
        {"up.csv", withIdentification(rawCycle("piec01olej", 3), "../../x"), "0"},
        {"sep.csv", withIdentification(rawCycle("piec01olej", 4), "ab\\cdefg"), "0"},
        {"upper.csv", withIdentification(rawCycle("piec01olej", 5), "PiecABC1"), "piecabc1"},
    };
    QStringList shortRows = rawCycle("piec01olej", 6);
    for (qsizetype l = 1; l < shortRows.size(); ++l)
        shortRows[l] = shortRows[l].section(u',', 0, 81); // 82 fields: no room for the identifier
    put("narrow.csv", shortRows);
    for (const auto& c : cases)
        put(c.name, c.lines);

    const ImportResult r = run();
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    for (const auto& f : r.files)
        EXPECT_EQ(f.oven, f.file == "upper.csv" ? "piecabc1" : "0") << f.file.toStdString();
    for (const auto& c : cases)
        EXPECT_EQ(whereIs(c.name), "Backup+archive:" + QString::fromLatin1(c.oven)) << c.name;
    EXPECT_EQ(QDir(program + "/Data").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"0", "piecabc1"}));
    expectNothingLost(); // nothing written beside Data or outside the program folder
}

TEST(ChosenFile, AnArchiveFileIsNotNormalisedAgain) {
    struct Case {
        QStringList lines;
        QChar separator;
        QStringList expected;
    } cases[] = {
        // Already in archive form with decimal commas: only lower-cased.
        {{"M;1;2", "3;21,5;22,0"}, u',', {"m;1;2", "3;21,5;22,0"}},
        {{"M;1;2", "3;21.5;22.0"}, u',', {"m;1;2", "3;21.5;22.0"}},
        // A controller file is converted as the import converts it.
        {{"M,1,2", "3,21.5,22.0"}, u',', {"m;1;2", "3;21,5;22,0"}},
        {{"M,1,2", "3,21.5,22.0"}, u'.', {"m;1;2", "3;21.5;22.0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertChosenLines(c.lines, c.separator), c.expected) << c.lines.join(u'|').toStdString();

    QTemporaryDir tmp;
    writeBytes(tmp.filePath("P7.csv"), "\xEF\xBB\xBFM;1\r\n1;19,7;20,5\r\n");
    EXPECT_EQ(readChosenFile(tmp.filePath("P7.csv"), u','), (QStringList{"m;1", "1;19,7;20,5"}));
    EXPECT_THROW(readChosenFile(tmp.filePath("missing.csv"), u','), Error);
}

// Fault tests: whatever stops the import, each cycle's bytes are whole on the drive (root or
// Backup), an archive file is whole or absent, and nothing temporary is left.

TEST_F(ImportTest, FullDiskLosesNothing) {
    // P2 starts with a byte-order mark, so its archive copy is 3 bytes smaller than the file and
    // a limit can let the archive copy through and stop the backup; P3 has LF ends, so its
    // archive copy (CR LF) is larger than the file and a limit can stop the archive copy alone.
    put("P1.csv", rawCycle("piec01olej", 1, 4));
    put("P2.csv", "\xEF\xBB\xBF" + joinLines(rawCycle("oven-7_b", 2, 40)));
    put("P3.csv", rawCycle("oven-7_b", 3, 80), "\n");
    const auto size = [&](const char* name) { return rlim_t(originals[name].size()); };
    struct Case {
        const char* what;
        rlim_t limit;
        int filesSeen;
        QStringList where;
    } cases[] = {
        {"archive copy of the first file", size("P1.csv") - 1, 1, {"root", "root", "root"}},
        // P2 is archived, its backup fails: it stays in the root, and the next import finds it
        // in the archive.
        {"backup copy of the second file",
         size("P2.csv") - 1,
         2,
         {"Backup+archive:piec01olej", "root+archive:oven-7_b", "root"}},
        {"archive copy of the third file",
         size("P3.csv"),
         3,
         {"Backup+archive:piec01olej", "Backup+archive:oven-7_b", "root"}},
    };
    ASSERT_LT(size("P1.csv"), size("P2.csv"));
    ASSERT_LT(size("P2.csv"), size("P3.csv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(program + "/Data").removeRecursively();
        QDir(drive + "/Backup").removeRecursively();
        for (const auto& [name, bytes] : originals)
            writeBytes(drive + "/" + name, bytes);
        ImportResult r;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.ok());
            r = run();
        }
        EXPECT_FALSE(r.error.isEmpty());
        ASSERT_EQ(r.files.size(), c.filesSeen);
        EXPECT_FALSE(r.files.last().backedUp);
        EXPECT_EQ((QStringList{whereIs("P1.csv"), whereIs("P2.csv"), whereIs("P3.csv")}), c.where);
        expectNothingLost();
        // Without the limit the next import takes up where this one stopped.
        const ImportResult next = run();
        EXPECT_TRUE(next.error.isEmpty()) << next.error.toStdString();
        EXPECT_EQ(
            (QStringList{whereIs("P1.csv"), whereIs("P2.csv"), whereIs("P3.csv")}),
            (QStringList{"Backup+archive:piec01olej", "Backup+archive:oven-7_b", "Backup+archive:oven-7_b"}));
        expectNothingLost();
    }
}

TEST_F(ImportTest, DrivePulledOutMidwayLosesNothing) {
    put("P1.csv", rawCycle("piec01olej", 1));
    put("P2.csv", rawCycle("piec01olej", 2));
    put("P3.csv", rawCycle("piec01olej", 3));
    // The drive leaves with its files after the first one: they live on where it went.
    const QString pulled = tmp.filePath("pulled");
    const ImportResult r = run([&](int i, int) {
        if (i == 0) {
            EXPECT_TRUE(QDir().rename(drive, pulled));
        }
    });
    EXPECT_FALSE(r.error.isEmpty());
    ASSERT_EQ(r.files.size(), 2);
    EXPECT_TRUE(r.files[0].archived && r.files[0].backedUp);
    EXPECT_FALSE(r.files[1].archived || r.files[1].backedUp);
    EXPECT_EQ(whereIs("P1.csv", pulled), "Backup+archive:piec01olej");
    EXPECT_EQ(whereIs("P2.csv", pulled), "root");
    EXPECT_EQ(whereIs("P3.csv", pulled), "root");
    EXPECT_FALSE(QFileInfo::exists(drive)); // nothing recreated the vanished drive
    expectNothingLost(pulled);
}

// A second workstation importing the same drive took a file first (filed it and moved it to
// Backup): this import passes it over, goes on with the next, and nothing is lost.
TEST_F(ImportTest, AFileAnotherImportTookIsPassedOver) {
    put("P1.csv", rawCycle("piec01olej", 1));
    put("P2.csv", rawCycle("piec01olej", 2));
    put("P3.csv", rawCycle("piec01olej", 3));
    const ImportResult r = run([&](int i, int) {
        if (i == 0) {
            writeBytes(program + "/Data/piec01olej/P2.csv", converted("P2.csv"));
            EXPECT_TRUE(QDir().rename(drive + "/P2.csv", drive + "/Backup/P2.csv"));
        }
    });
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.files.size(), 3);
    EXPECT_FALSE(r.files[1].archived || r.files[1].alreadyArchived || r.files[1].backedUp);
    EXPECT_TRUE(r.files[2].archived && r.files[2].backedUp);
    EXPECT_TRUE(r.leftOnDrive().isEmpty());
    EXPECT_TRUE(r.messages().isEmpty());
    for (const char* name : {"P1.csv", "P2.csv", "P3.csv"})
        EXPECT_EQ(whereIs(name), "Backup+archive:piec01olej") << name;
    expectNothingLost(drive);
}

TEST_F(ImportTest, UnwritableArchiveOrBackupLosesNothing) {
    put("P1.csv", rawCycle("piec01olej", 1));
    put("P2.csv", rawCycle("oven-7_b", 2));
    put("P3.csv", rawCycle("piec01olej", 3));
    // A file where a folder must go: refused even to root, as a read-only folder is to a user.
    struct Case {
        const char* blocker;
        int filesSeen;
        QStringList where;
    } cases[] = {
        // The first file is archived, then finds no Backup to go to: it stays in the root.
        {"drive/Backup", 1, {"root+archive:piec01olej", "root", "root"}},
        {"program/Data", 1, {"root", "root", "root"}},
        {"program/Data/piec01olej", 1, {"root", "root", "root"}},
        {"program/Data/oven-7_b", 2, {"Backup+archive:piec01olej", "root", "root"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocker);
        QDir(program + "/Data").removeRecursively();
        QFile::remove(program + "/Data");
        QDir(drive + "/Backup").removeRecursively();
        QFile::remove(drive + "/Backup");
        for (const auto& [name, bytes] : originals)
            writeBytes(drive + "/" + name, bytes);
        const QString blocker = tmp.filePath(c.blocker);
        writeBytes(blocker, "in the way");

        const ImportResult r = run();
        EXPECT_TRUE(r.error.contains("Cannot create folder")) << r.error.toStdString();
        ASSERT_EQ(r.files.size(), c.filesSeen);
        EXPECT_FALSE(r.files.last().backedUp); // never off the drive without its archive copy
        EXPECT_EQ((QStringList{whereIs("P1.csv"), whereIs("P2.csv"), whereIs("P3.csv")}), c.where);
        EXPECT_EQ(readBytes(blocker), "in the way");
        expectNothingLost(drive, {blocker});
        QFile::remove(blocker);
    }
}

// Only whole files are taken: one cut in its last row, one whose lines a copy doubled, and one
// still being written while the import looks at it stay on the drive with their reasons; the
// complete copy that comes later is taken, also in the place of a cut copy an older import filed.
TEST_F(ImportTest, OnlyWholeFilesAreTaken) {
    const QStringList whole = rawCycle("piec01olej", 1, 120);
    QByteArray cut = joinLines(whole.mid(0, 41), "\r\n");
    cut.chop(cut.size() - cut.lastIndexOf(',', cut.size() - 40)); // the 40th row cut in its middle
    put("P1.csv", cut);
    put("P2.csv", rawCycle("piec01olej", 2, 20), "\r\r\n");
    ImportResult r = run();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.leftOnDrive().size(), 2);
    EXPECT_TRUE(r.leftOnDrive()[0].reason.contains("middle of a row")) << r.leftOnDrive()[0].reason.toStdString();
    EXPECT_TRUE(r.leftOnDrive()[1].reason.contains("empty")) << r.leftOnDrive()[1].reason.toStdString();
    EXPECT_EQ(whereIs("P1.csv"), "root");
    EXPECT_EQ(whereIs("P2.csv"), "root");

    // The complete copy arrives: taken.
    put("P1.csv", whole);
    r = run();
    EXPECT_TRUE(r.files[0].archived) << r.files[0].leftReason.toStdString();
    EXPECT_EQ(whereIs("P1.csv"), "Backup+archive:piec01olej");

    // A cut copy an older program filed gives way to the whole one.
    const QStringList other = rawCycle("piec01olej", 3, 60);
    QByteArray filed = joinLines(cycle::convertRawLines(other, separator), "\r\n");
    filed.chop(30);
    writeBytes(program + "/Data/piec01olej/P3.csv", filed);
    put("P3.csv", other);
    r = run();
    ASSERT_GE(r.files.size(), 1);
    EXPECT_TRUE(r.files.last().archived) << r.files.last().leftReason.toStdString();
    EXPECT_EQ(readBytes(program + "/Data/piec01olej/P3.csv"), converted("P3.csv"));
}

TEST_F(ImportTest, AFileStillBeingWrittenStaysOnTheDrive) {
    const QStringList lines = rawCycle("piec01olej", 4, 60);
    put("P4.csv", lines.mid(0, 30));
    // The controller writes on while the import waits between its two looks.
    setImportSettleTime(400);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        QFile f(drive + "/P4.csv");
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(joinLines(lines.mid(30, 5), "\r\n"));
    });
    const ImportResult r = run();
    writer.join();
    setImportSettleTime(0);
    ASSERT_EQ(r.leftOnDrive().size(), 1);
    EXPECT_EQ(r.leftOnDrive()[0].reason, stillWrittenReason());
    EXPECT_FALSE(QFileInfo::exists(program + "/Data/piec01olej/P4.csv"));
    EXPECT_TRUE(QFileInfo::exists(drive + "/P4.csv"));
}
