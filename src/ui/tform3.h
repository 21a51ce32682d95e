#pragma once

#include <QWidget>

class QLabel;

namespace zunel::ui {

// The wait panel shown in a pop-up while the live view is built. It has no behaviour of its own.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    QLabel* LoadingGrid = nullptr;
};

} // namespace zunel::ui
