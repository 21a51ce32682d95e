/*
 * Runs the trend and search page over a cycle index: it gathers ovens, dates, measure, baseline
 * and schedule from its controls, runs each query in background work, and draws the result in a
 * chart or a result list. Every index task goes through startWork, which opens the index on the
 * worker, updates it first when it is not yet in line, and hands results back through job.post and
 * job.finish. A task given to startWork runs on the worker and returns a closure that applies its
 * result on the page. The last trend and its query are kept in trend_ and shownQuery_, which
 * drawing, point clicks and export read. Changing the program folder cancels running work and
 * resets all of this state.
 */
#include "ui/trendpage.h"

#include "chartview/trendplot.h"

#include "chartview/qcp.h"
#include "report/trendsheet.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/texts.h"
#include "ui/widgetkit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zunel::ui {

namespace {

QDateEdit* dateEdit(QWidget* parent, const char* name, const QDate& date) {
    // Each date field opens a calendar popup and shows the year first.
    auto* e = named<QDateEdit>(parent, name, date);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The whole date readable, with room for the calendar's arrow.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 36);
    return e;
}

// A chooser as wide as its longest entry, however narrow the page: a title cut short reads as
// another measure.
void fitToEntries(QComboBox* box) {
    box->setMinimumWidth(0);
    // The minimum is cleared first, then set to the size hint for the box's current entries.
    box->setMinimumWidth(box->sizeHint().width());
}

} // namespace

