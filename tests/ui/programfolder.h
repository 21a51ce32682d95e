#pragma once

#include "shell/platform.h"
#include "ui/tform2.h"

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

} // namespace zunel::test
