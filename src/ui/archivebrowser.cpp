#include "ui/archivebrowser.h"

#include "archive/importer.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "chartview/pictures.h"
#include "plantindex/plantindex.h"
#include "shell/language.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/texts.h"
#include "shell/languagelines.h"
#include "ui/richlist.h"
#include "ui/rangecalendar.h"
#include "ui/timeline.h"
#include "ui/widgetkit.h"
#include "ui/widgets.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

namespace zunel::ui {

namespace {
QString ratingHint(int percent) {
    return texts::tr("Rating %1 %: the time from reaching the set temperature to the end, as a share of the "
                     "programmed time")
        .arg(percent);
}
} // namespace

ArchiveBrowser::ArchiveBrowser(Platform& platform, const LanguageTable& language, QWidget* parent)
    : QWidget(parent), platform_(platform), language_(language), scan_(this) {
    setObjectName(QStringLiteral("GridLewyNew"));
    keeper_.setMaxThreadCount(1);
    auto* grid = gridOf(this);
    ovens_ = named<QComboBox>(this, "ComboPiec");
    ovens_->setPlaceholderText(QStringLiteral("Wybierz piec"));
    ovens_->setToolTip(QStringLiteral("Wybór pieca"));
    ovens_->setCurrentIndex(-1);
    dateButton_ = button(this, "DataButton", QString());
    // The range it names (a day, two dates, nothing) never widens the column: the chart beside it
    // keeps its size whatever the list shows.
    dateButton_->setSizePolicy(QSizePolicy::Ignored, dateButton_->sizePolicy().verticalPolicy());
    list_ = named<RichListBox>(this, "ListBox1");
    list_->setHeaderText(QStringLiteral("Lista cykli "));
    list_->setPicture(QPixmap::fromImage(chartview::pictures::listEntry(QSize(32, 32))));
    list_->setFooterText(QStringLiteral("Footer"));
    auto* footerPanel = named<QWidget>(this, "GridPanel2");
    auto* footerGrid = gridOf(footerPanel);
    footerImage_ = label(footerPanel, "FooterImage", QString());
    footerImage_->hide();
    footerConsumption_ = label(footerPanel, "FooterConsLabel", QString());
    footerGrid->addWidget(footerImage_, 0, 0);
    footerGrid->addWidget(footerConsumption_, 0, 1);
    setColumnShares(footerGrid, {21.875, 78.125});
    grid->addWidget(ovens_, 0, 0);
    grid->addWidget(dateButton_, 1, 0);
    grid->addWidget(list_, 2, 0);
    grid->addWidget(footerPanel, 3, 0);
    setRowShares(grid, {4.10, 8.85, 81.71, 5.34});
    list_->setEnabled(false);
    dateButton_->setEnabled(false);

    // Placed by the window under the chart.
    timeline_ = named<TimeLineWidget>(this, "TimeLine");

    rangePopup_ = named<QFrame>(this, "Popup1");
    rangePopup_->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    rangePopup_->setFrameShape(QFrame::Box);
    rangePopupHeader_ = label(rangePopup_, "Popup1Header", QStringLiteral("Wybierz zakres dat"));
    new QVBoxLayout(rangePopup_);
    rangePopup_->layout()->addWidget(rangePopupHeader_);
    calendar_ = new RangeCalendar(platform_.today(), rangePopup_);
    rangePopup_->layout()->addWidget(calendar_);
    rangePopup_->hide();
    connect(calendar_, &RangeCalendar::rangeConfirmed, this, &ArchiveBrowser::rangeConfirmed);

    progress_ = named<ProgressDialog>(this, "MsgDialog");
    progress_->setCaption(QStringLiteral("Ładowanie plików..."));
    progress_->setText(QStringLiteral("Trwa ładowanie plików..."));
    progress_->hide();

    connect(ovens_, &QComboBox::activated, this, &ArchiveBrowser::chooseOven);
    connect(dateButton_, &QPushButton::clicked, this, &ArchiveBrowser::showRangePopup);
    connect(list_, &RichListBox::itemClicked, this, &ArchiveBrowser::clickEntry);
    connect(timeline_, &TimeLineWidget::sectionClicked, this, &ArchiveBrowser::clickTimelineSection);
}

void ArchiveBrowser::retranslate() {
    auto L = [this](int n) { return language_.line(n); };
    list_->setHeaderText(L(lang::CycleList));
    list_->setFooterText(num::formatInt(list_->count()) + u' ' + L(lang::Cycles));
    progress_->setCaption(L(lang::LoadingFiles));
    progress_->setText(L(lang::LoadingFilesWait));
    rangePopupHeader_->setText(L(lang::SelectDateRange));
    calendar_->setTexts(L(lang::Confirm), L(lang::SelectEndDate), L(lang::RangeSelected));
    calendar_->setLocaleOfDays(texts::locale());
    ovens_->setPlaceholderText(L(lang::SelectOven));
    ovens_->setProperty("footerText", L(lang::OvensInArchive));
    // The list's texts (month names, start and end) are the language's: an oven on show is listed
    // again in the new one.
    if (!currentOvenFolder_.isEmpty() && rangeFrom_.isValid()) showRange(rangeFrom_, rangeTo_);
}

void ArchiveBrowser::showToday() {
    dateButton_->setText(platform_.formatShortDate(platform_.today()));
}

void ArchiveBrowser::refreshOvens() {
    ovens_->clear();
    ovens_->addItems(archive::listOvens(archiveFolderOf(programFolder_)));
    ovens_->setCurrentIndex(-1);
}

void ArchiveBrowser::showProgressDialog() {
    progress_->setProgress(0);
    progress_->move(screen()->availableGeometry().center() - progress_->rect().center());
    progress_->show();
}

void ArchiveBrowser::chooseOven(int index) {
    if (index < 0 || index >= ovens_->count()) return;
    selectAfterListing_.clear();
    remembered_ = {};
    ovens_->setCurrentIndex(index);
    list_->setEnabled(true);
    dateButton_->setEnabled(true);
    // Nothing of the oven shown before stays while this one is scanned: an entry must never name a
    // file of one oven while the box names another.
    currentOvenFolder_.clear();
    summaries_.clear();
    list_->clear();
    timeline_->setSections({});
    rangeFrom_ = rangeTo_ = platform_.today();
    showProgressDialog();
    // Files summarised before, in this run or an earlier one, are not read again: their facts are
    // kept in the cycle index. Thousands of files take seconds even so: the scan runs on a worker
    // and the window goes on answering the user. The worker makes its own measures, so the window
    // never reads them while they change; they come back with the result. Choosing again drops
    // this scan.
    const QString folder = archiveFolderOf(programFolder_) + ovens_->itemText(index) + u'/';
    ProgressDialog* dialog = progress_;
    scan_.start([folder, programFolder = programFolder_, today = platform_.today(), language = language_,
                 dialog, this](const LatestWork::Job& job) {
        struct Superseded {};
        int shown = -1;
        const auto progress = [&](int i, int count) {
            if (job.stopped()) throw Superseded();
            // Posted only when the figure changes: tens of thousands of files would flood the queue.
            const int percent = (i + 1) * 100 / std::max(1, count);
            if (std::exchange(shown, percent) != percent) job.post([dialog, percent] { dialog->setProgress(percent); });
        };
        try {
            archive::CureMeasureCache cache;
            // Without the index every file is read, as it always could be.
            std::unique_ptr<plantindex::PlantIndex> index;
            QString unreachable;
            try {
                index = plantindex::openIndexUnlessAway(programFolder);
                index->loadListFacts(folder, cache);
            } catch (const Error& e) {
                index.reset();
                unreachable = e.text();
            }
            auto scan = std::make_shared<archive::OvenScan>(archive::scanOven(folder, today, language, progress, &cache));
            if (index) {
                try {
                    index->keepListFacts(cache.takeChanged());
                } catch (const Error& e) {
                    unreachable = e.text();
                }
            }
            job.finish([this, folder, scan, unreachable, cache = std::move(cache)]() mutable {
                cureCache_ = std::move(cache);
                if (!unreachable.isEmpty()) Q_EMIT indexUnreachable(unreachable);
                showScan(folder, std::move(*scan), QString());
            });
        } catch (const Superseded&) {
        } catch (const Error& e) {
            job.finish([this, folder, error = e.text()] { showScan(folder, {}, error); });
        }
    });
}

void ArchiveBrowser::showScan(const QString& folder, archive::OvenScan scan, const QString& error) {
    progress_->hide();
    if (!error.isEmpty()) {
        platform_.showError(error);
        return;
    }
    // The folder and its summaries change together, so an entry never names a file of one oven
    // while the list shows another's.
    currentOvenFolder_ = folder;
    summaries_ = std::move(scan.summaries);
    for (const QString& message : scan.messages)
        platform_.showMessage(message);
    // Today's cycles, or the range the user asked for while the scan ran.
    showRange(rangeFrom_, rangeTo_);
    Q_EMIT ovenListed();
}

QString ArchiveBrowser::currentOvenName() const {
    // An oven still being scanned is the one chosen: closing the window meanwhile remembers it.
    const bool chosen = !currentOvenFolder_.isEmpty() || scanning();
    return !chosen || ovens_->currentIndex() < 0 ? QString() : ovens_->currentText();
}

ArchiveBrowser::Listed ArchiveBrowser::listedToRemember() const {
    if (!currentOvenName().isEmpty()) return {currentOvenName(), rangeFrom_, rangeTo_};
    return remembered_;
}

bool ArchiveBrowser::chooseOvenNamed(const QString& name) {
    const int index = name.isEmpty() ? -1 : ovens_->findText(name, Qt::MatchExactly);
    if (index < 0) return false;
    chooseOven(index);
    return true;
}

void ArchiveBrowser::keepListFacts() {
    QVector<archive::CureMeasureCache::Kept> kept = cureCache_.takeChanged();
    if (kept.isEmpty()) return;
    keeper_.start([programFolder = programFolder_, kept = std::move(kept)] {
        try {
            plantindex::openIndexUnlessAway(programFolder)->keepListFacts(kept);
        } catch (const Error&) {
            // Kept facts only save time: the files are read again the next time they are needed.
        }
    });
}

void ArchiveBrowser::showRange(const QDate& from, const QDate& to) {
    rangeFrom_ = from;
    rangeTo_ = to;
    // The oven's cycles are listed once its scan ends, in the range asked for last.
    if (scan_.running()) return;
    guarded(platform_, [&] {
        list_->clear();
        const archive::CycleListing listing = archive::buildListing(
            summaries_, from, to, language_, platform_, [this](const archive::CycleSummary& s) {
                return archive::cycleRating(s, currentOvenFolder_, cureCache_);
            });
        // Kept after a listing that measured something new, so that a new start reads no file again.
        keepListFacts();
        list_->list()->setUpdatesEnabled(false);
        for (const archive::ListEntry& e : listing.entries) {
            const int i = list_->addEntry(RichEntry{e.caption, e.notes, e.info, true, e.name, e.progress});
            if (e.progress >= 0) list_->setBarHint(i, ratingHint(e.progress));
        }
        list_->list()->setUpdatesEnabled(true);
        QVector<TimeLineWidget::Section> sections;
        for (const archive::TimelineSection& t : listing.timeline)
            sections.append({t.start, t.end, t.hint, t.name});
        timeline_->setSections(sections);
        list_->setFooterText(listing.footer);
        // The oven's unit, from any of its cycles: a range without one still totals in it.
        const QString unit = summaries_.isEmpty()
                                 ? QString()
                                 : archive::consumptionUnit(currentOvenFolder_ + summaries_.first().fileName);
        footerConsumption_->setText(unit.isEmpty() ? listing.consumptionText
                                                   : listing.consumptionText + u' ' + unit);
        dateButton_->setText(listing.dateButton);
        list_->setToolTip(QString());
        // The file opened from the dialog, selected in its oven's list (it is on screen already).
        if (!selectAfterListing_.isEmpty()) {
            for (int i = 0; i < list_->count(); ++i)
                if (list_->entry(i).name == selectAfterListing_) list_->select(i);
            selectAfterListing_.clear();
        }
        for (const QString& message : listing.messages)
            platform_.showMessage(message);
    });
}

void ArchiveBrowser::setTimelineRange(const QDateTime& from, const QDateTime& to) {
    timeline_->setRange(from, to);
}

void ArchiveBrowser::showRangePopup() {
    rangePopup_->adjustSize();
    const QWidget* top = window();
    rangePopup_->move(top->geometry().left() + dateButton_->width() + 5,
                      top->geometry().top() + dateButton_->mapTo(top, QPoint(0, 0)).y() + 5);
    rangePopup_->show();
    rangePopup_->raise();
    calendar_->setToday(platform_.today());
}

void ArchiveBrowser::closeRangePopup() {
    rangePopup_->hide();
}

void ArchiveBrowser::clickEntry(int index) {
    if (list_->count() == 0 || index < 0 || list_->selectedIndex() < 0) return;
    // A file opened from the dialog is listed with its full path.
    const QString name = list_->entry(list_->selectedIndex()).name;
    const QString path = QFileInfo(name).isAbsolute() ? name : currentOvenFolder_ + name;
    Q_EMIT cycleChosen(path, QFileInfo(name).completeBaseName());
}

void ArchiveBrowser::clickTimelineSection(int section) {
    if (section < 0 || section >= timeline_->sections().size()) return;
    const QString name = timeline_->sections()[section].name;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->entry(i).name != name) continue;
        list_->select(i);
        clickEntry(i);
        return;
    }
}

