/*
 * Generates synthetic oven cycle files line by line, the same lines for the same plan and seed.
 * generateCycle checks a CyclePlan and hands it to CycleSimulator, which for each row first lets
 * the controller set burner or heater states, then writes one 89-field line through LineWriter,
 * then moves a two-zone thermal model forward one second at a time until the next row.
 * encodeOvenIdentifier both checks an oven id and packs it into the eight fields written on every
 * row. The demo functions plan a month of cycles per demo oven from their own seeded Random, turn
 * each planned cycle into a CyclePlan and write the files that are missing; demoCycle rebuilds the
 * same plan to return one cycle.
 */
#include "gen/cyclegen.h"

#include "shell/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace zunel::gen {

namespace {

// Fields per line, numbered 0 to 88; the header line uses the same count.
constexpr int kFieldCount = 89;
// Used in run() to split the running clock into a day offset and a second of the day.
constexpr int kSecondsPerDay = 24 * 60 * 60;

// Every rejected plan or argument ends here, so all checks report through std::invalid_argument
// with the given text.
[[noreturn]] void invalid(const QString& what) {
    throw std::invalid_argument(what.toStdString());
}

// Random numbers from mt19937's exactly specified output only: the standard distributions differ
// between library implementations, and the same seed has to give the same file everywhere.
class Random {
public:
    explicit Random(quint32 seed) : engine_(seed) {}

