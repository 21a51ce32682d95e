/*
 * Builds the header-field group as four line edits in a form, plus a button that copies the fields
 * last given to offerLastFields back into the edits. fields reads the edits trimmed and setFields
 * writes values in unchanged. The button stays disabled until offerLastFields receives fields that
 * report::stated accepts.
 */
#include "ui/reportfieldspanel.h"

#include "report/fieldstore.h"
#include "shell/texts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zunel::ui {

ReportFieldsPanel::ReportFieldsPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("ReportFieldsPanel"));
    setTitle(texts::tr("Report (workbook, CSV, PDF)"));
    auto* form = new QFormLayout(this);
    // Each edit gets its object name and a translated label row; the lambda captures form by
    // reference and is used only inside the constructor.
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
    asLast_ = new QPushButton(texts::tr("As the last cycle"), this);
    asLast_->setObjectName(QStringLiteral("ReportFieldsAsLastButton"));
    asLast_->setEnabled(false);
    form->addRow(QString(), asLast_);
    // The button copies last_ as it stands at the click, so a later offerLastFields changes what
    // it fills in.
    connect(asLast_, &QPushButton::clicked, this, [this] { setFields(last_); });
}

void ReportFieldsPanel::offerLastFields(const report::ReportFields& fields) {
    last_ = fields;
    asLast_->setEnabled(report::stated(fields));
    // All four values are joined, empty ones too, so a missing value still leaves its separator in
    // the tooltip.
    asLast_->setToolTip(QStringList{fields.product, fields.line, fields.batch, fields.operatorName}.join(
        QStringLiteral(" · ")));
}

report::ReportFields ReportFieldsPanel::fields() const {
    // Spaces typed around a value never reach the report.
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
