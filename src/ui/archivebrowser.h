#pragma once

#include "archive/curemeasures.h"
#include "archive/importer.h"
#include "archive/summaries.h"
#include "shell/latestwork.h"

#include <QDate>
#include <QThreadPool>
#include <QVector>
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace zunel {
class LanguageTable;
class Platform;
} // namespace zunel

namespace zunel::ui {

class ProgressDialog;
class RichListBox;
class RangeCalendar;
class TimeLineWidget;

// The archive browser: the oven box, the date button with its range pop-up, the cycle list with
// its footer, the timeline, and the import from the controller's drive. A click on a cycle (or an
// arrow key, or a timeline bar) asks for it with `cycleChosen`; the browser loads nothing itself.
class ArchiveBrowser : public QWidget {
    Q_OBJECT
public:
    ArchiveBrowser(Platform& platform, const LanguageTable& language, QWidget* parent);

    // The program folder, with a trailing '/', once the settings are read.
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    // The range pop-up's calendar.
    RangeCalendar& rangeCalendar() const { return *calendar_; }

    // The date button names today until a range is listed.
    void showToday();
    // The ovens of the archive, none chosen.
    void refreshOvens();
    // Scans the oven's files on a worker and lists today's cycles once the scan ends (or the range
    // shown meanwhile); the window answers the user all the while. Choosing again drops a scan
    // still running: its cycles are never listed.
    void chooseOven(int index);
    bool scanning() const { return scan_.running(); }
    // Scans still winding down after they were dropped (for tests).
    int scansAlive() const { return scan_.threadsAlive(); }
    // Lists the cycles that started in the range, with the timeline and the footer.
    void showRange(const QDate& from, const QDate& to);
    void setTimelineRange(const QDateTime& from, const QDateTime& to);
    void showRangePopup();
    void closeRangePopup();
    // A click on entry `index` of the cycle list.
    void clickEntry(int index);
    // A click on a bar of the timeline: selects its cycle in the list and asks for it.
    void clickTimelineSection(int section);
    // A file opened from the dialog (or named on the command line, or dropped): one of the
    // archive is listed as its entry would be, its oven chosen, its day listed and its entry
    // selected; one elsewhere is the list's one entry, named by its full path, with nothing of an
    // oven beside it and the list saying it is outside the archive.
    void showChosenFile(const QString& path);
    // Looks for the controller's drive and files its cycles under their ovens.
    void importFromDrive(QPushButton* importButton);
    // Shows the picture of the loaded cycle's heating beside the consumption (empty: none).
    void setFooterPicture(const QString& name);
    void retranslate();
    // The chart's oven and cycle are the browser's only while the archive view is shown.
    const QString& currentOvenFolder() const { return currentOvenFolder_; }
    // The oven chosen (empty: none) and the days listed (invalid: none yet), remembered between
    // starts; chooseOvenNamed gives false when the archive has no such oven any more.
    QString currentOvenName() const;
    // The oven and range to show at the next start: those on show, or those listed before a file
    // from outside the archive was opened.
    struct Listed {
        QString oven;
        QDate from, to;
    };
    Listed listedToRemember() const;
    bool chooseOvenNamed(const QString& name);
    QDate rangeFrom() const { return rangeFrom_; }
    QDate rangeTo() const { return rangeTo_; }
    RichListBox* cycleList() const { return list_; }
    const QVector<archive::CycleSummary>& summaries() const { return summaries_; }
    // The range the list shows; invalid before the first listing.
    const QDate& listedFrom() const { return rangeFrom_; }
    const QDate& listedTo() const { return rangeTo_; }
    const archive::CureMeasureCache& cureMeasures() const { return cureCache_; }
    // Waits until the measures made so far are kept in the cycle index.
    void finishKeeping() { keeper_.waitForDone(); }
    TimeLineWidget* timeline() const { return timeline_; }
    bool dataDriveFound() const { return dataDriveFound_; }

Q_SIGNALS:
    // The user asked for a cycle of the list (name: as the chart's title names it).
    void cycleChosen(const QString& path, const QString& name);
    // An oven's scan ended and its cycles are listed.
    void ovenListed();
    // A range was confirmed in the range pop-up's calendar (both days included).
    void rangeConfirmed(const QDate& first, const QDate& last);
    // The cycle index could not be reached (why): the list is read from the files alone.
    void indexUnreachable(const QString& text);
    // An import ended; the files it filed are in the archive (also when it stopped at a file).
    void imported(const archive::ImportResult& result);

private:
    // Progress of work on a worker thread, shown by the dialog on the window's thread.
    std::function<void(int, int)> progressFromWorker();
    // Hands what the list measured since to the cycle index, on a worker of its own.
    void keepListFacts();
    void showProgressDialog();
    // The end of a scan of folder: its cycles listed, or the error that stopped it shown.
    void showScan(const QString& folder, archive::OvenScan scan, const QString& error);

    Platform& platform_;
    const LanguageTable& language_;
    RangeCalendar* calendar_;
    // The oven of a file in an oven folder of the archive; empty for a file elsewhere.
    QString archivedOvenOf(const QString& path) const;

    QString programFolder_;
    QString currentOvenFolder_;
    QString selectAfterListing_; // a file opened from the dialog, selected once its oven is listed
    Listed remembered_;          // listed before a file from outside the archive was opened
    QDate rangeFrom_, rangeTo_; // the range listed
    QVector<archive::CycleSummary> summaries_;
    archive::CureMeasureCache cureCache_;
    bool dataDriveFound_ = false;
    QComboBox* ovens_;
    QPushButton* dateButton_;
    RichListBox* list_;
    QLabel *footerImage_, *footerConsumption_;
    TimeLineWidget* timeline_;
    QFrame* rangePopup_;
    QLabel* rangePopupHeader_;
    ProgressDialog* progress_;
    // One worker, so the list's facts reach the index in the order they were made; waited for
    // when the browser goes.
    QThreadPool keeper_;
    LatestWork scan_; // last: stopped and waited for before the controls go
};

} // namespace zunel::ui
