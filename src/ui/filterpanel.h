#pragma once

#include <QWidget>

class QPushButton;

namespace zunel {
class LanguageTable;
}

namespace zunel::ui {

class CycleDocument;
class FilterListBox;

// The series filters beside the chart: which series of the cycle on screen are drawn, with
// "Zaznacz wsz." and "Odznacz wsz." under the list. It shows the document's filters and changes
// only their ticks.
class FilterPanel : public QWidget {
    Q_OBJECT
public:
    FilterPanel(CycleDocument& document, const LanguageTable& language, QWidget* parent);

    void setChecked(int item, bool checked);
    void checkAll(bool checked);
    void retranslate();
    FilterListBox* list() const { return list_; }

private:
    void show();

    CycleDocument& document_;
    const LanguageTable& language_;
    FilterListBox* list_;
    QPushButton *checkAll_, *clearAll_;
};

} // namespace zunel::ui
