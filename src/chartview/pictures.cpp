/*
 * Renders the program's pictures with QPainter: burner-state event icons, heating and option icons
 * looked up by name, and a perspective drawing of the chamber with its numbered measuring points.
 * Each icon is drawn by a lambda on a 100 x 100 grid that drawIcon centres in a transparent image.
 * The burner, state signs, arrows, streams, stars and drop are helpers that several icons share.
 * The chamber comes from ChamberGeometry, which derives the back face and inner points from the
 * front face. paintChamber draws it stretched to any rectangle, and chamberPoints gives the same
 * point positions without painting.
 */
#include "chartview/pictures.h"

#include "shell/numbers.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

namespace zunel::chartview::pictures {

namespace {

// Every icon is drawn on a 100 x 100 grid, centred in the requested size and keeping its
// proportions; the chamber is the one drawing that stretches, like the pages it fills.
template <class Paint> QImage drawIcon(QSize size, Paint paint) {
    // An empty size yields a null image without a painter ever being opened.
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The grid is scaled by the shorter side and centred along the longer one: for 120 x 80 the
    // side is 80, the offset (20, 0) and the scale 0.8, so grid point (100, 100) lands at (100,
    // 80).
    const double side = std::min(size.width(), size.height());
    p.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
    p.scale(side / 100.0, side / 100.0);
    paint(p);
    return image;
}

// Round joins and caps keep the many short strokes and polygon corners soft at small icon sizes.
QPen outline(const QColor& color, double width = 2.0) {
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

const QColor kInk(0x30, 0x30, 0x30);

// The red burner of the event pictures, filling box: a housing with the fan motor, a blast tube
// pointing right and a foot.
void drawBurner(QPainter& p, const QRectF& box) {
    // The burner's own 100 x 100 grid is mapped onto box, which may be non-square, so its
    // proportions follow the box; save and restore keep the caller's transform and pen.
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);

    p.setPen(outline(kInk, 2.5));
    p.setBrush(QColor(0x55, 0x55, 0x55));
    // The foot is painted first so the housing drawn next overlaps its top edge.
    p.drawRoundedRect(QRectF(14, 84, 50, 10), 2, 2); // foot

    QLinearGradient body(0, 20, 0, 86);
    body.setColorAt(0, QColor(0xF0, 0x4A, 0x3C));
    body.setColorAt(1, QColor(0xA8, 0x10, 0x10));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4, 22, 66, 64), 10, 10); // housing

    QLinearGradient tube(0, 42, 0, 68);
    tube.setColorAt(0, QColor(0xE8, 0x3A, 0x30));
    tube.setColorAt(1, QColor(0x98, 0x10, 0x10));
    p.setBrush(tube);
    // The tube starts where the housing ends (x 70) and the nozzle ring at x 90 overlaps its right
    // end by 2 units.
    p.drawRect(QRectF(70, 42, 22, 26)); // blast tube
    p.setBrush(QColor(0x70, 0x0C, 0x0C));
    p.drawRoundedRect(QRectF(90, 38, 8, 34), 2, 2); // nozzle ring

    // Fan motor: a round cover with a grille.
    p.setBrush(QColor(0xC8, 0x20, 0x1C));
    // The cover and the three grille lines, at heights 43, 50 and 57, share the centre (30, 50).
    p.drawEllipse(QPointF(30, 50), 17, 17);
    p.setPen(outline(QColor(0x7A, 0x0A, 0x0A), 2));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(20, 50 + 7 * i), QPointF(40, 50 + 7 * i));
    // A highlight keeps the body from looking flat.
    p.setPen(outline(QColor(255, 255, 255, 110), 3));
    p.drawLine(QPointF(52, 30), QPointF(62, 30));
    p.restore();
}

// Event pictures: the burner at the lower left, its state sign at the upper right.
const QRectF kEventBurner(2, 44, 56, 54);

