#pragma once

#include "cycle/loader.h"

#include <QObject>
#include <QString>
#include <array>

class QLabel;
class QProgressBar;
class QWidget;

namespace zunel::ui {

class CycleDocument;

// The statistics of the cycle on screen on the tool tabs: input parameters, burning, temperature
// and the service tab's duty cycles. Shows the document's statistics whole after every load.
class StatisticsTabs : public QObject {
    Q_OBJECT
public:
    // The pages are the tool tabs "Parametry wejściowe", "Dynamika i spalanie", "Temperatura" and
    // the service tab "Cykl".
    StatisticsTabs(CycleDocument& document, QWidget* inputs, QWidget* burning, QWidget* temperature,
                   QWidget* cycle, QObject* parent);

    void show();
    // A figure of the statistics as the screen shows it: with its unit, a dash before any cycle,
    // times zero-padded. The panel's own text stays what the companion prints.
    static QString screenCaption(cycle::Stat stat, const QString& caption);
    QLabel* caption(cycle::Stat s) const { return labels_[static_cast<std::size_t>(s)]; }
    // Null for a mark the pages do not draw (the footer's picture is the archive browser's).
    QWidget* picture(cycle::Mark m) const { return pictures_[static_cast<std::size_t>(m)]; }

private:
    QLabel* addLabel(QWidget* page, cycle::Stat stat, const QString& text);
    QLabel* addPicture(QWidget* page, cycle::Mark mark, const QString& text);

    CycleDocument& document_;
    std::array<QLabel*, cycle::kStatCount> labels_{};
    std::array<QWidget*, cycle::kMarkCount> pictures_{};
    QProgressBar* powerBar_;
};

} // namespace zunel::ui
