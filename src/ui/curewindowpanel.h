#pragma once

#include "analysis/curewindow.h"

#include <QGroupBox>

class QLineEdit;

namespace zunel::ui {

class CycleDocument;
class ReportContext;

// The Cure Index settings: the curing window (a minimum temperature held for some minutes, or a
// higher one held for fewer) that the live Cure Index and the list's ratings count against.
// Floats over the window; locked once the live view is built. Each change is written to the
// report context, from which the live Cure Index and the reports take it.
class CureWindowPanel : public QGroupBox {
    Q_OBJECT
public:
    CureWindowPanel(CycleDocument& document, ReportContext& context, QWidget* parent);

    analysis::CureWindow cureWindow() const;
    void open(const QPoint& at);

private:
    // The window's rule, once the user has finished a value (Enter or leaving the field): run
    // per keystroke it would rewrite "2" of "200" before the "00" arrives.
    void applyRule();
    // The two chamber probes' names caption their filter items.
    void nameProbes();

    CycleDocument& document_;
    QLineEdit *minTemperature_, *minMinutes_, *maxTemperature_, *maxMinutes_, *t1Name_, *t2Name_;
};

} // namespace zunel::ui
