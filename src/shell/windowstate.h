#pragma once

#include <QDate>
#include <QRect>
#include <QString>
#include <QStringList>

namespace zunel {

// What the window remembers between starts, in a file of its own in the program folder (Data.dat
// keeps its format): where the window stood, the oven and days last shown, where and as what the
// last save went, the files opened lately and the list's entry size.
struct WindowState {
    QRect geometry; // the window's frame; empty: never saved
    bool maximized = false;
    QString oven;
    QDate from, to; // the list's days; invalid: today, as at a first start
    QString exportFolder;
    int exportType = 0;      // the save dialog's type, 1.., 0: none yet
    QStringList recentFiles; // newest first
    bool compactList = false;

    bool operator==(const WindowState&) const = default;
};

inline constexpr char16_t kWindowStateFileName[] = u"Window.ini";
inline constexpr int kRecentFileCount = 8;

struct WindowStateRead {
    WindowState state;
    // Empty when the file was whole or absent. Otherwise why it was passed over: a file with any
    // line that cannot be read is not taken at all, the window starts as the first time.
    QString problem;
};

QStringList windowStateLines(const WindowState& state);
WindowStateRead parseWindowState(const QStringList& lines);
// Never throws: an unreadable file gives the defaults and says why.
WindowStateRead readWindowState(const QString& path);
// Replaces the file whole. Throws Error.
void writeWindowState(const QString& path, const WindowState& state);

// The recent files with path put first, once, at most kRecentFileCount of them.
QStringList withRecentFile(QStringList recent, const QString& path);

// A window frame of `wanted` moved and shrunk as little as needed to lie inside `available` (the
// screen less its panels); an empty wanted gives `preferred` at its top left, shrunk alike.
QRect fitToScreen(const QRect& wanted, const QRect& available, const QSize& preferred);

} // namespace zunel
