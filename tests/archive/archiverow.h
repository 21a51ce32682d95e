#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace zunel::test {

// An archive row of 89 fields with the given values; date 7 March 2016, 6:05:00 by default.
inline QString row(std::map<int, QString> values = {}) {
    QStringList f(89, QStringLiteral("0"));
    f[0] = "1";
    f[3] = "6";
    f[4] = "5";
    f[5] = "0";
    f[6] = "1,5";
    f[8] = "20";
    f[44] = "60";
    f[48] = "180,7";
    f[53] = "16";
    f[54] = "3";
    f[55] = "7";
    for (const auto& [k, v] : values)
        f[k] = v;
    return f.join(u';');
}

} // namespace zunel::test
