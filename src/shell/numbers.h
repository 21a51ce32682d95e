#pragma once

#include <QChar>
#include <QString>
#include <QLatin1StringView>
#include <QStringView>

// Every number the program parses from a file or shows to the user goes through here, so the
// decimal separator installed at start-up applies everywhere.
namespace zunel::num {

// The process-wide decimal separator; "." until start-up installs the system's.
QChar decimalSeparator();
void setDecimalSeparator(QChar separator);

// Whole number: optional sign and decimal digits, 32-bit. Throws Error naming the text.
// Each reader also takes the text as Latin-1 bytes (a line of an ASCII file, not widened), with
// the same rules and error texts.
int toInt(QStringView text);
int toInt(QLatin1StringView text);
bool tryToInt(QStringView text, int& out);
bool tryToInt(QLatin1StringView text, int& out);

// Decimal with the given (or installed) separator, no thousands separator, optional exponent.
double toDouble(QStringView text);
double toDouble(QLatin1StringView text);
double toDouble(QStringView text, QChar separator);
double toDouble(QLatin1StringView text, QChar separator);
bool tryToDouble(QStringView text, QChar separator, double& out);
bool tryToDouble(QLatin1StringView text, QChar separator, double& out);

// General format: shortest form with at most 15 significant digits, no trailing zeros.
QString formatGeneral(double value);
QString formatGeneral(double value, QChar separator);

// Two decimals, at least one integer digit ("#0.00").
QString formatFixed2(double value);
QString formatFixed2(double value, QChar separator);

// A fixed number of decimals (0 to 6), the installed separator: the reports' figures.
QString formatFixed(double value, int decimals);

// A whole number shown as text.
QString formatInt(qint64 value);

// The mean of numbers added one at a time: their sum over their count, as statistics always
// showed it, or a running mean where the sum overflows (readings near the largest double), so a
// mean of finite numbers is always finite.
class Mean {
public:
    void add(double value) {
        ++count_;
        sum_ += value;
        // Each part divided first: for any two finite numbers neither part nor the sum overflows.
        const double n = static_cast<double>(count_);
        running_ += value / n - running_ / n;
    }
    qint64 count() const { return count_; }
    double value() const;

private:
    double sum_ = 0, running_ = 0;
    qint64 count_ = 0;
};

} // namespace zunel::num
