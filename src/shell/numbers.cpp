#include "shell/numbers.h"

#include "shell/error.h"
#include "shell/texts.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace zunel::num {

namespace {
std::atomic<char16_t> g_separator{u'.'};

template <class View> QString notAnInteger(View text) {
    return texts::tr("'%1' is not a valid integer value").arg(text.toString());
}
template <class View> QString notADecimal(View text) {
    return texts::tr("'%1' is not a valid floating point value").arg(text.toString());
}
} // namespace

QChar decimalSeparator() {
    return QChar(g_separator.load(std::memory_order_relaxed));
}

void setDecimalSeparator(QChar separator) {
    g_separator.store(separator.isNull() ? u'.' : separator.unicode(), std::memory_order_relaxed);
}

namespace {
// The readers below work on the characters of text as they are stored: UTF-16 code units, or the
// bytes of a Latin-1 view (a line of an ASCII file, read without widening it). Both give the same
// number for the same text.
inline const char16_t* charsOf(QStringView text) {
    return text.utf16();
}
inline const uchar* charsOf(QLatin1StringView text) {
    return reinterpret_cast<const uchar*>(text.data());
}

template <class View> bool tryToIntOf(View text, int& out) {
    const qsizetype n = text.size();
    if (n == 0 || n > 16) return false;
    const auto* p = charsOf(text);
    qsizetype start = 0;
    if (p[0] == u'+' || p[0] == u'-') start = 1;
    if (start == n) return false;
    // At most 16 characters: the digits cannot overflow 64 bits.
    long long value = 0;
    for (qsizetype i = start; i < n; ++i) {
        const char16_t c = p[i];
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    if (p[0] == u'-') value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common case of a file's numbers: an optional "-", up to 15 digits and at most one
// separator, with a digit somewhere. Gives what the general reading below gives for the same
// text, in one pass without a copy; false leaves the text to it.
template <class Char> bool tryPlainDecimal(const Char* p, qsizetype size, char16_t separator, double& out) {
    const Char* const end = p + size;
    const bool negative = p != end && *p == u'-';
    if (negative) ++p;
    quint64 mantissa = 0;
    int digits = 0, fractionDigits = 0;
    bool sepSeen = false;
    for (; p != end; ++p) {
        const unsigned digit = unsigned(*p) - u'0';
        if (digit <= 9) {
            mantissa = mantissa * 10 + digit;
            ++digits;
            fractionDigits += sepSeen;
        } else if (*p == separator && !sepSeen) {
            sepSeen = true;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15) return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    out = negative ? -magnitude : magnitude;
    return true;
}

template <class View> bool tryToDoubleOf(View text, QChar separatorChar, double& out) {
    const qsizetype n = text.size();
    if (n == 0 || n > 64) return false;
    const auto* chars = charsOf(text);
    const char16_t separator = separatorChar.unicode();
    // Only a separator that is no sign, digit or exponent can take the short way.
    if ((separator == u',' || separator == u'.') && tryPlainDecimal(chars, n, separator, out)) return true;
    char buf[72];
    qsizetype len = 0;
    bool digits = false, sepSeen = false, expSeen = false, expDigits = false;
    // The digits before the exponent as a whole number, and how many follow the separator.
    quint64 mantissa = 0;
    int mantissaDigits = 0, fractionDigits = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (c >= u'0' && c <= u'9') {
            (expSeen ? expDigits : digits) = true;
            buf[len++] = static_cast<char>(c);
            if (!expSeen) {
                mantissa = mantissa * 10 + (c - u'0');
                ++mantissaDigits;
                if (sepSeen) ++fractionDigits;
            }
        } else if (c == separator && !sepSeen && !expSeen) {
            sepSeen = true;
            buf[len++] = '.';
        } else if ((c == u'+' || c == u'-') &&
                   (i == 0 || (expSeen && (chars[i - 1] == u'e' || chars[i - 1] == u'E')))) {
            if (c == u'-') buf[len++] = '-';
        } else if ((c == u'e' || c == u'E') && digits && !expSeen) {
            expSeen = true;
            buf[len++] = 'e';
        } else {
            return false;
        }
    }
    if (!digits || (expSeen && !expDigits)) return false;
    if (!expSeen && mantissaDigits <= 15) {
        // A whole number below 10^15 and a power of ten up to 10^15 are both exact doubles, so one
        // division rounds correctly: the same double from_chars gives, without its general path.
        const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
        out = buf[0] == '-' ? -magnitude : magnitude;
        return true;
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(buf, buf + len, value);
    if (ec != std::errc() || ptr != buf + len || !std::isfinite(value)) return false;
    out = value;
    return true;
}
} // namespace

bool tryToInt(QStringView text, int& out) {
    return tryToIntOf(text, out);
}

bool tryToInt(QLatin1StringView text, int& out) {
    return tryToIntOf(text, out);
}

int toInt(QStringView text) {
    int v = 0;
    if (!tryToIntOf(text, v)) throw Error(notAnInteger(text));
    return v;
}

int toInt(QLatin1StringView text) {
    int v = 0;
    if (!tryToIntOf(text, v)) throw Error(notAnInteger(text));
    return v;
}

bool tryToDouble(QStringView text, QChar separator, double& out) {
    return tryToDoubleOf(text, separator, out);
}

bool tryToDouble(QLatin1StringView text, QChar separator, double& out) {
    return tryToDoubleOf(text, separator, out);
}

double toDouble(QStringView text, QChar separator) {
    double v = 0;
    if (!tryToDoubleOf(text, separator, v)) throw Error(notADecimal(text));
    return v;
}

double toDouble(QLatin1StringView text, QChar separator) {
    double v = 0;
    if (!tryToDoubleOf(text, separator, v)) throw Error(notADecimal(text));
    return v;
}

double toDouble(QStringView text) {
    return toDouble(text, decimalSeparator());
}

double toDouble(QLatin1StringView text) {
    return toDouble(text, decimalSeparator());
}

QString formatGeneral(double value, QChar separator) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");
    // Round to 15 significant digits first, then decide between fixed and scientific notation
    // on the rounded value, so 9.99999999999999999e-6 reads as 1E-5's neighbour consistently.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const std::string s(buf);
    const bool negative = s[0] == '-';
    const std::size_t mantStart = negative ? 1 : 0;
    const std::size_t ePos = s.find('e');
    std::string digits;
    for (std::size_t i = mantStart; i < ePos; ++i)
        if (s[i] != '.') digits += s[i];
    const int exponent = std::stoi(s.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString out;
    if (negative) out += u'-';
    const double magnitude = std::fabs(value);
    if (exponent >= 15 || magnitude < 0.00001) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) {
            out += separator;
            out += QLatin1String(digits.data() + 1, static_cast<qsizetype>(digits.size() - 1));
        }
        out += QStringLiteral("E%1").arg(exponent);
        return out;
    }
    if (exponent >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        std::string intPart = digits.substr(0, std::min(intDigits, digits.size()));
        while (intPart.size() < intDigits)
            intPart += '0';
        out += QLatin1String(intPart.data(), static_cast<qsizetype>(intPart.size()));
        if (digits.size() > intDigits) {
            out += separator;
            out +=
                QLatin1String(digits.data() + intDigits, static_cast<qsizetype>(digits.size() - intDigits));
        }
        return out;
    }
    out += u'0';
    out += separator;
    out += QString(-exponent - 1, u'0');
    out += QLatin1String(digits.data(), static_cast<qsizetype>(digits.size()));
    return out;
}

QString formatGeneral(double value) {
    return formatGeneral(value, decimalSeparator());
}

double Mean::value() const {
    if (count_ == 0) return 0;
    return std::isfinite(sum_) ? sum_ / static_cast<double>(count_) : running_;
}

QString formatFixed2(double value, QChar separator) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    QString out = QLatin1String(buf);
    if (out == QLatin1String("-0.00")) out = QStringLiteral("0.00");
    out.replace(u'.', separator);
    return out;
}

QString formatFixed2(double value) {
    return formatFixed2(value, decimalSeparator());
}

QString formatFixed(double value, int decimals) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 6), value);
    QString out = QLatin1String(buf);
    // A negative value that rounds to nothing is nothing, not "-0".
    if (out.startsWith(u'-') && out.mid(1).count(u'0') + out.mid(1).count(u'.') == out.size() - 1)
        out.remove(0, 1);
    out.replace(u'.', decimalSeparator());
    return out;
}

QString formatInt(qint64 value) {
    return QString::number(value);
}

} // namespace zunel::num
