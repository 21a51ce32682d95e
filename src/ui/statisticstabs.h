#pragma once

#include <QHash>
#include <QObject>
#include <QString>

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
    QLabel* caption(const QString& name) const { return labels_.value(name); }
    QWidget* picture(const QString& name) const { return pictures_.value(name); }
    const QHash<QString, QLabel*>& captions() const { return labels_; }
    const QHash<QString, QWidget*>& pictures() const { return pictures_; }

private:
    QLabel* addLabel(QWidget* page, const char* name, const QString& text);
    QLabel* addPicture(QWidget* page, const char* name, const QString& text);

    CycleDocument& document_;
    QHash<QString, QLabel*> labels_;    // Label1, Label2, ... by name
    QHash<QString, QWidget*> pictures_; // PalnikImg, Olej, ... by name
    QProgressBar* powerBar_;
};

} // namespace zunel::ui
