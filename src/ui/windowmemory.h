#pragma once

#include "shell/windowstate.h"

#include <QObject>
#include <QSize>

class QMainWindow;
class QMenu;
class QPushButton;
class QCheckBox;

namespace zunel::ui {

class ArchiveBrowser;
class ExportAction;
class StatusBar;

// What the window remembers between starts (shell/windowstate.h) and the ways a file comes to
// it besides the file dialog: dropped on the window, named on the command line, picked from the
// recent files. The window's frame always fits the screen it opens on.
class WindowMemory : public QObject {
    Q_OBJECT
public:
    WindowMemory(QMainWindow& window, ArchiveBrowser& archive, ExportAction& exporter, StatusBar& status,
                 QPushButton& recentButton, QCheckBox& compactList);

    // Reads the file in the program folder and puts the window where it stood (inside the screen),
    // the oven and days back in the list, the save dialog's folder and type, the recent files.
    // A damaged file is passed over with a word on the status bar.
    void restore(const QString& programFolder, const QSize& preferred);
    // Writes what the window shows now; a file that cannot be written is named on the status bar.
    void save();
    // A cycle file was opened (dialog, drop, command line, recent files).
    void fileOpened(const QString& path);
    const WindowState& state() const { return state_; }
    // The window's frame inside its screen's free area.
    static void fitToScreen(QMainWindow& window, const QRect& wanted, const QSize& preferred);
    void retranslate();

Q_SIGNALS:
    // A dropped file or a recent file to open as the file dialog opens one.
    void openRequested(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRecentMenu();
    // Once the window manager has framed the shown window, its whole frame inside the screen.
    void placeFrame();

    QMainWindow& window_;
    ArchiveBrowser& archive_;
    ExportAction& exporter_;
    StatusBar& status_;
    QPushButton& recentButton_;
    QCheckBox& compactList_;
    QMenu* recentMenu_;
    QString path_;
    WindowState state_, written_; // what the window shows, what the file holds
    bool framePlaced_ = false;    // the framed window was fitted inside the screen once
};

} // namespace zunel::ui
