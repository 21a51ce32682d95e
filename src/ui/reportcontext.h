#pragma once

#include "analysis/cureschedule.h"
#include "analysis/curewindow.h"
#include "report/cyclereport.h"
#include "report/export.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

namespace zunel::ui {

// What a save, a protocol or a report says beside the readings: the oven's model and serial
// number, the channel each point of the chamber drawing shows (the protocol names its caption),
// the curing window, the cure schedule chosen and the header fields typed for the cycle on
// screen. The panels where the user sets them write here as it happens; the save and the period
// report read from here, so none of them needs to know the others' controls.
class ReportContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QString& model() const { return model_; }
    const QString& serial() const { return serial_; }
    void setOvenIdentity(const QString& model, const QString& serial);

    // Point p+1 of the chamber shows channel pointChannels()[p] (0..8), captioned so.
    const std::array<int, 9>& pointChannels() const { return pointChannels_; }
    const std::array<QString, 9>& channelCaptions() const { return captions_; }
    void setPointChannel(int point, int channel, const QString& caption);

    const analysis::CureWindow& cureWindow() const { return cureWindow_; }
    void setCureWindow(const analysis::CureWindow& window);

    // The schedule chosen in the cure-schedule panel; none before it was opened with one.
    const std::optional<analysis::CureSchedule>& schedule() const { return schedule_; }
    void setSchedule(std::optional<analysis::CureSchedule> schedule);

    const report::ReportFields& reportFields() const { return reportFields_; }
    void setReportFields(const report::ReportFields& fields);

    // The protocol's texts, dated `today` (in the short date format).
    report::ProtocolFields protocolFields(const QString& today) const;

Q_SIGNALS:
    void changed();

private:
    QString model_, serial_;
    std::array<int, 9> pointChannels_{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::array<QString, 9> captions_;
    analysis::CureWindow cureWindow_;
    std::optional<analysis::CureSchedule> schedule_;
    report::ReportFields reportFields_;
};

} // namespace zunel::ui
