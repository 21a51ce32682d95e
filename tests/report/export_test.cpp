/*
 * Tests the report and printout export paths: the temperature table and spreadsheet text built
 * from a ChartModel, the ASCII byte encoding, protocol template filling, CSV header quoting, and
 * the files that spreadsheet, bitmap, protocol and period PDF exports leave on disk. The free
 * helpers fill every exported series with known values, read files back, and decode a written
 * page's image sources, so the tests can compare exact text and exact bytes. ExportTest switches
 * the decimal separator to a comma around each test, and ProtocolExportTest adds a temporary
 * folder, a titled model with four points per series, and a sized chart view. Tests that limit the
 * file size stand in for a full disk and check that the earlier files survive whole.
 */
#include "printout/printout.h"
#include "chartview/chartview.h"
#include "cycle/chartmodel.h"
#include "filesizelimit.h"
#include "report/export.h"
#include "report/period.h"
#include "report/reports.h"
#include "shell/error.h"
#include "shell/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zunel;
using cycle::ChartModel;
using report::ExportResult;
using report::ProtocolFields;

namespace {

// The dist folder of the source tree, with a trailing slash so that "Data/..." can be appended
// directly; the protocol tests read the template and the three images from here and compare the
// copies against these files.
const QString kDist = QStringLiteral(ZUNEL_SOURCE_DIR "/dist/");

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one; tests that need the file to exist check that separately.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper ends only this helper, so the calling test goes on after a
// failed open.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Only ASCII A to Z count; the exported bytes are ASCII with character references, so this is
// enough to show that a file was lower-cased.
bool hasUpperCase(const QByteArray& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The two header lines temperatureTable always starts with; they name Date and T1 to T9 whichever
// series are active or filled.
const QStringList kHeader{
    "<tr><td>Date</td><td>T1</td><td>T2</td><td>T3</td><td>T4</td><td>T5</td><td>T6</td>",
    "<td>T7</td><td>T8</td><td>T9</td></tr>"};

// Every exported series filled with n points, value 100 * (column + 1) + p + 0.5.
void fillAll(ChartModel& model, int n) {
    // The point label "0:0%1" gives "0:00", "0:01" and so on; for example index 0 at point 1 holds
    // 100 * 1 + 1 + 0.5 = 101.5, which the comma separator prints as "101,5".
    for (size_t c = 0; c < report::kExportedSeries.size(); ++c)
        for (int p = 0; p < n; ++p)
            model.addXY(report::kExportedSeries[c], p, 100.0 * double(c + 1) + p + 0.5,
                        QStringLiteral("0:0%1").arg(p));
}

// The comma separator makes every exported number print as in "100,5"; TearDown puts the dot back
// so later tests in the same process see it.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override { num::setDecimalSeparator(u','); }
    void TearDown() override { num::setDecimalSeparator(u'.'); }
};

// Each case builds a fresh model and expects kHeader followed by its rows, so only the data rows
// differ between cases.
TEST_F(ExportTest, TemperatureTableRowsFollowT1AndTheShownSeries) {
    struct Case {
        const char* what;
        std::function<void(ChartModel&)> setUp;
        QStringList rows; // lines after the two header lines
    } cases[] = {
        {"no cycle loaded: one row, empty date, no values",
         [](ChartModel&) {},
         {"<tr>", "<td width=64></td>", "</tr>"}},
        {"only T1 and W2 shown: two cells per row, whatever the header says",
         [](ChartModel& m) {
             // Both active series hold two points, so there are two rows, each with a time cell
             // and one value cell per active series.
             fillAll(m, 2);
             for (int s : report::kExportedSeries)
                 m.setActive(s, s == 0 || s == 9);
         },
         {"<tr>", "<td width=64>0:00</td>", "<td class=xl68 width=64>100,5</td>",
          "<td class=xl68 width=64>400,5</td>", "</tr>", "<tr>", "<td width=64>0:01</td>",
          "<td class=xl68 width=64>101,5</td>", "<td class=xl68 width=64>401,5</td>", "</tr>"}},
        {"a shorter series leaves its cell out, a longer one adds no row; general number format",
         [](ChartModel& m) {
             // Series 0 gives the rows (two points); series 1 has only one point, so the second
             // row lacks its cell; series 15 has three points but adds no third row.
             for (int s : report::kExportedSeries)
                 m.setActive(s, s == 0 || s == 1 || s == 15);
             // In double arithmetic this difference is slightly above 5.2, and the expected text
             // keeps it as 5,20000000000002 instead of rounding; the label "a<b" comes out escaped
             // as "a&lt;b".
             m.addXY(0, 0, 185.3 - 180.1, "a<b");
             m.addXY(0, 1, 200, "t1");
             m.addXY(1, 0, -0.25, "x");
             for (int p = 0; p < 3; ++p)
                 m.addXY(15, p, 1e-7, "y");
         },
         {"<tr>", "<td width=64>a&lt;b</td>", "<td class=xl68 width=64>5,20000000000002</td>",
          "<td class=xl68 width=64>-0,25</td>", "<td class=xl68 width=64>1E-7</td>", "</tr>", "<tr>",
          "<td width=64>t1</td>", "<td class=xl68 width=64>200</td>", "<td class=xl68 width=64>1E-7</td>",
          "</tr>"}},
        {"a hidden T1 still gives the rows and their times",
         [](ChartModel& m) {
             // T1 is hidden but still gives one row with its time "10:00"; only series 8, which is
             // active, adds a cell (300).
             m.addXY(0, 0, 180, "10:00");
             m.setActive(0, false);
             m.addXY(8, 0, 300, "10:00");
         },
         {"<tr>", "<td width=64>10:00</td>", "<td class=xl68 width=64>300</td>", "</tr>"}},
        {"other series than the ten temperatures never show",
         [](ChartModel& m) {
             // Every line-kind series outside kExportedSeries gets the value 9 at point 0; the
             // expected row holds only the 1 of series 0.
             m.addXY(0, 0, 1, "t");
             for (int s = 0; s < ChartModel::kSeriesCount; ++s)
                 if (std::find(report::kExportedSeries.begin(), report::kExportedSeries.end(), s) ==
                         report::kExportedSeries.end() &&
                     m.series(s).kind == cycle::SeriesKind::Line)
                     m.addXY(s, 0, 9, "t");
         },
         {"<tr>", "<td width=64>t</td>", "<td class=xl68 width=64>1</td>", "</tr>"}},
    };
    for (const Case& c : cases) {
        // A new model per case, so active flags and points from one case never reach the next.
        ChartModel model;
        c.setUp(model);
        EXPECT_EQ(report::temperatureTable(model), kHeader + c.rows) << c.what;
    }
}

// Only series 0 stays active, so the single row holds the time 22:58 and one value cell.
TEST_F(ExportTest, SpreadsheetIsTheOfficeTableInLowerCase) {
    ChartModel model;
    model.addXY(0, 0, 180.5, "22:58");
    for (int s : report::kExportedSeries)
        if (s != 0) model.setActive(s, false);
    // The whole page is lower-cased, namespace addresses, sheet name and header captions included
    // ("date", "t1").
    const QStringList expected{
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
        "xmlns=\"http://www.w3.org/tr/rec-html40\">",
        "<head>",
        "<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1252\">",
        "<!--[if gte mso 9]><xml>",
        "<x:excelworkbook>",
        "<x:excelworksheets>",
        "<x:excelworksheet>",
        "<x:name>sheet1</x:name>",
        "<x:worksheetoptions>",
        "<x:selected/>",
        "<x:panes>",
        "<x:pane>",
        "<x:number>3</x:number>",
        "<x:activerow>3</x:activerow>",
        "</x:pane>",
        "</x:panes>",
        "<x:protectcontents>false</x:protectcontents>",
        "<x:protectobjects>false</x:protectobjects>",
        "<x:protectscenarios>false</x:protectscenarios>",
        "</x:worksheetoptions>",
        "</x:excelworksheet>",
        "</x:excelworksheets>",
        "</x:excelworkbook>",
        "</xml><![endif]-->",
        "</head>",
        "<body>",
        "<table x:str>",
        "<tr><td>date</td><td>t1</td><td>t2</td><td>t3</td><td>t4</td><td>t5</td><td>t6</td>",
        "<td>t7</td><td>t8</td><td>t9</td></tr>",
        "<tr>",
        "<td width=64>22:58</td>",
        "<td class=xl68 width=64>180,5</td>",
        "</tr>",
        "</table>",
        "</body>",
        "</html>",
    };
    EXPECT_EQ(report::spreadsheetLines(model), expected);
}

TEST_F(ExportTest, ExportedBytesAreAsciiWithCharacterReferences) {
    // Each line, the empty one and the last included, ends in CRLF; letters outside ASCII become
    // decimal code point references, for example ó as &#243;.
    EXPECT_EQ(report::exportedBytes({"a", "", "protokół ż"}), "a\r\n\r\nprotok&#243;&#322; &#380;\r\n");
    // A character beyond the basic plane is one reference, not two halves.
    EXPECT_EQ(report::exportedBytes({QString::fromUtf8("x\xF0\x9F\x94\xA5")}), "x&#128293;\r\n");
}

// A fixed date and the captions T1 to T9 keep the expected protocol texts independent of the
// current day.
ProtocolFields defaultFields() {
    ProtocolFields f;
    f.today = "05.03.2026";
    for (int i = 0; i < 9; ++i)
        f.channels.at(i) = QStringLiteral("T%1").arg(i + 1);
    return f;
}

// channelOrder gives, for each of the nine selectors, the index of the caption it picks; the
// captions come out lower-cased as t1 to t9.
TEST_F(ExportTest, ProtocolPlaceholdersAreFilledInOrderEscapedAndLowerCase) {
    struct Case {
        const char* what;
        QString model, serial;
        std::array<int, 9> channelOrder; // caption index per selector
        QString templateLine, expected;
    } cases[] = {
        {"all placeholders",
         "KX-200",
         "SN 0042",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "Model modelxxx nr serialnumberarea z dnia dmg: x110 x111 x112 x113 x114 x115 x116 x117 x118",
         "model kx-200 nr sn 0042 z dnia 05.03.2026: t1 t2 t3 t4 t5 t6 t7 t8 t9"},
        {"the template is lower-cased before matching",
         "M",
         "S",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "MODELXXX SerialNumberArea DMG X110",
         "m s 05.03.2026 t1"},
        {"empty texts leave their placeholders",
         "",
         "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "modelxxx serialnumberarea",
         "modelxxx serialnumberarea"},
        {"the date replaces dmg inside the model text",
         "Piec DMG-7",
         "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "<b>modelxxx</b>",
         "<b>piec 05.03.2026-7</b>"},
        {"channel names replace x110..x118 inside the serial number",
         "",
         "AB-x110-X118",
         {8, 1, 2, 3, 4, 5, 6, 7, 0},
         "serialnumberarea",
         "ab-t9-t1"},
        {"a serial number cannot add markup",
         "",
         "<script>alert('x')</script>",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "<td>serialnumberarea</td>",
         "<td>&lt;script&gt;alert('x')&lt;/script&gt;</td>"},
        {"nor can a model",
         "A&B \"<i>\"",
         "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "<p title=\"modelxxx\">",
         "<p title=\"a&amp;b &quot;&lt;i&gt;&quot;\">"},
        {"selectors pick the captions", "", "", {2, 2, 2, 2, 2, 2, 2, 2, 3}, "x110 x117 x118", "t3 t3 t4"},
        // A spreadsheet program opens the page as a sheet: typed text never becomes a formula.
        {"a model that is a formula stays text",
         "=HYPERLINK(\"http://x\",\"y\")",
         "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "<td>modelxxx</td>",
         "<td>'=hyperlink(&quot;http://x&quot;,&quot;y&quot;)</td>"},
        {"so does a serial number starting with +",
         "",
         "+48 600",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "<td>serialnumberarea</td>",
         "<td>'+48 600</td>"},
        {"with -", "", "-5", {0, 1, 2, 3, 4, 5, 6, 7, 8}, "<td>serialnumberarea</td>", "<td>'-5</td>"},
        {"with @",
         "",
         "@SUM(A1)",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "<td>serialnumberarea</td>",
         "<td>'@sum(a1)</td>"},
        {"with a tab", "", "\tx", {0, 1, 2, 3, 4, 5, 6, 7, 8}, "<td>serialnumberarea</td>", "<td>'\tx</td>"},
        {"with a carriage return",
         "",
         "\r=1",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "<td>serialnumberarea</td>",
         "<td>'\r=1</td>"},
        {"or after blanks a table drops",
         "  =1+1",
         "",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "<td>modelxxx</td>",
         "<td>'  =1+1</td>"},
        {"signs further in are plain text",
         "A=B-C",
         "KX-200",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "modelxxx serialnumberarea",
         "a=b-c kx-200"},
    };
    for (const Case& c : cases) {
        ProtocolFields f = defaultFields();
        f.model = c.model;
        f.serial = c.serial;
        // Selector i gets caption T(channelOrder[i] + 1); with {8, 1, ..., 0}, x110 becomes t9 and
        // x118 becomes t1.
        for (int i = 0; i < 9; ++i)
            f.channels.at(i) = QStringLiteral("T%1").arg(c.channelOrder.at(i) + 1);
        // The template line sits between "<body>" and "<div>", with an empty model; only the first
        // three lines are checked here, and the picture and table that follow are checked by the
        // next protocol test.
        const QStringList lines =
            report::protocolLines({"<body>", c.templateLine, "<div>"}, f, ChartModel(), "p.jpg");
        ASSERT_GE(lines.size(), 3) << c.what;
        EXPECT_EQ(lines.at(0), "<body>") << c.what;
        EXPECT_EQ(lines.at(1), c.expected) << c.what;
        EXPECT_EQ(lines.at(2), "<div>") << c.what;
    }
}

// Names in the CSV's header are text whatever a language file calls a series; the figures, minus
// signs included, stay numbers.
TEST_F(ExportTest, CsvHeaderNamesNeverReadAsFormulas) {
    // The first column's name and "@T2" start with signs a spreadsheet reads as formulas; "T3" is
    // plain and must stay unchanged.
    report::CycleReport r;
    r.columns = {{0, "=cmd|' /C calc'!A0", "°C", 0}, {1, "@T2", "°C", 0}, {1, "T3", "°C", 0}};
    r.rows = {{QDateTime(QDate(2026, 3, 5), QTime(6, 0)), 0, {-5.5, 1, 2}}};
    // The comparison starts after the first three bytes of csvBytes, and the rest is split on
    // CRLF.
    const QStringList lines = QString::fromUtf8(report::csvBytes(r, u',').mid(3)).split("\r\n");
    ASSERT_GE(lines.size(), 2);
    // Fields are separated by ';', each name is followed by its unit in brackets, and only names
    // starting with a formula sign get the leading apostrophe.
    EXPECT_EQ(lines[0], "Date and time;Elapsed [s];'=cmd|' /C calc'!A0 [°C];'@T2 [°C];T3 [°C]");
    EXPECT_EQ(lines[1], "2026-03-05T06:00:00;0;-5,5;1;2");
}

// The template is given in upper case, so the expected lines also show that the template is
// lower-cased.
TEST_F(ExportTest, ProtocolEndsWithPictureClosedDivAndTable) {
    ChartModel model;
    model.addXY(0, 0, 181.25, "00:00");
    const QStringList lines =
        report::protocolLines({"<HTML><BODY>", "<DIV>"}, defaultFields(), model, "raport #1 ż.jpg");
    QStringList table = report::temperatureTable(model);
    for (QString& l : table)
        l = l.toLower();
    // The picture name is percent-encoded from UTF-8 and lower-cased: space as %20, # as %23, ż as
    // %c5%bc; "</div>" then closes the template's open div before the table.
    EXPECT_EQ(lines, QStringList({"<html><body>", "<div>",
                                  "<center><img src=\"raport%20%231%20%c5%bc.jpg\"></center>",
                                  "</div><table x:str>"}) +
                         table + QStringList({"</table>", "</body>", "</html>"}));
}

TEST_F(ExportTest, PicturePathIsLowerCaseBesideTheProtocol) {
    // Only the file name is lower-cased, and ".jpg" is appended even after a name that already has
    // a dot.
    EXPECT_EQ(report::protocolPicturePath("/Home/Op/Raport PIECA.v2"), "/Home/Op/raport pieca.v2.jpg");
    EXPECT_EQ(report::protocolPicturePath("raport"), "raport.jpg");
}

// Both exports append their extension even when the given name already ends in one, giving
// "Report.xls.xls" and "chart.png.bmp".
TEST_F(ExportTest, SpreadsheetAndBitmapTakeTheExtensionWhateverTheName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChartModel model;
    fillAll(model, 3);

    const QString name = dir.filePath("Report.xls");
    // The saved bytes must equal exportedBytes of spreadsheetLines, and no file under the bare
    // name may appear.
    const ExportResult sheet = report::exportSpreadsheet(model, name);
    EXPECT_EQ(sheet.written, QStringList{name + ".xls"});
    EXPECT_EQ(sheet.messages,
              QStringList{"Zapisano arkusz do pliku " + QDir::toNativeSeparators(name) + ".xls"});
    // The file content is checked byte for byte against the encoder, and must hold no upper-case
    // letter.
    const QByteArray bytes = readAll(name + ".xls");
    EXPECT_EQ(bytes, report::exportedBytes(report::spreadsheetLines(model)));
    EXPECT_FALSE(hasUpperCase(bytes));
    EXPECT_FALSE(QFileInfo::exists(name));

    chartview::ChartView view;
    view.resize(640, 400);
    view.setModel(&model);
    // The bitmap takes the view's size, 640 by 400, starts with the BMP signature "BM", and leaves
    // no message.
    const ExportResult bitmap = printout::exportBitmap(view, dir.filePath("chart.png"));
    EXPECT_EQ(bitmap.written, QStringList{dir.filePath("chart.png.bmp")});
    EXPECT_TRUE(bitmap.messages.isEmpty());
    EXPECT_TRUE(readAll(dir.filePath("chart.png.bmp")).startsWith("BM"));
    EXPECT_EQ(QImage(dir.filePath("chart.png.bmp"), "BMP").size(), QSize(640, 400));

    // The live view hands over a picture of its whole main area instead.
    QImage area(300, 200, QImage::Format_RGB32);
    area.fill(Qt::darkCyan);
    // An image given directly is written as is; the pixel check shows its colour survives the BMP
    // round trip.
    report::exportBitmap(area, dir.filePath("live"));
    EXPECT_EQ(QImage(dir.filePath("live.bmp"), "BMP").pixel(10, 10), QColor(Qt::darkCyan).rgb());

    // A target in a folder that does not exist throws, and the folder is not created.
    EXPECT_THROW(report::exportSpreadsheet(model, dir.filePath("missing/report")), Error);
    EXPECT_THROW(printout::exportBitmap(view, dir.filePath("missing/chart")), Error);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

// Every src attribute of a page, as the browser reads it (character references and percent
// escapes decoded), resolved against the page's folder.
QStringList imageSources(const QString& page) {
    // The page is ASCII with character references, so reading it as Latin-1 loses nothing.
    const QString text = QString::fromLatin1(readAll(page));
    QStringList out;
    static const QRegularExpression src(QStringLiteral("src=\"([^\"]*)\""));
    // References are decoded first and percent escapes after, as UTF-8; for example "%c5%bc" turns
    // into ż, which is then found as a file beside the page.
    static const QRegularExpression ref(QStringLiteral("&#(\\d+);"));
    for (const auto& m : src.globalMatch(text)) {
        QString value = m.captured(1);
        QString decoded;
        qsizetype last = 0;
        for (const auto& r : ref.globalMatch(value)) {
            decoded += value.mid(last, r.capturedStart() - last) + QChar(r.captured(1).toInt());
            last = r.capturedEnd();
        }
        decoded += value.mid(last);
        // Each source is resolved against the page's own folder, and the resulting path is what a
        // case-sensitive file system must find.
        out.append(QFileInfo(page).absolutePath() + u'/' + QUrl::fromPercentEncoding(decoded.toUtf8()));
    }
    return out;
}

class ProtocolExportTest : public ExportTest {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on a valid
    // folder.
    void SetUp() override {
        ExportTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        model.setChartTitle("Komora robocza");
        // Four points per series, and an 800 by 450 view whose size the exported JPEG must have.
        fillAll(model, 4);
        view.resize(800, 450);
        view.setModel(&model);
        fields = defaultFields();
    }

    QTemporaryDir dir;
    ChartModel model;
    chartview::ChartView view;
    ProtocolFields fields;
};

TEST_F(ProtocolExportTest, WritesPageJpegAndImagesThatResolveAfterLowerCasing) {
    fields.model = "Piec DMG";
    fields.serial = "<script>SN</script>";
    const QString name = dir.filePath("Raport Pieca");
    const ExportResult r = printout::exportProtocol(view, kDist, fields, name);

    // The page keeps the given name's case ("Raport Pieca.htm"), while the picture beside it is
    // lower-cased; written lists the picture, the page, then the three copied images.
    const QString picture = dir.filePath("raport pieca.jpg"), page = name + ".htm";
    EXPECT_EQ(r.written, QStringList({picture, page, dir.filePath("Data/image001.jpg"),
                                      dir.filePath("Data/image002.jpg"), dir.filePath("Data/image003.jpg")}));
    EXPECT_EQ(r.messages, QStringList{"Zapisano protokol do pliku " + QDir::toNativeSeparators(page)});

    const QByteArray jpeg = readAll(picture);
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    QImageReader reader(picture);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(800, 450));

    const QByteArray html = readAll(page);
    // The serial number's markup must arrive only escaped, and no placeholder may remain in the
    // page.
    EXPECT_FALSE(hasUpperCase(html));
    EXPECT_TRUE(html.contains("piec 05.03.2026"));
    EXPECT_TRUE(html.contains("&lt;script&gt;sn&lt;/script&gt;"));
    EXPECT_FALSE(html.contains("<script>"));
    for (const char* placeholder : {"modelxxx", "serialnumberarea", "dmg", "x110", "x114", "x118"})
        EXPECT_FALSE(html.contains(placeholder)) << placeholder;
    EXPECT_TRUE(html.endsWith("</table>\r\n</body>\r\n</html>\r\n"));

    // The chart picture and the template's three images, as a browser on a case-sensitive file
    // system looks them up.
    const QStringList sources = imageSources(page);
    // Four sources are expected: the chart picture and the template's three images, each of which
    // must exist.
    ASSERT_EQ(sources.size(), 4);
    for (const QString& source : sources)
        EXPECT_TRUE(QFileInfo(source).isFile()) << source.toStdString();
    EXPECT_TRUE(sources.contains(picture));
    for (const char* image : {"image001.jpg", "image002.jpg", "image003.jpg"})
        EXPECT_EQ(readAll(dir.filePath("Data/") + image), readAll(kDist + "Data/" + image)) << image;
}

// The second export finds Data already there, reports "Directory exists" first, and copies the
// images again over the stale one.
TEST_F(ProtocolExportTest, ASecondExportSaysDirectoryExistsAndRenewsTheImages) {
    const QString name = dir.filePath("p");
    printout::exportProtocol(view, kDist, fields, name);
    // The stale bytes stand in for an outdated image; after the second export it must match the
    // dist copy again.
    writeFile(dir.filePath("Data/image002.jpg"), "stale");
    model.addXY(0, 4, 1, "later");
    const ExportResult again = printout::exportProtocol(view, kDist, fields, name);
    // The new point labelled "later" must show in the renewed page's table, and the messages end
    // with the saved-page line.
    EXPECT_EQ(again.messages, QStringList({"Directory exists", "Zapisano protokol do pliku " +
                                                                   QDir::toNativeSeparators(name) + ".htm"}));
    EXPECT_EQ(readAll(dir.filePath("Data/image002.jpg")), readAll(kDist + "Data/image002.jpg"));
    EXPECT_TRUE(readAll(name + ".htm").contains("<td width=64>later</td>"));
}

// Each missing or failing part adds its own message, and the page is still written and reported at
// the end.
TEST_F(ProtocolExportTest, FolderAndCopyTroubleIsReportedPerStepAndThePageStands) {
    // A program folder with the template but without the second image.
    QTemporaryDir program;
    QDir(program.path()).mkpath("Data");
    QFile::copy(kDist + "Data/Protocol.dat", program.filePath("Data/Protocol.dat"));
    QFile::copy(kDist + "Data/image001.jpg", program.filePath("Data/image001.jpg"));
    QFile::copy(kDist + "Data/image003.jpg", program.filePath("Data/image003.jpg"));

    const QString second = program.filePath("Data/image002.jpg");
    struct Case {
        const char* what;
        bool dataIsAFile;
        QStringList messages; // before the closing message
        std::function<void()> secondImage = [] {};
    } cases[] = {
        {"missing image", false, {"Error copying file image002.jpg"}},
        {"a file named Data where the folder belongs",
         true,
         {"Error creating directory " + QDir::toNativeSeparators(dir.path() + "/x/Data/"),
          "Error copying file image001.jpg", "Error copying file image002.jpg",
          "Error copying file image003.jpg"}},
        // Refused at once: a FIFO would hold the export for good, a device would read without end.
        {"a FIFO in place of an image",
         false,
         {"Error copying file image002.jpg"},
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(second).constData(), 0600), 0); }},
        {"a link to a device in place of an image",
         false,
         {"Error copying file image002.jpg"},
         [&] { ASSERT_TRUE(QFile::link("/dev/zero", second)); }},
    };
    // Each case removes and rebuilds the target folder and the second image, so no case sees files
    // left by another.
    for (const Case& c : cases) {
        QFile::remove(second);
        c.secondImage();
        // removeRecursively deletes the temporary folder itself; mkpath on x creates it again.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.filePath("x"));
        // A file named Data makes the folder creation fail, and then every one of the three copies
        // fails.
        if (c.dataIsAFile) writeFile(dir.filePath("x/Data"), "not a folder");
        const QString name = dir.filePath("x/report");
        const ExportResult r = printout::exportProtocol(view, program.path(), fields, name);
        EXPECT_EQ(r.messages, c.messages + QStringList{"Zapisano protokol do pliku " +
                                                       QDir::toNativeSeparators(name) + ".htm"})
            << c.what;
        EXPECT_TRUE(QFileInfo(name + ".htm").isFile()) << c.what;
        // The failed image must never be listed as written, whatever the cause of the failure.
        EXPECT_FALSE(r.written.contains(dir.filePath("x/Data/image002.jpg"))) << c.what;
    }
}

