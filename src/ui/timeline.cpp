/*
 * Draws a horizontal day axis for the range set by setRange and one rounded bar per section,
 * mapping every time to an x position through the same linear scale. Painting, hit testing,
 * tooltips and clicks all go through sectionRect, so a bar is hit exactly where it is drawn,
 * clipped to the drawing area. Hovering shows the hint of the bar under the mouse, or the widget's
 * own tooltip between bars. A left click on a bar emits sectionClicked with its index in the
 * current list.
 */
#include "ui/timeline.h"

#include "shell/timetext.h"
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>

namespace zunel::ui {

TimeLineWidget::TimeLineWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setMinimumHeight(50);
    const QDate today = QDate::currentDate();
    // The default range runs from today's midnight to the next midnight, so the widget paints a
    // one-day axis before any range is set.
    setRange(QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0)));
}

void TimeLineWidget::setRange(const QDateTime& from, const QDateTime& to) {
    from_ = from;
    // The end must lie after the start; an equal or earlier end becomes one day after the start,
    // so xOf never divides by a zero span. For example, from 08:00 to 08:00 gives 08:00 to 08:00
    // the next day.
    to_ = to > from ? to : from.addDays(1);
    update();
}

void TimeLineWidget::setSections(const QVector<Section>& sections) {
    sections_ = sections;
    update();
}

double TimeLineWidget::xOf(const QDateTime& t) const {
    const double span = static_cast<double>(from_.secsTo(to_));
    // At least one pixel wide, so a widget narrower than both margins still gets a scale rather
    // than a zero or negative one.
    const double width = std::max(1, this->width() - 2 * kMargin);
    // Linear scale from the range start. For example, a two-day range in a 500-pixel widget leaves
    // 400 pixels, and noon of the first day maps to 50 + 43200 / 172800 * 400 = 150. Times outside
    // the range map outside the drawing area.
    return kMargin + static_cast<double>(from_.secsTo(t)) / span * width;
}

QRectF TimeLineWidget::drawingArea() const {
    return QRectF(kMargin, 0, std::max(1, width() - 2 * kMargin), height());
}

QRectF TimeLineWidget::sectionRect(const Section& s) const {
    const double x0 = xOf(s.start), x1 = std::max(xOf(s.end), x0 + 3); // a short cycle stays visible
    // A cycle running past the range's end (or started before it) is cut at the edge.
    return QRectF(x0, height() * 0.45, x1 - x0, height() * 0.3).intersected(drawingArea());
}

int TimeLineWidget::sectionAt(const QPoint& point) const {
    for (int i = 0; i < sections_.size(); ++i) {
        const QRectF r = sectionRect(sections_[i]);
        // The first section in list order wins where bars overlap; the one-pixel slack on each
        // side makes thin bars easier to hit, and a bar clipped away entirely can't be hit.
        if (!r.isEmpty() && r.adjusted(-1, -1, 1, 1).contains(point)) return i;
    }
    return -1;
}

QString TimeLineWidget::hintAt(const QPoint& point) const {
    const int i = sectionAt(point);
    return i < 0 ? QString() : sections_[i].hint;
}

int TimeLineWidget::labelStepDays(double pixelsPerDay, int labelWidth) {
    if (pixelsPerDay <= 0) return 1;
    const double needed = labelWidth + 6; // a little air between neighbours
    // For example, 20 pixels per day and a 44-pixel label need 50 pixels, so ceil(50 / 20) gives a
    // label every third day; wide days give 1.
    return std::max(1, static_cast<int>(std::ceil(needed / pixelsPerDay)));
}

void TimeLineWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first, and only the left button selects a bar.
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const int i = sectionAt(event->position().toPoint());
    if (i >= 0) Q_EMIT sectionClicked(i);
}

void TimeLineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setRenderHint(QPainter::Antialiasing);
    // The axis sits 14 pixels above the bottom, leaving room for the subdivision times drawn
    // beneath it.
    const int axisY = height() - 14;
    p.setPen(palette().color(QPalette::Text));
    p.drawLine(kMargin, axisY, width() - kMargin, axisY);

    // At least one day, so both the per-day pixel width and the loop below stay defined for a
    // range shorter than a day.
    const qint64 days = std::max<qint64>(1, from_.daysTo(to_));
    QFont small = font();
    small.setPointSize(7);
    QFont large = font();
    large.setPointSize(10);
    // Subdivisions: every 6 hours when few days are shown, none when many.
    const int subdivisionHours = days <= 3 ? 6 : days <= 10 ? 12 : 0;
    // The width of a sample label in the large font stands for every day label when choosing the
    // label step.
    const int labelWidth = QFontMetrics(large).horizontalAdvance(QStringLiteral("[88/88]"));
    const int step = labelStepDays(drawingArea().width() / static_cast<double>(days), labelWidth);
    for (qint64 d = 0; d <= days; ++d) {
        const QDateTime day = from_.addDays(d);
        const double x = xOf(day);
        p.setPen(palette().color(QPalette::Text));
        // Labelled days get a tall tick of 15 pixels, the others a short one of 6.
        const bool labelled = d % step == 0;
        p.drawLine(QPointF(x, axisY - (labelled ? 15 : 6)), QPointF(x, axisY));
        // The tick at the range's end gets no label unless the range is one day long, and a label
        // that would run past the widget's right edge is left out.
        if ((d < days || days == 1) && labelled && x + 2 + labelWidth <= width()) {
            p.setFont(large);
            p.drawText(QPointF(x + 2, axisY - 17), day.toString(QStringLiteral("[MM/dd]")));
        }
        if (subdivisionHours > 0 && d < days) {
            p.setFont(small);
            // For example, with 6-hour subdivisions each day gets ticks at 06:00, 12:00 and 18:00;
            // midnight is left to the day tick.
            for (int h = subdivisionHours; h < 24; h += subdivisionHours) {
                const QDateTime t = day.addSecs(h * 3600);
                const double sx = xOf(t);
                p.drawLine(QPointF(sx, axisY - 5), QPointF(sx, axisY));
                p.drawText(QPointF(sx + 2, axisY + 11), t.toString(QStringLiteral("hh:mm:ss")));
            }
        }
    }
    p.setPen(QColor(0x1F, 0x5F, 0xBF));
    p.setBrush(QColor(0x4A, 0x90, 0xE2));
    // Bars are clipped to the drawing area, so a bar cut at an edge doesn't paint into the
    // margins.
    p.setClipRect(drawingArea());
    for (const Section& s : sections_) {
        const QRectF r = sectionRect(s);
        if (!r.isEmpty()) p.drawRoundedRect(r, 2, 2);
    }
}

bool TimeLineWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString hint = screenText(hintAt(help->pos()));
        // Between the bars the line says what it is.
        if (hint.isEmpty() && !toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), toolTip(), this);
        else if (hint.isEmpty())
            QToolTip::hideText();
        else
            // The hint holds a file's name, which may hold anything; a tooltip would take markup
            // in it for formatting (or pictures), so it is shown as the plain text it is.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(hint, Qt::WhiteSpaceNoWrap), this);
        // Every tooltip event ends here, so QWidget's own tooltip handling never runs for this
        // widget.
        return true;
    }
    return QWidget::event(e);
}

} // namespace zunel::ui