    // Divides the 32-bit output by 2^32, so the result lies in [0, 1) and never reaches 1.
    double uniform() { return double(engine_()) / 4294967296.0; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Inclusive at both ends, because uniform() is below 1: between(1, 3) truncates values in [0,
    // 3) and yields only 1, 2 or 3.
    int between(int low, int high) { return low + int(uniform() * double(high - low + 1)); }
    bool chance(double p) { return uniform() < p; }
    // Roughly normal with standard deviation 1 (sum of four uniforms), no library maths involved.
    double gauss() { return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508075688772; }

private:
    std::mt19937 engine_;
};

// Folds a base seed and two indices into one 32-bit seed, so each demo oven's plan and each of its
// cycles draws from its own stream. The constants are part of the output: changing them changes
// every generated file.
quint32 mixSeed(quint32 seed, quint32 a, quint32 b) {
    quint64 x = (quint64(seed) << 32) ^ (quint64(a) << 16) ^ quint64(b);
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return quint32((x ^ (x >> 31)) & 0xFFFFFFFFu);
}

// Types 0 to 2 have burners; type 3, the only other value validate accepts, is electric.
bool isFuelFired(int heatingType) {
    return heatingType >= 0 && heatingType <= 2;
}

// Builds one line field by field into a byte buffer; numbers go through to_chars, which ignores
// the locale and never writes a thousands separator.
class LineWriter {
public:
    // The separator and decimal mark are single bytes; run() picks ',' and '.' for the raw form,
    // and ';' with the plan's separator for the archive form.
    LineWriter(char fieldSeparator, char decimalMark)
        : separator_(fieldSeparator), decimalMark_(decimalMark) {
        buffer_.reserve(512);
    }

    // Has to be called before each line: field() puts a separator in front of every field but the
    // first one counted since the last begin().
    void begin() {
        buffer_.clear();
        fields_ = 0;
    }
    void field(std::string_view value) {
        if (fields_++ > 0) buffer_.push_back(separator_);
        buffer_.append(value);
    }
    void whole(long long value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        field(std::string_view(digits, std::size_t(end - digits)));
    }
    // decimals above 3 still format at that precision; only the zero threshold is taken from the
    // clamped 0..3 index.
    void decimal(double value, int decimals) {
        // Values that round to zero are written as zero, never as "-0.0".
        static constexpr double kHalfUnit[] = {0.5, 0.05, 0.005, 0.0005};
        // Example: -0.04 with one decimal is below 0.05, becomes 0.0 and is written as "0.0"
        // rather than "-0.0".
        if (std::fabs(value) < kHalfUnit[std::clamp(decimals, 0, 3)]) value = 0.0;
        char digits[48];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
        std::string_view written(digits, std::size_t(end - digits));
        // Swaps the mark inside the same digits buffer that written views, so the view picks up
        // the change without a copy.
        if (decimalMark_ != '.') std::replace(digits, end, '.', decimalMark_);
        field(written);
    }
    void flag(bool on) { field(on ? "1" : "0"); }
    // Latin-1 is enough here: every byte written is a digit, sign, separator, mark or one of the
    // identifier's a-z, 0-9, _ and - characters.
    QString line() const { return QString::fromLatin1(buffer_.data(), qsizetype(buffer_.size())); }

private:
    std::string buffer_;
    int fields_ = 0;
    char separator_;
    char decimalMark_;
};

// Fails on the first broken rule; nothing is generated before every check has passed.
void validate(const CyclePlan& plan) {
    if (plan.heatingType < 0 || plan.heatingType > 3)
        invalid(QStringLiteral("heating type %1 is not 0 to 3").arg(plan.heatingType));
    if (isFuelFired(plan.heatingType) && (plan.burnerCount < 1 || plan.burnerCount > 8))
        invalid(QStringLiteral("burner count %1 is not 1 to 8").arg(plan.burnerCount));
    if (plan.partProbes < 0 || plan.partProbes > 2)
        invalid(QStringLiteral("part probe count %1 is not 0 to 2").arg(plan.partProbes));
    if (plan.channelCount < 0 || plan.channelCount > 4)
        invalid(QStringLiteral("channel count %1 is not 0 to 4").arg(plan.channelCount));
    // Written as a negated range test so that a NaN ambient fails too, since NaN compares false
    // both ways.
    if (!(plan.ambient >= -20.0 && plan.ambient <= 60.0))
        invalid(QStringLiteral("ambient temperature %1 is not -20 to 60").arg(plan.ambient));
    // The simulator's full-power rate scales with this rise over ambient, so the check keeps it at
    // 20 degrees or more.
    if (!(plan.setPoint >= plan.ambient + 20.0 && plan.setPoint <= 400.0))
        invalid(QStringLiteral("set point %1 is not 20 degrees above ambient and at most 400")
                    .arg(plan.setPoint));
    if (plan.curingMinutes < 0 || plan.curingSeconds < 0 || plan.curingSeconds > 59)
        invalid(
            QStringLiteral("curing time %1:%2 is not valid").arg(plan.curingMinutes).arg(plan.curingSeconds));
    // Year 2000 would be written as 0 in the date field, which the archive reads as "no date".
    if (!plan.start.isValid() || plan.start.date().year() < 2001 || plan.start.date().year() > 2099)
        invalid(QStringLiteral("start %1 is not a date-time in 2001 to 2099")
                    .arg(plan.start.toString(Qt::ISODate)));
    if (plan.intervalSeconds < 1 || plan.intervalSeconds > 3600)
        invalid(QStringLiteral("row interval %1 s is not 1 to 3600").arg(plan.intervalSeconds));
    if (plan.heatUpSeconds < 1 || plan.holdSeconds < 0 || plan.coolDownSeconds < 0)
        invalid(QStringLiteral("phase lengths %1/%2/%3 s are not valid")
                    .arg(plan.heatUpSeconds)
                    .arg(plan.holdSeconds)
                    .arg(plan.coolDownSeconds));
    if (plan.rowCount < 0) invalid(QStringLiteral("row count %1 is negative").arg(plan.rowCount));
    // Only the archive form uses the plan's separator; the raw form always writes '.', so any
    // separator is accepted there.
    if (plan.form == CycleForm::Archive && plan.decimalSeparator != QLatin1Char('.') &&
        plan.decimalSeparator != QLatin1Char(','))
        invalid(QStringLiteral("decimal separator '%1' is not '.' or ','").arg(plan.decimalSeparator));
    // Called only for its checks; the encoded fields are thrown away and built again in the
    // simulator.
    encodeOvenIdentifier(plan.ovenId);
}

// An explicit rowCount wins; otherwise there is one row per interval over the three phases, plus
// the row at time zero. Example: 1200 + 1800 + 900 s at 5 s gives 3900 / 5 + 1 = 781 rows, capped
// at 100,000,000.
int derivedRowCount(const CyclePlan& plan) {
    if (plan.rowCount > 0) return plan.rowCount;
    const qint64 total = qint64(plan.heatUpSeconds) + plan.holdSeconds + plan.coolDownSeconds;
    return int(std::min<qint64>(total / plan.intervalSeconds + 1, 100'000'000));
}

// One heat source: a burner with its heat exchanger, or an electric heater bank with its elements.
struct Heater {
    // Off, Igniting, Fault and Burning are used by burners; electric banks are only ever set to
    // Off or Burning, from their output.
    enum class Phase { Off, Igniting, Fault, Burning };

    int channel = 0;
    double temperature = 0; // exchanger or element temperature
    double output = 0;      // share of full power, 0..1
    Phase phase = Phase::Off;
    // Incremented before it is tested, so the first row already sees it above minRowsOff_.
    int rowsInPhase = 1'000'000; // long off at the start: may ignite at once
    int faultRowsLeft = 0;
    bool wanted = false; // the controller asks this burner for heat
    // Codes set by decideBurners: 0 off, 5 just lit, 2 burning, 3 just switched off, 7 ignition
    // failed, 4 locked out; decide() writes 1 on the first cool-down row and 6 on the last row.
    int state = 0;       // the burner state code written on the row
    double level = 0;    // electric banks: the regulation level written on the row, 0..100
};

// Two chamber zones (where T1 and T2 sit) heated by the heat sources and losing heat to the
// surroundings; the working-chamber sensor and the part probes follow the zones with their own lag.
// The controller decides once per row, as the real one samples its sensors; the physics runs in
// steps of one second between rows.
class CycleSimulator {
public:
    // Holds spec_ as a reference to plan, so the plan has to outlive the simulator; generateCycle
    // builds and runs it in one expression.
    explicit CycleSimulator(const CyclePlan& plan)
        : spec_(plan), rng_(plan.seed), fuel_(isFuelFired(plan.heatingType)), rows_(derivedRowCount(plan)) {
        // Seconds from the first row to the last; with 5400 rows at 1 s that is 5399.
        const qint64 total = qint64(rows_ - 1) * plan.intervalSeconds;
        qint64 heatUp = plan.heatUpSeconds;
        qint64 coolDown = plan.coolDownSeconds;
        // With a fixed row count the phases can be longer than the cycle, so heat-up and cool-down
        // are each cut to a third of it (heat-up to at least 1 s). Example: total 5399 gives at
        // most 1799 s each.
        if (plan.rowCount > 0) {
            heatUp = std::min(heatUp, std::max<qint64>(total / 3, 1));
            coolDown = std::min(coolDown, total / 3);
        }
        // Rows at times before heatingEnd_ count as heating; the rest is cool-down.
        heatingEnd_ = total - coolDown;

        // Full power would carry the chamber to 1.8 times the set point's rise over ambient, so holding
        // takes a little over half of it; the heat-up then lasts about ln(1.8 / 0.8) time constants
        // of the chamber.
        tauLoss_ = std::clamp(double(heatUp) / 0.81, 300.0, 5000.0);
        // Degrees per second the chamber's mean would gain at full output with settled exchangers,
        // before losses. Example: set point 180, ambient 20, tauLoss_ 1500 gives 1.8 * 160 / 1500
        // = 0.192.
        fullRate_ = 1.8 * (plan.setPoint - plan.ambient) / tauLoss_;
        tauAiring_ = 1.6 * tauLoss_;

        // Burners come from the plan; electric ovens get one heater bank, or one per channel with
        // a second channel.
        const int heaterCount = fuel_ ? plan.burnerCount : (plan.secondChannel ? 2 : 1);
        heatRise_ = fuel_ ? (plan.heatingType == 0 ? 240.0 : 210.0) : 320.0;
        // Shares fullRate_ among the heaters: a heater at full output settles heatRise_ above its
        // zone and then adds transfer_ * heatRise_, so all of them together reach fullRate_.
        transfer_ = fullRate_ / (heatRise_ * heaterCount);
        heaters_.resize(std::size_t(heaterCount));
        // Splits the heaters into two channels, the first one taking the odd one out. Example: 4
        // burners give 2 and 2, 3 give 2 and 1; without a second channel all are on channel 0.
        const int firstChannelSize =
            plan.secondChannel && heaterCount > 1 ? (heaterCount + 1) / 2 : heaterCount;
        for (int i = 0; i < heaterCount; ++i) {
            heaters_[std::size_t(i)].channel = i < firstChannelSize ? 0 : 1;
            heaters_[std::size_t(i)].temperature = plan.ambient + rng_.uniform(0.0, 2.0);
        }
        zone_ = {plan.ambient + rng_.uniform(-0.5, 0.5), plan.ambient + rng_.uniform(-0.5, 0.5)};
        working_ = plan.ambient;
        parts_ = {plan.ambient, plan.ambient};
        sensorOffset_ = {rng_.uniform(-0.6, 0.6), rng_.uniform(-1.2, 1.2)};
        // Starting value of the electric banks' PI integral term, so the level does not start from
        // zero.
        integral_ = {55.0, 55.0};
        nominalKw_ = 18.0 + 6.0 * double(rng_.between(0, 3));
        burnerKgPerHour_ = plan.heatingType == 0 ? rng_.uniform(6.5, 8.5) : rng_.uniform(4.5, 6.0);
        nextAiring_ = rng_.between(300, 600);
        // Minimum run and rest times of about 60 s and 45 s, expressed in rows and never below one
        // row; at 5 s rows that is 12 and 9.
        minRowsOn_ = std::max(1, 60 / plan.intervalSeconds);
        minRowsOff_ = std::max(1, 45 / plan.intervalSeconds);
        id_ = encodeOvenIdentifier(plan.ovenId);
    }

    // Each row is written before the physics moves on, so row 0 shows the starting state and row n
    // the state after n intervals.
    QStringList run() {
        const bool raw = spec_.form == CycleForm::Raw;
        LineWriter writer(raw ? ',' : ';', raw ? '.' : char(spec_.decimalSeparator.toLatin1()));
        QStringList lines;
        lines.reserve(rows_ + 1);

        // The header holds "m", then the numbers 1 to 88 with "l" in place of 6.
        writer.begin();
        writer.field("m");
        for (int f = 1; f < kFieldCount; ++f)
            f == 6 ? writer.field("l") : writer.whole(f);
        lines.append(writer.line());

        // Whole seconds since midnight of the start; adding row times carries across midnight into
        // later dates.
        const qint64 startSecond = spec_.start.time().msecsSinceStartOfDay() / 1000;
        const QDate startDate = spec_.start.date();
        for (int row = 0; row < rows_; ++row) {
            const qint64 t = qint64(row) * spec_.intervalSeconds;
            const bool heating = t < heatingEnd_;
            // True only on the first row that is not heating: either the previous row still was,
            // or the very first row is already past heatingEnd_.
            const bool firstCoolRow = !heating && (row == 0 || t - spec_.intervalSeconds < heatingEnd_);
            // Thermostats, burners or heaters and airing are decided once per row, before the
            // row's values are written.
            decide(t, heating, firstCoolRow, row == rows_ - 1);

            const qint64 clock = startSecond + t;
            const QDate date = startDate.addDays(clock / kSecondsPerDay);
            const int secondOfDay = int(clock % kSecondsPerDay);
            writeRow(writer, date, secondOfDay);
            lines.append(writer.line());

            for (int s = 0; s < spec_.intervalSeconds; ++s)
                step();
        }
        return lines;
    }

private:
    // Adds noise of the given standard deviation to a reading; the model's own state is left
    // untouched.
    double measured(double value, double noise) { return value + noise * rng_.gauss(); }

    // The heating output of a channel follows its lead burner (or its heater bank): the first one.
    bool channelHeats(int channel) const {
        const auto lead = std::find_if(heaters_.begin(), heaters_.end(),
                                       [channel](const Heater& h) { return h.channel == channel; });
        return lead != heaters_.end() &&
               (lead->phase == Heater::Phase::Burning || lead->phase == Heater::Phase::Igniting);
    }

    // Thermostat with hysteresis on the channel's own zone: on below set point - 2, off above + 0.5.
    void thermostat(int channel, bool heating) {
        const double temperature = zone_[std::size_t(channel)];
        bool& demand = demand_[std::size_t(channel)];
        if (!heating)
            demand = false;
        else if (temperature < spec_.setPoint - 2.0)
            demand = true;
        else if (temperature > spec_.setPoint + 0.5)
            demand = false;
    }

    // The thermostats run first because both decideBurners and decideHeaters read demand_ set on
    // this row.
    void decide(qint64 t, bool heating, bool firstCoolRow, bool lastRow) {
        for (int c = 0; c < 2; ++c)
            thermostat(c, heating);
        fuel_ ? decideBurners(heating) : decideHeaters(heating);

        // These codes overwrite whatever decideBurners set; on a one-row cycle the last row's 6
        // wins over 1.
        if (fuel_) {
            for (Heater& h : heaters_) {
                if (firstCoolRow) h.state = 1; // program done
                if (lastRow) h.state = 6;      // switched off
            }
        }

        // Airing is never on without the plan's option, always on during cool-down, and while
        // heating alternates between spells of 30 to 90 s and pauses of 240 to 540 s; the first
        // spell starts 300 to 600 s into the cycle.
        if (!spec_.airing) {
            airing_ = false;
        } else if (!heating) {
            airing_ = true; // airing speeds up the cool-down
        } else if (airing_ && t >= airingUntil_) {
            airing_ = false;
            nextAiring_ = t + rng_.between(240, 540);
        } else if (!airing_ && t >= nextAiring_) {
            airing_ = true;
            airingUntil_ = t + rng_.between(30, 90);
        }
    }

    // The burners of a channel fire together on the channel's thermostat, igniting one per row; with
    // three or more, the last one is a booster that only helps far below the set point (heat-up,
    // recovery after airing). A burner keeps a minimum run and rest time, and now and then its
    // ignition fails and it locks out for a few rows before it tries again.
    void decideBurners(bool heating) {
        // Heaters per channel, so the last heater of a channel with three or more can be told
        // apart as the booster.
        std::array<int, 2> inChannel{0, 0};
        for (const Heater& h : heaters_)
            ++inChannel[std::size_t(h.channel)];
        std::array<int, 2> position{0, 0};
        bool ignitionThisRow = false;
        for (Heater& h : heaters_) {
            const std::size_t c = std::size_t(h.channel);
            // position is only counted for channels of three or more, because of the
            // short-circuit; it then ends up equal to the count minus one at the last heater.
            const bool booster = inChannel[c] >= 3 && position[c]++ == inChannel[c] - 1;
            if (!booster)
                h.wanted = demand_[c];
            else if (!heating)
                h.wanted = false;
            else if (zone_[c] < spec_.setPoint - 10.0)
                h.wanted = true;
            else if (zone_[c] > spec_.setPoint - 4.0)
                h.wanted = false;
            // Between the booster's two thresholds wanted keeps its value from the row before,
            // which gives the booster its own hysteresis.
            const bool wants = h.wanted;
            ++h.rowsInPhase;
            switch (h.phase) {
            case Heater::Phase::Off:
                // At most one heater lights per row, however many want heat, so the burners of a
                // channel come on one after another.
                if (wants && h.rowsInPhase > minRowsOff_ && !ignitionThisRow) {
                    ignitionThisRow = true;
                    // About 3 rows in 100 that light a burner show a failed ignition instead.
                    if (rng_.chance(0.03)) {
                        enter(h, Heater::Phase::Igniting, 7);
                    } else {
                        enter(h, Heater::Phase::Burning, 5);
                    }
                } else {
                    h.state = 0;
                }
                break;
            // A failed ignition lasts one row; if heat is still wanted the burner then locks out.
            case Heater::Phase::Igniting:
                if (wants) {
                    enter(h, Heater::Phase::Fault, 4);
                    h.faultRowsLeft = rng_.between(1, 3);
                } else {
                    enter(h, Heater::Phase::Off, 0);
                }
                break;
            // Lockout counts down from 1 to 3: with 1 the burner burns on the row after the fault
            // appears, with 3 it shows state 4 for two more rows first.
            case Heater::Phase::Fault:
                if (!wants)
                    enter(h, Heater::Phase::Off, 0);
                else if (--h.faultRowsLeft > 0)
                    h.state = 4;
                else
                    enter(h, Heater::Phase::Burning, 5);
                break;
            case Heater::Phase::Burning:
                // The end of heating stops a burner at once, minimum run time or not.
                if (!heating || (!wants && h.rowsInPhase > minRowsOn_)) // program end, or temperature reached
                    enter(h, Heater::Phase::Off, 3);
                else
                    h.state = 2;
                break;
            }
            // Only Burning gives heat; Igniting and Fault do not, although channelHeats still
            // reports Igniting as heating.
            h.output = h.phase == Heater::Phase::Burning ? 1.0 : 0.0;
        }
    }

    static void enter(Heater& h, Heater::Phase phase, int state) {
        h.phase = phase;
        h.rowsInPhase = 0;
        h.state = state;
    }

    // With power regulation a PI controller sets the level of each bank; without it the banks are
    // switched fully on and off by the thermostat.
    void decideHeaters(bool heating) {
        // Each bank follows the zone of its own channel; without regulation the thermostat's
        // demand switches it between 0 and 100.
        for (Heater& h : heaters_) {
            const std::size_t c = std::size_t(h.channel);
            double level = 0.0;
            if (heating && spec_.powerRegulation) {
                const double error = spec_.setPoint - zone_[c];
                // Proportional gain 6 per degree plus the integral. Example: set point 180, zone
                // 170, integral 55 gives 60 + 55 = 115, written as level 100.
                const double wanted = 6.0 * error + integral_[c];
                level = std::clamp(wanted, 0.0, 100.0);
                // The integral only moves while the output is not saturated, so it does not keep
                // growing during a long heat-up at full power.
                if (wanted > 0.0 && wanted < 100.0)
                    integral_[c] =
                        std::clamp(integral_[c] + 0.01 * error * spec_.intervalSeconds, 0.0, 100.0);
            } else if (heating && demand_[c]) {
                level = 100.0;
            }
            // The level is written as a whole number, and output is taken from the rounded value
            // so the model heats with what the row shows.
            h.level = std::round(level);
            h.output = h.level / 100.0;
            h.phase = h.output > 0.0 ? Heater::Phase::Burning : Heater::Phase::Off;
        }
    }

    // Runs one second of the model; run() calls it intervalSeconds times after each row.
    void step() {
        std::array<double, 2> gain{0.0, 0.0};
        for (Heater& h : heaters_) {
            const std::size_t c = std::size_t(h.channel);
            // Each heater tends toward heatRise_ above its zone at full output, and toward the
            // zone itself when off.
            const double target = zone_[c] + heatRise_ * h.output;
            // Time constants in seconds: burner exchangers heat up with 90 s and cool down with
            // 240 s; electric elements follow with 45 s either way.
            const double tau = fuel_ ? (h.output > 0.0 ? 90.0 : 240.0) : 45.0;
            h.temperature += (target - h.temperature) / tau;
            const double heat = transfer_ * (h.temperature - zone_[c]);
            // Each zone holds half the chamber; a channel heats mostly its own zone.
            const double own = spec_.secondChannel ? 0.8 : 0.5;
            gain[c] += 2.0 * own * heat;
            gain[1 - c] += 2.0 * (1.0 - own) * heat;
            // Accumulates fuel in kg at burnerKgPerHour_ per burning hour, or energy in kWh at the
            // bank's share of nominalKw_; it is written on the row in field 6.
            if (h.output > 0.0)
                consumption_ += fuel_ ? burnerKgPerHour_ / 3600.0 : nominalKw_ * h.output / 3600.0;
        }
        // Both zones are updated from the same starting values, so the order of the loop does not
        // change the result.
        const std::array<double, 2> before = zone_;
        for (std::size_t z = 0; z < 2; ++z) {
            const double rise = before[z] - spec_.ambient;
            // The T2 side of the chamber loses a little more heat (door side).
            double loss = rise / (z == 0 ? tauLoss_ : 0.92 * tauLoss_);
            if (airing_) loss += rise / tauAiring_;
            // Heat flows between the zones in proportion to their difference, which pulls them
            // together over a few hundred seconds.
            const double coupling = (before[1 - z] - before[z]) / 300.0;
            zone_[z] += gain[z] - loss + coupling;
        }
        // The working sensor follows the mean of both zones with 150 s lag, and the part probes
        // follow that sensor with 480 s and 720 s.
        const double chamber = (zone_[0] + zone_[1]) / 2.0;
        working_ += (chamber - working_) / 150.0;
        parts_[0] += (working_ - parts_[0]) / 480.0;
        parts_[1] += (working_ - parts_[1]) / 720.0;
    }

    // Writes the row fields 0 to 88 in order; unused fields are written as "0".
    void writeRow(LineWriter& w, const QDate& date, int secondOfDay) {
        w.begin();
        w.whole(spec_.heatingType);                                // 0
        w.decimal(measured(zone_[0] + sensorOffset_[0], 0.15), 1); // 1
        w.decimal(measured(zone_[1] + sensorOffset_[1], 0.15), 1); // 2
        w.whole(secondOfDay / 3600);                               // 3
        w.whole(secondOfDay / 60 % 60);                            // 4
        w.whole(secondOfDay % 60);                                 // 5
        w.decimal(consumption_, 3);                                // 6
        w.whole(spec_.channelCount);                               // 7
        w.decimal(measured(working_, 0.1), 1);                     // 8
        if (fuel_) {
            for (int k = 0; k < 8; ++k) // 9..16
                k < spec_.burnerCount ? w.decimal(measured(heaters_[std::size_t(k)].temperature, 0.4), 1)
                                      : w.field("0");
        } else {
            double power = 0.0;
            for (const Heater& h : heaters_)
                power += nominalKw_ * h.output;
            // While heating, noise may push the power reading down, but never below 0.1; it is
            // exactly 0.0 only when every bank is off.
            w.decimal(power > 0.0 ? std::max(0.1, measured(power, 0.1)) : 0.0, 1); // 9
            w.field("0");                                                          // 10
            // Field 11 shows the level of the first bank only.
            if (spec_.powerRegulation)                                             // 11
                w.whole(int(heaters_.front().level));
            else
                w.field("0");
            for (int f = 12; f <= 16; ++f)
                w.field("0");
        }
        for (int k = 0; k < 8; ++k) // 17..24
            fuel_&& k < spec_.burnerCount ? w.whole(heaters_[std::size_t(k)].state) : w.field("0");
        for (int f = 25; f <= 27; ++f)
            w.field("0");
        w.flag(channelHeats(0)); // 28
        w.flag(true);            // 29: the fan runs all cycle
        w.flag(airing_);         // 30
        for (int f = 31; f <= 33; ++f)
            w.field("0");
        w.flag(spec_.secondChannel && channelHeats(1)); // 34
        w.field("0");                                   // 35
        w.flag(spec_.secondChannel);                    // 36
        for (int f = 37; f <= 43; ++f)
            w.field("0");
        w.whole(spec_.curingMinutes); // 44
        w.whole(spec_.curingSeconds); // 45
        w.field("0");
        w.field("0");
        w.decimal(spec_.setPoint, 1);           // 48
        w.whole(fuel_ ? spec_.burnerCount : 0); // 49
        for (int f = 50; f <= 52; ++f)
            w.field("0");
        // validate keeps the year within 2001 to 2099, so this field lies between 1 and 99 and is
        // never 0.
        w.whole(date.year() - 2000); // 53
        w.whole(date.month());       // 54
        w.whole(date.day());         // 55
        w.field("0");
        w.field("0");
        w.flag(spec_.secondChannel);             // 58
        w.flag(spec_.airing);                    // 59
        w.flag(!fuel_ && spec_.powerRegulation); // 60
        for (int f = 61; f <= 74; ++f)
            w.field("0");
        // The eight fields from encodeOvenIdentifier, written on every row.
        for (const QString& part : id_) // 75..82
            w.field(part.toLatin1().toStdString());
        w.whole(spec_.partProbes);  // 83
        for (int p = 0; p < 2; ++p) // 84, 85
            p < spec_.partProbes ? w.decimal(measured(parts_[std::size_t(p)], 0.1), 1) : w.field("0");
        for (int f = 86; f <= 88; ++f)
            w.field("0");
    }

    // The generated file depends on the order of every rng_ draw here, in the constructor and in
    // the decide methods; adding or moving a draw changes every later value.
    const CyclePlan& spec_;
    Random rng_;
    const bool fuel_;
    const int rows_;
    qint64 heatingEnd_ = 0;
    double tauLoss_ = 0, fullRate_ = 0, tauAiring_ = 0, heatRise_ = 0, transfer_ = 0;
    std::vector<Heater> heaters_;
    std::array<double, 2> zone_{}, parts_{}, sensorOffset_{}, integral_{};
    std::array<bool, 2> demand_{false, false};
    double working_ = 0;
    double consumption_ = 0;
    double nominalKw_ = 0, burnerKgPerHour_ = 0;
    bool airing_ = false;
    qint64 nextAiring_ = 0, airingUntil_ = 0;
    int minRowsOn_ = 1, minRowsOff_ = 1;
    QStringList id_;
};

} // namespace

// Gives the row count generateCycle would write for the plan, header not counted, after the same
// checks.
int rowCountOf(const CyclePlan& plan) {
    validate(plan);
    return derivedRowCount(plan);
}

// Returns the header line followed by one line per row.
QStringList generateCycle(const CyclePlan& plan) {
    validate(plan);
    return CycleSimulator(plan).run();
}

QStringList encodeOvenIdentifier(const QString& id) {
    // Empty ids start as not numeric and fail the length check below instead.
    bool digitsOnly = !id.isEmpty();
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        const bool letterOrDigit = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c.isDigit();
        if (!letterOrDigit && c != QLatin1Char('_') && c != QLatin1Char('-'))
            invalid(QStringLiteral("oven identifier '%1' may hold only a-z, 0-9, _ and -").arg(id));
        // A leading '-' still counts as a number, so "-1234567" is rejected as one.
        const bool sign = i == 0 && c == QLatin1Char('-');
        if (!c.isDigit() && !sign) digitsOnly = false;
    }
    // The length check comes after the character check, so an id with a bad character reports that
    // first.
    if (id.size() < 7 || id.size() > 16)
        invalid(QStringLiteral("oven identifier '%1' is not 7 to 16 characters long").arg(id));
    if (digitsOnly) invalid(QStringLiteral("oven identifier '%1' is a number").arg(id));

