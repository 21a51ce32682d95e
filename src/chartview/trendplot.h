#pragma once

#include "report/trendsheet.h"

class QCPPainter;
class QCustomPlot;

// The control chart of a trend, drawn by one piece of code wherever it appears: on the trend
// page and on the period report's pages.
namespace zunel::chartview {

// Once for a plot that shows trends: days on the time axis (the points' wall clock, kept in
// UTC), and the key in a row under the chart where it hides no point.
void setUpTrendPlot(QCustomPlot& plot);

// Draws the trend on a plot set up by setUpTrendPlot, replacing what it showed: a graph of dots
// per oven in the order the ovens first appear (each with the property "points", the indices
// into sheet.points it draws, so a click finds its cycle), the points beyond the control limits
// once more as red rings, the centre line and the limits across the range, the value axis
// reaching the limits and titled with the measure, the time axis over the sheet's days.
void plotTrend(QCustomPlot& plot, const report::TrendSheet& sheet);

// The same chart at w x h onto a painter at its current origin, for a page.
void drawTrend(QCPPainter& painter, const report::TrendSheet& sheet, int w, int h);

} // namespace zunel::chartview
