// The window's remembered state: what is written is read back whole, a damaged file is passed
// over whole, and a frame is always put inside the screen.
#include "shell/windowstate.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zunel;

// Every field gets a value other than its default, and the state read back must equal it exactly.
// A file never written gives the default state and no problem text.
TEST(WindowState, WhatIsWrittenIsReadBackWhole) {
    QTemporaryDir dir;
    WindowState s;
    s.geometry = QRect(-20, 35, 1200, 800);
    s.maximized = true;
    s.oven = QStringLiteral("piec 02 gaz=ż"); // a space, "=" and a letter beyond ASCII in a name
    s.from = QDate(2026, 2, 27);
    s.to = QDate(2026, 3, 5);
    s.exportFolder = QStringLiteral("/home/op/raporty");
    s.exportType = 6;
    s.recentFiles = {QStringLiteral("/a/P0001.csv"), QStringLiteral("/b/c=d.csv")};
    s.compactList = true;
    const QString path = dir.filePath(QStringLiteral("Window.ini"));
    writeWindowState(path, s);
    const WindowStateRead read = readWindowState(path);
    EXPECT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    EXPECT_EQ(read.state, s);
    // Never saved: nothing to read, quietly.
    const WindowStateRead none = readWindowState(dir.filePath(QStringLiteral("none.ini")));
    // A missing file is not a problem; only damaged content is.
    EXPECT_TRUE(none.problem.isEmpty());
    EXPECT_EQ(none.state, WindowState());
}

// Each case is a good oven line followed by one bad line. Parsing must report a problem and return
// the default state, dropping even the good oven line.
TEST(WindowState, AFileWithAnUnreadableLineIsPassedOverWhole) {
    const struct {
        const char* bytes;
        const char* why;
    } cases[] = {
        {"oven=piec01\r\nwindow=0,0,800\r\n", "three numbers for a frame"},
        {"oven=piec01\r\nwindow=0,0,-5,600\r\n", "a negative width"},
        {"oven=piec01\r\nwindow=0,0,99999999999,600\r\n", "a width no number holds"},
        {"oven=piec01\r\nrange=2026-03-05,2026-02-01\r\n", "a range that ends before it starts"},
        {"oven=piec01\r\nrange=2026-02-30,2026-03-01\r\n", "a day no calendar has"},
        {"oven=piec01\r\nmaximized=yes\r\n", "a flag that is no 0 or 1"},
        {"oven=piec01\r\nexport_type=x\r\n", "a type that is no number"},
        {"oven=piec01\r\ncolour=blue\r\n", "an unknown key"},
        {"oven=piec01\r\n\x01\x02\xff\xfe garbage\r\n", "bytes of no text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const WindowStateRead read =
            parseWindowState(QString::fromLatin1(c.bytes).split(QStringLiteral("\r\n")));
        EXPECT_FALSE(read.problem.isEmpty());
        EXPECT_EQ(read.state, WindowState()) << "nothing of a damaged file is taken";
    }
    // The same rule read from disk: NUL bytes and bytes that are no text make the problem text
    // name the file's path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Window.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("oven=a\r\n") + QByteArray(3, '\0') + "\xff\xfe\r\n");
    f.close();
    const WindowStateRead read = readWindowState(path);
    EXPECT_TRUE(read.problem.contains(path)) << read.problem.toStdString();
    EXPECT_EQ(read.state, WindowState());
}

// withRecentFile puts the path first, removes its earlier copy and keeps at most kRecentFileCount
// entries. After kRecentFileCount + 3 additions, the newest, number kRecentFileCount + 2, is
// first.
TEST(WindowState, RecentFilesKeepTheNewestFirstOnceEach) {
    QStringList recent;
    for (int i = 0; i < kRecentFileCount + 3; ++i)
        recent = withRecentFile(recent, QStringLiteral("/f%1.csv").arg(i));
    ASSERT_EQ(recent.size(), kRecentFileCount);
    EXPECT_EQ(recent.first(), QStringLiteral("/f%1.csv").arg(kRecentFileCount + 2));
    recent = withRecentFile(recent, QStringLiteral("/f5.csv"));
    EXPECT_EQ(recent.first(), "/f5.csv");
    EXPECT_EQ(recent.count("/f5.csv"), 1);
    EXPECT_EQ(recent.size(), kRecentFileCount);
    // A path with a line break would split the file's line: it is not written.
    WindowState s;
    s.recentFiles = {QStringLiteral("/a\nb.csv"), QStringLiteral("/ok.csv")};
    // windowStateLines leaves out the path with a line break, so parsing its lines back gives only
    // /ok.csv.
    EXPECT_EQ(parseWindowState(windowStateLines(s)).state.recentFiles, QStringList{"/ok.csv"});
}

TEST(WindowState, AFrameIsPutInsideTheScreen) {
    // The free area of a 1600 x 1000 screen at scale 1.5 with a panel at the top, in logical pixels.
    const QRect screen(0, 24, 1067, 643);
    const QSize preferred(1117, 830);
    const struct {
        QRect wanted;
        QRect expected;
        const char* why;
    } cases[] = {
        {QRect(), QRect(0, 24, 1067, 643), "first start: the design size, shrunk, at the top left"},
        {QRect(100, 100, 500, 400), QRect(100, 100, 500, 400), "inside already: left as it is"},
        {QRect(900, 500, 500, 400), QRect(567, 267, 500, 400), "hanging off the right and bottom: moved in"},
        {QRect(-300, -50, 500, 400), QRect(0, 24, 500, 400), "off the left and under the panel: moved in"},
        {QRect(-10, 0, 3000, 2000), QRect(0, 24, 1067, 643), "larger than the screen: shrunk to it"},
        {QRect(5000, 5000, 300, 200), QRect(767, 467, 300, 200), "on a screen no longer there"},
    };
    // A null frame gets the preferred size, shrunk to the screen, at its top left. A frame off the
    // edge moves just far enough: for example x = 1067 - 500 = 567 and y = 24 + 643 - 400 = 267.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QRect r = fitToScreen(c.wanted, screen, preferred);
        EXPECT_EQ(r, c.expected);
        // Whatever was asked for, the result must lie wholly inside the screen's free area.
        EXPECT_TRUE(screen.contains(r));
    }
}
