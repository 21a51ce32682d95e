#pragma once

#include "report/cyclereport.h"

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace zunel::ui {

// The report's header fields in the save dialog: product or part, coating line, paint batch and
// operator, as the workbook, CSV and PDF print them.
class ReportFieldsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ReportFieldsPanel(QWidget* parent);

    report::ReportFields fields() const;
    void setFields(const report::ReportFields& fields);
    // The fields typed for the cycle before, behind a button that fills them in: a user saving a
    // run of cycles of one batch asks for them, they are never taken unasked.
    void offerLastFields(const report::ReportFields& fields);

private:
    QLineEdit *product_, *line_, *batch_, *operator_;
    QPushButton* asLast_;
    report::ReportFields last_;
};

} // namespace zunel::ui