TrendPage::TrendPage(Platform& platform, QWidget* parent) : QWidget(parent), platform_(platform) {
    setObjectName(QStringLiteral("TrendyPage"));
    // In a window too small for the page, the page scrolls: a control squeezed below its size
    // would cut its text.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The scroll area resizes its content to its own width and has no frame, so the page looks the
    // same until it gets too small.
    auto* scroll = named<QScrollArea>(this, "TrendScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(4, 4, 4, 4);

    // The trend's choices: ovens on the left, range, measure and baseline beside them, the
    // buttons under those.
    auto* choices = new QHBoxLayout;
    ovens_ = named<QListWidget>(this, "TrendOvens");
    // As high as the fields beside it, so the chart keeps the room.
    ovens_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    // Called with no ovens only to fix the list's width before any index result arrives.
    listOvens({}); // its width before the index answers
    choices->addWidget(ovens_);
    auto* form = new QGridLayout;
    const QDate today = platform_.today();
    from_ = dateEdit(this, "TrendFrom", today.addYears(-1));
    to_ = dateEdit(this, "TrendTo", today);
    baselineFrom_ = dateEdit(this, "TrendBaselineFrom", today.addYears(-1));
    // The baseline defaults to the month beginning a year ago, the range to the full last year.
    baselineTo_ = dateEdit(this, "TrendBaselineTo", today.addYears(-1).addMonths(1));
    measure_ = named<QComboBox>(this, "TrendMeasure");
    for (const QString& word : plantindex::measureWords())
        measure_->addItem(QString(), word);
    schedule_ = named<QComboBox>(this, "TrendSchedule");
    for (QComboBox* box : {measure_, schedule_})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // labels_ follows the caption order in retranslate: From, To, Measure, Baseline from, to, Cure
    // schedule.
    for (QLabel*& l : labels_)
        l = new QLabel(this);
    // The range and the baseline as two rows of two dates, the measure and the schedule each on
    // a row of its own as wide as the dates: narrow enough for the smallest window, every caption
    // and title whole.
    const std::pair<QLabel*, QWidget*> dates[] = {
        {labels_[0], from_}, {labels_[1], to_}, {labels_[3], baselineFrom_}, {labels_[4], baselineTo_}};
    for (int i = 0; i < 4; ++i) {
        // Row i / 2 and column pair i % 2 * 2: From and To go on row 0 at columns 0 and 2,
        // Baseline from and to on row 1, each date one column right of its caption.
        form->addWidget(dates[i].first, i / 2, i % 2 * 2, Qt::AlignRight);
        form->addWidget(dates[i].second, i / 2, i % 2 * 2 + 1);
    }
    form->addWidget(labels_[2], 2, 0, Qt::AlignRight);
    form->addWidget(measure_, 2, 1, 1, 3);
    form->addWidget(labels_[5], 3, 0, Qt::AlignRight);
    form->addWidget(schedule_, 3, 1, 1, 3);
    // Only the empty column after the fields stretches, so the captions and fields keep their
    // sizes and spare width collects at the right.
    form->setColumnStretch(4, 1);
    // The buttons in a row under the fields: beside them they made the page wider than the
    // window's centre at its usual size.
    auto* buttons = new QHBoxLayout;
    showButton_ = button(this, "TrendShowButton", QString());
    exportButton_ = button(this, "TrendExportButton", QString());
    indexButton_ = button(this, "TrendIndexButton", QString());
    // Export stays off until draw has a trend with points.
    exportButton_->setEnabled(false);
    for (QPushButton* b : {showButton_, exportButton_, indexButton_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    form->addLayout(buttons, 4, 0, 1, 5);
    choices->addLayout(form, 1);
    rows->addLayout(choices);

    // Before the first trend the chart's place says what to do: an empty chart would show an
    // axis of 1970, the start of its clock.
    chartStack_ = named<QStackedWidget>(this, "TrendChartStack");
    emptyChart_ = named<QLabel>(this, "TrendEmpty", QString());
    emptyChart_->setAlignment(Qt::AlignCenter);
    emptyChart_->setWordWrap(true);
    emptyChart_->setAutoFillBackground(true);
    emptyChart_->setBackgroundRole(QPalette::Base);
    chartStack_->addWidget(emptyChart_);
    chart_ = named<QCustomPlot>(this, "TrendChart");
    chart_->setMinimumHeight(160);
    chartview::setUpTrendPlot(*chart_);
    // The stack holds the hint label first and the chart second; showEmptyState and draw switch
    // between them.
    chartStack_->addWidget(chart_);
    rows->addWidget(chartStack_, 3);

    auto* state = new QHBoxLayout;
    summary_ = named<QLabel>(this, "TrendSummary", QString());
    summary_->setWordWrap(true);
    state->addWidget(summary_, 1);
    progress_ = named<QProgressBar>(this, "TrendProgress");
    progress_->setMaximumWidth(220);
    progress_->setTextVisible(false);
    // The progress bar and the stop button show only while setBusy holds a text.
    progress_->hide();
    state->addWidget(progress_);
    stopButton_ = button(this, "TrendStopButton", QString());
    stopButton_->hide();
    state->addWidget(stopButton_);
    rows->addLayout(state);

    // The search: the range above, across every oven unless some are ticked.
    auto* find = new QHBoxLayout;
    verdict_ = named<QComboBox>(this, "SearchVerdict");
    verdict_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const char* v : {"", "ok", "under", "over"})
        verdict_->addItem(QString(), QString::fromLatin1(v));
    product_ = named<QLineEdit>(this, "SearchProduct");
    batch_ = named<QLineEdit>(this, "SearchBatch");
    text_ = named<QLineEdit>(this, "SearchText");
    searchButton_ = button(this, "SearchButton", QString());
    for (QWidget* w :
         {static_cast<QWidget*>(verdict_), static_cast<QWidget*>(product_), static_cast<QWidget*>(batch_),
          static_cast<QWidget*>(text_), static_cast<QWidget*>(searchButton_)})
        find->addWidget(w);
    rows->addLayout(find);
    results_ = named<QTreeWidget>(this, "SearchResults");
    results_->setRootIsDecorated(false);
    results_->setMinimumHeight(100);
    rows->addWidget(results_, 2);
    // The content is placed in the scroll area only once all its rows are built.
    scroll->setWidget(content);

    // A page of its own makes no demand on the window's width: the archive column keeps its share.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // retranslate fills every text and tooltip; the empty state then sets the chart hint before
    // any trend exists.
    retranslate();
    showEmptyState();

    connect(showButton_, &QPushButton::clicked, this,
            [this] { guarded(platform_, [this] { showTrend(); }); });
    connect(indexButton_, &QPushButton::clicked, this,
            [this] { guarded(platform_, [this] { refreshIndex(); }); });
    connect(exportButton_, &QPushButton::clicked, this, &TrendPage::askAndExport);
    connect(stopButton_, &QPushButton::clicked, this, [this] {
        // Stopping cancels the work and clears the busy display at once, without waiting for the
        // worker to return.
        work_.cancel();
        setBusy({});
    });
    connect(searchButton_, &QPushButton::clicked, this, [this] { guarded(platform_, [this] { search(); }); });
    // Return in the notes field starts the same search as the button.
    connect(text_, &QLineEdit::returnPressed, searchButton_, &QPushButton::click);
    connect(chart_, &QCustomPlot::plottableClick, this,
            [this](QCPAbstractPlottable* plottable, int dataIndex, QMouseEvent*) {
                const QVariant points = plottable->property("points");
                // A plottable without a points property is ignored; otherwise its list maps the
                // clicked data index to an index into trend_.points, and an index outside that
                // list does nothing.
                if (!points.isValid()) return;
                const QList<int> indices = points.value<QList<int>>();
                if (dataIndex >= 0 && dataIndex < indices.size()) openPoint(indices.at(dataIndex));
            });
    connect(results_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // Column 0 holds the oven and column 1 the file, so an activated row yields the cycle's
        // path and its file name without the last suffix.
        Q_EMIT cycleChosen(pathOf(item->text(0), item->text(1)), QFileInfo(item->text(1)).completeBaseName());
    });
}

TrendPage::~TrendPage() = default;

void TrendPage::retranslate() {
    const char* captions[] = {"From", "To", "Measure", "Baseline from", "to", "Cure schedule"};
    for (int i = 0; i < 6; ++i)
        labels_[i]->setText(texts::tr(captions[i]));
    showButton_->setText(texts::tr("Show trend"));
    indexButton_->setText(texts::tr("Update index"));
    exportButton_->setText(texts::tr("Export trend"));
    stopButton_->setText(texts::tr("Stop"));
    searchButton_->setText(texts::tr("Search"));
    for (int i = 0; i < measure_->count(); ++i)
        measure_->setItemText(
            i, plantindex::measureTitle(*plantindex::measureNamed(measure_->itemData(i).toString())));
    const char* verdicts[] = {"any verdict", "cured", "under-cured", "over-baked"};
    for (int i = 0; i < 4; ++i)
        verdict_->setItemText(i, texts::tr(verdicts[i]));
    for (QComboBox* box : {measure_, verdict_})
        fitToEntries(box);
    product_->setPlaceholderText(texts::tr("Product or part"));
    batch_->setPlaceholderText(texts::tr("Paint batch"));
    text_->setPlaceholderText(texts::tr("Text in notes"));
    results_->setHeaderLabels({texts::tr("Oven"), texts::tr("File"), texts::tr("Start"), texts::tr("Verdict"),
                               texts::tr("Cure [%]"), texts::tr("Max T1 [°C]"), texts::tr("Product or part"),
                               texts::tr("Paint batch")});
    const std::pair<QWidget*, const char*> tips[] = {
        {ovens_, "The ovens on the trend and in the search; none ticked searches every oven"},
        {measure_, "What each cycle's point shows"},
        {schedule_, "The cure schedule the cure, the verdict and Cpk are taken under"},
        {showButton_,
         "One point per cycle of the range, with the baseline's centre line and limits (mean ± 3σ)"},
        {indexButton_, "Reads new and changed cycle files into the index and drops removed ones"},
        {exportButton_, "Saves the trend shown, its points and figures, as CSV or as a workbook"},
        {stopButton_, "Stops the work on the cycle index; what it wrote stays"},
        {verdict_, "Only cycles of this verdict under the cure schedule"},
        {searchButton_, "Lists the range's cycles that match; a double click opens one"},
        {chart_, "A click on a point opens its cycle; red points lie beyond the limits"},
    };
    for (const auto& [widget, tip] : tips)
        widget->setToolTip(texts::tr(tip));
    // A trend on show is redrawn, so its summary and chart texts also change language; otherwise
    // the empty hint is set again.
    if (!trend_.points.isEmpty())
        draw();
    else
        showEmptyState();
}

void TrendPage::setProgramFolder(const QString& folder) {
    // Work for the old folder is cancelled before its settings and schedules are replaced.
    work_.cancel();
    setBusy({});
    programFolder_ = folder;
    // Cleared so the next work on this folder also updates the index before reading it.
    indexInLine_ = false;
    settings_ = plantindex::readIndexSettings(folder);
    schedules_ = plantindex::programSchedules(folder);
    schedule_->clear();
    for (const analysis::CureSchedule& s : schedules_)
        schedule_->addItem(s.name);
    // The schedule box is rebuilt from the folder's schedules in their order, so its index matches
    // schedules_ for showTrend and search.
    fitToEntries(schedule_);
    ovens_->clear();
    trend_ = {};
    exportButton_->setEnabled(false);
    showEmptyState();
    // The page on show lists what the index holds at once; otherwise when it is first shown.
    if (isVisible()) startWork(texts::tr("Opening the cycle index …"), false, {});
}

void TrendPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The index is opened the first time the page shows for a folder, unless work is already
    // running or no folder is set; once it is in line, showing the page again starts nothing.
    if (!indexInLine_ && !busy() && !programFolder_.isEmpty())
        startWork(texts::tr("Opening the cycle index …"), false, {});
}