// The page shows the picture beside it: a disk that fills up while the new pair is written
// leaves the old pair whole, not a new picture under an old page.
TEST_F(ProtocolExportTest, ADiskThatFillsUpLeavesTheOldPageAndPictureTogether) {
    // 3996 more points for T1 make the page's table larger than the JPEG, which the limit below
    // depends on.
    for (int p = 4; p < 4000; ++p)
        model.addXY(0, p, 100 + p % 50, QStringLiteral("1:%1").arg(p));
    const QString name = dir.filePath("p");
    printout::exportProtocol(view, kDist, fields, name);
    const QByteArray picture = readAll(dir.filePath("p.jpg")), page = readAll(name + ".htm");
    // For example, a 100000-byte picture and a 300000-byte page give a limit of 200000: the
    // picture would fit under it, the page would not.
    ASSERT_LT(picture.size(), page.size()); // so that a limit between them fits one and not the other

    model.addXY(0, 4000, 20, "later");
    model.setChartTitle("Another cycle");
    try {
        // The limit lasts only for this block, so the export must fail while it is set, and the
        // reads after the catch run without it.
        const test::FileSizeLimit limit((picture.size() + page.size()) / 2);
        printout::exportProtocol(view, kDist, fields, name);
        ADD_FAILURE() << "no error";
    } catch (const Error&) {
    }
    EXPECT_EQ(readAll(dir.filePath("p.jpg")), picture);
    EXPECT_EQ(readAll(name + ".htm"), page);
    // QDir::Files with Hidden lists no leftover files, hidden ones included, beside the old pair;
    // the Data folder is not counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"p.htm", "p.jpg"}));
}

