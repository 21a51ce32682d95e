// The settings file reader: any Data.dat gives a language code, a counter and a service code
// check, and the language code never points outside the program folder.
#include "fuzzinput.h"
#include "shell/language.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    const QString path = fuzz::writeInput(fuzz::bytes(data, size), QStringLiteral("Data.dat"));
    SettingsFile settings;
    settings.setPath(path);
    if (!settings.load()) fuzz::mismatch("existing settings file not loaded");
    const QString code = settings.languageCode();
    settings.recordingCounter();
    settings.hasServiceCode(QStringLiteral("1234"));
    const QString file = LanguageTable::fileFor(QStringLiteral("/program/"), code);
    if (!file.isEmpty() && (file.count(u'/') != 2 || !file.startsWith(QLatin1String("/program/"))))
        fuzz::mismatch("language file outside the program folder");
    return 0;
}
