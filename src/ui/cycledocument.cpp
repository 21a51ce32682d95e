#include "ui/cycledocument.h"

#include "archive/importer.h"
#include "chartview/chartview.h"
#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/languagelines.h"
#include "shell/platform.h"

#include <QFileInfo>

namespace zunel::ui {

namespace {
// From this size on (about 18,000 rows) a load could hold the window up noticeably.
constexpr qint64 kBackgroundLoadBytes = 4 << 20;
} // namespace

CycleDocument::CycleDocument(Platform& platform, const LanguageTable& language, QObject* parent)
    : QObject(parent), platform_(platform), language_(language) {
    startState(chart_, filters_);
}

CycleDocument::~CycleDocument() = default;

bool CycleDocument::hasCycle() const {
    return !live_ && chart_.pointCount(cycle::series::T1) > 0;
}

void CycleDocument::startState(cycle::ChartModel& chart, cycle::SeriesFilters& filters) const {
    chart.setChartTitle(QStringLiteral("Komora robocza"));
    chart.setLeftAxisTitle(QStringLiteral("Temperatura"));
    chart.setBottomAxisTitle(QStringLiteral("Czas"));
    cycle::applyStartState(chart, filters, language_);
}

cycle::LoadRequest CycleDocument::request(const QString& path, cycle::FileForm form) const {
    cycle::LoadRequest r;
    r.path = path;
    r.form = form;
    r.decimalSeparator = separator_;
    r.absoluteTime = absoluteTime_;
    // Built from the start state, never from the chart on screen: a load adds its points to the
    // series it is given.
    cycle::SeriesFilters unused;
    startState(r.chart, unused);
    r.language = language_;
    r.prepareDrawing = &chartview::ChartView::prepareDrawing;
    return r;
}

void CycleDocument::reset(bool live) {
    name_.clear();
    path_.clear();
    clear(live);
    refreshChart();
    Q_EMIT replaced();
}

void CycleDocument::clear(bool live) {
    loader_.cancel();
    Q_EMIT loadBusy(false);
    cycle::ChartModel chart;
    cycle::SeriesFilters filters;
    startState(chart, filters);
    chart_.adopt(std::move(chart));
    filters_ = filters;
    panel_ = cycle::StatisticsPanel();
    values_ = cycle::LoadedValues();
    lines_.reset();
    live_ = live;
    if (live_) filters_.applyLanguage(language_, true);
}

void CycleDocument::load(const QString& path, cycle::FileForm form, const QString& name) {
    cycle::LoadRequest r = request(path, form);
    const QString file = QFileInfo(path).fileName(); // an error names the file it found
    auto take = [this, path, form, name, file](cycle::LoadResult&& result) {
        path_ = path;
        form_ = form;
        name_ = name;
        live_ = false;
        lines_.reset();
        try {
            adopt(std::move(result));
        } catch (const Error& e) {
            throw Error(file + QStringLiteral(": ") + e.text());
        }
    };
    if (QFileInfo(path).size() < kBackgroundLoadBytes) {
        loader_.cancel();
        Q_EMIT loadBusy(false);
        cycle::LoadResult result;
        try {
            result = cycle::runLoad(std::move(r));
        } catch (const Error&) {
            // A file that cannot be read (gone, a folder, a FIFO) leaves no earlier cycle on show.
            reset();
            throw;
        }
        take(std::move(result));
        return;
    }
    Q_EMIT loadBusy(true);
    loader_.start(
        std::move(r), [this](int percent) { Q_EMIT loadProgress(percent); },
        [this, take](cycle::LoadResult* result, const QString& readError) {
            Q_EMIT loadBusy(false);
            try {
                if (!result) {
                    reset();
                    throw Error(readError);
                }
                take(std::move(*result));
            } catch (const Error& e) {
                platform_.showError(e.text());
            }
        });
}

void CycleDocument::adopt(cycle::LoadResult&& result) {
    using Outcome = cycle::LoadResult::Outcome;
    if (result.outcome == Outcome::TooShort || result.outcome == Outcome::NotCycle) {
        // Nothing of the file can be shown: nothing of the previous cycle may stay either. The
        // title names the file that was tried.
        clear(false);
        refreshChart();
        Q_EMIT replaced();
        for (const QString& text : result.messages)
            platform_.showMessage(text);
        if (result.outcome == Outcome::NotCycle) throw Error(result.error);
        return;
    }
    // The user's ticks stay for the items the new cycle also fills; everything else is the new
    // cycle's own.
    cycle::SeriesFilters filters;
    cycle::ChartModel unused;
    startState(unused, filters);
    for (int i = 0; i < filters.count(); ++i)
        filters.setChecked(i, filters_.item(i).checked);
    filters_ = filters;
    // The drawing was made from these very vectors; the view takes it only while they are.
    Q_EMIT drawingOffered(result.drawing);
    chart_.adopt(std::move(result.chart));
    panel_ = std::move(result.panel);
    values_ = result.values;
    for (const QString& text : result.messages)
        platform_.showMessage(text);
    if (result.outcome == Outcome::Loaded)
        filters_.setUp(values_, panel_.isShown(cycle::Mark::SecondChannel),
                       panel_.isShown(cycle::Mark::PowerBar));
    refreshChart();
    Q_EMIT replaced();
    // What was computed before a bad field stays on show; the error goes to the report.
    if (result.outcome == Outcome::Failed) throw Error(result.error);
}

const QStringList& CycleDocument::lines() {
    if (live_) {
        // The recording grows with every reading: read as it is now.
        lines_ = QStringList();
        if (!liveFile_.isEmpty()) {
            try {
                *lines_ = cycle::readCycleBuffer(liveFile_);
            } catch (const Error&) {
                lines_->clear();
            }
        }
        return *lines_;
    }
    if (!lines_) {
        lines_ = QStringList();
        if (!path_.isEmpty()) {
            try {
                *lines_ = form_ == cycle::FileForm::Chosen ? archive::readChosenFile(path_, separator_)
                                                           : cycle::readCycleBuffer(path_);
            } catch (const Error&) {
                lines_->clear(); // gone since the load: the figures that need the clock stay empty
            }
        }
    }
    return *lines_;
}

QString CycleDocument::title() const {
    const QString name = live_ ? (liveName_ ? liveName_() : QString()) : name_;
    const QString chamber = language_.line(lang::WorkingChamber).isEmpty()
                                ? QStringLiteral("Komora robocza")
                                : language_.line(lang::WorkingChamber);
    return name.isEmpty() ? chamber : chamber + QStringLiteral(" [") + name + u']';
}

void CycleDocument::refreshChart() {
    filters_.refresh(chart_, live_, QString());
    chart_.setChartTitle(title());
}

void CycleDocument::applyFilters() {
    refreshChart();
    Q_EMIT filtersChanged();
}

} // namespace zunel::ui