TEST_F(ProtocolExportTest, AnUnreadableTemplateOrTargetStopsBeforeAnythingElse) {
    QTemporaryDir empty;
    // An empty program folder has no template, so the export throws before it writes anything into
    // the target folder.
    EXPECT_THROW(printout::exportProtocol(view, empty.path(), fields, dir.filePath("p")), Error);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    EXPECT_THROW(printout::exportProtocol(view, kDist, fields, dir.filePath("missing/p")), Error);
    EXPECT_TRUE(QDir(dir.path()).isEmpty()); // no picture, page or Data folder anywhere
}

// The protocol export relies on this layout: each placeholder is replaced once, and the one open
// div is closed by "</div><table x:str>".
TEST(ProtocolTemplate, HoldsEveryPlaceholderOnceAndEndsInAnOpenDiv) {
    QFile file(kDist + "Data/Protocol.dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll()).toLower();
    for (const char* placeholder : {"modelxxx", "serialnumberarea", "x110", "x111", "x112", "x113", "x114",
                                    "x115", "x116", "x117", "x118"})
        EXPECT_EQ(text.count(QLatin1String(placeholder)), 1) << placeholder;
    EXPECT_GE(text.count(QLatin1String("dmg")), 1);
    const qsizetype body = text.indexOf("<body");
    ASSERT_GE(body, 0);
    const QString inBody = text.mid(body);
    // Inside the body there must be exactly one more opening div than closing ones, namely the
    // last line's open div.
    EXPECT_EQ(inBody.count("<div"), inBody.count("</div>") + 1);
    EXPECT_TRUE(text.trimmed().endsWith("<div class=\"wykres\">"));
}

} // namespace

