#pragma once

#include <QLocale>
#include <QString>

namespace zunel::texts {

// The program's own texts, those the language files have no line for (file errors, the
// connection dialog, the import summary): written in English in the code, shown in Polish when
// the program runs in Polish. The language table stays the source of every text it has a line for.

// Chooses the language of the own texts and of dates: "PL" is Polish, any other code English.
void setLanguage(const QString& code);
bool polish();

// The text in the chosen language. `english` is both the English text and the key; a text the
// table lacks is shown in English rather than not at all.
QString tr(const char* english);

// The locale that writes month and day names in the chosen language.
QLocale locale();

} // namespace zunel::texts