    // Each field gives back its 4th and then its 2nd character, so a pair (a, b) travels as
    // "0b0a"; a lone last character as "0c0" (a 3-character field has no 4th); a field of one
    // character gives back nothing.
    QStringList fields;
    // Always eight fields, one per pair of characters. Example: "benchoven" gives "0e0b", "0c0n",
    // "0o0h", "0e0v", then "0n0" for the lone n, then "0" three times.
    for (qsizetype i = 0; i < 16; i += 2) {
        if (i + 1 < id.size())
            fields.append(QLatin1Char('0') + id.at(i + 1) + QLatin1Char('0') + id.at(i));
        else if (i < id.size())
            fields.append(QLatin1Char('0') + id.at(i) + QLatin1Char('0'));
        else
            fields.append(QStringLiteral("0"));
    }
    return fields;
}

void writeCycleFile(const QString& path, const QStringList& lines) {
    // The program's own complete-or-nothing writer: the file is either the old one or all of it.
    text::writeLinesAtomic(path, lines);
}

namespace {

// One demo oven: heating type, burners, second channel, airing, power regulation, probes, channel
// count and the three set points its cycles pick from.
struct DemoOven {
    QString id;
    int heatingType;
    int burners;
    bool secondChannel;
    bool airing;
    bool powerRegulation;
    int probes;
    int channels;
    std::array<double, 3> setPoints;
};

// One planned cycle: start and phase lengths in seconds, curing time in minutes and set point.
struct PlannedCycle {
    QDateTime start;
    int heatUp, hold, coolDown, curingMinutes;
    double setPoint;
};

// Two shifts' worth of work on most days: the first load between 6:00 and 7:30, the next ones after
// a pause for unloading; once a month a load goes in late and runs past midnight.
std::vector<PlannedCycle> planDemoCycles(const DemoOven& oven, const QDate& today, Random& rng) {
    // Cycles are appended day by day, oldest first, and demoPlan depends on this order for
    // numbering files and seeds.
    std::vector<PlannedCycle> plan;
    // The late load falls on one day between 1 and 27 days before today.
    const int nightDay = rng.between(1, 27);
    auto planCycle = [&](const QDateTime& start) {
        PlannedCycle c;
        c.start = start;
        c.heatUp = rng.between(18, 28) * 60;
        c.curingMinutes = 30 + 5 * rng.between(0, 4);
        c.hold = c.curingMinutes * 60 + rng.between(0, 10) * 60;
        c.coolDown = rng.between(12, 20) * 60;
        c.setPoint = oven.setPoints[std::size_t(rng.between(0, 2))];
        plan.push_back(c);
        // Returns the end of the cycle so the next one can start after the unloading pause; a
        // cycle lasts 18 to 28 min of heat-up, 30 to 60 min of hold and 12 to 20 min of cool-down.
        return start.addSecs(c.heatUp + c.hold + c.coolDown);
    };
    for (int daysAgo = 30; daysAgo >= 0; --daysAgo) {
        const QDate day = today.addDays(-daysAgo);
        int count;
        // Today always has 2 or 3 cycles; on other days a draw gives 0 cycles at 12 percent, 1 at
        // 33, 2 at 35 and 3 at 20.
        if (daysAgo == 0) {
            count = rng.between(2, 3);
        } else {
            const double pick = rng.uniform();
            count = pick < 0.12 ? 0 : pick < 0.45 ? 1 : pick < 0.80 ? 2 : 3;
        }
        // Starts are built in UTC, so planned times do not shift with the local time zone.
        QDateTime start(day, QTime(6, 0), Qt::UTC);
        start = start.addSecs(rng.between(0, 90) * 60);
        for (int i = 0; i < count; ++i) {
            const QDateTime end = planCycle(start);
            start = end.addSecs(rng.between(15, 75) * 60);
        }
        // The late load is planned after that day's other cycles and draws from the same stream,
        // so it also moves the draws of all later days.
        if (daysAgo == nightDay) planCycle(QDateTime(day, QTime(23, rng.between(0, 40)), Qt::UTC));
    }
    return plan;
}

} // namespace

namespace {

// Built once on first use; the index into this array is the demo oven number used by demoPlan,
// demoSpec and demoCycle.
const std::array<DemoOven, 3>& demoOvens() {
    static const std::array<DemoOven, 3> ovens{{
        {QStringLiteral("piec01olej"), 0, 2, false, true, false, 0, 2, {180.0, 190.0, 200.0}},
        {QStringLiteral("piec02gaz"), 1, 4, true, false, false, 2, 4, {160.0, 180.0, 200.0}},
        {QStringLiteral("piec03prad"), 3, 0, false, false, true, 1, 2, {150.0, 170.0, 180.0}},
    }};
    return ovens;
}

// Both demo entry points call this before any planning or writing.
void checkDemoArguments(const QDate& today, QChar decimalSeparator) {
    if (!today.isValid()) invalid(QStringLiteral("today is not a valid date"));
    if (decimalSeparator != QLatin1Char('.') && decimalSeparator != QLatin1Char(','))
        invalid(QStringLiteral("decimal separator '%1' is not '.' or ','").arg(decimalSeparator));
}

std::vector<PlannedCycle> demoPlan(std::size_t o, const QDate& today, quint32 seed) {
    // Uses 0xFFFF as the second index so the planning stream differs from each cycle's stream,
    // whose second index is the cycle number.
    Random planRng(mixSeed(seed, quint32(o), 0xFFFFu));
    return planDemoCycles(demoOvens()[o], today, planRng);
}

// The cycle number n only goes into the seeds, so each cycle gets its own noise and ambient
// temperature.
CyclePlan demoSpec(std::size_t o, std::size_t n, const PlannedCycle& planned, quint32 seed,
                   QChar decimalSeparator) {
    const DemoOven& oven = demoOvens()[o];
    CyclePlan plan;
    // No rowCount is set here, so the row count comes from the planned phases at 5 s per row.
    plan.seed = mixSeed(seed, quint32(o), quint32(n));
    plan.heatingType = oven.heatingType;
    plan.burnerCount = oven.burners;
    plan.secondChannel = oven.secondChannel;
    plan.airing = oven.airing;
    plan.powerRegulation = oven.powerRegulation;
    plan.partProbes = oven.probes;
    plan.channelCount = oven.channels;
    plan.setPoint = planned.setPoint;
    plan.curingMinutes = planned.curingMinutes;
    // The ambient temperature comes from a separate mixed seed, always between 17.0 and 24.9
    // degrees.
    plan.ambient = 17.0 + double(mixSeed(seed, quint32(o), quint32(n) + 100000u) % 80u) / 10.0;
    plan.start = planned.start;
    plan.intervalSeconds = 5;
    plan.heatUpSeconds = planned.heatUp;
    plan.holdSeconds = planned.hold;
    plan.coolDownSeconds = planned.coolDown;
    plan.ovenId = oven.id;
    plan.form = CycleForm::Archive;
    plan.decimalSeparator = decimalSeparator;
    return plan;
}

} // namespace

// Files are named P0001.csv onward in one folder per oven id; a file that already exists is listed
// as skipped and left as it is, so a run only adds what is missing.
DemoArchiveResult writeDemoArchive(const QString& dataDir, const QDate& today, quint32 seed,
                                   QChar decimalSeparator) {
    checkDemoArguments(today, decimalSeparator);
    DemoArchiveResult result;
    for (std::size_t o = 0; o < demoOvens().size(); ++o) {
        const DemoOven& oven = demoOvens()[o];
        const QString folder = QDir(dataDir).filePath(oven.id);
        // Stops at the first folder that cannot be made, with the files written so far left in
        // place.
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("cannot create %1").arg(folder).toStdString());
        result.ovens.append(oven.id);

        const std::vector<PlannedCycle> plan = demoPlan(o, today, seed);
        for (std::size_t n = 0; n < plan.size(); ++n) {
            const QString path =
                QDir(folder).filePath(QStringLiteral("P%1.csv").arg(n + 1, 4, 10, QLatin1Char('0')));
            if (QFileInfo::exists(path)) {
                result.skipped.append(path);
                continue;
            }
            writeCycleFile(path, generateCycle(demoSpec(o, n, plan[n], seed, decimalSeparator)));
            result.written.append(path);
        }
    }
    return result;
}

// oven counts from 0 and number from 1, matching the file names.
QStringList demoCycle(const QDate& today, quint32 seed, int oven, int number, QChar decimalSeparator) {
    checkDemoArguments(today, decimalSeparator);
    if (oven < 0 || oven >= int(demoOvens().size()))
        invalid(QStringLiteral("there is no demo oven %1").arg(oven));
    // The whole month is planned again, so the cycle is the same one writeDemoArchive writes for
    // the same today, seed and oven.
    const std::vector<PlannedCycle> plan = demoPlan(std::size_t(oven), today, seed);
    if (number < 1 || number > int(plan.size()))
        invalid(QStringLiteral("the demo oven %1 has no cycle %2").arg(oven).arg(number));
    const std::size_t n = std::size_t(number - 1);
    return generateCycle(demoSpec(std::size_t(oven), n, plan[n], seed, decimalSeparator));
}

} // namespace zunel::gen
