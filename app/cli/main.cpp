// The headless companion: the same core as the window, driven from the command line, printing
// JSON on stdout. Errors go to stderr with exit code 1. Each command lives in the file of its
// family; this one finds the command, gives it the application it needs and runs it.
#include "common.h"

#include "shell/numbers.h"
#include "shell/texts.h"

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>

#include <shellapi.h> // needs windows.h first
#endif

namespace {

using namespace zunel::cli;

const QList<Command>& commands() {
    static const QList<Command> all = [] {
        QList<Command> list = normaliseCommands() + cycleCommands() + archiveCommands() + exportCommands() +
                              pollCommands() + indexCommands();
        std::sort(list.begin(), list.end(),
                  [](const Command& a, const Command& b) { return a.name < b.name; });
        return list;
    }();
    return all;
}

// The words as typed, the program first, as the application object would give them: the parse
// comes before there is one.
QStringList commandLineWords(int argc, char** argv) {
    QStringList words;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page; the wide command line keeps every letter of a file name.
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            words.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
        return words;
    }
#endif
    for (int i = 0; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    return words;
}

// Only a run that draws pays for a GUI application, offscreen unless a platform was chosen, so
// the rest run anywhere.
std::unique_ptr<QCoreApplication> application(int& argc, char** argv, bool draws) {
    if (!draws) return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

zunel::FixedPlatform systemPlatform() {
    zunel::FixedPlatform platform;
    zunel::SystemPlatform system;
    platform.folder = system.programFolder();
    platform.separator = system.decimalSeparator();
    platform.dateFormat = system.shortDateFormat();
    platform.timeFormat = system.longTimeFormat();
    platform.clock = system.now();
    platform.version = system.buildVersion();
    return platform;
}

int run(const CommandLine& line) {
    zunel::FixedPlatform platform = systemPlatform();
    switch (line.ask) {
    case CommandLine::Ask::Version:
        writeOut((QStringLiteral("zunel-cli ") + platform.version.toString() + u'\n').toUtf8());
        return 0;
    case CommandLine::Ask::Help:
        writeOut((line.command ? commandHelp(*line.command) : generalHelp(commands())).toUtf8());
        return 0;
    case CommandLine::Ask::Run:
        break;
    }
    applyGlobalOptions(line.arguments, platform);
    zunel::num::setDecimalSeparator(platform.decimalSeparator());
    // Every command speaks the language of the program folder, also those that read no
    // language file (normalise); a settings file that cannot be read is the session's to report.
    try {
        zunel::SettingsFile settings;
        settings.setPath(platform.programFolder() + QStringLiteral("Data.dat"));
        if (settings.load()) zunel::texts::setLanguage(settings.languageCode());
    } catch (const zunel::Error&) {
    }
    return line.command->run(line.arguments, platform);
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    try {
        const CommandLine line = parseCommandLine(commandLineWords(argc, argv), commands());
        app = application(argc, argv, line.drawsChart());
        return run(line);
    } catch (const zunel::Error& e) {
        // Every complaint ends its line, however it was worded.
        QByteArray text = e.text().toUtf8();
        if (!text.endsWith('\n')) text += '\n';
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
        return 1;
    }
}