void TrendPage::setBusy(const QString& text) {
    // An empty text hides the progress bar and stop button and leaves the summary as it is.
    progress_->setVisible(!text.isEmpty());
    stopButton_->setVisible(!text.isEmpty());
    if (text.isEmpty()) return;
    // Busy without a count until the update says how many files it reads.
    progress_->setRange(0, 0);
    summary_->setText(text);
}

void TrendPage::startWork(const QString& text, bool update, IndexTask task) {
    setBusy(text);
    // The settings, schedules and date are copied here, so the worker reads its own copies and not
    // page members that a later call may change.
    const plantindex::IndexSettings settings = settings_;
    const QVector<analysis::CureSchedule> schedules = schedules_;
    const QDate today = platform_.today();
    // Work that reads the index updates it first while it is not in line, as after a folder
    // change.
    update = update || !indexInLine_;
    const QString updating = texts::tr("Updating the cycle index …");
    work_.start([=, this, task = std::move(task)](const LatestWork::Job& job) {
        bool opened = false;
        try {
            plantindex::PlantIndex index(settings);
            index.open();
            opened = true;
            std::optional<plantindex::UpdateResult> updated;
            if (update) {
                job.post([this, updating] { summary_->setText(updating); });
                int shown = -1;
                // The progress callback returns false once the job is stopped, which asks the
                // update to end early.
                updated = index.update(schedules, today, false, [&](int done, int total) {
                    // A post per percent: a big archive must not flood the window with events.
                    const int percent = static_cast<int>(qint64(done) * 100 / std::max(1, total));
                    if (percent != shown) {
                        shown = percent;
                        job.post([this, percent] {
                            progress_->setRange(0, 100);
                            progress_->setValue(percent);
                        });
                    }
                    return !job.stopped();
                });
                // A stopped update ends the work without a finish, so the page shows no result
                // from it.
                if (job.stopped()) return;
            }
            const QStringList ovens = index.ovens();
            const int cycles = index.cycleCount();
            // The task runs here on the worker with the open index and its ovens; the closure it
            // returns runs later on the page in finish.
            std::function<void()> then = task ? task(index, ovens) : std::function<void()>();
            job.finish([=, this] {
                setBusy({});
                // A successful run clears any unreachable state from an earlier failure.
                setUnreachable({});
                listOvens(ovens);
                if (updated) {
                    // Only a run that updated the index marks it in line, so later work only reads
                    // it.
                    indexInLine_ = true;
                    for (const QString& m : updated->messages)
                        platform_.showMessage(m);
                }
                summary_->setText(updated
                                      ? texts::tr("Cycle index: %1 cycles (%2 new, %3 changed, %4 removed).")
                                            .arg(cycles)
                                            .arg(updated->added)
                                            .arg(updated->changed)
                                            .arg(updated->removed)
                                      : texts::tr("Cycle index: %1 cycles.").arg(cycles));
                // The task's closure runs last, after the summary is set, so a trend or search can
                // replace the summary text.
                if (then) then();
            });
        } catch (const Error& e) {
            const QString why = e.text();
            job.finish([this, why, opened] {
                setBusy({});
                // An index that could not be opened counts as unreachable and brings no error box;
                // an error after opening is shown in the summary and as an error.
                if (!opened) return setUnreachable(why);
                summary_->setText(why);
                platform_.showError(why);
            });
        } catch (const std::exception& e) {
            const QString why = QString::fromLocal8Bit(e.what());
            job.finish([this, why] {
                setBusy({});
                summary_->setText(why);
            });
        }
    });
}

