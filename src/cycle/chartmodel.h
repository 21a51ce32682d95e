#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <array>

namespace zunel::cycle {

enum class SeriesKind { Line, Area, Arrow, Bubble };

// Colours as 0xRRGGBB; the view turns them into pens and brushes.
using Rgb = quint32;

struct ArrowPoint {
    double x0, y0, x1, y1;
};

struct BubblePoint {
    double x, y, radius;
};

// One series of the chart: its points, its look and whether it is drawn.
struct Series {
    QString component; // the series' own name, e.g. "LineSeries7"
    SeriesKind kind = SeriesKind::Line;
    QString title;
    Rgb color = 0;
    Rgb outline = 0; // line series drawn with an outline colour of their own (0: none)
    int lineWidth = 1;
    bool smoothed = false;
    int statePicture = 0; // bubble series: burner state 1..7 whose picture marks its points
    bool active = true;
    bool startXDateTime = false;
    // Grows whenever the points are cleared; as points are only ever appended otherwise, a view
    // that saw the same count of clears needs to copy only the points added since.
    quint64 clears = 0;

    // Line and area series: x and y of each point.
    QVector<double> xs, ys;
    // Arrow and bubble series keep their own geometry.
    QVector<ArrowPoint> arrows;
    QVector<BubblePoint> bubbles;
    // The time label of each point of any kind, as a number in the model's label table: the
    // series of one row share one label, and a label is a few characters in one block rather
    // than a string of its own.
    QVector<quint32> labelIds;
    // While a load adds points row by row (ChartModel::startRow): the series has a point on every
    // row so far and keeps only its y values; xs and labelIds are filled in by endRows.
    bool onRows = false;

    int pointCount() const { return static_cast<int>(labelIds.size()); }
    // The colour a person sees the series in: its outline where it has one. The chart, the filter
    // list's swatches, the read-out and the reports all take it from here.
    Rgb drawnColour() const { return outline ? outline : color; }
};

// The chart's data: 79 series in fixed order, a title and two axis titles. The loader, live
// plotting, export and the read-out talk to this; the view only draws it.
class ChartModel {
public:
    static constexpr int kSeriesCount = 79;

    ChartModel();

    int seriesCount() const { return kSeriesCount; }
    const Series& series(int index) const { return series_.at(checked(index)); }

    void addXY(int index, double x, double y, const QString& label);
    void addArrow(int index, double x0, double y0, double x1, double y1, const QString& label);
    void addBubble(int index, double x, double y, double radius, const QString& label);

    // The label table. Label 0 is the empty text. addLabel stores a text and returns its number,
    // which the *Labelled operations take, so a reader adding many series per row stores each
    // row's time once; adding the same text as the label before gives that label's number again.
    static constexpr quint32 kNoLabel = 0;
    quint32 addLabel(QStringView text);
    QString labelText(quint32 id) const;
    void addXYLabelled(int index, double x, double y, quint32 label) {
        Series& s = mut(index);
        if (s.onRows) leaveRows(s);
        s.xs.append(x);
        s.ys.append(y);
        s.labelIds.append(label);
    }
    // Loading many series that share their rows' x and label: startRow begins a row, addRowPoint
    // adds a series' point on it. A series with a point on every row from the first keeps one y a
    // point, and endRows gives it the rows' x and label columns, shared with every such series
    // (a day of fourteen series then holds its x and labels once, not fourteen times). A series
    // that misses a row, or gets points by addXYLabelled too, is stored point by point as ever.
    // Until endRows, a series on rows has its y values only.
    void startRow(double x, quint32 label) {
        rowXs_.append(x);
        rowLabels_.append(label);
    }
    void addRowPoint(int index, double y) {
        Series& s = mut(index);
        const qsizetype row = rowXs_.size() - 1;
        if (s.onRows && s.ys.size() == row) {
            s.ys.append(y);
            return;
        }
        if (row == 0 && s.ys.isEmpty() && s.labelIds.isEmpty()) {
            s.onRows = true;
            s.ys.append(y);
            return;
        }
        addXYLabelled(index, rowXs_.at(row), y, rowLabels_.at(row));
    }
    void endRows();
    // The x of every row started since the last endRows.
    const QVector<double>& rowXs() const { return rowXs_; }
    void clear(int index);
    void clearAll();
    // Takes over everything of a model loaded elsewhere (on another thread, say). Revision and
    // clear counts move past both, so a view of this model rebuilds every series.
    void adopt(ChartModel&& loaded);
    // Reserves room for a load of about n rows in the series that get a point on every row, and
    // in the rows' columns.
    void reserve(int index, int n);

