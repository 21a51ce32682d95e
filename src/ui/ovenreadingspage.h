#pragma once

#include <QVector>
#include <QWidget>

class QLabel;

namespace zunel::live {
struct DiagramView;
}

namespace zunel::ui {

// "Piec": the chamber drawing (`Image3`) with the latest reading at its nine points, coloured by
// rank from the hottest to the coldest, and the spread under it (`Label22`).
class OvenReadingsPage : public QWidget {
    Q_OBJECT
public:
    explicit OvenReadingsPage(QWidget* parent);

    void showDiagram(const live::DiagramView& view);
    // The figures are too old to be current: grey until the next reading redraws them.
    void greyOut();
    void retranslate();

private:
    QVector<QLabel*> figures_;
    QLabel* spread_;
};

} // namespace zunel::ui
