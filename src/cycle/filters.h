#pragma once

#include "cycle/filteritems.h"
#include "cycle/chartmodel.h"
#include "cycle/loader.h"

#include <QString>
#include <array>

namespace zunel {
class LanguageTable;
}

namespace zunel::cycle {

struct FilterItem {
    QString caption;
    FilterKind kind = FilterKind::Plain;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

// The series filter list: which items show, which are ticked, and what that means for the
// chart's series and the value labels under it.
class SeriesFilters {
public:
    SeriesFilters();

    const FilterItem& item(int index) const { return items_.at(index); }
    int count() const { return kFilterItemCount; }
    void setChecked(int index, bool checked);
    void setVisible(int index, bool visible) { items_.at(index).visible = visible; }
    void setCaption(int index, const QString& caption) { items_.at(index).caption = caption; }
    void hideAll();
    // "Zaznacz wsz." / "Odznacz wsz.": ticks or clears every visible check item.
    void checkAllVisible(bool checked);

    // Captions from the language table; in live mode the nine channel items read T1 to T9.
    void applyLanguage(const LanguageTable& language, bool livePolling);

    // After a load: show the items the cycle can fill, clear the ticks of hidden items.
    void setUp(const cycle::LoadedValues& values, bool secondChannel, bool powerRegulation);

    // Applies the ticks to the chart: every series hidden, then the ticked ones shown. The title
    // is "Komora robocza", followed by the cycle's name in brackets when one is given.
    void refresh(cycle::ChartModel& chart, bool liveTableBuilt, const QString& cycleName) const;

    // Whether the value label T1Label..T9Label (0..8) is shown: it follows its item's tick.
    bool valueLabelShown(int label) const;

    // The series a check item shows (the first of them for a burner's events), or -1: the
    // filter list draws that series' colour beside the item, so the list is the chart's legend.
    static int seriesOfItem(int item);
    // The series whose colour an item shows beside its caption: its own, or for the captions
    // "T1 CH1" and "T2 CH2" (which draw nothing of their own) the line they name. -1: none.
    static int swatchSeriesOfItem(int item);

    // The items that carry the nine live channels, in channel order.
    static const std::array<int, 9>& channelItems();

private:
    std::array<FilterItem, kFilterItemCount> items_;
};

// The chart and the filter list as start-up leaves them, before any cycle is loaded: the
// language's captions and axis titles (when a language is loaded), every filter item hidden and
// so, after the refresh, every series hidden. The window builds its start from this, and the
// companion starts every command from it, so both describe the same fresh window.
void applyStartState(cycle::ChartModel& chart, SeriesFilters& filters, const LanguageTable& language);

} // namespace zunel::cycle
