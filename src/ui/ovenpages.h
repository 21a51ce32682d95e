#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;

namespace zunel::ui {

// A page with the chamber drawing stretched over it and nine widgets kept next to the drawing's
// measuring points as the page is resized: the figures on "Piec", the channel selectors on
// "Ustawienia pieca".
class ChamberPage : public QWidget {
    Q_OBJECT
public:
    explicit ChamberPage(QWidget* parent = nullptr);
    // The area of the page the drawing covers; the whole page unless set.
    void setDrawingMargins(const QMargins& margins);
    void setPointWidgets(const std::array<QWidget*, 9>& widgets);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF drawingRect() const;
    void placeWidgets();

    QMargins margins_;
    std::array<QWidget*, 9> widgets_{};
};

} // namespace zunel::ui