void signThumb(QPainter& p) {
    // The thumb is drawn before the fist so the fist covers its lower end, leaving only the raised
    // part visible.
    p.setPen(outline(QColor(0x8A, 0x5A, 0x20), 2));
    p.setBrush(QColor(0xF6, 0xC2, 0x7A));
    p.drawRoundedRect(QRectF(64, 4, 12, 28), 6, 6);  // thumb
    p.drawRoundedRect(QRectF(58, 24, 30, 26), 6, 6); // fist
    for (double y : {31.0, 37.5, 44.0})
        p.drawLine(QPointF(72, y), QPointF(87, y)); // fingers
    p.setBrush(QColor(0x20, 0x50, 0xA0));
    p.setPen(outline(kInk, 2));
    p.drawRect(QRectF(88, 22, 9, 30)); // cuff
}

void signFlames(QPainter& p) {
    // The outer flame is one closed path of cubic segments ending where it started (54, 66); the
    // two dips between its three tips come from the control points at 86,42 and 88,22.
    QPainterPath outer;
    outer.moveTo(54, 66);
    outer.cubicTo(62, 44, 74, 40, 70, 14);
    outer.cubicTo(82, 24, 84, 34, 86, 42);
    outer.cubicTo(90, 34, 90, 28, 88, 22);
    outer.cubicTo(100, 36, 100, 62, 90, 74);
    outer.cubicTo(78, 84, 62, 80, 54, 66);
    QLinearGradient fire(0, 14, 0, 82);
    fire.setColorAt(0, QColor(0xFF, 0xB0, 0x20));
    fire.setColorAt(1, QColor(0xE8, 0x40, 0x10));
    p.setPen(outline(QColor(0xB0, 0x30, 0x08), 2));
    p.setBrush(fire);
    p.drawPath(outer);

    // The lighter inner flame is drawn with no pen, on top of the outer one, so it reads as the
    // hot core.
    QPainterPath inner;
    inner.moveTo(62, 68);
    inner.cubicTo(66, 54, 74, 50, 76, 36);
    inner.cubicTo(86, 48, 92, 60, 84, 70);
    inner.cubicTo(76, 78, 66, 76, 62, 68);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE8, 0x60));
    p.drawPath(inner);
}

void downArrow(QPainter& p, double x, double top, double bottom) {
    // The shaft stops 10 units above bottom while the head spans the last 12, so the two overlap
    // by 2 units and join without a seam.
    p.drawRect(QRectF(x - 2.5, top, 5, bottom - top - 10));
    p.drawPolygon(QPolygonF({QPointF(x - 8, bottom - 12), QPointF(x + 8, bottom - 12), QPointF(x, bottom)}));
}

void signCooling(QPainter& p) {
    const QColor blue(0x1E, 0x64, 0xD0);
    p.setPen(outline(QColor(0x10, 0x3A, 0x80), 1.5));
    p.setBrush(blue);
    // The second arrow is shifted right and down so the pair looks staggered.
    downArrow(p, 58, 4, 40);
    downArrow(p, 72, 12, 48);

    // Thermometer: a glass stem with a blue column and bulb.
    p.setPen(outline(kInk, 2));
    p.setBrush(Qt::white);
    // The glass stem is drawn before the bulb and column; the column is painted with no pen so it
    // merges into the bulb without an outline across it.
    p.drawRoundedRect(QRectF(84, 4, 10, 40), 5, 5);
    p.setBrush(blue);
    p.drawEllipse(QPointF(89, 47), 7, 7);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(87.5, 24, 3, 20));
    p.setPen(outline(kInk, 1.2));
    for (double y : {12.0, 18.0, 24.0, 30.0})
        p.drawLine(QPointF(94, y), QPointF(97, y));
}

void signWarning(QPainter& p) {
    QPen pen = outline(kInk, 3);
    p.setPen(pen);
    p.setBrush(QColor(0xFF, 0xD2, 0x1F));
    // The triangle is filled yellow under a heavy ink outline; the bar and dot that follow form
    // the exclamation mark inside it.
    p.drawPolygon(QPolygonF({QPointF(76, 4), QPointF(98, 46), QPointF(54, 46)}));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(73.5, 16, 5, 17), 2, 2);
    p.drawEllipse(QPointF(76, 39), 3, 3);
}

