/*
 * Runs a floating read-out for the chart's two cursors. place() sets cursor 0 on a left click or
 * cursor 1 on a right click, refreshes, and shows the panel the first time. refresh() measures
 * every active series between the cursors against the rows' sample clock, then fills the times
 * label and a seven-column table. A replaced document clears both cursors and hides the panel.
 * Filter changes refresh it only while it is visible.
 */
#include "ui/cursorpanel.h"

#include "analysis/cursors.h"
#include "chartview/chartview.h"
#include "cycle/chartmodel.h"
#include "cycle/loader.h"
#include "shell/numbers.h"
#include "shell/texts.h"
#include "shell/timetext.h"
#include "ui/cycledocument.h"
#include "ui/widgetkit.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

namespace zunel::ui {

CursorPanel::CursorPanel(Platform& platform, CycleDocument& document, chartview::ChartView& chart,
                         QWidget* parent)
    : QGroupBox(parent), platform_(platform), document_(document), chart_(chart) {
    setObjectName(QStringLiteral("CursorPanel"));
    QGridLayout* form = makeFloating(this);
    times_ = label(this, "CursorTimes", QString());
    form->addWidget(times_, 0, 0);
    table_ = named<QTableWidget>(this, "CursorTable", 0, 7);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setMinimumSize(520, 140);
    form->addWidget(table_, 1, 0);
    clearButton_ = button(this, "CursorClearButton", QString());
    form->addWidget(clearButton_, 2, 0, Qt::AlignRight);
    connect(clearButton_, &QPushButton::clicked, this, &CursorPanel::clear);
    connect(&document_, &CycleDocument::replaced, this, &CursorPanel::clear);
    connect(&document_, &CycleDocument::filtersChanged, this, [this] {
        // A hidden panel is skipped: it is refilled by the next place().
        if (isVisible()) guarded(platform_, [this] { refresh(); });
    });
    hide();
}

void CursorPanel::place(double x, Qt::MouseButton button) {
    // Only the left and right buttons set a cursor; any other button changes nothing.
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    if (!document_.hasCycle()) return;
    // The left button maps to index 0 (A) and the right button to index 1 (B).
    chart_.setChartCursor(button == Qt::LeftButton ? 0 : 1, x);
    guarded(platform_, [this] { refresh(); });
    if (!isVisible()) {
        // In the window's bottom left corner, over the cycle list and the timeline: the chart
        // stays free for the next click.
        adjustSize();
        // adjustSize() runs first so that height() is the fitted height. The y value of parent
        // height minus own height then puts the bottom edge on the parent's bottom.
        showFloating(this, QPoint(0, parentWidget()->height() - height()));
    }
}

void CursorPanel::clear() {
    // Both cursors are set to no value, so the chart drops both markers before the panel hides.
    chart_.setChartCursor(0, std::nullopt);
    chart_.setChartCursor(1, std::nullopt);
    hide();
}

void CursorPanel::refresh() {
    times_->setText(QString());
    table_->setRowCount(0);
    // The headers and button caption are set again on every refresh, each time through texts::tr.
    table_->setHorizontalHeaderLabels({texts::tr("Series"), QStringLiteral("A"), QStringLiteral("B"),
                                       QStringLiteral("ΔT"), texts::tr("Mean"), texts::tr("Min"),
                                       texts::tr("Max")});
    clearButton_->setText(texts::tr("Clear cursors"));
    const cycle::ChartModel& chart = document_.chart();
    // Only the indices of active series are measured, so hidden series get no row.
    QVector<int> shown;
    for (int i = 0; i < chart.seriesCount(); ++i)
        if (chart.isActive(i)) shown.append(i);
    const analysis::CursorSpan span = analysis::measureCursors(
        chart, shown, analysis::sampleClock(document_.lines()), chart_.chartCursor(0), chart_.chartCursor(1));
    QStringList times;
    if (span.a) times.append(QStringLiteral("A: ") + screenText(span.timeA));
    if (span.b) times.append(QStringLiteral("B: ") + screenText(span.timeB));
    if (span.seconds) {
        // The rounded seconds are shown with the sign kept apart, because elapsedLabel is given
        // the magnitude. For example, -90.4 rounds to -90, which shows as "-" followed by the
        // label for 90.
        const qint64 s = std::llround(*span.seconds);
        times.append(QStringLiteral("Δt: ") + (s < 0 ? QStringLiteral("-") : QString()) +
                     screenText(cycle::elapsedLabel(std::llabs(s))));
    }
    times_->setText(times.join(QStringLiteral("   ")));
    auto figure = [](std::optional<double> v) { return v ? num::formatFixed2(*v) : QString(); };
    table_->setRowCount(static_cast<int>(span.series.size()));
    for (int row = 0; row < span.series.size(); ++row) {
        const analysis::CursorSeries& c = span.series.at(row);
        // With no samples between the cursors, the mean, min and max cells stay blank. The A, B
        // and ΔT cells are blank only when their own value is absent.
        const bool inSpan = c.count > 0;
        const QString cells[] = {c.title,
                                 figure(c.atA),
                                 figure(c.atB),
                                 figure(c.delta()),
                                 inSpan ? num::formatFixed2(c.mean) : QString(),
                                 inSpan ? num::formatFixed2(c.min) : QString(),
                                 inSpan ? num::formatFixed2(c.max) : QString()};
        for (int col = 0; col < 7; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Value columns are right-aligned; the series title in column 0 keeps the default
            // alignment.
            if (col > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, col, item);
        }
    }
}

} // namespace zunel::ui
