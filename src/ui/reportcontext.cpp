/*
 * Stores the report context and emits changed after every setter, whether or not the value
 * differs, so a listener re-reads the whole context on each edit.
 */
#include "ui/reportcontext.h"

namespace zunel::ui {

void ReportContext::setOvenIdentity(const QString& model, const QString& serial) {
    model_ = model;
    serial_ = serial;
    Q_EMIT changed();
}

void ReportContext::setPointChannel(int point, int channel, const QString& caption) {
    // at() throws std::out_of_range for a point outside 0..8; a valid point updates its channel
    // and caption together.
    pointChannels_.at(static_cast<size_t>(point)) = channel;
    captions_.at(static_cast<size_t>(point)) = caption;
    Q_EMIT changed();
}

void ReportContext::setCureWindow(const analysis::CureWindow& window) {
    cureWindow_ = window;
    Q_EMIT changed();
}

void ReportContext::setSchedule(std::optional<analysis::CureSchedule> schedule) {
    schedule_ = std::move(schedule);
    Q_EMIT changed();
}

void ReportContext::setReportFields(const report::ReportFields& fields) {
    reportFields_ = fields;
    Q_EMIT changed();
}

report::ProtocolFields ReportContext::protocolFields(const QString& today) const {
    // The protocol takes only identity, date and captions; channel numbers, window, schedule and
    // header fields stay out of it.
    report::ProtocolFields fields;
    fields.model = model_;
    fields.serial = serial_;
    fields.today = today;
    fields.channels = captions_;
    return fields;
}

} // namespace zunel::ui