// Wavy stream lines with arrow heads, from x0 to x1 at the given heights.
void stream(QPainter& p, double x0, double x1, std::initializer_list<double> heights, const QColor& color,
            double width) {
    p.setPen(outline(color, width));
    p.setBrush(Qt::NoBrush);
    // Each wave ends at x1 - 4 while the arrow head lines meet at x1 - 3, so the head tip sits one
    // unit past the wave's end and covers it.
    const double span = x1 - x0;
    for (double y : heights) {
        QPainterPath wave;
        wave.moveTo(x0, y);
        // The two control points lie 6 above and 6 below the line, giving one S-shaped swing
        // between x0 and x1.
        wave.cubicTo(x0 + span * 0.3, y - 6, x0 + span * 0.5, y + 6, x1 - 4, y);
        p.drawPath(wave);
        p.drawLine(QPointF(x1 - 10, y - 6), QPointF(x1 - 3, y));
        p.drawLine(QPointF(x1 - 10, y + 6), QPointF(x1 - 3, y));
    }
}

void signAir(QPainter& p) {
    stream(p, 54, 99, {10.0, 24.0, 38.0}, QColor(0x2A, 0x86, 0xD0), 3.5);
}

void signNoPower(QPainter& p) {
    p.setPen(outline(kInk, 2));
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    // The two prongs are drawn before the plug body, which overlaps their lower ends.
    p.drawRect(QRectF(67, 4, 4, 12));
    p.drawRect(QRectF(79, 4, 4, 12));
    p.setBrush(QColor(0x50, 0x50, 0x50));
    p.drawRoundedRect(QRectF(62, 15, 26, 20), 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(0x50, 0x50, 0x50), 4));
    QPainterPath cable;
    cable.moveTo(75, 35);
    cable.cubicTo(75, 44, 66, 44, 62, 50);
    p.drawPath(cable);
    // The crossing-out.
    p.setPen(outline(QColor(0xE0, 0x10, 0x10), 4));
    p.drawEllipse(QPointF(75, 26), 21, 21);
    // The bar runs between points 14.8 units off the centre along both axes, about 20.9 units away
    // diagonally, so its ends stay just inside the 21-unit circle.
    p.drawLine(QPointF(60.2, 11.2), QPointF(89.8, 40.8));
}

// Vertices alternate between the outer and inner radius, one every pi / rays radians, so 8 rays
// give 16 vertices 22.5 degrees apart; turn rotates the whole star.
QPolygonF star(const QPointF& centre, double outer, double inner, int rays, double turn = 0) {
    QPolygonF points;
    for (int i = 0; i < rays * 2; ++i) {
        const double angle = turn + M_PI * i / rays;
        const double r = (i % 2 == 0) ? outer : inner;
        points << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    return points;
}

void signSparks(QPainter& p) {
    p.setPen(outline(QColor(0xD0, 0x70, 0x00), 1.8));
    p.setBrush(QColor(0xFF, 0xE0, 0x30));
    // The three stars differ in size, ray count and rotation so the sparks do not look copied.
    p.drawPolygon(star(QPointF(78, 20), 17, 6, 8, 0.2));
    p.drawPolygon(star(QPointF(60, 42), 9, 3.5, 6));
    p.drawPolygon(star(QPointF(93, 44), 7, 3, 6, 0.4));
    p.setPen(outline(QColor(0xFF, 0xA0, 0x10), 2));
    p.drawLine(QPointF(56, 16), QPointF(62, 20));
    p.drawLine(QPointF(96, 6), QPointF(92, 11));
}

// A closed drop shape symmetric about x 50: the tip at the top and the round belly filling the
// lower part.
QPainterPath dropPath() {
    QPainterPath drop;
    drop.moveTo(50, 4);
    drop.cubicTo(42, 24, 18, 44, 18, 64);
    drop.cubicTo(18, 82, 32, 96, 50, 96);
    drop.cubicTo(68, 96, 82, 82, 82, 64);
    drop.cubicTo(82, 44, 58, 24, 50, 4);
    return drop;
}

// Point where the lines a-b and c-d cross (they must not be parallel).
QPointF crossing(QPointF a, QPointF b, QPointF c, QPointF d) {
    // Solves a + t r = c + u s with 2-D cross products; a zero denominator means parallel lines,
    // which the caller must not pass.
    const QPointF r = b - a, s = d - c;
    const double denominator = r.x() * s.y() - r.y() * s.x();
    const double t = ((c.x() - a.x()) * s.y() - (c.y() - a.y()) * s.x()) / denominator;
    return a + t * r;
}

// The chamber in design units (kChamberDesignSize), seen from the front, a little from above
// and from the right: the door opening in front, the smaller back face up and to the left.
struct ChamberGeometry {
    QPointF frontTL{72, 62}, frontTR{248, 62}, frontBL{72, 218}, frontBR{248, 218};
    QPointF backTL, backTR, backBL, backBR, centre, ceiling;

    // Each back corner lies on the line from its front corner to the vanishing point, at 0.72 of
    // the way out: frontTL (72, 62) gives (-60, -80) + 0.72 * (132, 142) = (35.04, 22.24).
    ChamberGeometry() {
        const QPointF vanishing(-60, -80);
        const double depth = 0.72;
        auto back = [&](QPointF front) { return vanishing + depth * (front - vanishing); };
        backTL = back(frontTL), backTR = back(frontTR), backBL = back(frontBL), backBR = back(frontBR);
        // The centre of the box is where its space diagonals cross, which perspective keeps;
        // the middle of the ceiling likewise where the ceiling's diagonals cross.
        centre = crossing(frontTL, backBR, frontBR, backTL);
        ceiling = crossing(frontTL, backTR, frontTR, backTL);
    }

    // The order here fixes each measuring point's number in paintChamber: back top, front top, the
    // centre as the fifth, then back bottom and front bottom.
    std::array<QPointF, kChamberPointCount> points() const {
        return {backTL, backTR, frontTL, frontTR, centre, backBL, backBR, frontBL, frontBR};
    }
};

} // namespace

