#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>

class QPainter;

// The program's own pictures, drawn with QPainter at whatever size the caller asks for, so they
// stay sharp on every screen and need no image files. Each function returns a transparent ARGB
// image of exactly the requested size (an empty image for an empty size).
namespace zunel::chartview::pictures {

// Burner states as the controller reports them; the chart marks each event with its picture.
enum class BurnerState {
    Ready = 1,    // a raised thumb
    Burning = 2,  // flames
    Cooling = 3,  // downward arrows and a thermometer
    Fault = 4,    // a warning triangle
    Purge = 5,    // an air stream
    NoPower = 6,  // a crossed-out mains plug
    Ignition = 7, // sparks
};
inline constexpr int kBurnerStateCount = 7;

// A red burner with the sign of the state beside it. States outside 1..7 give an empty image.
QImage burnerState(int state, QSize size);

// Heating of the oven, as shown on the statistics page and in the footer.
QImage oilHeating(QSize size);      // "Olej": an oil drop over a burner nozzle
QImage gasHeating(QSize size);      // "Gaz": a blue gas flame
QImage electricHeating(QSize size); // "Prad": a lightning bolt over a heating coil

QImage burner(QSize size);          // "PalnikImg"
QImage secondChannel(QSize size);   // "GrodzImg": a disc split in two halves
QImage airing(QSize size);          // "PrzewietrzanieImg": air streaming through a vent
QImage powerRegulation(QSize size); // "RegulacjaMocyImg": a dial with a needle
QImage listEntry(QSize size);       // the picture of a cycle in the cycle list: an oven with a curve

// The pictures above by the name of the control that shows them ("Olej", "Gaz", "Prad",
// "PalnikImg", "GrodzImg", "PrzewietrzanieImg", "RegulacjaMocyImg"); an empty image for any other.
QImage byName(const QString& name, QSize size);

// The working chamber of the oven in perspective, grey-scale, with its nine measuring points:
// 1 back top left, 2 back top right, 3 front top left, 4 front top right, 5 centre,
// 6 back bottom left, 7 back bottom right, 8 front bottom left, 9 front bottom right.
inline constexpr int kChamberPointCount = 9;
// The drawing's own proportions; paintChamber stretches it over any rectangle, as the pages do.
inline constexpr QSize kChamberDesignSize{300, 236};

// Paints the chamber into rect and returns where measuring points 1..9 (index 0..8) landed, in the
// painter's coordinates, so figure labels can be placed next to them.
std::array<QPointF, kChamberPointCount> paintChamber(QPainter& painter, const QRectF& rect);
// Where the points fall for rect, without painting.
std::array<QPointF, kChamberPointCount> chamberPoints(const QRectF& rect);
QImage chamber(QSize size);

} // namespace zunel::chartview::pictures
