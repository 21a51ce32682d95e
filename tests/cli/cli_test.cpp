/*
 * Runs the command-line companion end to end. Each test starts the built binary as a child process
 * through cli(), passes global options and a command, and then checks the exit code, the bytes on
 * stdout and stderr, the JSON printed on success and any files written. Fixtures come from the
 * source tree's tests/fixtures folder and the shipped dist folder. Most tests that need a program
 * folder build one in a QTemporaryDir; the cure tests use dist as it is, and cycleJson keeps one
 * static folder for the whole process. A command failure exits with 1, leaves stdout empty and
 * explains itself on stderr, but a cycle that fails to load still exits 0 and reports an error
 * field.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Result of one run of the binary: its exit status and everything it wrote to each stream, kept as
// raw bytes so tests can compare exact line endings and encodings.
struct CliRun {
    int exitCode;
    QByteArray out, err;
};

// Starts the binary named by the ZUNEL_CLI build macro with args, waits up to 30 seconds for it to
// end, then reads both channels. QProcess keeps stdout and stderr apart by default, so err never
// mixes into out.
CliRun cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZUNEL_CLI), args);
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A short raw cycle, used by the normalise tests and wherever a readable file is needed while only
// argument handling is under test.
const QString kRaw = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/raw-cycle.csv");

} // namespace

// The two expected outputs differ only in the decimal separator, so the option alone decides how
// decimals print. Rows stay semicolon-separated and end in CRLF.
TEST(CliNormalise, ConvertsAsTheImportDoes) {
    struct Case {
        QStringList args;
        QByteArray out;
    } cases[] = {
        {{"normalise", kRaw, "--decimal-separator", ","},
         "m;1;2;3;4;5;l;7\r\n3;180,5;179,9;6;5;0;1,250;2\r\n3;181,0;180,2;6;5;1;1,300;2\r\n"},
        // Global options are accepted before the command too.
        {{"--decimal-separator", ".", "normalise", kRaw},
         "m;1;2;3;4;5;l;7\r\n3;180.5;179.9;6;5;0;1.250;2\r\n3;181.0;180.2;6;5;1;1.300;2\r\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        // Streaming stderr into the failure message shows why the binary refused, which a mismatch
        // in out alone would not.
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(r.out, c.out);
    }
}

// Four failures of different kinds must share one contract: a file that does not exist, an unknown
// command, no arguments at all, and a separator two characters long.
TEST(CliNormalise, ErrorsGoToStderrWithExitCodeOne) {
    for (const QStringList& args :
         {QStringList{"normalise", "/nonexistent/P1.csv"}, QStringList{"frobnicate"}, QStringList{},
          QStringList{"normalise", kRaw, "--decimal-separator", ",,"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        // An empty stdout on failure lets a caller treat any output at all as a result.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

namespace {

// Runs the cycle command on a program folder holding only a settings file that names the PL
// language and a copy of the shipped PL.dat, and returns the printed JSON object. The separator
// defaults to a comma, the one the fixtures' decimals use.
QJsonObject cycleJson(const QStringList& extra, const QByteArray& separator = ",") {
    // Static, so one folder serves every call in the test process and is removed only at exit. The
    // settings are written by the first call and reused by the later ones.
    static QTemporaryDir folder;
    QFile settings(folder.filePath(QStringLiteral("Data.dat")));
    // Checking for the settings file keeps later calls from rewriting it or copying PL.dat again
    // over the existing copy.
    if (!settings.exists()) {
        settings.open(QIODevice::WriteOnly);
        // The first line is the language code that picks the language file. A later test shows a
        // code with no file falling back to built-in texts.
        settings.write("PL\r\n0\r\n");
        settings.close();
        QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"),
                    folder.filePath(QStringLiteral("PL.dat")));
    }
    const CliRun r = cli(QStringList{"--program-folder", folder.path(), "--decimal-separator",
                                     QString::fromLatin1(separator), "cycle"} +
                         extra);
    // A bad exit is recorded but not fatal. The caller then gets an empty object when the output
    // is not JSON.
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return QJsonDocument::fromJson(r.out).object();
}

// The same cycle in archive form and in the raw form found on a drive. The import test shows the
// raw one being archived byte for byte as the first.
const QString kArchive = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");
const QString kRawCycle = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle-raw.csv");

} // namespace

// Checks the JSON mirror of the chart window after a load: counts, the axis title, the per-series
// point lists and which filters show.
TEST(CliCycle, PrintsTheLoadedCycleAsTheWindowHoldsIt) {
    const QJsonObject c = cycleJson({kArchive});
    EXPECT_TRUE(c.value("error").isNull());
    // The archive fixture has 41 lines; the 38 points of the first series follow from the comment
    // below, 41 minus 3.
    EXPECT_EQ(c.value("lines").toInt(), 41);
    EXPECT_EQ(c.value("heatingType").toInt(), 1);
    EXPECT_EQ(c.value("burnerCount").toInt(), 2);
    EXPECT_EQ(c.value("elementCount").toInt(), 1);
    EXPECT_TRUE(c.value("chartVisible").toBool());
    EXPECT_EQ(c.value("bottomAxisTitle").toString(), QStringLiteral("Czas 2026-3-5"));
    const QJsonArray series = c.value("series").toArray();
    ASSERT_EQ(series.size(), 79);
    const QJsonArray t1 = series.at(0).toObject().value("points").toArray();
    ASSERT_EQ(t1.size(), 38); // lines 1 to N-3
    // Index 2 of each point is its time label. By default it counts from the first row, in
    // five-minute steps in this fixture.
    EXPECT_EQ(t1.at(0).toArray().at(2).toString(), QStringLiteral("00:00"));
    EXPECT_EQ(t1.at(1).toArray().at(2).toString(), QStringLiteral("00:05"));
    EXPECT_EQ(series.at(3).toObject().value("title").toString(), QStringLiteral("Palnik 1"));
    for (const QJsonValue& s : series)
        EXPECT_FALSE(s.toObject().value("active").toBool()); // nothing ticked yet
    // There are two burners, so the filters for burner 2 show and those for burner 3 hide; the
    // PalnikStatus label carries the same count.
    const QJsonArray filters = c.value("filters").toArray();
    ASSERT_EQ(filters.size(), 48);
    EXPECT_TRUE(filters.at(8).toObject().value("visible").toBool());   // burner 2
    EXPECT_FALSE(filters.at(11).toObject().value("visible").toBool()); // no burner 3
    EXPECT_EQ(c.value("labels").toObject().value("PalnikStatus").toString(), QStringLiteral("2"));
    EXPECT_TRUE(c.value("visible").toObject().value("Gaz").toBool());

    // --absolute-time replaces the relative labels with the clock time of the first row, which the
    // scan test also finds as 22:58.
    const QJsonObject absolute = cycleJson({kArchive, "--absolute-time"});
    EXPECT_EQ(
        absolute.value("series").toArray().at(0).toObject().value("points").toArray().at(0).toArray().at(2),
        QStringLiteral("22:58:0"));
}

// Loading the raw file with --raw must give the same series and labels as the archive file, so the
// conversion on load loses nothing the chart shows.
TEST(CliCycle, RawFileFromTheDialogLoadsLikeItsArchiveForm) {
    const QJsonObject archive = cycleJson({kArchive});
    const QJsonObject raw = cycleJson({kRawCycle, "--raw"});
    EXPECT_EQ(raw.value("series"), archive.value("series"));
    EXPECT_EQ(raw.value("labels"), archive.value("labels"));
}

// With a point separator the archive's decimal commas fail to parse, yet the run still exits 0:
// the bad field goes into the error field beside whatever was loaded.
TEST(CliCycle, ABadFieldIsReportedWithWhatWasLoaded) {
    const QJsonObject c = cycleJson({kArchive}, ".");
    // The program folder is a Polish one: the error reads as the Polish window shows it.
    EXPECT_TRUE(c.value("error").toString().contains(QStringLiteral("nie jest poprawną liczbą dziesiętną")))
        << c.value("error").toString().toStdString();
    EXPECT_FALSE(c.value("filters").toArray().at(1).toObject().value("visible").toBool()); // no filter set-up
}

// Builds a throwaway program folder with the shipped language and settings files and an oven
// folder of two cycles: a full archive copy and a header-only file with no start.
TEST(CliArchive, ScanAndListAnOvenFolder) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("oven");
    QFile::copy(kArchive, folder.filePath("oven/P0007.csv"));
    QFile header(folder.filePath("oven/P0008.csv"));
    header.open(QIODevice::WriteOnly);
    // A header row alone gives a summary with no start date and draws the one scan message counted
    // below.
    header.write("m;1\r\n");
    header.close();
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"), folder.filePath("PL.dat"));
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/Data.dat"), folder.filePath("Data.dat"));
    // --today fixes the date the binary takes as today. --date-format shapes the dateButton text,
    // while startDate and the timeline keep ISO form.
    const QStringList global{"--program-folder", folder.path(), "--decimal-separator", ",", "--date-format",
                             "dd.MM.yyyy",       "--today",     "2026-03-05"};

    const CliRun scan = cli(global + QStringList{"scan", folder.filePath("oven")});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.constData();
    const QJsonObject s = QJsonDocument::fromJson(scan.out).object();
    const QJsonArray summaries = s.value("summaries").toArray();
    // Summaries come in file-number order here, 0007 before the header-only 0008.
    ASSERT_EQ(summaries.size(), 2);
    const QJsonObject first = summaries.at(0).toObject();
    EXPECT_EQ(first.value("number").toString(), "0007");
    EXPECT_EQ(first.value("startDate").toString(), "2026-03-05");
    // The start appears three ways: as an array from year to minute, as an ISO date and as an
    // HH:mm time.
    EXPECT_EQ(first.value("start").toArray(), (QJsonArray{2026, 3, 5, 22, 58}));
    EXPECT_EQ(first.value("startTime").toString(), "22:58");
    EXPECT_TRUE(summaries.at(1).toObject().value("startDate").isNull());
    EXPECT_EQ(s.value("messages").toArray().size(), 1);

    // Listing 1 to 5 March keeps only the dated cycle, because the header-only file has no start
    // that could fall within the range.
    const CliRun list =
        cli(global + QStringList{"list", folder.filePath("oven"), "2026-03-01", "2026-03-05"});
    ASSERT_EQ(list.exitCode, 0) << list.err.constData();
    const QJsonObject l = QJsonDocument::fromJson(list.out).object();
    ASSERT_EQ(l.value("entries").toArray().size(), 1);
    EXPECT_EQ(l.value("entries").toArray().at(0).toObject().value("info").toString(), "nr 0007");
    EXPECT_EQ(l.value("dateButton").toString(), "01.03.2026 - 05.03.2026");
    EXPECT_TRUE(l.value("footer").toString().startsWith("1 "));
    EXPECT_EQ(l.value("timeline").toArray().at(0).toObject().value("start").toString(),
              "2026-03-05T22:58:00");

    // A range whose start follows its end is a failure, and so is scanning a folder that does not
    // exist.
    EXPECT_EQ(cli(global + QStringList{"list", folder.filePath("oven"), "2026-03-05", "2026-03-01"}).exitCode,
              1);
    EXPECT_EQ(cli(global + QStringList{"scan", folder.filePath("nothing")}).exitCode, 1);

    // Every command takes an oven the same way: its name under Data/ or its folder. One that is
    // neither is an error naming the ovens there are, in each command.
    QDir(folder.path()).mkpath("Data/piec01");
    // The oven piec01 now exists under the program folder's Data, so its bare name resolves where
    // the earlier calls passed a path.
    QFile::copy(kArchive, folder.filePath("Data/piec01/P0007.csv"));
    const CliRun byName = cli(global + QStringList{"list", "piec01", "2026-03-01", "2026-03-05"});
    ASSERT_EQ(byName.exitCode, 0) << byName.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(byName.out).object().value("entries").toArray().size(), 1);
    // Each command that takes an oven, including find through --oven, must name the unknown oven
    // in quotes and list piec01 as one that exists.
    for (const QStringList& args :
         {QStringList{"scan", "piec99"}, QStringList{"list", "piec99", "2026-03-01", "2026-03-05"},
          QStringList{"report", "piec99", "2026-03-01", "2026-03-05", "--out", folder.filePath("r")},
          QStringList{"trend", "piec99", "2026-03-01", "2026-03-05", "--measure", "duration"},
          QStringList{"find", "2026-03-01", "2026-03-05", "--oven", "piec99"}}) {
        const CliRun r = cli(global + args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("'piec99'") && r.err.contains("piec01")) << r.err.constData();
    }
}

// Imports from a folder that stands in for a removable drive. The marker file decides whether the
// drive belongs to the oven. For the one file here, a successful import archives it, copies it to
// Backup on the drive and removes it from the drive root.
TEST(CliImport, FilesADriveRootUnderItsOven) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("program");
    QDir(folder.path()).mkpath("drive");
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"), folder.filePath("program/PL.dat"));
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/Data.dat"), folder.filePath("program/Data.dat"));
    QFile::copy(kRawCycle, folder.filePath("drive/P0001.csv"));
    const QStringList global{"--program-folder", folder.filePath("program"), "--decimal-separator", ","};

    // Without the marker the drive is not the oven's: language line 44, nothing touched.
    const CliRun refused = cli(global + QStringList{"import", folder.filePath("drive")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(QString::fromUtf8(refused.err).trimmed(),
              QString::fromUtf8("Nie znaleziono nośnika z danymi pieca."));
    // The refused import must leave the drive's file in place.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("drive/P0001.csv")));

    // The marker is an empty file named Zunel.movek at the drive root; only its presence is
    // tested.
    QFile marker(folder.filePath("drive/Zunel.movek"));
    marker.open(QIODevice::WriteOnly);
    marker.close();
    const CliRun run = cli(global + QStringList{"import", folder.filePath("drive")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject out = QJsonDocument::fromJson(run.out).object();
    // No path given by the test names piec02gaz, so the binary works the oven out itself.
    // leftOnDrive is null for a file that moved.
    EXPECT_EQ(out.value("files").toArray(), (QJsonArray{QJsonObject{{"file", "P0001.csv"},
                                                                    {"oven", "piec02gaz"},
                                                                    {"archived", true},
                                                                    {"alreadyArchived", false},
                                                                    {"backedUp", true},
                                                                    {"message", ""},
                                                                    {"leftOnDrive", QJsonValue()}}}));
    EXPECT_EQ(out.value("messages").toArray(), QJsonArray{});
    EXPECT_TRUE(out.value("error").isNull());
    // The archive copy is exactly the fixture's archive form.
    QFile archived(folder.filePath("program/Data/piec02gaz/P0001.csv")), expected(kArchive);
    ASSERT_TRUE(archived.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(archived.readAll(), expected.readAll());
    // The drive keeps a copy under Backup, and its root no longer holds the file.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("drive/Backup/P0001.csv")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("drive/P0001.csv")));
}

namespace {

// Returns the whole contents of a file, or an empty array when the file cannot be opened, so a
// missing output compares as empty instead of failing here.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Flattens a JSON array to strings. A non-string element becomes an empty string, and a value that
// is not an array gives an empty list.
QStringList stringList(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

} // namespace

// Exports one cycle in three forms through a program folder seeded with the shipped files,
// including the protocol template and its three images under Data.
TEST(CliExport, WritesEachTypeFromTheCycleWithEveryVisibleFilterTicked) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("program/Data");
    QDir(folder.path()).mkpath("out");
    for (const char* file : {"PL.dat", "Data.dat", "Data/Protocol.dat", "Data/image001.jpg",
                             "Data/image002.jpg", "Data/image003.jpg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/") + file,
                                folder.filePath("program/") + file));
    const QStringList global{"--program-folder",
                             folder.filePath("program"),
                             "--decimal-separator",
                             ",",
                             "--date-format",
                             "dd.MM.yyyy",
                             "--today",
                             "2026-03-05"};
    // Every export here must succeed, so the helper checks the exit code and hands back the
    // printed JSON.
    const auto run = [&](const QStringList& args) {
        const CliRun r = cli(global + args);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QJsonDocument::fromJson(r.out).object();
    };

    // A name typed with its extension still gets one appended. T1, T2 and both exchangers of
    // the two-burner cycle are ticked, so every row has four values.
    const QString sheet = folder.filePath("out/report.xls");
    const QJsonObject xls = run({"export", kArchive, "--type", "xls", "--out", sheet});
    EXPECT_EQ(stringList(xls.value("written")), QStringList{sheet + ".xls"});
    EXPECT_EQ(stringList(xls.value("messages")), QStringList{"Zapisano arkusz do pliku " + sheet + ".xls"});
    const QByteArray table = fileBytes(sheet + ".xls");
    // There are 38 time cells, one per row as in the chart's 38 points, and four value cells per
    // row: 38 × 4 = 152.
    EXPECT_EQ(table.count("<td width=64>"), 38);
    EXPECT_EQ(table.count("<td class=xl68 width=64>"), 38 * 4);
    // The first row holds time 00:00 and a value written with the comma separator, with CRLF after
    // each cell.
    EXPECT_TRUE(table.contains("<tr>\r\n<td width=64>00:00</td>\r\n<td class=xl68 width=64>19,7</td>\r\n"));

    // --type=bmp checks the joined option form. The extension is added to a name typed without
    // one, and a chart export reports no message.
    const QJsonObject bmp = run({"export", kArchive, "--type=bmp", "--out", folder.filePath("out/chart")});
    EXPECT_EQ(stringList(bmp.value("written")), QStringList{folder.filePath("out/chart.bmp")});
    EXPECT_TRUE(stringList(bmp.value("messages")).isEmpty());
    EXPECT_TRUE(fileBytes(folder.filePath("out/chart.bmp")).startsWith("BM"));
    // The image must decode as a BMP of 1200 by 675 pixels, the same size as the protocol's JPEG.
    EXPECT_EQ(QImage(folder.filePath("out/chart.bmp"), "BMP").size(), QSize(1200, 675));

    const QString protocol = folder.filePath("out/Raport");
    // The model and serial carry HTML-special characters so the page can show whether they are
    // escaped.
    const QJsonObject htm = run({"export", kArchive, "--type", "protocol", "--out", protocol, "--model",
                                 "Piec <i>DMG</i>", "--serial", "SN\"1"});
    // The written files come in this order: the chart image, lower-cased and beside the page, then
    // the page itself, then the template's images copied into a Data folder next to it.
    EXPECT_EQ(stringList(htm.value("written")),
              QStringList({folder.filePath("out/raport.jpg"), protocol + ".htm",
                           folder.filePath("out/Data/image001.jpg"), folder.filePath("out/Data/image002.jpg"),
                           folder.filePath("out/Data/image003.jpg")}));
    EXPECT_EQ(stringList(htm.value("messages")),
              QStringList{"Zapisano protokol do pliku " + protocol + ".htm"});
    const QByteArray page = fileBytes(protocol + ".htm");
    // The expected text is lower-cased with its markup escaped, and the --today date in the set
    // format stands where DMG was typed.
    EXPECT_TRUE(page.contains("piec &lt;i&gt;05.03.2026&lt;/i&gt;"));
    EXPECT_TRUE(page.contains("sn&quot;1"));
    EXPECT_TRUE(page.contains("<td>t1</td>")); // the selectors as at start-up
    EXPECT_TRUE(page.contains("<center><img src=\"raport.jpg\"></center>"));
    // JPEG files begin with the bytes FF D8 FF.
    EXPECT_TRUE(fileBytes(folder.filePath("out/raport.jpg")).startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QImage(folder.filePath("out/raport.jpg"), "JPG").size(), QSize(1200, 675));
}

// A cycle report saved under an archived cycle's name, typed without the extension the report
// adds, must not become that cycle: the companion refuses it in the program's language and the
// cycle stays. A link elsewhere that points at the cycle is replaced itself, the cycle untouched.
TEST(CliExport, NeverReplacesAFileOfTheArchive) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("program/Data/piec02gaz");
    QDir(folder.path()).mkpath("out");
    const QString cycle = folder.filePath("program/Data/piec02gaz/P0003.csv");
    // The archived cycle sits where the program folder keeps oven files, and its bytes are saved
    // to compare after each refusal.
    ASSERT_TRUE(QFile::copy(kArchive, cycle));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"), folder.filePath("program/PL.dat")));
    QFile settings(folder.filePath("program/Data.dat"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("PL\r\n0\r\n");
    settings.close();
    const QByteArray before = fileBytes(cycle);
    const QStringList global{"--program-folder", folder.filePath("program"), "--decimal-separator", ","};
    // Typed bare, the added extension would land on the cycle itself; typed with it, the output
    // would be a new file beside it. Both are refused, and the listing afterwards shows that no
    // file was added.
    for (const char* typed : {"P0003", "P0003.csv"}) {
        const CliRun r = cli(global + QStringList{"export", cycle, "--type", "csv", "--out",
                                                  folder.filePath("program/Data/piec02gaz/") + typed});
        EXPECT_EQ(r.exitCode, 1) << typed;
        EXPECT_TRUE(r.out.isEmpty()) << typed;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains("należy do archiwum programu")) << r.err.constData();
    }
    EXPECT_EQ(fileBytes(cycle), before);
    EXPECT_EQ(QDir(folder.filePath("program/Data/piec02gaz")).entryList(QDir::Files),
              QStringList{"P0003.csv"});

    // A symbolic link outside the archive points at the cycle. Exporting onto the link's name must
    // replace the link with a new regular file, so the cycle behind it keeps its bytes.
    ASSERT_TRUE(QFile::link(cycle, folder.filePath("out/table.csv")));
    const CliRun r =
        cli(global + QStringList{"export", cycle, "--type", "csv", "--out", folder.filePath("out/table")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_FALSE(QFileInfo(folder.filePath("out/table.csv")).isSymLink());
    // The CSV export starts with the UTF-8 byte order mark.
    EXPECT_TRUE(fileBytes(folder.filePath("out/table.csv")).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(fileBytes(cycle), before);
}

// Each case breaks one requirement of export, and none may write anything, which the check on the
// empty output folder at the end confirms.
TEST(CliExport, RefusesWhatTheWindowWouldNotWrite) {
    QTemporaryDir folder;
    const QString out = folder.filePath("x");
    for (const QStringList& args : {
             // The cases in order: a type not accepted here, no --out, no --type, an unknown
             // option, a separator that stops the load, and a program folder without the template.
             QStringList{"export", kArchive, "--type", "pdf", "--out", out},
             QStringList{"export", kArchive, "--type", "xls"},
             QStringList{"export", kArchive, "--out", out},
             QStringList{"export", kArchive, "--type", "xls", "--out", out, "--colour", "red"},
             // With "." as separator the cycle's decimal commas stop the load: nothing is written.
             QStringList{"--decimal-separator", ".", "export", kArchive, "--type", "bmp", "--out", out},
             // The template is missing from this program folder.
             QStringList{"--program-folder", folder.path(), "--decimal-separator", ",", "export", kArchive,
                         "--type", "protocol", "--out", out},
         }) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // An empty temporary folder shows that no case wrote its output or any companion file.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

namespace {

// A fixture oven folder that mixes good cycles with files the scan flags, among them an empty one
// and a binary one.
const QString kHostile = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/hostile-oven");

// Seeds the folder with the shipped language and settings files and returns the global options for
// it. Today is pinned and no date format is set.
QStringList hostileGlobals(const QTemporaryDir& folder) {
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"), folder.filePath("PL.dat"));
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/Data.dat"), folder.filePath("Data.dat"));
    return {"--program-folder", folder.path(), "--decimal-separator", ",", "--today", "2026-03-05"};
}

} // namespace

TEST(CliHostile, OddFilesAreNamedAndTheGoodOnesListed) {
    QTemporaryDir folder;
    const QStringList global = hostileGlobals(folder);
    const CliRun scan = cli(global + QStringList{"scan", kHostile});
    ASSERT_EQ(scan.exitCode, 0) << scan.err.constData();
    const QJsonObject s = QJsonDocument::fromJson(scan.out).object();
    // Eight files give summaries and four draw a message, the first of which ends with the file
    // name P0004.csv.
    EXPECT_EQ(s.value("summaries").toArray().size(), 8);
    EXPECT_EQ(s.value("messages").toArray().size(), 4);
    EXPECT_TRUE(s.value("messages").toArray().at(0).toString().endsWith("P0004.csv"));

    const CliRun list = cli(global + QStringList{"list", kHostile, "2026-03-05", "2026-03-06"});
    ASSERT_EQ(list.exitCode, 0) << list.err.constData();
    const QJsonObject l = QJsonDocument::fromJson(list.out).object();
    EXPECT_TRUE(l.value("error").isNull());
    // Four cycles start within 5 to 6 March, and the footer's count agrees.
    EXPECT_EQ(l.value("entries").toArray().size(), 4);
    EXPECT_TRUE(l.value("footer").toString().startsWith("4 "));
    // 22:08 to 22:17, the last row drawn, of 30 programmed minutes.
    EXPECT_EQ(l.value("entries").toArray().at(0).toObject().value("progress").toInt(), 30);
    const QJsonArray messages = l.value("messages").toArray();
    ASSERT_EQ(messages.size(), 5); // four from the scan, the cut-short cycle that is not rated
    EXPECT_TRUE(messages.at(4).toString().contains("P0002.csv"));
}

// Two failing loads, a foreign CSV read as raw and a hostile cycle file, must still exit 0 and
// print the window as it looks after start-up.
TEST(CliHostile, AFailedLoadDescribesTheWindowsStartState) {
    QTemporaryDir folder;
    const QStringList global = hostileGlobals(folder);
    QFile stray(folder.filePath("stray.csv"));
    stray.open(QIODevice::WriteOnly);
    // A comma-separated two-column table with a text header, shaped unlike any cycle.
    stray.write("name,value\r\na,1\r\nb,2\r\nc,3\r\nd,4\r\n");
    stray.close();
    for (const QStringList& args :
         {QStringList{"cycle", stray.fileName(), "--raw"}, QStringList{"cycle", kHostile + "/P0006.csv"}}) {
        const CliRun r = cli(global + args);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonObject c = QJsonDocument::fromJson(r.out).object();
        // The program folder is a Polish one, so the text is the Polish window's.
        EXPECT_TRUE(c.value("error").toString().startsWith("To nie jest plik cyklu: wiersz 2 ma"))
            << c.value("error").toString().toStdString();
        // As the window after its start-up refresh: the time axis titled, every series hidden.
        EXPECT_EQ(c.value("bottomAxisTitle").toString(), "Czas");
        for (const QJsonValue& series : c.value("series").toArray())
            EXPECT_FALSE(series.toObject().value("active").toBool());
    }
}

// mkfifo must be on the PATH, so this test needs a POSIX system.
TEST(CliHostile, WhatIsNoRegularFileIsRefusedAtOnce) {
    QTemporaryDir folder;
    const QStringList global = hostileGlobals(folder);
    const QString fifo = folder.filePath("P1.csv");
    ASSERT_EQ(QProcess::execute("mkfifo", {fifo}), 0);
    // Tries a FIFO and a directory with both commands that read a cycle file. Opening a FIFO for
    // reading blocks until a writer appears, so the refusal must come before any read; otherwise
    // cli would wait out its 30 seconds.
    for (const QString command : {"cycle", "normalise"}) {
        for (const QString& path : {fifo, folder.path()}) {
            const CliRun r = cli(global + QStringList{command, path});
            EXPECT_EQ(r.exitCode, 1) << command.toStdString();
            EXPECT_TRUE(r.err.contains("To nie jest zwykły plik.")) << r.err.constData();
        }
    }
    // Nor the settings file read at start-up, before any language is known.
    QTemporaryDir program;
    ASSERT_EQ(QProcess::execute("mkfifo", {program.filePath("Data.dat")}), 0);
    const CliRun r = cli({"--program-folder", program.path(), "cycle", kHostile + "/P0001.csv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Data.dat\". It is not a regular file.")) << r.err.constData();
}

// A language file that cannot be used (a FIFO, missing, an unknown code) leaves no caption blank:
// the built-in texts stand in and the first message says why, at once.
TEST(CliHostile, ALanguageFileThatCannotBeUsedGivesTheBuiltInTextsAndOneMessage) {
    // Each case writes its own settings, then supplies PL.dat either as the shipped copy or as a
    // FIFO. note is null when no message is expected.
    struct Case {
        const char* what;
        QByteArray settings;
        bool fifo;
        const char* note; // the start of the first message
        const char* caption;
    } cases[] = {
        {"the shipped file", "PL\r\n0\r\n", false, nullptr, "Średni rozrzut T1/T2: ±"},
        {"a FIFO", "PL\r\n0\r\n", true, "Nie można otworzyć pliku", "Średni rozrzut T1/T2: ±"},
        {"a code with no file", "DE\r\n0\r\n", false, "There is no language file", "Mean T1/T2 spread: ±"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh program folder per case, so a FIFO from one case never meets the next.
        QTemporaryDir program;
        QFile settings(program.filePath("Data.dat"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(c.settings);
        settings.close();
        if (c.fifo)
            ASSERT_EQ(QProcess::execute("mkfifo", {program.filePath("PL.dat")}), 0);
        else
            QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"), program.filePath("PL.dat"));
        const CliRun r =
            cli({"--program-folder", program.path(), "--decimal-separator", ",", "cycle", kArchive});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        const QJsonArray messages = o.value("messages").toArray();
        // With the shipped file no message may appear at all, so a working language file is
        // silent.
        if (c.note) {
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_TRUE(messages.first().toString().startsWith(QString::fromUtf8(c.note)))
                << messages.first().toString().toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
        // With code PL the caption stays Polish even when PL.dat is a FIFO, while an unknown code
        // falls back to English text.
        EXPECT_TRUE(o.value("labels")
                        .toObject()
                        .value("SrRoznicaGrzania")
                        .toString()
                        .startsWith(QString::fromUtf8(c.caption)))
            << o.value("labels").toObject().value("SrRoznicaGrzania").toString().toStdString();
    }
}

// Copies an empty file and a binary file to a marked drive. The import still succeeds and lists
// both as left on the drive, each with a reason in the program's language, P0005 first.
TEST(CliHostile, ImportPrintsEachFileLeftOnTheDriveWithItsReason) {
    QTemporaryDir folder;
    const QStringList global = hostileGlobals(folder);
    QDir(folder.path()).mkpath("drive");
    QFile marker(folder.filePath("drive/Zunel.movek"));
    marker.open(QIODevice::WriteOnly);
    marker.close();
    QFile::copy(kHostile + "/P0005.csv", folder.filePath("drive/P0005.csv"));
    QFile::copy(kHostile + "/P0006.csv", folder.filePath("drive/P0006.csv"));
    const CliRun r = cli(global + QStringList{"import", folder.filePath("drive")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonArray left = QJsonDocument::fromJson(r.out).object().value("leftOnDrive").toArray();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left.at(0).toObject().value("file").toString(), "P0005.csv");
    EXPECT_EQ(left.at(0).toObject().value("reason").toString(), "plik jest pusty");
    EXPECT_EQ(left.at(1).toObject().value("reason").toString(), "plik jest binarny, nie tekstowy");
}

namespace {

// A cycle of once-a-minute readings for the cure rating, described above its test.
const QString kCureCycle = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/cure-cycle.csv");
// The shipped program folder, used as it is; the named schedules are read from it.
const QString kDist = QStringLiteral(ZUNEL_SOURCE_DIR "/dist");

} // namespace

// The fixture holds 15 minutes of readings, once a minute across midnight: T1 at 210 °C, T2 at 170,
// the part probes at 190 and 160.
TEST(CliCure, RatesEachSeriesAgainstANamedOrAnInlineSchedule) {
    // One rated series: its index in the cycle's series list, the expected cure percentage and the
    // expected verdict.
    struct Expect {
        int index;
        double cure;
        const char* verdict;
    };
    // A schedule as passed on the command line, the name the output gives it, its number of points
    // and the expected ratings.
    struct Case {
        QString schedule;
        QString name;
        int points;
        std::vector<Expect> series;
    } cases[] = {
        {"Polyester (standard)",
         "Polyester (standard)",
         3,
         {{0, 150, "ok"},
          {1, 100 * 15 / std::sqrt(375.0), "under"},
          {76, 100 * 15 / std::sqrt(150.0), "ok"},
          {77, 60, "under"}}},
        {"200:5,180:10",
         "200:5,180:10",
         2,
         {{0, 300, "over"}, {1, 0, "under"}, {76, 100 * 15 / std::sqrt(50.0), "over"}, {77, 0, "under"}}},
    };
    // For the inline schedule: T1 at 210 holds 15 minutes where 5 at 200 suffice, giving 300. T2
    // and the 160 probe sit under the lowest point, giving 0. The 190 probe, midway between the
    // points, is rated against sqrt(5·10) ≈ 7.07 minutes, about 212. In the named schedule, the
    // 160 probe against its first point of 25 minutes at 160 gives 60.
    for (const Case& c : cases) {
        const CliRun r = cli({"cure", kCureCycle, "--schedule", c.schedule, "--program-folder", kDist,
                              "--decimal-separator", ","});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        const QJsonObject schedule = o["schedule"].toObject();
        EXPECT_EQ(schedule["name"].toString(), c.name);
        EXPECT_EQ(schedule["points"].toArray().size(), c.points);
        const QJsonArray series = o["series"].toArray();
        // Exactly four series are rated, indices 0, 1, 76 and 77, so the count guards against
        // extra or absent entries.
        ASSERT_EQ(series.size(), static_cast<qsizetype>(c.series.size())) << r.out.constData();
        for (size_t i = 0; i < c.series.size(); ++i) {
            const QJsonObject s = series[static_cast<qsizetype>(i)].toObject();
            EXPECT_EQ(s["index"].toInt(), c.series[i].index);
            // The tolerance allows differences within half a hundredth of a percent.
            EXPECT_NEAR(s["cure"].toDouble(), c.series[i].cure, 0.005) << c.series[i].index;
            EXPECT_EQ(s["verdict"].toString(), c.series[i].verdict) << c.series[i].index;
            EXPECT_TRUE(s["title"].isString());
        }
    }
    // The first point of the named schedule, read from the program folder's file.
    const CliRun r = cli({"cure", kCureCycle, "--schedule=Polyester (standard)", "--program-folder", kDist,
                          "--decimal-separator", ","});
    const QJsonObject schedule = QJsonDocument::fromJson(r.out).object()["schedule"].toObject();
    const QJsonObject first = schedule["points"].toArray().first().toObject();
    // 25 minutes at 160 °C is the point that the 160 probe's rating of 60 above is measured
    // against.
    EXPECT_EQ(first["temperature"].toDouble(), 160);
    EXPECT_EQ(first["minutes"].toDouble(), 25);
}

// The fixture with its clock set back 1 s at 0:05 (line 12): the step counts as no time, and the
// rating says so once, in the program folder's language.
TEST(CliCure, AClockSetBackAddsNoTimeAndIsSaidOnce) {
    QFile fixture(kCureCycle);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // Splitting on LF keeps each CR at the end of its line, so joining with LF restores every
    // other byte.
    QList<QByteArray> lines = fixture.readAll().split('\n');
    QList<QByteArray> fields = lines[11].split(';');
    ASSERT_EQ(fields.mid(3, 3), (QList<QByteArray>{"0", "5", "0"}));
    // Setting 0:03:59 puts this row one second before its predecessor at 0:04:00.
    fields[4] = "3";
    fields[5] = "59";
    lines[11] = fields.join(';');
    QTemporaryDir dir;
    QFile stepped(dir.filePath("P0001.csv"));
    ASSERT_TRUE(stepped.open(QIODevice::WriteOnly));
    stepped.write(lines.join('\n'));
    stepped.close();

    const CliRun r = cli({"cure", stepped.fileName(), "--schedule", "200:10,180:15", "--program-folder",
                          kDist, "--decimal-separator", ","});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // 15 minutes at 210 °C less the minute into 0:03:59 plus the 121 s out of it.
    const QJsonObject t1 = o["series"].toArray().first().toObject();
    // The 600 is the 10 minutes the inline schedule needs at 200 °C, so 901 seconds at 210 gives
    // about 150.
    EXPECT_NEAR(t1["cure"].toDouble(), 100 * 901 / 600.0, 0.005);
    EXPECT_EQ(t1["verdict"].toString(), "ok");
    // Exactly one message, naming the line and both clock readings.
    EXPECT_EQ(
        o["messages"].toArray(),
        QJsonArray{QString::fromUtf8("Wiersz 12: zegar wierszy cofa się o 1 s (z 2026-03-06 00:04:00 na "
                                     "2026-03-06 00:03:59); cofnięcie nie liczy się jako czas.")});
}

// The shipped program folder speaks Polish, so do the errors.
TEST(CliCure, UnknownOrBadSchedulesAreErrors) {
    struct Case {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"cure", kCureCycle, "--schedule", "Nothing like it"},
         "Nieznany harmonogram utwardzania \"Nothing like it\""},
        {{"cure", kCureCycle, "--schedule", "200:5"}, "co najmniej dwóch punktów"},
        {{"cure", kCureCycle, "--schedule", "200:5,180:x"}, "'x' nie jest poprawną liczbą dziesiętną"},
        {{"cure", kCureCycle}, "usage: zunel-cli cure"},
        {{"cure", "/nonexistent/P1.csv", "--schedule", "200:5,180:10"}, "/nonexistent/P1.csv"},
    };
    for (const Case& c : cases) {
        // The program folder and separator go after each case's own arguments, so options that
        // follow the command are read too.
        QStringList args = c.args;
        args << "--program-folder" << kDist << "--decimal-separator"
             << ",";
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 1) << c.error;
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.error))) << r.err.constData();
    }
}

// Help and version count as successes: they exit 0 and print their text on stdout.
TEST(CliManners, HelpAndVersionPrintAndExitZero) {
    const CliRun general = cli({"--help"});
    EXPECT_EQ(general.exitCode, 0);
    EXPECT_TRUE(general.out.startsWith("usage: zunel-cli [global options] COMMAND ...\n"));
    // A command's own help lists its options; the export help mentions --schedule.
    EXPECT_TRUE(cli({"export", "--help"}).out.contains("--schedule"));
    // Before the command and after it alike.
    for (const QStringList& args : {QStringList{"--version"}, QStringList{"cycle", kRaw, "--version"}}) {
        const CliRun version = cli(args);
        EXPECT_EQ(version.exitCode, 0);
        // Exact bytes, with a single trailing newline.
        EXPECT_EQ(version.out, "zunel-cli 0.1.0.0\n");
    }
}

// Each command has one usage line: a usage error of the command prints it, its --help starts
// with it, the general help lists the command, and the README shows the line as it is.
TEST(CliManners, EachCommandHasOneUsageLine) {
    const struct {
        QStringList wrong; // the command and a usage error of it
        const char* line;
    } cases[] = {
        {{"normalise"}, "normalise FILE"},
        {{"cycle", "a", "b"}, "cycle FILE [--raw] [--absolute-time]"},
        {{"cure", kRaw}, "cure FILE --schedule NAME|T:MIN,T:MIN,... [--raw]"},
        {{"scan"}, "scan OVEN"},
        {{"list", "Piec1", "2026-03-01"}, "list OVEN FROM TO"},
        {{"import", "a", "b"}, "import DRIVE_ROOT"},
        {{"export", kRaw, "--type", "docx", "--out", "x"},
         "export FILE --type xls|bmp|protocol|xlsx|csv|pdf --out NAME [--raw] [--model TEXT] [--serial TEXT] "
         "[--schedule NAME|T:MIN,...] [--product TEXT] [--line TEXT] [--batch TEXT] [--operator TEXT]"},
        {{"report", "Piec1", "2026-03-01", "2026-03-05"},
         "report OVEN FROM TO --out NAME [--schedule NAME|T:MIN,...] [--product TEXT] [--line TEXT] "
         "[--batch TEXT] [--operator TEXT]"},
        {{"poll", "--count", "1"},
         "poll PORT [--address N] [--start N] [--count N] [--interval MS] [--baud B] "
         "[--parity none|even|odd] [--data-bits 7|8] [--stop-bits 1|2] [--timeout MS] [--retries N] "
         "[--record FILE] [--stats] [--wait] [--alarm-above T]"},
        {{"index"}, "index PROGRAM_FOLDER [--rebuild]"},
        {{"trend", "--all", "2026-03-01", "2026-03-05"},
         "trend OVEN|--all FROM TO --measure M [--baseline FROM:TO] [--schedule NAME] "
         "[--out FILE.csv|FILE.xlsx]"},
        {{"find", "2026-03-01"},
         "find FROM TO [--oven O] [--verdict ok|under|over] [--batch B] [--product P] [--text T] "
         "[--schedule NAME]"},
    };
    // The README is read from the source tree, so a changed usage line must be changed there too.
    QFile readme(QStringLiteral(ZUNEL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString readmeText = QString::fromUtf8(readme.readAll());
    const QByteArray general = cli({"--help"}).out;
    for (const auto& c : cases) {
        // Each usage line is printed after this prefix, in errors and in help alike.
        const QByteArray line = QByteArray("usage: zunel-cli ") + c.line;
        SCOPED_TRACE(c.line);
        const CliRun wrong = cli(c.wrong);
        EXPECT_EQ(wrong.exitCode, 1);
        EXPECT_TRUE(wrong.out.isEmpty());
        // The report runs with a GUI application, whose platform may have a word to say first.
        EXPECT_TRUE(wrong.err.endsWith('\n' + line + '\n') || wrong.err == line + '\n')
            << wrong.err.constData();
        const CliRun help = cli({c.wrong.first(), "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(line + '\n')) << help.out.constData();
        EXPECT_TRUE(help.err.isEmpty());
        // The general help indents each command by two spaces and follows it with a space.
        EXPECT_TRUE(general.contains(("  " + c.wrong.first() + ' ').toUtf8()));
        // Whole: followed by the end of the line or a comment.
        const QRegularExpression shown(QStringLiteral("\nzunel-cli %1( +#[^\n]*)?\n")
                                           .arg(QRegularExpression::escape(QString::fromUtf8(c.line))));
        // The README shows the line after "zunel-cli " without the usage prefix, at the start of a
        // line of its own.
        EXPECT_TRUE(shown.match(readmeText).hasMatch());
    }
}

// Covers unknown options before and after the command, the =value form, a short option, an unknown
// command, a usage error and a bad --today date. Every error ends with exactly one newline, never
// a blank line.
TEST(CliManners, AnUnknownOptionNamesItselfAndEveryErrorEndsItsLine) {
    const struct {
        QStringList args;
        QByteArray err;
    } cases[] = {
        {{"--colour"}, "unknown option --colour\n"},
        {{"cycle", kRaw, "--colour=red"}, "unknown option --colour\n"},
        {{"scan", "x", "-q"}, "unknown option -q\n"},
        {{"frobnicate"}, "unknown command 'frobnicate'\n"},
        {{"export", kRaw, "--type", "docx", "--out", "x"}, "usage: zunel-cli export FILE --type "},
        {{"cycle", kRaw, "--today", "2026-13-01"}, "'2026-13-01' is not a date (YYYY-MM-DD)\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(c.err)) << r.err.constData();
        // A single trailing newline keeps each message on its own line, with nothing extra when
        // several are printed.
        EXPECT_TRUE(r.err.endsWith('\n') && !r.err.endsWith("\n\n")) << r.err.constData();
    }
}
