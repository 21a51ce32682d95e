/*
 * Holds the chart's 79 series, one shared table of point labels, and the titles, and counts every
 * change in a revision so a view can tell when to redraw. The constructor gives each index its
 * fixed component name, kind, title and colour. Points arrive either one by one through the add
 * methods, or row by row through startRow, addRowPoint and endRows. In that row mode, series with
 * a point on every row share one x column and one label column. Clears and adopt keep the clear
 * counts and revisions growing, so views never reuse copies made before.
 */
#include "cycle/chartmodel.h"

#include "shell/error.h"
#include "shell/texts.h"

#include <algorithm>

namespace zunel::cycle {

namespace {

// Burner k's states 1..7 land in kBurnerBases[k-1] + 1..7. Burner 1 uses 16..22 and burner 2 uses
// 24..30, with 23, the working chamber, in between. Burner 8 uses 66..72, just before the set
// point at 73.
constexpr int kBurnerBases[8] = {15, 23, 30, 37, 44, 51, 58, 65};

// The colour each line, area and bar is drawn in, and its swatch in the filter list. Any two
// series a cycle can show together (and the nine live channels) differ clearly to the eye: the
// table test holds every pair at least 20 apart in CIE Lab, so no line can be taken for another.
constexpr Rgb kSeriesColours[] = {
    0xFF0D13, // T1
    0x502BFD, // T2
    0xE0B000, // Power, an area on the percent axis
    0xF58231, // Heaters / burner 1
    0x800040, // Fan
    0x3CB44B, // Airing
    0x00A0A0, // Second heating / burner 2
    0x9A6324, // Fan CH2
    // The burners' exchangers W1..W8, also the live channels T3..T9.
    0x000075,
    0x808000,
    0x808080,
    0xE6A8FF,
    0x000000,
    0x0B5D1E,
    0xFF69B4,
    0x4682B4,
};
constexpr Rgb kSetPointColour = 0x911EB4, kPart1Colour = 0x42D4F4, kPart2Colour = 0xF032E6,
              kPart3Colour = 0x2F4F4F, kCureLimitColour = 0x00FF40, kWorkingColour = 0xFF1117;
// Burner events are drawn as the picture of the state; this colour is only their graph's pen.
constexpr Rgb kEventColour = 0xD01010;

} // namespace

// No range check is made here, so burner must be 1..8.
int ChartModel::burnerEventBase(int burner) {
    return kBurnerBases[burner - 1];
}

ChartModel::ChartModel() {
    // Fills one slot and returns it so the caller can set what differs; every index 0..78 passes
    // through it once below.
    auto set = [this](int i, const char* component, SeriesKind kind, const QString& title,
                      Rgb color) -> Series& {
        Series& s = series_[i];
        s.component = QLatin1String(component);
        s.kind = kind;
        s.title = title;
        s.color = color;
        return s;
    };
    // T1 is filled pale red while its outline takes the table colour, so drawnColour gives the
    // table colour.
    Series& t1 = set(0, "LineSeries7", SeriesKind::Line, QStringLiteral("T1"), 0xFF8080);
    t1.outline = kSeriesColours[0];
    t1.lineWidth = 2;
    t1.smoothed = true;
    Series& t2 = set(1, "LineSeries8", SeriesKind::Line, QStringLiteral("T2"), kSeriesColours[1]);
    t2.lineWidth = 2;
    t2.smoothed = true;
    set(2, "AreaSeries4", SeriesKind::Area, QStringLiteral("Moc"), kSeriesColours[2]);
    set(3, "ArrowSeries16", SeriesKind::Arrow, QStringLiteral("Grzałki"), kSeriesColours[3]);
    set(4, "ArrowSeries17", SeriesKind::Arrow, QStringLiteral("Wentylator"), kSeriesColours[4]);
    set(5, "ArrowSeries18", SeriesKind::Arrow, QStringLiteral("Przewietrzanie"), kSeriesColours[5]);
    set(6, "ArrowSeries19", SeriesKind::Arrow, QStringLiteral("Palnik drugi"), kSeriesColours[6]);
    set(7, "ArrowSeries20", SeriesKind::Arrow, QStringLiteral("Wentylator CH2"), kSeriesColours[7]);
    // Exchangers W1..W8 take indices 8..15, components Series1..Series8 and table colours 8..15.
    for (int k = 1; k <= 8; ++k) {
        const QByteArray component = "Series" + QByteArray::number(k);
        Series& w = set(7 + k, component.constData(), SeriesKind::Line, QStringLiteral("W%1").arg(k),
                        kSeriesColours[7 + k]);
        w.smoothed = true;
    }
    Series& working = set(23, "Series16", SeriesKind::Line, QStringLiteral("T Robocza"), kWorkingColour);
    working.lineWidth = 4;
    // Bubble components count on from Series9 and skip Series16. Burner 1's states therefore take
    // Series9..Series15, burner 2's take Series17..Series23, and burner 8 ends at Series65.
    int component = 9;
    for (int k = 1; k <= 8; ++k) {
        for (int s = 1; s <= 7; ++s) {
            const int index = kBurnerBases[k - 1] + s;
            if (component == 16) ++component; // Series16 is the working-chamber line
            const QByteArray name = "Series" + QByteArray::number(component++);
            set(index, name.constData(), SeriesKind::Bubble, QStringLiteral("S%1").arg(s), kEventColour)
                .statePicture = s;
        }
    }
    set(73, "SetPoint", SeriesKind::Line, QStringLiteral("SetPoint (Series73)"), kSetPointColour);
    set(74, "Series66", SeriesKind::Line, QStringLiteral("Series74"), kCureLimitColour).active = false;
    set(75, "Series67", SeriesKind::Line, QStringLiteral("Series75"), kCureLimitColour);
    set(76, "Series68", SeriesKind::Line, QStringLiteral("Series76 (Temp detalu 1)"), kPart1Colour);
    set(77, "Series69", SeriesKind::Line, QStringLiteral("Series77 (Temp detalu 2)"), kPart2Colour);
    set(78, "Series70", SeriesKind::Line, QStringLiteral("Series78 (Temp detalu 3)"), kPart3Colour);
}

// Throws listIndexError for any index outside 0..78; every accessor and mut go through here.
int ChartModel::checked(int index) const {
    if (index < 0 || index >= kSeriesCount) throw listIndexError(index);
    return index;
}

// Label id spans starts[id] up to starts[id + 1], so id must be below starts.size() - 1.
QStringView ChartModel::LabelTable::wideLabel(quint32 id) const {
    return QStringView(wide).mid(starts[id], starts[id + 1] - starts[id]);
}

QLatin1StringView ChartModel::LabelTable::narrowLabel(quint32 id) const {
    return QLatin1StringView(narrow.constData() + starts[id], starts[id + 1] - starts[id]);
}

// Ids count up from 1 in the order labels are stored, and last is the newest id. It is 0 while
// only the empty label exists, which skips the repeat check. Only a repeat of the newest label is
// folded. Adding "12:00" to a fresh table gives starts {0, 0, 5} and id 1, adding it again gives
// 1, and then "12:01" gives starts {0, 0, 5, 10} and id 2.
quint32 ChartModel::addLabel(QStringView text) {
    if (text.isEmpty()) return kNoLabel;
    LabelTable& t = labels_;
    const auto last = static_cast<quint32>(t.starts.size() - 2);
    if (last != kNoLabel && (t.isWide ? t.wideLabel(last) == text : t.narrowLabel(last) == text)) return last;
    if (!t.isWide) {
        const bool fits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
        if (fits) {
            const qsizetype at = t.narrow.size();
            t.narrow.resize(at + text.size());
            char* out = t.narrow.data() + at;
            for (const QChar c : text)
                *out++ = static_cast<char>(c.unicode());
            t.starts.append(static_cast<quint32>(t.narrow.size()));
            return last + 1;
        }
        // The first label beyond Latin-1: the table holds UTF-16 from now on.
        t.wide = QString::fromLatin1(t.narrow);
        // Converting from Latin-1 keeps one UTF-16 unit per byte, so every offset in starts stays
        // valid.
        t.narrow = QByteArray();
        t.isWide = true;
    }
    t.wide.append(text);
    t.starts.append(static_cast<quint32>(t.wide.size()));
    return last + 1;
}

QString ChartModel::labelText(quint32 id) const {
    // Valid ids run from 0 up to the newest label; label 0, the empty text, always exists.
    if (id + 1 >= static_cast<quint32>(labels_.starts.size())) throw listIndexError(static_cast<qint64>(id));
    return labels_.isWide ? labels_.wideLabel(id).toString() : labels_.narrowLabel(id).toString();
}

void ChartModel::addXY(int index, double x, double y, const QString& label) {
    addXYLabelled(index, x, y, addLabel(label));
}

void ChartModel::addArrow(int index, double x0, double y0, double x1, double y1, const QString& label) {
    const quint32 id = addLabel(label);
    Series& s = mut(index);
    s.arrows.append(ArrowPoint{x0, y0, x1, y1});
    s.labelIds.append(id);
}

void ChartModel::addBubble(int index, double x, double y, double radius, const QString& label) {
    const quint32 id = addLabel(label);
    Series& s = mut(index);
    s.bubbles.append(BubblePoint{x, y, radius});
    s.labelIds.append(id);
}

// Called just before a series on rows gets a point of its own. Such a series has one y per row so
// far, so the first ys.size() entries of the row columns are its x values and labels.
void ChartModel::leaveRows(Series& s) {
    s.onRows = false;
    s.xs = rowXs_.first(s.ys.size());
    s.labelIds = rowLabels_.first(s.ys.size());
}

void ChartModel::endRows() {
    // Series that left rows already own their columns. A series still on rows whose points stopped
    // early, say after 600 of 1000 rows, gets copies of the first 600 entries instead of the
    // shared columns.
    for (Series& s : series_) {
        if (!s.onRows) continue;
        s.onRows = false;
        // The same columns for every series with a point on every row: shared, not copied.
        s.xs = s.ys.size() == rowXs_.size() ? rowXs_ : rowXs_.first(s.ys.size());
        s.labelIds = s.ys.size() == rowLabels_.size() ? rowLabels_ : rowLabels_.first(s.ys.size());
    }
    // Emptied so the next load's rows start again from row 0, which addRowPoint needs before it
    // puts a series on rows.
    rowXs_ = {};
    rowLabels_ = {};
    // The table grew by doubling while the rows came; a loaded cycle keeps only what it holds.
    labels_.narrow.squeeze();
    labels_.wide.squeeze();
    labels_.starts.squeeze();
    ++revision_;
}

void ChartModel::clear(int index) {
    Series& s = mut(index);
    s.onRows = false;
    s.xs.clear();
    s.ys.clear();
    s.labelIds.clear();
    s.arrows.clear();
    s.bubbles.clear();
    // A view that remembered the old clear count copies this series afresh instead of taking only
    // the new points.
    ++s.clears;
    resetLabelsWhenEmpty();
}

void ChartModel::resetLabelsWhenEmpty() {
    // Labels are only ever added, so the table starts afresh once no point refers to it.
    if (labels_.starts.size() == 2) return;
    for (const Series& s : series_)
        if (!s.labelIds.isEmpty()) return;
    labels_ = LabelTable();
}

void ChartModel::adopt(ChartModel&& loaded) {
    // Each counter moves past both models' values, so no view can mistake the adopted data for
    // what it drew. For example, this model at revision 40 adopting one at 900 ends at 901.
    const quint64 revision = std::max(revision_, loaded.revision_) + 1;
    std::array<quint64, kSeriesCount> clears;
    for (int i = 0; i < kSeriesCount; ++i)
        clears[i] = std::max(series_[i].clears, loaded.series_[i].clears) + 1;
    *this = std::move(loaded);
    revision_ = revision;
    for (int i = 0; i < kSeriesCount; ++i)
        series_[i].clears = clears[i];
}

void ChartModel::clearAll() {
    for (int i = 0; i < kSeriesCount; ++i)
        clear(i);
    // Besides clearing each series, clearAll drops any rows in progress and the line breaks; the
    // titles and visibility stay.
    rowXs_ = {};
    rowLabels_ = {};
    lineBreaks_.clear();
}

void ChartModel::reserve(int index, int n) {
    // Goes through checked rather than mut, so the revision stays the same; a bad index throws
    // before anything is reserved.
    series_[checked(index)].ys.reserve(n);
    rowXs_.reserve(n);
    rowLabels_.reserve(n);
}

void ChartModel::setActive(int index, bool active) {
    mut(index).active = active;
}

void ChartModel::setTitle(int index, const QString& title) {
    mut(index).title = title;
}

void ChartModel::setStartXDateTime(int index, bool on) {
    mut(index).startXDateTime = on;
}

double ChartModel::yValue(int index, int point) const {
    const Series& s = series(index);
    // pointCount counts labels, so a series still on rows reports no points until endRows, and any
    // point asked of it throws.
    if (point < 0 || point >= s.pointCount()) throw listIndexError(point);
    switch (s.kind) {
    case SeriesKind::Arrow:
        return s.arrows.at(point).y0;
    case SeriesKind::Bubble:
        return s.bubbles.at(point).y;
    default:
        return s.ys.at(point);
    }
}

double ChartModel::xValue(int index, int point) const {
    const Series& s = series(index);
    if (point < 0 || point >= s.pointCount()) throw listIndexError(point);
    // Arrow and bubble series keep x in their own geometry, not in xs.
    switch (s.kind) {
    case SeriesKind::Arrow:
        return s.arrows.at(point).x0;
    case SeriesKind::Bubble:
        return s.bubbles.at(point).x;
    default:
        return s.xs.at(point);
    }
}

QString ChartModel::xLabel(int index, int point) const {
    const Series& s = series(index);
    if (point < 0 || point >= s.pointCount()) throw listIndexError(point);
    // The id leads into the shared table, so the series of one row read the same text.
    return labelText(s.labelIds.at(point));
}

QString seriesName(const ChartModel& chart, int index) {
    // Index 10, the third exchanger, reads as burner 3's exchanger, and index 77 reads as part
    // temperature 2.
    if (index == series::SetPoint) return texts::tr("Set point");
    if (index >= series::Part1 && index <= series::Part3)
        return texts::tr("Part temperature %1").arg(index - series::Part1 + 1);
    if (index >= series::FirstExchanger && index < series::FirstExchanger + 8)
        return texts::tr("Burner %1 – exchanger").arg(index - series::FirstExchanger + 1);
    return chart.title(index);
}

} // namespace zunel::cycle