QString ArchiveBrowser::archivedOvenOf(const QString& path) const {
    // By the real folders: a path through a link, "..", or another spelling names the same oven.
    const QString data = QFileInfo(archiveFolderOf(programFolder_)).canonicalFilePath();
    const QFileInfo ovenFolder(QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath());
    if (data.isEmpty() || ovenFolder.absolutePath() != data) return {};
    return ovenFolder.fileName();
}

void ArchiveBrowser::showChosenFile(const QString& path) {
    // A file of the archive is shown as its list entry would be: its oven chosen, its day listed and
    // its entry selected, so the totals, the timeline and a period report are of that oven.
    const QString oven = archivedOvenOf(path);
    const int index = oven.isEmpty() ? -1 : ovens_->findText(oven, Qt::MatchExactly);
    if (index >= 0) {
        QString message;
        const archive::CycleSummary summary = archive::summariseCycle(path, platform_.today(), &message);
        const QDate day = summary.startDate.value_or(platform_.today());
        if (ovens_->currentIndex() != index || (currentOvenFolder_.isEmpty() && !scanning())) chooseOven(index);
        selectAfterListing_ = QFileInfo(path).fileName();
        timeline_->setRange(QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0)));
        showRange(day, day);
        return;
    }
    // Outside the archive: nothing of the oven listed before stays beside it, and the list says so.
    // The window still remembers that oven and range for its next start.
    if (!currentOvenName().isEmpty()) {
        remembered_ = {currentOvenName(), rangeFrom_, rangeTo_};
    }
    scan_.cancel();
    progress_->hide();
    ovens_->setCurrentIndex(-1);
    currentOvenFolder_.clear();
    summaries_.clear();
    selectAfterListing_.clear();
    timeline_->setSections({});
    footerConsumption_->clear();
    // Texts no wider than those they replace: the column keeps its width, the chart its size.
    dateButton_->setText(QString());
    dateButton_->setEnabled(false);
    list_->clear();
    list_->addEntry(
        RichEntry{QStringLiteral("Item 0"), texts::tr("A file outside the archive"), path, true, path, -1});
    list_->setFooterText(QStringLiteral("1 ") + language_.line(lang::Cycles));
    list_->setToolTip(texts::tr("%1 is not in an oven folder of the archive (%2).")
                          .arg(QDir::toNativeSeparators(path),
                               QDir::toNativeSeparators(archiveFolderOf(programFolder_))));
}