// A period report that cannot be written whole (a full disk) is a failure, and the report saved
// before stays as it was: the new one takes its place only once it is complete.
TEST(PeriodReportFile, AFailedWriteKeepsTheOldReport) {
    // The separator is set by hand here because this test has no fixture, and it is set back to
    // the dot at the end.
    num::setDecimalSeparator(u',');
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("oven"));
    for (const char* name : {"oven/P0001.csv", "oven/P0002.csv"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/probes-cycle.csv"), dir.filePath(name)));
    report::PeriodInput in;
    in.ovenFolder = dir.filePath("oven") + u'/';
    in.from = QDate(2024, 3, 1);
    in.to = QDate(2024, 3, 31);
    in.decimalSeparator = u',';
    // Both copies of the fixture must fall in March 2024, with the last day of the month given as
    // the current date.
    const QStringList files = report::periodFiles(in.ovenFolder, in.from, in.to, QDate(2024, 3, 31));
    ASSERT_EQ(files.size(), 2);
    const QString name = dir.filePath("period");
    printout::exportPeriodPdf(in, {files.first()}, name);
    const QByteArray before = readAll(name + ".pdf");
    ASSERT_GT(before.size(), 4000);
    try {
        // The limit lets the earlier one-cycle report size plus 1000 bytes through, which is less
        // than a report of both cycles needs.
        const test::FileSizeLimit limit(before.size() + 1000); // less than two cycles' report
        printout::exportPeriodPdf(in, files, name);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("period.pdf")) << e.text().toStdString();
    }
    // The old report must stay byte for byte, and no partly written file may remain beside it.
    EXPECT_EQ(readAll(name + ".pdf"), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"period.pdf"});
    num::setDecimalSeparator(u'.');
}
