#pragma once

#include "live/alarms.h"
#include "live/poller.h"

#include <QString>
#include <QStringList>

namespace zunel::live {

// The link to the oven kept between runs, in a file of its own in the program folder (Data.dat
// keeps its format): one "key=value" a line, written whole and atomically.
struct LinkSetup {
    ConnectionSettings settings;
    int serverAddress = kDefaultServerAddress; // 1..247
    bool hideOpenErrorAtStart = false;         // the user chose not to see the box again
    AlarmLimits alarms;

    bool operator==(const LinkSetup&) const = default;
};

// The file's name in the program folder.
inline constexpr char16_t kLinkSetupFileName[] = u"Connection.ini";

struct LinkSetupRead {
    LinkSetup setup;
    // Empty when the file was whole (or absent). Otherwise what was wrong, for a message: the
    // lines it names kept their defaults, the rest was taken.
    QString problem;
};

// The file's lines for a setup; and a setup from lines, every unreadable line named in problem.
QStringList linkSetupLines(const LinkSetup& setup);
LinkSetupRead parseLinkSetup(const QStringList& lines);

// Reads the file: an absent file gives the defaults quietly; one that cannot be read gives the
// defaults and says why. Never throws.
LinkSetupRead readLinkSetup(const QString& path);
// Replaces the file whole, the old one standing until the new one is complete. Throws Error.
void writeLinkSetup(const QString& path, const LinkSetup& setup);

} // namespace zunel::live
