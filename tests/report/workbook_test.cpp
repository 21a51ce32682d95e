// The workbook against the limits of the format: rows a sheet cannot hold and texts a cell
// cannot hold are never dropped without a word.
#include "report/reports.h"
#include "shell/numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace zunel;

namespace {

// What the workbook holds, read back with Python's zip reader: per worksheet in order, its
// name, its row count and the cells of its last row; and the header block's texts by label.
QJsonObject readBack(const QString& path) {
    static const char* script = R"py(
import json, re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = re.findall(r'<sheet name="([^"]*)"', z.read("xl/workbook.xml").decode())
cell = re.compile(r'<c r="([A-Z]+)\d+"[^>]*>(?:<v>([^<]*)</v>|<is><t[^>]*>([^<]*)</t></is>)')
cells = lambda row: {col: v or t for col, v, t in cell.findall(row)}

def scan(member):
    """Rows counted as the sheet streams by; only its first and last megabyte are kept."""
    rows, head, tail = 0, b"", b""
    with z.open(member) as f:
        carry = b""
        while chunk := f.read(1 << 20):
            rows += (carry + chunk).count(b"<row ")  # a 4-byte carry holds no "<row "
            head = head or chunk
            tail = (tail + chunk)[-(1 << 20):]
            carry = chunk[-4:]
    return rows, head.decode(errors="ignore"), tail.decode(errors="ignore")

sheets, block = [], {}
for i, name in enumerate([n for n in names if n != "Chart"], 1):
    rows, head, tail = scan("xl/worksheets/sheet%d.xml" % i)
    first, last = head.find("<row "), tail[tail.rfind("<row "):]
    sheets.append({"name": name, "rows": rows, "lastRow": int(re.match(r'<row r="(\d+)"', last).group(1)),
                   "last": cells(last), "header": cells(head[first:head.find("</row>", first)])})
    if i == 1:
        for row in head[first:].split("</row>", 30)[:30]:
            c = cells(row)
            if "A" in c and "B" in c:
                block[c["A"]] = len(c["B"])
print(json.dumps({"names": names, "sheets": sheets, "blockLengths": block}))
)py";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    p.waitForFinished(300000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

// A recording of two weeks, a reading a second, and an oven model pasted in by mistake: the
// rows beyond the first sheet go on on a second one, the model is cut to what a cell holds, and
// the export says both.
TEST(WorkbookLimits, RowsGoOnOnFurtherSheetsAndCutTextsAreSaid) {
#ifdef ZUNEL_SANITIZED_BUILD
    GTEST_SKIP() << "a million rows are written and read back in the plain build; here they would only take minutes";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    report::CycleReport r;
    r.oven = "piec01olej";
    r.cycleNumber = "0001";
    r.fileName = "P0001.csv";
    r.heating = "olej";
    r.consumptionUnit = "kg";
    r.model = QString(40000, u'M');
    r.columns = {{0, "T1", "°C", 0xFF0000}};
    const qsizetype n = 1048576 + 1000;
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    r.rows.resize(n);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (qsizetype i = 0; i < n; ++i) {
        r.rows[i].time = start.addSecs(i);
        r.rows[i].elapsed = i;
        // A value on a few rows only keeps the file small; the last row's says it arrived.
        r.rows[i].values = {i == n - 1 ? 181.5 : i % 250000 == 0 ? double(i) : nan};
    }
    r.start = r.rows.first().time;
    r.end = r.rows.last().time;

    const report::ExportResult result = report::exportXlsx(r, dir.filePath("big"));
    ASSERT_EQ(result.messages.size(), 3) << result.messages.join('\n').toStdString();
    EXPECT_TRUE(
        result.messages[0].startsWith("The table has 1049576 rows, more than a sheet holds: it goes on "
                                      "from sheet \"Cycle\" on Cycle 2."))
        << result.messages[0].toStdString();
    EXPECT_EQ(result.messages[1],
              "Oven model is cut to its first 32766 of 40000 characters (sheet \"Cycle\", "
              "cell B10): a cell holds no more.");

    const QJsonObject book = readBack(dir.filePath("big.xlsx"));
    EXPECT_EQ(book["names"].toArray(), QJsonArray({"Cycle", "Cycle 2", "Chart"}));
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject first = sheets[0].toObject(), second = sheets[1].toObject();
    EXPECT_EQ(first["lastRow"].toInt(), 1048576); // full to its last row
    // Every data row is on one of them: below the first sheet's header block (eleven lines, an
    // empty one, the table's header row) and below the second's header row.
    EXPECT_EQ(first["rows"].toInt() - 12 + second["rows"].toInt() - 1, n);
    EXPECT_EQ(second["header"].toObject()["C"].toString(), "T1 [°C]");
    EXPECT_EQ(second["last"].toObject()["C"].toString(), "181.5");
    EXPECT_EQ(book["blockLengths"].toObject()["Oven model"].toInt(), 32767); // 32766 and "…"
}
