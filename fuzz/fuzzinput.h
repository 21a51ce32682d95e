#pragma once

// Shared helpers of the fuzz targets: turning the fuzzer's bytes into what the program reads.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace zunel::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A folder of this process for the files a target lays out, in memory where the system has a
// RAM disk.
inline const QString& workFolder() {
    static const QString folder = [] {
        const QString base =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path =
            base + QStringLiteral("/zunel-fuzz-") + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

// The readers under test open files by path: the input is written to one file of the work folder.
inline QString writeInput(const QByteArray& content, const QString& name = QStringLiteral("input.csv")) {
    const QString path = workFolder() + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(content);
    return path;
}

// Fails the run: the fuzzer records the input that got here.
[[noreturn]] inline void mismatch(const char* what) {
    fprintf(stderr, "mismatch: %s\n", what);
    __builtin_trap();
}

} // namespace zunel::fuzz