QImage burnerState(int state, QSize size) {
    // States outside 1..kBurnerStateCount give a null image; inside it the number is cast straight
    // to BurnerState.
    if (state < 1 || state > kBurnerStateCount) return {};
    return drawIcon(size, [state](QPainter& p) {
        // Every state shares the burner in the lower left; the switch only adds the sign in the
        // upper right.
        drawBurner(p, kEventBurner);
        switch (static_cast<BurnerState>(state)) {
        case BurnerState::Ready:
            signThumb(p);
            break;
        case BurnerState::Burning:
            signFlames(p);
            break;
        case BurnerState::Cooling:
            signCooling(p);
            break;
        case BurnerState::Fault:
            signWarning(p);
            break;
        case BurnerState::Purge:
            signAir(p);
            break;
        case BurnerState::NoPower:
            signNoPower(p);
            break;
        case BurnerState::Ignition:
            signSparks(p);
            break;
        }
    });
}

QImage oilHeating(QSize size) {
    return drawIcon(size, [](QPainter& p) {
        // The diagonal gradient runs from light at the upper left to dark at the lower right, and
        // the translucent white ellipse is a highlight on the left of the belly.
        QLinearGradient oil(20, 10, 80, 96);
        oil.setColorAt(0, QColor(0x9A, 0x78, 0x28));
        oil.setColorAt(1, QColor(0x2E, 0x20, 0x0C));
        p.setPen(outline(QColor(0x20, 0x16, 0x08), 2.5));
        p.setBrush(oil);
        p.drawPath(dropPath());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawEllipse(QPointF(34, 66), 6, 11);
    });
}

QImage gasHeating(QSize size) {
    return drawIcon(size, [](QPainter& p) {
        // The outer flame is a closed path from the bottom middle (50, 96) round through its two
        // tips and back.
        QPainterPath outer;
        outer.moveTo(50, 96);
        outer.cubicTo(28, 96, 16, 82, 16, 64);
        outer.cubicTo(16, 44, 34, 34, 38, 10);
        outer.cubicTo(48, 22, 50, 30, 52, 40);
        outer.cubicTo(58, 32, 60, 24, 62, 16);
        outer.cubicTo(76, 32, 84, 48, 84, 64);
        outer.cubicTo(84, 82, 72, 96, 50, 96);
        QLinearGradient blue(0, 10, 0, 96);
        blue.setColorAt(0, QColor(0x7F, 0xB8, 0xFF));
        blue.setColorAt(1, QColor(0x14, 0x48, 0xC0));
        p.setPen(outline(QColor(0x0C, 0x2C, 0x80), 2.5));
        p.setBrush(blue);
        p.drawPath(outer);

        QPainterPath inner;
        inner.moveTo(50, 92);
        inner.cubicTo(38, 92, 32, 84, 32, 74);
        inner.cubicTo(32, 62, 44, 56, 48, 44);
        inner.cubicTo(58, 54, 68, 64, 68, 74);
        inner.cubicTo(68, 84, 62, 92, 50, 92);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xCC, 0xF0, 0xFF));
        p.drawPath(inner);
    });
}