void TrendPage::listOvens(const QStringList& ovens) {
    // Ticks are kept by oven name across a refresh; an empty list that gets ovens ticks only the
    // first one.
    QStringList checked = checkedOvens();
    if (ovens_->count() == 0 && !ovens.isEmpty()) checked = {ovens.first()};
    ovens_->clear();
    for (const QString& oven : ovens) {
        auto* item = new QListWidgetItem(oven, ovens_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(oven) ? Qt::Checked : Qt::Unchecked);
    }
    // As wide as the longest name with its box, and the scroll bar should the list need one.
    const int width = ovens_->sizeHintForColumn(0) + 2 * ovens_->frameWidth() +
                      ovens_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
    // The width has a floor from a sample name plus 40 pixels, which also gives the empty list a
    // width.
    ovens_->setFixedWidth(
        std::max(width, ovens_->fontMetrics().horizontalAdvance(QStringLiteral("pieca00x")) + 40));
}

QStringList TrendPage::checkedOvens() const {
    QStringList out;
    for (int i = 0; i < ovens_->count(); ++i)
        if (ovens_->item(i)->checkState() == Qt::Checked) out.append(ovens_->item(i)->text());
    return out;
}

void TrendPage::setUnreachable(const QString& text) {
    // An empty text leaves the summary alone, while a text replaces it with a note that the
    // archive works from its files.
    if (!text.isEmpty())
        summary_->setText(
            texts::tr("The cycle index cannot be reached; the archive works from its files. %1").arg(text));
    // The signal is emitted only when the state changes, so repeated failures with the same text
    // and repeated successes emit it once.
    if (text == unreachable_) return;
    unreachable_ = text;
    Q_EMIT indexUnreachable(text);
}

