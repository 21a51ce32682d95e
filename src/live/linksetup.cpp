/*
 * Writes and reads the connection settings file as key=value lines. linkSetupLines renders a
 * LinkSetup, and parseLinkSetup reads such lines back, range-checking each value. Any line it
 * cannot use leaves that setting at the LinkSetupRead default and has its number reported.
 * readLinkSetup wraps the file read and turns any problem into one message naming the path.
 * writeLinkSetup writes the rendered lines through the atomic text writer.
 */
#include "live/linksetup.h"

#include "shell/error.h"
#include "shell/keyvalues.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QFileInfo>
#include <cmath>
#include <optional>

namespace zunel::live {

namespace {

const QString kPort = QStringLiteral("port");
const QString kBaud = QStringLiteral("baud_rate");
const QString kDataBits = QStringLiteral("data_bits");
const QString kParity = QStringLiteral("parity");
const QString kStopBits = QStringLiteral("stop_bits");
const QString kServer = QStringLiteral("server_address");
const QString kTimeout = QStringLiteral("timeout_ms");
const QString kRetries = QStringLiteral("retries");
const QString kHideOpenError = QStringLiteral("hide_port_error_at_start");
// Completed by one digit, giving alarm_above_T1 to alarm_above_T9; parsing accepts only a single
// digit from 1 to 9.
const QString kAlarmAbove = QStringLiteral("alarm_above_T"); // + the channel's number
const QString kAlarmSpread = QStringLiteral("alarm_spread");
const QString kAlarmLinkLost = QStringLiteral("alarm_no_reading_s");

// A limit in °C with "." for decimals, as the file is the same on every desk.
std::optional<double> limitValue(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Rejects infinities, NaN and anything outside -1000 to 10000.
    if (!ok || !std::isfinite(v) || v < -1000 || v > 10000) return std::nullopt;
    return v;
}

// A whole number from low to high written in plain digits, or nothing.
std::optional<int> wholeNumber(const QString& text, int low, int high) {
    bool ok = false;
    const int v = text.toInt(&ok);
    // toInt tolerates surrounding spaces and a leading "+"; the extra tests reject " 8" and "+8"
    // so that only plain digits pass.
    if (!ok || v < low || v > high || text.trimmed() != text || text.startsWith(u'+')) return std::nullopt;
    return v;
}

} // namespace

QStringList linkSetupLines(const LinkSetup& setup) {
    const ConnectionSettings& s = setup.settings;
    const QStringList base = {
        kPort + u'=' + s.port,
        kBaud + u'=' + QString::number(s.effectiveBaudRate()),
        kDataBits + u'=' + QString::number(s.dataBits),
        kParity + u'=' + parityName(s.parity),
        kStopBits + u'=' + QString::number(s.stopBits),
        kServer + u'=' + QString::number(setup.serverAddress),
        kTimeout + u'=' + QString::number(s.receiveTimeoutMs),
        kRetries + u'=' + QString::number(s.maxRetries),
        kHideOpenError + u'=' + (setup.hideOpenErrorAtStart ? u'1' : u'0'),
    };
    // The limits only when set: a file without them has no alarms.
    QStringList lines = base;
    // Each set limit is written with QString::number's default of six significant digits, a form
    // limitValue reads back.
    for (int k = 0; k < kChannelCount; ++k)
        if (const auto& a = setup.alarms.above[static_cast<size_t>(k)])
            lines << kAlarmAbove + QString::number(k + 1) + u'=' + QString::number(*a);
    if (setup.alarms.spread) lines << kAlarmSpread + u'=' + QString::number(*setup.alarms.spread);
    if (setup.alarms.lostLinkSeconds)
        lines << kAlarmLinkLost + u'=' + QString::number(*setup.alarms.lostLinkSeconds);
    return lines;
}

LinkSetupRead parseLinkSetup(const QStringList& lines) {
    LinkSetupRead out;
    ConnectionSettings& s = out.setup.settings;
    QStringList bad;
    // kv.line counts from 0, so one is added for the numbers shown to the user.
    for (const KeyValue& kv : parseKeyValues(lines)) {
        const QString& key = kv.key;
        const QString& value = kv.value;
        bool ok = true;
        if (key == kPort) {
            ok = !value.isEmpty();
            if (ok) s.port = value;
        } else if (key == kBaud) {
            const auto v = wholeNumber(value, 1, 4000000);
            if ((ok = v.has_value())) s.setRate(*v);
        } else if (key == kDataBits) {
            const auto v = wholeNumber(value, 7, 8);
            if ((ok = v.has_value())) s.dataBits = *v;
        } else if (key == kParity) {
            const auto p = parityFromName(value);
            if ((ok = p.has_value())) s.parity = *p;
        } else if (key == kStopBits) {
            const auto v = wholeNumber(value, 1, 2);
            if ((ok = v.has_value())) s.stopBits = *v;
        } else if (key == kServer) {
            const auto v = wholeNumber(value, 1, 247);
            if ((ok = v.has_value())) out.setup.serverAddress = *v;
        } else if (key == kTimeout) {
            const auto v = wholeNumber(value, 1, 60000);
            // One value sets both the receive and the send timeout.
            if ((ok = v.has_value())) s.receiveTimeoutMs = s.sendTimeoutMs = *v;
        } else if (key == kRetries) {
            const auto v = wholeNumber(value, 0, 100);
            if ((ok = v.has_value())) s.maxRetries = *v;
        } else if (key == kHideOpenError) {
            // Only the exact texts "0" and "1" are accepted.
            ok = value == QLatin1String("0") || value == QLatin1String("1");
            if (ok) out.setup.hideOpenErrorAtStart = value == QLatin1String("1");
        } else if (key.startsWith(kAlarmAbove) && key.size() == kAlarmAbove.size() + 1 &&
                   key.back() >= u'1' && key.back() <= u'9') {
            const auto v = limitValue(value);
            if ((ok = v.has_value()))
                out.setup.alarms.above[static_cast<size_t>(key.back().unicode() - u'1')] = *v;
        } else if (key == kAlarmSpread) {
            const auto v = limitValue(value);
            // A negative spread is refused, because a hottest-less-coldest difference is never
            // below zero.
            if ((ok = v.has_value() && *v >= 0)) out.setup.alarms.spread = *v;
        } else if (key == kAlarmLinkLost) {
            const auto v = wholeNumber(value, 1, 86400);
            if ((ok = v.has_value())) out.setup.alarms.lostLinkSeconds = *v;
        } else {
            ok = false; // an unknown key may be a misspelt one: say so rather than drop it quietly
        }
        if (!ok) bad.append(QString::number(kv.line + 1));
    }
    if (!bad.isEmpty())
        out.problem = texts::tr("Lines %1 could not be read; their settings keep the defaults.")
                          .arg(text::lineList(bad));
    return out;
}

LinkSetupRead readLinkSetup(const QString& path) {
    // A file that is absent and not a symlink gives default settings with no problem; a dangling
    // symlink goes on to the read, and its failure is reported.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return {};
    QString why;
    try {
        // The read is capped at kSettingsFileLimit.
        LinkSetupRead read = parseLinkSetup(text::readProgramLines(path, text::kSettingsFileLimit));
        // Partly readable settings are kept, with the line problem prefixed by the file's path.
        if (read.problem.isEmpty()) return read;
        why = read.problem;
        read.problem = texts::tr("The connection settings \"%1\" are damaged: %2").arg(path, why);
        return read;
    } catch (const Error& e) {
        why = e.text();
    }
    LinkSetupRead out;
    out.problem = texts::tr("The connection settings \"%1\" are damaged: %2").arg(path, why);
    return out;
}

void writeLinkSetup(const QString& path, const LinkSetup& setup) {
    text::writeLinesAtomic(path, linkSetupLines(setup));
}

} // namespace zunel::live
