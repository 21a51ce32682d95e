#pragma once

#include <QString>

namespace zunel {

// "hh:mm:ss" for a span of seconds (more hours when it lasts longer), "-" before a negative one.
QString durationText(qint64 seconds);

// A text of the cycle's model as the screen shows it: clock times zero-padded ("7:1:40" is
// "07:01:40", "7:4" is "07:04", which no one reads as 7:40) and days ("2026-12-9") in the
// language's short form. Files and the companion keep the model's own text.
QString screenText(const QString& text);

} // namespace zunel
