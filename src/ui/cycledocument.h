#pragma once

#include "cycle/filters.h"
#include "cycle/backgroundload.h"
#include "cycle/chartmodel.h"
#include "cycle/loader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace zunel {
class LanguageTable;
class Platform;
} // namespace zunel

namespace zunel::ui {

// The cycle on screen: its chart, statistics, filters, file and rows' clock, all of which a load
// replaces whole. The chart and every panel draw only from here and redraw on `replaced`, so no
// curve, axis, read-out, cursor or figure of an earlier cycle survives a load. The live view
// uses the same chart for its readings, started from the same clean state.
//
// What stays from one cycle to the next is only what the user chose: the ticks of the filter
// items the new cycle also has, and the options set on the window.
class CycleDocument : public QObject {
    Q_OBJECT
public:
    CycleDocument(Platform& platform, const LanguageTable& language, QObject* parent = nullptr);
    ~CycleDocument() override;

    const cycle::ChartModel& chart() const { return chart_; }
    // Live plotting and the filter refresh write the chart; nothing else does.
    cycle::ChartModel& chart() { return chart_; }
    const cycle::StatisticsPanel& statistics() const { return panel_; }
    const cycle::LoadedValues& values() const { return values_; }
    const cycle::SeriesFilters& filters() const { return filters_; }
    cycle::SeriesFilters& filters() { return filters_; }
    // The cycle's name for the chart title ("P0010"), its path and how it was read.
    const QString& name() const { return name_; }
    const QString& path() const { return live_ ? liveFile_ : path_; }
    cycle::FileForm form() const { return form_; }
    bool live() const { return live_; }
    // A cycle with air temperatures is on the chart.
    bool hasCycle() const;
    // The lines of the cycle on the chart, read again when first asked for after a load (a load
    // does not keep them: a week of samples would double the memory); empty in the live view or
    // when the file has gone since.
    const QStringList& lines();

    void setDecimalSeparator(QChar separator) { separator_ = separator; }
    void setAbsoluteTime(bool on) { absoluteTime_ = on; }

    // Loads a cycle: at once when it is small, otherwise on a worker thread with `loadBusy` and
    // `loadProgress`, the window painting on; a second load replaces one still running. Messages
    // go to the platform; an error ends the load with the start state or what was computed
    // before a bad field, and is thrown (small files) or shown (big ones).
    void load(const QString& path, cycle::FileForm form, const QString& name);
    bool loading() const { return loader_.running(); }
    // The start state: an empty chart with the language's titles, statistics as at start, every
    // filter hidden. `live` starts the live view's chart from it.
    void reset(bool live = false);

    // The chart's title: the language's name of the chamber, and the cycle's (or the live
    // channel's) name in brackets.
    QString title() const;
    // Refreshes the chart from the filter ticks (and the title from the name).
    void applyFilters();
    // The recording the live session writes: its rows stand behind the live chart when the
    // session is saved or rated like a cycle.
    void setLiveFile(const QString& path) { liveFile_ = path; }
    // The live chart's title names the channel the user chose in the channel list.
    void setLiveName(std::function<QString()> name) { liveName_ = std::move(name); }

Q_SIGNALS:
    // A load or reset replaced everything: panels redraw whole.
    void replaced();
    // The ticks or captions of the filters changed: the chart shows other series.
    void filtersChanged();
    void loadBusy(bool busy);
    // Offered to the chart view just before the loaded chart is taken over.
    void drawingOffered(std::shared_ptr<const cycle::PreparedDrawing> drawing);
    void loadProgress(int percent);

private:
    cycle::LoadRequest request(const QString& path, cycle::FileForm form) const;
    // Takes a finished load over; throws the load's error after showing what it computed.
    void adopt(cycle::LoadResult&& result);
    // The series the ticks show, and the title.
    void refreshChart();
    // The start state without a word to the panels.
    void clear(bool live);
    void startState(cycle::ChartModel& chart, cycle::SeriesFilters& filters) const;

    Platform& platform_;
    const LanguageTable& language_;
    QChar separator_ = u'.';
    bool absoluteTime_ = true;

    cycle::ChartModel chart_;
    cycle::StatisticsPanel panel_;
    cycle::LoadedValues values_;
    cycle::SeriesFilters filters_;
    QString name_, path_;
    std::function<QString()> liveName_;
    QString liveFile_;
    cycle::FileForm form_ = cycle::FileForm::Archive;
    bool live_ = false;
    std::optional<QStringList> lines_;
    cycle::BackgroundLoader loader_{this};
};

} // namespace zunel::ui
