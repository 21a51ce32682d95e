#pragma once

#include "shell/platform.h"
#include "ui/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zunel::test {

// Window tests of other things do not open the serial link.
inline ui::StartupOptions noPort() {
    ui::StartupOptions o;
    o.openSerialPort = false;
    return o;
}

// A program folder in dir with the shipped Polish language file and the given settings file, and
// the platform pointed at it.
inline void makeProgramFolder(const QTemporaryDir& dir, FixedPlatform& platform, const QByteArray& settings) {
    platform.folder = dir.path() + u'/';
    QFile::copy(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"), dir.filePath(QStringLiteral("PL.dat")));
    QFile file(dir.filePath(QStringLiteral("Data.dat")));
    if (file.open(QIODevice::WriteOnly)) file.write(settings);
}

// A Polish program folder with comma decimals, a clock late on 2026-03-05 and the gas oven
// "piec02gaz" holding the fixture cycle twice, as p0002.csv and P0010.csv (the first only when
// case is ignored).
inline void makeGasOvenFolder(const QTemporaryDir& dir, FixedPlatform& platform) {
    makeProgramFolder(dir, platform, "PL\r\n0\r\n");
    platform.separator = u',';
    platform.clock = QDateTime(QDate(2026, 3, 5), QTime(23, 30));
    QDir(dir.path()).mkpath(QStringLiteral("Data/piec02gaz"));
    const QString fixture = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");
    QFile::copy(fixture, dir.filePath(QStringLiteral("Data/piec02gaz/p0002.csv")));
    QFile::copy(fixture, dir.filePath(QStringLiteral("Data/piec02gaz/P0010.csv")));
}

} // namespace zunel::test
