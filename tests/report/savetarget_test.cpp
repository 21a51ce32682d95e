// Where a save of the cycle goes and whether it may: the final names, the archive's files and
// the files that would be replaced.
#include "printout/printout.h"
#include "cycle/chartmodel.h"
#include "report/exportcycle.h"
#include "shell/error.h"
#include "shell/platform.h"
#include "shell/texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zunel;
using report::ExportKind;

namespace {

class SaveTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* file : {"program/Data/piec02gaz/P0003.csv", "program/Data/Temp/1.csv",
                                 "program/Data/Protocol.dat", "out/report.csv", "out/raport.jpg"})
            put(file, "kept");
    }
    void TearDown() override { texts::setLanguage(QStringLiteral("EN")); }

    void put(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(file)).absolutePath());
        QFile f(path(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString path(const QString& file) const { return dir.filePath(file); }
    QString archive() const { return path("program/Data/"); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SaveTargetTest, FinalNamesAreTheWritersOwn) {
    const struct {
        ExportKind kind;
        const char* typed;
        const char* written;
    } cases[] = {
        {ExportKind::Spreadsheet, "a", "a.xls"},     {ExportKind::Spreadsheet, "a.xls", "a.xls.xls"},
        {ExportKind::Bitmap, "a.BMP", "a.BMP.bmp"},  {ExportKind::Protocol, "a", "a.htm"},
        {ExportKind::Workbook, "a", "a.xlsx"},       {ExportKind::Workbook, "a.XLSX", "a.XLSX"},
        {ExportKind::Csv, "P0003", "P0003.csv"},     {ExportKind::Csv, "P0003.csv", "P0003.csv"},
        {ExportKind::Pdf, "a.pdf.x", "a.pdf.x.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::exportFileName(c.kind, c.typed), c.written) << c.typed;
    // The save dialog's filter index and the companion's word name the same types.
    const char* words[] = {"xls", "bmp", "protocol", "xlsx", "csv", "pdf"};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(report::exportKindAt(i), report::exportKindNamed(QString::fromLatin1(words[i - 1])));
    EXPECT_FALSE(report::exportKindAt(0));
    EXPECT_FALSE(report::exportKindAt(7));
    EXPECT_FALSE(report::exportKindNamed(u"XLS"));
}

TEST_F(SaveTargetTest, AReportNeverReplacesAFileOfTheArchive) {
    ASSERT_TRUE(QFile::link(path("program/Data/piec02gaz"), path("oven-link")));
    ASSERT_TRUE(QFile::link(path("program/Data/piec02gaz/P0003.csv"), path("out/link.csv")));
    const struct {
        const char* what;
        const char* typed;
        ExportKind kind;
        const char* refused;  // the archive file named in the refusal, or nothing
        QStringList existing; // files the caller must ask about
    } cases[] = {
        {"a cycle typed without its extension",
         "program/Data/piec02gaz/P0003",
         ExportKind::Csv,
         "program/Data/piec02gaz/P0003.csv",
         {}},
        {"and with it",
         "program/Data/piec02gaz/P0003.csv",
         ExportKind::Csv,
         "program/Data/piec02gaz/P0003.csv",
         {}},
        {"a recording", "program/Data/Temp/1", ExportKind::Csv, "program/Data/Temp/1.csv", {}},
        {"through a folder of the path",
         "program/Data/Temp/../piec02gaz/P0003",
         ExportKind::Csv,
         "program/Data/Temp/../piec02gaz/P0003.csv",
         {}},
        {"through a link to the oven's folder",
         "oven-link/P0003",
         ExportKind::Csv,
         "oven-link/P0003.csv",
         {}},
        {"a new table in an oven folder, which the archive would list as a cycle, whatever the case",
         "program/Data/piec02gaz/P0002.CSV",
         ExportKind::Csv,
         "program/Data/piec02gaz/P0002.CSV",
         {}},
        {"a new file beside the archive's may be written",
         "program/Data/piec02gaz/P0003",
         ExportKind::Workbook,
         nullptr,
         {}},
        {"a report elsewhere is only asked about",
         "out/report",
         ExportKind::Csv,
         nullptr,
         {"out/report.csv"}},
        {"a link to an archived cycle is replaced, not the cycle",
         "out/link",
         ExportKind::Csv,
         nullptr,
         {"out/link.csv"}},
        {"the protocol asks about its picture too",
         "out/Raport",
         ExportKind::Protocol,
         nullptr,
         {"out/raport.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const report::SaveTarget t = report::checkSaveTarget(path(c.typed), c.kind, archive());
        EXPECT_EQ(t.path, report::exportFileName(c.kind, path(c.typed)));
        EXPECT_EQ(t.mayWrite(), c.refused == nullptr);
        if (c.refused) {
            EXPECT_TRUE(t.refusal.contains(QDir::toNativeSeparators(path(c.refused))))
                << t.refusal.toStdString();
        }
        QStringList existing;
        for (const QString& file : c.existing)
            existing.append(path(file));
        EXPECT_EQ(t.existing, existing);
    }

    // Said in the program's language.
    texts::setLanguage(QStringLiteral("PL"));
    const report::SaveTarget pl =
        report::checkSaveTarget(path("program/Data/piec02gaz/P0003"), ExportKind::Csv, archive());
    EXPECT_TRUE(pl.refusal.contains(QStringLiteral("należy do archiwum programu")))
        << pl.refusal.toStdString();
    const report::SaveTarget ask = report::checkSaveTarget(path("out/report"), ExportKind::Csv, archive());
    EXPECT_EQ(report::replaceQuestion(ask), "\"" + QDir::toNativeSeparators(path("out/report.csv")) +
                                                "\" już istnieje.\nCzy chcesz go zastąpić?");
}

// The save dialog's confirmation as the window runs it: a refusal is an error, a file
// that would be replaced is asked about by its final name, and a No writes nothing.
TEST_F(SaveTargetTest, TheSaveAsksAboutTheFinalNameAndRefusesTheArchive) {
    cycle::ChartModel model;
    printout::ExportSource source;
    source.model = &model;
    FixedPlatform platform;
    const QString archived = path("program/Data/piec02gaz/P0003.csv");

    report::ExportResult r = printout::saveCycle(
        ExportKind::Spreadsheet, source, path("program/Data/piec02gaz/P0003.csv"), archive(),
        platform); // a new P0003.csv.xls beside the cycle is no replacement
    EXPECT_EQ(r.written, QStringList{archived + ".xls"});
    EXPECT_TRUE(platform.questions.isEmpty());

    put("out/table.xls", "kept");
    platform.answer = false;
    r = printout::saveCycle(ExportKind::Spreadsheet, source, path("out/table"), archive(), platform);
    EXPECT_TRUE(r.written.isEmpty());
    EXPECT_TRUE(r.messages.isEmpty());
    ASSERT_EQ(platform.questions.size(), 1);
    EXPECT_TRUE(platform.questions[0].contains(QDir::toNativeSeparators(path("out/table.xls"))));
    QFile kept(path("out/table.xls"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");

    platform.answer = true;
    r = printout::saveCycle(ExportKind::Spreadsheet, source, path("out/table"), archive(), platform);
    EXPECT_EQ(r.written, QStringList{path("out/table.xls")});
    EXPECT_EQ(platform.questions.size(), 2);

    // Over the archive nothing is asked: the refusal is all there is.
    source.reportInput = [] { return report::ReportInput{}; }; // never called
    try {
        printout::saveCycle(ExportKind::Csv, source, path("program/Data/piec02gaz/P0003"), archive(), platform);
        ADD_FAILURE() << "a report over an archived cycle was not refused";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(archived))) << e.what();
    }
    EXPECT_EQ(platform.questions.size(), 2);
}
