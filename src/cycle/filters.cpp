/*
 * Keeps the chart's series filter list: each item's caption, kind, visibility and tick, and turns
 * the ticks into shown or hidden chart series. The constructor takes captions and kinds from the
 * designer table, applyLanguage replaces captions, and setUp shows the items a loaded cycle can
 * fill and unticks the rest. refresh then hides every series and shows the ones ticked items
 * govern. Burner k owns items 3k+2 (caption), 3k+3 (heat exchanger, series 7+k) and 3k+4 (events).
 */
#include "cycle/filters.h"

#include "shell/language.h"
#include "shell/languagelines.h"
#include "shell/texts.h"

namespace zunel::cycle {

namespace {

using cycle::ChartModel;

// Check items that govern exactly one series, in the order the refresh applies them.
constexpr std::pair<int, int> kSingleSeries[] = {{1, 0},   {2, 1},   {6, 8},   {9, 9},   {12, 10}, {15, 11},
                                                 {18, 12}, {21, 13}, {24, 14}, {27, 15}, {30, 2},  {31, 3},
                                                 {32, 4},  {33, 5},  {34, 6},  {35, 7}};

} // namespace

// Item 1 and item 2, then each burner's heat-exchanger item 3k+3 for k = 1..7 (6, 9, … 24).
const std::array<int, 9>& SeriesFilters::channelItems() {
    static const std::array<int, 9> items = {1, 2, 6, 9, 12, 15, 18, 21, 24};
    return items;
}

SeriesFilters::SeriesFilters() {
    const auto& design = filterItemDesign();
    for (int i = 0; i < kFilterItemCount; ++i) {
        items_[i].caption = QString::fromUtf16(design[i].caption);
        items_[i].kind = design[i].kind;
    }
}

// at() throws on an index outside the list; a tick sent to a Plain item is dropped.
void SeriesFilters::setChecked(int index, bool checked) {
    FilterItem& it = items_.at(index);
    if (it.kind == FilterKind::Check) it.checked = checked;
}

void SeriesFilters::hideAll() {
    for (FilterItem& it : items_)
        it.visible = false;
}

void SeriesFilters::checkAllVisible(bool checked) {
    for (FilterItem& it : items_)
        if (it.visible && it.kind == FilterKind::Check) it.checked = checked;
}

// Order matters: the live-polling loop runs last, so its "T1".."T9" overwrite the T1, T2 and
// exchanger captions set above.
void SeriesFilters::applyLanguage(const LanguageTable& language, bool livePolling) {
    auto L = [&language](int n) { return language.line(n); };
    items_[0].caption = L(lang::Temperature);
    items_[3].caption = QStringLiteral("T1 ") + L(lang::ChannelShort) + u'1';
    items_[4].caption = QStringLiteral("T2 ") + L(lang::ChannelShort) + u'2';
    for (int burner = 1; burner <= 8; ++burner) {
        // Burner 1 takes items 5–7, burner 8 items 26–28.
        const int header = 3 * burner + 2;
        items_[header].caption = L(lang::Burner) + u' ' + QString::number(burner);
        items_[header + 1].caption = L(lang::HeatExchanger);
        items_[header + 2].caption = L(lang::Events);
    }
    items_[29].caption = L(lang::Outputs);
    items_[30].caption = L(lang::Power);
    items_[31].caption = L(lang::HeaterEvents);
    items_[32].caption = L(lang::Fan);
    items_[33].caption = L(lang::Airing);
    items_[35].caption = L(lang::Fan) + L(lang::ChannelShort) + u'2';
    items_[1].caption = QStringLiteral("T1");
    items_[2].caption = QStringLiteral("T2");
    items_[34].caption = QString();
    items_[36].caption = QString();
    // The language files have no line for the set point: the program's own words name it.
    items_[45].caption = texts::tr("Set point");
    if (livePolling)
        for (int c = 0; c < 9; ++c)
            items_[channelItems()[c]].caption = QStringLiteral("T%1").arg(c + 1);
}

// Visibility only follows the arguments; ticks on items that stay visible are kept.
void SeriesFilters::setUp(const cycle::LoadedValues& v, bool secondChannel, bool powerRegulation) {
    hideAll();
    items_[0].visible = items_[0].enabled = true;
    items_[1].visible = items_[1].enabled = true;
    // A count of 0 still shows T2, so a file whose rows never raise channelCount above 0 keeps its
    // second line.
    items_[2].visible = v.channelCount > 1 || v.channelCount == 0;
    items_[3].visible = v.channelCount > 2;
    items_[4].visible = v.channelCount > 3;
    // Heating type 3 has no burners; otherwise at most eight are shown, e.g. burnerCount 2 shows
    // items 5–10.
    if (v.heatingType != 3)
        for (int k = 1; k <= 8 && k <= v.burnerCount; ++k)
            for (int i = 3 * k + 2; i <= 3 * k + 4; ++i)
                items_[i].visible = true;
    for (int i : {29, 32, 33, 45})
        items_[i].visible = true;
    items_[31].visible = v.heatingType == 3;
    items_[34].visible = v.heatingType == 3 && secondChannel;
    items_[30].visible = powerRegulation;
    items_[35].visible = secondChannel;
    items_[46].visible = v.elementCount >= 1;
    items_[47].visible = v.elementCount >= 2;
    // A hidden item draws nothing; a shown one keeps its tick (the part probes too, so a cycle read
    // again keeps them drawn).
    for (FilterItem& it : items_)
        if (!it.visible) it.checked = false;
}

// Ticks decide series, visibility does not: an item hidden but still ticked still shows its
// series.
void SeriesFilters::refresh(cycle::ChartModel& chart, bool liveTableBuilt, const QString& cycleName) const {
    chart.setChartTitle(cycleName.isEmpty() ? QStringLiteral("Komora robocza")
                                            : QStringLiteral("Komora robocza [") + cycleName + u']');
    // Every series starts hidden, so any series no item governs stays off unless set below.
    for (int s = 0; s < chart.seriesCount(); ++s)
        chart.setActive(s, false);
    for (const auto& [item, series] : kSingleSeries)
        chart.setActive(series, items_[item].checked);
    // One events item governs seven series, burnerEventBase(k)+1 to +7, one per state code.
    for (int k = 1; k <= 8; ++k) {
        const bool on = items_[3 * k + 4].checked;
        for (int state = 1; state <= 7; ++state)
            chart.setActive(ChartModel::burnerEventBase(k) + state, on);
    }
    chart.setActive(cycle::series::SetPoint, items_[45].checked);
    // The cure bands are forced on once the live table exists and are never switched off here.
    if (liveTableBuilt) {
        chart.setActive(cycle::series::CureUpper, true);
        chart.setActive(cycle::series::CureLower, true);
    }
    chart.setActive(cycle::series::Part1, items_[46].checked);
    chart.setActive(cycle::series::Part2, items_[47].checked);
}

int SeriesFilters::seriesOfItem(int item) {
    for (const auto& [i, series] : kSingleSeries)
        if (i == item) return series;
    // An events item reports only the first of its seven series, the one whose colour its swatch
    // shows.
    for (int k = 1; k <= 8; ++k)
        if (item == 3 * k + 4) return ChartModel::burnerEventBase(k) + 1;
    switch (item) {
    case 45:
        return cycle::series::SetPoint;
    case 46:
        return cycle::series::Part1;
    case 47:
        return cycle::series::Part2;
    default:
        return -1;
    }
}

// Items 3 and 4 draw nothing of their own, so they borrow the T1 and T2 colours.
int SeriesFilters::swatchSeriesOfItem(int item) {
    switch (item) {
    case 3:
        return cycle::series::T1;
    case 4:
        return cycle::series::T2;
    default:
        return seriesOfItem(item);
    }
}

// at() throws for a label outside 0..8.
bool SeriesFilters::valueLabelShown(int label) const {
    return items_[channelItems().at(label)].checked;
}

// Captions and axis titles change only when a language is loaded; hideAll touches visibility, so
// the refresh shows whatever is already ticked.
void applyStartState(cycle::ChartModel& chart, SeriesFilters& filters, const LanguageTable& language) {
    if (language.size() > 0) {
        filters.applyLanguage(language, false);
        chart.setLeftAxisTitle(language.line(lang::Temperature));
        chart.setBottomAxisTitle(language.line(lang::Time));
    }
    filters.hideAll();
    filters.refresh(chart, false, QString());
}

} // namespace zunel::cycle