    void setActive(int index, bool active);
    bool isActive(int index) const { return series(index).active; }
    void setTitle(int index, const QString& title);
    const QString& title(int index) const { return series(index).title; }
    void setStartXDateTime(int index, bool on);

    int pointCount(int index) const { return series(index).pointCount(); }
    // Value and time text of point p: y of a line or bubble point, y0 of an arrow.
    double yValue(int index, int point) const;
    // x of point p: x of a line or bubble point, x0 of an arrow.
    double xValue(int index, int point) const;
    QString xLabel(int index, int point) const;

    const QString& chartTitle() const { return chartTitle_; }
    void setChartTitle(const QString& text) { chartTitle_ = text, ++revision_; }
    const QString& leftAxisTitle() const { return leftAxisTitle_; }
    void setLeftAxisTitle(const QString& text) { leftAxisTitle_ = text, ++revision_; }
    const QString& bottomAxisTitle() const { return bottomAxisTitle_; }
    void setBottomAxisTitle(const QString& text) { bottomAxisTitle_ = text, ++revision_; }
    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on, ++revision_; }

    // The x values before which line and area series are not joined to their previous point (a
    // time the rows' clock jumped over): the points stay, the view draws a break. Ascending.
    const QVector<double>& lineBreaks() const { return lineBreaks_; }
    void setLineBreaks(QVector<double> breaks) { lineBreaks_ = std::move(breaks), ++revision_; }

    // Grows with every change, so a view can tell whether it must redraw.
    quint64 revision() const { return revision_; }

    // Burner k (1..8) state s (1..7) lands in series burnerEventBase(k) + s.
    static int burnerEventBase(int burner);

private:
    int checked(int index) const;
    Series& mut(int index) {
        ++revision_;
        return series_[checked(index)];
    }

    void resetLabelsWhenEmpty();
    // Gives a series on rows its x and labels so far and stores it point by point from now on.
    void leaveRows(Series& s);

    std::array<Series, kSeriesCount> series_;
    // Every label's characters one after the other; starts[id] .. starts[id + 1]. Time labels
    // are Latin-1, and a day of them is kept a byte a character; a label beyond Latin-1 (a
    // converted file's text may hold any) turns the table into UTF-16 for good.
    struct LabelTable {
        QByteArray narrow;
        QString wide;
        bool isWide = false;
        QVector<quint32> starts{0, 0};
        QStringView wideLabel(quint32 id) const;
        QLatin1StringView narrowLabel(quint32 id) const;
    };
    LabelTable labels_;
    QString chartTitle_, leftAxisTitle_, bottomAxisTitle_;
    QVector<double> lineBreaks_;
    // The rows of a load in progress (startRow .. endRows).
    QVector<double> rowXs_;
    QVector<quint32> rowLabels_;
    bool visible_ = false;
    quint64 revision_ = 0;
};

// Series indices that several parts of the program name.
namespace series {
inline constexpr int T1 = 0, T2 = 1, Power = 2, Heaters = 3, Fan = 4, Airing = 5, SecondHeating = 6, Fan2 = 7,
                     FirstExchanger = 8, WorkingChamber = 23, SetPoint = 73, CureUpper = 74, CureLower = 75,
                     Part1 = 76, Part2 = 77, Part3 = 78;
}

// The name a person reads for series index: the set point, the part probes and the burners'
// exchanger temperatures by what they measure, in the program's language; any other series by
// its title. The model's titles stay what the companion prints.
QString seriesName(const ChartModel& chart, int index);

} // namespace zunel::cycle
