#include "report/export.h"
#include "report/exportcycle.h"
#include "shell/texts.h"

#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace zunel::report {


namespace {

void lowerAll(QStringList& lines) {
    for (QString& line : lines)
        line = line.toLower();
}

// Index of the last folder separator of a path as the save dialog gives it, -1 when none.
qsizetype lastSeparator(const QString& path) {
#ifdef Q_OS_WIN
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
#else
    return path.lastIndexOf(u'/');
#endif
}

// The folder part of a path, with its trailing separator; empty for a bare file name.
QString folderPart(const QString& path) {
    return path.left(lastSeparator(path) + 1);
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString inertText(const QString& typed) {
    if (typed.isEmpty()) return typed;
    const QChar first = typed.front();
    qsizetype i = 0;
    while (i < typed.size() && typed.at(i).isSpace())
        ++i;
    const QChar lead = i < typed.size() ? typed.at(i) : QChar();
    const bool formula =
        first == u'\t' || first == u'\r' || lead == u'=' || lead == u'+' || lead == u'-' || lead == u'@';
    return formula ? u'\'' + typed : typed;
}

QStringList temperatureTable(const cycle::ChartModel& model) {
    QStringList lines{
        QStringLiteral("<tr><td>Date</td><td>T1</td><td>T2</td><td>T3</td><td>T4</td><td>T5</td><td>T6</td>"),
        QStringLiteral("<td>T7</td><td>T8</td><td>T9</td></tr>"),
    };
    const int t1Points = model.pointCount(cycle::series::T1);
    const int rows = std::max(1, t1Points); // an empty chart still gets its one empty row
    lines.reserve(2 + rows * (3 + static_cast<int>(kExportedSeries.size())));
    const QString rowStart = QStringLiteral("<tr>"), rowEnd = QStringLiteral("</tr>");
    const QString dateCell = QStringLiteral("<td width=64>"),
                  valueCell = QStringLiteral("<td class=xl68 width=64>"), cellEnd = QStringLiteral("</td>");
    for (int p = 0; p < rows; ++p) {
        lines.append(rowStart);
        const QString label = p < t1Points ? model.xLabel(cycle::series::T1, p) : QString();
        lines.append(dateCell + label.toHtmlEscaped() + cellEnd);
        for (const int s : kExportedSeries)
            if (model.isActive(s) && model.pointCount(s) > p) {
                // A gap in a live series (the link was down) is an empty cell, not a number.
                const double y = model.yValue(s, p);
                lines.append(valueCell + (std::isnan(y) ? QString() : num::formatGeneral(y)) + cellEnd);
            }
        lines.append(rowEnd);
    }
    return lines;
}

QStringList spreadsheetLines(const cycle::ChartModel& model) {
    QStringList lines{
        QStringLiteral("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                       "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
                       "xmlns=\"http://www.w3.org/TR/REC-html40\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
        QStringLiteral("<!--[if gte mso 9]><xml>"),
        QStringLiteral("<x:ExcelWorkbook>"),
        QStringLiteral("<x:ExcelWorksheets>"),
        QStringLiteral("<x:ExcelWorksheet>"),
        QStringLiteral("<x:Name>Sheet1</x:Name>"),
        QStringLiteral("<x:WorksheetOptions>"),
        QStringLiteral("<x:Selected/>"),
        QStringLiteral("<x:Panes>"),
        QStringLiteral("<x:Pane>"),
        QStringLiteral("<x:Number>3</x:Number>"),
        QStringLiteral("<x:ActiveRow>3</x:ActiveRow>"),
        QStringLiteral("</x:Pane>"),
        QStringLiteral("</x:Panes>"),
        QStringLiteral("<x:ProtectContents>False</x:ProtectContents>"),
        QStringLiteral("<x:ProtectObjects>False</x:ProtectObjects>"),
        QStringLiteral("<x:ProtectScenarios>False</x:ProtectScenarios>"),
        QStringLiteral("</x:WorksheetOptions>"),
        QStringLiteral("</x:ExcelWorksheet>"),
        QStringLiteral("</x:ExcelWorksheets>"),
        QStringLiteral("</x:ExcelWorkbook>"),
        QStringLiteral("</xml><![endif]-->"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<table x:str>"),
    };
    lines += temperatureTable(model);
    lines += QStringList{QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
    // Every exported text is lower case, markup included, whatever was typed or loaded: sheets
    // and protocols of this program always look alike, and whatever reads them can rely on it.
    lowerAll(lines);
    return lines;
}

QStringList protocolLines(const QStringList& templateLines, const ProtocolFields& fields,
                          const cycle::ChartModel& model, const QString& pictureFile) {
    // The text is lower case before and after every replacement, values included, and each
    // replacement runs over the whole text, so a placeholder that turns up inside an earlier
    // value is filled too (a model named "...DMG" shows the date there). Values are escaped: a
    // model or serial number can never add markup to the page, nor a formula to the sheet a
    // spreadsheet program makes of the page.
    QString text = templateLines.join(u'\n').toLower();
    const auto fill = [&text](QLatin1String placeholder, const QString& value) {
        text.replace(placeholder, inertText(value).toHtmlEscaped().toLower());
    };
    if (!fields.model.isEmpty()) fill(QLatin1String("modelxxx"), fields.model);
    fill(QLatin1String("dmg"), fields.today);
    if (!fields.serial.isEmpty()) fill(QLatin1String("serialnumberarea"), fields.serial);
    static const QLatin1String channelPlaceholders[9] = {
        QLatin1String("x110"), QLatin1String("x111"), QLatin1String("x112"),
        QLatin1String("x113"), QLatin1String("x114"), QLatin1String("x115"),
        QLatin1String("x116"), QLatin1String("x117"), QLatin1String("x118")};
    for (int i = 0; i < 9; ++i)
        fill(channelPlaceholders[i], fields.channels.at(i));

    QStringList lines;
    if (!templateLines.isEmpty()) lines = text.split(u'\n');
    // The picture lies beside the protocol, so a relative reference finds it wherever the two
    // are moved together; percent-encoding keeps spaces, '#' and the like in a name harmless.
    lines.append(QStringLiteral("<center><img src=\"%1\"></center>")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(pictureFile)))
                     .toLower());
    lines.append(QStringLiteral("</div><table x:str>"));
    QStringList table = temperatureTable(model);
    lowerAll(table);
    lines += table;
    lines += QStringList{QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
    return lines;
}

QByteArray exportedBytes(const QStringList& lines) {
    QByteArray out;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QString& line : lines) {
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = line.at(i).unicode();
            if (c < 0x80) {
                out += static_cast<char>(c);
                continue;
            }
            char32_t code = c;
            if (QChar::isHighSurrogate(c) && i + 1 < n && line.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, line.at(++i).unicode());
            out += "&#";
            out += QByteArray::number(static_cast<quint32>(code));
            out += ';';
        }
        out += "\r\n";
    }
    return out;
}

QString protocolPicturePath(const QString& name) {
    const qsizetype sep = lastSeparator(name);
    return name.left(sep + 1) + name.mid(sep + 1).toLower() + QStringLiteral(".jpg");
}

ExportResult exportSpreadsheet(const cycle::ChartModel& model, const QString& name) {
    const QString path = exportFileName(ExportKind::Spreadsheet, name);
    text::writeBytesAtomic(path, exportedBytes(spreadsheetLines(model)));
    return {{path}, {QStringLiteral("Zapisano arkusz do pliku ") + shown(path)}};
}

ExportResult exportBitmap(const QImage& picture, const QString& name) {
    const QString path = exportFileName(ExportKind::Bitmap, name);
    writeImage(picture, path, "BMP");
    return {{path}, {}};
}

ExportResult exportProtocol(const cycle::ChartModel& model, const QImage& picture,
                            const QString& programFolder, const ProtocolFields& fields, const QString& name) {
    const QString data = archiveFolderOf(programFolder);
    const QStringList templateLines = text::readProgramLines(data + QStringLiteral("Protocol.dat"));

    ExportResult result;
    const QString picturePath = protocolPicturePath(name);
    const QString protocol = exportFileName(ExportKind::Protocol, name);
    const QStringList lines = protocolLines(templateLines, fields, model, QFileInfo(picturePath).fileName());
    // The page shows the picture beside it: a new page over an old picture, or the reverse,
    // would show another cycle's chart. Both change, or neither.
    text::writeFilesTogether({{picturePath, encodeImage(picture, picturePath, "JPG")},
                              {protocol, exportedBytes(lines)}});
    result.written.append(picturePath);
    result.written.append(protocol);

    // The template's own images go into "Data" beside the protocol, where it refers to them.
    const QString folder = folderPart(name), imageFolder = folder + QStringLiteral("Data/");
    if (QFileInfo(imageFolder).isDir())
        result.messages.append(texts::tr("Directory exists"));
    else if (!QDir(folder.isEmpty() ? QStringLiteral(".") : folder).mkdir(QStringLiteral("Data")))
        result.messages.append(texts::tr("Error creating directory ") + shown(imageFolder));

    for (const QString& image :
         {QStringLiteral("image001.jpg"), QStringLiteral("image002.jpg"), QStringLiteral("image003.jpg")}) {
        // Read whole and written through a temporary file, so a failed copy never leaves half
        // an image in place of the one that was there.
        // Only a picture that is a regular file: a FIFO or a device in its place is refused at once.
        bool copied = true;
        try {
            text::writeBytesAtomic(imageFolder + image, text::readProgramFile(data + image));
        } catch (const Error&) {
            copied = false; // reported below, as the operator expects one message per image
        }
        if (copied)
            result.written.append(imageFolder + image);
        else
            result.messages.append(texts::tr("Error copying file ") + image);
    }
    result.messages.append(QStringLiteral("Zapisano protokol do pliku ") + shown(protocol));
    return result;
}

} // namespace zunel::report
