/*
 * Formats time values for the screen. durationText turns a signed count of seconds into
 * zero-padded hours, minutes and seconds. screenText rewrites the days and clock times that stand
 * alone inside free text, in two passes: first each valid day becomes the chosen language's short
 * date, then each clock time in that result is zero-padded.
 */
#include "shell/timetext.h"

#include "shell/texts.h"

#include <QDate>
#include <QRegularExpression>
#include <cstdlib>

namespace zunel {

QString durationText(qint64 seconds) {
    // For example, -3725 gives "-01:02:05". The hours are not wrapped or cut, so 360000 seconds
    // gives "100:00:00".
    const QChar sign = seconds < 0 ? u'-' : QChar();
    seconds = std::abs(seconds);
    QString out = QStringLiteral("%1:%2:%3")
                      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return sign.isNull() ? out : sign + out;
}

QString screenText(const QString& text) {
    // A text with neither a colon nor a dash can hold no day and no time, so it is returned as it
    // came.
    if (!text.contains(u':') && !text.contains(u'-')) return text;
    // Only a time or day standing alone: not a part of a longer number, a version or a range.
    static const QRegularExpression day(
        QStringLiteral("(?<![\\d.,:-])(\\d{4})-(\\d{1,2})-(\\d{1,2})(?![\\d.,:-])"));
    static const QRegularExpression clock(
        QStringLiteral("(?<![\\d.,:-])(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?(?![\\d.,:])"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = day.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // An impossible day such as 2026-13-40 is skipped and stays in the text as written.
        if (!d.isValid()) continue;
        out += text.mid(from, m.capturedStart() - from) + texts::locale().toString(d, QLocale::ShortFormat);
        from = m.capturedEnd();
    }
    out += text.mid(from);
    QString padded;
    from = 0;
    for (QRegularExpressionMatchIterator it = clock.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        padded += out.mid(from, m.capturedStart() - from);
        // The loop stops at the first empty group, so "7:4" gives "07:04" and "7:1:40" gives
        // "07:01:40".
        for (int part = 1; part <= 3 && m.capturedLength(part) > 0; ++part)
            padded += (part > 1 ? QStringLiteral(":") : QString()) + m.captured(part).rightJustified(2, u'0');
        from = m.capturedEnd();
    }
    return padded + out.mid(from);
}

} // namespace zunel
