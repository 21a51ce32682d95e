#pragma once

#include <QString>
#include <QStringList>

namespace zunel::archive {

// The oven a cycle belongs to, decoded from the controller identification in fields 75 to 82 of
// its first data row: each field of more than two characters gives its 4th and 2nd character,
// fields 79 to 82 of at most two characters give their 2nd. Short rows, numeric results and
// results under seven characters give "0", the folder of unidentified cycles. So does a result
// that is no oven name (isOvenName), since it names a folder under the archive.
QString decodeOvenIdentifier(const QStringList& fields);

// True when the text can be used as a single folder name on Windows and Linux alike.
bool isPlainFolderName(const QString& name);

// True when a folder of this name under Data can be an oven: a plain folder name that does not
// start with "." (a hidden folder). The oven list and the import both go by it, so that a cycle
// is never filed where the list does not look.
bool isOvenName(const QString& name);

// The folder under Data the window records live readings into. The archive lists it with the
// ovens, as that is where a recording is opened, yet it is no oven: trends leave it out.
QString liveRecordingsFolder();
// The names without the live recordings' folder, in their order.
QStringList withoutLiveRecordings(const QStringList& names);

} // namespace zunel::archive
