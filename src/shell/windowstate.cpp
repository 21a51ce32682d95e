/*
 * Keeps the window's remembered state as key-value lines. windowStateLines writes only the fields
 * that hold a value. parseWindowState reads them back, checks each key, and drops the whole state
 * if any line is bad. readWindowState wraps the parse with file reading and turns every failure
 * into a problem text. withRecentFile and fitToScreen keep the recent list and put a saved frame
 * onto the screen now present.
 */
#include "shell/windowstate.h"

#include "shell/error.h"
#include "shell/keyvalues.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QFileInfo>
#include <algorithm>

namespace zunel {

namespace {

const QString kWindow = QStringLiteral("window");
const QString kMaximized = QStringLiteral("maximized");
const QString kOven = QStringLiteral("oven");
const QString kRange = QStringLiteral("range");
const QString kExportFolder = QStringLiteral("export_folder");
const QString kExportType = QStringLiteral("export_type");
const QString kRecent = QStringLiteral("recent");
const QString kCompact = QStringLiteral("compact_list");
// The one day format for both dates of the range, so the writer and the parser agree.
const QString kDay = QStringLiteral("yyyy-MM-dd");

// A value written on one line: a path with a line break in it is not kept.
bool oneLine(const QString& s) {
    return !s.contains(u'\n') && !s.contains(u'\r');
}

// Only exactly "0" or "1" is taken; anything else, such as "true", makes the line bad and leaves
// out unchanged.
bool flag(const QString& v, bool& out) {
    if (v != QLatin1String("0") && v != QLatin1String("1")) return false;
    out = v == QLatin1String("1");
    return true;
}

} // namespace

QStringList windowStateLines(const WindowState& s) {
    QStringList lines;
    // An empty frame writes no window line, so reading it back keeps the empty default that means
    // never saved.
    if (!s.geometry.isEmpty())
        lines << keyValueLine(kWindow, QStringLiteral("%1,%2,%3,%4")
                                           .arg(s.geometry.x())
                                           .arg(s.geometry.y())
                                           .arg(s.geometry.width())
                                           .arg(s.geometry.height()));
    lines << keyValueLine(kMaximized, s.maximized ? QStringLiteral("1") : QStringLiteral("0"));
    if (!s.oven.isEmpty() && oneLine(s.oven)) lines << keyValueLine(kOven, s.oven);
    if (s.from.isValid() && s.to.isValid())
        lines << keyValueLine(kRange, s.from.toString(kDay) + u',' + s.to.toString(kDay));
    if (!s.exportFolder.isEmpty() && oneLine(s.exportFolder))
        lines << keyValueLine(kExportFolder, s.exportFolder);
    // Type 0 means none chosen yet and is left out; the parser takes only 1 to 99.
    if (s.exportType > 0) lines << keyValueLine(kExportType, QString::number(s.exportType));
    for (const QString& f : s.recentFiles)
        if (oneLine(f) && !f.isEmpty()) lines << keyValueLine(kRecent, f);
    lines << keyValueLine(kCompact, s.compactList ? QStringLiteral("1") : QStringLiteral("0"));
    return lines;
}

WindowStateRead parseWindowState(const QStringList& lines) {
    WindowStateRead out;
    WindowState& s = out.state;
    QStringList bad;
    for (const KeyValue& kv : parseKeyValues(lines)) {
        const QString& v = kv.value;
        bool ok = true;
        if (kv.key == kWindow) {
            const QStringList n = v.split(u',');
            int x[4] = {};
            // toInt stops the loop at the first part that is not a number. For example,
            // "10,20,800,600" gives that rect, while "10,20,0,600" is refused for its zero width.
            ok = n.size() == 4;
            for (int i = 0; ok && i < 4; ++i)
                x[i] = n.at(i).trimmed().toInt(&ok);
            // Beyond any screen's size a frame is no frame the window ever had.
            ok = ok && x[2] > 0 && x[3] > 0 && x[2] <= 100000 && x[3] <= 100000 && std::abs(x[0]) <= 100000 &&
                 std::abs(x[1]) <= 100000;
            if (ok) s.geometry = QRect(x[0], x[1], x[2], x[3]);
        } else if (kv.key == kMaximized) {
            ok = flag(v, s.maximized);
        } else if (kv.key == kOven) {
            // Taken as written, an empty value too; the writer never writes one.
            s.oven = v;
        } else if (kv.key == kRange) {
            const QStringList d = v.split(u',');
            const QDate from = d.size() == 2 ? QDate::fromString(d.at(0), kDay) : QDate();
            const QDate to = d.size() == 2 ? QDate::fromString(d.at(1), kDay) : QDate();
            ok = from.isValid() && to.isValid() && from <= to;
            if (ok) {
                s.from = from;
                s.to = to;
            }
        } else if (kv.key == kExportFolder) {
            s.exportFolder = v;
        } else if (kv.key == kExportType) {
            s.exportType = v.toInt(&ok);
            ok = ok && s.exportType >= 1 && s.exportType <= 99;
        } else if (kv.key == kRecent) {
            // An empty entry is a bad line. A repeat, or any entry past kRecentFileCount, is
            // dropped without counting as bad.
            ok = !v.isEmpty();
            if (ok && s.recentFiles.size() < kRecentFileCount && !s.recentFiles.contains(v))
                s.recentFiles << v;
        } else if (kv.key == kCompact) {
            ok = flag(v, s.compactList);
        } else {
            // An unknown key also counts as bad, so a file with foreign lines is not used.
            ok = false;
        }
        if (!ok) bad.append(QString::number(kv.line + 1));
    }
    // Even keys read before the bad line are thrown away, so the window starts from the defaults.
    if (!bad.isEmpty()) {
        out.state = WindowState();
        out.problem = texts::tr("Lines %1 could not be read.").arg(text::lineList(bad));
    }
    return out;
}

WindowStateRead readWindowState(const QString& path) {
    // No file at all is not a problem and gives the defaults. A link whose target is gone goes on
    // to the read, which reports why it failed.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return {};
    QString why;
    try {
        WindowStateRead read = parseWindowState(text::readProgramLines(path, text::kSettingsFileLimit));
        if (read.problem.isEmpty()) return read;
        why = read.problem;
    } catch (const Error& e) {
        why = e.text();
    }
    // A new result, so a partly parsed state never comes back with a problem.
    WindowStateRead out;
    out.problem =
        texts::tr("The window's settings \"%1\" are damaged and were passed over: %2").arg(path, why);
    return out;
}

void writeWindowState(const QString& path, const WindowState& state) {
    text::writeLinesAtomic(path, windowStateLines(state));
}

// Every copy of path is removed first. For example, [a, b, c] with b gives [b, a, c].
QStringList withRecentFile(QStringList recent, const QString& path) {
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFileCount)
        recent.removeLast();
    return recent;
}

// For example, a wanted frame of (1900, 50, 800×600) on an available area of (0, 0, 1920×1080) has
// its right edge 2699 pulled to 1919, which gives (1120, 50, 800×600).
QRect fitToScreen(const QRect& wanted, const QRect& available, const QSize& preferred) {
    QRect r = wanted.isEmpty() ? QRect(QPoint(), preferred) : wanted;
    r.setWidth(std::min(r.width(), available.width()));
    r.setHeight(std::min(r.height(), available.height()));
    // Only an empty wanted frame is placed at the corner; a saved one keeps its spot unless it
    // sticks out.
    if (wanted.isEmpty()) r.moveTopLeft(available.topLeft());
    // Moved in, never out: the left and top edges win when the window is as large as the screen.
    if (r.right() > available.right()) r.moveRight(available.right());
    if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
    if (r.left() < available.left()) r.moveLeft(available.left());
    if (r.top() < available.top()) r.moveTop(available.top());
    return r;
}

} // namespace zunel
