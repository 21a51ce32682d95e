#include "ui/reportfieldspanel.h"

#include "shell/texts.h"

#include <QFormLayout>
#include <QLineEdit>

namespace zunel::ui {

ReportFieldsPanel::ReportFieldsPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("ReportFieldsPanel"));
    setTitle(texts::tr("Report (workbook, CSV, PDF)"));
    auto* form = new QFormLayout(this);
    const auto edit = [&](const char* name, const char* label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        form->addRow(texts::tr(label), e);
        return e;
    };
    product_ = edit("ReportProductEdit", "Product or part");
    line_ = edit("ReportLineEdit", "Coating line");
    batch_ = edit("ReportBatchEdit", "Paint batch");
    operator_ = edit("ReportOperatorEdit", "Operator");
}

report::ReportFields ReportFieldsPanel::fields() const {
    return {product_->text().trimmed(), line_->text().trimmed(), batch_->text().trimmed(),
            operator_->text().trimmed()};
}

void ReportFieldsPanel::setFields(const report::ReportFields& f) {
    product_->setText(f.product);
    line_->setText(f.line);
    batch_->setText(f.batch);
    operator_->setText(f.operatorName);
}

} // namespace zunel::ui