QImage electricHeating(QSize size) {
    return drawIcon(size, [](QPainter& p) {
        // The heating coil under the bolt.
        p.setPen(outline(QColor(0xC0, 0x40, 0x10), 4));
        p.setBrush(Qt::NoBrush);
        QPainterPath coil;
        coil.moveTo(8, 90);
        for (int i = 0; i < 6; ++i)
            coil.cubicTo(8 + i * 14 + 4, 78, 8 + i * 14 + 10, 78, 8 + (i + 1) * 14, 90);
        p.drawPath(coil);

        p.setPen(outline(QColor(0x60, 0x48, 0x00), 2.5));
        p.setBrush(QColor(0xFF, 0xD0, 0x10));
        // The bolt is one polygon drawn over the coil, so its lower tip covers part of the coil.
        p.drawPolygon(QPolygonF({QPointF(60, 2), QPointF(24, 50), QPointF(46, 50), QPointF(34, 86),
                                 QPointF(78, 34), QPointF(54, 34), QPointF(70, 2)}));
    });
}

QImage burner(QSize size) {
    // The plain burner icon fills nearly the whole grid instead of the event pictures' lower-left
    // box.
    return drawIcon(size, [](QPainter& p) { drawBurner(p, QRectF(2, 10, 96, 80)); });
}

QImage secondChannel(QSize size) {
    return drawIcon(size, [](QPainter& p) {
        p.setPen(outline(kInk, 2.5));
        // Two pies of the same size offset by 4 units: angles are in sixteenths of a degree, so
        // the first is the left half (90 to 270) and the second the right half (-90 to 90),
        // leaving a 4-unit gap between them.
        const QRectF left(6, 8, 84, 84), right(10, 8, 84, 84);
        p.setBrush(QColor(0x3C, 0x7C, 0xC8));
        p.drawPie(left, 90 * 16, 180 * 16);
        p.setBrush(QColor(0xE8, 0xA0, 0x28));
        p.drawPie(right, -90 * 16, 180 * 16);
    });
}

