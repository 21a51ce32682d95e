/*
 * Draws the chamber picture inside the page minus its margins and keeps up to nine widgets beside
 * the picture's measuring points. Changing the margins, the widget list or the page size re-places
 * the widgets, since each of the three moves the points they follow.
 */
#include "ui/ovenpages.h"

#include "chartview/pictures.h"

#include <QPainter>

namespace zunel::ui {

ChamberPage::ChamberPage(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setMinimumSize(320, 250);
}

void ChamberPage::setDrawingMargins(const QMargins& margins) {
    margins_ = margins;
    placeWidgets();
    update();
}

// Null entries are skipped when placing, so fewer than nine widgets may be given.
void ChamberPage::setPointWidgets(const std::array<QWidget*, 9>& widgets) {
    widgets_ = widgets;
    placeWidgets();
}

QRectF ChamberPage::drawingRect() const {
    return QRectF(rect().marginsRemoved(margins_));
}

void ChamberPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    chartview::pictures::paintChamber(p, drawingRect());
}

void ChamberPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeWidgets();
}

void ChamberPage::placeWidgets() {
    const auto points = chartview::pictures::chamberPoints(drawingRect());
    for (int i = 0; i < 9; ++i) {
        QWidget* w = widgets_[i];
        if (!w) continue;
        w->adjustSize();
        // Beside the point, pulled inwards near the right and bottom edges so it stays on the page.
        QPoint at = points[i].toPoint() + QPoint(8, -w->height() / 2);
        // The upper bound is floored at 0 so the clamp range stays valid when a widget is wider
        // than the page: a page 300 wide with a widget 320 wide gives the range 0..0, and the
        // widget lands at x 0.
        at.setX(std::clamp(at.x(), 0, std::max(0, width() - w->width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, height() - w->height())));
        w->move(at);
        // Raising keeps the widget above its siblings on the page.
        w->raise();
    }
}

} // namespace zunel::ui