QString TrendPage::indexState() const {
    return summary_->text();
}

void TrendPage::refreshIndex() {
    startWork(texts::tr("Updating the cycle index …"), true, {});
}

QString TrendPage::pathOf(const QString& oven, const QString& file) const {
    // The oven name is appended to archiveFolder as text, with no separator added here, and the
    // file is joined under the resulting folder.
    return QDir(settings_.archiveFolder + oven).filePath(file);
}

void TrendPage::showTrend() {
    plantindex::TrendQuery q;
    q.ovens = checkedOvens();
    q.from = from_->date();
    q.to = to_->date();
    q.measure = *plantindex::measureNamed(measure_->currentData().toString());
    q.baselineFrom = baselineFrom_->date();
    q.baselineTo = baselineTo_->date();
    // No chosen schedule leaves the query's default schedule; value returns a default-built
    // schedule for an index beyond the list.
    if (schedule_->currentIndex() >= 0) q.schedule = schedules_.value(schedule_->currentIndex());
    startWork(texts::tr("Reading the trend …"), false,
              [this, q](plantindex::PlantIndex& index, const QStringList& ovens) -> std::function<void()> {
                  plantindex::TrendQuery asked = q;
                  // None ticked: every oven the index holds, which the live recordings are not.
                  if (asked.ovens.isEmpty()) asked.ovens = ovens;
                  plantindex::Trend t;
                  t.measure = asked.measure;
                  // With no oven at all, the trend holds only the measure and no points, which
                  // draw shows as the empty state.
                  if (!asked.ovens.isEmpty()) t = plantindex::runTrend(index, asked);
                  // The trend and the query actually asked are both kept, so export and the
                  // summary describe the ovens used, not only those ticked.
                  return [this, t, asked] {
                      trend_ = t;
                      shownQuery_ = asked;
                      draw();
                  };
              });
}