QImage airing(QSize size) {
    return drawIcon(size, [](QPainter& p) {
        // The streams are drawn first so the vent frame and slats paint over them, as if the air
        // passed through the vent.
        stream(p, 2, 98, {28.0, 50.0, 72.0}, QColor(0x2A, 0x86, 0xD0), 4);
        // The vent: a frame with slats the air passes between.
        p.setPen(outline(kInk, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(34, 10, 32, 80), 4, 4);
        p.setPen(outline(QColor(0x60, 0x60, 0x60), 3));
        for (double y : {18.0, 39.0, 61.0, 82.0})
            p.drawLine(QPointF(37, y), QPointF(63, y - 5));
    });
}

QImage powerRegulation(QSize size) {
    return drawIcon(size, [](QPainter& p) {
        const QPointF centre(50, 60);
        const QRectF dial(10, 20, 80, 80);
        // Scale from 210 degrees (empty) to -30 degrees (full) in three zones.
        const struct {
            int from, span;
            QColor color;
        } zones[] = {{210, -120, QColor(0x30, 0xB0, 0x40)},
                     {90, -70, QColor(0xF0, 0xC0, 0x20)},
                     {20, -50, QColor(0xE0, 0x30, 0x20)}};
        for (const auto& zone : zones) {
            QPen pen(zone.color, 10);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            // The coloured band is inset by 5 on each side so its 10-unit pen stays inside the
            // outer outline arc drawn next.
            p.drawArc(dial.adjusted(5, 5, -5, -5), zone.from * 16, zone.span * 16);
        }
        p.setPen(outline(kInk, 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(dial, 210 * 16, -240 * 16);
        for (int i = 0; i <= 8; ++i) {
            const double angle = qDegreesToRadians(210.0 - 30.0 * i);
            // The sine is negated because painter y grows downwards while the angle is counted
            // counter-clockwise.
            const QPointF dir(std::cos(angle), -std::sin(angle));
            // Nine ticks, one every 30 degrees from 210 down to -30, each between radius 28 and 33
            // from the centre.
            p.drawLine(centre + dir * 28, centre + dir * 33);
        }
        // The needle at about two thirds of the range.
        const double needle = qDegreesToRadians(60.0);
        p.setPen(outline(QColor(0xB0, 0x10, 0x10), 3.5));
        // 60 degrees lies 150 of the 240 scale degrees past the empty end.
        p.drawLine(centre, centre + QPointF(std::cos(needle), -std::sin(needle)) * 30);
        p.setPen(outline(kInk, 2));
        p.setBrush(QColor(0x50, 0x50, 0x50));
        p.drawEllipse(centre, 6, 6);
    });
}

QImage listEntry(QSize size) {
    return drawIcon(size, [](QPainter& p) {
        p.setPen(outline(kInk, 2.5));
        QLinearGradient steel(0, 10, 0, 92);
        steel.setColorAt(0, QColor(0xE4, 0xE6, 0xEA));
        steel.setColorAt(1, QColor(0xA8, 0xAC, 0xB4));
        p.setBrush(steel);
        // Body, then the dark door window, then the curve on top of the window, so each later part
        // covers the earlier one.
        p.drawRoundedRect(QRectF(6, 10, 88, 80), 6, 6); // oven body
        p.setBrush(QColor(0x26, 0x2C, 0x36));
        p.drawRoundedRect(QRectF(14, 20, 72, 48), 3, 3); // door window
        // The cycle inside: heat-up, hold, cool-down.
        p.setPen(outline(QColor(0xFF, 0x60, 0x40), 3.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath curve;
        curve.moveTo(18, 62);
        curve.cubicTo(28, 60, 32, 32, 42, 30);
        curve.lineTo(64, 30);
        curve.cubicTo(72, 30, 76, 54, 82, 60);
        p.drawPath(curve);
        // Feet and control lamps.
        p.setPen(outline(kInk, 2));
        p.setBrush(QColor(0x40, 0xC0, 0x50));
        p.drawEllipse(QPointF(22, 79), 4, 4);
        p.setBrush(QColor(0xE0, 0x40, 0x30));
        p.drawEllipse(QPointF(34, 79), 4, 4);
        p.setBrush(QColor(0x60, 0x60, 0x60));
        p.drawRect(QRectF(12, 90, 10, 6));
        p.drawRect(QRectF(78, 90, 10, 6));
    });
}

QImage byName(const QString& name, QSize size) {
    // Only these names have drawings; any other name gives a null image, so a caller can tell an
    // unknown name by isNull.
    if (name == u"Olej") return oilHeating(size);
    if (name == u"Gaz") return gasHeating(size);
    if (name == u"Prad") return electricHeating(size);
    if (name == u"PalnikImg") return burner(size);
    if (name == u"GrodzImg") return secondChannel(size);
    if (name == u"PrzewietrzanieImg") return airing(size);
    if (name == u"RegulacjaMocyImg") return powerRegulation(size);
    return {};
}

std::array<QPointF, kChamberPointCount> chamberPoints(const QRectF& rect) {
    // The x and y scales are taken separately, so the chamber stretches to the rectangle's shape
    // instead of keeping its proportions.
    const double sx = rect.width() / kChamberDesignSize.width();
    const double sy = rect.height() / kChamberDesignSize.height();
    std::array<QPointF, kChamberPointCount> points = ChamberGeometry().points();
    for (QPointF& point : points)
        point = rect.topLeft() + QPointF(point.x() * sx, point.y() * sy);
    return points;
}

// The painter's transform maps design units onto rect with the same scales chamberPoints uses, so
// the returned points match the centres of the discs drawn here.
std::array<QPointF, kChamberPointCount> paintChamber(QPainter& p, const QRectF& rect) {
    const ChamberGeometry g;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.topLeft());
    p.scale(rect.width() / kChamberDesignSize.width(), rect.height() / kChamberDesignSize.height());

    // Walls as tinted glass, so every corner stays in sight: the floor darkest, the roof lightest.
    auto face = [&p](std::initializer_list<QPointF> corners, int grey, int alpha) {
        p.setBrush(QColor(grey, grey, grey, alpha));
        p.drawPolygon(QPolygonF(corners));
    };
    p.setPen(Qt::NoPen);
    // The opaque back wall, floor and right wall are painted first; the translucent left wall and
    // roof come after, so the faces behind them stay visible through them.
    face({g.backTL, g.backTR, g.backBR, g.backBL}, 0xC8, 255);
    face({g.frontBL, g.frontBR, g.backBR, g.backBL}, 0x9C, 255);
    face({g.backTR, g.frontTR, g.frontBR, g.backBR}, 0xB4, 255);
    face({g.frontTL, g.backTL, g.backBL, g.frontBL}, 0xD0, 150);
    face({g.frontTL, g.frontTR, g.backTR, g.backTL}, 0xE4, 170);

    // Floor grating: lines running into the depth and across it.
    p.setPen(QPen(QColor(0x86, 0x86, 0x86), 0.8));
    // Seven lines split the floor into eight strips along its width, each joining matching
    // fractions of the front and back bottom edges.
    for (int i = 1; i < 8; ++i) {
        const double t = i / 8.0;
        p.drawLine(g.frontBL + t * (g.frontBR - g.frontBL), g.backBL + t * (g.backBR - g.backBL));
    }
    // Three lines across the depth, at quarters of the way from the front bottom edge to the back
    // one.
    for (int i = 1; i < 4; ++i) {
        const double t = i / 4.0;
        p.drawLine(g.frontBL + t * (g.backBL - g.frontBL), g.frontBR + t * (g.backBR - g.frontBR));
    }

    // Edges: the far ones thin, the door frame heavy.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x58, 0x58, 0x58), 1.2));
    p.drawPolygon(QPolygonF({g.backTL, g.backTR, g.backBR, g.backBL}));
    // The four depth edges join each front corner to its back corner, drawn with the same thin pen
    // as the back face.
    for (auto [front, back] : {std::pair{g.frontTL, g.backTL}, std::pair{g.frontTR, g.backTR},
                               std::pair{g.frontBL, g.backBL}, std::pair{g.frontBR, g.backBR}})
        p.drawLine(front, back);
    QPen frame(QColor(0x34, 0x34, 0x34), 3.5);
    // A miter join keeps the door frame's corners square under the heavy pen.
    frame.setJoinStyle(Qt::MiterJoin);
    p.setPen(frame);
    p.drawPolygon(QPolygonF({g.frontTL, g.frontTR, g.frontBR, g.frontBL}));

    // Measuring points: numbered discs; the centre one hangs on a thin wire from the ceiling.
    const auto points = g.points();
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 0.8, Qt::DashLine));
    // The wire runs from the centre point up to the middle of the ceiling, found from the
    // ceiling's diagonals.
    p.drawLine(points[4], g.ceiling);
    QFont font;
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    // Disc radius and font size are in design units, so both scale with rect, and the discs become
    // ellipses in a non-square rectangle; the labels count from 1 in the order of
    // ChamberGeometry::points.
    for (int i = 0; i < kChamberPointCount; ++i) {
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.4));
        p.setBrush(Qt::white);
        p.drawEllipse(points[i], 7, 7);
        p.drawText(QRectF(points[i] - QPointF(7, 7), QSizeF(14, 14)), Qt::AlignCenter, num::formatInt(i + 1));
    }
    p.restore();
    return chamberPoints(rect);
}

QImage chamber(QSize size) {
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Unlike the icons, the chamber image has a white background and fills the whole size,
    // stretched rather than centred.
    image.fill(Qt::white);
    QPainter p(&image);
    paintChamber(p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace zunel::chartview::pictures
