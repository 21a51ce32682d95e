// The window program: creates the main window, the calendar window and the wait panel in this
// order and runs until the main window closes.
#include "shell/hugepages.h"
#include "ui/guiplatform.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    zunel::memory::preferHugePages(argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zunel"));
    QApplication::setApplicationDisplayName(QStringLiteral("MOVEK Zunel"));
    if (QGuiApplication::platformName().isEmpty()) {
        std::fprintf(stderr, "zunel: no display\n");
        return 1;
    }
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption drive(
        QStringLiteral("removable-drive"),
        QStringLiteral("Treat FOLDER as one more removable drive (a copy of a controller's drive)."),
        QStringLiteral("FOLDER"));
    options.addOption(drive);
    const QCommandLineOption folder(QStringLiteral("program-folder"),
                                    QStringLiteral("The program folder (default: the executable's)."),
                                    QStringLiteral("DIR"));
    options.addOption(folder);
    options.addPositionalArgument(QStringLiteral("FILE"),
                                  QStringLiteral("A cycle file to open, as the file dialog opens it."),
                                  QStringLiteral("[FILE]"));
    options.process(app);
    zunel::ui::GuiPlatform platform(
        options.isSet(folder) ? QFileInfo(options.value(folder)).absoluteFilePath() : QString());
    QStringList extra;
    for (const QString& folder : options.values(drive))
        extra.append(QFileInfo(folder).absoluteFilePath());
    platform.setExtraDrives(extra);
    zunel::ui::MainWindow window(platform);
    window.show();
    // Opened once the window shows, so that a message about the file has its window.
    if (!options.positionalArguments().isEmpty()) window.openFile(options.positionalArguments().first());
    return app.exec();
}