void TrendPage::showEmptyState() {
    emptyChart_->setText(
        trend_.points.isEmpty() && !shownQuery_.from.isValid()
            ? texts::tr("No trend yet: tick the ovens, choose the range and the measure, then press \"%1\".")
                  .arg(texts::tr("Show trend"))
            : texts::tr("No cycle of the ticked ovens has this measure in the range."));
    chartStack_->setCurrentWidget(emptyChart_);
}

void TrendPage::draw() {
    // Graphs and items from the previous trend are removed before drawing or showing the empty
    // state.
    chart_->clearGraphs();
    chart_->clearItems();
    exportButton_->setEnabled(!trend_.points.isEmpty());
    if (trend_.points.isEmpty()) {
        showEmptyState();
        summary_->setText(texts::tr("%1 cycles").arg(0));
        return;
    }
    chartStack_->setCurrentWidget(chart_);
    chartview::plotTrend(*chart_, plantindex::trendSheet(trend_, shownQuery_));

    QString text = texts::tr("%1 cycles").arg(trend_.points.size());
    if (trend_.limits) {
        // The summary names the baseline's centre and limits, the baseline cycle count and how
        // many points lie beyond the limits.
        text += QStringLiteral("; ") +
                texts::tr("centre %1, limits %2 … %3 (baseline of %4 cycles); %5 beyond")
                    .arg(num::formatFixed2(trend_.limits->centre), num::formatFixed2(trend_.limits->lower),
                         num::formatFixed2(trend_.limits->upper))
                    .arg(trend_.limits->count)
                    .arg(trend_.flagged.size());
    } else {
        text += QStringLiteral("; ") + texts::tr("the baseline holds too few cycles for limits");
    }
    if (!trend_.runs.isEmpty())
        text += QStringLiteral("; ") + texts::tr("%1 in a run (eight on one side or six rising or falling)")
                                           .arg(trend_.runs.size());
    // Cpk and Ppk are added only when the trend holds them.
    if (trend_.cpk) text += QStringLiteral("; Cpk %1").arg(num::formatFixed2(*trend_.cpk));
    if (trend_.ppk) text += QStringLiteral("; Ppk %1").arg(num::formatFixed2(*trend_.ppk));
    summary_->setText(text);
}

void TrendPage::openPoint(int i) {
    // An index outside the current trend's points is ignored.
    if (i < 0 || i >= trend_.points.size()) return;
    const plantindex::TrendPoint& p = trend_.points.at(i);
    Q_EMIT cycleChosen(pathOf(p.oven, p.file), QFileInfo(p.file).completeBaseName());
}