void ArchiveBrowser::setFooterPicture(const QString& name) {
    footerImage_->setVisible(!name.isEmpty());
    if (!name.isEmpty())
        footerImage_->setPixmap(QPixmap::fromImage(chartview::pictures::byName(name, QSize(28, 28))));
}

std::function<void(int, int)> ArchiveBrowser::progressFromWorker() {
    ProgressDialog* dialog = progress_; // lives as long as the window, which outlives the work
    auto shown = std::make_shared<std::atomic<int>>(-1);
    return [dialog, shown](int i, int count) {
        // Posted only when the figure changes: tens of thousands of files would flood the queue.
        const int percent = (i + 1) * 100 / std::max(1, count);
        if (shown->exchange(percent) == percent) return;
        QMetaObject::invokeMethod(
            dialog, [dialog, percent] { dialog->setProgress(percent); }, Qt::QueuedConnection);
    };
}

void ArchiveBrowser::importFromDrive(QPushButton* importButton) {
    const archive::DriveSearch search = archive::findDataDrive(platform_.removableDriveRoots());
    dataDriveFound_ = search.found;
    // Found: lime green and disabled while its files are filed; otherwise grey, to try again.
    importButton->setEnabled(!search.found);
    importButton->setStyleSheet(search.found ? QStringLiteral("background-color: rgb(0, 255, 0);")
                                             : QStringLiteral("background-color: rgb(128, 128, 128);"));
    if (!search.found) {
        platform_.showMessage(language_.line(lang::NoDataDrive));
        refreshOvens();
        return;
    }
    showProgressDialog();
    // A drive of large files takes seconds: the work runs beside the window, which keeps painting
    // its progress, and the handler goes on once it is done.
    archive::ImportResult result;
    const QString root = search.root, folder = programFolder_;
    const QChar separator = num::decimalSeparator();
    const auto progress = progressFromWorker();
    guarded(platform_, [&] {
        runBesideWindow([&] { result = archive::importDrive(root, folder, separator, progress); });
    });
    progress_->hide();
    if (!result.error.isEmpty()) {
        platform_.showError(result.error);
        // The drive stays where it is: the user may mend it (a read-only drive, a full disk) and
        // try again without restarting.
        importButton->setEnabled(true);
    }
    platform_.showMessage(archive::importSummary(result));
    refreshOvens();
    Q_EMIT imported(result);
}

} // namespace zunel::ui