void TrendPage::askAndExport() {
    // Nothing is exported before a trend with points is shown.
    if (trend_.points.isEmpty()) return;
    const QString csv = texts::tr("CSV table (*.csv)"), xlsx = texts::tr("Excel workbook (*.xlsx)");
    QString filter = csv;
    const QString suggested =
        texts::tr("Trend %1 %2 to %3")
            .arg(plantindex::measureWord(trend_.measure), shownQuery_.from.toString(Qt::ISODate),
                 shownQuery_.to.toString(Qt::ISODate));
    const QString name = QFileDialog::getSaveFileName(
        this, texts::tr("Export trend"), QDir(programFolder_).filePath(suggested),
        csv + QStringLiteral(";;") + xlsx, &filter, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty()) return;
    // The workbook filter or a name ending in .xlsx in any case picks a workbook; for example,
    // trend.XLSX saved with the CSV filter still becomes a workbook.
    const bool workbook = filter == xlsx || name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    exportTrend(workbook ? report::ExportKind::Workbook : report::ExportKind::Csv, name);
}

void TrendPage::exportTrend(report::ExportKind kind, const QString& name) {
    // Saving runs inside guarded with the platform, like the button handlers, and every message
    // from the save is shown.
    guarded(platform_, [&] {
        const report::ExportResult result =
            report::saveTrend(kind, plantindex::trendSheet(trend_, shownQuery_), name,
                              archiveFolderOf(programFolder_), num::decimalSeparator(), platform_);
        for (const QString& m : result.messages)
            platform_.showMessage(m);
    });
}

void TrendPage::search() {
    plantindex::SearchQuery q;
    q.from = from_->date();
    q.to = to_->date();
    q.ovens = checkedOvens();
    q.verdict = verdict_->currentData().toString();
    // The schedule goes in as scheduleKey, and only when the chosen index lies within schedules_;
    // otherwise the query keeps its default.
    if (schedule_->currentIndex() >= 0 && schedule_->currentIndex() < schedules_.size())
        q.schedule = plantindex::scheduleKey(schedules_.at(schedule_->currentIndex()));
    // Product, batch and notes text are trimmed of surrounding spaces.
    q.product = product_->text().trimmed();
    q.batch = batch_->text().trimmed();
    q.text = text_->text().trimmed();
    startWork(texts::tr("Searching the cycle index …"), false,
              [this, q](plantindex::PlantIndex& index, const QStringList& ovens) -> std::function<void()> {
                  plantindex::SearchQuery asked = q;
                  // As in showTrend, no ticked oven means every oven the index lists, and an index
                  // without ovens finds nothing.
                  if (asked.ovens.isEmpty()) asked.ovens = ovens;
                  QVector<plantindex::IndexedCycle> found;
                  if (!asked.ovens.isEmpty()) found = index.find(asked);
                  return [this, found] {
                      // The list is cleared only when the new results arrive, so an earlier result
                      // stays visible during the search.
                      results_->clear();
                      for (const plantindex::IndexedCycle& c : found) {
                          auto* item = new QTreeWidgetItem(results_);
                          item->setText(0, c.oven);
                          item->setText(1, c.file);
                          item->setText(2, c.start.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
                          // In the words the verdict chooser uses.
                          const int said = c.verdict.isEmpty() ? -1 : verdict_->findData(c.verdict);
                          // A verdict the chooser knows is shown in its words; index 0 is the
                          // empty any-verdict entry, so an unknown or empty verdict is shown as
                          // stored.
                          item->setText(3, said > 0 ? verdict_->itemText(said) : c.verdict);
                          item->setText(4, c.cure ? num::formatFixed2(*c.cure) : QString());
                          item->setText(5, c.maxT1 ? num::formatFixed2(*c.maxT1) : QString());
                          item->setText(6, c.fields.product);
                          item->setText(7, c.fields.batch);
                      }
                      // Columns fit their contents after every search.
                      results_->header()->resizeSections(QHeaderView::ResizeToContents);
                      summary_->setText(texts::tr("Found %1 cycles.").arg(found.size()));
                  };
              });
}

} // namespace zunel::ui
